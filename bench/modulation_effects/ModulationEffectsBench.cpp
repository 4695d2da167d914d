// Real-time cost of the chorus, flanger, bucket-brigade flanger and chorus and phaser: each in
// the configuration the effect section gives it, and at its most expensive settings (every
// voice and filter on, modulation inputs connected so that smoothers and gains never settle,
// the fastest bucket-brigade clocks), at the engine's block length for 48 and 192 kHz; the
// chorus and the bucket-brigade chorus and flanger also on silence, asleep and processing every
// block.
//
// Counters: rt_factor = seconds of audio per second of processing (above 1 is faster than
// real time); worst_block_us = the slowest single block after the first (which warms the
// caches); p999_block_us = the block time 99.9 % of blocks stay under (the worst block on a
// shared machine includes the scheduler's interruptions); budget_us = one block of audio.
#include "bench/common/BlockBench.h"
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/processor/ProcessorSetup.h"
#include "testsupport/engine/EffectSectionSetup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
    uint32_t numInputs = 2;              // audio inputs, then modulation inputs
    std::function<void(float)> modulate; // between blocks: varies what the settings exercise
    // Timed on silent input after an untimed second of noise and 30 s of silence.
    bool silent = false;
};

void RunScenario(benchmark::State& ioState, Scenario inScenario)
{
    const auto rate = static_cast<float>(ioState.range(0));
    const uint32_t block = Processor::BlockSizeForSampleRate(rate);
    Module& module = *inScenario.module;
    module.Initialize(rate, block);
    Channels inputs(inScenario.numInputs, block, 2);
    Channels outputs(2, block, 2);
    uint32_t noise = 0x12345678u;
    ModuleProcessContext context;
    context.inputs = inputs.table.data();
    context.inputConnected = inputs.connected.data();
    context.numInputs = inScenario.numInputs;
    context.outputs = outputs.table.data();
    context.numOutputs = 2;
    context.numFrames = block;
    context.tempo = 120.0f;
    context.isPlaying = 1;
    double worst = 0.0;
    uint64_t blocks = 0;
    BlockTimes times(1u << 21);
    auto fill = [&]
    {
        for (uint32_t c = 0; c < inScenario.numInputs; ++c)
        {
            float* samples = inputs.table[c];
            const float scale = c < 2 ? 0.5f : 0.2f;
            for (uint32_t i = 0; i < block; ++i)
                samples[i] =
                    (static_cast<float>(NextNoise(noise)) * 2.3283064e-10f - 0.5f) * 2.0f * scale;
        }
    };
    if (inScenario.silent)
    {
        const auto blocksPerSecond = static_cast<uint64_t>(rate) / block;
        for (uint64_t b = 0; b < 31 * blocksPerSecond; ++b)
        {
            fill();
            if (b >= blocksPerSecond)
                for (uint32_t c = 0; c < std::min(inScenario.numInputs, 2u); ++c)
                    std::fill(inputs.table[c], inputs.table[c] + block, 0.0f);
            RunModuleBlock(module, context);
        }
    }
    for (auto _ : ioState)
    {
        if (!inScenario.silent)
            fill();
        if (inScenario.modulate)
            inScenario.modulate(static_cast<float>(blocks % 64) / 63.0f);
        const auto start = std::chrono::steady_clock::now();
        RunModuleBlock(module, context);
        const auto stop = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(stop - start).count();
        if (blocks > 0)
            worst = std::max(worst, seconds);
        times.Add(seconds);
        ioState.SetIterationTime(seconds);
        benchmark::DoNotOptimize(outputs.table[0][0]);
        context.songPosition += static_cast<float>(block) / rate * 2.0f;
        ++blocks;
    }
    const double audioSeconds = static_cast<double>(block) / static_cast<double>(rate);
    ioState.counters["worst_block_us"] = worst * 1e6;
    times.Report(ioState, audioSeconds);
}

