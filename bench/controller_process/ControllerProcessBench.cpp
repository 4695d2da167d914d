// The controller's process call per host block of 32, 128 and 512 samples at 44.1 kHz, over
// the product's own engine, against that engine driven alone through its slot handler and
// against the mixer's call alone. Every engine holds the same three-note chord of the same
// patch, so the differences are what the hosting and the controller side add.
#include "basictools/math/ScopedFlushDenormals.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/wrapper/FakeAudioHost.h"
#include "testsupport/wrapper/TestProductIdentity.h"
#include "wrapperlib/src/TalveskProcessor/CreateSlotHandler.h"
#include "wrapperlib/src/TalveskProcessor/LoadProcessorLibrary.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsMixer.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"

#include <benchmark/benchmark.h>

#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{
using namespace Talvesk;
using namespace Talvesk::WrapperLib;
using namespace Steinberg::Vst;

// The libraries run for the product's identity, as its controller core registers it.
[[maybe_unused]] const bool kProductRegistered = (Test::RegisterTestProduct(), true);
const uint32_t kProduct = Test::TestProductIdentity().mInstrumentId;

constexpr float kRate = 44100.0f;
constexpr uint8_t kChord[] = {48, 55, 64};

// A plain saw patch, the same on both sides.
void ApplyPatch(PlugInHandler& ioHandler)
{
    const std::pair<uint32_t, float> patch[] = {{4, 1.0f},  {24, 0.5f}, {2, 0.4f},   {55, 0.5f},
                                                {92, 1.0f}, {93, 0.1f}, {2876, 1.0f}};
    for (const auto& [id, value] : patch)
        ioHandler.SendParameterPacket({id, 0, value});
}

// Shows that both sides really play the chord.
double Peak(const std::vector<float>& inBlock)
{
    float peak = 0.0f;
    for (const float sample : inBlock)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

void BM_BareEngine(benchmark::State& ioState)
{
    const auto block = static_cast<uint32_t>(ioState.range(0));
    setenv("TALVESK_ENGINE_SEED", "4242", 1);
    SharedLibrary library;
    ProcessorFactoryPair factories = LoadProcessorLibrary(library, BuildPaths::kProcessorLibrary);
    std::unique_ptr<PrePlugInHandler> pre;
    auto handler = CreateSlotHandler("Kelvane V", kProduct, factories, pre, nullptr);
    handler->Initialize(false);
    handler->SetUpProcessing({kRate});
    std::vector<float> left(block), right(block);
    float* outputs[2] = {left.data(), right.data()};
    Processor::TalveskMIDIPacket notes[3];
    for (int n = 0; n < 3; ++n)
    {
        notes[n].status = 0x90;
        notes[n].data1 = kChord[n];
        notes[n].data2 = 100;
        notes[n].length = 3;
    }
    ApplyPatch(*handler);
    Processor::TalveskProcessData data;
    data.outputs = outputs;
    data.numOutputs = 2;
    data.numFrames = block;
    data.transport.sampleRate = kRate;
    data.transport.tempo = 120.0f;
    data.midiPackets = notes;
    data.numMidiPackets = 3;
    for (auto _ : ioState)
    {
        ScopedFlushDenormals flush;
        handler->Process(data);
        data.numMidiPackets = 0;
        benchmark::DoNotOptimize(left.data());
    }
    ioState.counters["peak"] = Peak(left);
    handler.reset();
    delete factories.mPreProcessorFactory;
    delete factories.mProcessorFactory;
}

// inMixerOnly: the mixer's own call, without the controller's part around it. inFake: an
// in-process engine that only writes a constant, so that the hosting's own cost shows.
void HostedBlocks(benchmark::State& ioState, bool inMixerOnly, bool inFake)
{
    const auto block = static_cast<int32_t>(ioState.range(0));
    setenv("TALVESK_ENGINE_SEED", "4242", 1);
    ProcessorDescriptors::Kill();
    if (!inFake)
        ProcessorDescriptors::GetInstance()->AddDescriptor("x64\\kelvaneProcessor.dll",
                                                           "Kelvane V", true);
    AudioTest::FakeAudioHost host;
    host.mLibraryFolder =
        std::filesystem::path(BuildPaths::kProcessorLibrary).parent_path().string();
    host.mModifier.mInstruments[0] = kProduct;
    {
        ControllerAudio audio(host);
        audio.InitProcessing();
        audio.SetupProcessing({kRealtime, kSample32, 512, kRate});
        PlugInsManager& manager = *audio.GetPlugInsManager();
        if (inFake)
        {
            manager.AdoptFactories(0, {nullptr, new HostingFakes::FakeFactory("E", {}, nullptr)});
            manager.PutProcessorInstanceInSlot(manager.mActiveSlots[0], 0, kProduct);
        }
        else
            ApplyPatch(*manager.mActiveSlots[0].mHandler);
        audio.SetActive(true);
        MixerState state;
        std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
        float* outputs[2] = {left.data(), right.data()};
        AudioBusBuffers bus{};
        bus.numChannels = 2;
        bus.channelBuffers32 = outputs;
        ProcessContext context{};
        context.sampleRate = kRate;
        HostingFakes::FakeEventList events;
        for (const uint8_t note : kChord)
            events.mEvents.push_back(HostingFakes::FakeEventList::Note(true, note, 0.8f));
        ProcessData data{};
        data.numSamples = block;
        data.symbolicSampleSize = kSample32;
        data.numOutputs = 1;
        data.outputs = &bus;
        data.processContext = &context;
        data.inputEvents = &events;
        for (auto _ : ioState)
        {
            if (inMixerOnly)
            {
                ScopedFlushDenormals flush;
                audio.GetMixer()->Process(data, state);
            }
            else
                audio.Process(data);
            data.inputEvents = nullptr;
            benchmark::DoNotOptimize(left.data());
            // The drain runs on the message thread every 20 ms; keep the rings from filling.
            if ((ioState.iterations() & 255) == 0)
                audio.GetProcessDataManager()->timerCallback();
        }
        ioState.counters["peak"] = Peak(left);
        audio.SetActive(false);
    }
    ProcessorDescriptors::Kill();
}
void BM_MixerOnly(benchmark::State& ioState)
{
    HostedBlocks(ioState, true, ioState.range(1) != 0);
}
void BM_ControllerProcess(benchmark::State& ioState)
{
    HostedBlocks(ioState, false, ioState.range(1) != 0);
}
BENCHMARK(BM_BareEngine)->ArgName("block")->Arg(32)->Arg(128)->Arg(512);
BENCHMARK(BM_MixerOnly)->ArgNames({"block", "fake"})->ArgsProduct({{32, 128, 512}, {0, 1}});
BENCHMARK(BM_ControllerProcess)->ArgNames({"block", "fake"})->ArgsProduct({{32, 128, 512}, {0, 1}});
} // namespace

BENCHMARK_MAIN();
