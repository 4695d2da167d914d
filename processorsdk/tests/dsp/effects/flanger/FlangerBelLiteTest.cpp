/*
 * Renders noise, clicks, silence and overloads through the flanger and compares what comes out
 * with a delay predicted from the module's own clock function. Most tests take the same path: set
 * parameters on a module, pass it to the bench's Initialize, render a signal, then measure the
 * result by cross-correlation, peak position or level. Two helpers carry the delay tests: one
 * freezes the sweep, the other turns a control voltage into samples. The last test renders each
 * setting twice, with and without skipped blocks, and demands identical bits.
 */
#include "processorsdk/tools/dsp/effects/FlangerBelLite.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/engine/EffectSectionSetup.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test; // "Test" alone names gtest's fixture base inside TEST bodies
using tb::EffectBench;
using tb::InputChannel;
using tb::RenderResult;
using F = FlangerBelLite;

// Wet only, no regeneration, no sweep: a fixed delay set by the manual position.
void MakeStatic(F& ioFlanger, float inManual)
{
    ioFlanger.SetParamValue(F::kMixWet, 1.0f);
    ioFlanger.SetParamValue(F::kRegen, 0.0f);
    // With the sweep depth at zero the control voltage stays at 5.45 V minus the manual value,
    // which is what the delay tests rely on for their predictions.
    ioFlanger.SetParamValue(F::kAutoDepth, 0.0f);
    ioFlanger.SetParamValue(F::kManualRange, inManual);
}

// One pass lasts 256 clock periods, converted here to samples at the audio rate. At 0 V the clock
// is near 24.5 kHz, so at 48 kHz the delay is about 256 / 24500 * 48000 = 502 samples; at 5.45 V
// it is only about 21.
double DelayOfClockSamples(float inControlVoltage, float inRate)
{
    return 256.0 / static_cast<double>(F::ClockFrequency(inControlVoltage)) *
           static_cast<double>(inRate);
}

TEST(EffectsBBDFlanger, ParametersAndLfoSettings)
{
    struct Case
    {
        uint32_t id;
        const char* name;
        int32_t kind;
        float min;
        float max;
    };
    F flanger;
    // The nine own parameters begin at id 25, behind those of the LFO child, so the total is 25 +
    // 9 = 34.
    EXPECT_EQ(flanger.GetNumParams(), 34u);
    EXPECT_EQ(flanger.GetNumInputs(), 4);
    EXPECT_EQ(flanger.GetNumOutputs(), 2);
    for (const Case& c : {Case{25, "FlangerBelLite_MixWet", 4, 0.0f, 1.0f},
                          Case{26, "FlangerBelLite_Regen", 4, 0.0f, 1.0f},
                          Case{27, "FlangerBelLite_AutoRateUnSync", 4, 0.016835f, 5.0f},
                          Case{28, "FlangerBelLite_AutoRateSync", 18, 0.0f, 27.0f},
                          Case{29, "FlangerBelLite_AutoSync", 0, 0.0f, 1.0f},
                          Case{30, "FlangerBelLite_AutoDepth", 1, 0.0f, 5.45f},
                          Case{31, "FlangerBelLite_ManualRange", 1, 0.0f, 5.264f},
                          Case{32, "FlangerBelLite_ReverseMod", 18, 0.0f, 1.0f},
                          Case{33, "FlangerBelLite_Stereo Input Mix", 18, 0.0f, 1.0f}})
    {
        // The public id and the own index differ by 25: id 28 is own parameter 3, which is how the
        // section check at the end of this test addresses it.
        EXPECT_EQ(tb::ParamName(flanger, c.id), c.name);
        // Every own parameter starts at its minimum.
        tb::ExpectParamRecord(flanger.GetOwnParam(c.id - 25), c.kind, c.min, c.max, c.min, 0.0,
                              c.name);
    }
    EffectLfo& lfo = flanger.GetLfo();
    EXPECT_EQ(tb::ParamName(flanger, LfoParam::kWaveform), "FlangerBelLite_LFO_Waveform");
    EXPECT_FLOAT_EQ(lfo.GetParam(LfoParam::kRateUnSynced).GetMax(), 10.0f);
    EXPECT_FLOAT_EQ(lfo.GetParam(LfoParam::kRateUnSynced).GetPlainValue(), 0.5f);
    EXPECT_EQ(lfo.GetParam(LfoParam::kWaveform).GetPlainValue(), 1.0f);
    EXPECT_EQ(lfo.GetParam(LfoParam::kStereo).GetPlainValue(), 1.0f);
    EXPECT_EQ(lfo.GetParam(LfoParam::kStereoSpread).GetPlainValue(), 0.0f);
    EXPECT_EQ(lfo.GetParam(LfoParam::kControlRate).GetPlainValue(), 0.0f);
    EXPECT_EQ(lfo.GetParam(LfoParam::kRateSynced).GetMax(), 27.0f);

    // The section's table has nine entries.
    tb::ApplyEffectSectionSetup(flanger);
    // Nine entries mean indices 0 to 8, so the maximum drops from 27 to 8. The LFO child's synced
    // rate must shrink with it, since the flanger hands its own setting on to that child.
    EXPECT_EQ(flanger.GetOwnParam(3).GetMax(), 8.0f);
    EXPECT_EQ(lfo.GetParam(LfoParam::kRateSynced).GetMax(), 8.0f);
}

