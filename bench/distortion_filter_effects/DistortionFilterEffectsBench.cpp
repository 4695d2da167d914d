// Real-time cost of the multi-distortion, wavefolder, waveshaper, overdrive, bit crusher,
// multimode filter and filter effect: each in its effect-section configuration with musical
// values, and at its most expensive settings, at the engine's block length for 48 and 192 kHz.
//
// Counters: rt_factor = seconds of audio per second of processing (above 1 is faster than
// real time); p999_block_us = the block time 99.9 % of blocks stay under; budget_us = one
// block of audio.
#include "bench/common/BlockBench.h"
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/effects/BitCrusher.h"
#include "processorsdk/tools/dsp/effects/MultiDist.h"
#include "processorsdk/tools/dsp/effects/MultiModeFilter.h"
#include "processorsdk/tools/dsp/effects/MultiModeFilterPresetQuenvarFX.h"
#include "processorsdk/tools/dsp/effects/TubeScreamer808.h"
#include "processorsdk/tools/dsp/effects/Wavefolder.h"
#include "processorsdk/tools/dsp/effects/Waveshaper.h"
#include "processorsdk/tools/processor/ProcessorSetup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using namespace Talvesk;
using namespace Talvesk::dsp;
using Bench::BlockTimes;
using Bench::Channels;
using Bench::NextNoise;

struct Scenario
{
    std::unique_ptr<Module> module;
    uint32_t numInputs = 2;
    uint32_t modulatedFrom = 2; // inputs from here on are connected modulation
    uint32_t audioInputs = 2;   // inputs below this carry noise, the others a slow sweep
};

void RunScenario(benchmark::State& ioState, Scenario inScenario)
{
    const auto rate = static_cast<float>(ioState.range(0));
    const uint32_t block = Processor::BlockSizeForSampleRate(rate);
    Module& module = *inScenario.module;
    module.Initialize(rate, block);
    Channels inputs(inScenario.numInputs, block, inScenario.modulatedFrom);
    Channels outputs(4, block, 4);
    ModuleProcessContext context;
    context.inputs = inputs.table.data();
    context.inputConnected = inputs.connected.data();
    context.numInputs = inScenario.numInputs;
    context.outputs = outputs.table.data();
    context.numOutputs = static_cast<uint32_t>(module.GetNumOutputs());
    context.numFrames = block;
    uint32_t noise = 0x2545F491u;
    uint64_t blocks = 0;
    BlockTimes times(1u << 20);
    for (auto _ : ioState)
    {
        Bench::FillBlockInputs(inputs, inScenario.numInputs, inScenario.audioInputs, block, blocks,
                               noise);
        const auto start = std::chrono::steady_clock::now();
        RunModuleBlock(module, context);
        const auto stop = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(stop - start).count();
        times.Add(seconds);
        ioState.SetIterationTime(seconds);
        benchmark::DoNotOptimize(outputs.table[0][0]);
        ++blocks;
    }
    times.Report(ioState, static_cast<double>(block) / static_cast<double>(rate));
}

std::vector<uint32_t> FirstTypes(uint32_t inCount)
{
    std::vector<uint32_t> types(inCount);
    for (uint32_t t = 0; t < inCount; ++t)
        types[t] = t;
    return types;
}

// ---- multi-distortion ----

std::unique_ptr<MultiDist> SectionMultiDist()
{
    auto dist = std::make_unique<MultiDist>("MultiDist");
    dist->SetTypeMap(FirstTypes(13));
    dist->ConfigureParam(MultiDist::kDrive, 1, 0.0f, 48.0f, 1.0f, 0.5f, false);
    return dist;
}

void BM_MultiDistSection(benchmark::State& ioState)
{
    auto dist = SectionMultiDist();
    dist->SetParamValue(MultiDist::kDistType, 3.0f);
    dist->SetParamValue(MultiDist::kDrive, 18.0f);
    RunScenario(ioState, {std::move(dist), 2, 2, 2});
}

void BM_MultiDistWorst(benchmark::State& ioState)
{
    // The fold curve with anti-aliasing at twice the rate (a table antiderivative and a divide
    // per sub-sample), drive modulated, compensation and the feedback return on.
    auto dist = SectionMultiDist();
    dist->SetTypeMap(FirstTypes(16));
    dist->SetParamValue(MultiDist::kDistType, 7.0f);
    dist->SetParamValue(MultiDist::kDrive, 36.0f);
    dist->SetParamValue(MultiDist::kConfAntiAl, 1.0f);
    dist->SetParamValue(MultiDist::kConfFeedbackOn, 1.0f);
    RunScenario(ioState, {std::move(dist), 5, 2, 2});
}

// ---- wavefolder ----

