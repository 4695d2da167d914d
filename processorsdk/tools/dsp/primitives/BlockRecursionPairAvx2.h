#pragma once
// The block recursion's operations on a pair of channels in one AVX2 register, the left group in
// the low half and the right one in the high half: what a pair kernel's loads and stores are built
// on (BlockRecursionLanes.h). Include only inside an AVX2 region.
#include <immintrin.h>

namespace Talvesk::dsp::blocklanes
{
struct PairOps
{
    using Value = __m256;
    static __m256 Mul(__m256 inA, __m256 inB) { return _mm256_mul_ps(inA, inB); }
    static __m256 Add(__m256 inA, __m256 inB) { return _mm256_add_ps(inA, inB); }
    static __m256 MulAdd(__m256 inA, __m256 inB, __m256 inC)
    {
        return _mm256_fmadd_ps(inA, inB, inC);
    }
    // Value Lane of each half, in all four lanes of that half.
    template <int Lane> static __m256 Spread(__m256 inValues)
    {
        return _mm256_permute_ps(inValues, Lane * 0x55);
    }
    static __m256 LastAsState(__m256 inSpread)
    {
        return _mm256_blend_ps(_mm256_setzero_ps(), inSpread, 0x11);
    }
    static __m256 Weights(const float* inWeights)
    {
        return _mm256_broadcast_ps(reinterpret_cast<const __m128*>(inWeights));
    }
    static __m256 Pair(const float* inLeft, const float* inRight)
    {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(inLeft)),
                                    _mm_loadu_ps(inRight), 1);
    }
    static void Split(__m256 inValues, float* outLeft, float* outRight)
    {
        _mm_storeu_ps(outLeft, _mm256_castps256_ps128(inValues));
        _mm_storeu_ps(outRight, _mm256_extractf128_ps(inValues, 1));
    }
};
} // namespace Talvesk::dsp::blocklanes
