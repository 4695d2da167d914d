#pragma once
// Small pieces shared by the instrument's voice filter, LFO and noise source: the first-order
// RC section in transposed form (bilinear transform of a low-pass or high-pass with time
// constant c = 2RC) and a flush for recursive state that would otherwise decay into denormals.
// Header-only; no state beyond the section itself.
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <cstdint>

namespace Talvesk::Processor
{
// Magnitudes below 1e-15 (-300 dB) become exactly 0, so a filter state fed with silence reaches
// zero instead of decaying through the denormal range. Larger values pass unchanged.
inline float FlushTiny(float inValue)
{
    return dsp::simd::FlushTiny(inValue, 1e-15f);
}

struct FirstOrderSection
{
    float b0 = 0.0f;
    float b1 = 0.0f;
    float a1 = 0.0f;
    float state = 0.0f;

    // Low-pass 1 / (1 + s RC) for inConstant = 2RC: b0 = b1 = 1/d, a1 = (1 - k)/d, with
    // k = fs c in double precision and d = k + 1 rounded to single precision.
    void SetLowPass(double inConstant, float inSampleRate)
    {
        const double k = static_cast<double>(inSampleRate) * inConstant;
        const float d = static_cast<float>(k + 1.0);
        b0 = static_cast<float>(1.0 / static_cast<double>(d));
        b1 = b0;
        a1 = static_cast<float>((1.0 - k) / static_cast<double>(d));
    }

    // High-pass s RC / (1 + s RC): b0 = k/d, b1 = -b0, a1 = (1 - k)/d.
    void SetHighPass(double inConstant, float inSampleRate)
    {
        const double k = static_cast<double>(inSampleRate) * inConstant;
        const float d = static_cast<float>(k + 1.0);
        b0 = static_cast<float>(k / static_cast<double>(d));
        b1 = -b0;
        a1 = static_cast<float>((1.0 - k) / static_cast<double>(d));
    }

    float Process(float inX)
    {
        const float y = b0 * inX + state;
        state = FlushTiny(b1 * inX - a1 * y);
        return y;
    }

    void Clear() { state = 0.0f; }
};
} // namespace Talvesk::Processor