std::unique_ptr<Wavefolder> SectionWavefolder()
{
    // The distortion slot's ranges and switches.
    auto folder = std::make_unique<Wavefolder>();
    folder->ConfigureParam(Wavefolder::kDrive, 1, 0.0f, 48.0f, 1.0f, 0.5f, false);
    folder->ConfigureParam(Wavefolder::kOutputGain, 1, -24.0f, 3.0f, 1.0f, 0.5f, false);
    folder->SetParamNormalized(Wavefolder::kStereo, 1.0f);
    folder->SetParamNormalized(Wavefolder::kWet, 1.0f);
    return folder;
}

void BM_WavefolderSection(benchmark::State& ioState)
{
    auto folder = SectionWavefolder();
    folder->SetParamValue(Wavefolder::kType, 1.0f);
    folder->SetParamValue(Wavefolder::kDrive, 18.0f);
    folder->SetParamValue(Wavefolder::kOutputGain, -6.0f);
    RunScenario(ioState, {std::move(folder), 2, 2, 2});
}

void BM_WavefolderWorst(benchmark::State& ioState)
{
    // Anti-aliased triangle at twice the rate (a double-precision divide per sub-sample), the
    // drive and wet modulated so their smoothers never settle, automatic compensation on, the
    // feedback return added.
    auto folder = SectionWavefolder();
    folder->SetParamValue(Wavefolder::kType, 1.0f);
    folder->SetParamValue(Wavefolder::kDrive, 36.0f);
    folder->SetParamNormalized(Wavefolder::kAutoComp, 1.0f);
    folder->SetParamNormalized(Wavefolder::kConfFeedbackOn, 1.0f);
    RunScenario(ioState, {std::move(folder), 6, 2, 2});
}

// ---- waveshaper ----

std::unique_ptr<Waveshaper> SectionWaveshaper()
{
    auto shaper = std::make_unique<Waveshaper>();
    shaper->ConfigureParam(Waveshaper::kDrive, 1, 0.0f, 48.0f, 1.0f, 0.5f, false);
    shaper->ConfigureParam(Waveshaper::kOutGain, 1, -24.0f, 3.0f, 1.0f, 0.5f, false);
    shaper->SetParamNormalized(Waveshaper::kStereo, 1.0f);
    shaper->SetParamNormalized(Waveshaper::kWet, 1.0f);
    return shaper;
}

void BM_WaveshaperSection(benchmark::State& ioState)
{
    auto shaper = SectionWaveshaper();
    shaper->SetParamValue(Waveshaper::kDrive, 18.0f);
    RunScenario(ioState, {std::move(shaper), 2, 2, 2});
}

void BM_WaveshaperWorst(benchmark::State& ioState)
{
    auto shaper = SectionWaveshaper();
    shaper->SetParamValue(Waveshaper::kDrive, 40.0f);
    shaper->SetParamNormalized(Waveshaper::kAutoComp, 1.0f);
    RunScenario(ioState, {std::move(shaper), 4, 2, 2});
}

// ---- overdrive ----

void BM_TS808Section(benchmark::State& ioState)
{
    auto pedal = std::make_unique<TubeScreamer808>();
    pedal->SetParamNormalized(TubeScreamer808::kDryWet, 1.0f);
    pedal->SetParamValue(TubeScreamer808::kInGainCompensated, -10.0f);
    pedal->SetParamNormalized(TubeScreamer808::kDrive, 0.5f);
    pedal->SetParamNormalized(TubeScreamer808::kTone, 0.5f);
    pedal->SetParamNormalized(TubeScreamer808::kLevel, 0.5f);
    RunScenario(ioState, {std::move(pedal), 2, 2, 2});
}

void BM_TS808Worst(benchmark::State& ioState)
{
    // Drive and tone modulated: the smoothers move every block and the drive constants and tone
    // coefficients are recomputed every block.
    auto pedal = std::make_unique<TubeScreamer808>();
    pedal->SetParamNormalized(TubeScreamer808::kDryWet, 0.7f);
    pedal->SetParamNormalized(TubeScreamer808::kDrive, 1.0f);
    RunScenario(ioState, {std::move(pedal), 6, 2, 2});
}

// ---- bit crusher ----

void BM_BitCrusherSection(benchmark::State& ioState)
{
    auto crusher = std::make_unique<BitCrusher>();
    crusher->SetParamNormalized(BitCrusher::kWet, 1.0f);
    crusher->SetParamValue(BitCrusher::kBitdepth, 8.0f);
    crusher->SetParamValue(BitCrusher::kDownsample, 4.0f);
    RunScenario(ioState, {std::move(crusher), 2, 2, 2});
}

