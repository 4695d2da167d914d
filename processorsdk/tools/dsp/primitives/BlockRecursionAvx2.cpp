// The kernels of BlockRecursion.h for AVX2: a pair with the left group in the low half of a
// register, the right one in the high half, each half summing what the one-channel kernel sums,
// in its order; and, for a fused recursion, one channel a group to a register.
#include "processorsdk/tools/dsp/primitives/BlockRecursion.h"
#include "processorsdk/tools/dsp/simd/Avx2Target.h"
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"

#include <immintrin.h>

#include <cstdint>

TALVESK_AVX2_BEGIN
// Inside the region, so that the loop is compiled for AVX2 here.
#include "processorsdk/tools/dsp/primitives/BlockRecursionLanes.h"
#include "processorsdk/tools/dsp/primitives/BlockRecursionPairAvx2.h"

namespace Talvesk::dsp
{
namespace
{
// One channel, a group to a register.
struct OneChannel
{
    using Value = __m128;
    static __m128 Mul(__m128 inA, __m128 inB) { return _mm_mul_ps(inA, inB); }
    static __m128 Add(__m128 inA, __m128 inB) { return _mm_add_ps(inA, inB); }
    static __m128 MulAdd(__m128 inA, __m128 inB, __m128 inC) { return _mm_fmadd_ps(inA, inB, inC); }
    template <int Lane> static __m128 Spread(__m128 inValues)
    {
        return _mm_permute_ps(inValues, Lane * 0x55);
    }
    static __m128 LastAsState(__m128 inSpread) { return _mm_move_ss(_mm_setzero_ps(), inSpread); }
    static __m128 Weights(const float* inWeights) { return _mm_load_ps(inWeights); }
    __m128 Load(uint32_t inGroup) const { return _mm_loadu_ps(inValues + 4 * inGroup); }
    void Store(uint32_t inGroup, __m128 inY) const { _mm_storeu_ps(outValues + 4 * inGroup, inY); }
    __m128 LoadState() const { return _mm_loadu_ps(ioState); }
    void StoreState(__m128 inState) const { _mm_storeu_ps(ioState, inState); }

    const float* inValues;
    float* outValues;
    float* ioState;
};

// Both channels, the left group in the low half, the right one in the high half.
struct PairChannels : blocklanes::PairOps
{
    __m256 Load(uint32_t inGroup) const
    {
        return Pair(inLeft + 4 * inGroup, inRight + 4 * inGroup);
    }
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
    const PairChannels ops{{}, inLeft, inRight, outLeft, outRight, ioLeftState, ioRightState};
    if (inRecursion.fused)
        blocklanes::RunGroupsFor<true>(inRecursion, ops, inGroups);
    else
        blocklanes::RunGroupsFor<false>(inRecursion, ops, inGroups);
}

void RunBlockRecursionAvx2(const BlockRecursion& inRecursion, const float* inValues,
                           float* outValues, uint32_t inGroups, float* ioState)
{
    blocklanes::RunGroupsFor<true>(inRecursion, OneChannel{inValues, outValues, ioState}, inGroups);
}

float FusedStepSum(const float* inWeights, const float* inTerms, uint32_t inStates)
{
    return blocklanes::FusedSum(inWeights, inTerms, inStates,
                                [](float inA, float inB, float inC)
                                { return simd::FusedMulAdd(inA, inB, inC); });
}
} // namespace Talvesk::dsp
TALVESK_AVX2_END
