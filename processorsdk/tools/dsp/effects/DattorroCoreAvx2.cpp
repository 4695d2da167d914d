// The plate's block kernels for AVX2, eight frames per register. Runs only where the processor
// has AVX2 (the callers ask Dispatch.h); the shared headers come before the AVX2 region, so
// only the eight-lane instantiations are compiled for AVX2.
#include "processorsdk/tools/dsp/effects/DattorroCore.h"
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"

#include <immintrin.h>

#include <cstdint>

TALVESK_AVX2_BEGIN
#include "processorsdk/tools/dsp/effects/PlateLanes.h"

namespace Talvesk::dsp
{
uint32_t PlateInterpolatedReadsAvx2(const float* inNewest, const float* inOffsets, float inLength,
                                    float* outValues, uint32_t inCount)
{
    return platelanes::InterpolatedReads<simd::F8>(inNewest, inOffsets, inLength, outValues, 0,
                                                   inCount);
}

uint32_t PlateFoldedReadsAvx2(const float* inData, int32_t inSize, int32_t inWriteAt,
                              const float* inOffsets, float inLength, float* outValues,
                              uint32_t inCount)
{
    const __m256i size = _mm256_set1_epi32(inSize);
    const __m256 length = _mm256_set1_ps(inLength);
    __m256i at = _mm256_add_epi32(_mm256_set1_epi32(inWriteAt),
                                  _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    uint32_t i = 0;
    for (; i + 8 <= inCount; i += 8)
    {
        const __m256 b = _mm256_add_ps(_mm256_loadu_ps(inOffsets + i), length);
        const __m256i n = _mm256_cvttps_epi32(b);
        // Delay n - i from the piece's write position, and one more. The offsets move slowly:
        // mostly every lane has the first one's whole part and the reads are two runs of the
        // line, unless they cross its end (gathers are slow).
        __m256 near;
        __m256 far;
        const int32_t first = _mm256_cvtsi256_si32(n);
        int32_t from = inWriteAt + static_cast<int32_t>(i) - first;
        from += from < 0 ? inSize : 0;
        const bool same = _mm256_movemask_ps(_mm256_castsi256_ps(
                              _mm256_cmpeq_epi32(n, _mm256_set1_epi32(first)))) == 0xFF;
        if (same && from >= 1 && from + 8 <= inSize)
        {
            near = _mm256_loadu_ps(inData + from);
            far = _mm256_loadu_ps(inData + from - 1);
        }
        else
        {
            simd::GatherFoldedPair(inData, size, at, n, near, far);
        }
        const __m256 fraction = _mm256_sub_ps(b, _mm256_cvtepi32_ps(n));
        _mm256_storeu_ps(outValues + i,
                         _mm256_add_ps(near, _mm256_mul_ps(_mm256_sub_ps(far, near), fraction)));
        at = _mm256_add_epi32(at, _mm256_set1_epi32(8));
    }
    return i;
}

uint32_t PlateInterpolatedReadsAtAvx2(const float* inNewest, const float* inOffsets,
                                      float inLength, int32_t inWhole, float* outValues,
                                      uint32_t inCount)
{
    return platelanes::InterpolatedReadsAt<simd::F8>(inNewest, inOffsets, inLength, inWhole,
                                                     outValues, 0, inCount);
}

uint32_t PlateTapSumsAvx2(const float* const* inRuns, float* outLeft, float* outRight,
                          uint32_t inCount)
{
    return platelanes::TapSums<simd::F8, DattorroCore::kNegativeTaps>(inRuns, outLeft, outRight,
                                                                       0, inCount);
}

uint32_t PlateTankInputsAvx2(const float* inFeed, const float* inDecay, const float* inDiffused,
                             float* outInput, uint32_t inCount)
{
    // A tank half's input: the other half's end times the decay, plus the diffused feed.
    return simd::ProductSums<simd::F8>(inFeed, inDecay, inDiffused, outInput, 0, inCount);
}

uint32_t PlateAllpassLanesAvx2(const float* inReads, const float* inInput, float* outStored,
                               float* outValues, uint32_t inCount, float inGain)
{
    return platelanes::AllpassSteps<simd::F8>(inReads, inInput, outStored, outValues, 0, inCount,
                                              inGain);
}

uint32_t PlateDiffuserStepsAvx2(const float* inInput, float* outValues, const float* const* inReads,
                                float* const* inWrites, const float* inGains, uint32_t inCount)
{
    return platelanes::DiffuserSteps<simd::F8>(inInput, outValues, inReads, inWrites, inGains, 0,
                                               inCount);
}
} // namespace Talvesk::dsp
TALVESK_AVX2_END
