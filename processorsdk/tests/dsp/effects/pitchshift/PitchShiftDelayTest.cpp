/*
 * Checks the pitch-shifting delay in two ways: its static helper functions against worked values,
 * and whole renders through an EffectBench against the echo they should give. MakeEcho puts a
 * delay into a neutral state, a test then changes the settings it is about, and Initialize
 * followed by Render runs the signal. Pitch is read from the spectrum of a late part of the
 * output, after the echo has set in. Glides, spray and parking are read from the delay's getters,
 * which show its state after the last rendered block.
 */
#include "processorsdk/tools/dsp/effects/PitchShiftDelay.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;
using tb::EffectBench;
using tb::InputChannel;
using tb::RenderResult;

// At this rate one millisecond is 48 samples, which the sample counts expected below build on.
constexpr float kRate = 48000.0f;

// Free delay, no feedback, no detune or offset, filters wide open.
void MakeEcho(PitchShiftDelay& ioDelay, float inDelayMs, float inShift)
{
    ioDelay.SetParamValue(PitchShiftDelay::kDelayTimeMs, inDelayMs);
    ioDelay.SetParamValue(PitchShiftDelay::kPitchShift, inShift);
    // Detune, offset and low-pass have to be set by hand because they default to the bottom of
    // their ranges: -100, -20 and 250 Hz. Left alone, they would split the channels, move the echo
    // and dull it.
    ioDelay.SetParamValue(PitchShiftDelay::kDetune, 0.0f);
    ioDelay.SetParamValue(PitchShiftDelay::kDelayOffset, 0.0f);
    ioDelay.SetParamValue(PitchShiftDelay::kHPFreq, 20.0f);
    ioDelay.SetParamValue(PitchShiftDelay::kLPFreq, 20000.0f);
    ioDelay.SetParamValue(PitchShiftDelay::kFeedback, 0.0f);
}

TEST(EffectsPitchShift, ParametersHaveTheirNamesRangesAndDefaults)
{
    // The three numbers at the end of a row are minimum, maximum and default. Stereo is the one
    // parameter that does not start at its minimum, so tests run with two channels unless they
    // switch it off.
    const tb::ParamRow cases[] = {
        {PitchShiftDelay::kStereo, "Stereo", 18, 0, 1, 1},
        {PitchShiftDelay::kDelayTimeMs, "DelayTimeMs", 1, 1, 2000, 1},
        {PitchShiftDelay::kDelayTimeSynced, "DelayTimeSynced", 18, 0, 8, 0},
        {PitchShiftDelay::kFeedback, "Feedback", 0, 0, 1, 0},
        {PitchShiftDelay::kPitchShift, "PitchShift", 1, -24, 24, -24},
        {PitchShiftDelay::kWindow, "Window", 18, 0, 2, 0},
        {PitchShiftDelay::kSpray, "Spray", 4, 0, 500, 0},
        {PitchShiftDelay::kHPFreq, "HPFreq", 4, 20, 10000, 20},
        {PitchShiftDelay::kLPFreq, "LPFreq", 4, 250, 20000, 250},
        {PitchShiftDelay::kMidiSync, "MidiSync", 0, 0, 1, 0},
        {PitchShiftDelay::kRateSyncedType, "RateSyncedType", 18, 0, 2, 0},
        {PitchShiftDelay::kDelayOffset, "DelayOffset", 1, -20, 20, -20},
        {PitchShiftDelay::kDetune, "Detune", 1, -100, 100, -100},
        {PitchShiftDelay::kModDelayConnected, "ModDelayConnected", 0, 0, 1, 0},
        {PitchShiftDelay::kModOffsetConnected, "ModOffsetConnected", 0, 0, 1, 0},
        {PitchShiftDelay::kModPitchShiftConnected, "ModPitchShiftConnected", 0, 0, 1, 0},
    };
    PitchShiftDelay delay("Voice");
    ASSERT_EQ(delay.GetNumParams(), 16u);
    tb::ExpectParamTable(
        delay, cases, [&](uint32_t inId) -> ModuleParam& { return delay.GetParam(inId); }, 1e-5f,
        "Voice_");
    // The first check pins the values by hand; this one ties the live parameters to the table they
    // are built from, so the two cannot drift apart.
    tb::ExpectBuiltFromTable([&](uint32_t inId) -> const ModuleParam&
                             { return delay.GetParam(inId); },
                             kPitchShiftDelayParams);
}

