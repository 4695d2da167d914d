// The measuring helpers must be right before other tests trust them.
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Talvesk::Test;

TEST(Analysis, SineMeasurements)
{
    const double sr = 48000.0;
    for (double f : {55.0, 440.0, 1000.0, 9000.0})
    {
        auto s = Sine(f, sr, 48000, 0.5);
        EXPECT_NEAR(Rms(s), 0.5 / std::sqrt(2.0), 1e-3) << f;
        EXPECT_NEAR(Peak(s), 0.5, 1e-3) << f;
        EXPECT_NEAR(GoertzelMagnitude(s, f, sr), 0.5, 5e-3) << f;
        EXPECT_LT(GoertzelMagnitude(s, f * 1.5, sr), 0.01) << f;
        EXPECT_NEAR(ZeroCrossingFrequency(s, sr), f, f * 1e-5) << f;
        auto spectrum = MagnitudeSpectrum(s, sr);
        EXPECT_NEAR(spectrum.FrequencyOfPeak(), f, spectrum.mBinHz * 0.5) << f;
        // A sine's power sits at its frequency (the window's skirt spreads it a little).
        EXPECT_NEAR(SpectralCentroid(s, sr), f, 2.0 * spectrum.mBinHz) << f;
    }
    // Two equal sines: the centroid halfway; silence: 0.
    std::vector<float> pair = Sine(1000.0, sr, 48000, 0.25);
    const std::vector<float> upper = Sine(3000.0, sr, 48000, 0.25);
    for (size_t i = 0; i < pair.size(); ++i)
        pair[i] += upper[i];
    EXPECT_NEAR(SpectralCentroid(pair, sr), 2000.0, 5.0);
    EXPECT_EQ(SpectralCentroid(std::vector<float>(1024, 0.f), sr), 0.0);
}

// A note whose octave partial is louder than its fundamental: the peak is the octave, the
// fundamental the lowest partial within the given range of it; farther below, it is not counted.
TEST(Analysis, FundamentalBelowALouderPartial)
{
    const double sr = 48000.0;
    std::vector<float> note = Sine(440.0, sr, 48000, 0.1);
    const std::vector<float> octave = Sine(880.0, sr, 48000, 0.4);
    for (size_t i = 0; i < note.size(); ++i)
        note[i] += octave[i];
    const Spectrum spectrum = MagnitudeSpectrum(note, sr);
    EXPECT_NEAR(spectrum.FrequencyOfPeak(50.0, 5000.0), 880.0, spectrum.mBinHz * 0.5);
    EXPECT_NEAR(spectrum.FundamentalFrequency(50.0, 5000.0), 440.0, spectrum.mBinHz * 0.5);
    // 0.1 against 0.4 is 12 dB down: outside a 10 dB range, the octave is the answer.
    EXPECT_NEAR(spectrum.FundamentalFrequency(50.0, 5000.0, 10.0), 880.0, spectrum.mBinHz * 0.5);
    // A sine alone is its own fundamental.
    const Spectrum sine = MagnitudeSpectrum(Sine(1000.0, sr, 48000, 0.5), sr);
    EXPECT_NEAR(sine.FundamentalFrequency(50.0, 5000.0), 1000.0, sine.mBinHz * 0.5);
}

TEST(Analysis, DelayPeaksAndHealth)
{
    auto ref = WhiteNoise(4096, 7);
    std::vector<float> delayed(4096 + 37, 0.0f);
    std::copy(ref.begin(), ref.end(), delayed.begin() + 37);
    EXPECT_EQ(CrossCorrelationDelay(ref, delayed, 100), 37);

    std::vector<float> clicks(1000, 0.0f);
    clicks[100] = 1.0f;
    clicks[600] = -0.8f;
    auto peaks = FindPeaks(clicks, 0.5f, 10);
    ASSERT_EQ(peaks.size(), 2u);
    EXPECT_EQ(peaks[0], 100u);
    EXPECT_EQ(peaks[1], 600u);
    EXPECT_NEAR(MaxJump(clicks), 1.0, 1e-6);

    std::vector<float> bad = {0.0f, 1e-40f};
    EXPECT_TRUE(AnyDenormal(bad));
    bad.push_back(std::nanf(""));
    EXPECT_FALSE(AllFinite(bad));
}

TEST(Analysis, InterChannelCorrelation)
{
    const auto noise = WhiteNoise(4096, 3);
    const auto other = WhiteNoise(4096, 11);
    std::vector<float> negated(noise), offset(noise), constant(4096, 0.25f);
    for (size_t i = 0; i < noise.size(); ++i)
    {
        negated[i] = -noise[i];
        offset[i] = 0.5f * noise[i] + 0.1f; // scale and DC do not count
    }
    EXPECT_NEAR(InterChannelCorrelation(noise, noise), 1.0, 1e-12);
    EXPECT_NEAR(InterChannelCorrelation(noise, offset), 1.0, 1e-6);
    EXPECT_NEAR(InterChannelCorrelation(noise, negated), -1.0, 1e-12);
    EXPECT_NEAR(InterChannelCorrelation(noise, other), 0.0, 0.05);
    EXPECT_EQ(InterChannelCorrelation(noise, constant), 0.0);
    EXPECT_EQ(InterChannelCorrelation({}, {}), 0.0);
    // A quarter-cycle apart over whole cycles, a sine is uncorrelated with itself.
    const auto sine = Sine(1000.0, 48000.0, 4800, 1.0);
    EXPECT_NEAR(
        InterChannelCorrelation(std::span(sine).subspan(12, 4752), std::span(sine).first(4752)),
        0.0, 1e-6);
}

// A step and a corner stand out by their size; a smooth low tone stays near its tiny floor.
TEST(Analysis, ThirdDifferenceFindsStepsAndCorners)
{
    const auto tone = Sine(130.0, 48000.0, 4800, 0.5);
    EXPECT_NEAR(MaxThirdDifference(tone), 0.5 * std::pow(2.0 * 3.14159265 * 130.0 / 48000.0, 3.0),
                1e-7);
    std::vector<float> step(100, 0.0f), corner(100, 0.0f);
    for (size_t i = 50; i < 100; ++i)
    {
        step[i] = 0.01f;
        corner[i] = 0.001f * static_cast<float>(i - 49);
    }
    EXPECT_NEAR(MaxThirdDifference(step), 0.02, 1e-6);    // a step h gives h, -2h, h
    EXPECT_NEAR(MaxThirdDifference(corner), 0.001, 1e-6); // a corner of slope s gives s, -s

    EXPECT_EQ(MaxThirdDifference(std::vector<float>(3, 1.0f)), 0.0);
    // Against a steady note of peak 0.5: a corner of slope 0.001 is -54 dB.
    EXPECT_NEAR(ClickDb(corner, tone), ToDb(0.001 / 0.5), 1e-3);
}

TEST(AllocationGuard, CountsAllocationsOfThisThread)
{
    if (!AllocationCountingAvailable())
        GTEST_SKIP() << "sanitiser runtime owns operator new";
    ScopedAllocationCheck check;
    EXPECT_EQ(check.Count(), 0u);
    auto p = std::make_unique<int>(3);
    EXPECT_EQ(check.Count(), 1u);
}
