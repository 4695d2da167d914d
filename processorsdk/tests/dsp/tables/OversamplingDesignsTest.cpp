// Resampler filter designs: the factor-2 design entry by entry, and for every design the response
// properties the resampler depends on (unity at zero frequency, 100 dB stop band from 10/9 of
// the base-rate Nyquist frequency, a flat pass band, stable sections, the stated latency).
#include "processorsdk/tools/dsp/tables/OversamplingDesigns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace Talvesk::dsp::tables
{
namespace
{
// |H(e^jw)| of a design, in double precision, w in radians per oversampled sample.
double Magnitude(const BiquadCascadeDesign& inDesign, double inOmega)
{
    const std::complex<double> z1 = std::polar(1.0, -inOmega);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h = inDesign.GetGain();
    const auto zeros = inDesign.GetZeroCoefficients();
    const auto poles = inDesign.GetPoleCoefficients();
    for (size_t k = 0; k < zeros.size(); ++k)
        h *= (1.0 + static_cast<double>(zeros[k]) * z1 + z2) /
             (1.0 + static_cast<double>(poles[2 * k]) * z1 +
              static_cast<double>(poles[2 * k + 1]) * z2);
    return std::abs(h);
}

double Decibels(double inMagnitude)
{
    return 20.0 * std::log10(inMagnitude);
}

// The response at zero frequency in closed form: gain * prod (2 + b1) / (1 + a1 + a2).
double DcResponse(const BiquadCascadeDesign& inDesign)
{
    double dc = inDesign.GetGain();
    const auto zeros = inDesign.GetZeroCoefficients();
    const auto poles = inDesign.GetPoleCoefficients();
    for (size_t k = 0; k < zeros.size(); ++k)
        dc *= (2.0 + static_cast<double>(zeros[k])) /
              (1.0 + static_cast<double>(poles[2 * k]) + static_cast<double>(poles[2 * k + 1]));
    return dc;
}

// Group delay at zero frequency in oversampled samples: each section's numerator is symmetric
// (one sample), its denominator contributes -(a1 + 2 a2) / (1 + a1 + a2).
double DcGroupDelay(const BiquadCascadeDesign& inDesign)
{
    double delay = 0.0;
    const auto poles = inDesign.GetPoleCoefficients();
    for (size_t k = 0; k < poles.size() / 2; ++k)
    {
        const double a1 = poles[2 * k];
        const double a2 = poles[2 * k + 1];
        delay += 1.0 - (a1 + 2.0 * a2) / (1.0 + a1 + a2);
    }
    return delay;
}

struct DesignCase
{
    uint32_t mFactor;
    double mListedGain;
    int32_t mLatency;
};

const std::vector<DesignCase> kDesigns{{2, 0.00307338731, 4},   {4, 0.000114154296, 5},
                                       {6, 3.98157463e-05, 5},  {8, 2.36545475e-05, 5},
                                       {16, 1.11843365e-05, 5}, {32, 8.65107177e-06, 5}};

TEST(TablesOversampling, FactorTwoDesignEntryByEntry)
{
    const BiquadCascadeDesign& design = FindOversamplingDesign(2);
    EXPECT_EQ(design.GetGain(), 0.00307338731f);
    EXPECT_EQ(design.GetLatency(), 4);
    ASSERT_EQ(design.GetSections(), 8);
    const float expected[8][3] = {
        {1.97312403f, 0.342684656f, 0.0348262973f},  {1.77597117f, 0.306615621f, 0.0715059787f},
        {1.45883465f, 0.240392521f, 0.14177981f},    {1.11680937f, 0.154098943f, 0.240824193f},
        {0.815464914f, 0.0594948605f, 0.36413756f},  {0.584598243f, -0.0320069641f, 0.50960201f},
        {0.431968629f, -0.110192642f, 0.679309487f}, {0.356651157f, -0.165606588f, 0.881581485f}};
    ASSERT_EQ(design.GetZeroCoefficients().size(), 8u);
    ASSERT_EQ(design.GetPoleCoefficients().size(), 16u);
    for (size_t k = 0; k < 8; ++k)
    {
        EXPECT_EQ(design.GetZeroCoefficients()[k], expected[k][0]) << "section " << k;
        EXPECT_EQ(design.GetPoleCoefficients()[2 * k], expected[k][1]) << "section " << k;
        EXPECT_EQ(design.GetPoleCoefficients()[2 * k + 1], expected[k][2]) << "section " << k;
    }
}

TEST(TablesOversampling, TableHoldsTheSixFactorsInOrder)
{
    ASSERT_EQ(OversamplingDesigns.size(), kDesigns.size());
    for (size_t i = 0; i < kDesigns.size(); ++i)
    {
        const DesignCase& c = kDesigns[i];
        SCOPED_TRACE(c.mFactor);
        EXPECT_EQ(OversamplingDesigns[i].mFactor, static_cast<int32_t>(c.mFactor));
        const BiquadCascadeDesign& design = FindOversamplingDesign(c.mFactor);
        EXPECT_EQ(&design, OversamplingDesigns[i].mDesign);
        EXPECT_EQ(design.GetSections(), 8);
        EXPECT_EQ(design.GetZeroCoefficients().size(), 8u);
        EXPECT_EQ(design.GetPoleCoefficients().size(), 16u);
        EXPECT_EQ(design.GetLatency(), c.mLatency);
        // The gains of the designs other than factor 2 follow from their float coefficients
        // (unity at zero frequency); they agree with the listed gains to a few parts per million.
        EXPECT_NEAR(static_cast<double>(design.GetGain()) / c.mListedGain, 1.0, 1e-5);
    }
}

TEST(TablesOversampling, EveryDesignHasUnityGainAtZeroFrequency)
{
    for (const DesignCase& c : kDesigns)
    {
        const BiquadCascadeDesign& design = FindOversamplingDesign(c.mFactor);
        EXPECT_NEAR(DcResponse(design), 1.0, 1e-7) << "factor " << c.mFactor;
        EXPECT_NEAR(Magnitude(design, 0.0), 1.0, 1e-7) << "factor " << c.mFactor;
    }
}

TEST(TablesOversampling, EveryDesignIsHundredDecibelsDownFromTheStopEdge)
{
    for (const DesignCase& c : kDesigns)
    {
        SCOPED_TRACE(c.mFactor);
        const BiquadCascadeDesign& design = FindOversamplingDesign(c.mFactor);
        const double edge = std::numbers::pi / (0.9 * c.mFactor);
        EXPECT_NEAR(Decibels(Magnitude(design, edge)), -100.0, 0.01);
        double worst = -400.0;
        constexpr int kSteps = 20000;
        for (int i = 0; i <= kSteps; ++i)
        {
            const double omega = edge + (std::numbers::pi - edge) * i / kSteps;
            worst = std::max(worst, Decibels(Magnitude(design, omega) + 1e-300));
        }
        EXPECT_LE(worst, -100.0 + 0.01);
        EXPECT_GE(worst, -100.0 - 0.01); // equiripple: the stop band touches -100 dB
    }
}

TEST(TablesOversampling, PassBandIsFlatAndFactorTwoIsThreeDecibelsDownAt0471)
{
    for (const DesignCase& c : kDesigns)
    {
        SCOPED_TRACE(c.mFactor);
        const BiquadCascadeDesign& design = FindOversamplingDesign(c.mFactor);
        // No ripple: the magnitude only falls from zero frequency to the -3 dB point. Float
        // coefficients leave a rise of a few parts per million (below 0.0001 dB) at most.
        double previous = Magnitude(design, 0.0);
        const double baseNyquist = std::numbers::pi / c.mFactor;
        for (int i = 1; i <= 400; ++i)
        {
            const double magnitude = Magnitude(design, 0.84 * baseNyquist * i / 400);
            EXPECT_LE(magnitude, previous + 1e-5);
            EXPECT_LE(magnitude, 1.0 + 1e-5);
            previous = magnitude;
        }
        EXPECT_GT(Decibels(Magnitude(design, 0.8 * baseNyquist)), -3.0);
    }
    const BiquadCascadeDesign& design = FindOversamplingDesign(2);
    EXPECT_NEAR(Decibels(Magnitude(design, 0.471 * std::numbers::pi)), -3.0, 0.05);
}

TEST(TablesOversampling, SectionsAreStableAndOrderedWithZerosOnTheUnitCircle)
{
    for (const DesignCase& c : kDesigns)
    {
        SCOPED_TRACE(c.mFactor);
        const BiquadCascadeDesign& design = FindOversamplingDesign(c.mFactor);
        const auto zeros = design.GetZeroCoefficients();
        const auto poles = design.GetPoleCoefficients();
        for (size_t k = 0; k < zeros.size(); ++k)
        {
            const float a1 = poles[2 * k];
            const float a2 = poles[2 * k + 1];
            // Complex pole pair inside the unit circle.
            EXPECT_GT(a2, 0.0f);
            EXPECT_LT(a2, 1.0f);
            EXPECT_LT(a1 * a1, 4.0f * a2);
            // Zero pair e^(+-j theta) with b1 = -2 cos(theta).
            EXPECT_LT(std::fabs(zeros[k]), 2.0f);
            if (k > 0)
            {
                EXPECT_GT(a2, poles[2 * k - 1]) << "pole radius must grow, section " << k;
                EXPECT_LT(zeros[k], zeros[k - 1]) << "zero angle must fall, section " << k;
            }
        }
    }
}

TEST(TablesOversampling, LatencyIsTwiceTheGroupDelayRoundedUpAtTheBaseRate)
{
    for (const DesignCase& c : kDesigns)
    {
        const BiquadCascadeDesign& design = FindOversamplingDesign(c.mFactor);
        EXPECT_EQ(design.GetLatency(),
                  static_cast<int32_t>(std::ceil(2.0 * DcGroupDelay(design) / c.mFactor)))
            << "factor " << c.mFactor;
    }
}

TEST(TablesOversampling, LookupLimitsTheFactorAndFallsBackToTheEmptyDesign)
{
    EXPECT_EQ(&FindOversamplingDesign(64), &FindOversamplingDesign(32));
    EXPECT_EQ(&FindOversamplingDesign(33), &FindOversamplingDesign(32));
    EXPECT_EQ(&FindOversamplingDesign(UINT32_MAX), &FindOversamplingDesign(32));
    for (const uint32_t factor : {0u, 1u, 3u, 5u, 7u, 9u, 15u, 17u, 31u})
        EXPECT_EQ(&FindOversamplingDesign(factor), &EmptyDesign) << "factor " << factor;

    EXPECT_EQ(EmptyDesign.GetGain(), 0.0f);
    EXPECT_EQ(EmptyDesign.GetLatency(), 0);
    EXPECT_EQ(EmptyDesign.GetSections(), 1);
    ASSERT_EQ(EmptyDesign.GetZeroCoefficients().size(), 1u);
    ASSERT_EQ(EmptyDesign.GetPoleCoefficients().size(), 2u);
    EXPECT_EQ(EmptyDesign.GetZeroCoefficients()[0], 0.0f);
    EXPECT_EQ(EmptyDesign.GetPoleCoefficients()[0], 0.0f);
    EXPECT_EQ(EmptyDesign.GetPoleCoefficients()[1], 0.0f);
    EXPECT_EQ(Magnitude(EmptyDesign, 0.0), 0.0); // silence both ways
}
} // namespace
} // namespace Talvesk::dsp::tables
