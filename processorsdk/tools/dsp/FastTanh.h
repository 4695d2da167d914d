#pragma once
// Soft saturation curve: odd, piecewise polynomial/rational, slope 1 at the origin, tending to
// +-1. The pieces meet the hyperbolic tangent's value and slope at +-1 and +-2, so filter states
// passed through it every sample saturate softly instead of growing without bound.
// Single precision throughout; no state.

namespace Talvesk::dsp
{
inline float FastTanh(float inX)
{
    const float x = inX;
    if (x >= 0.0f)
    {
        if (x <= 1.0f)
            return x - x * x * (0.10321397f * x + 0.13519187f);
        if (x <= 2.0f)
            return ((0.08575832f * x - 0.5605742f) * x + 1.2838478f) * x - 0.04743774f;
        return (x - 1.5091578f) / (x - 1.4908422f);
    }
    if (x >= -1.0f)
        return x + x * x * (0.13519187f - 0.10321397f * x);
    if (x >= -2.0f)
        return ((0.08575832f * x + 0.5605742f) * x + 1.2838478f) * x + 0.04743774f;
    if (x < -2.0f)
        return (x + 1.5091578f) / (-1.4908422f - x);
    return x; // NaN stays NaN
}
} // namespace Talvesk::dsp
