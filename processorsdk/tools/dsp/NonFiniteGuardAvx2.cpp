// The guard's stereo scan for AVX2: eight samples a register, any frame count. Runs only where the
// processor has AVX2 (the guard asks Dispatch.h when it is set up).
#include "processorsdk/tools/dsp/NonFiniteGuard.h"
#include "processorsdk/tools/dsp/simd/Avx2Target.h"

#include <immintrin.h>

#include <cstdint>

TALVESK_AVX2_BEGIN
namespace Talvesk::dsp
{
namespace
{
bool BitsFinite(__m256 inBits)
{
    return _mm256_testz_si256(_mm256_castps_si256(inBits), _mm256_set1_epi32(0x7fffffff)) != 0;
}

// The last partial sixteen of both channels through masked loads: a lane left out reads as 0,
// which is finite, and touches no memory past the block. Out of line and reached by a tail call,
// so a block of whole sixteens pays only the test that skips it.
[[gnu::noinline]] bool StereoTailFinite(__m256 inBits, const float* inLeft, const float* inRight,
                                        uint32_t inRest)
{
    const __m256 zero = _mm256_setzero_ps();
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i count = _mm256_set1_epi32(static_cast<int>(inRest));
    const __m256i maskLow = _mm256_cmpgt_epi32(count, lane);
    const __m256i maskHigh =
        _mm256_cmpgt_epi32(count, _mm256_add_epi32(lane, _mm256_set1_epi32(8)));
    const __m256 low = _mm256_or_ps(_mm256_mul_ps(_mm256_maskload_ps(inLeft, maskLow), zero),
                                    _mm256_mul_ps(_mm256_maskload_ps(inRight, maskLow), zero));
    const __m256 high =
        _mm256_or_ps(_mm256_mul_ps(_mm256_maskload_ps(inLeft + 8, maskHigh), zero),
                     _mm256_mul_ps(_mm256_maskload_ps(inRight + 8, maskHigh), zero));
    return BitsFinite(_mm256_or_ps(inBits, _mm256_or_ps(low, high)));
}
} // namespace

bool NonFiniteGuardStereoFiniteAvx2(const float* inLeft, const float* inRight, uint32_t inFrames)
{
    // As in the baseline scan: x * 0 keeps a bit besides the sign only for a non-finite x.
    const __m256 zero = _mm256_setzero_ps();
    __m256 bitsA = zero;
    __m256 bitsB = zero;
    const uint32_t whole = inFrames & ~15u;
    for (uint32_t i = 0; i < whole; i += 16)
    {
        bitsA = _mm256_or_ps(bitsA, _mm256_mul_ps(_mm256_loadu_ps(inLeft + i), zero));
        bitsB = _mm256_or_ps(bitsB, _mm256_mul_ps(_mm256_loadu_ps(inLeft + i + 8), zero));
        bitsA = _mm256_or_ps(bitsA, _mm256_mul_ps(_mm256_loadu_ps(inRight + i), zero));
        bitsB = _mm256_or_ps(bitsB, _mm256_mul_ps(_mm256_loadu_ps(inRight + i + 8), zero));
    }
    if (whole != inFrames)
        return StereoTailFinite(_mm256_or_ps(bitsA, bitsB), inLeft + whole, inRight + whole,
                                inFrames - whole);
    return BitsFinite(_mm256_or_ps(bitsA, bitsB));
}
} // namespace Talvesk::dsp
TALVESK_AVX2_END
