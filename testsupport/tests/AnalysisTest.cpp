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

TEST(AllocationGuard, CountsAllocationsOfThisThread)
{
    if (!AllocationCountingAvailable())
        GTEST_SKIP() << "sanitiser runtime owns operator new";
    ScopedAllocationCheck check;
    EXPECT_EQ(check.Count(), 0u);
    auto p = std::make_unique<int>(3);
    EXPECT_EQ(check.Count(), 1u);
}
