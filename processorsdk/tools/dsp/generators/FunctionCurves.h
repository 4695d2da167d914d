#pragma once
// The two segment shapes of the multipoint curves. Both run from (x0, y0) to (x1, y1) and are
// evaluated at x with a curvature f in -1000..1000.
namespace Talvesk::dsp
{
// Exponential segment: f < 0 rises early (f <= -1000 is a step to y1 at once), f > 0 rises late
// (f >= 1000 keeps y0 to the end), 0 is a straight line. The result stays between y0 and y1.
float CurveExponential(float inX0, float inY0, float inX1, float inY1, float inX, float inF);
// Raised-cosine segment whose flat part grows with |f|: f >= 0 is flat at the start, f < 0 flat
// at the end.
float CurveCosine(float inX0, float inY0, float inX1, float inY1, float inX, float inF);
} // namespace Talvesk::dsp
