// The guard's stereo scan for AVX2: eight samples a register. Runs only where the processor has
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
    for (uint32_t i = 0; i < inFrames; i += 16)
    {
        bitsA = _mm256_or_ps(bitsA, _mm256_mul_ps(_mm256_loadu_ps(inLeft + i), zero));
        bitsB = _mm256_or_ps(bitsB, _mm256_mul_ps(_mm256_loadu_ps(inLeft + i + 8), zero));
        bitsA = _mm256_or_ps(bitsA, _mm256_mul_ps(_mm256_loadu_ps(inRight + i), zero));
        bitsB = _mm256_or_ps(bitsB, _mm256_mul_ps(_mm256_loadu_ps(inRight + i + 8), zero));
    }
    const __m256i bits = _mm256_castps_si256(_mm256_or_ps(bitsA, bitsB));
    return _mm256_testz_si256(bits, _mm256_set1_epi32(0x7fffffff)) != 0;
}
} // namespace Talvesk::dsp
TALVESK_AVX2_END
