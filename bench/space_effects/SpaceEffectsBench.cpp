// Real-time cost of the reverb (and its plate core), envelope follower, multiband splitter,
// delay, tape echo and stereo pan (the delay and reverb also asleep on silence): each in the configuration the effect section (or its owning
// effect) gives it with typical preset values, and at its most expensive settings (every input
// connected so that smoothers, filter designs and interpolated reads never settle), at the
// engine's block length for 48 and 192 kHz.
//
// Counters: rt_factor = seconds of audio per second of processing (above 1 is faster than real
// time); worst_block_us = the slowest single block after the first (which warms the caches);
// p999_block_us = the block time 99.9 % of blocks stay under (the worst block on a shared
// machine includes the scheduler's interruptions); budget_us = one block of audio.
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/effects/DattorroCore.h"
#include "processorsdk/tools/dsp/effects/EnvFollower.h"
#include "processorsdk/tools/dsp/effects/MultibandSplitter.h"
#include "processorsdk/tools/dsp/effects/StereoPan.h"
#include "processorsdk/tools/processor/ProcessorSetup.h"
#include "testsupport/engine/DelaySection.h"
#include "testsupport/engine/ReverbSection.h"
#include "testsupport/engine/TapeEchoSection.h"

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

// Channel storage with a connection flag per channel.
struct Channels
{
    Channels(uint32_t inCount, uint32_t inBlock, uint32_t inModulatedFrom)
        : storage(inCount, std::vector<float>(inBlock, 0.0f)), table(inCount),
          connected(inCount, nullptr)
    {
        for (uint32_t c = 0; c < inCount; ++c)
        {
            table[c] = storage[c].data();
            if (c >= inModulatedFrom)
                connected[c] = &kAlwaysConnected;
        }
    }
    std::vector<std::vector<float>> storage;
    std::vector<float*> table;
    std::vector<const bool*> connected;
};

uint32_t NextNoise(uint32_t& ioState)
{
    ioState ^= ioState << 13;
    ioState ^= ioState >> 17;
    ioState ^= ioState << 5;
    return ioState;
}

struct Scenario
{
    std::unique_ptr<Module> module;
    uint32_t numInputs = 2;  // audio inputs (two), then connected modulation inputs
    uint32_t numOutputs = 2;
    std::function<void(float)> modulate; // between blocks
    // Timed on silent input after an untimed second of noise and 30 s of silence, long enough
    // for the effect's tail to fall below its flush threshold.
    bool silent = false;
};

