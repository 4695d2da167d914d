#include "basictools/math/function/FunctionPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Talvesk::FunctionModel
{
namespace
{
// 216 x 116 with a margin of 8: a usable area of 200 x 100 from (8, 8).
constexpr float kWidth = 216.0f;
constexpr float kHeight = 116.0f;
constexpr float kMargin = 8.0f;

struct Xy
{
    float x;
    float y;
};

class FunctionPointsTest : public ::testing::Test
{
protected:
    FunctionPoints Make(const std::vector<FunctionRecord>& inRecords, bool inLooped)
    {
        FunctionPoints points(10, 8, inLooped);
        points.SetScreenProperty(kWidth, kHeight, kMargin);
        points.CreateFromList(inRecords.data(), inRecords.size());
        return points;
    }

    static std::vector<Xy> Values(const FunctionPoints& inPoints)
    {
        std::vector<Xy> values;
        for (const FunctionPoint& point : inPoints.GetPoints())
            values.push_back({point.mValueX, point.mValueY});
        return values;
    }

    static void ExpectValues(const FunctionPoints& inPoints, const std::vector<Xy>& inExpected)
    {
        ASSERT_EQ(inPoints.GetCount(), inExpected.size());
        for (size_t i = 0; i < inExpected.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "point " << i);
            EXPECT_NEAR(inPoints[i].mValueX, inExpected[i].x, 1e-6);
            EXPECT_NEAR(inPoints[i].mValueY, inExpected[i].y, 1e-6);
            EXPECT_EQ(inPoints[i].mIndex, i);
        }
    }

    // The function's value at x, from the model's own segments in value space.
    static float Evaluate(const FunctionPoints& inPoints, float inX)
    {
        const auto& p = inPoints.GetPoints();
        for (size_t i = 0; i + 1 < p.size(); ++i)
            if (inX >= p[i].mValueX && inX <= p[i + 1].mValueX && p[i].mValueX != p[i + 1].mValueX)
                return inPoints.Interpolate(p[i].mValueX, p[i].mValueY, p[i + 1].mValueX,
                                            p[i + 1].mValueY, inX, p[i].mBend);
        return NAN;
    }
};

TEST_F(FunctionPointsTest, ValueAndScreenPositionsConvertOverTheUsableArea)
{
    FunctionPoints points = Make({{0.25f, 0.75f, 0.5f}, {1.0f, 0.0f, 0.5f}}, false);
    EXPECT_FLOAT_EQ(points[0].mScreenX, 58.0f);
    EXPECT_FLOAT_EQ(points[0].mScreenY, 33.0f);
    EXPECT_FLOAT_EQ(points.PointCentreX(0), 58.0f);
    EXPECT_FLOAT_EQ(points.PointCentreY(0), 33.0f);
    EXPECT_EQ(points.PointSide(), 10);

    // Screen positions outside the area clamp the value, not the screen position.
    points.SetScreenPosition(0, -5.0f, 200.0f);
    EXPECT_FLOAT_EQ(points[0].mScreenX, -5.0f);
    EXPECT_FLOAT_EQ(points[0].mValueX, 0.0f);
    EXPECT_FLOAT_EQ(points[0].mValueY, 0.0f);
    points.SetScreenPosition(0, 108.0f, 8.0f);
    EXPECT_FLOAT_EQ(points[0].mValueX, 0.5f);
    EXPECT_FLOAT_EQ(points[0].mValueY, 1.0f);

    // Stored curvature c gives the bend (2c - 1) x 1000.
    const std::vector<FunctionRecord> curved = {{0.0f, 0.0f, 0.75f}, {1.0f, 1.0f, 0.25f}};
    FunctionPoints bent = Make(curved, true);
    EXPECT_FLOAT_EQ(bent[0].mBend, 500.0f);
    EXPECT_FLOAT_EQ(bent[1].mBend, -500.0f);
    EXPECT_FLOAT_EQ(bent[0].mCurvature, 0.75f);
}

TEST_F(FunctionPointsTest, InsertsAtAnEqualXLandBeforeOrAfterEveryPointThere)
{
    // A vertical jump at x = 0.5: (0.5, 0.2) then (0.5, 0.9).
    const std::vector<FunctionRecord> jump = {
        {0.0f, 0.0f, 0.5f}, {0.5f, 0.2f, 0.5f}, {0.5f, 0.9f, 0.5f}, {1.0f, 1.0f, 0.5f}};
    struct Case
    {
        bool beforeEqual;
        size_t expectedIndex;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 3}})
    {
        SCOPED_TRACE(c.beforeEqual ? "before equal" : "after equal");
        FunctionPoints points = Make(jump, false);
        const uint64_t id = points.AddPointAtValue(0.5f, 0.5f, 250.0f, c.beforeEqual);
        EXPECT_EQ(points.FindIndex(id), c.expectedIndex);
        EXPECT_EQ(points.GetLastAddedId(), id);
        EXPECT_FLOAT_EQ(points[c.expectedIndex].mCurvature, 0.625f);
        for (size_t i = 0; i < points.GetCount(); ++i)
            EXPECT_EQ(points[i].mIndex, i);
    }

    // A click at a screen x equal to a point's lands after it: x = 108 is value 0.5.
    FunctionPoints points = Make(jump, false);
    const uint64_t id = points.AddPointAtPosition(108.0f, 58.0f, true);
    EXPECT_EQ(points.FindIndex(id), 3u);
    EXPECT_FLOAT_EQ(points[3].mValueY, 0.5f);
    // Outside the area the click is clamped onto its edge.
    const uint64_t corner = points.AddPointAtPosition(500.0f, -20.0f, true);
    EXPECT_EQ(points.FindIndex(corner), 5u);
    EXPECT_FLOAT_EQ(points[5].mScreenX, 208.0f);
    EXPECT_FLOAT_EQ(points[5].mScreenY, 8.0f);
}