template <typename M, typename... Args> std::unique_ptr<M> Section(Args... inArgs)
{
    auto module = std::make_unique<M>(inArgs...);
    Test::ApplyEffectSectionSetup(*module);
    return module;
}

// ---- effect-section configuration, as constructed (a preset sets the musical values) ----

void BM_ChorusSection(benchmark::State& ioState)
{
    auto chorus = Section<Chorus>(std::string("Chorus"));
    chorus->SetParamValue(Chorus::kDelay, 5.0f);
    chorus->SetParamValue(Chorus::kDepth, 2.2f);
    chorus->SetParamValue(Chorus::kFreq, 0.99f);
    chorus->SetParamValue(Chorus::kDryWet, 0.5f);
    RunScenario(ioState, {std::move(chorus), 2, nullptr});
}

// The chorus as the plug-in's start-up sound sets it: stereo, the voice low-pass on, swept
// around 5 ms (normalised values as the plug-in holds them).
void BM_ChorusStartupSound(benchmark::State& ioState)
{
    auto chorus = Section<Chorus>(std::string("Chorus"));
    chorus->SetParamNormalized(Chorus::kDryWet, 0.5f);
    chorus->SetParamNormalized(Chorus::kDelay, 0.226804f);
    chorus->SetParamNormalized(Chorus::kDepth, 0.22f);
    chorus->SetParamNormalized(Chorus::kFreq, 0.271626f);
    chorus->SetParamNormalized(Chorus::kStereoMode, 1.0f);
    chorus->SetParamNormalized(Chorus::kLPFOn, 1.0f);
    chorus->SetParamNormalized(Chorus::kLPFfc, 0.499499f);
    RunScenario(ioState, {std::move(chorus), 2, nullptr});
}

// The section's chorus on silent input, asleep (its LFOs and sweeps still move on) and (for
// comparison) processing every silent block in full.
std::unique_ptr<Chorus> SectionChorusOnSilence(bool inSkipAllowed)
{
    auto chorus = Section<Chorus>(std::string("Chorus"));
    chorus->SetParamValue(Chorus::kDelay, 5.0f);
    chorus->SetParamValue(Chorus::kDepth, 2.2f);
    chorus->SetParamValue(Chorus::kFreq, 0.99f);
    chorus->SetParamValue(Chorus::kDryWet, 0.5f);
    chorus->GetSilenceSleep().SetSkipAllowed(inSkipAllowed);
    return chorus;
}

void BM_ChorusAsleep(benchmark::State& ioState)
{
    RunScenario(ioState, {SectionChorusOnSilence(true), 2, nullptr, true});
}

void BM_ChorusSilentAwake(benchmark::State& ioState)
{
    RunScenario(ioState, {SectionChorusOnSilence(false), 2, nullptr, true});
}

void BM_FlangerSection(benchmark::State& ioState)
{
    auto flanger = Section<Flanger>(std::string("Flanger"));
    flanger->SetParamValue(Flanger::kMinDelay, 1.0f);
    flanger->SetParamValue(Flanger::kDepthFlanger, 2.0f);
    flanger->SetParamValue(Chorus::kDryWet, 0.5f);
    flanger->SetParamNormalized(Chorus::kFeedback, 0.7f);
    RunScenario(ioState, {std::move(flanger), 2, nullptr});
}

void BM_BBDFlangerSection(benchmark::State& ioState)
{
    auto flanger = Section<FlangerBelLite>(std::string("FlangerBelLite"));
    flanger->SetParamNormalized(FlangerBelLite::kMixWet, 0.5f);
    flanger->SetParamNormalized(FlangerBelLite::kAutoDepth, 0.5f);
    flanger->SetParamNormalized(FlangerBelLite::kAutoRateUnSync, 0.5f);
    RunScenario(ioState, {std::move(flanger), 2, nullptr});
}

