// The geometry of the OpenGL displays, checked by value without a context: arcs, ellipse rims,
// thick-line strips, Bezier and path flattening, feather bands and the curve chunk planner.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "jucetalvesklib/src/widgets/opengl/GLGeometry.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Point = juce::Point<float>;
constexpr float kPi = 3.14159265358979f;

std::vector<Point> Vertices(const VertexArray& inArray)
{
    std::vector<Point> points;
    for (size_t i = 0; i + 1 < inArray.size(); i += 2)
        points.emplace_back(inArray[i], inArray[i + 1]);
    return points;
}

void ExpectNear(Point inActual, Point inExpected, const char* inWhat, float inTolerance = 1e-4f)
{
    EXPECT_NEAR(inActual.x, inExpected.x, inTolerance) << inWhat;
    EXPECT_NEAR(inActual.y, inExpected.y, inTolerance) << inWhat;
}

TEST(GLGeometryTest, ArcsAppendSegmentsPlusOnePointsOnlyForIncreasingAngles)
{
    const struct
    {
        float mStart;
        float mEnd;
        size_t mExpected;
    } cases[] = {{0.0f, kPi, 5}, {kPi, kPi, 0}, {kPi, 0.0f, 0}, {-1.0f, -0.5f, 5}};
    for (const auto& c : cases)
    {
        Polyline points{{7.0f, 7.0f}};
        AppendArcPoints(points, {1.0f, 2.0f}, 3.0f, 4, c.mStart, c.mEnd);
        ASSERT_EQ(points.size(), c.mExpected + 1) << c.mStart << " " << c.mEnd;
        if (c.mExpected == 0)
            continue;
        ExpectNear(points[1], {1.0f + 3.0f * std::cos(c.mStart), 2.0f + 3.0f * std::sin(c.mStart)},
                   "first");
        ExpectNear(points.back(), {1.0f + 3.0f * std::cos(c.mEnd), 2.0f + 3.0f * std::sin(c.mEnd)},
                   "last");
    }
    // Half a turn from 0: the middle point is straight up (y up).
    Polyline half;
    AppendArcPoints(half, {0.0f, 0.0f}, 2.0f, 2, 0.0f, kPi);
    ExpectNear(half[1], {0.0f, 2.0f}, "middle");
}

TEST(GLGeometryTest, EllipsesUseBetweenTwentyAndHalfTheLargerRadiusSegments)
{
    const struct
    {
        float mRadiusX;
        float mRadiusY;
        int mSegments;
    } cases[] = {{10.0f, 30.0f, 20}, {100.0f, 60.0f, 50}, {41.0f, 0.0f, 20},
                 {42.0f, 5.0f, 21},  {0.0f, 0.0f, 20},    {45.9f, 1.0f, 22}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(EllipseSegmentCount(c.mRadiusX, c.mRadiusY), c.mSegments)
            << c.mRadiusX << " " << c.mRadiusY;
        VertexArray fan;
        BuildEllipseFan({5.0f, 6.0f}, c.mRadiusX, c.mRadiusY, fan);
        // The centre, then n + 1 rim points from the top back to the top.
        const std::vector<Point> points = Vertices(fan);
        ASSERT_EQ(points.size(), static_cast<size_t>(c.mSegments) + 2u);
        ExpectNear(points[0], {5.0f, 6.0f}, "centre");
        ExpectNear(points[1], {5.0f, 6.0f + c.mRadiusY}, "first rim point");
        ExpectNear(points.back(), {5.0f, 6.0f + c.mRadiusY}, "last rim point", 1e-3f);
        VertexArray ring;
        BuildEllipseRing({5.0f, 6.0f}, c.mRadiusX, c.mRadiusY, 2.0f, ring);
        EXPECT_EQ(ring.size(), 2u * (2u * static_cast<size_t>(c.mSegments) + 2u));
    }
    // A quarter of the way round the rim goes left first (x = cx - rx sin).
    VertexArray fan;
    BuildEllipseFan({0.0f, 0.0f}, 10.0f, 30.0f, fan);
    ExpectNear(Vertices(fan)[1 + 5], {-10.0f, 0.0f}, "quarter", 1e-3f);
    VertexArray ring;
    BuildEllipseRing({0.0f, 0.0f}, 10.0f, 30.0f, 4.0f, ring);
    ExpectNear(Vertices(ring)[0], {0.0f, 32.0f}, "outer");
    ExpectNear(Vertices(ring)[1], {0.0f, 28.0f}, "inner");
}

TEST(GLGeometryTest, ThickLineStripOfAStraightLineAndTooShortInputs)
{
    VertexArray strip{1.0f};
    BuildThickLineStrip({{0.0f, 0.0f}, {10.0f, 0.0f}}, strip, 2.0f);
    const std::vector<Point> expected{{0.0f, 1.0f}, {0.0f, -1.0f}, {10.0f, 1.0f}, {10.0f, -1.0f}};
    const std::vector<Point> got = Vertices(strip);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        ExpectNear(got[i], expected[i], "straight");
    for (const Polyline& shortLine : {Polyline{}, Polyline{{3.0f, 4.0f}}})
    {
        BuildThickLineStrip(shortLine, strip, 2.0f);
        EXPECT_TRUE(strip.empty());
    }
}

