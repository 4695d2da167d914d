// Per-block costs of the note generators at the engine's 44-sample block: the arpeggiator with
// held keys (steady blocks and the blocks that regenerate the sequence), and the chord
// generator turning keys into wide chords.
#include "processorsdk/tools/engine/Arpeggiator.h"
#include "processorsdk/tools/engine/ChordGenerator.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Talvesk;
constexpr uint32_t kBlock = 44;
constexpr float kSampleRate = 44100.0f;

dsp::ModuleProcessContext MakeContext(Processor::MidiEventQueue& ioInput)
{
    dsp::ModuleProcessContext context;
    context.numFrames = kBlock;
    context.tempo = 140.0f;
    context.isPlaying = 1;
    context.midiIn = &ioInput;
    return context;
}

// Six held keys, spread over inOctaves, a sixteenth-note clock.
void BM_ArpeggiatorBlock(benchmark::State& ioState)
{
    engine::Arpeggiator arp;
    arp.Initialize(kSampleRate, kBlock);
    arp.SetParamNormalized(engine::Arpeggiator::eParamOffOn, 1.0f);
    arp.SetParamNormalized(engine::Arpeggiator::eParamMidiSync, 1.0f);
    arp.SetParamValue(engine::Arpeggiator::eParamRateSynced, 7.0f);
    arp.SetParamValue(engine::Arpeggiator::eParamSpread, static_cast<float>(ioState.range(0)));
    arp.SetParamValue(engine::Arpeggiator::eParamMelodicPattern, 6.0f);
    Processor::MidiEventQueue input;
    for (const int note : {60, 63, 67, 70, 72, 75})
        input.PushChannelMessage(0x90, static_cast<uint8_t>(note), 100);
    dsp::ModuleProcessContext context = MakeContext(input);
    dsp::RunModuleBlock(arp, context);
    input.Clear();
    double position = 0.0;
    for (auto _ : ioState)
    {
        context.songPosition = static_cast<float>(position);
        position += kBlock * 140.0 / 60.0 / static_cast<double>(kSampleRate);
        dsp::RunModuleBlock(arp, context);
        benchmark::DoNotOptimize(arp.GetOutput().count);
    }
}
BENCHMARK(BM_ArpeggiatorBlock)->Arg(1)->Arg(4);

// Every block a key goes down or up: the sequence is regenerated each time.
void BM_ArpeggiatorKeyChangeBlock(benchmark::State& ioState)
{
    engine::Arpeggiator arp;
    arp.Initialize(kSampleRate, kBlock);
    arp.SetParamNormalized(engine::Arpeggiator::eParamOffOn, 1.0f);
    arp.SetParamValue(engine::Arpeggiator::eParamSpread, 4.0f);
    Processor::MidiEventQueue input;
    for (int note = 40; note < 56; ++note)
        input.PushChannelMessage(0x90, static_cast<uint8_t>(note), 100);
    dsp::ModuleProcessContext context = MakeContext(input);
    dsp::RunModuleBlock(arp, context);
    bool down = false;
    for (auto _ : ioState)
    {
        input.Clear();
        input.PushChannelMessage(down ? 0x90 : 0x80, 80, 100);
        down = !down;
        dsp::RunModuleBlock(arp, context);
        benchmark::DoNotOptimize(arp.GetOutput().count);
    }
}
BENCHMARK(BM_ArpeggiatorKeyChangeBlock);

// Eight keys pressed and released in turn with a chord of inIntervals notes.
void BM_ChordGeneratorBlock(benchmark::State& ioState)
{
    engine::ChordGenerator chord;
    chord.Initialize(kSampleRate, kBlock);
    chord.SetParamNormalized(engine::ChordGenerator::eParamChordOn, 1.0f);
    for (int64_t n = 1; n <= ioState.range(0); ++n)
        chord.SetParamNormalized(
            engine::ChordGenerator::eParamChordKey1 + static_cast<uint32_t>(n) - 1, 1.0f);
    Processor::MidiEventQueue input;
    dsp::ModuleProcessContext context = MakeContext(input);
    dsp::RunModuleBlock(chord, context);
    int block = 0;
    for (auto _ : ioState)
    {
        input.Clear();
        for (int key = 0; key < 8; ++key)
            input.PushChannelMessage(block % 2 == 0 ? 0x90 : 0x80,
                                     static_cast<uint8_t>(36 + 5 * key), 100);
        ++block;
        dsp::RunModuleBlock(chord, context);
        benchmark::DoNotOptimize(chord.GetOutput().count);
    }
}
BENCHMARK(BM_ChordGeneratorBlock)->Arg(4)->Arg(25);
} // namespace

BENCHMARK_MAIN();