void BM_BitCrusherWorst(benchmark::State& ioState)
{
    // Anti-aliasing filter redesigned every block, warp and its inverse per sample, jitter per
    // block, every modulation input connected, feedback on.
    auto crusher = std::make_unique<BitCrusher>();
    crusher->SetParamNormalized(BitCrusher::kWet, 0.8f);
    crusher->SetParamValue(BitCrusher::kBitdepth, 12.0f);
    crusher->SetParamNormalized(BitCrusher::kConfAliasing, 1.0f);
    crusher->SetParamNormalized(BitCrusher::kConfScale, 1.0f);
    crusher->SetParamValue(BitCrusher::kScale, 100.0f);
    crusher->SetParamValue(BitCrusher::kJitter, 50.0f);
    crusher->SetParamNormalized(BitCrusher::kConfFeedbackOn, 1.0f);
    RunScenario(ioState, {std::move(crusher), 10, 2, 2});
}

// ---- multimode filter ----

void BM_MultiModeFilterSection(benchmark::State& ioState)
{
    // The distortion slot's post-filter: low-pass 24 dB.
    auto filter = std::make_unique<MultiModeFilter>();
    filter->SetModeMap({1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17});
    filter->SetParamNormalized(MultiModeFilter::kStereo, 1.0f);
    filter->SetParamValue(MultiModeFilter::kMode, 1.0f);
    filter->SetParamValue(MultiModeFilter::kFreq, 2000.0f);
    RunScenario(ioState, {std::move(filter), 5, 3, 2});
}

void BM_MultiModeFilterWorst(benchmark::State& ioState)
{
    // Three band-pass sections with saturating integrators and audio-rate FM: coefficients per
    // sample.
    auto filter = std::make_unique<MultiModeFilter>();
    filter->SetModeMap({1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17});
    filter->SetParamNormalized(MultiModeFilter::kStereo, 1.0f);
    filter->SetParamValue(MultiModeFilter::kMode, 8.0f);
    filter->SetParamValue(MultiModeFilter::kFreq, 1500.0f);
    filter->SetParamValue(MultiModeFilter::kQ, 6.0f);
    filter->SetParamNormalized(MultiModeFilter::kBassComp, 1.0f);
    filter->SetParamNormalized(MultiModeFilter::kFMAmount, 0.3f);
    filter->SetParamNormalized(MultiModeFilter::kConfFMAudioRate, 1.0f);
    RunScenario(ioState, {std::move(filter), 7, 2, 3});
}

void BM_FilterEffectSection(benchmark::State& ioState)
{
    auto preset = std::make_unique<MultiModeFilterPresetQuenvarFX>();
    preset->SetParamNormalized(MultiModeFilterPresetQuenvarFX::kWet, 1.0f);
    preset->SetParamValue(MultiModeFilterPresetQuenvarFX::kFreq, 1200.0f);
    preset->SetParamValue(MultiModeFilterPresetQuenvarFX::kSlope, 24.0f);
    RunScenario(ioState, {std::move(preset), 2, 2, 2});
}

void BM_FilterEffectComb(benchmark::State& ioState)
{
    auto preset = std::make_unique<MultiModeFilterPresetQuenvarFX>();
    preset->SetParamNormalized(MultiModeFilterPresetQuenvarFX::kWet, 1.0f);
    preset->SetParamValue(MultiModeFilterPresetQuenvarFX::kMode, 3.0f);
    preset->SetParamNormalized(MultiModeFilterPresetQuenvarFX::kQ, 0.9f);
    RunScenario(ioState, {std::move(preset), 5, 2, 2});
}
} // namespace

#define EFFECT_BENCHMARK(name) BENCHMARK(name)->UseManualTime()->Arg(48000)->Arg(192000)
EFFECT_BENCHMARK(BM_MultiDistSection);
EFFECT_BENCHMARK(BM_MultiDistWorst);
EFFECT_BENCHMARK(BM_WavefolderSection);
EFFECT_BENCHMARK(BM_WavefolderWorst);
EFFECT_BENCHMARK(BM_WaveshaperSection);
EFFECT_BENCHMARK(BM_WaveshaperWorst);
EFFECT_BENCHMARK(BM_TS808Section);
EFFECT_BENCHMARK(BM_TS808Worst);
EFFECT_BENCHMARK(BM_BitCrusherSection);
EFFECT_BENCHMARK(BM_BitCrusherWorst);
EFFECT_BENCHMARK(BM_MultiModeFilterSection);
EFFECT_BENCHMARK(BM_MultiModeFilterWorst);
EFFECT_BENCHMARK(BM_FilterEffectSection);
EFFECT_BENCHMARK(BM_FilterEffectComb);

BENCHMARK_MAIN();