void RunScenario(benchmark::State& ioState, Scenario inScenario)
{
    const auto rate = static_cast<float>(ioState.range(0));
    const uint32_t block = Processor::BlockSizeForSampleRate(rate);
    Module& module = *inScenario.module;
    module.Initialize(rate, block);
    Channels inputs(inScenario.numInputs, block, 2);
    Channels outputs(inScenario.numOutputs, block, inScenario.numOutputs);
    uint32_t noise = 0x12345678u;
    ModuleProcessContext context;
    context.inputs = inputs.table.data();
    context.inputConnected = inputs.connected.data();
    context.numInputs = inScenario.numInputs;
    context.outputs = outputs.table.data();
    context.numOutputs = inScenario.numOutputs;
    context.numFrames = block;
    context.tempo = 120.0f;
    context.isPlaying = 1;
    double worst = 0.0;
    uint64_t blocks = 0;
    std::vector<double> times;
    times.reserve(1u << 21);
    const auto fill = [&](bool inNoise)
    {
        for (uint32_t c = 0; c < inScenario.numInputs; ++c)
        {
            float* samples = inputs.table[c];
            const float scale = c < 2 ? 0.5f : 0.2f;
            for (uint32_t i = 0; i < block; ++i)
                samples[i] = inNoise ? (static_cast<float>(NextNoise(noise)) * 2.3283064e-10f -
                                        0.5f) * 2.0f * scale
                                     : 0.0f;
        }
    };
    if (inScenario.silent)
    {
        const auto blocksPerSecond = static_cast<uint32_t>(rate) / block;
        for (uint32_t b = 0; b < 31 * blocksPerSecond; ++b)
        {
            fill(b < blocksPerSecond);
            RunModuleBlock(module, context);
        }
    }
    for (auto _ : ioState)
    {
        if (!inScenario.silent)
            fill(true);
        if (inScenario.modulate)
            inScenario.modulate(static_cast<float>(blocks % 64) / 63.0f);
        const auto start = std::chrono::steady_clock::now();
        RunModuleBlock(module, context);
        const auto stop = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(stop - start).count();
        if (blocks > 0)
            worst = std::max(worst, seconds);
        if (times.size() < times.capacity())
            times.push_back(seconds);
        ioState.SetIterationTime(seconds);
        benchmark::DoNotOptimize(outputs.table[0][0]);
        context.songPosition += static_cast<float>(block) / rate * 2.0f;
        ++blocks;
    }
    const double audioSeconds = static_cast<double>(block) / static_cast<double>(rate);
    ioState.counters["rt_factor"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
    ioState.counters["worst_block_us"] = worst * 1e6;
    if (!times.empty())
    {
        const auto rank =
            static_cast<std::ptrdiff_t>(static_cast<double>(times.size() - 1) * 0.999);
        std::nth_element(times.begin(), times.begin() + rank, times.end());
        ioState.counters["p999_block_us"] = times[static_cast<std::size_t>(rank)] * 1e6;
    }
    ioState.counters["budget_us"] = audioSeconds * 1e6;
}

// ---- effect-section configuration with typical preset values ----

void BM_ReverbSection(benchmark::State& ioState)
{
    auto reverb = std::make_unique<Reverb>();
    Test::ApplyReverbSectionSetup(*reverb);
    reverb->SetParamValue(Reverb::Id(Reverb::kLPBandWith), 12000.0f);
    reverb->SetParamValue(Reverb::Id(Reverb::kHPBandWith), 80.0f);
    reverb->SetParamNormalized(Reverb::Id(Reverb::kWet), 0.4f);
    reverb->SetParamValue(DattorroCore::kE_Size, 1.0f);
    RunScenario(ioState, {std::move(reverb), 2, 2, nullptr});
}

// The reverb and the delay as the plug-in's start-up sound sets them (normalised values as
// the plug-in holds them): a modulated plate at size 1.26, a 0.4 feedback delay.
void BM_ReverbStartupSound(benchmark::State& ioState)
{
    auto reverb = std::make_unique<Reverb>();
    Test::ApplyReverbSectionSetup(*reverb);
    reverb->SetParamNormalized(DattorroCore::kPredelay, 0.000099f);
    reverb->SetParamNormalized(DattorroCore::kDecay, 0.5f);
    reverb->SetParamNormalized(DattorroCore::kE_Size, 0.642857f);
    reverb->SetParamNormalized(Reverb::Id(Reverb::kLPBandWith), 0.999498f);
    reverb->SetParamNormalized(Reverb::Id(Reverb::kHPBandWith), 0.00047f);
    reverb->SetParamNormalized(Reverb::Id(Reverb::kWet), 0.5f);
    RunScenario(ioState, {std::move(reverb), 2, 2, nullptr});
}

void BM_DelayStartupSound(benchmark::State& ioState)
{
    auto delay = std::make_unique<Delay>();
    Test::ApplyDelaySectionSetup(*delay);
    delay->SetParamNormalized(Delay::kDelayTimeMs, 0.505995f);
    delay->SetParamNormalized(Delay::kFeedback, 0.4f);
    delay->SetParamNormalized(Delay::kWet, 0.5f);
    delay->SetParamNormalized(Delay::kLPFreq, 1.0f);
    RunScenario(ioState, {std::move(delay), 2, 2, nullptr});
}

// The size the section's set-up leaves (its smallest plates: diffusers shorter than a block).
void BM_ReverbSectionSize(benchmark::State& ioState)
{
    auto reverb = std::make_unique<Reverb>();
    Test::ApplyReverbSectionSetup(*reverb);
    reverb->SetParamValue(Reverb::Id(Reverb::kLPBandWith), 12000.0f);
    reverb->SetParamValue(Reverb::Id(Reverb::kHPBandWith), 80.0f);
    reverb->SetParamNormalized(Reverb::Id(Reverb::kWet), 0.4f);
    RunScenario(ioState, {std::move(reverb), 2, 2, nullptr});
}

void BM_PlateCoreInReverb(benchmark::State& ioState)
{
    RunScenario(ioState, {std::make_unique<DattorroCore>(), 1, 2, nullptr});
}

void BM_DelaySection(benchmark::State& ioState)
{
    auto delay = std::make_unique<Delay>();
    Test::ApplyDelaySectionSetup(*delay);
    delay->SetParamValue(Delay::kDelayTimeMs, 350.0f);
    delay->SetParamValue(Delay::kFeedback, 0.4f);
    delay->SetParamValue(Delay::kWet, 0.4f);
    delay->SetParamValue(Delay::kLPFreq, 8000.0f);
    delay->SetParamValue(Delay::kHPFreq, 100.0f);
    delay->SetParamValue(Delay::kStereoWidth, 0.1f);
    RunScenario(ioState, {std::move(delay), 2, 2, nullptr});
}

// The section's delay and reverb on silent input, asleep and (for comparison) processing every
// silent block in full.
std::unique_ptr<Delay> SectionDelay(bool inSkip)
{
    auto delay = std::make_unique<Delay>();
    Test::ApplyDelaySectionSetup(*delay);
    delay->SetParamValue(Delay::kDelayTimeMs, 350.0f);
    delay->SetParamValue(Delay::kFeedback, 0.4f);
    delay->SetParamValue(Delay::kWet, 0.4f);
    delay->GetSilenceSleep().SetSkipAllowed(inSkip);
    return delay;
}

std::unique_ptr<Reverb> SectionReverb(bool inSkip)
{
    auto reverb = std::make_unique<Reverb>();
    Test::ApplyReverbSectionSetup(*reverb);
    reverb->SetParamNormalized(Reverb::Id(Reverb::kWet), 0.4f);
    reverb->GetSilenceSleep().SetSkipAllowed(inSkip);
    return reverb;
}

void BM_DelayAsleep(benchmark::State& ioState)
{
    RunScenario(ioState, {SectionDelay(true), 2, 2, nullptr, true});
}

void BM_DelaySilentAwake(benchmark::State& ioState)
{
    RunScenario(ioState, {SectionDelay(false), 2, 2, nullptr, true});
}

void BM_ReverbAsleep(benchmark::State& ioState)
{
    RunScenario(ioState, {SectionReverb(true), 2, 2, nullptr, true});
}

void BM_ReverbSilentAwake(benchmark::State& ioState)
{
    RunScenario(ioState, {SectionReverb(false), 2, 2, nullptr, true});
}

void BM_TapeEchoSection(benchmark::State& ioState)
{
    auto echo = std::make_unique<SpaceEchoLite>();
    Test::ApplyTapeEchoSectionSetup(*echo);
    echo->SetParamValue(SpaceEchoLite::kDelayTime, 300.0f);
    echo->SetParamValue(SpaceEchoLite::kDelayTimeFine, 0.0f);
    echo->SetParamValue(SpaceEchoLite::kIntensity, 0.6f);
    echo->SetParamValue(SpaceEchoLite::kDryWet, 0.5f);
    echo->SetParamValue(SpaceEchoLite::kInputVolume, 0.0f);
    RunScenario(ioState, {std::move(echo), 2, 2, nullptr});
}

void BM_StereoPanSection(benchmark::State& ioState)
{
    auto pan = std::make_unique<StereoPan>();
    pan->SetParamValue(StereoPan::Id(StereoPan::kAmount), 0.5f);
    pan->SetParamValue(StereoPan::kLfoFirstId + LFO::eParamRateUnSynced, 0.5f);
    RunScenario(ioState, {std::move(pan), 2, 2, nullptr});
}

// As the tape echo drives it: one channel, defaults with a fast attack and slow release.
void BM_EnvFollowerInTapeEcho(benchmark::State& ioState)
{
    auto follower = std::make_unique<EnvFollower>();
    follower->SetParamValue(EnvFollower::kAttack, 0.001f);
    follower->SetParamValue(EnvFollower::kRelease, 0.5f);
    RunScenario(ioState, {std::move(follower), 1, 1, nullptr});
}

// As the stereo pan drives it: the low band split off in stereo.
void BM_SplitterInStereoPan(benchmark::State& ioState)
{
    auto splitter = std::make_unique<MultibandSplitter>();
    splitter->SetParamValue(MultibandSplitter::kLowOnOff, 1.0f);
    splitter->SetParamValue(MultibandSplitter::kLowMidCrossover, 150.0f);
    RunScenario(ioState, {std::move(splitter), 2, 6, nullptr});
}

// ---- most expensive settings ----

void BM_ReverbWorst(benchmark::State& ioState)
{
    auto reverb = std::make_unique<Reverb>();
    Test::ApplyReverbSectionSetup(*reverb);
    reverb->SetParamNormalized(Reverb::Id(Reverb::kWet), 0.5f);
    reverb->SetParamValue(DattorroCore::kSmoothTimeDelay, 0.05f);
    // Every modulation input connected: the band filters are redesigned every block and the
    // size target moves every block, so the tank lengths are recomputed every sample and all
    // reads interpolate.
    RunScenario(ioState, {std::move(reverb), 11, 2, nullptr});
}

void BM_PlateCoreWorst(benchmark::State& ioState)
{
    auto core = std::make_unique<DattorroCore>();
    core->SetParamValue(DattorroCore::kSmoothTimeDelay, 0.05f);
    RunScenario(ioState, {std::move(core), 6, 2, nullptr});
}

void BM_DelayWorst(benchmark::State& ioState)
{
    auto delay = std::make_unique<Delay>();
    Test::ApplyDelaySectionSetup(*delay);
    delay->SetParamValue(Delay::kDelayTimeMs, 700.0f);
    delay->SetParamValue(Delay::kFeedback, 0.8f);
    delay->SetParamValue(Delay::kWet, 0.5f);
    delay->SetParamValue(Delay::kLPFreq, 6000.0f);
    delay->SetParamValue(Delay::kHPFreq, 200.0f);
    // Stereo with both lines read by the fifth-order interpolator, tone filters sweeping.
    RunScenario(ioState, {std::move(delay), 10, 2, nullptr});
}

void BM_TapeEchoWorst(benchmark::State& ioState)
{
    auto echo = std::make_unique<SpaceEchoLite>();
    Test::ApplyTapeEchoSectionSetup(*echo);
    echo->SetParamValue(SpaceEchoLite::kDelayTime, 500.0f);
    echo->SetParamValue(SpaceEchoLite::kIntensity, 1.2f);
    echo->SetParamValue(SpaceEchoLite::kDryWet, 0.5f);
    echo->SetParamValue(SpaceEchoLite::kStereoWidth, 1.0f);
    SpaceEchoLite* raw = echo.get();
    // Every input connected; the delay target keeps moving so the tape glides.
    RunScenario(ioState, {std::move(echo), 10, 2, [raw](float inPhase) {
                              raw->SetParamValue(SpaceEchoLite::kDelayTime,
                                                 100.0f + 800.0f * inPhase);
                          }});
}

void BM_StereoPanWorst(benchmark::State& ioState)
{
    auto pan = std::make_unique<StereoPan>();
    pan->SetParamNormalized(StereoPan::Id(StereoPan::kLoMono), 1.0f);
    pan->SetParamValue(StereoPan::Id(StereoPan::kPanMode), 1.0f);
    pan->SetParamNormalized(StereoPan::Id(StereoPan::kInvert), 1.0f);
    pan->SetParamValue(StereoPan::Id(StereoPan::kAmount), 1.0f);
    pan->SetParamValue(StereoPan::kLfoFirstId + LFO::eParamRateUnSynced, 1.0f);
    StereoPan* raw = pan.get();
    // Sine law, low mono on (the splitter runs), rate, amount and pan modulated, the cutoff
    // sweeping.
    RunScenario(ioState, {std::move(pan), 5, 2, [raw](float inPhase) {
                              raw->SetParamValue(StereoPan::Id(StereoPan::kLoMonoCutoff),
                                                 50.0f + 150.0f * inPhase);
                          }});
}

void BM_EnvFollowerWorst(benchmark::State& ioState)
{
    auto follower = std::make_unique<EnvFollower>();
    follower->SetParamNormalized(EnvFollower::kStereoInput, 1.0f);
    follower->SetParamValue(EnvFollower::kRMSWindowDurationMs, 100.0f);
    follower->SetParamNormalized(EnvFollower::kThresholdActive, 1.0f);
    follower->SetParamValue(EnvFollower::kThreshold, -60.0f);
    follower->SetParamNormalized(EnvFollower::kConfClipOutput, 1.0f);
    RunScenario(ioState, {std::move(follower), 3, 1, nullptr});
}

void BM_SplitterWorst(benchmark::State& ioState)
{
    auto splitter = std::make_unique<MultibandSplitter>();
    splitter->SetParamValue(MultibandSplitter::kLowOnOff, 1.0f);
    splitter->SetParamValue(MultibandSplitter::kHighOnOff, 1.0f);
    MultibandSplitter* raw = splitter.get();
    // Both crossovers on and moving (redesigned every block).
    RunScenario(ioState, {std::move(splitter), 2, 6, [raw](float inPhase) {
                              raw->SetParamValue(MultibandSplitter::kLowMidCrossover,
                                                 100.0f + 900.0f * inPhase);
                              raw->SetParamValue(MultibandSplitter::kMidHighCrossover,
                                                 2000.0f + 8000.0f * inPhase);
                          }});
}
} // namespace

