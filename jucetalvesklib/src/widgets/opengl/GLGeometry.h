#pragma once
// The geometry the OpenGL displays draw: polylines from paths and Bezier segments, arcs,
// ellipse rims, thick-line strips, feather bands and the cutting of a curve into the chunks a
// curve shader can hold. Pure functions without any OpenGL call, so every case is checked by
// value; the drawing routines (GLRoutines.h) upload what these build.
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace Talvesk::JuceTalveskLib::Widgets
{
using Polyline = std::vector<juce::Point<float>>;
// x0, y0, x1, y1, ... as glVertexPointer(2, GL_FLOAT, ...) reads it.
using VertexArray = std::vector<float>;

struct CubicSegment
{
    juce::Point<float> mStart;
    juce::Point<float> mControl1;
    juce::Point<float> mControl2;
    juce::Point<float> mEnd;
};

// Appends one polyline per subpath of the path flattened at tolerance 0.6. Every subpath keeps
// its last point, open or closed.
void FlattenPathToPolylines(const juce::Path& inPath, std::vector<Polyline>& outPolylines);

// Appends inSegments + 1 points of the arc from inStart to inEnd (radians, counter-clockwise,
// y up) when inEnd > inStart; nothing otherwise.
void AppendArcPoints(Polyline& ioPoints, juce::Point<float> inCentre, float inRadius,
                     int inSegments, float inStart, float inEnd);

// 20 samples per segment (t = 0, 0.05, ... below 1) and the last segment's end point.
void FlattenBezierPath(const std::vector<CubicSegment>& inSegments, Polyline& outPoints);

// Triangle-strip vertices of the polyline drawn inThickness wide with mitred joints; a joint
// that turns back by more than about 139 degrees gets a bevel. A polyline whose ends meet is
// closed: its first segment is drawn again at the end. Nothing for fewer than 2 points.
void BuildThickLineStrip(const Polyline& inPoints, VertexArray& outStrip, float inThickness);

// The points as a flat vertex array.
void PointsToFloatArray(const Polyline& inPoints, VertexArray& outArray);

// Segments of an ellipse rim: max(20, max(rx, ry) / 2), truncated.
int EllipseSegmentCount(float inRadiusX, float inRadiusY);
// The centre followed by the n + 1 rim points, for a triangle fan.
void BuildEllipseFan(juce::Point<float> inCentre, float inRadiusX, float inRadiusY,
                     VertexArray& outFan);
// Outer and inner rim points in turn (2n + 2 vertices), for a quad strip.
void BuildEllipseRing(juce::Point<float> inCentre, float inRadiusX, float inRadiusY,
                      float inThickness, VertexArray& outStrip);

// The quad strip of a 3-unit band along the polyline: for every point the point itself, then
// the point moved 3 units to the right of its mean direction. A polyline is closed when its last
// point equals its first exactly; an open one uses its single neighbour at each end. Nothing for
// fewer than 3 points.
void BuildPolylineFeather(const Polyline& inPoints, VertexArray& outStrip);

// One quad of a curve drawn through a curve shader: the points uploaded (from mStart, mCount of
// them, at most kCurveChunkPoints) and the quad's x range.
struct CurveChunk
{
    int32_t mStart = 0;
    int32_t mCount = 0;
    float mLeft = 0.0f;
    float mRight = 0.0f;
    int32_t mIter = 0;
};
constexpr int32_t kCurveChunkPoints = 64;

// Cuts a curve of inCount points (x read from inXY[2 k], increasing) into chunks of at most 64
// points that overlap by the margin, so the shader sees the curve around each quad's edges. A
// curve of 64 points or fewer is one chunk from x[0] to x[N - 1] + margin. Each chunk begins at
// least one point after the previous one.
std::vector<CurveChunk> PlanCurveChunks(const float* inXY, int32_t inCount, int32_t inMargin);
} // namespace Talvesk::JuceTalveskLib::Widgets
