#include "processorsdk/tools/dsp/effects/Delay.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;
using tb::EffectBench;
using tb::InputChannel;
using tb::RenderResult;

size_t FirstNonZero(std::span<const float> inSignal, size_t inFrom = 0)
{
    for (size_t i = inFrom; i < inSignal.size(); ++i)
        if (inSignal[i] != 0.0f)
            return i;
    return inSignal.size();
}

double Energy(std::span<const float> inSignal, size_t inFrom, size_t inCount)
{
    double sum = 0.0;
    for (size_t i = inFrom; i < inFrom + inCount && i < inSignal.size(); ++i)
        sum += static_cast<double>(inSignal[i]) * static_cast<double>(inSignal[i]);
    return sum;
}

// Echo only, one repeat, open tone filters.
void MakeSingleEcho(Delay& ioDelay, float inMs)
{
    ioDelay.SetParamValue(Delay::kWet, 1.0f);
    ioDelay.SetParamValue(Delay::kFeedback, 0.0f);
    ioDelay.SetParamValue(Delay::kLPFreq, 20000.0f);
    ioDelay.SetParamValue(Delay::kHPFreq, 20.0f);
    ioDelay.SetParamValue(Delay::kDelayTimeMs, inMs);
}

RenderResult RenderDelay(Delay& ioDelay, const tb::BenchSettings& inSettings,
                         const std::vector<InputChannel>& inInputs,
                         const tb::RenderOptions& inOptions = {})
{
    EffectBench bench(inSettings);
    bench.Initialize(ioDelay);
    return bench.Render(ioDelay, inInputs, inOptions);
}

TEST(EffectsDelay, ParametersHaveTheirNamesRangesAndDefaults)
{
    const tb::ExpectedParam cases[] = {
        {Delay::kDelayTimeMs, "DelayTimeMs", 4, 2.0f, 2000.0f, 2.0f},
        {Delay::kFeedback, "Feedback", 1, 0.0f, 1.0f, 0.0f},
        {Delay::kWet, "Wet", 1, 0.0f, 1.0f, 0.0f},
        {Delay::kHPFreq, "HPFreq", 4, 20.0f, 10000.0f, 20.0f},
        {Delay::kLPFreq, "LPFreq", 4, 250.0f, 20000.0f, 250.0f},
        {Delay::kStereoWidth, "StereoWidth", 1, 0.0f, 0.2f, 0.0f},
        {Delay::kStereoWidthPP, "StereoWidthPP", 1, 0.0f, 1.0f, 0.0f},
        {Delay::kStereoMode, "StereoMode", 18, 0.0f, 1.0f, 0.0f},
        {Delay::kMidiSync, "MidiSync", 18, 0.0f, 1.0f, 0.0f},
        {Delay::kRateSyncedType, "RateSyncedType", 18, 0.0f, 2.0f, 0.0f},
        {Delay::kDelayTimeSynced, "DelayTimeSynced", 18, 0.0f, 8.0f, 0.0f},
        {Delay::kDelayFineMs, "DelayFineMs", 6, -50.0f, 50.0f, 0.0f},
        {Delay::kVibratoMaxAmount, "VibratoMaxAmount", 1, 0.0f, 100.0f, 100.0f},
    };
    Delay delay;
    ASSERT_EQ(delay.GetNumParams(), 13u);
    EXPECT_EQ(delay.GetNumInputs(), 10);
    EXPECT_EQ(delay.GetNumOutputs(), 2);
    const auto record = [&](uint32_t inId) -> const ModuleParam& { return delay.GetParam(inId); };
    tb::ExpectParams(record, cases);
    tb::ExpectBuiltFromTable(record, kDelayParams);
    for (const tb::ExpectedParam& c : cases)
        EXPECT_EQ(tb::ParamName(delay, c.index), std::string("Delay_") + c.name);
    const std::vector<float> notes{0.03125f, 0.0625f, 0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f};
    EXPECT_EQ(delay.GetSyncedValues(), notes);
}

TEST(EffectsDelay, LinesCoverFourSecondsAndTheWidth)
{
    Delay delay;
    delay.Initialize(48000.0f, 48);
    EXPECT_EQ(delay.GetLeftLineSize(), 192005);
    EXPECT_EQ(delay.GetRightLineSize(), 230405);
    EXPECT_EQ(delay.GetLongestDelay(), 192000);
    EXPECT_EQ(delay.GetShortestDelay(), 96);
}