#define EFFECT_BENCHMARK(name) BENCHMARK(name)->UseManualTime()->Arg(48000)->Arg(192000)
EFFECT_BENCHMARK(BM_ReverbSection);
EFFECT_BENCHMARK(BM_ReverbStartupSound);
EFFECT_BENCHMARK(BM_ReverbSectionSize);
EFFECT_BENCHMARK(BM_ReverbWorst);
EFFECT_BENCHMARK(BM_PlateCoreInReverb);
EFFECT_BENCHMARK(BM_PlateCoreWorst);
EFFECT_BENCHMARK(BM_DelaySection);
EFFECT_BENCHMARK(BM_DelayStartupSound);
EFFECT_BENCHMARK(BM_DelayWorst);
EFFECT_BENCHMARK(BM_DelayAsleep);
EFFECT_BENCHMARK(BM_DelaySilentAwake);
EFFECT_BENCHMARK(BM_ReverbAsleep);
EFFECT_BENCHMARK(BM_ReverbSilentAwake);
EFFECT_BENCHMARK(BM_TapeEchoSection);
EFFECT_BENCHMARK(BM_TapeEchoWorst);
EFFECT_BENCHMARK(BM_StereoPanSection);
EFFECT_BENCHMARK(BM_StereoPanWorst);
EFFECT_BENCHMARK(BM_EnvFollowerInTapeEcho);
EFFECT_BENCHMARK(BM_EnvFollowerWorst);
EFFECT_BENCHMARK(BM_SplitterInStereoPan);
EFFECT_BENCHMARK(BM_SplitterWorst);

BENCHMARK_MAIN();
