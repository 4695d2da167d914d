/*
 * Designs first-order filter coefficients and the scaling for bilinear designs. Every function is
 * a plain calculation without state, so callers run it again when an input changes.
 */
#include "processorsdk/tools/dsp/effects/EffectModuleFilters.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"

#include <cmath>

namespace Talvesk::dsp
{
IirCoefficients<1> RcHighPass(double inH)
{
    const double onePlus = static_cast<float>(inH + 1.0);
    const double l = 1.0 / onePlus;
    IirCoefficients<1> c;
    c.b[0] = static_cast<float>(inH * l);
    // Equal and opposite feedforward terms cancel a constant input.
    c.b[1] = -c.b[0];
    c.a[0] = static_cast<float>((1.0 - inH) * l);
    return c;
}

IirCoefficients<1> RcLowPass(double inH)
{
    const float norm = static_cast<float>(1.0 / (inH + 1.0));
    IirCoefficients<1> c;
    c.b[0] = norm;
    c.b[1] = norm;
    c.a[0] = static_cast<float>((1.0 - inH) / (inH + 1.0));
    return c;
}

IirCoefficients<1> TanLowPass(float inE)
{
    // With inE as 1 / inH this matches RcLowPass: 0.25 gives 0.2, 0.2 and -0.6, as inH 4 does.
    const float b0 = 1.0f / (1.0f / inE + 1.0f);
    IirCoefficients<1> c;
    c.b[0] = b0;
    c.b[1] = b0;
    c.a[0] = b0 - b0 / inE;
    return c;
}

double PrototypeScale(double inPrewarp, double inSampleRate)
{
    constexpr double kTwoPi = 6.283185307179586;
    const double limit = kTwoPi * kMaxPrototypeRatio * inSampleRate;
    return inPrewarp > limit ? inPrewarp / limit : 1.0;
}

double BilinearK(double inPrewarp, double inSampleRate)
{
    const double wp = ClampPrewarp(inPrewarp, inSampleRate);
    // For small wp the result tends to twice the sample rate.
    return wp / std::tan(wp / (2.0 * inSampleRate));
}
} // namespace Talvesk::dsp
