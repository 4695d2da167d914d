/*
 * Checks the wave shaper both as bare curve functions and through its full signal path. The curve
 * functions are called directly with hand-computed values; the other tests set up a Waveshaper,
 * let an EffectBench initialise it and then render buffers through it. Level tests feed a constant
 * and read one late sample, while the dry and overload tests compare whole buffers or a read-back
 * parameter.
 */
#include "processorsdk/tools/dsp/effects/Waveshaper.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;
constexpr float kRate = 48000.0f;

// The ranges come before the plain value, because the 0.0 written to the output gain is meant on
// the -24 to 3 scale. Drive gets a range but no value here.
void ConfigureLikeTheEffectSection(Waveshaper& ioShaper)
{
    ioShaper.ConfigureParam(Waveshaper::kDrive, 1, 0.0f, 48.0f, 1.0f, 0.5f, false);
    ioShaper.ConfigureParam(Waveshaper::kOutGain, 1, -24.0f, 3.0f, 1.0f, 0.5f, false);
    ioShaper.SetParamValue(Waveshaper::kOutGain, 0.0f);
    ioShaper.SetParamNormalized(Waveshaper::kStereo, 1.0f);
    ioShaper.SetParamNormalized(Waveshaper::kWet, 1.0f);
}

float SettledOutput(Waveshaper& ioShaper, float inLevel)
{
    tb::EffectBench bench({.sampleRate = kRate});
    bench.Initialize(ioShaper);
    const std::vector<float> dc(4800, inLevel);
    const auto out =
        bench.Render(ioShaper, {tb::InputChannel::Audio(dc), tb::InputChannel::Audio(dc)});
    // Sample 4700 lies almost 98 ms into the 100 ms buffer, which leaves the filters time to
    // settle.
    return out.Channel(0)[4700];
}

TEST(FxDistWaveshaper, CurveThroughTheOversampledPathForSlowInput)
{
    // The oversampling pair has unity DC gain, so slow input sees the cubic curve itself.
    struct Case
    {
        float in;
        float out;
    };
    // 0.5 gives 0.75 - 0.0625 = 0.6875. At 2.0 the bare cubic would fold back to 3 - 4 = -1, so
    // the expected 1.0 needs the curve to be held flat there.
    for (const Case c : {Case{0.5f, 0.6875f}, Case{2.0f, 1.0f}, Case{-0.25f, -0.3671875f}})
    {
        Waveshaper shaper;
        ConfigureLikeTheEffectSection(shaper);
        EXPECT_NEAR(SettledOutput(shaper, c.in), c.out, 2e-3f) << c.in;
    }
}

TEST(FxDistWaveshaper, AntiAliasedCurveIsTheMeanOfTheCurve)
{
    // Equal inputs would make the mean a quotient of 0 by 0, so the curve value itself is
    // expected.
    EXPECT_NEAR(Waveshaper::AntiAliasedCurve(0.3f, 0.3f), Waveshaper::Curve(0.3f), 1e-6f);
    // Between 0 and 1 the mean of 1.5x - 0.5x^3 is 0.75 - 0.125 = 0.625.
    EXPECT_NEAR(Waveshaper::AntiAliasedCurve(1.0f, 0.0f), 0.625f, 1e-6f);
    EXPECT_EQ(Waveshaper::AntiAliasedCurve(3.0f, 3.00001f), 1.0f);
}

TEST(FxDistWaveshaper, CompensationAtZeroDrive)
{
    Waveshaper off;
    ConfigureLikeTheEffectSection(off);
    Waveshaper on;
    ConfigureLikeTheEffectSection(on);
    on.SetParamNormalized(Waveshaper::kAutoComp, 1.0f);
    // Both chains get the same input, so whatever they share cancels in the ratio.
    const float ratio = SettledOutput(on, 0.1f) / SettledOutput(off, 0.1f);
    EXPECT_NEAR(tb::ToDb(ratio), -2.939394, 0.01);
}

TEST(FxDistWaveshaper, DryOutputIsExactAndMonoWritesBothOutputs)
{
    for (const bool stereo : {true, false})
    {
        Waveshaper shaper;
        ConfigureLikeTheEffectSection(shaper);
        // Full drive with no wet share: an exact match shows that neither drive nor oversampling
        // reaches the dry signal.
        shaper.SetParamValue(Waveshaper::kDrive, 48.0f);
        shaper.SetParamNormalized(Waveshaper::kWet, 0.0f);
        shaper.SetParamNormalized(Waveshaper::kStereo, stereo ? 1.0f : 0.0f);
        tb::EffectBench bench({.sampleRate = kRate});
        bench.Initialize(shaper);
        const auto left = tb::Noise(4800, 1);
        const auto right = tb::Noise(4800, 2);
        const auto out =
            bench.Render(shaper, {tb::InputChannel::Audio(left), tb::InputChannel::Audio(right)});
        EXPECT_EQ(tb::MaxDifference(out.Channel(0), left), 0.0);
        EXPECT_TRUE(tb::IsHealthy(out.Channel(1)));
        if (stereo)
        {
            EXPECT_EQ(tb::MaxDifference(out.Channel(1), right), 0.0);
        }
        else
        {
            EXPECT_EQ(tb::MaxDifference(out.Channel(1), out.Channel(0)), 0.0);
        }
    }
}

TEST(FxDistWaveshaper, OverloadFollowsTheDrivenLevel)
{
    Waveshaper shaper;
    ConfigureLikeTheEffectSection(shaper);
    tb::EffectBench bench({.sampleRate = kRate});
    bench.Initialize(shaper);
    // The quiet pass comes first, so the 0 is read before this shaper has seen a loud signal.
    const auto quiet = tb::Sine(200.0, kRate, 9600, 0.1);
    bench.Render(shaper, {tb::InputChannel::Audio(quiet), tb::InputChannel::Audio(quiet)});
    EXPECT_EQ(shaper.GetParamNormalized(Waveshaper::kOverload), 0.0f);
    const auto loud = tb::Sine(200.0, kRate, 9600, 0.9);
    bench.Render(shaper, {tb::InputChannel::Audio(loud), tb::InputChannel::Audio(loud)});
    EXPECT_EQ(shaper.GetParamNormalized(Waveshaper::kOverload), 1.0f);
}
} // namespace
} // namespace Talvesk::dsp