// A steady delay reads whole samples: an impulse comes back exactly the delay later.
TEST(EffectsDelay, FreeTimesEchoAtTheExactSample)
{
    struct Case
    {
        float sampleRate;
        float ms;
        float fineMs;
        size_t expected;
    };
    const Case cases[] = {
        {48000.0f, 250.0f, 0.0f, 12000},   {44100.0f, 100.0f, 0.0f, 4410},
        {96000.0f, 333.0f, 0.0f, 31968},   {192000.0f, 1000.0f, 0.0f, 192000},
        {48000.0f, 250.0f, 10.0f, 12480},  {48000.0f, 2000.0f, 0.0f, 96000},
        {48000.0f, 2.0f, -50.0f, 96}, // held at the shortest delay
        {48000.0f, 2000.0f, 50.0f, 98400},
    };
    for (const Case& c : cases)
    {
        Delay delay;
        MakeSingleEcho(delay, c.ms);
        delay.SetParamValue(Delay::kDelayFineMs, c.fineMs);
        const std::vector<float> impulse = tb::Impulse(c.expected + 2000);
        const RenderResult out =
            RenderDelay(delay, {.sampleRate = c.sampleRate},
                        {InputChannel::Audio(impulse), InputChannel::Audio(impulse)});
        SCOPED_TRACE(::testing::Message()
                     << c.ms << " + " << c.fineMs << " ms at " << c.sampleRate);
        EXPECT_EQ(FirstNonZero(out.Channel(0)), c.expected);
        EXPECT_EQ(FirstNonZero(out.Channel(1)), c.expected);
        EXPECT_FALSE(delay.UsedInterpolatedReads());
    }
}

// A steady echo reads whole blocks of its line when the delay is at least the block and runs
// sample by sample otherwise; the two must not differ by a bit. Every setting here holds still,
// so a render does not depend on how it is cut into blocks: the same noise in blocks longer
// and shorter than the delay, with feedback through both tone filters, with a width, and
// silence at the end, must give the same samples.
TEST(EffectsDelay, SteadyEchoesDoNotDependOnTheBlockLength)
{
    struct Case
    {
        float sampleRate;
        float ms;
        float width;
        size_t frames;
    };
    const Case cases[] = {
        {48000.0f, 2.0f, 0.0f, 18000},    // 96 samples: frames in 128, blocks in 32 and 48
        {48000.0f, 2.5f, 0.2f, 18000},    // right line 144 samples
        {96000.0f, 1.0f, 0.1f, 18000},    // 96 samples at 96 kHz
        {44100.0f, 300.0f, 0.05f, 18000}, // both ways by blocks, across the lines' first wrap
        // Past both lines' length (four seconds and the width): blocks on fully written lines,
        // across their wraps.
        {22050.0f, 2.0f, 0.2f, 120000},
    };
    for (const Case& c : cases)
    {
        std::vector<float> noise = tb::Noise(c.frames * 2 / 3, 11);
        noise.resize(c.frames, 0.0f);
        const std::vector<float> otherNoise = tb::Noise(c.frames, 12);
        std::vector<std::vector<float>> renders;
        // Single frames are the tone filters' shortest block.
        for (const uint32_t block : {128u, 48u, 32u, 20u, 1u})
        {
            Delay delay;
            delay.SetParamValue(Delay::kWet, 0.6f);
            delay.SetParamValue(Delay::kFeedback, 0.7f);
            delay.SetParamValue(Delay::kLPFreq, 6000.0f);
            delay.SetParamValue(Delay::kHPFreq, 150.0f);
            delay.SetParamValue(Delay::kStereoWidth, c.width);
            delay.SetParamValue(Delay::kDelayTimeMs, c.ms);
            const RenderResult out =
                RenderDelay(delay, {.sampleRate = c.sampleRate, .blockSize = block},
                            {InputChannel::Audio(noise), InputChannel::Audio(otherNoise)});
            std::vector<float> both(out.Channel(0).begin(), out.Channel(0).end());
            both.insert(both.end(), out.Channel(1).begin(), out.Channel(1).end());
            renders.push_back(std::move(both));
        }
        SCOPED_TRACE(::testing::Message() << c.ms << " ms at " << c.sampleRate);
        ASSERT_GT(tb::Rms(renders[0]), 0.01);
        for (size_t k = 1; k < renders.size(); ++k)
        {
            ASSERT_EQ(renders[k].size(), renders[0].size());
            EXPECT_EQ(tb::FirstBitDifference(renders[k], renders[0]), renders[0].size())
                << "render " << k;
        }
    }
}

