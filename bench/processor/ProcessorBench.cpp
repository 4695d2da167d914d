// One engine block through the processor adapter over the silent stand-in engine: the cost of
// the boundary itself (queues, context, packet conversion), without any DSP.
#include "processorsdk/tools/processor/DsplibProcessor.h"
#include "testsupport/engine/StandInEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace Talvesk::Processor;
using Processor = DsplibProcessor<StandInEngine, 1>;

// Must stay where it was built: data.outputs points at the member array channels, whose entries
// point into storage. Moving the object would leave data.outputs pointing at the old one.
struct Fixture
{
    explicit Fixture(float inRate)
    {
        processor.reset(new Processor);
        processor->InitializeProcessor(nullptr);
        processor->SetSampleRate(&inRate);
        // The processor picks the block length for the rate, so the benchmark's argument is a rate
        // and not a size. One buffer holds both channels in turn: with 512 frames it has 1024
        // floats and the right channel starts at 512.
        const uint32_t frames = processor->GetBlockSize(inRate);
        storage.assign(static_cast<size_t>(frames) * 2, 0.0f);
        channels[0] = storage.data();
        channels[1] = storage.data() + frames;
        data.outputs = channels;
        data.numOutputs = 2;
        data.numFrames = frames;
    }
    std::unique_ptr<Processor> processor;
    std::vector<float> storage;
    float* channels[2] = {};
    TalveskProcessData data;
};

void BM_ProcessBlock(benchmark::State& state)
{
    Fixture fixture(static_cast<float>(state.range(0)));
    for (auto _ : state)
    {
        fixture.processor->ClearEventQueues();
        benchmark::DoNotOptimize(fixture.processor->Process(&fixture.data));
        benchmark::ClobberMemory();
    }
    // Items are frames, which keeps rates comparable when the block length differs between sample
    // rates.
    state.SetItemsProcessed(state.iterations() * fixture.data.numFrames);
}
BENCHMARK(BM_ProcessBlock)->Arg(44100)->Arg(96000)->Arg(192000);

// The whole per-block call sequence of the plug-in with a few events.
void BM_BlockCallSequence(benchmark::State& state)
{
    Fixture fixture(48000.0f);
    TalveskMIDIPacket note;
    // A MIDI note-on on the first channel: note 60, velocity 100.
    note.status = 0x90;
    note.data1 = 60;
    note.data2 = 100;
    ParameterPacket* params = nullptr;
    uint32_t count = 0;
    for (auto _ : state)
    {
        Processor& p = *fixture.processor;
        p.ClearEventQueues();
        // Eight changes per block, spread over the ids 0, 300 and so on up to 2100.
        for (uint32_t id = 0; id < 8; ++id)
            p.SetParamValue(id * 300, 0.5f);
        // Closes the parameter changes before the notes are pushed and the block is processed.
        p.EndParameterChanges();
        for (int n = 0; n < 4; ++n)
            p.PushMidiEvent(&note);
        benchmark::DoNotOptimize(p.Process(&fixture.data));
        // Output packets are collected after Process, within the same iteration, so their cost
        // counts towards the block.
        benchmark::DoNotOptimize(p.PopOutputParamPackets(&params, &count));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlockCallSequence);
} // namespace

BENCHMARK_MAIN();
