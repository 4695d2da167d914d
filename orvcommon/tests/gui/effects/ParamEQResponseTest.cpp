/*
 * Checks the equalizer's maths at 44100 Hz: conversions from normalized values, the logarithmic
 * frequency axis, the biquad design and the curve drawn from it. Magnitude is compared with a
 * filter actually run on a sine, so the formula and the coefficients are tested against an
 * independent measurement. A band's filter attenuates by the band's gain, while the drawn curve
 * shows that gain as a boost; the signs in the expected values follow from this.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "orvcommon/src/gui/effects/ParamEQResponse.h"

namespace Talvesk::JuceTalveskLib::ParamEQResponse
{
namespace
{
// The filter run as a difference equation on a sine: its steady-state gain, measured by
// correlating one second of output with the sine and the cosine.
double MeasuredGain(const Biquad& inFilter, double inHz)
{
    const double w = 2.0 * std::numbers::pi * inHz / 44100.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    double inPhase = 0.0, quadrature = 0.0;
    // The first second is discarded so that the filter's transient has died away. For a whole
    // number of hertz, the second one holds complete cycles, so the sine and cosine sums do not
    // leak into each other.
    const int settle = 44100;
    const int measured = 44100;
    for (int n = 0; n < settle + measured; ++n)
    {
        const double x = std::sin(w * n);
        // The feedback terms are subtracted and the output is not divided by anything, so the
        // coefficients must already be normalized to a leading 1.
        const double y = inFilter.mB0 * x + inFilter.mB1 * x1 + inFilter.mB2 * x2 -
                         inFilter.mA1 * y1 - inFilter.mA2 * y2;
        // The older sample is saved before the newer one overwrites it; swapping these lines would
        // make both delays equal.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        if (n >= settle)
        {
            inPhase += y * std::sin(w * n);
            quadrature += y * std::cos(w * n);
        }
    }
    // A sine of amplitude A correlated over N samples sums to A * N / 2, hence the factor 2 / N.
    // The hypot of both sums removes the filter's phase shift.
    return 2.0 * std::hypot(inPhase, quadrature) / measured;
}

TEST(ParamEQTablesTest, FrequencyGainAndQ)
{
    const struct
    {
        double mValue;
        double mHz;
    } frequencies[] = {{-0.1, 20.0}, {0.0, 20.0}, {0.05, 75.0525}, {0.5, 2018.0},
                       {0.95, 16380.513}, {1.0, 20000.0}, {1.5, 20000.0}};
    for (const auto& c : frequencies)
        EXPECT_NEAR(TableFrequency(c.mValue), c.mHz, 1e-3) << c.mValue;
    for (double v : {0.0, 0.13, 0.5, 0.77, 0.999})
        EXPECT_NEAR(NormalizedFromTableFrequency(TableFrequency(v)), v, 1e-9) << v;
    EXPECT_DOUBLE_EQ(NormalizedFromTableFrequency(10.0), 0.0);
    EXPECT_DOUBLE_EQ(NormalizedFromTableFrequency(20000.0), 1.0);

    // The lower half is linear in amplitude, not in decibels: 0.25 is halfway between 0.1 (-20 dB)
    // and 1 (0 dB), so 0.55. Values outside 0 .. 1 are clamped.
    const struct
    {
        double mValue;
        double mDb;
    } gains[] = {{-1.0, -20.0}, {0.0, -20.0}, {0.25, 20.0 * std::log10(0.55)},
                 {0.5, 0.0},    {1.0, 20.0},  {2.0, 20.0}};
    for (const auto& c : gains)
        EXPECT_NEAR(GainDb(c.mValue), c.mDb, 1e-9) << c.mValue;

    // The middle gives 6 rather than the 10.5 of a straight line from 1 to 20. Inverting swaps the
    // two ends.
    const struct
    {
        double mValue;
        bool mInverted;
        double mQ;
    } qs[] = {{0.0, false, 1.0}, {1.0, false, 20.0}, {0.5, false, 6.0},
              {0.0, true, 20.0}, {1.0, true, 1.0},   {0.9, false, 18.0}};
    for (const auto& c : qs)
        EXPECT_NEAR(QValue(c.mValue, c.mInverted), c.mQ, 1e-9) << c.mValue;
}

TEST(ParamEQAxisTest, IntegerRatioEndsTheAxisAt19992Hz)
{
    // A width of 301 gives columns 0 .. 300, so x = 300 is the right edge.
    const Plot plot{301.0, 201.0};
    EXPECT_DOUBLE_EQ(kAxisRatio, 1666.0);
    EXPECT_DOUBLE_EQ(FrequencyToX(plot, 12.0), 0.0);
    EXPECT_NEAR(XToFrequency(plot, 300.0), 19992.0, 1e-6);
    // 20 kHz lies a little beyond the plot width.
    EXPECT_DOUBLE_EQ(FrequencyToX(plot, 20000.0), 300.0);
    // On a logarithmic axis the square root of the ratio is half the distance: about 489.8 Hz at x
    // = 150.
    EXPECT_DOUBLE_EQ(FrequencyToX(plot, 12.0 * std::sqrt(1666.0)), 150.0);
}

TEST(ParamEQBiquadTest, MagnitudeMatchesTheFilterRunOnASine)
{
    const struct
    {
        BandKind mKind;
        double mHz;
        double mGain;
        double mQ;
    } bands[] = {{kLowShelf, 200.0, 12.0, 1.0},  {kLowShelf, 200.0, -9.0, 1.0},
                 {kPeak, 1000.0, 6.0, 2.0},      {kPeak, 1000.0, -15.0, 8.0},
                 {kHighShelf, 5000.0, 10.0, 1.0}, {kHighShelf, 5000.0, -6.0, 1.0}};
    for (const auto& band : bands)
    {
        const Biquad filter = DesignBand(band.mKind, band.mHz, band.mGain, band.mQ);
        for (double hz : {100.0, 700.0, 1000.0, 3000.0, 9000.0})
        {
            const double measured = 20.0 * std::log10(MeasuredGain(filter, hz));
            EXPECT_NEAR(20.0 * std::log10(Magnitude(filter, hz)), measured, 0.02)
                << band.mKind << " " << band.mGain << " at " << hz;
        }
    }
}

TEST(ParamEQBiquadTest, EachBandAttenuatesByItsGain)
{
    // Peaks at their centre, the low shelf towards 0 Hz, the high shelf towards Nyquist.
    const struct
    {
        BandKind mKind;
        double mHz;
        double mGain;
        double mProbe;
    } bands[] = {{kPeak, 1000.0, 12.0, 1000.0},  {kPeak, 2000.0, -8.0, 2000.0},
                 {kLowShelf, 500.0, 12.0, 1.0},  {kLowShelf, 500.0, -6.0, 1.0},
                 {kHighShelf, 2000.0, 9.0, 22049.0}, {kHighShelf, 2000.0, -9.0, 22049.0}};
    for (const auto& band : bands)
    {
        const Biquad filter = DesignBand(band.mKind, band.mHz, band.mGain, 1.0);
        // The shelves are probed at 1 Hz and at 22049 Hz, just under Nyquist, where they have
        // practically reached their full gain.
        EXPECT_NEAR(20.0 * std::log10(Magnitude(filter, band.mProbe)), -band.mGain, 0.05)
            << band.mKind << " " << band.mGain;
    }
}

TEST(ParamEQResponseTest, FlatWhenOffAndTwoThirdsUpForTwentyDecibels)
{
    const Plot plot{301.0, 201.0};
    std::array<Band, 5> bands{};
    std::array<Biquad, 5> filters{};
    double first = 0.0;
    const std::vector<double> flat = ResponseCurve(plot, filters, bands, first);
    EXPECT_DOUBLE_EQ(first, 1.0);
    // Columns 1 .. 299 (the 20 kHz column is 300).
    ASSERT_EQ(flat.size(), 299u);
    // 101 is the 0 dB line, in the middle of a plot 201 high.
    for (double y : flat)
        EXPECT_DOUBLE_EQ(y, 101.0);
    // Peak 1 at gain 1 (+20 dB) drawn as a boost of 20 dB: two thirds of the way up.
    bands[1] = {1000.0, GainDb(1.0), 1.0, true};
    filters[1] = DesignBand(kPeak, 1000.0, GainDb(1.0), 1.0);
    const std::vector<double> boosted = ResponseCurve(plot, filters, bands, first);
    // y grows downwards, so the smallest value is the curve's peak. 1000 Hz falls between columns
    // 178 and 179, which is why the next check allows half a pixel.
    const double top = *std::min_element(boosted.begin(), boosted.end());
    EXPECT_NEAR(top, 101.0 - 200.0 / 3.0, 0.5);
    EXPECT_NEAR(DbToY(plot, 20.0), 101.0 - 200.0 / 3.0, 1e-9);
    // A band at 0 dB changes nothing.
    bands[1].mGainDb = 0.0;
    // Band and filter are separate inputs to the curve, so both are changed together.
    filters[1] = DesignBand(kPeak, 1000.0, 0.0, 1.0);
    for (double y : ResponseCurve(plot, filters, bands, first))
        EXPECT_NEAR(y, 101.0, 1e-9);
    // Beyond the range the curve is clamped to the plot.
    bands[0] = {20000.0, -40.0, 1.0, true};
    // At 100 pixels for 30 dB, -40 dB would lie near y = 234, well below the bottom at 201.
    filters[0] = DesignBand(kLowShelf, 20000.0, -40.0, 1.0);
    for (double y : ResponseCurve(plot, filters, bands, first))
        EXPECT_LE(y, 201.0);
}

TEST(ParamEQLabelTest, FrequencyLabels)
{
    // From 1000 Hz the label has one decimal that is cut off, not rounded: 1666.6 gives 1.6K and
    // 19992 gives 19.9K. A zero decimal is dropped, as in 1K.
    const struct
    {
        double mHz;
        const char* mText;
    } cases[] = {{12.0, "12"},       {100.0, "100"}, {1000.0, "1K"},   {1500.0, "1.5K"},
                 {1666.6, "1.6K"},   {2000.0, "2K"}, {19992.0, "19.9K"}, {489.8, "489.8"}};
    for (const auto& c : cases)
        EXPECT_EQ(FrequencyLabel(c.mHz), c.mText) << c.mHz;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::ParamEQResponse