TEST(EffectsBBDFlanger, ClockModelAndKernel)
{
    // 0 V: about 24.5 kHz (10.5 ms through 256 cells); 5.45 V: about 578 kHz (0.44 ms).
    EXPECT_NEAR(F::ClockFrequency(0.0f), 24500.0, 300.0);
    EXPECT_NEAR(256.0 / static_cast<double>(F::ClockFrequency(0.0f)), 0.0105, 0.0002);
    EXPECT_NEAR(F::ClockFrequency(5.45f), 578000.0, 5000.0);
    EXPECT_NEAR(256.0 / static_cast<double>(F::ClockFrequency(5.45f)), 0.00044, 0.00001);
    // Below -0.625 V the clock stops falling.
    EXPECT_EQ(F::ClockFrequency(-5.26f), F::ClockFrequency(-0.625f));
    float previous = 0.0f;
    // The loop starts right at the floor because the strict comparison would fail on the flat part
    // below it. The step of 0.125 is exact in binary, so the counter gathers no rounding error and
    // 8 V itself is tested.
    for (float cv = -0.625f; cv <= 8.0f; cv += 0.125f)
    {
        EXPECT_GT(F::ClockFrequency(cv), previous) << cv;
        previous = F::ClockFrequency(cv);
    }
    EXPECT_FLOAT_EQ(F::Kernel(0.0f), -0.5f);
    // The kernel must join up at 1 and fade to zero at 2. A jump at either place would show here
    // as a difference above 1e-4.
    EXPECT_NEAR(F::Kernel(0.99999f), F::Kernel(1.00001f), 1e-4);
    EXPECT_NEAR(F::Kernel(1.99999f), 0.0f, 1e-4);
    EXPECT_EQ(F::Kernel(2.0f), 0.0f);
    EXPECT_EQ(F::Kernel(7.0f), 0.0f);
}

TEST(EffectsBBDFlanger, NoWetLeavesTheScaledInput)
{
    EffectBench bench({.sampleRate = 48000.0f});
    F flanger;
    flanger.SetParamValue(F::kMixWet, 0.0f);
    // The sweep stays active although nothing of it should be heard; any wet signal leaking
    // through at zero mix would push the error over the limit.
    flanger.SetParamValue(F::kAutoDepth, 3.0f);
    bench.Initialize(flanger);
    // Different seeds make the two channels independent, so swapped or mixed channels would fail
    // the comparison with their own input.
    const std::vector<float> left = tb::Noise(9600, 1);
    const std::vector<float> right = tb::Noise(9600, 2);
    const RenderResult out =
        bench.Render(flanger, {InputChannel::Audio(left), InputChannel::Audio(right)});
    double worst = 0.0;
    for (size_t i = 0; i < left.size(); ++i)
    {
        worst = std::max(worst, std::fabs(static_cast<double>(out.Channel(0)[i]) -
                                          0.99840 * static_cast<double>(left[i])));
        worst = std::max(worst, std::fabs(static_cast<double>(out.Channel(1)[i]) -
                                          0.99840 * static_cast<double>(right[i])));
    }
    EXPECT_LT(worst, 1e-5);
}

