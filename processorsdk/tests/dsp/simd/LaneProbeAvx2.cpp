/*
 * Gives the tests plain functions over float arrays that run the shared probe template and two
 * kernels with F8, so no caller has to handle the wide type itself.
 */
#include "processorsdk/tests/dsp/simd/LaneProbe.h"
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"

// The body is included after this mark so that EvaluateLanes<F8> is compiled within the region.
TALVESK_AVX2_BEGIN
#include "processorsdk/tests/dsp/simd/LaneProbeBody.h"

namespace Talvesk::Test::lanes
{
void EvaluateF8(Function inFunction, const float* inX, float* outY, uint32_t inCount)
{
    EvaluateLanes<dsp::simd::F8>(inFunction, inX, outY, inCount);
}

uint32_t ProductSumsF8(const float* inA, const float* inB, const float* inC, float* outValues,
                       uint32_t inCount)
{
    return dsp::simd::ProductSums<dsp::simd::F8>(inA, inB, inC, outValues, 0, inCount);
}

void FusedMulAddsF8(const float* inA, const float* inB, const float* inC, float* outY,
                    float& outOne)
{
    using dsp::simd::F8;
    dsp::simd::Store(outY, dsp::simd::FusedMulAdd(dsp::simd::Load<F8>(inA),
                                                    dsp::simd::Load<F8>(inB),
                                                    dsp::simd::Load<F8>(inC)));
    // The scalar overload gets lane 0's inputs, so both results can be checked against one
    // expected value.
    outOne = dsp::simd::FusedMulAdd(inA[0], inB[0], inC[0]);
}
} // namespace Talvesk::Test::lanes
TALVESK_AVX2_END
