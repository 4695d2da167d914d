/*
 * Checks two helpers for drawing a function: the alpha of each vertical grid line, and the place
 * of the playhead marker on a segment. The first needs only numbers; the second reads a
 * FunctionPoints whose screen size must be known, since its results are screen positions.
 */
#include "basictools/math/function/FunctionDrawing.h"

#include <gtest/gtest.h>

#include <vector>

namespace Talvesk::FunctionModel
{
namespace
{
TEST(FunctionDrawingTest, GridLinesAreStrongOnTheBeats)
{
    struct Case
    {
        uint32_t columns;
        std::vector<uint8_t> firstNine; // lines 0..8 for a grid alpha of 200
    };
    for (const Case& c : {
             Case{8, {200, 200, 200, 200, 200, 200, 200, 200, 200}},
             Case{12, {200, 70, 70, 200, 70, 70, 200, 70, 70}},
             Case{16, {200, 70, 70, 70, 200, 70, 70, 70, 200}},
             Case{32, {200, 70, 70, 70, 135, 70, 70, 70, 200}},
             Case{24, {200, 70, 70, 70, 70, 70, 70, 70, 200}},
         })
    {
        SCOPED_TRACE(c.columns);
        for (uint32_t i = 0; i < c.firstNine.size(); ++i)
            EXPECT_EQ(GridLineAlpha(200, c.columns, i), c.firstNine[i]) << "line " << i;
    }
    // 0.35 x 255 = 89.25 rounds to 89; 0.675 x 255 = 172.125 to 172.
    EXPECT_EQ(GridLineAlpha(255, 32, 1), 89);
    // 12 is a multiple of 4 but not of 8, hence the medium strength.
    EXPECT_EQ(GridLineAlpha(255, 32, 12), 172);
    EXPECT_EQ(GridLineAlpha(255, 32, 16), 255);
}

TEST(FunctionDrawingTest, ThePlayheadRunsAlongItsSegmentAndWrapsIntoTheArea)
{
    // 216 x 116, margin 8: usable 200 x 100.
    FunctionPoints points(10, 8, true);
    points.SetScreenProperty(216.0f, 116.0f, 8.0f);
    const std::vector<FunctionRecord> records = {{0.25f, 0.0f, 0.5f}, {0.75f, 1.0f, 0.5f}};
    points.CreateFromList(records.data(), records.size());

    // Two looped points have segments 1 (between them) and 2 (the wrap); other numbers give no
    // marker.
    for (const int32_t segment : {0, 3, -1})
        EXPECT_FALSE(FeedbackBounds(points, segment, 0.5f, 5.0f).has_value()) << segment;

    // Segment 1 from (58, 108) to (158, 8), straight: halfway is (108, 58).
    const auto middle = FeedbackBounds(points, 1, 0.5f, 5.0f);
    ASSERT_TRUE(middle.has_value());
    EXPECT_FLOAT_EQ(middle->mCentreX, 108.0f);
    EXPECT_FLOAT_EQ(middle->mCentreY, 58.0f);
    EXPECT_FLOAT_EQ(middle->mSide, 5.0f);
    const auto end = FeedbackBounds(points, 1, 1.0f, 5.0f);
    EXPECT_FLOAT_EQ(end->mCentreY, 8.0f) << "at the end: the end point's height";

    // Segment 2 wraps from (158, 8) to (258, 108): at 0.75 it is at 233, back to 33 on screen.
    const auto wrapped = FeedbackBounds(points, 2, 0.75f, 5.0f);
    ASSERT_TRUE(wrapped.has_value());
    // 158 + 0.75 x 100 = 233 is past the right edge at 208, so the usable width of 200 is
    // subtracted. The height is 8 + 0.75 x 100 = 83.
    EXPECT_FLOAT_EQ(wrapped->mCentreX, 33.0f);
    EXPECT_FLOAT_EQ(wrapped->mCentreY, 83.0f);
}
} // namespace
} // namespace Talvesk::FunctionModel
