#pragma once
// A curved segment between two points, shared by the macro shapes, the curve editors and the
// effect displays.

namespace Talvesk::MappingTools
{
// The value at inX on a segment from (inX0, inY0) to (inX1, inY1) bent by inCurvature: 0 is a
// straight line (extrapolating outside the segment), other values stay between inY0 and inY1,
// and a magnitude of 1000 or more is a step.
float CurveInterpolate(float inX0, float inY0, float inX1, float inY1, float inX,
                       float inCurvature);
} // namespace Talvesk::MappingTools
