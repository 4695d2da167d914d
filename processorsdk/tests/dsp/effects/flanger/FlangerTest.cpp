/*
 * Exercises a flanger that holds a chorus and adds a minimum delay and a depth of its own.
 * Parameter ids below 16 address the chorus through the flanger, while the two own values are
 * turned into the chorus delay and depth. The tests check that mapping first, then measure its
 * effect on rendered clicks, tones and noise. Parameters are set before the bench's Initialize,
 * apart from one test that changes the depth afterwards to see the running module follow.
 */
#include "processorsdk/tools/dsp/effects/Flanger.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/engine/EffectSectionSetup.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test; // "Test" alone names gtest's fixture base inside TEST bodies
using tb::EffectBench;
using tb::InputChannel;
using tb::RenderResult;

// Wet only, no feedback, filters open: what comes out is the swept delay itself.
void MakeBareFlanger(Flanger& ioFlanger, float inMinDelayMs, float inDepthMs, float inRateHz)
{
    ioFlanger.SetParamValue(Chorus::kDryWet, 1.0f);
    // Needed explicitly, because a new chorus starts with feedback at -1, the bottom of its range,
    // and with both filters switched on.
    ioFlanger.SetParamValue(Chorus::kFeedback, 0.0f);
    ioFlanger.SetParamNormalized(Chorus::kLPFOn, 0.0f);
    ioFlanger.SetParamNormalized(Chorus::kHPFOn, 0.0f);
    ioFlanger.SetParamValue(Chorus::kFreq, inRateHz);
    ioFlanger.SetParamValue(Flanger::kMinDelay, inMinDelayMs);
    ioFlanger.SetParamValue(Flanger::kDepthFlanger, inDepthMs);
}

TEST(EffectsFlanger, ExposesTheChorusAndTwoOwnParameters)
{
    Flanger flanger;
    // Sixteen chorus parameters, ids 0 to 15, come first, followed by the two own ones at 16 and
    // 17. An insertion in the chorus would move the own ids.
    EXPECT_EQ(flanger.GetNumParams(), 18u);
    EXPECT_EQ(Flanger::kMinDelay, 16u);
    EXPECT_EQ(Flanger::kDepthFlanger, 17u);
    EXPECT_EQ(tb::ParamName(flanger, Chorus::kDryWet), "Flanger_Chorus_DryWet");
    EXPECT_EQ(tb::ParamName(flanger, Chorus::kHPFOn), "Flanger_Chorus_HPFOn");
    EXPECT_EQ(tb::ParamName(flanger, Flanger::kMinDelay), "Flanger_MinDelay");
    EXPECT_EQ(tb::ParamName(flanger, Flanger::kDepthFlanger), "Flanger_DepthFlanger");
    // Beyond the own parameters nothing is reported.
    EXPECT_EQ(tb::ParamName(flanger, 18), "");
    EXPECT_EQ(flanger.GetNumInputs(), 5);
    EXPECT_EQ(flanger.GetNumOutputs(), 2);

    struct Case
    {
        uint32_t id;
        int32_t kind;
        float min;
        float max;
        float value;
    };
    Chorus& chorus = flanger.GetChorus();
    for (const Case& c :
         {Case{Chorus::kDelay, 1, 0.0f, 30.0f, 0.0f}, Case{Chorus::kDepth, 1, 0.0f, 10.0f, 0.0f},
          Case{Chorus::kVoices, 18, 1.0f, 8.0f, 1.0f}, Case{Chorus::kDryWet, 1, 0.0f, 1.0f, 0.0f},
          Case{Chorus::kFeedback, 1, -1.0f, 1.0f, -1.0f},
          Case{Chorus::kLPFOn, 18, 0.0f, 1.0f, 1.0f}, Case{Chorus::kHPFOn, 18, 0.0f, 1.0f, 1.0f}})
    {
        tb::ExpectParamRecord(chorus.GetParam(c.id), c.kind, c.min, c.max, c.value, 0.0,
                              std::to_string(c.id));
    }
    // Own parameters are bare records until the owner gives them ranges.
    EXPECT_EQ(flanger.GetOwnParam(0).GetKind(), 0);
    EXPECT_EQ(flanger.GetOwnParam(1).GetPlainValue(), 0.0f);
}

