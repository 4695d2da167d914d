// The frame's settled master gain on AVX2: eight samples a register. Runs only where the
// processor has AVX2 (the frame asks Dispatch.h when it is set up).
#include "processorsdk/tools/processor/SynthProcessor.h"
#include "processorsdk/tools/dsp/simd/Avx2Target.h"

#include <immintrin.h>

#include <cstdint>

TALVESK_AVX2_BEGIN
namespace Talvesk::Processor
{
namespace
{
[[gnu::always_inline]] inline void ScaleAvx2(float* ioChannel, float inGain, uint32_t inFrames)
{
    const __m256 gain = _mm256_set1_ps(inGain);
    float* p = ioChannel;
    float* const sixteens = ioChannel + (inFrames & ~15u);
    float* const end = ioChannel + inFrames;
    for (; p != sixteens; p += 16)
    {
        _mm256_storeu_ps(p, _mm256_mul_ps(_mm256_loadu_ps(p), gain));
        _mm256_storeu_ps(p + 8, _mm256_mul_ps(_mm256_loadu_ps(p + 8), gain));
    }
    if (end - p >= 8)
    {
        _mm256_storeu_ps(p, _mm256_mul_ps(_mm256_loadu_ps(p), gain));
        p += 8;
    }
    if (end - p >= 4)
    {
        _mm_storeu_ps(p, _mm_mul_ps(_mm_loadu_ps(p), _mm256_castps256_ps128(gain)));
        p += 4;
    }
    for (; p != end; ++p)
        *p *= inGain;
}
} // namespace

void ScaleChannelAvx2(float* ioChannel, float inGain, uint32_t inFrames)
{
    ScaleAvx2(ioChannel, inGain, inFrames);
}

void ScaleStereoAvx2(float* ioLeft, float* ioRight, float inGain, uint32_t inFrames)
{
    ScaleAvx2(ioLeft, inGain, inFrames);
    ScaleAvx2(ioRight, inGain, inFrames);
}
} // namespace Talvesk::Processor
TALVESK_AVX2_END
