#pragma once
// The chorus's per-sample lane work written once for every lane type: Chorus.cpp runs it four
// lanes wide and one by one for the tails, ChorusAvx2.cpp includes this inside its AVX2 region so
// that only the eight-lane instantiation is compiled for AVX2. Every width does the same
// operations on each sample in the same order, so gives the same bits.
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <cstdint>

namespace Talvesk::dsp::choruslanes
{
// Each kernel runs the samples from inFirst in whole registers of T and answers where it
// stopped.

// A voice's read positions: sweep x depth + centre + offset, limited to inMaxPosition (a NaN
// stays), split into whole part and allpass coefficient (1 - f) / (1 + f). ioShortest and
// ioLongest take the smallest and largest whole part (whole parts are never NaN, so the order
// of the comparisons does not matter). Steady: the centre and depth are the two values given,
// else the two blocks.
template <typename T, bool Steady>
uint32_t Positions(const float* inSweep, const float* inCentre, const float* inDepth,
                   float inSteadyCentre, float inSteadyDepth, float inOffset, float inMaxPosition,
                   float* outPosition, float* outWhole, float* outCoefficient, float& ioShortest,
                   float& ioLongest, uint32_t inFirst, uint32_t inCount)
{
    constexpr uint32_t kWidth = simd::kLaneWidth<T>;
    T shortest(ioShortest);
    T longest(ioLongest);
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
    {
        const T mid = Steady ? T(inSteadyCentre) : simd::Load<T>(inCentre + i);
        const T swing = Steady ? T(inSteadyDepth) : simd::Load<T>(inDepth + i);
        const T p = simd::Load<T>(inSweep + i) * swing + mid + T(inOffset);
        // std::min's choice: the limit only when below (a NaN stays).
        const T limited = simd::Select(T(inMaxPosition) < p, T(inMaxPosition), p);
        const T w = simd::Truncate(limited);
        const T f = limited - w;
        simd::Store(outPosition + i, limited);
        simd::Store(outWhole + i, w);
        simd::Store(outCoefficient + i, (T(1.0f) - f) / (T(1.0f) + f));
        shortest = simd::Min(shortest, w);
        longest = simd::Max(longest, w);
    }
    ioShortest = -simd::HorizontalMax(-shortest);
    ioLongest = simd::HorizontalMax(longest);
    return i;
}

// A mono chorus's input from both sides: (left + right) x 0.5.
template <typename T>
uint32_t Means(const float* inLeft, const float* inRight, float* outMean, uint32_t inFirst,
               uint32_t inCount)
{
    constexpr uint32_t kWidth = simd::kLaneWidth<T>;
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
        simd::Store(outMean + i,
                    (simd::Load<T>(inLeft + i) + simd::Load<T>(inRight + i)) * T(0.5f));
    return i;
}

// A voice's share of the channel sum (its dry part and its weighted output) and its line's
// input (the channel input less the fed-back output, into ioReads).
template <typename T>
uint32_t VoiceMix(const float* inOut, const float* inX, const float* inD, const float* inDry,
                  const float* inWet, const float* inFeedback, float inInvVoices, float inWetNorm,
                  float* ioSum, float* outLineInput, uint32_t inFirst, uint32_t inCount)
{
    constexpr uint32_t kWidth = simd::kLaneWidth<T>;
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
    {
        const T y = simd::Load<T>(inOut + i);
        simd::Store(ioSum + i, simd::Load<T>(ioSum + i) +
                                   (simd::Load<T>(inD + i) * simd::Load<T>(inDry + i) *
                                        T(inInvVoices) +
                                    simd::Load<T>(inWet + i) * T(inWetNorm) * y));
        simd::Store(outLineInput + i, simd::Load<T>(inX + i) - y * simd::Load<T>(inFeedback + i));
    }
    return i;
}

// A voice's optional one-pole low-pass and high-pass.
struct VoiceFilters
{
    bool lowPassOn;
    bool highPassOn;
    float lowPassB0;
    float lowPassB1;
    float lowPassA1;
    float highPassB0;
    float highPassB1;
    float highPassA1;
};
// Each filter's last input and output while a block runs (the state is formed from them at the
// block's end).
struct VoiceFilterRun
{
    float lowIn;
    float lowOut;
    float highIn;
    float highOut;
};

// The allpass state and the filters that are on (LowPass, HighPass), sample by sample over the
// gathered reads. The block's first sample (inFirst) starts each filter from its stored state,
// every later one from its last input and output: out = (b0 x + b1 xPrev) - a1 outPrev. T only
// names the instruction set the caller compiles it for (float: the baseline); the loop is
// scalar either way, the same operations in the same order.
template <typename T, bool LowPass, bool HighPass>
void Recursion(const VoiceFilters& inFilters, const float* inReads, const float* inCoefficient,
               float* outValues, uint32_t inCount, bool inFirst, float& ioAllpass,
               VoiceFilterRun& ioRun, float inLowState, float inHighState)
{
    if (inCount == 0)
        return;
    const float lb0 = inFilters.lowPassB0;
    const float lb1 = inFilters.lowPassB1;
    const float la1 = inFilters.lowPassA1;
    const float hb0 = inFilters.highPassB0;
    const float hb1 = inFilters.highPassB1;
    const float ha1 = inFilters.highPassA1;
    float lowIn = ioRun.lowIn;
    float lowOut = ioRun.lowOut;
    float highIn = ioRun.highIn;
    float highOut = ioRun.highOut;
    // A filter step from the last input and output, the same for every sample after the first.
    const auto filterStep = [&](float value)
    {
        if constexpr (LowPass)
        {
            const float out = (lb0 * value + lb1 * lowIn) - la1 * lowOut;
            lowIn = value;
            lowOut = value = out;
        }
        if constexpr (HighPass)
        {
            const float out = (hb0 * value + hb1 * highIn) - ha1 * highOut;
            highIn = value;
            highOut = value = out;
        }
        return value;
    };
    float y = inReads[0] - inCoefficient[0] * ioAllpass;
    float value = y;
    if (inFirst)
    {
        if constexpr (LowPass)
        {
            lowIn = value;
            value = lb0 * value + inLowState;
            lowOut = value;
        }
        if constexpr (HighPass)
        {
            highIn = value;
            value = hb0 * value + inHighState;
            highOut = value;
        }
    }
    else
    {
        value = filterStep(value);
    }
    outValues[0] = value;
#pragma GCC unroll 4
    for (uint32_t i = 1; i < inCount; ++i)
    {
        y = inReads[i] - inCoefficient[i] * y;
        value = filterStep(y);
        outValues[i] = value;
    }
    ioAllpass = y;
    ioRun = {lowIn, lowOut, highIn, highOut};
}

// The recursion for whichever filters are on.
template <typename T>
void RecursionOf(const VoiceFilters& inFilters, const float* inReads, const float* inCoefficient,
                 float* outValues, uint32_t inCount, bool inFirst, float& ioAllpass,
                 VoiceFilterRun& ioRun, float inLowState, float inHighState)
{
    if (inFilters.lowPassOn && inFilters.highPassOn)
        Recursion<T, true, true>(inFilters, inReads, inCoefficient, outValues, inCount, inFirst,
                                 ioAllpass, ioRun, inLowState, inHighState);
    else if (inFilters.lowPassOn)
        Recursion<T, true, false>(inFilters, inReads, inCoefficient, outValues, inCount, inFirst,
                                  ioAllpass, ioRun, inLowState, inHighState);
    else if (inFilters.highPassOn)
        Recursion<T, false, true>(inFilters, inReads, inCoefficient, outValues, inCount, inFirst,
                                  ioAllpass, ioRun, inLowState, inHighState);
    else
        Recursion<T, false, false>(inFilters, inReads, inCoefficient, outValues, inCount, inFirst,
                                   ioAllpass, ioRun, inLowState, inHighState);
}
} // namespace Talvesk::dsp::choruslanes
