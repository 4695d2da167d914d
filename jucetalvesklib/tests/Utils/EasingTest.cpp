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
        {"BackEaseIn", 0.5f, -0.375f},
        {"BackEaseOut", 0.5f, 1.375f},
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

TEST(Easing, EveryCurveRunsFromZeroToOneAndClampsItsProgress)
{
    for (int32_t code = 0; code <= 30; ++code)
    {
        EXPECT_NEAR(ComputeEasing(0.f, code), 0.f, 1e-6f) << code;
        EXPECT_NEAR(ComputeEasing(1.f, code), 1.f, 1e-6f) << code;
        EXPECT_EQ(ComputeEasing(1.5f, code), ComputeEasing(1.f, code)) << code;
        EXPECT_EQ(ComputeEasing(-0.5f, code), ComputeEasing(0.f, code)) << code;
        EXPECT_EQ(ComputeEasing(std::numeric_limits<float>::quiet_NaN(), code),
                  ComputeEasing(0.f, code))
            << code;
    }
    // Unknown codes ease linearly.
    EXPECT_FLOAT_EQ(ComputeEasing(0.3f, 31), 0.3f);
    EXPECT_FLOAT_EQ(ComputeEasing(0.3f, -1), 0.3f);
}

} // namespace
} // namespace Talvesk::JuceTalveskLib
