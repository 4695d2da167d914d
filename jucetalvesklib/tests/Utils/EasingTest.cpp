/*
 * Pins the easing curves to fixed numbers, so a change to a formula, a branch point or a curve's
 * code shows up as a failed value. A curve name is turned into an integer code, and ComputeEasing
 * takes the progress and that code. Two tables cover the ordinary values within a small tolerance.
 * The later tests compare exactly at the branch points of the bounce curve and check unknown codes
 * and progress outside 0 to 1.
 */
#include "jucetalvesklib/src/Utils/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "constants/EasingNames.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
TEST(Easing, CurveValues)
{
    struct Case
    {
        const char* mName;
        float mProgress;
        float mExpected;
    };
    // The in-out curves are sampled on both sides of 0.5 where the halves use different formulas:
    // InOutQuad gives 2 * 0.25^2 = 0.125 at 0.25 and 1 - 2 * 0.25^2 = 0.875 at 0.75. The bounce
    // rows build on each other: Out(0.5) = 0.71875, In(0.5) = 1 - 0.71875 = 0.28125, and
    // InOut(0.25) is half of that, 0.140625.
    const Case cases[] = {
        {"Linear", 0.3f, 0.3f},
        {"InQuad", 0.5f, 0.25f},
        {"OutQuad", 0.5f, 0.75f},
        {"InOutQuad", 0.25f, 0.125f},
        {"InOutQuad", 0.75f, 0.875f},
        {"InCubic", 0.5f, 0.125f},
        {"OutCubic", 0.5f, 0.875f},
        {"InOutCubic", 0.25f, 0.0625f},
        {"InOutCubic", 0.75f, 0.9375f},
        {"InQuart", 0.5f, 0.0625f},
        {"OutQuart", 0.5f, 0.9375f},
        {"InOutQuart", 0.25f, 0.03125f},
        {"InQuint", 0.5f, 0.03125f},
        {"OutQuint", 0.5f, 0.96875f},
        {"InOutQuint", 0.25f, 0.015625f},
        {"SineEaseIn", 0.25f, 0.0761205f},
        {"SineEaseIn", 0.5f, 0.2928932f},
        {"SineEaseOut", 0.5f, 0.7071068f},
        {"SineEaseInOut", 0.25f, 0.1464466f},
        {"CircularEaseIn", 0.5f, 0.1339746f},
        {"CircularEaseOut", 0.5f, 0.8660254f},
        {"CircularEaseInOut", 0.25f, 0.0669873f},
        {"CircularEaseInOut", 0.75f, 0.9330127f},
        {"ExponentialEaseIn", 0.5f, 0.03125f},
        {"ExponentialEaseOut", 0.5f, 0.96875f},
        {"ExponentialEaseInOut", 0.25f, 0.015625f},
        {"ExponentialEaseInOut", 0.75f, 0.984375f},
        {"ElasticEaseIn", 0.5f, -0.0220971f},
        {"ElasticEaseOut", 0.5f, 1.0220971f},
        {"ElasticEaseInOut", 0.5f, 0.5f},
        {"BackEaseIn", 0.5f, -0.0044095f},
        {"BackEaseOut", 0.5f, 0.9583333f},
        {"BackEaseInOut", 0.25f, -0.1875f},
        {"BounceEaseOut", 0.2f, 0.3025f},
        {"BounceEaseOut", 0.5f, 0.71875f},
        {"BounceEaseIn", 0.5f, 0.28125f},
        {"BounceEaseInOut", 0.25f, 0.140625f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ComputeEasing(c.mProgress, EasingNames::GetEasingFromName(c.mName)),
                    c.mExpected, 1e-5f)
            << c.mName << " at " << c.mProgress;
}

TEST(Easing, EveryCurveAtItsQuarterPoints)
{
    struct Row
    {
        const char* mName;
        // The expected code is written out, so reordering or renumbering the curves fails here
        // even if each name still finds its own formula.
        int32_t mIndex;
        float mAt[4]; // at 0, 0.25, 0.5, 1
    };
    // The end points matter as much as the middle: the plain formula 2^(10 * (x - 1)) gives about
    // 0.00098 at x = 0, far outside the tolerance, so ExponentialEaseIn has to return 0 there.
    const Row rows[] = {
        {"Linear", 0, {0.f, 0.25f, 0.5f, 1.f}},
        {"InQuad", 1, {0.f, 0.0625f, 0.25f, 1.f}},
        {"OutQuad", 2, {0.f, 0.4375f, 0.75f, 1.f}},
        {"InOutQuad", 3, {0.f, 0.125f, 0.5f, 1.f}},
        {"InCubic", 4, {0.f, 0.015625f, 0.125f, 1.f}},
        {"OutCubic", 5, {0.f, 0.578125f, 0.875f, 1.f}},
        {"InOutCubic", 6, {0.f, 0.0625f, 0.5f, 1.f}},
        {"InQuart", 7, {0.f, 0.00390625f, 0.0625f, 1.f}},
        {"OutQuart", 8, {0.f, 0.6835938f, 0.9375f, 1.f}},
        {"InOutQuart", 9, {0.f, 0.03125f, 0.5f, 1.f}},
        {"InQuint", 10, {0.f, 0.0009765625f, 0.03125f, 1.f}},
        {"OutQuint", 11, {0.f, 0.7626953f, 0.96875f, 1.f}},
        {"InOutQuint", 12, {0.f, 0.015625f, 0.5f, 1.f}},
        {"SineEaseIn", 13, {0.f, 0.07612047f, 0.2928932f, 1.f}},
        {"SineEaseOut", 14, {0.f, 0.3826834f, 0.7071068f, 1.f}},
        {"SineEaseInOut", 15, {0.f, 0.1464466f, 0.5f, 1.f}},
        {"CircularEaseIn", 16, {0.f, 0.03175416f, 0.1339746f, 1.f}},
        {"CircularEaseOut", 17, {0.f, 0.6614378f, 0.8660254f, 1.f}},
        {"CircularEaseInOut", 18, {0.f, 0.0669873f, 0.5f, 1.f}},
        {"ExponentialEaseIn", 19, {0.f, 0.005524272f, 0.03125f, 1.f}},
        {"ExponentialEaseOut", 20, {0.f, 0.8232233f, 0.96875f, 1.f}},
        {"ExponentialEaseInOut", 21, {0.f, 0.015625f, 0.5f, 1.f}},
        {"ElasticEaseIn", 22, {0.f, -0.005103762f, -0.02209709f, 1.f}},
        {"ElasticEaseOut", 23, {0.f, 0.9323505f, 1.022097f, 1.f}},
        {"ElasticEaseInOut", 24, {0.f, -0.01104854f, 0.5f, 1.f}},
        // sin(x pi / 6) leaves this curve at 1 - sin(pi / 6) = 0.5 at the end.
        {"BackEaseIn", 25, {0.f, -0.01700655f, -0.004409523f, 0.5f}},
        {"BackEaseOut", 26, {0.f, 0.6665133f, 0.9583333f, 1.f}},
        {"BackEaseInOut", 27, {0.f, -0.1875f, 0.5f, 1.f}},
        {"BounceEaseIn", 28, {0.f, 0.04113637f, 0.28125f, 1.f}},
        {"BounceEaseOut", 29, {0.f, 0.4726562f, 0.71875f, 1.f}},
        {"BounceEaseInOut", 30, {0.f, 0.140625f, 0.5f, 1.f}},
    };
    // Must stay in step with the four columns of mAt, as both are read with the same index.
    const float at[4] = {0.f, 0.25f, 0.5f, 1.f};
    for (const Row& row : rows)
    {
        EXPECT_EQ(EasingNames::GetEasingFromName(row.mName), row.mIndex) << row.mName;
        // Uses the code from the row, not the one looked up, so a wrong name mapping and a wrong
        // formula fail separately.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(ComputeEasing(at[i], row.mIndex), row.mAt[i], 2e-6f)
                << row.mName << " at " << at[i];
    }
    // Exact, without tolerance: an animation must land on its end value. The last bounce
    // polynomial gives 10.8 - 20.52 + 10.72 = 1 at x = 1, and rounding may not leave it just
    // beside 1.
    EXPECT_EQ(ComputeEasing(1.f, 29), 1.f);
    EXPECT_EQ(ComputeEasing(0.f, 28), 0.f);
    // Powers of two have no rounding error in float: 8 * 0.5^4 = 0.5 and 8 * 0.25^4 = 0.03125, so
    // equality can be asked for.
    EXPECT_EQ(ComputeEasing(0.5f, 9), 0.5f);
    EXPECT_EQ(ComputeEasing(0.25f, 9), 0.03125f);
}

TEST(Easing, BounceBranchIsChosenInDoublePrecision)
{
    // 0.9f lies just below 0.9, so the third polynomial applies, not the last one.
    const float x = 0.9f;
    // Written in float and in this order of terms because the comparison allows no rounding
    // difference. Changing the arithmetic on either side can break it in the last bit.
    const float third = 12.066482f * x * x - 19.635458f * x + 8.898061f;
    const float last = 10.8f * x * x - 20.52f * x + 10.72f;
    // Both polynomials come to about 1 near 0.9. If they were equal here, the next check could not
    // tell which branch ran.
    ASSERT_NE(third, last);
    EXPECT_EQ(ComputeEasing(x, 29), third);
    // BounceEaseIn mirrors BounceEaseOut as 1 - Out(1 - x). For 0.9f both subtractions are exact
    // in float, so the mirrored call reaches the same x and the same branch.
    EXPECT_EQ(ComputeEasing(1.f - x, 28), 1.f - third);
    // Just above the branch point the last polynomial takes over.
    const float above = std::nextafter(0.9f, 1.f);
    EXPECT_EQ(ComputeEasing(above, 29), 10.8f * above * above - 20.52f * above + 10.72f);
    // The first branch ends strictly below 4/11.
    const float belowQuarter = std::nextafter(static_cast<float>(4.0 / 11.0), 0.f);
    // The value is about 0.3636. Converting 4/11 to float may round up, so one step towards 0
    // makes sure that it lies below the branch point.
    EXPECT_EQ(ComputeEasing(belowQuarter, 29), 7.5625f * belowQuarter * belowQuarter);
}

TEST(Easing, UnknownNamesAndCodesEaseLinearly)
{
    // Names must match in case and in full: "inquad" and "Bounce" both fall back to code 0, which
    // is Linear.
    EXPECT_EQ(EasingNames::GetEasingFromName("inquad"), 0);
    EXPECT_EQ(EasingNames::GetEasingFromName("Bounce"), 0);
    EXPECT_EQ(EasingNames::GetEasingFromName(""), 0);
    // The valid codes run from 0 to 30, so 31 and -1 are the nearest ones outside on either side.
    EXPECT_FLOAT_EQ(ComputeEasing(0.3f, 31), 0.3f);
    EXPECT_FLOAT_EQ(ComputeEasing(0.3f, -1), 0.3f);
}

TEST(Easing, ProgressOutsideTheUnitRangeIsClamped)
{
    for (int32_t code = 0; code <= 30; ++code)
    {
        // Compared with the curve's own end value and not with 1, because BackEaseIn (code 25)
        // ends at 0.5.
        EXPECT_EQ(ComputeEasing(1.5f, code), ComputeEasing(1.f, code)) << code;
        EXPECT_EQ(ComputeEasing(-0.5f, code), ComputeEasing(0.f, code)) << code;
        // NaN compares false with everything, so a clamp made only of "below 0" and "above 1"
        // tests would let it through. It has to come out as progress 0.
        EXPECT_EQ(ComputeEasing(std::numeric_limits<float>::quiet_NaN(), code),
                  ComputeEasing(0.f, code))
            << code;
    }
}

} // namespace
} // namespace Talvesk::JuceTalveskLib
