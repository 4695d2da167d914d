/*
 * Checks the arithmetic behind drawing a filter curve and dragging on it. Positions become
 * frequencies on a logarithmic axis, values become x, y pairs, and those pairs are closed into a
 * polygon for filling. These helpers keep no state, while AxisDrag remembers the press, the last
 * position and the chosen axis from Press through the Drag calls to Release.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "jucetalvesklib/src/widgets/filterScreen/FilterCurve.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace C = FilterCurve;

TEST(FrequencyAxisTest, MapsPositionsLogarithmicallyAndClamps)
{
    const FrequencyAxis axis;
    EXPECT_FLOAT_EQ(axis.FrequencyAt(0.0f), 20.0f);
    // The middle of a logarithmic axis is the geometric mean of its ends, here about 632 Hz. For
    // 50 to 5000 Hz it is 500, as the span is two decades.
    EXPECT_NEAR(axis.FrequencyAt(0.5f), 20.0 * std::sqrt(1000.0), 0.05);
    EXPECT_NEAR(axis.FrequencyAt(1.0f), 20000.0f, 0.05f);
    EXPECT_FLOAT_EQ(axis.FrequencyAt(-3.0f), 20.0f);
    EXPECT_LE(axis.FrequencyAt(7.0f), 20000.0f);
    const FrequencyAxis custom = FrequencyAxis::FromRange(50.0f, 5000.0f);
    EXPECT_NEAR(custom.FrequencyAt(0.5f), 500.0f, 0.01f);
    EXPECT_NEAR(custom.mLog10Span, 2.0f, 1e-6);
}

TEST(FilterCurveTest, GridHasTwoPointsPerColumn)
{
    const std::vector<float> grid = C::FrequencyGrid(400, FrequencyAxis{});
    ASSERT_EQ(grid.size(), 800u);
    EXPECT_FLOAT_EQ(grid[0], 20.0f);
    EXPECT_NEAR(grid[400], 20.0 * std::sqrt(1000.0), 0.05);
    // Point i lies at position i / 800, so the last one stops at 799 / 800, about 19.8 kHz, and
    // not at the axis end.
    EXPECT_NEAR(grid[799], std::pow(10.0, 1.30103 + 799.0 / 800.0 * 3.0), 0.5);
    for (size_t i = 1; i < grid.size(); ++i)
        EXPECT_GT(grid[i], grid[i - 1]);
    EXPECT_TRUE(C::FrequencyGrid(0, FrequencyAxis{}).empty());
}

TEST(FilterCurveTest, PointsLeaveTheScreenOutsideTheAxis)
{
    struct Case
    {
        float mValue;
        float mY;
    };
    // NaN compares false with either limit, so it needs a rule of its own: it counts as below the
    // axis and gives -10. Values outside land 10 px beyond the edge, however small the excess.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Axis -80..60 over 140 px: one pixel per dB.
    for (const Case c : {Case{-80.0f, 0.0f}, Case{60.0f, 140.0f}, Case{0.0f, 80.0f},
                         Case{-80.5f, -10.0f}, Case{60.5f, 150.0f}, Case{nan, -10.0f},
                         Case{-inf, -10.0f}, Case{inf, 150.0f}})
        EXPECT_FLOAT_EQ(C::PointY(c.mValue, -80.0f, 60.0f, 140.0f), c.mY) << c.mValue;
}

TEST(FilterCurveTest, FillPolygonClosesAlongTheBottom)
{
    const std::vector<float> values{0.0f, 10.0f, -100.0f};
    std::vector<float> points;
    C::BuildPoints(values, -80.0f, 60.0f, 140.0f, points);
    // Pairs of x and y, where x is the index of the value.
    EXPECT_EQ(points, (std::vector<float>{0, 80, 1, 90, 2, -10}));
    std::vector<float> polygon;
    C::BuildFillPolygon(points, 2, polygon);
    // After the curve come the lower right corner, the lower left corner and the first point
    // again. With two points per column, a width of 2 ends at x = 4.
    EXPECT_EQ(polygon, (std::vector<float>{0, 80, 1, 90, 2, -10, 4, 0, 0, 0, 0, 80}));
}

TEST(FilterCurveTest, AdaptedTopAndFillAlpha)
{
    EXPECT_FALSE(C::AdaptedTop(std::vector<float>{}, 60.0f).has_value());
    // The top moves only if the peak exceeds it, and then leaves 3 above the peak: 70 gives 73.
    EXPECT_FLOAT_EQ(*C::AdaptedTop(std::vector<float>{1.0f, 70.0f, 3.0f}, 60.0f), 73.0f);
    EXPECT_FLOAT_EQ(*C::AdaptedTop(std::vector<float>{1.0f, 50.0f}, 60.0f), 60.0f);
    struct Case
    {
        float mAmount;
        int mAlpha;
    };
    // Scaled by 255, rounded and limited: 0.5 gives 127.5 and so 128, and 0.002 gives 0.51 and so
    // 1.
    for (const Case c : {Case{0.5f, 128}, Case{0.4f, 102}, Case{0.0f, 0}, Case{-1.0f, 0},
                         Case{1.0f, 255}, Case{3.0f, 255}, Case{0.002f, 1}})
        EXPECT_EQ(C::FillAlpha(c.mAmount), c.mAlpha) << c.mAmount;
}

TEST(AxisDragTest, DeadZoneThenAxisWithHysteresis)
{
    struct Move
    {
        // Mouse position measured from the press, not from the previous move.
        int mX;
        int mY;
        bool mStep;
        bool mHorizontal;
        // Distance since the previous move along the axis in use; upwards counts as positive.
        int mPixels;
    };
    struct Case
    {
        const char* mName;
        std::vector<Move> mMoves;
    };
    // In the last row (18, -3) lies 2 across and 3 up from the move before, and 2 >= 3 - 1 keeps
    // it horizontal. Then (19, -6) adds 1 across and 3 up; 1 < 2 turns it vertical with 3 pixels.
    const Case cases[] = {
        // 10 right and 3 down stays in the dead zone.
        {"dead zone", {{10, 3, false, false, 0}, {15, 15, false, false, 0}}},
        // Horizontal is tested first; the move that picks it moves nothing.
        {"horizontal", {{16, 20, true, true, 0}, {26, 23, true, true, 10}, {26, 23, true, true, 0}}},
        {"vertical up", {{3, -16, true, false, 0}, {4, -26, true, false, 10}, {4, -20, true, false, -6}}},
        // Vertical turns horizontal only at |dx| >= |dy| + 2.
        {"to horizontal", {{0, -16, true, false, 0}, {1, -16, true, false, 0}, {3, -16, true, true, 2}}},
        // Horizontal stays while |dx| >= |dy| - 1.
        {"stays horizontal", {{16, 0, true, true, 0}, {18, -3, true, true, 2}, {19, -6, true, false, 3}}},
    };
    for (const Case& c : cases)
    {
        C::AxisDrag drag;
        drag.Press(0, 0);
        for (const Move& m : c.mMoves)
        {
            const auto step = drag.Drag(m.mX, m.mY);
            ASSERT_EQ(step.has_value(), m.mStep) << c.mName << " at " << m.mX << "," << m.mY;
            if (step)
            {
                EXPECT_EQ(step->mHorizontal, m.mHorizontal) << c.mName << " at " << m.mX << "," << m.mY;
                EXPECT_EQ(step->mPixels, m.mPixels) << c.mName << " at " << m.mX << "," << m.mY;
            }
        }
        drag.Release();
        EXPECT_FALSE(drag.IsHorizontal());
        EXPECT_FALSE(drag.IsVertical());
    }
}

TEST(AxisDragTest, SevenHundredFiftyPixelsCoverTheRange)
{
    C::AxisDrag drag;
    drag.Press(100, 1000);
    // Sixteen pixels up leave the dead zone and choose the axis without moving the value. The 750
    // single-pixel moves from 983 down to 234 then add 1 / 750 each.
    ASSERT_TRUE(drag.Drag(100, 984).has_value());
    float value = 0.0f;
    for (int y = 983; y >= 984 - 750; --y)
    {
        const auto step = drag.Drag(100, y);
        ASSERT_TRUE(step && !step->mHorizontal);
        value = std::clamp(value + static_cast<float>(step->mPixels) / 750.0f, 0.0f, 1.0f);
    }
    EXPECT_NEAR(value, 1.0f, 1e-4);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
