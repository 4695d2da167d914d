/*
 * Checks, without any component or window, the arithmetic behind two drawn displays: the steepness
 * and point list of a tanh curve, and the rectangles of a room drawn as a box.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "orvcommon/src/gui/effects/DrawnScreenGeometry.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
TEST(DistortionScreenGeometryTest, SteepnessTable)
{
    // Drives outside 0 to 1 are held to the ends: -0.5 gives the 1.0 of drive 0, and 3.0 gives the
    // 6.0 of drive 1.
    const struct
    {
        float mDrive;
        float mK;
    } cases[] = {{-0.5f, 1.0f}, {0.0f, 1.0f}, {0.55f, 2.8f}, {0.1f, 1.2f},
                 {0.95f, 5.725f}, {1.0f, 6.0f}, {3.0f, 6.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(DistortionSteepness(c.mDrive), c.mK, 1e-5f) << c.mDrive;
}

TEST(DistortionScreenGeometryTest, TanhCurveAcrossTheWidth)
{
    // 100 x 63 with line width 3: y = (tanh((1 - 2i/100) k) + 1) * 30 + 3.
    const std::vector<float> points = DistortionCurvePoints(100, 63, 3.0f, 1.0f);
    ASSERT_EQ(points.size(), 200u);
    EXPECT_FLOAT_EQ(points[0], 0.0f);
    EXPECT_NEAR(points[1], (std::tanh(6.0f) + 1.0f) * 30.0f + 3.0f, 1e-4f);
    // At i = 50 the argument of tanh is 0, so y is 30 + 3 = 33.
    EXPECT_NEAR(points[2 * 50 + 1], 33.0f, 1e-4f);
    EXPECT_NEAR(points[2 * 75 + 1], (std::tanh(-3.0f) + 1.0f) * 30.0f + 3.0f, 1e-4f);
    EXPECT_TRUE(DistortionCurvePoints(0, 63, 3.0f, 1.0f).empty());
}

TEST(ReverbRoomGeometryTest, BoxFromHalfToFullSize)
{
    const RoomBox small = RoomBoxGeometry(200, 100, 0.0f);
    // bw 100, bh 50, ex 10, ey 5, x0 50, y0 25.
    EXPECT_EQ(small.mFrontX, 50);
    EXPECT_EQ(small.mFrontY, 30);
    EXPECT_EQ(small.mFrontWidth, 90);
    EXPECT_EQ(small.mFrontHeight, 45);
    // The back wall shares the right edge of the whole box: 69 + 81 = 150 = x0 + bw.
    EXPECT_EQ(small.mBackX, 69);
    EXPECT_EQ(small.mBackY, 25);
    EXPECT_EQ(small.mBackWidth, 81);
    EXPECT_EQ(small.mBackHeight, 40);
    EXPECT_EQ(small.mFrontBottom, 75);
    const RoomBox full = RoomBoxGeometry(200, 100, 1.0f);
    EXPECT_EQ(full.mFrontX, 0);
    EXPECT_EQ(full.mBackY, 0);
    EXPECT_EQ(full.mFrontWidth, 180);
    EXPECT_EQ(full.mFrontBottom, 100);
    EXPECT_EQ(full.mBackX + full.mBackWidth, 200);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