TEST_F(FunctionPointsTest, RemovalKeepsTheEndsOfAnUnloopedFunction)
{
    const std::vector<FunctionRecord> three = {
        {0.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.5f}};
    struct Case
    {
        bool looped;
        size_t remove;
        std::vector<Xy> expected;
    };
    const std::vector<Case> cases = {
        {false, 0, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}},
        {false, 2, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}},
        {false, 3, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}},
        {false, 1, {{0.0f, 0.0f}, {1.0f, 0.0f}}},
        {true, 0, {{0.5f, 1.0f}, {1.0f, 0.0f}}},
        {true, 2, {{0.0f, 0.0f}, {0.5f, 1.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "looped " << c.looped << " remove " << c.remove);
        FunctionPoints points = Make(three, c.looped);
        points.RemovePoint(c.remove);
        ExpectValues(points, c.expected);
    }

    // Down to one looped point: its wrap segment is hidden; with two it is shown.
    FunctionPoints looped = Make(three, true);
    looped.RemovePoint(0);
    EXPECT_TRUE(looped[1].mHandleVisible);
    looped.RemovePoint(0);
    ASSERT_EQ(looped.GetCount(), 1u);
    EXPECT_FALSE(looped[0].mHandleVisible);
    FunctionPoints open = Make(three, false);
    EXPECT_FALSE(open[2].mHandleVisible) << "no wrap segment without looping";
}

TEST_F(FunctionPointsTest, MovesStayBetweenTheNeighboursAndTheMargins)
{
    // Screen x of the points: 8, 108, 158, 208.
    const std::vector<FunctionRecord> four = {
        {0.0f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.75f, 0.5f, 0.5f}, {1.0f, 0.5f, 0.5f}};
    struct Case
    {
        bool looped;
        size_t index;
        int x;
        int y;
        float expectedX;
        float expectedY;
    };
    for (const Case& c : {
             Case{false, 0, 100, 50, 8.0f, 50.0f},    // first stays on the left margin
             Case{false, 3, 20, 50, 208.0f, 50.0f},   // last stays on the right margin
             Case{false, 1, 190, 50, 158.0f, 50.0f},  // never past the next point
             Case{false, 1, 2, 50, 8.0f, 50.0f},      // nor the previous one
             Case{false, 2, 130, -40, 130.0f, 8.0f},  // y within the margins
             Case{false, 2, 130, 400, 130.0f, 108.0f},
             Case{true, 0, 60, 50, 60.0f, 50.0f},     // looped ends move freely inside
             Case{true, 0, 130, 50, 108.0f, 50.0f},
             Case{true, 3, 130, 50, 158.0f, 50.0f},
             Case{true, 3, 300, 50, 208.0f, 50.0f},
         })
    {
        SCOPED_TRACE(testing::Message() << "looped " << c.looped << " index " << c.index << " to "
                                        << c.x << "," << c.y);
        FunctionPoints points = Make(four, c.looped);
        points.MovePoint(c.index, c.x, c.y, true);
        EXPECT_FLOAT_EQ(points[c.index].mScreenX, c.expectedX);
        EXPECT_FLOAT_EQ(points[c.index].mScreenY, c.expectedY);
    }
}