// Synced times: note value x 4 x 60 / tempo, x 2/3 triplet, x 1.5 dotted; longer than 4 s falls
// back to the longest note value below 4 s. A tempo that is not a number keeps the last one
// (100 bpm before any block).
TEST(EffectsDelay, SyncedTimesEchoAtTheExactSample)
{
    struct Case
    {
        float tempo;
        float entry; // index into the note list
        float type;  // 0 straight, 1 triplet, 2 dotted
        size_t expected;
    };
    const Case cases[] = {
        {120.0f, 3.0f, 0.0f, 24000},  // 1/4 at 120 bpm: 0.5 s
        {120.0f, 3.0f, 1.0f, 16000},  // triplet
        {120.0f, 3.0f, 2.0f, 36000},  // dotted
        {100.0f, 6.0f, 0.0f, 115200}, // 2 bars = 4.8 s: falls back to 1 bar = 2.4 s
        {60.0f, 5.0f, 0.0f, 192000},  // 1 bar at 60 bpm: exactly 4 s stays
        {60.0f, 5.0f, 2.0f, 144000},  // 6 s dotted: falls back to half a bar dotted, 3 s
        {std::numeric_limits<float>::quiet_NaN(), 3.0f, 0.0f, 28800},
        {std::numeric_limits<float>::infinity(), 3.0f, 0.0f, 28800},
        {0.0f, 3.0f, 0.0f, 96}, // no tempo: 0.0001 s, raised to the shortest delay
    };
    for (const Case& c : cases)
    {
        Delay delay;
        MakeSingleEcho(delay, 2000.0f);
        delay.SetParamValue(Delay::kMidiSync, 1.0f);
        delay.SetParamValue(Delay::kDelayTimeSynced, c.entry);
        delay.SetParamValue(Delay::kRateSyncedType, c.type);
        const std::vector<float> impulse = tb::Impulse(c.expected + 1000);
        const RenderResult out = RenderDelay(delay, {.sampleRate = 48000.0f, .tempo = c.tempo},
                                             {InputChannel::Audio(impulse)});
        SCOPED_TRACE(::testing::Message()
                     << c.tempo << " bpm, entry " << c.entry << ", type " << c.type);
        EXPECT_EQ(FirstNonZero(out.Channel(0)), c.expected);
        EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
    }
}