TEST(GLGeometryTest, ClosedSquareMitresItsCornersAndRepeatsItsFirstSegment)
{
    const Polyline square{{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}, {0.0f, 10.0f}, {0.0f, 0.0f}};
    VertexArray strip;
    BuildThickLineStrip(square, strip, 2.0f);
    const std::vector<Point> got = Vertices(strip);
    // Five segments of four vertices: the first segment once more at the end.
    ASSERT_EQ(got.size(), 20u);
    for (size_t i = 0; i < 4; ++i)
        ExpectNear(got[16 + i], got[i], "repeated first segment");
    // Mitred corners: inside and outside each corner by the half width along both axes.
    ExpectNear(got[0], {1.0f, 1.0f}, "corner (0, 0) inside");
    ExpectNear(got[1], {-1.0f, -1.0f}, "corner (0, 0) outside");
    ExpectNear(got[2], {9.0f, 1.0f}, "corner (10, 0) inside");
    ExpectNear(got[3], {11.0f, -1.0f}, "corner (10, 0) outside");
    // An open polyline of the same points is not closed: four segments.
    const Polyline open{{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}, {0.0f, 10.0f}, {0.0f, 0.1f}};
    BuildThickLineStrip(open, strip, 2.0f);
    EXPECT_EQ(Vertices(strip).size(), 16u);
}