TEST(EffectsBBDFlanger, SilenceStaysSilentFromTheFirstSample)
{
    EffectBench bench({.sampleRate = 44100.0f});
    F flanger;
    flanger.SetParamValue(F::kMixWet, 1.0f);
    flanger.SetParamValue(F::kAutoDepth, 5.45f);
    bench.Initialize(flanger);
    const RenderResult out =
        bench.Render(flanger, {InputChannel::Audio(std::vector<float>(44100, 0.0f))});
    // The peak covers the whole second, including the first sample, so a start-up thump counts as
    // a failure. The bound of 1e-3 tolerates a small residue, as exact zero is not required.
    EXPECT_LT(tb::Peak(out.Channel(0)), 1e-3);
    EXPECT_LT(tb::Peak(out.Channel(1)), 1e-3);
}

TEST(EffectsBBDFlanger, ManualPositionSetsTheDelay)
{
    struct Case
    {
        float rate;
        float manual;
    };
    // The manual values run from one end of the range to the other. At 5.264 only 0.186 V remain,
    // which is close to the longest delay.
    for (const Case c : {Case{48000.0f, 0.0f}, Case{48000.0f, 2.5f}, Case{48000.0f, 5.264f},
                         Case{96000.0f, 4.0f}, Case{44100.0f, 1.0f}})
    {
        EffectBench bench({.sampleRate = c.rate});
        F flanger;
        MakeStatic(flanger, c.manual);
        bench.Initialize(flanger);
        // Noise resembles itself at no other shift, which gives the cross-correlation one clear
        // peak. A periodic signal would offer several equally good delays.
        const std::vector<float> input = tb::Noise(bench.Frames(0.4), 7);
        const RenderResult out = bench.Render(flanger, {InputChannel::Audio(input)});
        // The manual setting is subtracted from 5.45 V, so a higher position slows the clock and
        // lengthens the delay.
        const double expected = DelayOfClockSamples(5.45f - c.manual, c.rate);
        // The search limit of 2000 samples leaves ample room: even at 96 kHz the delay at 0 V is
        // only about 1003 samples.
        const long found = tb::CrossCorrelationDelay(input, out.Channel(0), 2000);
        // The reconstruction filters add a few samples of group delay.
        EXPECT_GE(static_cast<double>(found), expected - 1.0) << c.rate << " " << c.manual;
        // The allowance is a fixed time, so it grows with the rate: 4 samples at 48 kHz, 8 at 96
        // kHz.
        EXPECT_LE(static_cast<double>(found),
                  expected + 4.0 * static_cast<double>(c.rate) / 48000.0)
            << c.rate << " " << c.manual;
        // Only the first input is supplied, yet the right output must show exactly the same delay
        // as the left.
        EXPECT_EQ(tb::CrossCorrelationDelay(input, out.Channel(1), 2000), found);
    }
}

TEST(EffectsBBDFlanger, MirroredSweepOnTheRightChannel)
{
    constexpr float kRate = 48000.0f;
    EffectBench bench({.sampleRate = kRate});
    F flanger;
    MakeStatic(flanger, 4.5f); // left at 0.95 V
    flanger.SetParamNormalized(F::kReverseMod, 1.0f);
    bench.Initialize(flanger);
    const std::vector<float> input = tb::Noise(bench.Frames(0.4), 3);
    // Both inputs carry the same noise so that each output can be correlated with one reference
    // and only the delays differ.
    const RenderResult out =
        bench.Render(flanger, {InputChannel::Audio(input), InputChannel::Audio(input)});
    const double left = DelayOfClockSamples(0.95f, kRate);
    // Mirroring replaces a voltage v by 5.45 - v: the left side at 0.95 V puts the right side at
    // 4.5 V, hence a much shorter delay.
    const double right = DelayOfClockSamples(5.45f - 0.95f, kRate);
    // A centre of +1.5 with a tolerance of 2.5 accepts 1 sample too few up to 4 too many, the same
    // window the manual position test uses at 48 kHz.
    EXPECT_NEAR(static_cast<double>(tb::CrossCorrelationDelay(input, out.Channel(0), 2000)),
                left + 1.5, 2.5);
    EXPECT_NEAR(static_cast<double>(tb::CrossCorrelationDelay(input, out.Channel(1), 2000)),
                right + 1.5, 2.5);
}