TEST(EffectsDelay, WetLawKeepsBothAtFullLevelInTheMiddle)
{
    // 1 kHz repeats in phase after 250 ms, so dry and echo add up in amplitude.
    const std::vector<float> sine = tb::Sine(1000.0, 48000.0, 36000, 0.5);
    const size_t delaySamples = 12000;
    for (const float wet : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
    {
        Delay delay;
        MakeSingleEcho(delay, 250.0f);
        delay.SetParamValue(Delay::kWet, wet);
        const RenderResult out =
            RenderDelay(delay, {.sampleRate = 48000.0f},
                        {InputChannel::Audio(sine), InputChannel::Audio(sine)});
        const float dryGain = std::min(2.0f - 2.0f * wet, 1.0f);
        const float wetGain = std::min(2.0f * wet, 1.0f);
        if (wet == 0.0f)
        {
            EXPECT_EQ(tb::MaxDifference(out.Channel(0), sine), 0.0);
            continue;
        }
        // Before the first echo only the dry path sounds.
        double worst = 0.0;
        for (size_t i = 0; i < delaySamples; ++i)
            worst = std::max(worst, std::fabs(static_cast<double>(out.Channel(0)[i]) -
                                              static_cast<double>(dryGain * sine[i])));
        EXPECT_LT(worst, 1e-6) << wet;
        EXPECT_NEAR(tb::Peak(out.Tail(0, delaySamples + 2400)),
                    0.5 * static_cast<double>(dryGain + wetGain), 0.005)
            << wet;
    }
}

// Ping-pong: the first echo is on the left, the second (through the right line) on the right,
// the third left again; with no width both sides carry the mix.
TEST(EffectsDelay, PingPongAlternatesSides)
{
    const size_t d = 4800; // 100 ms at 48 kHz
    const std::vector<float> impulse = tb::Impulse(5 * d);
    const std::vector<float> silence(impulse.size(), 0.0f);
    const auto render = [&](float inWidth)
    {
        Delay delay;
        MakeSingleEcho(delay, 100.0f);
        delay.SetParamValue(Delay::kFeedback, 0.5f);
        delay.SetParamValue(Delay::kStereoMode, 1.0f);
        delay.SetParamValue(Delay::kStereoWidthPP, inWidth);
        return RenderDelay(delay, {.sampleRate = 48000.0f},
                           {InputChannel::Audio(impulse), InputChannel::Audio(silence)});
    };
    const RenderResult wide = render(1.0f);
    const std::span<const float> left = wide.Channel(0);
    const std::span<const float> right = wide.Channel(1);
    EXPECT_EQ(FirstNonZero(left), d);
    EXPECT_EQ(FirstNonZero(right), 2 * d);
    const size_t window = 200;
    // Each echo is on its own side, the other side carries at most a filter tail.
    EXPECT_GT(Energy(left, d, window), 1000.0 * Energy(right, d, window) + 1e-3);
    EXPECT_GT(Energy(right, 2 * d, window), 1000.0 * Energy(left, 2 * d, window));
    EXPECT_GT(Energy(left, 3 * d, window), 1000.0 * Energy(right, 3 * d, window));
    // The feedback gain applies once per pass through both lines.
    EXPECT_NEAR(Energy(left, 3 * d, window) / Energy(left, d, window), 0.25, 0.02);

    const RenderResult centred = render(0.0f);
    EXPECT_EQ(tb::MaxDifference(centred.Channel(0), centred.Channel(1)), 0.0);
    EXPECT_GT(tb::Rms(centred.Channel(0)), 1e-3);
}

TEST(EffectsDelay, StereoWidthStretchesTheRightEcho)
{
    for (const float width : {0.0f, 0.1f, 0.2f})
    {
        Delay delay;
        MakeSingleEcho(delay, 250.0f);
        delay.SetParamValue(Delay::kStereoWidth, width);
        const std::vector<float> impulse = tb::Impulse(16000);
        const RenderResult out =
            RenderDelay(delay, {.sampleRate = 48000.0f},
                        {InputChannel::Audio(impulse), InputChannel::Audio(impulse)});
        EXPECT_EQ(FirstNonZero(out.Channel(0)), 12000u);
        EXPECT_EQ(FirstNonZero(out.Channel(1)), static_cast<size_t>(12000 * (1.0f + width)))
            << width;
    }
}

TEST(EffectsDelay, WithoutARightInputTheRightSideFollowsTheMode)
{
    const std::vector<float> impulse = tb::Impulse(12000);
    for (const float mode : {0.0f, 1.0f})
    {
        Delay delay;
        MakeSingleEcho(delay, 100.0f);
        delay.SetParamValue(Delay::kStereoMode, mode);
        const RenderResult out =
            RenderDelay(delay, {.sampleRate = 48000.0f}, {InputChannel::Audio(impulse)});
        ASSERT_TRUE(tb::IsHealthy(out.Channel(1)));
        if (mode == 0.0f)
        {
            EXPECT_EQ(tb::Peak(out.Channel(1)), 0.0); // stereo: silent right
        }
        else
        {
            // Ping-pong with no width: (1 - w) / 2 of the left echo on both sides.
            EXPECT_EQ(tb::MaxDifference(out.Channel(0), out.Channel(1)), 0.0);
            EXPECT_EQ(FirstNonZero(out.Channel(1)), 4800u);
        }
    }
}

// Modulating the delay switches the block to interpolated reads; a time change glides.
TEST(EffectsDelay, ModulationAndTimeChangesInterpolate)
{
    const float sr = 48000.0f;
    Delay delay;
    MakeSingleEcho(delay, 250.0f);
    EffectBench bench({.sampleRate = sr});
    bench.Initialize(delay);
    const std::vector<float> noise = tb::Noise(4800, 2);
    bench.Render(delay, {InputChannel::Audio(noise)});
    EXPECT_FALSE(delay.UsedInterpolatedReads());

    std::vector<InputChannel> modulated(4, InputChannel::Absent());
    modulated[0] = InputChannel::Audio(noise);
    modulated[3] = InputChannel::Modulation(0.0f);
    bench.Render(delay, modulated);
    EXPECT_TRUE(delay.UsedInterpolatedReads());

    std::vector<InputChannel> vibrato(10, InputChannel::Absent());
    vibrato[0] = InputChannel::Audio(noise);
    vibrato[9] = InputChannel::Modulation(0.1f);
    bench.Render(delay, vibrato);
    EXPECT_TRUE(delay.UsedInterpolatedReads());
    // 0.1 x the 100 ms vibrato depth on top of 250 ms.
    EXPECT_NEAR(delay.GetDelayTarget(), 12000.0f + 480.0f, 0.01f);

    delay.SetParamValue(Delay::kDelayTimeMs, 500.0f);
    bench.Render(delay, {InputChannel::Audio(tb::Noise(4800, 3))});
    EXPECT_TRUE(delay.UsedInterpolatedReads());
    EXPECT_GT(delay.GetDelaySamples(), 12000.0f);
    EXPECT_LT(delay.GetDelaySamples(), 24000.0f);
    // The 0.2 s one-pole has e^-5 of the step left after 0.2 s and lands on the target later.
    bench.Render(delay, {InputChannel::Audio(tb::Noise(48000, 4))});
    EXPECT_EQ(delay.GetDelaySamples(), delay.GetDelayTarget());
    EXPECT_NEAR(delay.GetDelaySamples(), 24000.0f, 0.01f);
    EXPECT_FALSE(delay.UsedInterpolatedReads());
}

// Each modulation input reaches the parameter its place names, and only that one: a constant
// offset on input k moves what k drives, while the other parameters end where the unmodulated
// render leaves them.
TEST(EffectsDelay, EachModulationInputMovesItsOwnParameter)
{
    enum EMoves : uint32_t
    {
        kTarget,
        kFeedbackGain,
        kHighPass,
        kLowPass,
        kNumParams,
        kOutput = kNumParams, // wet and width: only the sound shows them
    };
    struct Case
    {
        uint32_t input;
        float offset;
        EMoves moves;
    };
    const Case cases[] = {
        {2, -0.5f, kOutput},       // wet, down from full
        {3, 0.1f, kTarget},        // delay time
        {4, 0.3f, kFeedbackGain},  // up from none
        {5, 0.3f, kHighPass},      // up from the lowest cutoff
        {6, -0.3f, kLowPass},      // down from the highest
        {7, 0.3f, kOutput},        // stereo width, up from none
        {8, 0.3f, kTarget},        // fine offset
        {9, 0.1f, kTarget},        // vibrato
    };
    const std::vector<float> left = tb::Noise(4800, 5);
    const std::vector<float> right = tb::Noise(4800, 6);
    struct Observed
    {
        std::array<float, kNumParams> params;
        std::vector<float> output;
    };
    const auto render = [&](uint32_t inInput, float inOffset)
    {
        std::vector<InputChannel> inputs(10, InputChannel::Absent());
        inputs[0] = InputChannel::Audio(left);
        inputs[1] = InputChannel::Audio(right);
        if (inInput < inputs.size())
            inputs[inInput] = InputChannel::Modulation(inOffset);
        Delay delay;
        MakeSingleEcho(delay, 50.0f);
        const RenderResult out = RenderDelay(delay, {.sampleRate = 48000.0f}, inputs);
        return Observed{{delay.GetDelayTarget(), delay.GetFeedbackGain(),
                         delay.GetHighPassFrequency(), delay.GetLowPassFrequency()},
                        out.BothChannels()};
    };
    const Observed plain = render(10, 0.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "input " << c.input);
        const Observed moved = render(c.input, c.offset);
        for (uint32_t p = 0; p < kNumParams; ++p)
        {
            if (p == c.moves)
                EXPECT_NE(moved.params[p], plain.params[p]) << "parameter " << p;
            else
                EXPECT_EQ(moved.params[p], plain.params[p]) << "parameter " << p;
        }
        if (c.moves == kOutput)
        {
            EXPECT_GT(tb::MaxDifference(moved.output, plain.output), 1e-3);
        }
    }
}

