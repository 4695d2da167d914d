// The guard's stereo scan for AVX2: eight samples a register, any frame count. Runs only where the processor has
// AVX2 (the guard asks Dispatch.h when it is set up).
#include "processorsdk/tools/dsp/NonFiniteGuard.h"
#include "processorsdk/tools/dsp/simd/Avx2Target.h"

#include <immintrin.h>

#include <cstdint>

TALVESK_AVX2_BEGIN
namespace Talvesk::dsp
{
bool NonFiniteGuardStereoFiniteAvx2(const float* inLeft, const float* inRight, uint32_t inFrames)
{
    // As in the baseline scan: x * 0 keeps a bit besides the sign only for a non-finite x.
    const __m256 zero = _mm256_setzero_ps();
    __m256 bitsA = zero;
    __m256 bitsB = zero;
    for (uint32_t i = 0; i + 16 <= inFrames; i += 16)
    {
        bitsA = _mm256_or_ps(bitsA, _mm256_mul_ps(_mm256_loadu_ps(inLeft + i), zero));
        bitsB = _mm256_or_ps(bitsB, _mm256_mul_ps(_mm256_loadu_ps(inLeft + i + 8), zero));
        bitsA = _mm256_or_ps(bitsA, _mm256_mul_ps(_mm256_loadu_ps(inRight + i), zero));
        bitsB = _mm256_or_ps(bitsB, _mm256_mul_ps(_mm256_loadu_ps(inRight + i + 8), zero));
    }
    // The last partial sixteen through masked loads: a lane left out reads as 0, which is finite,
    // and touches no memory past the block.
    const uint32_t whole = inFrames & ~15u;
    if (const uint32_t rest = inFrames - whole; rest != 0)
    {
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i count = _mm256_set1_epi32(static_cast<int>(rest));
        const __m256i maskLow = _mm256_cmpgt_epi32(count, lane);
        const __m256i maskHigh =
            _mm256_cmpgt_epi32(count, _mm256_add_epi32(lane, _mm256_set1_epi32(8)));
        const __m256 leftLow = _mm256_maskload_ps(inLeft + whole, maskLow);
        const __m256 leftHigh = _mm256_maskload_ps(inLeft + whole + 8, maskHigh);
        const __m256 rightLow = _mm256_maskload_ps(inRight + whole, maskLow);
        const __m256 rightHigh = _mm256_maskload_ps(inRight + whole + 8, maskHigh);
        bitsA = _mm256_or_ps(bitsA, _mm256_mul_ps(leftLow, zero));
        bitsB = _mm256_or_ps(bitsB, _mm256_mul_ps(leftHigh, zero));
        bitsA = _mm256_or_ps(bitsA, _mm256_mul_ps(rightLow, zero));
        bitsB = _mm256_or_ps(bitsB, _mm256_mul_ps(rightHigh, zero));
    }
    const __m256i bits = _mm256_castps_si256(_mm256_or_ps(bitsA, bitsB));
    return _mm256_testz_si256(bits, _mm256_set1_epi32(0x7fffffff)) != 0;
}
} // namespace Talvesk::dsp
TALVESK_AVX2_END
