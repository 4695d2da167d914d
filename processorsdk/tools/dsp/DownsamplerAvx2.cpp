// The decimator's wavefront for AVX2: the eight sections in one register. Runs only where the
// processor has AVX2 (the Downsampler asks Dispatch.h when it is built). Each section does the
// same operations on the same inputs in the same order as on the baseline path, so the output
// bits are the same.
#include "processorsdk/tools/dsp/DownsamplerWavefront.h"
#include "processorsdk/tools/dsp/simd/Avx2Target.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

TALVESK_AVX2_BEGIN
namespace Talvesk::dsp::wavefront
{
void DecimateAvx2(Sections& ioSections, const float* inInput, float* outOutput,
                  std::size_t inTotal, uint32_t inFactor, float inGain)
{
    constexpr std::size_t S = kSections;
    const __m256 c = _mm256_load_ps(ioSections.c);
    const __m256 d1 = _mm256_load_ps(ioSections.d1);
    const __m256 d2 = _mm256_load_ps(ioSections.d2);
    __m256 s1 = _mm256_load_ps(ioSections.s1);
    __m256 s2 = _mm256_load_ps(ioSections.s2);
    __m256 y = _mm256_load_ps(ioSections.pipe);
    // Section k takes the output of section k - 1; section 0 the new sample.
    const __m256i previous = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);
    const __m256i sectionIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128 gain = _mm_set_ss(inGain);
    const auto inputs = [&](std::size_t inT)
    {
        const __m256 rotated = _mm256_permutevar8x32_ps(y, previous);
        const __m256 sample =
            _mm256_castps128_ps256(_mm_mul_ss(_mm_load_ss(inInput + inT), gain));
        return _mm256_blend_ps(rotated, sample, 0x01);
    };
    const auto step = [&](__m256 inX)
    {
        y = _mm256_add_ps(inX, s1);
        s1 = _mm256_add_ps(_mm256_sub_ps(_mm256_mul_ps(c, inX), _mm256_mul_ps(d1, y)), s2);
        s2 = _mm256_sub_ps(inX, _mm256_mul_ps(d2, y));
    };
    // A step of the sections in inActive only; the others keep their states and outputs.
    const auto partialStep = [&](__m256 inX, __m256 inActive)
    {
        const __m256 oldY = y, oldS1 = s1, oldS2 = s2;
        step(inX);
        y = _mm256_blendv_ps(oldY, y, inActive);
        s1 = _mm256_blendv_ps(oldS1, s1, inActive);
        s2 = _mm256_blendv_ps(oldS2, s2, inActive);
    };
    const auto last = [&]
    {
        const __m128 high = _mm256_extractf128_ps(y, 1);
        return _mm_cvtss_f32(_mm_shuffle_ps(high, high, _MM_SHUFFLE(3, 3, 3, 3)));
    };

    // Filling: sections 0..t are busy at step t.
    std::size_t t = 0;
    for (; t + 1 < S; ++t)
    {
        const __m256i busy = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(t + 1)),
                                                sectionIndex);
        partialStep(inputs(t), _mm256_castsi256_ps(busy));
    }
    // Step t emits sample t - (S - 1) when it starts a group (t = S - 1 starts the first).
    for (float* kept = outOutput; t + inFactor <= inTotal; ++kept)
    {
        step(inputs(t++));
        *kept = last();
        for (uint32_t j = 1; j < inFactor; ++j)
            step(inputs(t++));
    }
    const auto emit = [&]
    {
        const std::size_t at = t - (S - 1);
        if (at % inFactor == 0)
            outOutput[at / inFactor] = last();
    };
    for (; t < inTotal; ++t)
    {
        step(inputs(t));
        emit();
    }
    // Draining: sections first..S-1 still have samples to take after the last input.
    for (std::size_t first = 1; first < S; ++first, ++t)
    {
        const __m256i busy = _mm256_cmpgt_epi32(
            sectionIndex, _mm256_set1_epi32(static_cast<int>(first - 1)));
        partialStep(_mm256_permutevar8x32_ps(y, previous), _mm256_castsi256_ps(busy));
        emit();
    }
    _mm256_store_ps(ioSections.s1, s1);
    _mm256_store_ps(ioSections.s2, s2);
    _mm256_store_ps(ioSections.pipe, y);
}
} // namespace Talvesk::dsp::wavefront
TALVESK_AVX2_END