// Tone filters above Nyquist (10 kHz high-pass, 20 kHz low-pass at 24 kHz) are limited below
// it, so even full feedback stays bounded.
// The tone filters, four frames at a time, keep the responses of their sections: second-order
// high-pass |H| = 1 / sqrt(1 + (tan(pi fh / sr) / t)^4) into low-pass
// |H| = 1 / sqrt(1 + (t / tan(pi fl / sr))^4), t = tan(pi f / sr), within 0.02 dB, here 200 Hz
// and 5 kHz at 48 kHz in blocks that cut the groups of four.
TEST(EffectsDelay, ToneFiltersHaveTheMagnitudeResponseOfTheirSections)
{
    struct Case
    {
        double hz;
        double db;
    };
    const Case cases[] = {
        {50.0, -24.100}, {100.0, -12.305}, {1000.0, -0.013}, {5000.0, -3.010}, {12000.0, -18.826},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.hz << " Hz");
        Delay delay;
        MakeSingleEcho(delay, 10.0f);
        delay.SetParamValue(Delay::kLPFreq, 5000.0f);
        delay.SetParamValue(Delay::kHPFreq, 200.0f);
        const size_t n = 48000;
        const std::vector<float> sine = tb::Sine(c.hz, 48000.0, n, 0.5);
        const RenderResult out = RenderDelay(delay, {.sampleRate = 48000.0f, .blockSize = 37},
                                             {InputChannel::Audio(sine), InputChannel::Audio(sine)});
        const std::span<const float> in(sine.data() + n / 2, n / 2);
        for (uint32_t channel = 0; channel < 2; ++channel)
        {
            const std::span<const float> tail = out.Channel(channel).subspan(n / 2, n / 2);
            const double measured = tb::GoertzelMagnitude(tail, c.hz, 48000.0) /
                                    tb::GoertzelMagnitude(in, c.hz, 48000.0);
            EXPECT_NEAR(tb::ToDb(measured), c.db, 0.02) << "channel " << channel;
        }
    }
}

