/*
 * Loads an array one register at a time, applies the chosen lane function and stores the result at
 * the same offset. Transposition is handled first because it consumes width x width values per
 * step, while the other functions consume one register.
 */
#pragma once
// The body of the lane probes, one template over the lane type; LanesTest.cpp instantiates it
// for float and F4, LaneProbeAvx2.cpp for F8 inside its AVX2 region.
#include "processorsdk/tests/dsp/simd/LaneProbe.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"

namespace Talvesk::Test::lanes
{
template <typename L>
void EvaluateLanes(Function inFunction, const float* inX, float* outY, uint32_t inCount)
{
    using namespace dsp::simd;
    constexpr uint32_t kWidth = kLaneWidth<L>;
    if (inFunction == Function::eTranspose)
    {
        // A trailing part smaller than a whole square is left unwritten. With F8 a square is 64
        // values, so 128 inputs make two.
        for (uint32_t i = 0; i + kWidth * kWidth <= inCount; i += kWidth * kWidth)
        {
            L rows[kWidth];
            for (uint32_t r = 0; r < kWidth; ++r)
                rows[r] = Load<L>(inX + i + r * kWidth);
            Transpose(rows);
            for (uint32_t r = 0; r < kWidth; ++r)
                Store(outY + i + r * kWidth, rows[r]);
        }
        return;
    }
    // Values past the last whole register are not written, so callers pad their input.
    for (uint32_t i = 0; i + kWidth <= inCount; i += kWidth)
    {
        const L x = Load<L>(inX + i);
        L y{};
        switch (inFunction)
        {
        case Function::eExp:
            y = Exp(x);
            break;
        case Function::eFastExp2:
            y = FastExp2(x);
            break;
        case Function::eFloor:
            y = Floor(x);
            break;
        case Function::eFrac:
            y = Frac(x);
            break;
        case Function::eFlushTiny:
            y = FlushTiny(x, L(1e-15f));
            break;
        case Function::eExpWithinRange:
            y = ExpWithinRange(x);
            break;
        // Already returned above; the case only completes the switch.
        case Function::eTranspose:
            break;
        }
        Store(outY + i, y);
    }
}
} // namespace Talvesk::Test::lanes
