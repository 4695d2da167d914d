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

// The allpass read's state-free terms from two runs of the line: c near + far.
template <typename T>
uint32_t RunReads(const float* inCoefficient, const float* inNear, const float* inFar,
                  float* outReads, uint32_t inFirst, uint32_t inCount)
{
    constexpr uint32_t kWidth = simd::kLaneWidth<T>;
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
        simd::Store(outReads + i, simd::Load<T>(inCoefficient + i) * simd::Load<T>(inNear + i) +
                                      simd::Load<T>(inFar + i));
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
} // namespace Talvesk::dsp::choruslanes