// Both tone filters of a pair run eight lanes wide on AVX2 and four on the baseline: the same
// bits either way, steady echoes (whole blocks) and gliding ones (frame by frame).
TEST(EffectsDelay, RendersGiveTheSameBitsOnEveryWidth)
{
    const std::vector<float> left = tb::Noise(24000, 31);
    const std::vector<float> right = tb::Noise(24000, 32);
    for (const bool glide : {false, true})
    {
        std::vector<std::vector<float>> renders;
        for (const simd::Isa isa : {simd::Isa::eSse2, simd::Isa::eAvx2})
        {
            simd::ScopedIsa forced(isa);
            if (!forced.Applied())
                continue;
            Delay delay;
            delay.SetParamValue(Delay::kWet, 0.6f);
            delay.SetParamValue(Delay::kFeedback, 0.7f);
            delay.SetParamValue(Delay::kLPFreq, 6000.0f);
            delay.SetParamValue(Delay::kHPFreq, 150.0f);
            delay.SetParamValue(Delay::kStereoWidth, 0.1f);
            delay.SetParamValue(Delay::kDelayTimeMs, 40.0f);
            EffectBench bench({.sampleRate = 48000.0f});
            bench.Initialize(delay);
            tb::RenderOptions options;
            if (glide)
                options.beforeBlock = [&delay](dsp::Module&, size_t inFrame)
                {
                    if (inFrame == 4800)
                        delay.SetParamValue(Delay::kDelayTimeMs, 55.0f);
                };
            renders.push_back(
                bench.Render(delay, {InputChannel::Audio(left), InputChannel::Audio(right)}, options)
                    .BothChannels());
            ASSERT_GT(tb::Rms(renders.back()), 0.01);
        }
        for (size_t k = 1; k < renders.size(); ++k)
            for (size_t i = 0; i < renders[0].size(); ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(renders[k][i]),
                          std::bit_cast<uint32_t>(renders[0][i]))
                    << "frame " << i << (glide ? ", gliding" : "");
    }
}