TEST(EffectsBBDFlanger, LfoSweepsBetweenTheClockLimits)
{
    constexpr float kRate = 48000.0f;
    EffectBench bench({.sampleRate = kRate});
    F flanger;
    MakeStatic(flanger, 0.0f);
    // Manual at zero and full depth let the voltage travel over the entire span from 5.45 V down
    // to 0 V.
    flanger.SetParamValue(F::kAutoDepth, 5.45f);
    flanger.SetParamValue(F::kAutoRateUnSync, 1.0f);
    bench.Initialize(flanger);
    // Clicks every ~15 ms drifting against the 1 Hz triangle.
    constexpr size_t kSpacing = 727;
    std::vector<float> clicks(bench.Frames(4.0), 0.0f);
    for (size_t i = kSpacing; i < clicks.size(); i += kSpacing)
        clicks[i] = 1.0f;
    const RenderResult out = bench.Render(flanger, {InputChannel::Audio(clicks)});
    double shortest = 1e9;
    double longest = 0.0;
    // The upper bound leaves out a last window that would reach past the end of the render.
    for (size_t i = kSpacing; i + kSpacing <= clicks.size(); i += kSpacing)
    {
        // Each window begins at its click, so the index of the highest sample in it is the delay
        // in samples.
        const auto window = out.Channel(0).subspan(i, kSpacing);
        size_t best = 0;
        for (size_t k = 0; k < window.size(); ++k)
            if (window[k] > window[best])
                best = k;
        shortest = std::min(shortest, static_cast<double>(best));
        longest = std::max(longest, static_cast<double>(best));
    }
    EXPECT_NEAR(shortest, DelayOfClockSamples(5.45f, kRate), 4.0);
    // Clicks probe the sweep only at intervals and may miss the exact turning point, which the 2 %
    // tolerance, about 10 samples, allows for.
    EXPECT_NEAR(longest, DelayOfClockSamples(0.0f, kRate), 0.02 * DelayOfClockSamples(0.0f, kRate));
}

TEST(EffectsBBDFlanger, RegenerationFeedsTheDelayBack)
{
    constexpr float kRate = 48000.0f;
    // Every call builds a new bench and flanger, so no echo or filter state from one regeneration
    // setting reaches the other.
    auto echoLevel = [&](float inRegen)
    {
        EffectBench bench({.sampleRate = kRate});
        F flanger;
        MakeStatic(flanger, 3.0f);
        flanger.SetParamNormalized(F::kRegen, inRegen);
        bench.Initialize(flanger);
        const std::vector<float> input = tb::Noise(bench.Frames(0.5), 11);
        std::vector<float> burst = input;
        // The noise stops after 2400 samples, which is 50 ms. What follows can only come from the
        // delay path and the filters.
        std::fill(burst.begin() + 2400, burst.end(), 0.0f);
        const RenderResult out = bench.Render(flanger, {InputChannel::Audio(burst)});
        // MakeStatic was given 3.0, so the prediction uses 2.45 V. The fraction is dropped, which
        // the 50-sample margin before the measured stretch easily absorbs.
        const auto delay = static_cast<size_t>(DelayOfClockSamples(5.45f - 3.0f, kRate));
        // Energy after the first echo has passed.
        return tb::Rms(out.Channel(0).subspan(2400 + delay + 50, 2 * delay));
    };
    // Without regeneration only the slow high-pass tails remain after the echo.
    const double without = echoLevel(0.0f);
    const double with = echoLevel(1.0f);
    EXPECT_LT(without, 0.01);
    // The ratio is tested because the absolute level depends on the noise. A factor of 10 is 20
    // dB, far more than filter tails could explain.
    EXPECT_GT(with, 10.0 * without) << without << " " << with;
}

