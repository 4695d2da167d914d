#pragma once
// Two channels through two cascaded sections in one SSE register: lanes 0 and 1 run the first
// section on frame i (left, right), lanes 2 and 3 the second section on frame i - 1, fed with
// what the first gave one step before. Each lane does its section's scalar operations, so the
// outputs are those of the frame loop.
#include <emmintrin.h>

#include <cstdint>

namespace Talvesk::dsp::stereopipeline
{
// A coefficient per section: the first section's in lanes 0 and 1, the second's in 2 and 3.
inline __m128 Pair(float inFirst, float inSecond)
{
    return _mm_setr_ps(inFirst, inFirst, inSecond, inSecond);
}

// What a step takes in: frame inI of both channels, then the first section's outputs of the
// step before (lanes 0 and 1 of inPrevious).
inline __m128 StepInput(const float* inLeft, const float* inRight, uint32_t inI,
                        __m128 inPrevious)
{
    const __m128 frame = _mm_unpacklo_ps(_mm_load_ss(inLeft + inI), _mm_load_ss(inRight + inI));
    return _mm_movelh_ps(frame, inPrevious);
}

// The second section's outputs of a step (lanes 2 and 3), for frame inFrame.
inline void StoreSecond(__m128 inOutput, float* outLeft, float* outRight, uint32_t inFrame)
{
    const __m128 second = _mm_movehl_ps(inOutput, inOutput);
    _mm_store_ss(outLeft + inFrame, second);
    _mm_store_ss(outRight + inFrame, _mm_shuffle_ps(second, second, 1));
}
} // namespace Talvesk::dsp::stereopipeline
