// The plate's lane kernels for AVX2, eight frames per register: the same operations in the same
// order as the four-lane and scalar forms in DattorroCore.cpp, so every width gives the same
// bits. Runs only where the processor has AVX2 (the callers ask Dispatch.h).
#include "processorsdk/tools/dsp/effects/DattorroCore.h"
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"

#include <immintrin.h>

#include <cstdint>

TALVESK_AVX2_BEGIN
namespace Talvesk::dsp
{
uint32_t PlateInterpolatedReadsAvx2(const float* inNewest, const float* inOffsets, float inLength,
                                    float* outValues, uint32_t inCount)
{
    uint32_t i = 0;
    const __m256 length = _mm256_set1_ps(inLength);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (; i + 8 <= inCount; i += 8)
    {
        const __m256 b = _mm256_add_ps(_mm256_loadu_ps(inOffsets + i), length);
        const __m256i n = _mm256_cvttps_epi32(b);
        const __m256 fraction = _mm256_sub_ps(b, _mm256_cvtepi32_ps(n));
        const __m256i at = _mm256_sub_epi32(
            _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(i)), lanes), n);
        const __m256 nearer = _mm256_i32gather_ps(inNewest, at, 4);
        const __m256 farther = _mm256_i32gather_ps(inNewest - 1, at, 4);
        _mm256_storeu_ps(outValues + i, _mm256_add_ps(nearer, _mm256_mul_ps(
                                                                  _mm256_sub_ps(farther, nearer),
                                                                  fraction)));
    }
    return i;
}

uint32_t PlateTapSumAvx2(const float* const* inRuns, const float* inSigns, float* outSum,
                         uint32_t inCount)
{
    const float* r0 = inRuns[0];
    const float* r1 = inRuns[1];
    const float* r2 = inRuns[2];
    const float* r3 = inRuns[3];
    const float* r4 = inRuns[4];
    const float* r5 = inRuns[5];
    const float* r6 = inRuns[6];
    const __m256 s0 = _mm256_set1_ps(inSigns[0]);
    const __m256 s1 = _mm256_set1_ps(inSigns[1]);
    const __m256 s2 = _mm256_set1_ps(inSigns[2]);
    const __m256 s3 = _mm256_set1_ps(inSigns[3]);
    const __m256 s4 = _mm256_set1_ps(inSigns[4]);
    const __m256 s5 = _mm256_set1_ps(inSigns[5]);
    const __m256 s6 = _mm256_set1_ps(inSigns[6]);
    uint32_t i = 0;
    for (; i + 8 <= inCount; i += 8)
    {
        __m256 acc = _mm256_add_ps(_mm256_setzero_ps(), _mm256_mul_ps(s0, _mm256_loadu_ps(r0 + i)));
        acc = _mm256_add_ps(acc, _mm256_mul_ps(s1, _mm256_loadu_ps(r1 + i)));
        acc = _mm256_add_ps(acc, _mm256_mul_ps(s2, _mm256_loadu_ps(r2 + i)));
        acc = _mm256_add_ps(acc, _mm256_mul_ps(s3, _mm256_loadu_ps(r3 + i)));
        acc = _mm256_add_ps(acc, _mm256_mul_ps(s4, _mm256_loadu_ps(r4 + i)));
        acc = _mm256_add_ps(acc, _mm256_mul_ps(s5, _mm256_loadu_ps(r5 + i)));
        acc = _mm256_add_ps(acc, _mm256_mul_ps(s6, _mm256_loadu_ps(r6 + i)));
        _mm256_storeu_ps(outSum + i, acc);
    }
    return i;
}

uint32_t PlateAllpassLanesAvx2(const float* inReads, const float* inInput, float* outStored,
                               float* outValues, uint32_t inCount, float inGain)
{
    const __m256 g = _mm256_set1_ps(inGain);
    uint32_t i = 0;
    for (; i + 8 <= inCount; i += 8)
    {
        const __m256 d = _mm256_loadu_ps(inReads + i);
        const __m256 v = _mm256_sub_ps(_mm256_loadu_ps(inInput + i), _mm256_mul_ps(g, d));
        _mm256_storeu_ps(outStored + i, v);
        _mm256_storeu_ps(outValues + i, _mm256_add_ps(_mm256_mul_ps(g, v), d));
    }
    return i;
}
} // namespace Talvesk::dsp
TALVESK_AVX2_END