TEST(EffectsBBDFlanger, StereoInputMixCrossfadesInTenMilliseconds)
{
    constexpr float kRate = 48000.0f;
    EffectBench bench({.sampleRate = kRate});
    F flanger;
    bench.Initialize(flanger);
    const std::vector<float> left(9600, 1.0f);
    const std::vector<float> right(9600, 0.0f);
    tb::RenderOptions options;
    options.beforeBlock = [](Module& ioModule, size_t inFrame)
    {
        // The callback runs between blocks, and 4800 is a whole number of 48-sample blocks, so the
        // comparison is hit exactly once.
        if (inFrame == 4800)
            static_cast<F&>(ioModule).SetParamNormalized(F::kStereoInputMix, 1.0f);
    };
    const RenderResult out =
        bench.Render(flanger, {InputChannel::Audio(left), InputChannel::Audio(right)}, options);
    const auto r = out.Channel(1);
    // The mono mix is the average of both inputs, (1 + 0) / 2, times the dry gain: 0.99840 * 0.5 =
    // 0.4992. The wet amount is left at its minimum of zero, so only the dry path is seen.
    constexpr double kMono = 0.99840 * 0.5;
    EXPECT_NEAR(r[4799], 0.0, 1e-6);
    // At 48 kHz, 240 samples are 5 ms, the middle of the fade, and 480 samples are its end. The
    // half-way value of 0.5 shows a linear ramp; a jump would already read 1 here.
    EXPECT_NEAR(static_cast<double>(r[4800 + 240]) / kMono, 0.5, 0.02);
    EXPECT_NEAR(static_cast<double>(r[4800 + 480]) / kMono, 1.0, 1e-3);
    EXPECT_NEAR(static_cast<double>(r.back()) / kMono, 1.0, 1e-5);
    // The left channel has to come down from 0.9984 to the very same value, since both sides now
    // receive the mono mix.
    EXPECT_NEAR(static_cast<double>(out.Channel(0).back()) / kMono, 1.0, 1e-5);
}

TEST(EffectsBBDFlanger, SyncedSweepFollowsTheChild)
{
    F flanger;
    flanger.SetParamNormalized(F::kAutoSync, 1.0f);
    flanger.SetParamValue(F::kAutoRateSync, 9.0f);
    EffectBench bench({.sampleRate = 48000.0f, .tempo = 140.0f, .playing = true});
    bench.Initialize(flanger);
    const RenderResult out = bench.Render(flanger, {InputChannel::Audio(tb::Noise(48000))});
    // The test sets only the flanger's parameters and reads the LFO child's, which proves that
    // they were passed on. The value 9 lies within 0 to 27 because no section setup has narrowed
    // the range.
    EXPECT_EQ(flanger.GetLfo().GetParam(LfoParam::kMidiSync).GetNormalized(), 1.0f);
    EXPECT_EQ(flanger.GetLfo().GetParam(LfoParam::kRateSynced).GetPlainValue(), 9.0f);
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
}

