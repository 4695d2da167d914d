#include <gtest/gtest.h>

#include "jucetalvesklib/src/widgets/sliders/PrecisionRemainder.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
TEST(PrecisionRemainderTest, RemainderIsFineTextLessMainText)
{
    struct Case
    {
        float mValue;
        int32_t mPrecision;
        int32_t mFine;
        float mRemainder;
    };
    const Case cases[] = {
        {1.234f, 1, 3, 0.034f},
        {-1.234f, 1, 3, -0.034f},
        {1.2f, 1, 3, 0.0f},
        // Half away from zero at the main precision: the remainder turns negative.
        {1.25f, 1, 3, -0.05f},
        {1.25f, 1, 1, 0.0f},
        {7.0f, 0, 2, 0.0f},
        {7.4f, 0, 2, 0.4f},
        // Automatic fine precision below 10 shows two decimals.
        {3.456f, 0, -1, 0.46f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GetPrecisionRemainder(c.mValue, c.mPrecision, c.mFine), c.mRemainder, 1e-5f)
            << c.mValue << " at " << c.mPrecision << "/" << c.mFine;
}

TEST(PrecisionRemainderTest, CoarseSnapKeepsTheFineDigits)
{
    struct Case
    {
        float mValue;
        bool mFine;
        float mRemainder;
        float mSnapped;
    };
    const Case cases[] = {
        // 1.234 taken at the press, dragged up by 0.3 at the main precision.
        {1.534f, false, 0.034f, 1.534f},
        {1.56f, false, 0.034f, 1.634f},
        {1.56f, false, 0.0f, 1.6f},
        {1.5678f, true, 0.034f, 1.568f},
        {-0.44f, false, -0.034f, -0.434f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SnapMappedValue(c.mValue, 1, 3, c.mFine, c.mRemainder), c.mSnapped, 1e-5f)
            << c.mValue;

    const float remainder = GetPrecisionRemainder(1.234f, 1, 3);
    EXPECT_NEAR(SnapMappedValue(1.234f + 0.3f, 1, 3, false, remainder), 1.534f, 1e-5f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
