/*
 * Checks the arithmetic behind an EQ curve display: the pixel axis, the band value tables, the
 * biquad filters, the attribute check and the labels. The functions are called directly with plain
 * numbers, so no component is built and no state passes from one test to the next. Axis and tables
 * meet in one round trip, where a value becomes a frequency, then an x position, then a value
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "jucetalvesklib/src/widgets/eq/ParamEQCurve.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace P = ParamEQCurve;

TEST(ParamEQCurveTest, AxisRunsOnTheIntegerRatio)
{
    // 20000 / 12 is 1666.67, cut to 1666. The 535 x 219 area loses 35 + 10 across and 5 + 14 down,
    // which leaves a plot of 490 x 200.
    const P::Axis axis = P::MakeAxis(12, 20000, true, 10, 535, 219);
    EXPECT_EQ(axis.Ratio(), 1666);
    EXPECT_EQ(axis.mLeft, 35);
    EXPECT_EQ(axis.mRight, 10);
    EXPECT_EQ(axis.mTop, 5);
    EXPECT_EQ(axis.mBottom, 14);
    EXPECT_EQ(axis.PlotWidth(), 490);
    // The axis ends at 12 * 1666 = 19992 Hz.
    EXPECT_NEAR(axis.ColumnFrequency(35 + 490), 19992.0f, 0.5f);
    EXPECT_FLOAT_EQ(axis.X(12.0f), 35.0f);
    // A frequency just past the end of the axis still lands on its right edge, 35 + 490 = 525.
    EXPECT_FLOAT_EQ(axis.X(19992.0f * 1.0001f), 525.0f);
    // Levels: -40 at the bottom of the plot, +40 at its top, clamped beyond.
    EXPECT_FLOAT_EQ(axis.Y(-40.0f), 205.0f);
    EXPECT_FLOAT_EQ(axis.Y(40.0f), 5.0f);
    EXPECT_FLOAT_EQ(axis.Y(0.0f), 105.0f);
    EXPECT_FLOAT_EQ(axis.Y(60.0f), 5.0f);
    // 80 dB over 200 pixels is 2.5 pixels per dB, so without clamping 60 dB lies 20 dB above the
    // top edge: 5 - 50 = -45.
    EXPECT_FLOAT_EQ(axis.Y(60.0f, false), -45.0f);
    const P::Axis bare = P::MakeAxis(12, 20000, false, 10, 100, 100);
    EXPECT_EQ(bare.mLeft, 0);
    EXPECT_EQ(bare.mBottom, 0);
    EXPECT_EQ(bare.mRight, 1);
    EXPECT_EQ(bare.mTop, 1);
}

TEST(ParamEQCurveTest, BandValuesThroughTheTables)
{
    struct Case
    {
        float mV;
        int mMin;
        int mMax;
        P::BandRange mRange;
        float mHz;
    };
    // Values between table points are interpolated: 0.05 lies halfway between 20 Hz at 0 and
    // 130.105 Hz at 0.1, which gives 75.05 Hz. With a minimum of 100 Hz, value 0 gives that same
    // 130.105 and not 100. A band range in force replaces both ends.
    const Case cases[] = {
        {0.0f, 12, 20000, {}, 20.0f},         {1.0f, 12, 20000, {}, 20000.0f},
        {0.5f, 12, 20000, {}, 2018.0f},       {0.05f, 12, 20000, {}, 20.0f + 0.5f * 110.105f},
        {-0.2f, 12, 20000, {}, 20.0f},        {0.0f, 100, 5000, {}, 130.105f},
        {1.0f, 12, 20000, {100, 200}, 200.0f}, {0.0f, 12, 20000, {100, 200}, 100.0f},
        // A range not in force: min not below max.
        {1.0f, 12, 20000, {200, 200}, 20000.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(P::BandFrequency(c.mV, c.mMin, c.mMax, c.mRange), c.mHz, 1e-2)
            << c.mV << " " << c.mMin << ".." << c.mMax;
    // The mouse's inverse gives the value back (to a column).
    const P::Axis axis = P::MakeAxis(12, 20000, true, 10, 1035, 219);
    for (float v : {0.1f, 0.35f, 0.6f, 0.9f})
    {
        // The plot is 1035 - 45 = 990 columns wide, so a shift of one pixel stays within the
        // tolerance of 0.01.
        const float x = axis.X(P::BandFrequency(v, 12, 20000, {})) + 1.0f;
        EXPECT_NEAR(P::NormalizedFromX(x, axis, {}), v, 0.01f) << v;
    }
    EXPECT_FLOAT_EQ(P::NormalizedFromX(0.0f, axis, {}), 0.0f);
    EXPECT_FLOAT_EQ(P::NormalizedFromX(2000.0f, axis, {}), 1.0f);

    struct Level
    {
        float mV;
        float mDb;
    };
    // The upper half is linear in amplitude, not in dB: 0.75 is midway between factor 1 and factor
    // 10, so 5.5, or about 14.8 dB.
    for (const Level l : {Level{0.5f, 0.0f}, Level{1.0f, 20.0f}, Level{0.0f, -20.0f},
                          Level{-1.0f, -20.0f}, Level{0.75f, 20.0f * std::log10(5.5f)}})
        EXPECT_NEAR(P::GainDb(l.mV), l.mDb, 1e-4) << l.mV;
    // The middle value 6 is well below the midpoint of 1 and 20, so a straight line between the
    // ends would fail here.
    EXPECT_FLOAT_EQ(P::QValue(0.5f), 6.0f);
    EXPECT_FLOAT_EQ(P::QValue(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(P::QValue(1.0f), 20.0f);
    EXPECT_FLOAT_EQ(P::QValue(-0.5f), 1.0f);
}

TEST(ParamEQCurveTest, BiquadsAtTheFixedRate)
{
    for (P::BandKind kind : {P::kLowShelf, P::kPeak, P::kHighShelf})
    {
        // 0 dB is flat; a cut is the reciprocal of the boost.
        const P::Biquad flat = P::MakeBand(kind, 1000.0, 0.0, 6.0, 1666);
        const P::Biquad boost = P::MakeBand(kind, 1000.0, 12.0, 6.0, 1666);
        const P::Biquad cut = P::MakeBand(kind, 1000.0, -12.0, 6.0, 1666);
        for (double f : {20.0, 300.0, 1000.0, 5000.0, 20000.0})
        {
            EXPECT_NEAR(flat.MagnitudeDb(f), 0.0, 1e-9);
            EXPECT_NEAR(boost.MagnitudeDb(f) + cut.MagnitudeDb(f), 0.0, 1e-9);
        }
    }
    // Each shelf is measured far out on its own side, where the full 12 dB must be reached. The
    // peak has its full gain at the centre and almost none at 20 Hz.
    EXPECT_NEAR(P::MakeBand(P::kLowShelf, 1000.0, 12.0, 1.0, 1666).MagnitudeDb(1e-3), 12.0, 1e-3);
    EXPECT_NEAR(P::MakeBand(P::kHighShelf, 1000.0, 12.0, 1.0, 1666).MagnitudeDb(22050.0), 12.0, 1e-3);
    EXPECT_NEAR(P::MakeBand(P::kPeak, 1000.0, 9.0, 3.0, 1666).MagnitudeDb(1000.0), 9.0, 1e-6);
    EXPECT_NEAR(P::MakeBand(P::kPeak, 1000.0, 9.0, 3.0, 1666).MagnitudeDb(20.0), 0.0, 0.05);
}

TEST(ParamEQCurveTest, AttributesThatCannotMakeADisplayAreRefused)
{
    struct Case
    {
        int mMin;
        int mMax;
        int mDbLines;
        int mFreqLines;
        size_t mIds;
        bool mOk;
    };
    // The integer ratio decides the last two rows: 20000 / 15000 is 1, an axis that would end
    // where it starts, while 20000 / 10000 is 2 and passes. Each line count must be at least 1,
    // and 13 ids are too few.
    const Case cases[] = {
        {12, 20000, 2, 11, 14, true}, {12, 20000, 1, 1, 14, true},  {12, 20000, 0, 11, 14, false},
        {12, 20000, 2, 0, 14, false}, {12, 20000, -3, 11, 14, false}, {0, 20000, 2, 11, 14, false},
        {-5, 20000, 2, 11, 14, false}, {30000, 20000, 2, 11, 14, false}, {12, 20000, 2, 11, 13, false},
        {15000, 20000, 2, 11, 14, false}, {10000, 20000, 2, 11, 14, true},
    };
    // An empty optional means the attributes are accepted, hence the negation before the
    // comparison with mOk.
    for (const Case& c : cases)
        EXPECT_EQ(!P::CheckAttributes(c.mMin, c.mMax, c.mDbLines, c.mFreqLines, c.mIds).has_value(), c.mOk)
            << c.mMin << ".." << c.mMax << " lines " << c.mDbLines << "/" << c.mFreqLines << " ids " << c.mIds;
}

TEST(ParamEQCurveTest, Labels)
{
    struct Case
    {
        float mValue;
        const char* mText;
    };
    // One decimal is kept and a zero decimal is dropped, so 1204.197 reads "1.2K" but 20000 reads
    // "20K".
    for (const Case c : {Case{20.0f, "20"}, Case{130.105f, "130.1"}, Case{1204.197f, "1.2K"},
                         Case{20000.0f, "20K"}, Case{12.0f, "12"}, Case{-40.0f, "-40"},
                         Case{-20.0f, "-20"}, Case{0.0f, "0"}, Case{319.81f, "319.8"}})
        EXPECT_EQ(P::Label(c.mValue), c.mText) << c.mValue;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
