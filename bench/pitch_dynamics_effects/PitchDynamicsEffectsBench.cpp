// Real-time cost of the pitch-shift delay, octaver delay, compressor, upward/downward
// compressor and multiband compressor: each in an effect-section configuration with musical
// values, and at its most expensive settings, at the engine's block length for 48 and 192 kHz. The pitch-shift delay's window maths (two powers per channel and
// sample while the pitch moves) is measured on its own as well, the octaver also on silence,
// asleep and awake.
//
// Counters: rt_factor = seconds of audio per second of processing (above 1 is faster than
// real time); p999_block_us = the block time 99.9 % of blocks stay under; budget_us = one
// block of audio.
#include "bench/common/BlockBench.h"
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/effects/Compressor.h"
#include "processorsdk/tools/dsp/effects/CompressorUpDown.h"
#include "processorsdk/tools/dsp/effects/MultibandCompressor.h"
#include "processorsdk/tools/dsp/effects/OctaverDelay.h"
#include "processorsdk/tools/dsp/effects/PitchShiftDelay.h"
#include "processorsdk/tools/processor/ProcessorSetup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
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
    std::function<void(uint64_t)> beforeBlock;
    // Timed on silent input after an untimed second of noise and 30 s of silence.
    bool silent = false;
};

void RunScenario(benchmark::State& ioState, Scenario inScenario)
{
    const auto rate = static_cast<float>(ioState.range(0));
    const uint32_t block = Processor::BlockSizeForSampleRate(rate);
    Module& module = *inScenario.module;
    module.Initialize(rate, block);
    Channels inputs(inScenario.numInputs, block, inScenario.modulatedFrom);
    Channels outputs(2, block, 2);
    ModuleProcessContext context;
    context.inputs = inputs.table.data();
    context.inputConnected = inputs.connected.data();
    context.numInputs = inScenario.numInputs;
    context.outputs = outputs.table.data();
    context.numOutputs = 2;
    context.numFrames = block;
    context.tempo = 120.0f;
    uint32_t noise = 0x2545F491u;
    uint64_t blocks = 0;
    BlockTimes times(1u << 20);
    if (inScenario.silent)
    {
        const auto blocksPerSecond = static_cast<uint64_t>(rate) / block;
        for (uint64_t b = 0; b < 31 * blocksPerSecond; ++b)
        {
            Bench::FillBlockInputs(inputs, inScenario.numInputs, inScenario.audioInputs, block, b,
                                   noise);
            if (b >= blocksPerSecond)
                for (uint32_t c = 0; c < inScenario.audioInputs; ++c)
                    std::fill(inputs.table[c], inputs.table[c] + block, 0.0f);
            RunModuleBlock(module, context);
        }
    }
    for (auto _ : ioState)
    {
        if (!inScenario.silent)
            Bench::FillBlockInputs(inputs, inScenario.numInputs, inScenario.audioInputs, block,
                                   blocks, noise);
        if (inScenario.beforeBlock)
            inScenario.beforeBlock(blocks);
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

// ---- pitch-shift delay ----

void MakeEcho(PitchShiftDelay& ioDelay)
{
    ioDelay.SetParamValue(PitchShiftDelay::kDelayTimeMs, 300.0f);
    ioDelay.SetParamValue(PitchShiftDelay::kPitchShift, 12.0f);
    ioDelay.SetParamValue(PitchShiftDelay::kDetune, 0.0f);
    ioDelay.SetParamValue(PitchShiftDelay::kDelayOffset, 0.0f);
    ioDelay.SetParamValue(PitchShiftDelay::kFeedback, 0.4f);
    ioDelay.SetParamValue(PitchShiftDelay::kHPFreq, 100.0f);
    ioDelay.SetParamValue(PitchShiftDelay::kLPFreq, 8000.0f);
}

void BM_PitchShiftDelaySettled(benchmark::State& ioState)
{
    auto delay = std::make_unique<PitchShiftDelay>();
    MakeEcho(*delay);
    RunScenario(ioState, {std::move(delay), 2, 2, 2, nullptr});
}

void BM_PitchShiftDelayWorst(benchmark::State& ioState)
{
    // Pitch and detune moving every block, so each channel recomputes its window (two powers)
    // every sample; delay and offset modulated (interpolated main-line reads); full spray.
    auto delay = std::make_unique<PitchShiftDelay>();
    MakeEcho(*delay);
    delay->SetParamValue(PitchShiftDelay::kSpray, 500.0f);
    delay->SetParamValue(PitchShiftDelay::kModDelayConnected, 1.0f);
    delay->SetParamValue(PitchShiftDelay::kModOffsetConnected, 1.0f);
    delay->SetParamValue(PitchShiftDelay::kModPitchShiftConnected, 1.0f);
    PitchShiftDelay* raw = delay.get();
    RunScenario(ioState, {std::move(delay), 2, 2, 2,
                          [raw](uint64_t inBlock)
                          {
                              const float t = static_cast<float>(inBlock % 400) / 400.0f;
                              raw->SetParamValue(PitchShiftDelay::kPitchShift, -24.0f + 48.0f * t);
                              raw->SetParamValue(PitchShiftDelay::kDetune, 100.0f - 200.0f * t);
                              raw->SetParamValue(PitchShiftDelay::kDelayTimeMs,
                                                 200.0f + 100.0f * t);
                          }});
}

// The window maths alone: what one channel computes per sample while its pitch moves.
void BM_PitchShiftWindowMaths(benchmark::State& ioState)
{
    float semitones = -24.0f;
    for (auto _ : ioState)
    {
        semitones = semitones > 24.0f ? -24.0f : semitones + 0.001f;
        benchmark::DoNotOptimize(PitchShiftDelay::WindowSeconds(semitones));
        benchmark::DoNotOptimize(std::exp2(semitones / 12.0f));
    }
}

// ---- octaver delay ----

std::unique_ptr<OctaverDelay> SectionOctaver()
{
    auto octaver = std::make_unique<OctaverDelay>("OctaverDelay");
    octaver->SetParamValue(OctaverDelay::kMode, 1.0f);
    octaver->SetParamValue(OctaverDelay::kDelayTimeMs, 350.0f);
    octaver->SetParamValue(OctaverDelay::kPitchShift, 0.0f);
    octaver->SetParamValue(OctaverDelay::kDetune, 0.0f);
    octaver->SetParamValue(OctaverDelay::kDelayOffset, 0.0f);
    octaver->SetParamValue(OctaverDelay::kFeedback, 0.5f);
    octaver->SetParamValue(OctaverDelay::kDryWet, 0.5f);
    octaver->SetParamValue(OctaverDelay::kLPFreq, 12000.0f);
    return octaver;
}

void BM_OctaverDelaySection(benchmark::State& ioState)
{
    RunScenario(ioState, {SectionOctaver(), 2, 2, 2, nullptr});
}

// The section's octaver on silent input, asleep and (for comparison) processing every silent
// block in full.
void BM_OctaverDelayAsleep(benchmark::State& ioState)
{
    RunScenario(ioState, {SectionOctaver(), 2, 2, 2, nullptr, true});
}

void BM_OctaverDelaySilentAwake(benchmark::State& ioState)
{
    auto octaver = SectionOctaver();
    octaver->GetSilenceSleep().SetSkipAllowed(false);
    RunScenario(ioState, {std::move(octaver), 2, 2, 2, nullptr, true});
}

void BM_OctaverDelayWorst(benchmark::State& ioState)
{
    // Both voices shifting, detuned and sprayed, with every modulation input connected and
    // sweeping (the pitch and delay never settle).
    auto octaver = SectionOctaver();
    octaver->SetParamValue(OctaverDelay::kMode, 2.0f);
    octaver->SetParamValue(OctaverDelay::kPitchShift, 5.0f);
    octaver->SetParamValue(OctaverDelay::kDetune, 40.0f);
    octaver->SetParamValue(OctaverDelay::kSpray, 500.0f);
    RunScenario(ioState, {std::move(octaver), 11, 2, 2, nullptr});
}

// ---- compressors ----

std::unique_ptr<Compressor> SectionCompressor()
{
    auto compressor = std::make_unique<Compressor>("Compressor");
    compressor->SetParamValue(Compressor::kWet, 1.0f);
    compressor->SetParamValue(Compressor::kOutputGain, 0.0f);
    compressor->SetParamValue(Compressor::kThreshold, -20.0f);
    compressor->SetParamValue(Compressor::kRatio, 4.0f);
    compressor->SetParamValue(Compressor::kKneeWidth, 6.0f);
    compressor->SetParamValue(Compressor::kAttack, 10.0f);
    compressor->SetParamValue(Compressor::kRelease, 100.0f);
    return compressor;
}

void BM_CompressorSection(benchmark::State& ioState)
{
    RunScenario(ioState, {SectionCompressor(), 2, 2, 2, nullptr});
}

void BM_CompressorWorst(benchmark::State& ioState)
{
    // Unlinked stereo with a stereo side chain, smoothed detector, makeup, gain floor, and the
    // longest lookahead with its ramp; every modulation input connected.
    auto compressor = SectionCompressor();
    compressor->SetParamValue(Compressor::kAttack, 0.01f);
    compressor->SetParamNormalized(Compressor::kMakeup, 1.0f);
    compressor->SetParamNormalized(Compressor::kLevelMeasureSmoothAR, 1.0f);
    compressor->SetParamNormalized(Compressor::kLookaheadEnable, 1.0f);
    compressor->SetParamValue(Compressor::kLookaheadTimeMs, 10.0f);
    compressor->SetParamNormalized(Compressor::kSideChain, 1.0f);
    compressor->SetParamNormalized(Compressor::kGRLimitEnable, 1.0f);
    compressor->SetParamValue(Compressor::kGRLimit, -30.0f);
    Scenario scenario{std::move(compressor), 8, 2, 2, nullptr};
    scenario.audioInputs = 8; // the side chain carries noise as well
    RunScenario(ioState, std::move(scenario));
}

void BM_UpDownCompressorWorst(benchmark::State& ioState)
{
    auto band = std::make_unique<CompressorUpDown>("CompressorMid");
    band->SetLevelFloorCoefficients(MultibandCompressor::kFloorP0, MultibandCompressor::kFloorP1,
                                    MultibandCompressor::kFloorP2);
    band->SetParamValue(CompressorUpDown::kRatioBelow, 4.0f);
    band->SetParamValue(CompressorUpDown::kRatioAbove, 4.0f);
    band->SetParamValue(CompressorUpDown::kBelowEnabled, 1.0f);
    Scenario scenario{std::move(band), 5, 4, 4, nullptr};
    RunScenario(ioState, std::move(scenario));
}

std::unique_ptr<MultibandCompressor> SectionMultiband()
{
    using MB = MultibandCompressor;
    auto mb = std::make_unique<MB>("MultibandCompressor");
    mb->SetParamValue(MB::kLowOnOff, 1.0f);
    mb->SetParamValue(MB::kHighOnOff, 1.0f);
    mb->SetParamValue(MB::kSplitterFirst + MultibandSplitter::kLowMidCrossover, 200.0f);
    mb->SetParamValue(MB::kSplitterFirst + MultibandSplitter::kMidHighCrossover, 3000.0f);
    mb->SetParamValue(MB::kInput, 0.0f);
    mb->SetParamValue(MB::kOutput, 0.0f);
    mb->SetParamValue(MB::kRMS, 1.0f);
    for (const uint32_t first : {MB::kLowFirst, MB::kMidFirst, MB::kHighFirst})
    {
        mb->SetParamValue(first + CompressorUpDown::kRatioBelow, 3.0f);
        mb->SetParamValue(first + CompressorUpDown::kRatioAbove, 3.0f);
    }
    return mb;
}

void BM_MultibandSection(benchmark::State& ioState)
{
    RunScenario(ioState, {SectionMultiband(), 2, 2, 2, nullptr});
}

void BM_MultibandWorst(benchmark::State& ioState)
{
    // Three bands, unlinked stereo, every modulation input connected and sweeping.
    RunScenario(ioState, {SectionMultiband(), 10, 2, 2, nullptr});
}
} // namespace

#define EFFECT_BENCHMARK(name) BENCHMARK(name)->UseManualTime()->Arg(48000)->Arg(192000)
EFFECT_BENCHMARK(BM_PitchShiftDelaySettled);
EFFECT_BENCHMARK(BM_PitchShiftDelayWorst);
BENCHMARK(BM_PitchShiftWindowMaths);
EFFECT_BENCHMARK(BM_OctaverDelaySection);
EFFECT_BENCHMARK(BM_OctaverDelayAsleep);
EFFECT_BENCHMARK(BM_OctaverDelaySilentAwake);
EFFECT_BENCHMARK(BM_OctaverDelayWorst);
EFFECT_BENCHMARK(BM_CompressorSection);
EFFECT_BENCHMARK(BM_CompressorWorst);
EFFECT_BENCHMARK(BM_UpDownCompressorWorst);
EFFECT_BENCHMARK(BM_MultibandSection);
EFFECT_BENCHMARK(BM_MultibandWorst);

BENCHMARK_MAIN();