TEST(EffectsFlanger, MinimumAndDepthBecomeTheChorusDelayAndDepth)
{
    EffectBench bench({.sampleRate = 48000.0f});
    Flanger flanger;
    tb::ApplyEffectSectionSetup(flanger);
    flanger.SetParamValue(Flanger::kMinDelay, 1.0f);
    flanger.SetParamValue(Flanger::kDepthFlanger, 2.0f);
    bench.Initialize(flanger);
    Chorus& chorus = flanger.GetChorus();
    EXPECT_FLOAT_EQ(chorus.GetParam(Chorus::kDepth).GetPlainValue(), 2.0f);
    // The chorus sweeps around a centre, so the delay has to be the minimum plus the depth: 1 + 2
    // = 3 ms, which gives a sweep from 1 to 5 ms.
    EXPECT_FLOAT_EQ(chorus.GetParam(Chorus::kDelay).GetPlainValue(), 3.0f);

    // Only the depth changes: the centre follows within the same block.
    flanger.SetParamValue(Flanger::kDepthFlanger, 4.0f);
    // One block of 48 samples is enough: the new centre of 1 + 4 = 5 ms must be in place after it,
    // without another Initialize.
    bench.Render(flanger, {InputChannel::Audio(std::vector<float>(48, 0.0f))});
    EXPECT_FLOAT_EQ(chorus.GetParam(Chorus::kDelay).GetPlainValue(), 5.0f);
    // The targets are in samples, and 1 ms is 48 samples at this rate: 5 ms become 240 and the 4
    // ms depth becomes 192.
    EXPECT_NEAR(chorus.GetCentreDelayTarget(), 5.0f * 48.0f, 1e-2);
    EXPECT_NEAR(chorus.GetDepthTarget(), 4.0f * 48.0f, 1e-2);
}

// Clicks about every 10 ms, drifting against the sweep, come back after the delay of the
// moment: over many cycles the measured delays span MinDelay .. MinDelay + 2 * Depth.
TEST(EffectsFlanger, SweepRunsFromTheMinimumToTwiceTheDepthAbove)
{
    struct Case
    {
        float rate;
        float minDelayMs;
        float depthMs;
    };
    // The expected spans are 1 to 5 ms, 0.5 to 8.5 ms and 2 to 4 ms. All stay under the click
    // spacing of 10 ms, so an echo lands in the window of its own click.
    for (const Case c :
         {Case{48000.0f, 1.0f, 2.0f}, Case{44100.0f, 0.5f, 4.0f}, Case{96000.0f, 2.0f, 1.0f}})
    {
        EffectBench bench({.sampleRate = c.rate});
        Flanger flanger;
        MakeBareFlanger(flanger, c.minDelayMs, c.depthMs, 2.0f);
        bench.Initialize(flanger);
        const auto samplesPerMs = static_cast<double>(c.rate) / 1000.0;
        // The 7 extra samples keep the clicks out of step with the 2 Hz sweep. At 48 kHz the
        // spacing is 487, and a cycle of 24000 samples holds 49 clicks with 137 samples left over.
        const auto spacing = static_cast<size_t>(samplesPerMs * 10.0) + 7;
        // Three seconds cover six sweep cycles, giving the drifting clicks several chances to meet
        // each turning point.
        std::vector<float> clicks(bench.Frames(3.0), 0.0f);
        for (size_t i = spacing; i < clicks.size(); i += spacing)
            clicks[i] = 1.0f;
        const RenderResult out = bench.Render(flanger, {InputChannel::Audio(clicks)});
        double shortest = 1e9;
        double longest = 0.0;
        for (size_t i = spacing; i + spacing <= clicks.size(); i += spacing)
        {
            const auto window = out.Channel(0).subspan(i, spacing);
            size_t best = 0;
            // Magnitudes are compared so that an echo with inverted sign would be found as well.
            // The window starts at the click, which makes the index the delay.
            for (size_t k = 0; k < window.size(); ++k)
                if (std::fabs(window[k]) > std::fabs(window[best]))
                    best = k;
            shortest = std::min(shortest, static_cast<double>(best));
            longest = std::max(longest, static_cast<double>(best));
        }
        const double low = static_cast<double>(c.minDelayMs) * samplesPerMs;
        const double high =
            (static_cast<double>(c.minDelayMs) + 2.0 * static_cast<double>(c.depthMs)) *
            samplesPerMs;
        // Two samples allow for rounding and for the peak falling between samples; the 1 % share
        // grows with the delay, for example 2 + 2.4 samples at 240.
        EXPECT_NEAR(shortest, low, 2.0 + 0.01 * low) << c.rate;
        EXPECT_NEAR(longest, high, 2.0 + 0.01 * high) << c.rate;
    }
}