TEST(EffectsDelay, ToneFiltersAboveNyquistStayStable)
{
    for (const float sr : {24000.0f, 16000.0f})
    {
        Delay delay;
        delay.SetParamValue(Delay::kWet, 1.0f);
        delay.SetParamValue(Delay::kFeedback, 1.0f);
        delay.SetParamValue(Delay::kHPFreq, 10000.0f);
        delay.SetParamValue(Delay::kLPFreq, 20000.0f);
        delay.SetParamValue(Delay::kDelayTimeMs, 20.0f);
        const std::vector<float> noise = tb::Noise(static_cast<size_t>(2 * sr), 5);
        const RenderResult out = RenderDelay(
            delay, {.sampleRate = sr}, {InputChannel::Audio(noise), InputChannel::Audio(noise)});
        EXPECT_TRUE(tb::IsHealthy(out.Channel(0), 100.0)) << sr;
        EXPECT_LT(delay.GetLowPass().a2, 1.0f);
        EXPECT_LT(delay.GetHighPass().a2, 1.0f);
    }
}

// The last pass of a steady stereo block (lines' feed, wet and dry mix) runs eight frames a
// register on AVX2, or inside the tone filters' groups of four: the baseline's bits at block
// lengths around the register widths, with several wet and feedback settings and with either
// output handed over as null.
TEST(EffectsDelay, EightLaneLastPassGivesTheBaselineBits)
{
    struct Case
    {
        uint32_t blockSize;
        float wet;
        float feedback;
        int32_t nullOutput; // -1: none
        float laterWet = -1.0f; // set at frame 6000 unless negative: the gains ramp, then settle
    };
    const Case cases[] = {
        {1, 0.5f, 0.3f, -1}, {7, 0.3f, 0.8f, -1},  {8, 1.0f, 0.0f, 1},
        {9, 0.7f, 0.5f, 0},  {13, 0.5f, 0.9f, -1}, {128, 0.2f, 0.6f, -1},
        // Whole groups of four: the tone filters with the pass fused in, or not for a null
        // output; 4 and 12 leave eight-lane groups unused.
        {4, 0.6f, 0.7f, -1}, {12, 0.9f, 0.4f, -1}, {48, 0.4f, 0.8f, -1}, {48, 0.6f, 0.7f, 1},
        // Settled gains held in registers, then a ramp that must read its gains per frame.
        {48, 0.4f, 0.6f, -1, 0.9f}, {16, 0.8f, 0.5f, -1, 0.1f}, {48, 0.5f, 0.5f, -1, 0.0f},
    };
    const std::vector<float> left = tb::Noise(12000, 51);
    const std::vector<float> right = tb::Noise(12000, 52);
    for (const Case& c : cases)
    {
        const std::vector<RenderResult> renders = tb::RenderOnEachIsa(
            [&]
            {
                Delay delay;
                delay.SetParamValue(Delay::kWet, c.wet);
                delay.SetParamValue(Delay::kFeedback, c.feedback);
                delay.SetParamValue(Delay::kDelayTimeMs, 30.0f);
                delay.SetParamValue(Delay::kStereoWidth, 0.1f);
                EffectBench bench({.sampleRate = 48000.0f, .blockSize = c.blockSize});
                bench.Initialize(delay);
                tb::RenderOptions options;
                if (c.nullOutput >= 0)
                    options.nullOutputs = {static_cast<uint32_t>(c.nullOutput)};
                if (c.laterWet >= 0.0f)
                    options.beforeBlock = [&](dsp::Module&, size_t inFrame)
                    {
                        if (inFrame <= 6000 && 6000 < inFrame + c.blockSize)
                            delay.SetParamValue(Delay::kWet, c.laterWet);
                    };
                return bench.Render(
                    delay, {InputChannel::Audio(left), InputChannel::Audio(right)}, options);
            });
        const std::string label =
            "block " + std::to_string(c.blockSize) + " wet later " + std::to_string(c.laterWet);
        for (uint32_t ch = 0; ch < 2; ++ch)
        {
            if (static_cast<int32_t>(ch) != c.nullOutput)
            {
                ASSERT_GT(tb::Rms(renders[0].Channel(ch)), 0.01) << label;
            }
        }
        EXPECT_EQ(tb::FirstBitDifference(renders, c.nullOutput), "") << label;
    }
}

