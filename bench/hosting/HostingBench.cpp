// What hosting costs per host block of 128 samples at 48 kHz on top of the engines themselves:
// the engines here only write their value, so the mixer's time is the overhead (process data
// set-up and tear-down, rebuffering to the engines' 32-sample blocks, lock words, routing, the
// worker hand-over). Target: below 1 % of the block period (26.7 microseconds).
#include "testsupport/wrapper/HostingFakes.h"
#include "testsupport/wrapper/TestProductIdentity.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsMixer.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"

#include <benchmark/benchmark.h>

#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <memory>
#include <vector>

namespace
{
using namespace Talvesk::WrapperLib;
using namespace Steinberg::Vst;

// The libraries run for the product's identity, as its controller core registers it.
[[maybe_unused]] const bool kProductRegistered = (Talvesk::Test::RegisterTestProduct(), true);

constexpr uint32_t kInstrument = 98;
constexpr int32_t kHostBlock = 128;
constexpr float kSampleRate = 48000.0f;

void BM_BareEngines(benchmark::State& ioState)
{
    const auto engines = static_cast<int>(ioState.range(0));
    HostingFakes::FakeEngineConfig config;
    std::vector<std::unique_ptr<HostingFakes::FakeEngine>> list;
    for (int e = 0; e < engines; ++e)
        list.push_back(std::make_unique<HostingFakes::FakeEngine>(config, nullptr, e));
    std::vector<float> left(32), right(32);
    float* outputs[2] = {left.data(), right.data()};
    Talvesk::Processor::TalveskProcessData data;
    data.outputs = outputs;
    data.numOutputs = 2;
    data.numFrames = 32;
    for (auto _ : ioState)
        for (auto& engine : list)
            for (int b = 0; b < kHostBlock / 32; ++b)
            {
                engine->Process(&data);
                benchmark::DoNotOptimize(left.data());
            }
}
BENCHMARK(BM_BareEngines)->Arg(1)->Arg(3);

void BM_HostedBlock(benchmark::State& ioState)
{
    const int processors = static_cast<int>(ioState.range(0));
    const bool worker = ioState.range(1) != 0;
    ProcessorDescriptors::Kill();
    for (int p = 0; p < processors; ++p)
        ProcessorDescriptors::GetInstance()->AddDescriptor("x64\\p" + std::to_string(p) + ".dll",
                                                           "P" + std::to_string(p), p == 0);
    HostingFakes::SharedTable(kInstrument, {HostingFakes::BoundParameter("Gain", 0)}, {});
    HostingFakes::FakeHostingController controller;
    for (uint32_t s = 0; s < 3; ++s)
        controller.mInstruments[s] = kInstrument;
    controller.mProcessStarted = true;
    auto manager = std::make_unique<PlugInsManager>();
    manager->Init(&controller, nullptr);
    for (int p = 0; p < processors; ++p)
    {
        HostingFakes::FakeEngineConfig config;
        config.mInputs = p == 0 && processors > 1 ? 4 : 0;
        manager->AdoptFactories(p, {nullptr, new HostingFakes::FakeFactory("E", config, nullptr)});
    }
    for (uint32_t s = 0; s < manager->GetSlotCount(); ++s)
        manager->PutProcessorInstanceInSlot(manager->mActiveSlots[s], static_cast<int32_t>(s),
                                            kInstrument);
    auto pdm = std::make_unique<ProcessDataManager>();
    pdm->SetUp(&controller, manager.get());
    auto mixer = std::make_unique<PlugInsMixer>(*manager, *pdm);
    mixer->SetUpProcessing(kSampleRate, 0, false);
    mixer->SetProcessing(true);

    std::vector<float> left(kHostBlock), right(kHostBlock);
    float* outputs[2] = {left.data(), right.data()};
    AudioBusBuffers bus{};
    bus.numChannels = 2;
    bus.channelBuffers32 = outputs;
    ProcessContext context{};
    context.sampleRate = kSampleRate;
    ProcessData data{};
    data.numSamples = kHostBlock;
    data.numOutputs = 1;
    data.outputs = &bus;
    data.processContext = &context;
    MixerState state;
    state.mRenderPartsInParallel = worker ? 1 : 0;
    for (auto _ : ioState)
    {
        benchmark::DoNotOptimize(mixer->Process(data, state));
        // The drain runs on the message thread every 20 ms; keep the rings from filling.
        if ((ioState.iterations() & 255) == 0)
            pdm->timerCallback();
    }
    // Seconds per block over 1 % of the block period: the share of the budget used, in percent.
    ioState.counters["budget_percent"] =
        benchmark::Counter(static_cast<double>(ioState.iterations()) * kHostBlock /
                               static_cast<double>(kSampleRate) * 0.01,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    mixer->SetProcessing(false);
    mixer.reset();
    pdm.reset();
    manager.reset();
    ProcessorDescriptors::Kill();
}
BENCHMARK(BM_HostedBlock)
    ->ArgNames({"processors", "worker"})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({3, 1})
    ->UseRealTime();
} // namespace

BENCHMARK_MAIN();