TEST(EffectsFlanger, ZeroDepthIsAStaticComb)
{
    constexpr float kRate = 48000.0f;
    EffectBench bench({.sampleRate = kRate});
    Flanger flanger;
    MakeBareFlanger(flanger, 1.0f, 0.0f, 1.0f);
    // Overrides the fully wet setting made by the helper, since notches only arise when input and
    // echo meet at equal strength.
    flanger.SetParamValue(Chorus::kDryWet, 0.5f);
    bench.Initialize(flanger);
    // Equal parts of the input and its 1 ms echo: notches at odd multiples of 500 Hz, +3 dB
    // (sqrt(2)) at multiples of 1 kHz.
    struct Case
    {
        double frequency;
        bool notch;
    };
    for (const Case c :
         {Case{500.0, true}, Case{1500.0, true}, Case{1000.0, false}, Case{2000.0, false}})
    {
        flanger.Reconfigure(true);
        const std::vector<float> tone = tb::Sine(c.frequency, kRate, 24000);
        const RenderResult out = bench.Render(flanger, {InputChannel::Audio(tone)});
        // The second argument of Tail is a start index, so the first 100 ms are dropped and 19200
        // samples remain. That is a whole number of periods for each tone, such as 200 at 500 Hz,
        // which keeps the magnitude exact.
        const double level = tb::ToDb(tb::GoertzelMagnitude(out.Tail(0, 4800), c.frequency, kRate));
        if (c.notch)
        {
            EXPECT_LT(level, -40.0) << c.frequency;
        }
        else
        {
            // A gain of 3.01 dB means that both parts enter at about 0.707. With 0.5 each, the
            // peaks would reach only 0 dB.
            EXPECT_NEAR(level, 3.01, 0.1) << c.frequency;
        }
    }
}

TEST(EffectsFlanger, VoicesAboveThreeAreLimited)
{
    EffectBench bench({.sampleRate = 48000.0f});
    Flanger flanger;
    tb::ApplyEffectSectionSetup(flanger);
    flanger.SetParamValue(Flanger::kMinDelay, 1.0f);
    flanger.SetParamValue(Flanger::kDepthFlanger, 3.0f);
    flanger.SetParamValue(Chorus::kVoices, 8.0f);
    bench.Initialize(flanger);
    const RenderResult out = bench.Render(flanger, {InputChannel::Audio(tb::Noise(48000))});
    // The parameter was set to 8, but the running chorus must settle on 3 voices. The count is
    // read after the render, when the setting has taken effect.
    EXPECT_EQ(flanger.GetChorus().GetVoiceCount(), 3u);
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
    EXPECT_TRUE(tb::IsHealthy(out.Channel(1)));
}

TEST(EffectsFlanger, SectionSetupFeedbackRingsButDecays)
{
    EffectBench bench({.sampleRate = 48000.0f});
    Flanger flanger;
    tb::ApplyEffectSectionSetup(flanger);
    flanger.SetParamNormalized(Chorus::kFeedback, 1.0f); // 0.99
    flanger.SetParamNormalized(Chorus::kDryWet, 1.0f);
    flanger.SetParamValue(Flanger::kMinDelay, 2.0f);
    flanger.SetParamValue(Flanger::kDepthFlanger, 1.0f);
    bench.Initialize(flanger);
    std::vector<float> input = tb::Noise(48000);
    // One second of noise is followed by five seconds of silence, in which the feedback loop is
    // left to ring on its own.
    input.resize(48000 * 6, 0.0f);
    const RenderResult out = bench.Render(flanger, {InputChannel::Audio(input)});
    // Recirculated noise builds up: at 0.99 per pass its power can grow towards 1 / (1 - 0.9801),
    // about 50 times, or 7 times in level. The bound of 50 allows this but catches a runaway loop.
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0), 50.0));
    // Compares the last second with the first. Four silent seconds hold at least 1000 passes of up
    // to 4 ms, and 0.99 to the power of 1000 is about 4e-5, well under the limit of 1e-3.
    EXPECT_LT(tb::Rms(out.Tail(0, 48000 * 5)), 1e-3 * tb::Rms(out.Channel(0).subspan(0, 48000)));
}
} // namespace
} // namespace Talvesk::dsp
