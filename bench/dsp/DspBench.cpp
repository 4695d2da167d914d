// Per-block costs of the DSP base: smoother blocks, the factor-2 decimator and parameter
// routing through a container, at the engine's 44-sample block.
#include "processorsdk/tools/dsp/Downsampler.h"
#include "processorsdk/tools/dsp/FastTanh.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/engine/ModuleContainer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Talvesk::dsp;
// The cases prepare their objects and buffers before the timed loop and then repeat one block or
// one parameter access per iteration, with DoNotOptimize keeping the results alive. Smoothers and
// the resampler live across iterations, so each block continues from the state the last one left.
// The two classes at the end are stubs whose processing does nothing, there only to give the
// routing case parameters to address.
constexpr unsigned kBlock = 44;

void BM_SmootherSRLBlock(benchmark::State& ioState)
{
    SmootherSRL smoother(0.05f);
    smoother.sampleRate = 44100.0f;
    smoother.UpdateCoefficients();
    float out[kBlock];
    int n = 0;
    for (auto _ : ioState)
    {
        // The target flips between 0 and 1 every 64 blocks, that is 2816 samples or about 64 ms at
        // 44.1 kHz, so the figure averages over the blocks after a flip and those later on.
        if (++n % 64 == 0)
            smoother.SetTarget(smoother.target > 0.5f ? 0.0f : 1.0f);
        smoother.ProcessBlock(out, kBlock);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_SmootherSRLBlock);

void BM_SmootherInterpLPFBlock(benchmark::State& ioState)
{
    SmootherInterpLPF smoother(0.01);
    smoother.sampleRate = 44100.0;
    smoother.interpSteps = kBlock;
    // Has to stay the reciprocal of interpSteps; change both together, and before
    // UpdateCoefficients.
    smoother.invInterpSteps = 1.0 / kBlock;
    smoother.UpdateCoefficients();
    float out[kBlock];
    int n = 0;
    for (auto _ : ioState)
    {
        // Runs through 1/7, 2/7 up to 6/7, then 0, so no two successive blocks have the same
        // target.
        smoother.SetTarget(static_cast<float>(++n % 7) / 7.0f);
        smoother.ProcessBlock(out, kBlock);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_SmootherInterpLPFBlock);

void BM_DownsamplerFactor2(benchmark::State& ioState)
{
    Downsampler resampler(2);
    // Two input samples for each output sample, 88 for 44, matching the factor given to the
    // constructor.
    std::vector<float> high(kBlock * 2, 0.25f);
    std::vector<float> low(kBlock);
    for (auto _ : ioState)
    {
        resampler.Process(high.data(), low.data(), kBlock);
        benchmark::DoNotOptimize(low.data());
    }
}
BENCHMARK(BM_DownsamplerFactor2);

void BM_FastTanhBlock(benchmark::State& ioState)
{
    std::vector<float> values(kBlock);
    // Spreads the inputs evenly from -4 in steps of 8/44, so the last one is about 3.82 and 4
    // itself is not reached.
    for (unsigned i = 0; i < kBlock; ++i)
        values[i] = -4.0f + 8.0f * static_cast<float>(i) / kBlock;
    for (auto _ : ioState)
    {
        float sum = 0.0f;
        for (const float v : values)
            sum += FastTanh(v);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FastTanhBlock);

class BenchLeaf : public UnitModule
{
public:
    static constexpr uint32_t kParameterCount = 40;
    // The 40 names must match kParameterCount, which is written separately.
    BenchLeaf() : UnitModule("Leaf", 0, 2, std::vector<std::string>(40, "P")) {}
    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(ModuleProcessContext&) override { return true; }
    bool ProcessBlock(ModuleProcessContext&) override { return true; }
};

class BenchContainer
    : public ModuleContainer<BenchLeaf, BenchLeaf, BenchLeaf, BenchLeaf, BenchLeaf, BenchLeaf>
{
public:
    BenchContainer() : ModuleContainer("", 0, 2, std::vector<ModuleParam>(8)) {}
    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(ModuleProcessContext&) override { return true; }
    bool ProcessBlock(ModuleProcessContext&) override { return true; }
};

void BM_ContainerParameterRouting(benchmark::State& ioState)
{
    BenchContainer container;
    uint32_t id = 0;
    for (auto _ : ioState)
    {
        // The ids go 37, 74, 111 and so on, wrapped below the parameter count, rather than hitting
        // one parameter repeatedly.
        id = (id + 37) % container.GetNumParams();
        // The low four bits give a value from 0 to 15/16: id 37 gives 5/16. An id gets the same
        // value whenever it comes round again.
        container.SetParamNormalized(id, static_cast<float>(id & 15) / 16.0f);
        benchmark::DoNotOptimize(container.GetParamNormalized(id));
    }
}
BENCHMARK(BM_ContainerParameterRouting);
} // namespace

BENCHMARK_MAIN();
