#pragma once
// The reverb's per-sample lane work after the core, written once over the lane type: Reverb.cpp
// runs it four lanes and one wide, ReverbAvx2.cpp eight wide, with the same operations on every
// sample. Include it inside the AVX2 region in a wide kernel file.
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <cstdint>

namespace Talvesk::dsp::reverblanes
{
// The mono feed of the core: the mean of the filtered pair.
template <typename T>
inline void MonoFeed(const float* inLeft, const float* inRight, float* outMono, uint32_t inI)
{
    simd::Store(outMono + inI,
                T(0.5f) * (simd::Load<T>(inLeft + inI) + simd::Load<T>(inRight + inI)));
}

// The equal-power mix with both smoothers at rest; a null output is left out.
template <typename T>
inline void RestMix(const float* inDry0, const float* inDry1, const float* inWetLeft,
                    const float* inWetRight, float inGain, float inCosine, float inWetGain,
                    float inCross, float* outLeft, float* outRight, uint32_t inI)
{
    const T wl = simd::Load<T>(inWetLeft + inI);
    const T wr = simd::Load<T>(inWetRight + inI);
    const T l = T(inGain) *
                (T(inCosine) * simd::Load<T>(inDry0 + inI) + T(inWetGain) * (wl + T(inCross) * wr));
    const T r = T(inGain) *
                (T(inCosine) * simd::Load<T>(inDry1 + inI) + T(inWetGain) * (wr + T(inCross) * wl));
    if (outLeft != nullptr)
        simd::Store(outLeft + inI, l);
    if (outRight != nullptr)
        simd::Store(outRight + inI, r);
}
} // namespace Talvesk::dsp::reverblanes
