#include "processorsdk/tools/dsp/primitives/BlockRecursion.h"

#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include <emmintrin.h>

#include <algorithm>

namespace Talvesk::dsp
{
bool BlockRecursion::WidePairs()
{
    return simd::ChosenIsa() == simd::Isa::eAvx2;
}

namespace
{
template <int Lane> __m128 Spread(__m128 inValues)
{
    return _mm_shuffle_ps(inValues, inValues, Lane * 0x55);
}

template <uint32_t States, bool StateIsLastOutput = false>
void RunOne(const BlockRecursion& inR, const float* inValues, float* outValues, uint32_t inGroups,
            float* ioState)
{
    __m128 wy[BlockRecursion::kMaxTerms];
    __m128 ws[BlockRecursion::kMaxTerms];
    for (uint32_t t = 0; t < 4 + States; ++t)
    {
        wy[t] = _mm_load_ps(inR.output[t]);
        ws[t] = _mm_load_ps(inR.state[t]);
    }
    __m128 s = _mm_loadu_ps(ioState);
    for (uint32_t g = 0; g < inGroups; ++g)
    {
        // Term by term in the order of the weights: the group's inputs, then the states.
        __m128 y = _mm_setzero_ps();
        __m128 next = _mm_setzero_ps();
        uint32_t t = 0;
        const auto add = [&](__m128 inValue)
        {
            const __m128 py = _mm_mul_ps(wy[t], inValue);
            y = t == 0 ? py : _mm_add_ps(y, py);
            if constexpr (!StateIsLastOutput)
            {
                const __m128 ps = _mm_mul_ps(ws[t], inValue);
                next = t == 0 ? ps : _mm_add_ps(next, ps);
            }
            ++t;
        };
        const __m128 x = _mm_loadu_ps(inValues + 4 * g);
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
        _mm_storeu_ps(outValues + 4 * g, y);
        if constexpr (StateIsLastOutput)
            s = _mm_move_ss(_mm_setzero_ps(), Spread<3>(y));
        else
            s = next;
    }
    _mm_storeu_ps(ioState, s);
}
} // namespace

void RunBlockRecursion(const BlockRecursion& inRecursion, const float* inValues, float* outValues,
                       uint32_t inGroups, float* ioState)
{
    using Kernel = void (*)(const BlockRecursion&, const float*, float*, uint32_t, float*);
    static constexpr Kernel kKernels[5] = {RunOne<0>, RunOne<1>, RunOne<2>, RunOne<3>, RunOne<4>};
    if (inRecursion.stateIsLastOutput)
        RunOne<1, true>(inRecursion, inValues, outValues, inGroups, ioState);
    else
        kKernels[inRecursion.states](inRecursion, inValues, outValues, inGroups, ioState);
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

namespace
{
// The open group from its start state into outGroup; once complete its end state becomes the
// stream's and a new group opens.
void RunOpenGroup(const BlockRecursion& inRecursion, BlockRecursionStream& ioStream,
                  float* outGroup)
{
    alignas(16) float state[BlockRecursion::kMaxStates];
    std::copy(ioStream.state, ioStream.state + BlockRecursion::kMaxStates, state);
    RunBlockRecursion(inRecursion, ioStream.inputs, outGroup, 1, state);
    if (ioStream.filled == BlockRecursion::kGroup)
    {
        std::copy(state, state + BlockRecursion::kMaxStates, ioStream.state);
        std::fill(ioStream.inputs, ioStream.inputs + BlockRecursion::kGroup, 0.0f);
        ioStream.filled = 0;
    }
}

// Frames into the open group (opening one when none is), at most up to its end: their
// outputs. Answers how many frames it took.
uint32_t FillOpenGroup(const BlockRecursion& inRecursion, const float* inValues,
                       float* outValues, uint32_t inCount, BlockRecursionStream& ioStream)
{
    const uint32_t first = ioStream.filled;
    const uint32_t take = std::min(inCount, BlockRecursion::kGroup - first);
    for (uint32_t k = 0; k < take; ++k)
        ioStream.inputs[first + k] = inValues[k];
    ioStream.filled = first + take;
    alignas(16) float outputs[BlockRecursion::kGroup];
    RunOpenGroup(inRecursion, ioStream, outputs);
    for (uint32_t k = 0; k < take; ++k)
        outValues[k] = outputs[first + k];
    return take;
}

// The frames before the next whole group: those that close an open group.
uint32_t HeadOf(const BlockRecursionStream& inStream, uint32_t inCount)
{
    return inStream.filled == 0 ? 0 : std::min(inCount, BlockRecursion::kGroup - inStream.filled);
}
} // namespace

void RunBlockRecursionStream(const BlockRecursion& inRecursion, const float* inValues,
                             float* outValues, uint32_t inCount, BlockRecursionStream& ioStream)
{
    uint32_t i = HeadOf(ioStream, inCount);
    if (i > 0)
        FillOpenGroup(inRecursion, inValues, outValues, i, ioStream);
    const uint32_t groups = (inCount - i) / BlockRecursion::kGroup;
    RunBlockRecursion(inRecursion, inValues + i, outValues + i, groups, ioStream.state);
    i += BlockRecursion::kGroup * groups;
    if (i < inCount)
        FillOpenGroup(inRecursion, inValues + i, outValues + i, inCount - i, ioStream);
}

void RunBlockRecursionStream(const BlockRecursion& inRecursion, const float* inLeft,
                             const float* inRight, float* outLeft, float* outRight,
                             uint32_t inCount, BlockRecursionStream& ioLeft,
                             BlockRecursionStream& ioRight)
{
    if (ioLeft.filled != ioRight.filled)
    {
        // Not cut alike: each on its own.
        RunBlockRecursionStream(inRecursion, inLeft, outLeft, inCount, ioLeft);
        RunBlockRecursionStream(inRecursion, inRight, outRight, inCount, ioRight);
        return;
    }
    uint32_t i = HeadOf(ioLeft, inCount);
    if (i > 0)
    {
        FillOpenGroup(inRecursion, inLeft, outLeft, i, ioLeft);
        FillOpenGroup(inRecursion, inRight, outRight, i, ioRight);
    }
    const uint32_t groups = (inCount - i) / BlockRecursion::kGroup;
    RunBlockRecursion(inRecursion, inLeft + i, inRight + i, outLeft + i, outRight + i, groups,
                      ioLeft.state, ioRight.state);
    i += BlockRecursion::kGroup * groups;
    if (i < inCount)
    {
        FillOpenGroup(inRecursion, inLeft + i, outLeft + i, inCount - i, ioLeft);
        FillOpenGroup(inRecursion, inRight + i, outRight + i, inCount - i, ioRight);
    }
}

float StepBlockRecursionStream(const BlockRecursion& inRecursion, float inValue,
                               BlockRecursionStream& ioStream)
{
    float out = 0.0f;
    FillOpenGroup(inRecursion, &inValue, &out, 1, ioStream);
    return out;
}

} // namespace Talvesk::dsp
