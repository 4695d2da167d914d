/*
 * Turns paths, curves and ellipses into point lists and flat x, y arrays ready for OpenGL. The
 * flatteners produce polylines; the strip builders take a polyline, work out a direction at each
 * point from its neighbours and append vertices on either side of it. Ellipse fans and rings share
 * one rim walk, so both have the same segment count for the same radii. PlanCurveChunks works on
 * indices and x values alone. Nothing is kept between calls.
 */
#include "jucetalvesklib/src/widgets/opengl/GLGeometry.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Point = juce::Point<float>;

// A zero vector stays zero instead of being divided by its length, so a repeated point adds no
// direction to a sum.
Point Unit(Point inVector)
{
    const float length = std::hypot(inVector.x, inVector.y);
    return length > 0.0f ? inVector / length : Point();
}

// The left normal.
Point Normal(Point inVector)
{
    return {-inVector.y, inVector.x};
}

float Dot(Point inA, Point inB)
{
    return inA.x * inB.x + inA.y * inB.y;
}

void Append(VertexArray& ioArray, Point inPoint)
{
    ioArray.push_back(inPoint.x);
    ioArray.push_back(inPoint.y);
}

// The rim point k of n as the rotation recurrence gives it: (-sin, cos) advanced by 2 pi / n.
template <typename F> void ForEachRimPoint(float inRadiusX, float inRadiusY, F&& inVisit)
{
    const int n = EllipseSegmentCount(inRadiusX, inRadiusY);
    const float step = juce::MathConstants<float>::twoPi / static_cast<float>(n);
    const float stepCos = std::cos(step);
    const float stepSin = std::sin(step);
    float sine = 0.0f;
    float cosine = 1.0f;
    for (int k = 0; k <= n; ++k)
    {
        // The walk starts at (0, 1) and visits n + 1 points, the last meeting the first up to
        // rounding, which closes the rim. With n = 20 the step is 18 degrees and the second point
        // is about (-0.309, 0.951).
        inVisit(-sine, cosine);
        // The new sine is held back because the cosine's update still needs the old one.
        const float nextSine = sine * stepCos + cosine * stepSin;
        cosine = cosine * stepCos - sine * stepSin;
        sine = nextSine;
    }
}
} // namespace

void FlattenPathToPolylines(const juce::Path& inPath, std::vector<Polyline>& outPolylines)
{
    juce::PathFlatteningIterator it(inPath, juce::AffineTransform(), 0.6f);
    bool pending = it.next();
    while (pending)
    {
        if (it.subPathIndex == 0 || outPolylines.empty())
            outPolylines.emplace_back();
        Polyline& line = outPolylines.back();
        line.emplace_back(it.x1, it.y1);
        // The flag and the end point are saved before next() overwrites the iterator's fields.
        // Lines A-B and B-C store A and B as starts, and C is added once the subpath is seen to
        // end.
        const bool closes = it.closesSubPath;
        const Point end(it.x2, it.y2);
        pending = it.next();
        // The end of a subpath, closed or open, ends its polyline.
        if (closes || !pending || it.subPathIndex == 0)
            line.push_back(end);
    }
}

void AppendArcPoints(Polyline& ioPoints, Point inCentre, float inRadius, int inSegments,
                     float inStart, float inEnd)
{
    if (inSegments < 0)
        return;
    ioPoints.reserve(ioPoints.size() + static_cast<size_t>(inSegments) + 1u);
    // Written as a negation so that a NaN angle is refused too.
    if (!(inEnd > inStart))
        return;
    // Zero segments would divide by zero; with the divisor held at 1 they give the single point at
    // inStart.
    const float step = (inEnd - inStart) / static_cast<float>(std::max(inSegments, 1));
    for (int i = 0; i <= inSegments; ++i)
    {
        const float angle = inStart + step * static_cast<float>(i);
        ioPoints.emplace_back(inCentre.x + inRadius * std::cos(angle),
                              inCentre.y + inRadius * std::sin(angle));
    }
}

void FlattenBezierPath(const std::vector<CubicSegment>& inSegments, Polyline& outPoints)
{
    outPoints.clear();
    if (inSegments.empty())
        return;
    outPoints.reserve(inSegments.size() * 20u + 1u);
    for (const CubicSegment& segment : inSegments)
    {
        // Advanced by adding, as the samples have always been taken: 20 of them below 1.
        for (float t = 0.0f; t < 1.0f; t += 0.05f)
        {
            const float u = 1.0f - t;
            // The four weights sum to 1: at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. A segment's
            // own end is not sampled, because the next segment is expected to start there; two
            // joined segments give 41 points.
            outPoints.push_back(segment.mStart * (u * u * u) + segment.mControl1 * (3.0f * t * u * u) +
                                segment.mControl2 * (3.0f * t * t * u) +
                                segment.mEnd * (t * t * t));
        }
    }
    outPoints.push_back(inSegments.back().mEnd);
}