// Blocks in which nothing moves skip the set-up of targets and smoothers. Still stretches
// between parameter moves, a reset, and silence that puts the delay to sleep and wakes it:
// the outputs match the path that sets everything up every block, bit for bit, and the still
// path was taken.
TEST(EffectsDelay, StillBlocksLeaveTheStateTheFullSetUpLeaves)
{
    struct Move
    {
        size_t frame;
        int32_t param; // -1: a reset
        float value;
    };
    struct Case
    {
        const char* label;
        uint32_t blockSize;
        std::vector<Move> moves;
        bool silentGap;
    };
    const Case cases[] = {
        {"wet", 48, {{4800, Delay::kWet, 0.2f}, {9600, Delay::kWet, 0.9f}}, false},
        {"time", 16, {{4800, Delay::kDelayTimeMs, 35.0f}, {14400, Delay::kDelayTimeMs, 20.0f}},
         false},
        {"width", 48, {{2400, Delay::kStereoWidth, 0.05f}, {12000, Delay::kStereoWidth, 0.15f}},
         false},
        {"tone", 32, {{4800, Delay::kHPFreq, 400.0f}, {9600, Delay::kLPFreq, 3000.0f}}, false},
        {"feedback", 48, {{4800, Delay::kFeedback, 0.2f}, {4848, Delay::kFeedback, 0.8f}}, false},
        {"reset while moving", 48, {{4800, Delay::kStereoWidth, 0.02f}, {4896, -1, 0.0f}}, false},
        {"sleep", 48, {}, true},
        {"ping-pong", 48, {{0, Delay::kStereoMode, 1.0f}, {4800, Delay::kWet, 0.3f}}, false},
        {"odd blocks", 7, {{4801, Delay::kWet, 0.8f}}, false},
    };
    std::vector<float> left = tb::Noise(24000, 61);
    std::vector<float> right = tb::Noise(24000, 62);
    for (const Case& c : cases)
    {
        std::vector<float> inL = left;
        std::vector<float> inR = right;
        if (c.silentGap)
            for (size_t i = 3000; i < 20000; ++i)
                inL[i] = inR[i] = 0.0f;
        std::vector<RenderResult> renders;
        uint64_t stillBlocks[2] = {};
        for (const bool allowed : {false, true})
        {
            Delay delay;
            delay.SetStillBlocksAllowed(allowed);
            delay.SetParamValue(Delay::kWet, 0.6f);
            delay.SetParamValue(Delay::kFeedback, 0.5f);
            delay.SetParamValue(Delay::kLPFreq, 8000.0f);
            delay.SetParamValue(Delay::kHPFreq, 100.0f);
            delay.SetParamValue(Delay::kStereoWidth, 0.1f);
            delay.SetParamValue(Delay::kDelayTimeMs, 25.0f);
            EffectBench bench({.sampleRate = 48000.0f, .blockSize = c.blockSize});
            bench.Initialize(delay);
            tb::RenderOptions options;
            options.beforeBlock = [&](dsp::Module&, size_t inFrame)
            {
                for (const Move& m : c.moves)
                {
                    if (inFrame > m.frame || inFrame + c.blockSize <= m.frame)
                        continue;
                    if (m.param < 0)
                        delay.Reset(false);
                    else
                        delay.SetParamValue(static_cast<uint32_t>(m.param), m.value);
                }
            };
            renders.push_back(
                bench.Render(delay, {InputChannel::Audio(inL), InputChannel::Audio(inR)}, options));
            stillBlocks[allowed ? 1 : 0] = delay.GetStillBlocks();
            ASSERT_GT(tb::Rms(renders.back().Channel(0)), 0.01) << c.label;
        }
        EXPECT_EQ(tb::FirstBitDifference(renders), "") << c.label;
        EXPECT_EQ(stillBlocks[0], 0u) << c.label;
        // Ping-pong has no still path.
        if (std::string(c.label) != "ping-pong")
        {
            EXPECT_GT(stillBlocks[1], 0u) << c.label;
        }
    }
}
} // namespace
} // namespace Talvesk::dsp