TEST(GLGeometryTest, TurningBackBevelsTheJointBeyondAboutOneHundredAndThirtyNineDegrees)
{
    const struct
    {
        float mTurnDegrees;
        size_t mVertices;
    } cases[] = {{150.0f, 11u}, {175.0f, 11u}, {120.0f, 8u}, {90.0f, 8u}};
    for (const auto& c : cases)
    {
        const float angle = c.mTurnDegrees * kPi / 180.0f;
        const Polyline line{{0.0f, 0.0f}, {10.0f, 0.0f},
                            {10.0f + 10.0f * std::cos(angle), 10.0f * std::sin(angle)}};
        VertexArray strip;
        BuildThickLineStrip(line, strip, 2.0f);
        const std::vector<Point> got = Vertices(strip);
        ASSERT_EQ(got.size(), c.mVertices) << c.mTurnDegrees;
        if (c.mVertices == 8u)
            continue;
        // The first segment ends square at the joint; the bevel's third vertex is the joint.
        ExpectNear(got[2], {10.0f, 1.0f}, "end of the first segment");
        ExpectNear(got[3], {10.0f, -1.0f}, "end of the first segment");
        ExpectNear(got[6], {10.0f, 0.0f}, "bevel apex");
        for (const Point& p : got)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST(GLGeometryTest, BezierSegmentsGiveTwentySamplesEachAndTheExactEnd)
{
    const CubicSegment first{{0.0f, 0.0f}, {0.0f, 10.0f}, {10.0f, 10.0f}, {10.0f, 0.0f}};
    const CubicSegment second{{10.0f, 0.0f}, {10.0f, -5.0f}, {20.0f, -5.0f}, {20.3f, 0.7f}};
    Polyline points{{99.0f, 99.0f}};
    FlattenBezierPath({first}, points);
    ASSERT_EQ(points.size(), 21u);
    EXPECT_EQ(points.front(), first.mStart);
    EXPECT_EQ(points.back(), first.mEnd);
    // t = 0.5: (1/8) P0 + (3/8) P1 + (3/8) P2 + (1/8) P3.
    ExpectNear(points[10], {5.0f, 7.5f}, "middle", 1e-3f);
    FlattenBezierPath({first, second}, points);
    ASSERT_EQ(points.size(), 41u);
    EXPECT_EQ(points.back(), second.mEnd);
    FlattenBezierPath({}, points);
    EXPECT_TRUE(points.empty());
}

TEST(GLGeometryTest, PathsFlattenIntoOnePolylinePerSubpathWithItsLastPoint)
{
    std::vector<Polyline> lines;
    FlattenPathToPolylines(juce::Path(), lines);
    EXPECT_TRUE(lines.empty());

    juce::Path path;
    path.addRectangle(0.0f, 0.0f, 10.0f, 5.0f);
    path.startNewSubPath(20.0f, 0.0f);
    path.lineTo(30.0f, 0.0f);
    path.lineTo(30.0f, 10.0f);
    path.startNewSubPath(40.0f, 0.0f);
    path.lineTo(50.0f, 0.0f);
    FlattenPathToPolylines(path, lines);
    ASSERT_EQ(lines.size(), 3u);
    // Closed: back to its start.
    ASSERT_EQ(lines[0].size(), 5u);
    EXPECT_EQ(lines[0].front(), lines[0].back());
    // Open subpaths keep their own ends and are not joined.
    const Polyline open{{20.0f, 0.0f}, {30.0f, 0.0f}, {30.0f, 10.0f}};
    EXPECT_EQ(lines[1], open);
    const Polyline single{{40.0f, 0.0f}, {50.0f, 0.0f}};
    EXPECT_EQ(lines[2], single);
    // Appended after what the list held.
    FlattenPathToPolylines(path, lines);
    EXPECT_EQ(lines.size(), 6u);
}

TEST(GLGeometryTest, FeatherBandsLieThreeUnitsOutsideAClosedPolyline)
{
    const Polyline square{{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}, {0.0f, 10.0f}, {0.0f, 0.0f}};
    VertexArray strip;
    BuildPolylineFeather(square, strip);
    const std::vector<Point> got = Vertices(strip);
    ASSERT_EQ(got.size(), 10u);
    const float d = 3.0f / std::sqrt(2.0f);
    ExpectNear(got[0], {0.0f, 0.0f}, "on the line");
    ExpectNear(got[1], {-d, -d}, "outside corner (0, 0)");
    ExpectNear(got[3], {10.0f + d, -d}, "outside corner (10, 0)");
    ExpectNear(got[9], {-d, -d}, "closing point");
    // Open: the single neighbour at each end.
    BuildPolylineFeather({{0.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 0.0f}}, strip);
    ExpectNear(Vertices(strip)[1], {0.0f, -3.0f}, "open start");
    ExpectNear(Vertices(strip)[5], {20.0f, -3.0f}, "open end");
    BuildPolylineFeather({{0.0f, 0.0f}, {10.0f, 0.0f}}, strip);
    EXPECT_TRUE(strip.empty());
}

TEST(GLGeometryTest, CurveChunksHoldAtMostSixtyFourPointsAndOverlapByTheMargin)
{
    const struct
    {
        int32_t mCount;
        int32_t mMargin;
    } cases[] = {{1, 0}, {2, 4}, {64, 3}, {65, 3}, {200, 5}, {1000, 10}, {300, 0}, {129, 1},
                 {500, 63}, {500, 64}, {300, 100}};
    for (const auto& c : cases)
    {
        VertexArray xy;
        for (int32_t i = 0; i < c.mCount; ++i)
        {
            xy.push_back(static_cast<float>(i) + 0.25f);
            xy.push_back(static_cast<float>(i % 7));
        }
        const auto x = [&](int32_t inIndex) { return xy[2 * static_cast<size_t>(inIndex)]; };
        const std::vector<CurveChunk> chunks = PlanCurveChunks(xy.data(), c.mCount, c.mMargin);
        const float margin = static_cast<float>(c.mMargin);
        ASSERT_FALSE(chunks.empty());
        SCOPED_TRACE(testing::Message() << "N " << c.mCount << " margin " << c.mMargin);
        if (c.mCount <= 64)
        {
            ASSERT_EQ(chunks.size(), 1u);
            EXPECT_EQ(chunks[0].mStart, 0);
            EXPECT_EQ(chunks[0].mCount, c.mCount);
            EXPECT_EQ(chunks[0].mLeft, x(0));
            EXPECT_EQ(chunks[0].mRight, x(c.mCount - 1) + margin);
            EXPECT_EQ(chunks[0].mIter, 0);
            continue;
        }
        EXPECT_EQ(chunks.front().mLeft, x(0));
        EXPECT_EQ(chunks.back().mRight, x(c.mCount - 1) + margin);
        EXPECT_EQ(chunks.back().mStart + chunks.back().mCount, c.mCount);
        for (size_t k = 0; k < chunks.size(); ++k)
        {
            const CurveChunk& chunk = chunks[k];
            EXPECT_EQ(chunk.mIter, static_cast<int32_t>(k));
            EXPECT_GE(chunk.mCount, 1);
            EXPECT_LE(chunk.mCount, 64);
            EXPECT_LE(chunk.mLeft, chunk.mRight);
            if (k + 1 == chunks.size())
                continue;
            const CurveChunk& next = chunks[k + 1];
            // The quads tile the curve; each chunk starts later than the one before.
            EXPECT_EQ(next.mLeft, chunk.mRight);
            EXPECT_GT(next.mStart, chunk.mStart);
            // With room for it, the shader sees the margin on both sides of each inner edge.
            if (c.mMargin < 32)
            {
                EXPECT_LT(chunk.mLeft, chunk.mRight);
                EXPECT_GE(x(chunk.mStart + chunk.mCount - 1) - chunk.mRight, margin);
                EXPECT_GE(next.mLeft - x(next.mStart), margin);
            }
        }
    }
    EXPECT_TRUE(PlanCurveChunks(nullptr, 10, 2).empty());
    const float one[2] = {0.0f, 0.0f};
    EXPECT_TRUE(PlanCurveChunks(one, 0, 2).empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