void BuildThickLineStrip(const Polyline& inPoints, VertexArray& outStrip, float inThickness)
{
    outStrip.clear();
    const size_t n = inPoints.size();
    if (n < 2)
        return;
    const float hw = inThickness / 2.0f;
    // The points with extra neighbours at both ends, so that q[i - 1] and q[i + 2] exist for every
    // segment drawn.
    Polyline q;
    q.reserve(n + 3);
    size_t lastIndex = 0;
    if (inPoints.front().getDistanceFrom(inPoints.back()) < 0.0001f && n > 2)
    {
        // For A B C A, q becomes C A B C A B C and segments 1 to 4 are AB, BC, CA and AB again.
        // Every joint, the seam included, then has its real neighbours.
        q.push_back(inPoints[n - 2]);
        q.insert(q.end(), inPoints.begin(), inPoints.end());
        q.back() = inPoints.front();
        q.push_back(inPoints[1]);
        q.push_back(inPoints[2]);
        lastIndex = n;
    }
    else
    {
        // The ends of an open line are extended in a straight line, so the first and last normals
        // are those of the end segments and the ends come out square.
        q.push_back(inPoints[0] * 2.0f - inPoints[1]);
        q.insert(q.end(), inPoints.begin(), inPoints.end());
        q.push_back(inPoints[n - 1] * 2.0f - inPoints[n - 2]);
        lastIndex = n - 1;
    }
    outStrip.reserve(lastIndex * 8u);
    for (size_t i = 1; i <= lastIndex; ++i)
    {
        const Point p0 = q[i - 1];
        const Point p1 = q[i];
        const Point p2 = q[i + 1];
        const Point p3 = q[i + 2];
        const Point d0 = Unit(p1 - p0);
        const Point d1 = Unit(p2 - p1);
        // The direction on from p2, so that a straight line keeps its normal at p2.
        const Point e = Unit(p3 - p2);
        Point m1 = Unit(Normal(d0) + Normal(d1));
        // The mitre is lengthened so that the edges stay hw away from the segment. For a thickness
        // of 4, a straight joint gives 2 and a right angle 2 / 0.707, about 2.83.
        float l1 = hw / Dot(m1, Normal(d1));
        Point m2 = Unit(Normal(d1) + Normal(e));
        float l2 = hw / Dot(m2, Normal(d1));
        // At this limit the mitre has grown to about 2.83 times hw, and a full reversal would make
        // it infinite. Beyond it the segment uses its own normal at that end, so the unusable
        // length computed above is replaced.
        if (Dot(d0, d1) < -0.75f)
        {
            // A bevel on the outer side of the turn: the side p0 lies on.
            if (Dot(p0 - p1, Normal(d1)) > 0.0f)
            {
                Append(outStrip, p1 + Normal(d0) * hw);
                Append(outStrip, p1 + Normal(d1) * hw);
            }
            else
            {
                Append(outStrip, p1 - Normal(d1) * hw);
                Append(outStrip, p1 - Normal(d0) * hw);
            }
            Append(outStrip, p1);
            m1 = Normal(d1);
            l1 = hw;
        }
        if (Dot(d1, e) < -0.75f)
        {
            m2 = Normal(d1);
            l2 = hw;
        }
        // At a mitred joint the pair at p2 comes again as the next segment's pair at p1, so the
        // strip continues through triangles of no area.
        Append(outStrip, p1 + m1 * l1);
        Append(outStrip, p1 - m1 * l1);
        Append(outStrip, p2 + m2 * l2);
        Append(outStrip, p2 - m2 * l2);
    }
}

void PointsToFloatArray(const Polyline& inPoints, VertexArray& outArray)
{
    outArray.resize(inPoints.size() * 2u);
    for (size_t i = 0; i < inPoints.size(); ++i)
    {
        outArray[2 * i] = inPoints[i].x;
        outArray[2 * i + 1] = inPoints[i].y;
    }
}

