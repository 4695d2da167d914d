#include "wrapperlib/src/VST3/ControllerAudioClip.h"

#include "wrapperlib/src/VST3/OutputStage.h"

#include <immintrin.h>

namespace Talvesk::WrapperLib
{
namespace
{
// All lanes set where a sample is not a number within the knee ("not below or at the knee"
// holds for NaN too).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 BeyondKnee(const float* inSamples,
                                                                     __m256 inKnee,
                                                                     __m256 inMagnitudeMask)
{
    return _mm256_cmp_ps(_mm256_and_ps(_mm256_loadu_ps(inSamples), inMagnitudeMask), inKnee,
                         _CMP_NLE_UQ);
}

// Sixteen frames of both channels a step on two chains; the last partial eight of each channel
// takes the four-lane scan.
[[gnu::target("avx2")]] bool StereoWithinKneeAvx2(const float* inLeft, const float* inRight,
                                                  int32_t inCount)
{
    const __m256 knee = _mm256_set1_ps(kSoftClipKnee);
    const __m256 magnitudeMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    __m256 beyondA = _mm256_setzero_ps();
    __m256 beyondB = _mm256_setzero_ps();
    int32_t i = 0;
    for (; i + 16 <= inCount; i += 16)
    {
        beyondA = _mm256_or_ps(beyondA, BeyondKnee(inLeft + i, knee, magnitudeMask));
        beyondB = _mm256_or_ps(beyondB, BeyondKnee(inLeft + i + 8, knee, magnitudeMask));
        beyondA = _mm256_or_ps(beyondA, BeyondKnee(inRight + i, knee, magnitudeMask));
        beyondB = _mm256_or_ps(beyondB, BeyondKnee(inRight + i + 8, knee, magnitudeMask));
    }
    if (i + 8 <= inCount)
    {
        beyondA = _mm256_or_ps(beyondA, BeyondKnee(inLeft + i, knee, magnitudeMask));
        beyondB = _mm256_or_ps(beyondB, BeyondKnee(inRight + i, knee, magnitudeMask));
        i += 8;
    }
    if (_mm256_movemask_ps(_mm256_or_ps(beyondA, beyondB)) != 0)
        return false;
    return i == inCount || (IsWithinSoftClipKnee(inLeft + i, inCount - i) &&
                            IsWithinSoftClipKnee(inRight + i, inCount - i));
}
} // namespace

bool HasWideKneeScan()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool IsStereoWithinSoftClipKnee(const float* inLeft, const float* inRight, int32_t inCount,
                                bool inWide)
{
    if (inWide)
        return StereoWithinKneeAvx2(inLeft, inRight, inCount);
    return IsWithinSoftClipKnee(inLeft, inCount) && IsWithinSoftClipKnee(inRight, inCount);
}
} // namespace Talvesk::WrapperLib