void BM_PhaserSection(benchmark::State& ioState)
{
    auto phaser = Section<Phaser>();
    phaser->SetParamNormalized(Phaser::kGain, 1.0f);
    phaser->SetParamValue(Phaser::kNPoles, 6.0f);
    phaser->SetParamNormalized(Phaser::kLFOAmount, 0.5f);
    phaser->SetParamNormalized(Phaser::kFeedback, 0.5f);
    phaser->SetParamValue(Phaser::kStereo, 90.0f);
    RunScenario(ioState, {std::move(phaser), 2, nullptr});
}

void BM_BBDChorusSection(benchmark::State& ioState)
{
    auto chorus = Section<CorvelChorus>(true, 512u);
    chorus->SetParamValue(CorvelChorus::kWetMix, 0.5f);
    RunScenario(ioState, {std::move(chorus), 2, nullptr});
}

// The section's bucket-brigade chorus (hiss off) on silent input, asleep and (for comparison)
// processing every silent block in full.
void BM_BBDChorusAsleep(benchmark::State& ioState)
{
    auto chorus = Section<CorvelChorus>(true, 512u);
    chorus->SetParamValue(CorvelChorus::kWetMix, 0.5f);
    RunScenario(ioState, {std::move(chorus), 2, nullptr, true});
}

void BM_BBDChorusSilentAwake(benchmark::State& ioState)
{
    auto chorus = Section<CorvelChorus>(true, 512u);
    chorus->SetParamValue(CorvelChorus::kWetMix, 0.5f);
    chorus->GetSilenceSleep().SetSkipAllowed(false);
    RunScenario(ioState, {std::move(chorus), 2, nullptr, true});
}

// The section's bucket-brigade flanger on silent input, asleep and (for comparison)
// processing every silent block in full.
void BM_BBDFlangerAsleep(benchmark::State& ioState)
{
    auto flanger = Section<FlangerBelLite>(std::string("FlangerBelLite"));
    flanger->SetParamNormalized(FlangerBelLite::kMixWet, 0.5f);
    flanger->SetParamNormalized(FlangerBelLite::kAutoDepth, 0.5f);
    flanger->SetParamNormalized(FlangerBelLite::kAutoRateUnSync, 0.5f);
    RunScenario(ioState, {std::move(flanger), 2, nullptr, true});
}

void BM_BBDFlangerSilentAwake(benchmark::State& ioState)
{
    auto flanger = Section<FlangerBelLite>(std::string("FlangerBelLite"));
    flanger->SetParamNormalized(FlangerBelLite::kMixWet, 0.5f);
    flanger->SetParamNormalized(FlangerBelLite::kAutoDepth, 0.5f);
    flanger->SetParamNormalized(FlangerBelLite::kAutoRateUnSync, 0.5f);
    flanger->GetSilenceSleep().SetSkipAllowed(false);
    RunScenario(ioState, {std::move(flanger), 2, nullptr, true});
}

// ---- most expensive settings ----

void BM_ChorusWorst(benchmark::State& ioState)
{
    auto chorus = Section<Chorus>(std::string("Chorus"));
    for (uint32_t id = 0; id < chorus->GetNumParams(); ++id)
        chorus->SetParamNormalized(id, 1.0f);
    chorus->SetParamNormalized(Chorus::kMidiSync, 0.0f);
    Chorus* raw = chorus.get();
    // Mix and feedback modulated (the mix never settles, so the gains are computed every
    // block), the rate too; the low-pass cutoff keeps moving.
    RunScenario(ioState, {std::move(chorus), 5, [raw](float inPhase) {
                              raw->SetParamNormalized(Chorus::kLPFfc, inPhase);
                          }});
}

void BM_FlangerWorst(benchmark::State& ioState)
{
    auto flanger = Section<Flanger>(std::string("Flanger"));
    for (uint32_t id = 0; id < flanger->GetNumParams(); ++id)
        flanger->SetParamNormalized(id, 1.0f);
    flanger->SetParamNormalized(Chorus::kMidiSync, 0.0f);
    Flanger* raw = flanger.get();
    RunScenario(ioState, {std::move(flanger), 5,
                          [raw](float inPhase)
                          {
                              raw->SetParamNormalized(Flanger::kDepthFlanger, inPhase);
                              raw->SetParamNormalized(Chorus::kHPFfc, inPhase);
                          }});
}

