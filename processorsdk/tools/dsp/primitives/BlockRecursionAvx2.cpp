// The pair kernel of BlockRecursion.h for AVX2: the left group in the low half of a register, the
// right one in the high half, each half summing what the four-lane kernel sums, in its order.
#include "processorsdk/tools/dsp/primitives/BlockRecursion.h"
#include "processorsdk/tools/dsp/simd/Avx2Target.h"

#include <immintrin.h>

#include <cstdint>

TALVESK_AVX2_BEGIN
namespace Talvesk::dsp
{
namespace
{
// Value inLane of each half, in all four lanes of that half.
template <int Lane> __m256 Spread(__m256 inValues)
{
    return _mm256_permute_ps(inValues, Lane * 0x55);
}

__m256 Pair(const float* inLeft, const float* inRight)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(inLeft)), _mm_loadu_ps(inRight),
                                1);
}

template <uint32_t States>
void RunPair(const BlockRecursion& inR, const float* inLeft, const float* inRight, float* outLeft,
             float* outRight, uint32_t inGroups, float* ioLeftState, float* ioRightState)
{
    __m256 wy[BlockRecursion::kMaxTerms];
    __m256 ws[BlockRecursion::kMaxTerms];
    for (uint32_t t = 0; t < 4 + States; ++t)
    {
        wy[t] = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(inR.output[t]));
        ws[t] = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(inR.state[t]));
    }
    __m256 s = Pair(ioLeftState, ioRightState);
    for (uint32_t g = 0; g < inGroups; ++g)
    {
        const uint32_t i = 4 * g;
        __m256 y = _mm256_setzero_ps();
        __m256 next = _mm256_setzero_ps();
        uint32_t t = 0;
        const auto add = [&](__m256 inValue)
        {
            const __m256 py = _mm256_mul_ps(wy[t], inValue);
            const __m256 ps = _mm256_mul_ps(ws[t], inValue);
            y = t == 0 ? py : _mm256_add_ps(y, py);
            next = t == 0 ? ps : _mm256_add_ps(next, ps);
            ++t;
        };
        const __m256 x = Pair(inLeft + i, inRight + i);
        add(Spread<0>(x));
        add(Spread<1>(x));
        add(Spread<2>(x));
        add(Spread<3>(x));
        if constexpr (States > 0)
            add(Spread<0>(s));
        if constexpr (States > 1)
            add(Spread<1>(s));
        if constexpr (States > 2)
            add(Spread<2>(s));
        if constexpr (States > 3)
            add(Spread<3>(s));
        _mm_storeu_ps(outLeft + i, _mm256_castps256_ps128(y));
        _mm_storeu_ps(outRight + i, _mm256_extractf128_ps(y, 1));
        s = next;
    }
    _mm_storeu_ps(ioLeftState, _mm256_castps256_ps128(s));
    _mm_storeu_ps(ioRightState, _mm256_extractf128_ps(s, 1));
}
} // namespace

void RunBlockRecursionPairAvx2(const BlockRecursion& inRecursion, const float* inLeft,
                               const float* inRight, float* outLeft, float* outRight,
                               uint32_t inGroups, float* ioLeftState, float* ioRightState)
{
    using Kernel = void (*)(const BlockRecursion&, const float*, const float*, float*, float*,
                            uint32_t, float*, float*);
    static constexpr Kernel kKernels[5] = {RunPair<0>, RunPair<1>, RunPair<2>, RunPair<3>,
                                           RunPair<4>};
    kKernels[inRecursion.states](inRecursion, inLeft, inRight, outLeft, outRight, inGroups,
                                 ioLeftState, ioRightState);
}
} // namespace Talvesk::dsp
TALVESK_AVX2_END