TEST_F(FunctionPointsTest, SnappingPullsOnlyWithinTheTolerance)
{
    // 16 columns of 12.5 px, tolerance 200 / 64 = 3.125; one row, tolerance 100 / 24.
    FunctionPoints points(10, 8, false);
    points.SetScreenProperty(kWidth, kHeight, kMargin);
    EXPECT_FLOAT_EQ(points.mSnapToleranceX, 3.125f);
    EXPECT_FLOAT_EQ(points.mSnapToleranceY, 100.0f / 24.0f);
    struct Case
    {
        bool snap;
        bool noSnap;
        float x;
        float y;
        float expectedX;
        float expectedY;
    };
    for (const Case& c : {
             Case{false, false, 23.0f, 11.0f, 23.0f, 11.0f},
             Case{true, true, 23.0f, 11.0f, 23.0f, 11.0f},
             Case{true, false, 23.0f, 11.0f, 20.5f, 8.0f},
             Case{true, false, 23.625f, 12.1666f, 20.5f, 8.0f},  // just inside both
             Case{true, false, 24.0f, 13.0f, 24.0f, 13.0f},      // just outside both
             Case{true, false, 205.0f, 105.0f, 208.0f, 108.0f},
         })
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        points.mSnap = c.snap;
        const auto [x, y] = points.Snap(c.x, c.y, c.noSnap);
        EXPECT_NEAR(x, c.expectedX, 1e-4);
        EXPECT_NEAR(y, c.expectedY, 1e-4);
    }
}

