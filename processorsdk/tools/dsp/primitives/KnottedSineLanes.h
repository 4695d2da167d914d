#pragma once
// The knotted sines' line between two knots written once for every lane type: KnottedSine.cpp
// runs it four lanes wide and one by one for the tails, the AVX2 file includes this inside its
// AVX2 region so that only the eight-lane instantiation is compiled for AVX2. Every width does
// the same operations on each frame in the same order, so gives the same bits.
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <cstdint>

namespace Talvesk::dsp::knottedlanes
{
// Frames inFirst.. of a span for N clocks, in whole registers of T: clock s gives
// inScale (inStart[s] + inRise[s] inAlong[j]) into outValues[s][j]. Answers where it stopped.
template <typename T, uint32_t N>
uint32_t SpanLines(const float* inStart, const float* inRise, float* const* outValues,
                   const float* inAlong, float inScale, uint32_t inFirst, uint32_t inCount)
{
    constexpr uint32_t kWidth = simd::kLaneWidth<T>;
    const T scale(inScale);
    T start[N];
    T rise[N];
    float* out[N];
    for (uint32_t s = 0; s < N; ++s)
    {
        start[s] = T(inStart[s]);
        rise[s] = T(inRise[s]);
        out[s] = outValues[s];
    }
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
    {
        const T a = simd::Load<T>(inAlong + i);
        for (uint32_t s = 0; s < N; ++s)
            simd::Store(out[s] + i, scale * (start[s] + rise[s] * a));
    }
    return i;
}
} // namespace Talvesk::dsp::knottedlanes
