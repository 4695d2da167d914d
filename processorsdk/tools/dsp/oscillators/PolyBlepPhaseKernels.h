#pragma once
// The free-running phase generator's block kernel: the phase advanced by a fixed increment per
// sample, and the increment track beside it. The phase is one chain of four-sample groups (each
// group is the previous one advanced by four increments and wrapped), whatever the lane type,
// so every instruction set gives the same phases; the lane type L sets how many groups one
// iteration runs and how wide the increment track is written.
//
// Only templates over the lane type live here: the wide kernel file includes this header inside
// its AVX2 region and instantiates it for F8 alone, so no function compiled for AVX2 is shared
// with baseline files.
#include "processorsdk/tools/dsp/oscillators/PolyBlepLanes.h"

#include <cstddef>
#include <cstdint>

namespace Talvesk::dsp::polyblep
{
// A rising sum under 2 wrapped into [0, 1). The baseline subtracts after the test; with a
// one-operation blend (AVX2) the subtraction runs beside the test instead, a shorter chain
// with the same values: x - 0 is x.
template <typename L> inline F4 WrapRising(F4 inX)
{
    if constexpr (kLaneWidth<L> == 8)
        return SelectNarrow(L{}, inX >= F4(1.0f), inX - F4(1.0f), inX);
    else
        return inX - Keep(inX >= F4(1.0f), F4(1.0f));
}

// The first group of a block: inPhase advanced by one to four increments, wrapped. A phase in
// [0, 1) and four increments under a cycle give sums in [0, 2) (at most 2 - 2^-23), where
// x - floor(x) is the rising wrap's x - 1 or x: the same values, and a shorter chain ahead of
// the block's own.
template <typename L> inline F4 FirstGroup(float inPhase, float inIncrement)
{
    alignas(16) static constexpr float kOffsets[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    const F4 sums = F4(inPhase) + F4(inIncrement) * LoadAligned<F4>(kOffsets);
    if (inPhase >= 0.0f && inPhase < 1.0f && inIncrement > 0.0f && 4.0f * inIncrement < 1.0f)
        return WrapRising<L>(sums);
    return Frac(sums);
}

// Writes inCount phases (outPhase may be null) following inPhase, advanced by inIncrement (not
// 0) per sample, and inIncrement into each of inCount samples of outIncrement (may be null);
// returns the last phase.
template <typename L>
inline float RenderFreePhases(float* outPhase, float* outIncrement, uint32_t inCount, float inPhase,
                              float inIncrement)
{
    constexpr uint32_t kGroups = kLaneWidth<L> / 4;
    constexpr uint32_t kSpan = 4 * kGroups;
    const float m = inIncrement;
    F4 group = FirstGroup<L>(inPhase, m);
    const F4 step = 4.0f * m;
    F4 last = group;
    // A full-width index: a 32-bit one is widened again for every store's address.
    size_t i = 0;
    // The groups form one dependent chain. While a step is under a cycle, a sum wraps at most
    // once and x - 1 (x + 1 going down) is exactly x - floor(x): the same phases, at a fraction
    // of the chain's latency.
    const float stride = 4.0f * m;
    const auto rising = [&](size_t inAt)
    {
        Store(outPhase + inAt, group);
        last = group;
        group = WrapRising<L>(group + step);
    };
    const auto falling = [&](size_t inAt)
    {
        Store(outPhase + inAt, group);
        last = group;
        const F4 x = group + step;
        group = x + Keep(x < F4(0.0f), F4(1.0f));
    };
    if (outPhase != nullptr && stride > 0.0f && stride < 1.0f)
    {
        // A wrap comes once a cycle: while no lane wraps, an iteration's steps are plain sums
        // and the test that none did waits beside the chain on a predicted branch. A sum under
        // 1 is what the wrap gives back, and a plain sum of at least 1 makes every later one
        // so too: the same phases.
        for (; i + kSpan <= inCount; i += kSpan)
        {
            F4 sums[kGroups];
            sums[0] = group + step;
            for (size_t g = 1; g < kGroups; ++g)
                sums[g] = sums[g - 1] + step;
            if (AnyLane(sums[kGroups - 1] >= F4(1.0f))) [[unlikely]]
            {
                sums[0] = WrapRising<L>(sums[0]);
                for (size_t g = 1; g < kGroups; ++g)
                    sums[g] = WrapRising<L>(sums[g - 1] + step);
            }
            Store(outPhase + i, group);
            for (size_t g = 1; g < kGroups; ++g)
                Store(outPhase + i + 4 * g, sums[g - 1]);
            if constexpr (kGroups > 1)
                last = sums[kGroups - 2];
            else
                last = group;
            group = sums[kGroups - 1];
        }
        for (; i + 4 <= inCount; i += 4)
            rising(i);
    }
    else if (outPhase != nullptr && stride < 0.0f && stride > -1.0f)
    {
        for (; i + kSpan <= inCount; i += kSpan)
            for (size_t g = 0; g < kGroups; ++g)
                falling(i + 4 * g);
        for (; i + 4 <= inCount; i += 4)
            falling(i);
    }
    for (; i + 4 <= inCount; i += 4)
    {
        if (outPhase != nullptr)
            Store(outPhase + i, group);
        last = group;
        group = Frac(group + step);
    }
    alignas(16) float lanes[4];
    StoreAligned(lanes, last);
    float phase = lanes[3];
    if (i < inCount)
    {
        StoreAligned(lanes, group);
        for (size_t j = 0; i + j < inCount; ++j)
        {
            if (outPhase != nullptr)
                outPhase[i + j] = lanes[j];
            phase = lanes[j];
        }
    }
    if (outIncrement != nullptr)
    {
        uint32_t k = 0;
        for (; k + kLaneWidth<L> <= inCount; k += kLaneWidth<L>)
            Store(outIncrement + k, L(m));
        for (; k < inCount; ++k)
            outIncrement[k] = m;
    }
    return phase;
}
} // namespace Talvesk::dsp::polyblep
