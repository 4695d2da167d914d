// The pair kernel of BlockRecursion.h for AVX2: the left group in the low half of a register, the
// right one in the high half, each half summing what the four-lane kernel sums, in its order.
#include "processorsdk/tools/dsp/primitives/BlockRecursion.h"
#include "processorsdk/tools/dsp/simd/Avx2Target.h"

#include <immintrin.h>

#include <cstdint>

TALVESK_AVX2_BEGIN
// Inside the region, so that the loop is compiled for AVX2 here.
#include "processorsdk/tools/dsp/primitives/BlockRecursionLanes.h"

namespace Talvesk::dsp
{
namespace
{
// Both channels, the left group in the low half, the right one in the high half.
struct PairChannels
{
    using Value = __m256;
    static __m256 Mul(__m256 inA, __m256 inB) { return _mm256_mul_ps(inA, inB); }
    static __m256 Add(__m256 inA, __m256 inB) { return _mm256_add_ps(inA, inB); }
    // Value Lane of each half, in all four lanes of that half.
    template <int Lane> static __m256 Spread(__m256 inValues)
    {
        return _mm256_permute_ps(inValues, Lane * 0x55);
    }
    static __m256 LastAsState(__m256 inY)
    {
        return _mm256_blend_ps(_mm256_setzero_ps(), Spread<3>(inY), 0x11);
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
    __m256 Load(uint32_t inGroup) const { return Pair(inLeft + 4 * inGroup, inRight + 4 * inGroup); }
    void Store(uint32_t inGroup, __m256 inY) const
    {
        Split(inY, outLeft + 4 * inGroup, outRight + 4 * inGroup);
    }
    __m256 LoadState() const { return Pair(ioLeftState, ioRightState); }
    void StoreState(__m256 inState) const { Split(inState, ioLeftState, ioRightState); }

    const float* inLeft;
    const float* inRight;
    float* outLeft;
    float* outRight;
    float* ioLeftState;
    float* ioRightState;
};
} // namespace

void RunBlockRecursionPairAvx2(const BlockRecursion& inRecursion, const float* inLeft,
                               const float* inRight, float* outLeft, float* outRight,
                               uint32_t inGroups, float* ioLeftState, float* ioRightState)
{
    blocklanes::RunGroupsFor(
        inRecursion,
        PairChannels{inLeft, inRight, outLeft, outRight, ioLeftState, ioRightState}, inGroups);
}
} // namespace Talvesk::dsp
TALVESK_AVX2_END