int EllipseSegmentCount(float inRadiusX, float inRadiusY)
{
    // A radius of 100 gives 50 segments; a radius of 30 would give 15 and is raised to 20.
    const float half = std::max(inRadiusX, inRadiusY) / 2.0f;
    // Radii beyond any screen would overflow the cast: kept at a count that still draws.
    return static_cast<int>(std::clamp(half, 20.0f, 100000.0f));
}

void BuildEllipseFan(Point inCentre, float inRadiusX, float inRadiusY, VertexArray& outFan)
{
    outFan.clear();
    outFan.reserve(static_cast<size_t>(EllipseSegmentCount(inRadiusX, inRadiusY)) * 2u + 4u);
    Append(outFan, inCentre);
    ForEachRimPoint(inRadiusX, inRadiusY, [&](float inX, float inY) {
        Append(outFan, {inCentre.x + inRadiusX * inX, inCentre.y + inRadiusY * inY});
    });
}

void BuildEllipseRing(Point inCentre, float inRadiusX, float inRadiusY, float inThickness,
                      VertexArray& outStrip)
{
    outStrip.clear();
    outStrip.reserve(static_cast<size_t>(EllipseSegmentCount(inRadiusX, inRadiusY)) * 4u + 4u);
    const float half = inThickness / 2.0f;
    ForEachRimPoint(inRadiusX, inRadiusY, [&](float inX, float inY) {
        // The thickness is centred on the rim: radius 50 and thickness 4 give 52 and 48.
        Append(outStrip, {inCentre.x + (inRadiusX + half) * inX,
                          inCentre.y + (inRadiusY + half) * inY});
        Append(outStrip, {inCentre.x + (inRadiusX - half) * inX,
                          inCentre.y + (inRadiusY - half) * inY});
    });
}

void BuildPolylineFeather(const Polyline& inPoints, VertexArray& outStrip)
{
    outStrip.clear();
    const size_t n = inPoints.size();
    if (n < 3)
        return;
    const bool closed = inPoints.front() == inPoints.back();
    outStrip.reserve(n * 4u);
    for (size_t i = 0; i < n; ++i)
    {
        const Point p = inPoints[i];
        Point sum;
        // In a closed line the first and last entries are the same point, so the neighbour before
        // index 0 is n - 2 and the one after n - 1 is 1. Using the duplicate itself would add no
        // direction.
        if (i > 0 || closed)
            sum += Unit(p - inPoints[i > 0 ? i - 1 : n - 2]);
        if (i + 1 < n || closed)
            sum += Unit(inPoints[i + 1 < n ? i + 1 : 1] - p);
        // Unit vectors were summed, so a long neighbour weighs no more than a short one. Where the
        // line reverses exactly the sum is zero and the band narrows to the point.
        const Point s = Unit(sum);
        Append(outStrip, p);
        Append(outStrip, p + Point(s.y, -s.x) * 3.0f);
    }
}

// Quads abut, while the points uploaded for them overlap. With 100 points at x = 0, 1, 2... and a
// margin of 4, the first chunk uploads points 0 to 63 but its quad stops at 59. The second starts
// at point 55, uploads 45 points and covers 59 to 103.
std::vector<CurveChunk> PlanCurveChunks(const float* inXY, int32_t inCount, int32_t inMargin)
{
    std::vector<CurveChunk> chunks;
    if (inXY == nullptr || inCount <= 0)
        return chunks;
    const auto x = [inXY](int32_t inIndex) { return inXY[2 * inIndex]; };
    const float margin = static_cast<float>(inMargin);
    int32_t start = 0;
    int32_t left = 0;
    int32_t iter = 0;
    int32_t remaining = inCount;
    while (remaining > 0)
    {
        const int32_t chunk = std::min(remaining, kCurveChunkPoints);
        const int32_t last = start + chunk - 1;
        int32_t end = last;
        // Unless this chunk reaches the end of the curve, its quad stops at least a margin short
        // of the last uploaded point, or at the chunk's first point if the chunk is narrower than
        // that.
        if (chunk < remaining)
            while (end > start && x(last) - x(end) < margin)
                --end;
        remaining -= chunk;
        const float right = x(end) + (remaining == 0 ? margin : 0.0f);
        chunks.push_back({start, chunk, x(left), right, iter});
        if (remaining > 0)
        {
            const int32_t previousStart = start;
            left = end;
            start = end;
            while (start - 1 > previousStart && right - x(start) < margin)
                --start;
            // Forces progress when the points lie closer together than the margin; without it the
            // same start could recur and the loop would not end.
            start = std::max(start, previousStart + 1);
            remaining = inCount - start;
        }
        ++iter;
    }
    return chunks;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