TEST(EffectsBBDFlanger, OutputIsLimitedAndCorruptControlsDoNotStall)
{
    EffectBench bench({.sampleRate = 48000.0f});
    F flanger;
    flanger.SetParamValue(F::kMixWet, 0.7f);
    flanger.SetParamNormalized(F::kRegen, 1.0f);
    bench.Initialize(flanger);
    const std::vector<float> loud = tb::Noise(24000, 5, 100.0);
    RenderResult out = bench.Render(flanger, {InputChannel::Audio(loud)});
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0), 10.0));
    // The upper bound alone would also accept a muted output. Requiring a peak above 9 shows that
    // the signal really reaches the limit near 10.
    EXPECT_GT(tb::Peak(out.Channel(0)), 9.0);

    // The module is not initialized again, so these values meet the state left by the overload.
    // The render must return and both outputs must stay finite and within the limit.
    flanger.SetParamValue(F::kManualRange, std::numeric_limits<float>::quiet_NaN());
    flanger.SetParamValue(F::kAutoDepth, 1e30f);
    flanger.GetLfo().SetParamNormalized(LfoParam::kAmp, 1e6f);
    out = bench.Render(flanger, {InputChannel::Audio(tb::Noise(24000))});
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0), 10.0));
    EXPECT_TRUE(tb::IsHealthy(out.Channel(1), 10.0));
}
} // namespace
} // namespace Talvesk::dsp

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;
using tb::EffectBench;
using tb::InputChannel;
using tb::RenderResult;
using F = FlangerBelLite;

// The circuit never rests on an exact float state, yet a flanger that sleeps through silence
// wakes, at an odd sample, with the bits of one that processed every block: the sweep, the
// clocks and the smoothers where they would be and the lines at their rest point. It did sleep,
// with and without regeneration, mirrored sweep and mono input, at 48 and 96 kHz.
TEST(EffectsBBDFlanger, SleepsThroughSilenceAndWakesAsIfItHadKeptRunning)
{
    struct Case
    {
        float regen;
        float reverse;
        float monoInput;
    };
    for (const float rate : {48000.0f, 96000.0f})
        for (const Case& setting : {Case{0.0f, 0.0f, 0.0f}, Case{0.8f, 1.0f, 0.0f},
                                    Case{0.5f, 0.0f, 1.0f}})
        {
            SCOPED_TRACE(::testing::Message() << rate << " Hz, regen " << setting.regen
                                              << ", reverse " << setting.reverse << ", mono "
                                              << setting.monoInput);
            const std::vector<float> input = tb::SilenceToneSilenceBurst(rate);

            RenderResult renders[2];
            uint64_t skipped[2] = {};
            // The first pass may skip and fills index 0; the second processes every block and
            // serves as the reference in index 1. Everything else is identical, so a difference
            // can only come from sleeping.
            for (const bool skipping : {true, false})
            {
                EffectBench bench({.sampleRate = rate});
                F flanger;
                // An even mix keeps both dry and wet paths audible, so a fault in either one
                // reaches the compared output.
                flanger.SetParamValue(F::kMixWet, 0.5f);
                flanger.SetParamValue(F::kRegen, setting.regen);
                flanger.SetParamValue(F::kAutoDepth, 3.0f);
                flanger.SetParamValue(F::kAutoRateUnSync, 0.7f);
                flanger.SetParamValue(F::kManualRange, 1.5f);
                flanger.SetParamValue(F::kReverseMod, setting.reverse);
                flanger.SetParamValue(F::kStereoInputMix, setting.monoInput);
                bench.Initialize(flanger);
                flanger.GetSilenceSleep().SetSkipAllowed(skipping);
                renders[skipping ? 0 : 1] =
                    bench.Render(flanger, {InputChannel::Audio(input)});
                skipped[skipping ? 0 : 1] = flanger.GetSilenceSleep().GetSkippedBlocks();
            }
            // Without at least one skipped block the comparison below would prove nothing, and the
            // reference must not have skipped any.
            EXPECT_GT(skipped[0], 0u);
            EXPECT_EQ(skipped[1], 0u);
            for (uint32_t c = 0; c < 2; ++c)
            {
                const std::span<const float> a = renders[0].Channel(c);
                const std::span<const float> b = renders[1].Channel(c);
                ASSERT_EQ(a.size(), b.size());
                // Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 would be
                // equal as numbers but differ here. The assertion ends the test at the first
                // mismatch, which avoids thousands of follow-up messages.
                for (size_t k = 0; k < a.size(); ++k)
                    ASSERT_EQ(std::bit_cast<uint32_t>(a[k]), std::bit_cast<uint32_t>(b[k]))
                        << "channel " << c << ", sample " << k;
            }
        }
}
} // namespace
} // namespace Talvesk::dsp
