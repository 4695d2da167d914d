/*
 * Evaluates one exponentially bent segment, settling the zero-width, straight and step cases
 * first, then scaling expm1 of the position so that the curve meets both ends, which are swapped
 * for a positive curvature.
 */
#include "basictools/math/mapping/CurveInterpolate.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::MappingTools
{
float CurveInterpolate(float inX0, float inY0, float inX1, float inY1, float inX, float inCurvature)
{
    if (inX0 == inX1)
        return (inY0 + inY1) / 2.f;
    if (inCurvature == 0.f)
        return inY0 + (inY1 - inY0) * (inX - inX0) / (inX1 - inX0);
    if (inCurvature >= 1000.f)
        return inY0;
    if (inCurvature <= -1000.f)
        return inY1;
    const float g = -std::fabs(inCurvature);
    const float e = std::expm1(g);
    float u;
    float start;
    float end;
    if (inCurvature < 0.f)
    {
        u = (inX - inX0) / (inX1 - inX0);
        start = inY0;
        end = inY1;
    }
    else
    {
        // Mirrored: the bend of a positive curvature starts at the other end.
        u = (inX1 - inX) / (inX1 - inX0);
        start = inY1;
        end = inY0;
    }
    // From 0 to 1 at mid-segment, curvature -2 gives expm1(-1) / expm1(-2), about 0.73, and
    // curvature 2 gives about 0.27.
    float y = start + (end - start) * std::expm1(u * g) / e;
    if (std::isnan(y))
        y = end;
    return std::clamp(y, std::min(start, end), std::max(start, end));
}
} // namespace Talvesk::MappingTools
