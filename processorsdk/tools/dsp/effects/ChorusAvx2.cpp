// The voice sweep's ramp for AVX2: a group of four samples is one register of doubles, where the
// baseline takes two. Runs only where the processor has AVX2 (the caller asks Dispatch.h). The
// region enables AVX2 alone, not FMA, so every product and sum rounds as in the baseline.
#include "processorsdk/tools/dsp/effects/Chorus.h"
#include "processorsdk/tools/dsp/simd/Avx2Target.h"

#include <immintrin.h>

#include <cstdint>

TALVESK_AVX2_BEGIN
namespace Talvesk::dsp
{
double ChorusSweepGroupsAvx2(const ChorusSweepLanes& inLanes, double* ioPowers, double* ioRamp,
                             float* outValues, uint32_t inGroups)
{
    __m256d power = _mm256_loadu_pd(ioPowers);
    __m256d ramp = _mm256_loadu_pd(ioRamp);
    const __m256d step = _mm256_set1_pd(inLanes.step);
    const __m256d pole4 = _mm256_set1_pd(inLanes.pole4);
    const __m256d start = _mm256_set1_pd(inLanes.start);
    const __m256d lag = _mm256_set1_pd(inLanes.lag);
    const __m256d snap = _mm256_set1_pd(inLanes.snap);
    const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
    __m256d value = ramp;
    for (uint32_t g = 0; g < inGroups; ++g)
    {
        // fabs(dev) < snap ? ramp : ramp + dev (a NaN deviation takes the sum).
        const __m256d dev = _mm256_sub_pd(_mm256_mul_pd(start, power), lag);
        const __m256d near = _mm256_cmp_pd(_mm256_and_pd(dev, absMask), snap, _CMP_LT_OQ);
        value = _mm256_blendv_pd(_mm256_add_pd(ramp, dev), ramp, near);
        _mm_storeu_ps(outValues + 4 * g, _mm256_cvtpd_ps(value));
        power = _mm256_mul_pd(power, pole4);
        ramp = _mm256_add_pd(ramp, step);
    }
    _mm256_storeu_pd(ioPowers, power);
    _mm256_storeu_pd(ioRamp, ramp);
    const __m128d high = _mm256_extractf128_pd(value, 1);
    return _mm_cvtsd_f64(_mm_unpackhi_pd(high, high));
}
} // namespace Talvesk::dsp
TALVESK_AVX2_END
