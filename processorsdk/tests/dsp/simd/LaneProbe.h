#pragma once
// The lane functions evaluated over arrays in every width the processor runs, so the tests can
// compare the widths value for value. The eight-lane forms live in their own AVX2 file and are
// called only where the processor has AVX2.
#include <cstdint>

namespace Talvesk::Test::lanes
{
enum class Function : uint32_t
{
    eExp,
    eFastExp2,
    eFloor,
    eFrac,
    eFlushTiny, // threshold 1e-15
    eExpWithinRange,
    eTranspose, // each run of width x width values as rows, transposed
};

// outY[i] = f(inX[i]) for inCount values (a multiple of 8; of 64 for eTranspose), one value at
// a time.
void EvaluateScalar(Function inFunction, const float* inX, float* outY, uint32_t inCount);
// Four at a time (SSE2).
void EvaluateF4(Function inFunction, const float* inX, float* outY, uint32_t inCount);
// Eight at a time (AVX2).
void EvaluateF8(Function inFunction, const float* inX, float* outY, uint32_t inCount);
// simd::ProductSums eight lanes wide from frame 0 (AVX2): where it stopped.
uint32_t ProductSumsF8(const float* inA, const float* inB, const float* inC, float* outValues,
                       uint32_t inCount);
// simd::FusedMulAdd eight lanes wide, then on the first value alone (AVX2): outY[i] and outOne.
void FusedMulAddsF8(const float* inA, const float* inB, const float* inC, float* outY,
                    float& outOne);
} // namespace Talvesk::Test::lanes
