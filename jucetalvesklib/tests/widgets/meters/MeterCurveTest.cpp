/*
 * Checks the plain functions behind the meters against tables of worked values: level to scale
 * position, milliseconds to timer ticks, the file name of the peak strip, the peak text and the
 * reset-mode choices. No component, timer or message loop is involved, so each case is a direct
 * call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "jucetalvesklib/src/widgets/meters/MeterCurve.h"
#include "testsupport/src/CommaDecimalLocale.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
TEST(MeterCurveTest, PpmPositionAtEveryBreakpointAndBetween)
{
    struct Case
    {
        double mDb;
        float mPosition;
    };
    // The breakpoints, a point inside each segment, and the ends.
    const Case cases[] = {
        {0.0, 1.f},      {-10.0, 0.75f},  {-20.0, 0.5f},  {-25.0, 0.4f},     {-30.0, 0.3f},
        {-35.0, 0.225f}, {-40.0, 0.15f},  {-45.0, 0.1125f}, {-50.0, 0.075f}, {-55.0, 0.0625f},
        {-60.0, 0.05f},  {-65.0, 0.025f}, {-70.0, 0.f},   {-80.0, 0.f},      {6.0206, 1.150515f},
    };
    for (const Case& c : cases)
    {
        // Turns decibels into the linear level the function expects: -20 dB is 0.1 and lands at
        // 0.5. Above 0 dB the top slope of 0.025 per dB continues, so 6.0206 dB, a level of 2,
        // gives about 1.1505.
        const float amplitude = static_cast<float>(std::pow(10.0, c.mDb / 20.0));
        EXPECT_NEAR(ToPpmPosition(amplitude), c.mPosition, 2e-5f) << c.mDb << " dB";
    }
    // Just either side of each breakpoint the segments meet without a jump.
    for (const double breakpoint : {0.1, 0.031622775, 0.01, 0.0031622776, 0.001, 0.00031622776})
    {
        // The two levels are about 0.0017 dB apart. On the steepest slope that moves the position
        // by roughly 0.00004, well inside the tolerance, so a larger difference means the segments
        // don't join.
        const float below = ToPpmPosition(static_cast<float>(breakpoint * 0.9999));
        const float above = ToPpmPosition(static_cast<float>(breakpoint * 1.0001));
        EXPECT_NEAR(below, above, 1e-4f) << breakpoint;
        EXPECT_LT(below, above) << breakpoint;
    }
    // About -70.5 dB, just under the foot of the scale.
    EXPECT_EQ(ToPpmPosition(0.0003f), 0.f);
    EXPECT_EQ(ToPpmPosition(0.f), 0.f);
    EXPECT_EQ(ToPpmPosition(-1.f), 0.f);
    // NaN compares false with everything, so a plain "below the floor" test wouldn't catch it. It
    // has to end at 0 like silence.
    EXPECT_EQ(ToPpmPosition(std::nanf("")), 0.f);
    EXPECT_NEAR(ToPpmPosition(2.f), 1.1505f, 1e-4f);
}

TEST(MeterCurveTest, TicksTruncateMillisecondsTimesOneFortieth)
{
    struct Case
    {
        double mMs;
        int mTicks;
    };
    // One tick is 40 ms and the fraction is cut off towards zero: 1500 / 40 = 37.5 gives 37, and
    // -50 gives -1 where rounding down would give -2.
    const Case cases[] = {{400.0, 10}, {30.0, 0}, {39.9, 0}, {40.0, 1}, {79.0, 1}, {0.0, 0}, {-50.0, -1}, {1500.0, 37}};
    for (const Case& c : cases)
        EXPECT_EQ(MillisecondsToTicks(c.mMs), c.mTicks) << c.mMs;
}

TEST(MeterCurveTest, PeakStripNameFromTheMeterImage)
{
    struct Case
    {
        const char* mImage;
        int mCount;
        bool mBracket;
        const char* mExpected;
    };
    // The count goes in front of the extension, and the bracket form needs both the flag and an
    // .astr image. A dot in a folder name is no extension, as gui.v2/meter shows.
    const Case cases[] = {
        {"meter.png", 10, false, "meter10.png"},
        {"meter.png", 10, true, "meter10.png"},
        {"meter.astr", 10, true, "meter.astr[10]"},
        {"meter.astr", 10, false, "meter10.astr"},
        {"img/meter.png", 1, false, "img/meter.png"}, // one frame: the image itself
        {"img/meter.png", 0, true, "img/meter.png"},
        {"gui.v2/meter", 4, false, "gui.v2/meter4"},
        {"", 3, false, "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DerivePeakImagePath(c.mImage, c.mCount, c.mBracket), c.mExpected) << c.mImage;
}

TEST(MeterCurveTest, PeakTextInfClipAndDecibelsWithALineFeed)
{
    struct Case
    {
        float mLevel;
        bool mUnit;
        const char* mExpected;
    };
    // The number is 20 times the base-10 logarithm of the level, so 0.5 gives -6.02, printed as
    // -6.0. CLIP is for exactly 1, and 2 prints as 6.0. Dropping the unit keeps the line feed; the
    // two words have none.
    const Case cases[] = {
        {0.f, true, "-inf"},        {1.f, true, "CLIP"},         {0.5f, true, "-6.0 dB\n"},
        {0.001f, true, "-60.0 dB\n"}, {0.5f, false, "-6.0\n"},    {2.f, true, "6.0 dB\n"},
        // In the clip zone but not exactly full scale: printed as a number, sign kept.
        {0.9995f, true, "-0.0 dB\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeakDisplayText(c.mLevel, c.mUnit), c.mExpected) << c.mLevel;
    // A host running in a comma locale changes nothing.
    const ::Talvesk::Test::ScopedCommaDecimalLocale comma;
    // If the locale weren't really active, the second pass would repeat the first and prove
    // nothing.
    ASSERT_TRUE(comma.IsActive());
    for (const Case& c : cases)
        EXPECT_EQ(PeakDisplayText(c.mLevel, c.mUnit), c.mExpected) << "comma locale " << c.mLevel;
}

TEST(MeterCurveTest, ResetModeTablesOfTheReadoutAndTheClipLight)
{
    struct Case
    {
        int mItem;
        ResetModeChoice mDisplay;
        ResetModeChoice mClip;
    };
    // Each choice lists whether the reset is timed, the time in ms and whether the old time is
    // kept. Item 0 is where the tables differ most: the readout gets no timed reset, the clip
    // light one of 200 ms.
    const Case cases[] = {
        {0, {false, 0, false}, {true, 200, false}},   {1, {false, 0, true}, {false, 0, false}},
        {2, {true, 1500, false}, {true, 1500, false}}, {3, {true, 3000, false}, {true, 3000, false}},
        {4, {false, 0, true}, {false, 0, false}},     {-1, {false, 0, true}, {false, 0, false}},
    };
    for (const Case& c : cases)
    {
        const ResetModeChoice display = PeakDisplayResetMode(c.mItem);
        EXPECT_EQ(display.mTimed, c.mDisplay.mTimed) << c.mItem;
        EXPECT_EQ(display.mKeepTime, c.mDisplay.mKeepTime) << c.mItem;
        // When the old time is kept, the time in the choice carries no meaning, so it is left out
        // of the comparison.
        if (!display.mKeepTime)
        {
            EXPECT_EQ(display.mTimeMs, c.mDisplay.mTimeMs) << c.mItem;
        }
        const ResetModeChoice clip = ClipResetMode(c.mItem);
        EXPECT_EQ(clip.mTimed, c.mClip.mTimed) << c.mItem;
        EXPECT_EQ(clip.mTimeMs, c.mClip.mTimeMs) << c.mItem;
        EXPECT_FALSE(clip.mKeepTime) << c.mItem;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
