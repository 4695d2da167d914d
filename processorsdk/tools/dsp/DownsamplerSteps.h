#pragma once
// The decimator's wavefront step by step, for AVX2 code only: include it inside an AVX2 region
// (Avx2Target.h) of a wide kernel file. DecimateAvx2 runs a whole block through it; a caller
// that makes the decimator's input one sample at a time (a lone voice's filter) runs the same
// steps beside its own loop, so both give the same bits. The steps fuse their multiply-adds, so
// their bits differ from the baseline path's (by rounding only).
#include "processorsdk/tools/dsp/DownsamplerWavefront.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace Talvesk::dsp::wavefront
{
struct Steps
{
    static constexpr std::size_t S = kSections;

    __m256 c, d1, d2, s1, s2, y;
    __m128 gain;

    [[gnu::always_inline]] inline Steps(const Sections& inSections, float inGain)
        : c(_mm256_load_ps(inSections.c)), d1(_mm256_load_ps(inSections.d1)),
          d2(_mm256_load_ps(inSections.d2)), s1(_mm256_load_ps(inSections.s1)),
          s2(_mm256_load_ps(inSections.s2)), y(_mm256_load_ps(inSections.pipe)),
          gain(_mm_set_ss(inGain))
    {
    }

    // Section k takes the output of section k - 1; section 0 the new sample.
    [[gnu::always_inline]] static inline __m256i Previous()
    {
        return _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);
    }
    [[gnu::always_inline]] static inline __m256i SectionIndex()
    {
        return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    }
    [[gnu::always_inline]] inline __m256 Inputs(float inSample) const
    {
        const __m256 rotated = _mm256_permutevar8x32_ps(y, Previous());
        const __m256 sample = _mm256_castps128_ps256(_mm_mul_ss(_mm_set_ss(inSample), gain));
        return _mm256_blend_ps(rotated, sample, 0x01);
    }
    // Fused: the recursion through y waits for an add and one fused step (c x + s2 is ready
    // before y), where separate roundings put a multiply and two adds after the add.
    [[gnu::always_inline]] inline void Step(__m256 inX)
    {
        y = _mm256_add_ps(inX, s1);
        s1 = _mm256_fnmadd_ps(d1, y, _mm256_fmadd_ps(c, inX, s2));
        s2 = _mm256_fnmadd_ps(d2, y, inX);
    }
    // A step of the sections in inActive only; the others keep their states and outputs.
    [[gnu::always_inline]] inline void PartialStep(__m256 inX, __m256 inActive)
    {
        const __m256 oldY = y, oldS1 = s1, oldS2 = s2;
        Step(inX);
        y = _mm256_blendv_ps(oldY, y, inActive);
        s1 = _mm256_blendv_ps(oldS1, s1, inActive);
        s2 = _mm256_blendv_ps(oldS2, s2, inActive);
    }
    // Step inT of the block's input (sample inT times the gain into section 0): sections
    // 0..inT only while the cascade fills (inT < S - 1).
    [[gnu::always_inline]] inline void Take(std::size_t inT, float inSample)
    {
        if (inT + 1 < S)
        {
            const __m256i busy = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(inT + 1)),
                                                    SectionIndex());
            PartialStep(Inputs(inSample), _mm256_castsi256_ps(busy));
        }
        else
        {
            Step(Inputs(inSample));
        }
    }
    // The last section's output of the last step.
    [[gnu::always_inline]] inline float Last() const
    {
        const __m128 high = _mm256_extractf128_ps(y, 1);
        return _mm_cvtss_f32(_mm_shuffle_ps(high, high, _MM_SHUFFLE(3, 3, 3, 3)));
    }
    // Draining after the block's inTotal steps: sections first..S-1 still have samples to
    // take; each drained step's output is kept where it starts a group of inFactor.
    [[gnu::always_inline]] inline void Drain(float* outOutput, std::size_t inTotal,
                                             uint32_t inFactor)
    {
        std::size_t t = inTotal;
        for (std::size_t first = 1; first < S; ++first, ++t)
        {
            const __m256i busy = _mm256_cmpgt_epi32(
                SectionIndex(), _mm256_set1_epi32(static_cast<int>(first - 1)));
            PartialStep(_mm256_permutevar8x32_ps(y, Previous()), _mm256_castsi256_ps(busy));
            const std::size_t at = t - (S - 1);
            if (at % inFactor == 0)
                outOutput[at / inFactor] = Last();
        }
    }
    [[gnu::always_inline]] inline void Store(Sections& outSections) const
    {
        _mm256_store_ps(outSections.s1, s1);
        _mm256_store_ps(outSections.s2, s2);
        _mm256_store_ps(outSections.pipe, y);
    }
};
} // namespace Talvesk::dsp::wavefront
