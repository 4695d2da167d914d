// What one engine instance costs before it plays: construction (modules, parameters, start
// phases), the set-up at 48 kHz (every effect type's delay lines and tables in every slot) and
// the first block. Each step is timed on its own; "MiB" is the resident size the step added,
// "first" for the first instance of the process and "later" for one created while four others
// are alive (tables shared between instances show as a smaller later figure).
#include "processorsdk/export/ExportedEngine.h"
#include "processorsdk/tools/instrument/StartPhases.h"
#include "testsupport/src/ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Talvesk::Processor::ExportedProcessor;
using Talvesk::Processor::TalveskProcessData;
using Clock = std::chrono::steady_clock;

constexpr float kRate = 48000.0f;

struct StepCosts
{
    double construct = 0.0; // seconds
    double setup = 0.0;
    double firstBlock = 0.0;
    double constructMiB = 0.0;
    double setupMiB = 0.0;
    double firstBlockMiB = 0.0;
};

double Since(Clock::time_point inStart)
{
    return std::chrono::duration<double>(Clock::now() - inStart).count();
}

// Creates one instance step by step into outKeep (kept alive by the caller).
StepCosts CreateInstance(std::unique_ptr<ExportedProcessor>& outKeep)
{
    StepCosts costs;
    double resident = Talvesk::Test::ResidentMiB();
    auto start = Clock::now();
    outKeep = std::make_unique<ExportedProcessor>();
    outKeep->InitializeProcessor(nullptr);
    costs.construct = Since(start);
    costs.constructMiB = Talvesk::Test::ResidentMiB() - resident;

    resident = Talvesk::Test::ResidentMiB();
    start = Clock::now();
    float rate = kRate;
    outKeep->SetSampleRate(&rate);
    costs.setup = Since(start);
    costs.setupMiB = Talvesk::Test::ResidentMiB() - resident;

    const uint32_t frames = outKeep->GetBlockSize(kRate);
    std::vector<float> storage(static_cast<size_t>(frames) * 2, 0.0f);
    float* channels[2] = {storage.data(), storage.data() + frames};
    TalveskProcessData data;
    data.outputs = channels;
    data.numOutputs = 2;
    data.numFrames = frames;
    resident = Talvesk::Test::ResidentMiB();
    start = Clock::now();
    outKeep->Process(&data);
    costs.firstBlock = Since(start);
    costs.firstBlockMiB = Talvesk::Test::ResidentMiB() - resident;
    return costs;
}

void Report(benchmark::State& ioState, const StepCosts& inCosts, const char* inPrefix)
{
    const std::string prefix(inPrefix);
    ioState.counters[prefix + "_construct_ms"] = 1000.0 * inCosts.construct;
    ioState.counters[prefix + "_setup_ms"] = 1000.0 * inCosts.setup;
    ioState.counters[prefix + "_block_ms"] = 1000.0 * inCosts.firstBlock;
    ioState.counters[prefix + "_construct_MiB"] = inCosts.constructMiB;
    ioState.counters[prefix + "_setup_MiB"] = inCosts.setupMiB;
    ioState.counters[prefix + "_block_MiB"] = inCosts.firstBlockMiB;
}

// Runs once (the first instance can only be measured once per process): the first instance,
// then four more alive beside it, the fifth reported as "later".
void BM_FirstAndLaterInstances(benchmark::State& ioState)
{
    for (auto _ : ioState)
    {
        std::vector<std::unique_ptr<ExportedProcessor>> alive(5);
        const StepCosts first = CreateInstance(alive[0]);
        StepCosts later;
        for (size_t k = 1; k < alive.size(); ++k)
            later = CreateInstance(alive[k]);
        Report(ioState, first, "first");
        Report(ioState, later, "later");
    }
}
BENCHMARK(BM_FirstAndLaterInstances)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole start-up of one more instance, timed by the library: construction, set-up and
// first block, the instance destroyed outside the timing.
void BM_InstanceStartup(benchmark::State& ioState)
{
    for (auto _ : ioState)
    {
        std::unique_ptr<ExportedProcessor> instance;
        CreateInstance(instance);
        ioState.PauseTiming();
        instance.reset();
        ioState.ResumeTiming();
    }
}
BENCHMARK(BM_InstanceStartup)->Unit(benchmark::kMillisecond);

// The start-phase search of construction alone, over a fixed spread of seeds: its cost depends on
// the seed (how soon each draw's count passes the best), which an engine draws at random, so a
// count of instructions compares builds only over the same seeds. Under callgrind, toggle
// collection on DrawStartPhases.
void BM_StartPhaseSearch(benchmark::State& ioState)
{
    uint32_t seed = 1;
    for (auto _ : ioState)
    {
        for (int i = 0; i < 64; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            Talvesk::dsp::XorShift32 random(seed);
            benchmark::DoNotOptimize(Talvesk::Processor::DrawStartPhases(random));
        }
    }
    ioState.SetItemsProcessed(ioState.iterations() * 64);
}
BENCHMARK(BM_StartPhaseSearch)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
