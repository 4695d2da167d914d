/*
 * Compares the band magnitudes, column frequencies and pixel positions of MultiBandMath with
 * values worked out independently here. The band test sweeps type, gain, Q and frequency against a
 * transfer function evaluated on the imaginary axis, and the others check end values and edges.
 * The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "jucetalvesklib/src/widgets/filterScreen/MultiBandMath.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace M = MultiBandMath;
using Complex = std::complex<double>;

// The analogue prototypes of the shelves and the peak, at s = j f / f0.
double Prototype(int inType, double inF0, double inGainDb, double inQ, double inF)
{
    // Dividing by 40 makes a the square root of the linear gain, so the full gain appears as a *
    // a: 6 dB gives a = 1.41 and a * a = 1.995.
    const double a = std::pow(10.0, inGainDb / 40.0);
    const Complex s(0.0, inF / inF0);
    const double ra = std::sqrt(a);
    switch (inType)
    {
    // At s = 0 this tends to a * a and at high s to 1, so the low end is lifted; case 1 swaps the
    // two ends.
    case 0:
        return std::abs(a * (s * s + (ra / inQ) * s + a) / (a * s * s + (ra / inQ) * s + 1.0));
    case 1:
        return std::abs(a * (a * s * s + (ra / inQ) * s + 1.0) / (s * s + (ra / inQ) * s + a));
    // At s = j the terms s * s + 1 cancel, which leaves (a / Q) / (1 / (a Q)) = a * a at the
    // centre, whatever Q is.
    case 2:
        return std::abs((s * s + s * (a / inQ) + 1.0) / (s * s + s / (a * inQ) + 1.0));
    default:
        return 1.0;
    }
}

TEST(MultiBandMathTest, BandsMatchTheirAnaloguePrototypes)
{
    for (int type : {0, 1, 2})
        for (double gain : {-12.0, -3.0, 0.0, 6.0, 15.0})
            for (double q : {0.3, 0.7, 2.0})
                for (double f : {15.0, 300.0, 1000.0, 2500.0, 22000.0})
                    EXPECT_NEAR(M::BandMagnitude(type, 1000.0f, float(gain), float(q), float(f)),
                                Prototype(type, 1000.0, gain, q, f), 1e-4)
                        << "type " << type << " gain " << gain << " q " << q << " f " << f;
    // A type outside the known ones must give exactly 1, so it has no effect in a product of
    // bands.
    EXPECT_EQ(M::BandMagnitude(7, 1000.0f, 6.0f, 1.0f, 500.0f), 1.0f);
}

TEST(MultiBandMathTest, ShelfEndsAndFlatPeak)
{
    // Here the divisor is 20, because a shelf's plateau has the full gain of 1.995, not its root.
    const double a2 = std::pow(10.0, 6.0 / 20.0);
    // 5 Hz and 200 kHz lie a factor of 200 from the corner, far enough for both shelves to be
    // within 1e-3 of their plateaus.
    EXPECT_NEAR(M::BandMagnitude(M::kLowShelf, 1000.0f, 6.0f, 0.7f, 5.0f), a2, 1e-3);
    EXPECT_NEAR(M::BandMagnitude(M::kLowShelf, 1000.0f, 6.0f, 0.7f, 200000.0f), 1.0, 1e-3);
    EXPECT_NEAR(M::BandMagnitude(M::kHighShelf, 1000.0f, 6.0f, 0.7f, 5.0f), 1.0, 1e-3);
    EXPECT_NEAR(M::BandMagnitude(M::kHighShelf, 1000.0f, 6.0f, 0.7f, 200000.0f), a2, 1e-3);
    for (float f : {10.0f, 999.0f, 1000.0f, 30000.0f})
        EXPECT_FLOAT_EQ(M::BandMagnitude(M::kPeak, 1000.0f, 0.0f, 2.0f, f), 1.0f);
}

TEST(MultiBandMathTest, ColumnsAndDecadeGrid)
{
    const M::Columns columns = M::MakeColumns(800);
    ASSERT_EQ(columns.mFrequencies.size(), 800u);
    EXPECT_FLOAT_EQ(columns.mFrequencies.front(), 10.0f);
    EXPECT_NEAR(columns.mFrequencies.back(), 30000.0f, 1.0f);
    ASSERT_EQ(columns.mMajor.size(), 3u);
    const float decades[] = {100.0f, 1000.0f, 10000.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        // Each major entry is the index of the first column at or above its decade, hence the
        // check on both c and c - 1.
        const auto c = static_cast<size_t>(columns.mMajor[i]);
        EXPECT_GE(columns.mFrequencies[c], decades[i]);
        EXPECT_LT(columns.mFrequencies[c - 1], decades[i]);
        EXPECT_NE(std::find(columns.mMinor.begin(), columns.mMinor.end(), columns.mMajor[i]),
                  columns.mMinor.end());
    }
    // Each of 20..90, 200..900, 2000..9000 and 20000 starts a minor column.
    EXPECT_GE(columns.mMinor.size(), 28u);
    // The 25 multiples and the three decades make 28. The last frequency is known just to within 1
    // Hz of 30000, so one more column is allowed.
    EXPECT_LE(columns.mMinor.size(), 29u);
    const auto first = static_cast<size_t>(columns.mMinor.front());
    EXPECT_GE(columns.mFrequencies[first], 20.0f);
    EXPECT_LT(columns.mFrequencies[first - 1], 20.0f);
    EXPECT_TRUE(M::MakeColumns(0).mFrequencies.empty());
}

TEST(MultiBandMathTest, PixelPositions)
{
    // 0 dB in the middle, -120 dB at the floor.
    EXPECT_FLOAT_EQ(M::ResponseY(1.0f, 201), 100.0f);
    // The scale spans 30 dB over 200 steps with +15 dB at 0, so -120 dB lies 135 / 30 = 4.5
    // heights down, at 900. The result is not clamped to the screen.
    EXPECT_FLOAT_EQ(M::ResponseY(0.0f, 201), 4.5f * 200.0f);
    EXPECT_FLOAT_EQ(M::ResponseY(std::pow(10.0f, 15.0f / 20.0f), 201), 0.0f);
    EXPECT_FLOAT_EQ(M::PointY(-15.0f, 101), 100.0f);
    EXPECT_FLOAT_EQ(M::PointY(15.0f, 101), 0.0f);
    EXPECT_FLOAT_EQ(M::PointX(10.0f, 801), 0.0f);
    // Frequencies below the 10 Hz left edge are clamped to it.
    EXPECT_FLOAT_EQ(M::PointX(5.0f, 801), 0.0f);
    EXPECT_NEAR(M::PointX(30000.0f, 801), 800.0f, 1e-2f);
    // 3.4771214 is log10(30000 / 10), the number of decades across the width; 100 Hz is one decade
    // in, at about 230.1.
    EXPECT_NEAR(M::PointX(100.0f, 801), 800.0f / 3.4771214f, 1e-2f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