void BM_BBDFlangerWorst(benchmark::State& ioState)
{
    auto flanger = Section<FlangerBelLite>(std::string("FlangerBelLite"));
    // The fastest clock (most ticks per sample): the top voltage without sweep; regeneration
    // on, the mix modulated so that the gains are recomputed every block, mirrored right side.
    flanger->SetParamNormalized(FlangerBelLite::kMixWet, 0.5f);
    flanger->SetParamNormalized(FlangerBelLite::kRegen, 1.0f);
    flanger->SetParamValue(FlangerBelLite::kManualRange, 0.0f);
    flanger->SetParamValue(FlangerBelLite::kAutoDepth, 0.0f);
    flanger->SetParamNormalized(FlangerBelLite::kReverseMod, 1.0f);
    RunScenario(ioState, {std::move(flanger), 3, nullptr});
}

void BM_PhaserWorst(benchmark::State& ioState)
{
    auto phaser = Section<Phaser>();
    phaser->SetParamNormalized(Phaser::kGain, 1.0f);
    phaser->SetParamValue(Phaser::kNPoles, 12.0f);
    phaser->SetParamNormalized(Phaser::kLFOAmount, 1.0f);
    phaser->SetParamNormalized(Phaser::kFeedback, 1.0f);
    phaser->SetParamValue(Phaser::kStereo, 180.0f);
    phaser->SetParamNormalized(LfoParam::kRateUnSynced, 1.0f);
    RunScenario(ioState, {std::move(phaser), 6, nullptr});
}

void BM_BBDChorusWorst(benchmark::State& ioState)
{
    auto chorus = Section<CorvelChorus>(true, 512u);
    // Mode 3 at full depth reaches 0.1 ms through 512 cells, the fastest clock; hiss and
    // distortion on, the crossfade and the depth modulated (range recomputed every block).
    chorus->SetParamValue(CorvelChorus::kDepthMs, 10.0f);
    chorus->SetParamValue(CorvelChorus::kNoiseGaindB, 0.0f);
    chorus->SetParamValue(CorvelChorus::kDistA, 0.3f);
    chorus->SetParamValue(CorvelChorus::kDistB, 0.3f);
    chorus->SetParamValue(CorvelChorus::kRateHz, 15.0f);
    RunScenario(ioState, {std::move(chorus), 4, nullptr});
}
} // namespace

#define EFFECT_BENCHMARK(name) BENCHMARK(name)->UseManualTime()->Arg(48000)->Arg(192000)
EFFECT_BENCHMARK(BM_ChorusSection);
EFFECT_BENCHMARK(BM_ChorusStartupSound);
EFFECT_BENCHMARK(BM_ChorusWorst);
EFFECT_BENCHMARK(BM_ChorusAsleep);
EFFECT_BENCHMARK(BM_ChorusSilentAwake);
EFFECT_BENCHMARK(BM_FlangerSection);
EFFECT_BENCHMARK(BM_FlangerWorst);
EFFECT_BENCHMARK(BM_BBDFlangerSection);
EFFECT_BENCHMARK(BM_BBDFlangerWorst);
EFFECT_BENCHMARK(BM_PhaserSection);
EFFECT_BENCHMARK(BM_PhaserWorst);
EFFECT_BENCHMARK(BM_BBDChorusSection);
EFFECT_BENCHMARK(BM_BBDChorusWorst);
EFFECT_BENCHMARK(BM_BBDChorusAsleep);
EFFECT_BENCHMARK(BM_BBDChorusSilentAwake);
EFFECT_BENCHMARK(BM_BBDFlangerAsleep);
EFFECT_BENCHMARK(BM_BBDFlangerSilentAwake);

BENCHMARK_MAIN();