TEST_F(FunctionPointsTest, ShiftMovesByOneGridStepAndWrapsPastOne)
{
    struct Case
    {
        uint32_t grid;
        bool toLeft;
        std::vector<FunctionRecord> start;
        int expectedWraps;
        std::vector<Xy> expected;
    };
    const std::vector<Case> cases = {
        // 1 - step ends on 1 without wrapping; the point at 1 wraps to the step.
        {16, false, {{0.5f, 0.1f}, {0.9375f, 0.2f}, {1.0f, 0.3f}}, 1,
         {{0.0625f, 0.3f}, {0.5625f, 0.1f}, {1.0f, 0.2f}}},
        // The wrapped point sorts before one already at that x.
        {16, false, {{0.0f, 0.1f}, {1.0f, 0.9f}}, 1, {{0.0625f, 0.9f}, {0.0625f, 0.1f}}},
        {16, true, {{0.0f, 0.1f}, {0.5f, 0.2f}}, -1, {{0.4375f, 0.2f}, {0.9375f, 0.1f}}},
        {3, false, {{0.0f, 0.1f}, {0.5f, 0.2f}}, 0, {{1.0f / 6.0f, 0.1f}, {0.5f + 1.0f / 6.0f, 0.2f}}},
        {2, false, {{0.0f, 0.1f}, {0.5f, 0.2f}}, 0, {{0.25f, 0.1f}, {0.75f, 0.2f}}},
        {4, true, {{0.5f, 0.1f}}, 0, {{0.25f, 0.1f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "grid " << c.grid << " left " << c.toLeft);
        FunctionPoints points = Make(c.start, true);
        points.mGridX = c.grid;
        EXPECT_EQ(points.Shift(c.toLeft), c.expectedWraps);
        ExpectValues(points, c.expected);
    }

    FunctionPoints open = Make({{0.0f, 0.1f}, {1.0f, 0.2f}}, false);
    EXPECT_EQ(open.Shift(false), 0);
    ExpectValues(open, {{0.0f, 0.1f}, {1.0f, 0.2f}});
}

TEST_F(FunctionPointsTest, DuplicateRepeatsTheCompressedFunctionInTheSecondHalf)
{
    FunctionPoints points = Make({{0.0f, 0.1f, 0.5f}, {0.4f, 0.8f, 0.7f}, {1.0f, 0.3f, 0.5f}},
                                 true);
    const std::vector<uint64_t> added = points.Duplicate();
    EXPECT_EQ(added.size(), 3u);
    ExpectValues(points, {{0.0f, 0.1f}, {0.2f, 0.8f}, {0.5f, 0.3f}, {0.5f, 0.1f}, {0.7f, 0.8f},
                          {1.0f, 0.3f}});
    EXPECT_FLOAT_EQ(points[4].mBend, 400.0f) << "the copy keeps its original's bend";
}

TEST_F(FunctionPointsTest, FlipsMirrorTheFunctionInBothShapes)
{
    const std::vector<FunctionRecord> start = {
        {0.0f, 0.2f, 0.55f}, {0.3f, 0.9f, 0.4f}, {1.0f, 0.5f, 0.65f}};
    for (const bool tension : {false, true})
    {
        SCOPED_TRACE(tension ? "tension" : "exponential");
        FunctionPoints before = Make(start, true);
        before.mTensionMode = tension;
        FunctionPoints after = Make(start, true);
        after.mTensionMode = tension;
        after.FlipHorizontally();
        ExpectValues(after, {{0.0f, 0.5f}, {0.7f, 0.9f}, {1.0f, 0.2f}});
        EXPECT_FLOAT_EQ(after[0].mBend, 200.0f);
        EXPECT_FLOAT_EQ(after[1].mBend, -100.0f);
        EXPECT_FLOAT_EQ(after[2].mBend, -300.0f) << "the wrap takes the old wrap's bend";
        for (const float x : {0.05f, 0.2f, 0.31f, 0.5f, 0.9f})
            EXPECT_NEAR(after.GetCount() ? Evaluate(after, 1.0f - x) : 0.0f, Evaluate(before, x),
                        1e-4)
                << "at x = " << x;
    }
}

TEST_F(FunctionPointsTest, CurveShapes)
{
    FunctionPoints points(10, 8, false);
    struct Case
    {
        bool tension;
        float x;
        float bend;
        float expected;
    };
    for (const Case& c : {
             Case{false, 0.5f, 0.0f, 0.5f},
             Case{false, 0.25f, 1000.0f, 0.0f},    // a step holds y0
             Case{false, 0.25f, -1000.0f, 1.0f},   // or jumps to y1
             Case{true, 0.5f, 0.0f, 0.5f},         // raised cosine
             Case{true, 0.25f, 0.0f, 0.14644661f}, // (1 - cos(pi / 4)) / 2
             // T = 1000 at k = T: exponent 1001, flat until the very end.
             Case{true, 0.9f, 1000.0f, 0.0f},
             Case{true, 0.1f, -1000.0f, 1.0f},
         })
    {
        SCOPED_TRACE(testing::Message() << "tension " << c.tension << " x " << c.x << " bend "
                                        << c.bend);
        points.mTensionMode = c.tension;
        EXPECT_NEAR(points.Interpolate(0.0f, 0.0f, 1.0f, 1.0f, c.x, c.bend), c.expected, 1e-5);
    }
    EXPECT_FLOAT_EQ(points.Interpolate(0.5f, 0.3f, 0.5f, 0.9f, 0.5f, 0.0f), 0.3f);
}

TEST_F(FunctionPointsTest, SegmentHandlesSitOnTheCurveAndWrapIntoTheArea)
{
    FunctionPoints points = Make({{0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.5f}}, false);
    // Midpoint of (8, 108) to (208, 8), handle 8 px.
    EXPECT_EQ(points[0].mHandleLeft, 104);
    EXPECT_EQ(points[0].mHandleTop, 54);

    // The wrap from x = 0.9 (188) to 0.2 one period later (248): midpoint 218 wraps to 18.
    FunctionPoints looped = Make({{0.2f, 0.0f, 0.5f}, {0.9f, 1.0f, 0.5f}}, true);
    EXPECT_EQ(looped[1].mHandleLeft, 14);
    EXPECT_EQ(looped[1].mHandleTop, 54);
    EXPECT_TRUE(looped[1].mHandleVisible);
}

TEST_F(FunctionPointsTest, PolylineFollowsTheCurveWithinTheArea)
{
    // A single point: a flat line at its height (y up: 116 - 33 = 83).
    std::vector<float> vertices;
    Make({{0.5f, 0.75f, 0.5f}}, true).BuildCurveVertices(kWidth, kHeight, kMargin, 1000.0f,
                                                          vertices);
    EXPECT_EQ(vertices, (std::vector<float>{8.0f, 83.0f, 208.0f, 83.0f}));
    Make({}, true).BuildCurveVertices(kWidth, kHeight, kMargin, 1000.0f, vertices);
    EXPECT_EQ(vertices, (std::vector<float>{8.0f, 58.0f, 208.0f, 58.0f}));

    // Straight segments give their end vertices only; the last point already sits on the end.
    Make({{0.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.5f}}, false)
        .BuildCurveVertices(kWidth, kHeight, kMargin, 1000.0f, vertices);
    EXPECT_EQ(vertices, (std::vector<float>{8.0f, 8.0f, 108.0f, 108.0f, 208.0f, 8.0f}));

    // A bent rise: one vertex per whole pixel, rising, within the drawing area.
    FunctionPoints bent = Make({{0.0f, 0.0f, 0.8f}, {1.0f, 1.0f, 0.5f}}, false);
    bent.BuildCurveVertices(kWidth, kHeight, kMargin, 1000.0f, vertices);
    ASSERT_EQ(vertices.size(), 2u * 201u);
    for (size_t i = 2; i < vertices.size(); i += 2)
    {
        EXPECT_FLOAT_EQ(vertices[i] - vertices[i - 2], 1.0f);
        EXPECT_GE(vertices[i + 1], vertices[i - 1]);
        EXPECT_GE(vertices[i + 1], 8.0f);
        EXPECT_LE(vertices[i + 1], 108.0f);
    }
    // Bent by 600 (curvature 0.8): a late rise, below the straight line at the middle.
    EXPECT_LT(vertices[2 * 100 + 1], 58.0f - 10.0f);
    // A limit of 0 draws it straight.
    bent.BuildCurveVertices(kWidth, kHeight, kMargin, 0.0f, vertices);
    EXPECT_EQ(vertices, (std::vector<float>{8.0f, 8.0f, 208.0f, 108.0f}));

    // Looped: the wrap segment is drawn from the left edge and up to the right edge.
    FunctionPoints looped = Make({{0.25f, 0.5f, 0.5f}, {0.75f, 0.5f, 0.5f}}, true);
    looped.BuildCurveVertices(kWidth, kHeight, kMargin, 1000.0f, vertices);
    ASSERT_GE(vertices.size(), 4u);
    EXPECT_FLOAT_EQ(vertices.front(), 8.0f);
    EXPECT_FLOAT_EQ(vertices[vertices.size() - 2], 208.0f);
    for (size_t i = 1; i < vertices.size(); i += 2)
        EXPECT_FLOAT_EQ(vertices[i], 58.0f);

    // Drawn at twice the size, every x doubles.
    Make({{0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.5f}}, false)
        .BuildCurveVertices(2.0f * kWidth, 2.0f * kHeight, kMargin, 1000.0f, vertices);
    EXPECT_EQ(vertices, (std::vector<float>{16.0f, 16.0f, 416.0f, 216.0f}));
}

TEST_F(FunctionPointsTest, ShapesInsertJumpsAndReuseTheirOwnEnds)
{
    FunctionPoints points = Make({{0.0f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.5f}}, true);
    EXPECT_EQ(points.InsertShape(0.25f, 0.5f, 0.8f, ShapeType::Step).size(), 4u);
    ExpectValues(points, {{0.0f, 0.0f}, {0.25f, 0.0f}, {0.25f, 0.8f}, {0.5f, 0.8f},
                          {0.5f, 0.0f}, {1.0f, 0.0f}});
    // The same range again moves the existing ends instead of adding points.
    EXPECT_TRUE(points.InsertShape(0.25f, 0.5f, 0.3f, ShapeType::Step).empty());
    ExpectValues(points, {{0.0f, 0.0f}, {0.25f, 0.0f}, {0.25f, 0.3f}, {0.5f, 0.3f},
                          {0.5f, 0.0f}, {1.0f, 0.0f}});
    points.SetShapeLevel(0.25f, 0.5f, 0.6f, ShapeType::Step);
    ExpectValues(points, {{0.0f, 0.0f}, {0.25f, 0.0f}, {0.25f, 0.6f}, {0.5f, 0.6f},
                          {0.5f, 0.0f}, {1.0f, 0.0f}});

    struct Case
    {
        ShapeType type;
        std::vector<Xy> expected;
    };
    for (const Case& c : {
             Case{ShapeType::Step, {{0.2f, 0.4f}, {0.2f, 0.7f}, {0.6f, 0.7f}, {0.6f, 0.4f}}},
             Case{ShapeType::RampUp, {{0.2f, 0.4f}, {0.2f, 0.0f}, {0.6f, 0.7f}, {0.6f, 0.4f}}},
             Case{ShapeType::RampDown, {{0.2f, 0.4f}, {0.2f, 0.7f}, {0.6f, 0.0f}, {0.6f, 0.4f}}},
         })
    {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type));
        // A single point is replaced by the shape around its level.
        FunctionPoints single = Make({{0.5f, 0.4f, 0.5f}}, true);
        EXPECT_EQ(single.InsertShape(0.2f, 0.6f, 0.7f, c.type).size(), 4u);
        ExpectValues(single, c.expected);
    }

    // A ramp over a slope starts from the slope's own height at x0 and x1.
    FunctionPoints slope = Make({{0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.5f}}, false);
    slope.InsertShape(0.25f, 0.75f, 0.5f, ShapeType::RampUp);
    ExpectValues(slope, {{0.0f, 0.0f}, {0.25f, 0.25f}, {0.25f, 0.0f}, {0.75f, 0.5f},
                         {0.75f, 0.75f}, {1.0f, 1.0f}});
}
} // namespace
} // namespace Talvesk::FunctionModel