TEST(EffectsPitchShift, WindowLengthRateAndCrossfadeFollowTheShift)
{
    struct Case
    {
        float semitones;
        float seconds;
        float crossfade;
    };
    // Up to the 2.63 semitones listed, the window stays near 30 ms, then it grows to about 120 ms
    // at 12 and 240 ms at 24. The crossfade is 0 without shift and reaches its full 0.5 by 2.63.
    const Case cases[] = {
        {0.0f, 0.029985627f, 0.0f},      {1.0f, 0.029985627f, 0.49687f},
        {-1.0f, 0.029985627f, 0.48243f}, {2.63f, 0.029985627f, 0.5f},
        {12.0f, 0.120118f, 0.5f},        {-12.0f, 0.120118f, 0.5f},
        {24.0f, 0.240453f, 0.5f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(PitchShiftDelay::WindowSeconds(c.semitones), c.seconds, 2e-5f) << c.semitones;
        EXPECT_NEAR(PitchShiftDelay::CrossfadeWidth(c.semitones), c.crossfade, 1e-4f)
            << c.semitones;
        // A tap covers one window length per turn, so reading speed is 1 + rate * window, and that
        // has to equal the pitch ratio. For +12 the ratio is 2 and the rate 1 / 0.120118, about
        // 8.33 turns a second; for -12 it is about -4.16, the sign giving the direction.
        const float ratio = std::exp2(c.semitones / 12.0f);
        EXPECT_NEAR(PitchShiftDelay::ShiftRate(c.semitones) * c.seconds, ratio - 1.0f, 1e-4f)
            << c.semitones;
    }
}

TEST(EffectsPitchShift, WindowShapes)
{
    struct Case
    {
        int32_t type;
        float a;
        float width;
        float expected;
    };
    // The distance to the nearer end divided by the width gives the place in the fade: 0.875 with
    // width 0.25 is 0.125 / 0.25, or halfway. There type 0 gives 0.5 and type 1 gives sin(pi / 4)
    // = 0.70711, while type 2 follows the fraction itself, 0.25 at a quarter. Width 0 is what
    // CrossfadeWidth returns without shift, so it must yield a plain value and not a division by
    // zero.
    const Case cases[] = {
        {0, 0.0f, 0.5f, 0.0f},     {0, 0.25f, 0.5f, 0.5f},     {0, 0.5f, 0.5f, 1.0f},
        {0, 0.875f, 0.25f, 0.5f},  {1, 0.25f, 0.5f, 0.70711f}, {1, 0.0f, 0.2f, 0.0f},
        {1, 0.9f, 0.2f, 0.70711f}, {2, 0.1f, 0.4f, 0.25f},     {2, 0.9f, 0.4f, 0.25f},
        {2, 0.5f, 0.4f, 1.0f},     {0, 0.3f, 0.0f, 1.0f},      {2, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PitchShiftDelay::Window(c.type, c.a, c.width), c.expected, 2e-3f)
            << c.type << " " << c.a << " " << c.width;

    double worst = 0.0;
    for (int i = 0; i <= 1000; ++i)
    {
        // The sweep covers just under two turns, so the wrap after the first turn is tested too.
        const float turns = static_cast<float>(i) / 1000.0f * 1.999f;
        worst = std::max(worst,
                         std::fabs(static_cast<double>(PitchShiftDelay::FastSineTurns(turns)) -
                                   std::sin(2.0 * 3.141592653589793 * static_cast<double>(turns))));
    }
    EXPECT_LT(worst, 1.2e-3);
}

TEST(EffectsPitchShift, EchoOfASineIsShiftedByTheSetInterval)
{
    struct Case
    {
        float semitones;
        int32_t window;
    };
    // The set covers both directions, all three window types and the extremes: 440 Hz becomes 1760
    // Hz at +24 and 110 Hz at -24, both inside the peak search from 50 to 5000 Hz.
    const Case cases[] = {{12.0f, 0}, {-12.0f, 0}, {7.0f, 1}, {24.0f, 2}, {-24.0f, 1}, {-5.0f, 0}};
    for (const Case& c : cases)
    {
        PitchShiftDelay delay;
        MakeEcho(delay, 100.0f, c.semitones);
        delay.SetParamValue(PitchShiftDelay::kWindow, static_cast<float>(c.window));
        EffectBench bench({.sampleRate = kRate});
        bench.Initialize(delay);
        const std::vector<float> sine = tb::Sine(440.0, kRate, bench.Frames(1.5), 0.5);
        const RenderResult out =
            bench.Render(delay, {InputChannel::Audio(sine), InputChannel::Audio(sine)});
        const double expected = 440.0 * std::exp2(static_cast<double>(c.semitones) / 12.0);
        // The taps' handovers put the echo's lines 440 Hz + k times the window rate apart, so
        // the strongest one lies within one window rate of the shifted pitch.
        const double tolerance =
            static_cast<double>(std::fabs(PitchShiftDelay::ShiftRate(c.semitones))) + 1.0;
        for (uint32_t channel = 0; channel < 2; ++channel)
        {
            const tb::Spectrum spectrum =
                tb::MagnitudeSpectrum(out.Tail(channel, bench.Frames(0.7)), kRate);
            EXPECT_NEAR(spectrum.FrequencyOfPeak(50.0, 5000.0), expected, tolerance)
                << c.semitones << " channel " << channel;
        }
    }
}

TEST(EffectsPitchShift, WithoutShiftTheEchoIsACleanDelay)
{
    PitchShiftDelay delay;
    MakeEcho(delay, 50.0f, 0.0f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(delay);

    // An impulse comes back after the set time (within the fixed tap's fraction and filters).
    const std::vector<float> impulse = tb::Impulse(bench.Frames(0.2), 100);
    RenderResult out =
        bench.Render(delay, {InputChannel::Audio(impulse), InputChannel::Audio(impulse)});
    // The lag is measured between input and output, so the impulse's own position at frame 100
    // drops out: 50 ms * 48 = 2400 samples.
    const long lag = tb::CrossCorrelationDelay(impulse, out.Channel(0), 4000);
    EXPECT_NEAR(static_cast<double>(lag), 2400.0, 3.0);
    EXPECT_EQ(delay.GetBypass(), 1.0f);

    // A sine comes back pure: nothing but its own frequency.
    const std::vector<float> sine = tb::Sine(1000.0, kRate, bench.Frames(1.0), 0.5);
    out = bench.Render(delay, {InputChannel::Audio(sine), InputChannel::Audio(sine)});
    const tb::Spectrum spectrum = tb::MagnitudeSpectrum(out.Tail(0, bench.Frames(0.3)), kRate);
    double total = 0.0;
    double rest = 0.0;
    // Bin 0 is skipped so that a constant offset does not count. Bins within 50 Hz of the tone are
    // left out of the rest because a finite spectrum spreads the tone over its neighbours. The
    // limit of -60 dB allows a millionth of the power elsewhere.
    for (size_t k = 1; k < spectrum.mMagnitude.size(); ++k)
    {
        const double m2 = spectrum.mMagnitude[k] * spectrum.mMagnitude[k];
        total += m2;
        if (std::fabs(k * spectrum.mBinHz - 1000.0) > 50.0)
            rest += m2;
    }
    EXPECT_LT(10.0 * std::log10(rest / total), -60.0);
    // The output must hold the echo alone at the input's level. 50 ms is 50 whole cycles of 1 kHz,
    // so any dry signal mixed in would add in phase and raise the 0.5.
    EXPECT_NEAR(tb::GoertzelMagnitude(out.Tail(0, bench.Frames(0.3)), 1000.0, kRate), 0.5, 0.01);
    // Parked: phase 0.4999, where tap A reads what tap C reads.
    EXPECT_EQ(delay.GetPhase(0), 0.4999f);
    EXPECT_EQ(delay.GetPhase(1), 0.4999f);
}

TEST(EffectsPitchShift, FeedbackRepeatsDecayByTheFeedbackGain)
{
    PitchShiftDelay delay;
    MakeEcho(delay, 100.0f, 0.0f);
    delay.SetParamValue(PitchShiftDelay::kFeedback, 0.5f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(delay);
    std::vector<float> burst = tb::Sine(1000.0, kRate, bench.Frames(1.0), 0.5);
    // The burst lasts 50 ms, shorter than the 100 ms delay, so the repeats do not overlap and each
    // can be measured by itself.
    std::fill(burst.begin() + static_cast<long>(bench.Frames(0.05)), burst.end(), 0.0f);
    const RenderResult out =
        bench.Render(delay, {InputChannel::Audio(burst), InputChannel::Audio(burst)});
    std::vector<double> levels;
    for (int repeat = 1; repeat <= 4; ++repeat)
    {
        // Each reading starts 10 ms into a repeat and lasts 30 ms, for example 110 to 140 ms
        // within the first one at 100 to 150 ms. That keeps the edges of the burst out of the
        // level.
        const size_t from = bench.Frames(0.1 * repeat + 0.01);
        levels.push_back(tb::Rms(std::span(out.Channel(0)).subspan(from, bench.Frames(0.03))));
    }
    for (size_t i = 1; i < levels.size(); ++i)
        EXPECT_NEAR(levels[i] / levels[i - 1], 0.5, 0.02) << i;
}

TEST(EffectsPitchShift, SyncedDelayTimes)
{
    struct Case
    {
        float index;
        float type;
        float tempo;
        double seconds;
    };
    // The time is 240 / tempo seconds per bar, times the note's share of a bar, times 1, 2/3 or
    // 1.5 for types 0, 1 and 2. Index 3 is a quarter: 2 s * 0.25 = 0.5 s at tempo 120, and 0.75 s
    // with type 2. The two rows for index 8 show that the 4 s limit applies before the type factor
    // and the 4.02 s limit after it.
    const Case cases[] = {
        {3, 0, 120, 0.5},
        {3, 2, 120, 0.75},
        {3, 1, 120, 1.0 / 3.0},
        {0, 0, 120, 0.0625},
        {5, 0, 120, 2.0},
        {5, 0, 90, 2.6666667},
        {8, 0, 120, 4.0},  // 16 s clamped to 4 s
        {8, 2, 120, 4.02}, // 4 s times 1.5, clamped to the longest delay
        {0, 1, 999, 240.0 / 999.0 * 0.03125 * 2.0 / 3.0},
    };
    for (const Case& c : cases)
    {
        PitchShiftDelay delay;
        delay.SetParamValue(PitchShiftDelay::kMidiSync, 1.0f);
        delay.SetParamValue(PitchShiftDelay::kDelayTimeSynced, c.index);
        delay.SetParamValue(PitchShiftDelay::kRateSyncedType, c.type);
        EffectBench bench({.sampleRate = kRate, .tempo = c.tempo});
        bench.Initialize(delay);
        const std::vector<float> silence(bench.BlockSize() * 2, 0.0f);
        bench.Render(delay, {InputChannel::Audio(silence), InputChannel::Audio(silence)});
        // The target is in samples and is read before any glide, so two blocks of silence are
        // enough even for a delay of 4 s.
        EXPECT_NEAR(delay.GetDelayTarget() / kRate, c.seconds, 1e-5)
            << c.index << " " << c.type << " " << c.tempo;
    }
}

// After one block the current delay must already equal the target, which shows that it does not
// glide in from some other value. Both times are set in both runs, so only the sync switch decides
// between 14400 and 48000 samples.
TEST(EffectsPitchShift, TheFirstBlockStartsAtTheSetDelay)
{
    for (const bool synced : {false, true})
    {
        PitchShiftDelay delay;
        MakeEcho(delay, 300.0f, 0.0f);
        delay.SetParamValue(PitchShiftDelay::kMidiSync, synced ? 1.0f : 0.0f);
        delay.SetParamValue(PitchShiftDelay::kDelayTimeSynced, 4.0f); // half a bar: 1 s
        EffectBench bench({.sampleRate = kRate});
        bench.Initialize(delay);
        const std::vector<float> silence(bench.BlockSize(), 0.0f);
        bench.Render(delay, {InputChannel::Audio(silence), InputChannel::Audio(silence)});
        const float expected = (synced ? 1.0f : 0.3f) * kRate;
        EXPECT_FLOAT_EQ(delay.GetDelayTarget(), expected) << synced;
        EXPECT_FLOAT_EQ(delay.GetDelayCurrent(), expected) << synced;
    }
}

TEST(EffectsPitchShift, DetuneSpreadsTheChannelsAndMixesInTheRightTaps)
{
    PitchShiftDelay delay;
    MakeEcho(delay, 100.0f, 3.0f);
    delay.SetParamValue(PitchShiftDelay::kDetune, 100.0f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(delay);
    const std::vector<float> sine = tb::Sine(440.0, kRate, bench.Frames(1.5), 0.5);
    const RenderResult out =
        bench.Render(delay, {InputChannel::Audio(sine), InputChannel::Audio(sine)});
    // The detune is split evenly around the shift: 100 cents on 3 semitones gives 2.5 left and 3.5
    // right. The echoes then lie near 508 and 539 Hz, further apart than the tolerance on the left
    // peak, so a missing split would show.
    EXPECT_FLOAT_EQ(delay.GetPitchTarget(0), 2.5f);
    EXPECT_FLOAT_EQ(delay.GetPitchTarget(1), 3.5f);
    EXPECT_FLOAT_EQ(delay.GetDetuneMixTarget(), 1.0f);
    const double left =
        tb::MagnitudeSpectrum(out.Tail(0, bench.Frames(0.7)), kRate).FrequencyOfPeak(50.0, 5000.0);
    const double right =
        tb::MagnitudeSpectrum(out.Tail(1, bench.Frames(0.7)), kRate).FrequencyOfPeak(50.0, 5000.0);
    EXPECT_NEAR(left, 440.0 * std::exp2(2.5 / 12.0),
                static_cast<double>(PitchShiftDelay::ShiftRate(2.5f)) + 1.0);
    EXPECT_NEAR(right, 440.0 * std::exp2(3.5 / 12.0),
                static_cast<double>(PitchShiftDelay::ShiftRate(3.5f)) + 1.0);
}

TEST(EffectsPitchShift, SprayIsDrawnAtTapWrapsWithinItsScaledRange)
{
    PitchShiftDelay delay;
    MakeEcho(delay, 100.0f, -24.0f);
    delay.SetParamValue(PitchShiftDelay::kSpray, 500.0f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(delay);
    // This is 500 ms in samples scaled by 24 / 24.01 for the shift of 24 semitones, about 23990
    // instead of 24000.
    const float limit = 0.5f * kRate * 24.0f / 24.01f;
    std::set<float> drawn;
    tb::RenderOptions options;
    // The hook reads both taps of channel 0 before each block, and the set keeps only distinct
    // values, so its size counts draws and not blocks. Two seconds at about 3 wraps a second and
    // two taps give roughly a dozen, where a draw per block would give thousands.
    options.beforeBlock = [&](Module&, size_t)
    {
        for (uint32_t tap = 0; tap < 2; ++tap)
        {
            const float spray = delay.GetSpray(0, tap);
            EXPECT_GE(spray, 0.0f);
            EXPECT_LE(spray, limit);
            drawn.insert(spray);
        }
    };
    const std::vector<float> noise = tb::Noise(bench.Frames(2.0), 4);
    const RenderResult out =
        bench.Render(delay, {InputChannel::Audio(noise), InputChannel::Audio(noise)}, options);
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
    // About 3 windows a second: a handful of draws per tap, not one per block.
    EXPECT_GE(drawn.size(), 4u);
    EXPECT_LE(drawn.size(), 30u);
}

TEST(EffectsPitchShift, MonoWritesTheEchoToBothOutputs)
{
    PitchShiftDelay delay;
    MakeEcho(delay, 20.0f, 5.0f);
    delay.SetParamNormalized(PitchShiftDelay::kStereo, 0.0f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(delay);
    const std::vector<float> noise = tb::Noise(bench.Frames(0.3), 8);
    // The inputs carry different noise, so identical outputs can only come from the mono path.
    const RenderResult out = bench.Render(
        delay, {InputChannel::Audio(noise), InputChannel::Audio(tb::Noise(noise.size(), 9))});
    EXPECT_EQ(delay.GetChannelCount(), 1u);
    EXPECT_TRUE(tb::IsHealthy(out.Channel(1)));
    EXPECT_EQ(tb::MaxDifference(out.Channel(0), out.Channel(1)), 0.0);
}

TEST(EffectsPitchShift, CutoffsGlideAtMostOneStepPerBlock)
{
    PitchShiftDelay delay;
    MakeEcho(delay, 20.0f, 0.0f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(delay);
    const std::vector<float> silence(bench.BlockSize(), 0.0f);
    // This first block puts the limiter straight at 20000 Hz. The cutoff has to be changed after
    // it, or there would be no glide to measure.
    bench.Render(delay, {InputChannel::Audio(silence), InputChannel::Audio(silence)});
    EXPECT_FLOAT_EQ(delay.GetLowPassCutoff(), 20000.0f);
    delay.SetParamValue(PitchShiftDelay::kLPFreq, 250.0f);
    bench.Render(delay, {InputChannel::Audio(silence), InputChannel::Audio(silence)});
    // One block moves the limiter by L * range / (rate * 0.004 s).
    const float step = 48.0f * (20000.0f - 250.0f) / (kRate * 0.004f);
    EXPECT_NEAR(delay.GetLowPassCutoff(), 20000.0f - step, 0.05f);
}
} // namespace
} // namespace Talvesk::dsp
