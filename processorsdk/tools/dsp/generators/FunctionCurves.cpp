/*
 * Evaluates one curve segment at a position by turning it into a fraction of the segment, bending
 * that fraction with the curvature and blending the two end values; both functions are stateless
 * and return the average of the end values for a segment of zero width.
 */
#include "processorsdk/tools/dsp/generators/FunctionCurves.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::dsp
{
namespace
{
// Orders the ends first, because std::clamp needs low <= high and a segment may fall.
inline float ClampBetween(float inValue, float inA, float inB)
{
    return std::clamp(inValue, std::min(inA, inB), std::max(inA, inB));
}

// cos(sqrt(z)) for 0 <= z <= pi^2 as a rational function.
inline float CosOfRoot(float inZ)
{
    const float numerator = 39251520.0f - ((14615.0f * inZ - 1075032.0f) * inZ + 18471600.0f) * inZ;
    const float denominator = ((127.0f * inZ + 16632.0f) * inZ + 1154160.0f) * inZ + 39251520.0f;
    return numerator / denominator;
}

constexpr float kPiSquared = 9.869605f;
constexpr float kCosineShapeScale = 1000.0f * 0.2872169f; // 1000 / (e^1.5 - 1)
} // namespace

float CurveExponential(float inX0, float inY0, float inX1, float inY1, float inX, float inF)
{
    if (inX0 == inX1)
        return (inY0 + inY1) * 0.5f;
    const float t = (inX - inX0) / (inX1 - inX0);
    float result;
    if (inF == 0.0f)
        result = inY0 + (inY1 - inY0) * t;
    else if (inF >= 1000.0f)
        result = inY0;
    else if (inF <= -1000.0f)
        result = inY1;
    else if (inF < 0.0f)
    {
        result = inY0 + (inY1 - inY0) * (std::expm1(t * inF) / std::expm1(inF));
        if (std::isnan(result))
            result = inY1;
    }
    else
    {
        // Mirrors the negative case, keeping exponents at or below 0 inside the segment;
        // expm1(1000) would overflow. With f = 2, halfway gives about 0.27 of the rise.
        result = inY1 + (inY0 - inY1) * (std::expm1((1.0f - t) * -inF) / std::expm1(-inF));
        if (std::isnan(result))
            result = inY0;
    }
    return ClampBetween(result, inY0, inY1);
}

float CurveCosine(float inX0, float inY0, float inX1, float inY1, float inX, float inF)
{
    if (inX0 == inX1)
        return (inY0 + inY1) * 0.5f;
    // A negative base with a fractional power would give NaN.
    const float t = std::clamp((inX - inX0) / (inX1 - inX0), 0.0f, 1.0f);
    const float h = (std::exp(0.0015f * std::fabs(inF)) - 1.0f) * kCosineShapeScale;
    const float power = 2.0f * h + 2.0f;
    float g;
    if (inF >= 0.0f)
        g = (1.0f - CosOfRoot(kPiSquared * std::pow(t, power))) * 0.5f;
    else
        g = 1.0f - (1.0f - CosOfRoot(kPiSquared * std::pow(1.0f - t, power))) * 0.5f;
    // The approximation slightly passes -1 at pi^2, which would make g about 1.00004.
    g = std::clamp(g, 0.0f, 1.0f);
    return (1.0f - g) * inY0 + g * inY1;
}
} // namespace Talvesk::dsp
