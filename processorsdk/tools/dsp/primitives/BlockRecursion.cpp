#include "processorsdk/tools/dsp/primitives/BlockRecursion.h"

#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include <emmintrin.h>

namespace Talvesk::dsp
{
bool BlockRecursion::WidePairs()
{
    return simd::ChosenIsa() == simd::Isa::eAvx2;
}

void RunBlockRecursion(const BlockRecursion& inRecursion, const float* inValues, float* outValues,
                       uint32_t inGroups, float* ioState)
{
    const uint32_t states = inRecursion.states;
    __m128 s = _mm_loadu_ps(ioState);
    for (uint32_t g = 0; g < inGroups; ++g)
    {
        const float* x = inValues + 4 * g;
        // Term by term in the order of the weights: the group's inputs, then the states.
        __m128 y = _mm_setzero_ps();
        __m128 next = _mm_setzero_ps();
        bool first = true;
        const auto add = [&](uint32_t inTerm, __m128 inValue)
        {
            const __m128 wy = _mm_load_ps(inRecursion.output[inTerm]);
            const __m128 ws = _mm_load_ps(inRecursion.state[inTerm]);
            y = first ? _mm_mul_ps(wy, inValue) : _mm_add_ps(y, _mm_mul_ps(wy, inValue));
            next = first ? _mm_mul_ps(ws, inValue) : _mm_add_ps(next, _mm_mul_ps(ws, inValue));
            first = false;
        };
        uint32_t t = 0;
        for (uint32_t k = 0; k < BlockRecursion::kGroup; ++k)
            add(t++, _mm_set1_ps(x[k]));
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, s);
        for (uint32_t m = 0; m < states; ++m)
            add(t++, _mm_set1_ps(lanes[m]));
        _mm_storeu_ps(outValues + 4 * g, y);
        s = next;
    }
    _mm_storeu_ps(ioState, s);
}

void RunBlockRecursion(const BlockRecursion& inRecursion, const float* inLeft, const float* inRight,
                       float* outLeft, float* outRight, uint32_t inGroups, float* ioLeftState,
                       float* ioRightState)
{
    if (inRecursion.wide)
    {
        RunBlockRecursionPairAvx2(inRecursion, inLeft, inRight, outLeft, outRight, inGroups,
                                  ioLeftState, ioRightState);
        return;
    }
    RunBlockRecursion(inRecursion, inLeft, outLeft, inGroups, ioLeftState);
    RunBlockRecursion(inRecursion, inRight, outRight, inGroups, ioRightState);
}
} // namespace Talvesk::dsp
