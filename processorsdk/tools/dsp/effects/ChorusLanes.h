#pragma once
// The chorus's per-sample lane work written once for every lane type: Chorus.cpp runs it four
// lanes wide and one by one for the tails, ChorusAvx2.cpp includes this inside its AVX2 region so
// that only the eight-lane instantiation is compiled for AVX2. Every width does the same
// operations on each sample in the same order, so gives the same bits; only the recursion's
// chained multiply-subtracts may be fused there, which rounds once where the baseline rounds
// twice.
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <cstdint>

namespace Talvesk::dsp::choruslanes
{
// Each kernel runs the samples from inFirst in whole registers of T and answers where it
// stopped.

// One register of a voice's read positions at inI from its centre inMid and depth inSwing (see
// Positions), stored, with the block's shortest and longest whole parts taken in.
template <typename T>
[[gnu::always_inline]] inline void
PositionsAt(const float* inSweep, T inMid, T inSwing, float inOffset, float inMaxPosition,
            float* outPosition, float* outWhole, float* outCoefficient, uint32_t inI, T& ioShortest,
            T& ioLongest)
{
    const T p = simd::Load<T>(inSweep + inI) * inSwing + inMid + T(inOffset);
    // std::min's choice: the limit only when below (a NaN stays).
    const T limited = simd::Select(T(inMaxPosition) < p, T(inMaxPosition), p);
    const T w = simd::Truncate(limited);
    const T f = limited - w;
    simd::Store(outPosition + inI, limited);
    simd::Store(outWhole + inI, w);
    simd::Store(outCoefficient + inI, (T(1.0f) - f) / (T(1.0f) + f));
    ioShortest = simd::Min(ioShortest, w);
    ioLongest = simd::Max(ioLongest, w);
}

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
        PositionsAt(inSweep, mid, swing, inOffset, inMaxPosition, outPosition, outWhole,
                    outCoefficient, i, shortest, longest);
    }
    ioShortest = -simd::HorizontalMax(-shortest);
    ioLongest = simd::HorizontalMax(longest);
    return i;
}

// Positions for one voice of each channel of a stereo chorus (their own sweeps and outputs, the
// voice's centre, depth and offset), the two side by side, each lane as Positions.
struct PositionsOut
{
    float* position;
    float* whole;
    float* coefficient;
    float shortest;
    float longest;
};
template <typename T, bool Steady>
uint32_t PositionsPair(const float* inSweepA, const float* inSweepB, const float* inCentre,
                       const float* inDepth, float inSteadyCentre, float inSteadyDepth,
                       float inOffset, float inMaxPosition, PositionsOut& ioA, PositionsOut& ioB,
                       uint32_t inFirst, uint32_t inCount)
{
    constexpr uint32_t kWidth = simd::kLaneWidth<T>;
    T shortestA(ioA.shortest);
    T longestA(ioA.longest);
    T shortestB(ioB.shortest);
    T longestB(ioB.longest);
    // The outputs by value: the lane stores may alias anything, so the pointers held in
    // ioA and ioB would be loaded again after each one.
    float* const positionA = ioA.position;
    float* const wholeA = ioA.whole;
    float* const coefficientA = ioA.coefficient;
    float* const positionB = ioB.position;
    float* const wholeB = ioB.whole;
    float* const coefficientB = ioB.coefficient;
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
    {
        const T mid = Steady ? T(inSteadyCentre) : simd::Load<T>(inCentre + i);
        const T swing = Steady ? T(inSteadyDepth) : simd::Load<T>(inDepth + i);
        PositionsAt(inSweepA, mid, swing, inOffset, inMaxPosition, positionA, wholeA, coefficientA,
                    i, shortestA, longestA);
        PositionsAt(inSweepB, mid, swing, inOffset, inMaxPosition, positionB, wholeB, coefficientB,
                    i, shortestB, longestB);
    }
    ioA.shortest = -simd::HorizontalMax(-shortestA);
    ioA.longest = simd::HorizontalMax(longestA);
    ioB.shortest = -simd::HorizontalMax(-shortestB);
    ioB.longest = simd::HorizontalMax(longestB);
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

// A voice's blocks for its share of the channel sum: its output, the channel's input and dry
// input, the sum and the line's input.
struct VoiceMixSide
{
    const float* out;
    const float* x;
    const float* d;
    float* sum;
    float* lineInput;
};

// One register of VoiceMix at inI, on the block's dry gain, wet gain times its norm and
// feedback there.
template <typename T, bool StartsSum>
[[gnu::always_inline]] inline void VoiceMixAt(const VoiceMixSide& inSide, T inDryGain,
                                              T inWetGain, T inFeedbackGain, float inInvVoices,
                                              uint32_t inI)
{
    const T y = simd::Load<T>(inSide.out + inI);
    // The first voice adds to a cleared sum: +0 itself, not its load (the same bits, -0
    // included).
    const T sum = StartsSum ? T(0.0f) : simd::Load<T>(inSide.sum + inI);
    simd::Store(inSide.sum + inI,
                sum + (simd::Load<T>(inSide.d + inI) * inDryGain * T(inInvVoices) + inWetGain * y));
    simd::Store(inSide.lineInput + inI, simd::Load<T>(inSide.x + inI) - y * inFeedbackGain);
}

// A voice's share of the channel sum (its dry part and its weighted output) and its line's
// input (the channel input less the fed-back output, into ioReads). StartsSum: the channel's
// first voice, whose sum holds nothing yet and is written without being read.
template <typename T, bool StartsSum = false>
uint32_t VoiceMix(const float* inOut, const float* inX, const float* inD, const float* inDry,
                  const float* inWet, const float* inFeedback, float inInvVoices, float inWetNorm,
                  float* ioSum, float* outLineInput, uint32_t inFirst, uint32_t inCount)
{
    constexpr uint32_t kWidth = simd::kLaneWidth<T>;
    const VoiceMixSide side{inOut, inX, inD, ioSum, outLineInput};
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
        VoiceMixAt<T, StartsSum>(side, simd::Load<T>(inDry + i),
                                 simd::Load<T>(inWet + i) * T(inWetNorm),
                                 simd::Load<T>(inFeedback + i), inInvVoices, i);
    return i;
}

// One voice of each channel of a stereo chorus: VoiceMix of each, side by side, on the
// channels' common dry, wet and feedback blocks.
template <typename T, bool StartsSum = false>
uint32_t VoiceMixPair(const VoiceMixSide& inA, const VoiceMixSide& inB, const float* inDry,
                      const float* inWet, const float* inFeedback, float inInvVoices,
                      float inWetNorm, uint32_t inFirst, uint32_t inCount)
{
    constexpr uint32_t kWidth = simd::kLaneWidth<T>;
    // The sides by value, as in PositionsPair.
    const VoiceMixSide a = inA;
    const VoiceMixSide b = inB;
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
    {
        // VoiceMix's wet x norm is the same product for both sides.
        const T dry = simd::Load<T>(inDry + i);
        const T wet = simd::Load<T>(inWet + i) * T(inWetNorm);
        const T feedback = simd::Load<T>(inFeedback + i);
        VoiceMixAt<T, StartsSum>(a, dry, wet, feedback, inInvVoices, i);
        VoiceMixAt<T, StartsSum>(b, dry, wet, feedback, inInvVoices, i);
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

// The recursion's chained steps, inC - inA x inB, rounded twice: the baseline's.
struct RoundedSteps
{
    static float MulSub(float inA, float inB, float inC) { return inC - inA * inB; }
};

// One voice's allpass state and the filters that are on (LowPass, HighPass), a sample at a
// time. The block's first sample starts each filter from its stored state, every later one
// from its last input and output: out = (b0 x + b1 xPrev) - a1 outPrev, so that each sample
// waits on one multiply-subtract of the one before. Steps gives those steps on the chains
// (RoundedSteps, or fused ones where the instruction set has them); the terms off the chains
// round as the baseline's, so that the high-pass's b0 x + b1 xPrev (b1 = -b0) still cancels
// a steady input exactly and a dying tail still reaches zero.
template <typename Steps, bool LowPass, bool HighPass>
struct RecursionChain
{
    float lb0, lb1, la1, hb0, hb1, ha1;
    float y;
    VoiceFilterRun run;

    RecursionChain(const VoiceFilters& inFilters, float inAllpass, const VoiceFilterRun& inRun)
        : lb0(inFilters.lowPassB0), lb1(inFilters.lowPassB1), la1(inFilters.lowPassA1),
          hb0(inFilters.highPassB0), hb1(inFilters.highPassB1), ha1(inFilters.highPassA1),
          y(inAllpass), run(inRun)
    {
    }
    // The filters from their last input and output.
    float Filter(float inValue)
    {
        float value = inValue;
        if constexpr (LowPass)
        {
            const float out = Steps::MulSub(la1, run.lowOut, lb0 * value + lb1 * run.lowIn);
            run.lowIn = value;
            run.lowOut = value = out;
        }
        if constexpr (HighPass)
        {
            const float out = Steps::MulSub(ha1, run.highOut, hb0 * value + hb1 * run.highIn);
            run.highIn = value;
            run.highOut = value = out;
        }
        return value;
    }
    // The piece's first sample: the block's first (inFirst) starts the filters from their
    // stored states.
    float First(float inRead, float inCoefficient, bool inFirst, float inLowState,
                float inHighState)
    {
        y = Steps::MulSub(inCoefficient, y, inRead);
        if (!inFirst)
            return Filter(y);
        float value = y;
        if constexpr (LowPass)
        {
            run.lowIn = value;
            value = lb0 * value + inLowState;
            run.lowOut = value;
        }
        if constexpr (HighPass)
        {
            run.highIn = value;
            value = hb0 * value + inHighState;
            run.highOut = value;
        }
        return value;
    }
    float Next(float inRead, float inCoefficient)
    {
        y = Steps::MulSub(inCoefficient, y, inRead);
        return Filter(y);
    }
};

// A voice's recursion over the gathered reads; inFirst: the piece starts the block. The loop is
// scalar, the same operations in the same order on every instruction set.
template <typename Steps, bool LowPass, bool HighPass>
void Recursion(const VoiceFilters& inFilters, const float* inReads, const float* inCoefficient,
               float* outValues, uint32_t inCount, bool inFirst, float& ioAllpass,
               VoiceFilterRun& ioRun, float inLowState, float inHighState)
{
    if (inCount == 0)
        return;
    RecursionChain<Steps, LowPass, HighPass> chain(inFilters, ioAllpass, ioRun);
    outValues[0] = chain.First(inReads[0], inCoefficient[0], inFirst, inLowState, inHighState);
#pragma GCC unroll 4
    for (uint32_t i = 1; i < inCount; ++i)
        outValues[i] = chain.Next(inReads[i], inCoefficient[i]);
    ioAllpass = chain.y;
    ioRun = chain.run;
}

// One voice of each of two channels over pieces of the same length, sample by sample side by
// side: the two chains do not wait on each other, so one's steps fill the other's latency. Each
// gives the bits of its own Recursion.
struct PairedVoice
{
    const float* reads;
    const float* coefficient;
    float* out;
    float* allpass;
    VoiceFilterRun* run;
    float lowState;
    float highState;
};
template <typename Steps, bool LowPass, bool HighPass>
void RecursionPair(const VoiceFilters& inFilters, const PairedVoice& inA, const PairedVoice& inB,
                   uint32_t inCount, bool inFirst)
{
    if (inCount == 0)
        return;
    RecursionChain<Steps, LowPass, HighPass> a(inFilters, *inA.allpass, *inA.run);
    RecursionChain<Steps, LowPass, HighPass> b(inFilters, *inB.allpass, *inB.run);
    inA.out[0] = a.First(inA.reads[0], inA.coefficient[0], inFirst, inA.lowState, inA.highState);
    inB.out[0] = b.First(inB.reads[0], inB.coefficient[0], inFirst, inB.lowState, inB.highState);
#pragma GCC unroll 2
    for (uint32_t i = 1; i < inCount; ++i)
    {
        inA.out[i] = a.Next(inA.reads[i], inA.coefficient[i]);
        inB.out[i] = b.Next(inB.reads[i], inB.coefficient[i]);
    }
    *inA.allpass = a.y;
    *inA.run = a.run;
    *inB.allpass = b.y;
    *inB.run = b.run;
}

// The recursion for whichever filters are on.
template <typename Steps>
void RecursionOf(const VoiceFilters& inFilters, const float* inReads, const float* inCoefficient,
                 float* outValues, uint32_t inCount, bool inFirst, float& ioAllpass,
                 VoiceFilterRun& ioRun, float inLowState, float inHighState)
{
    if (inFilters.lowPassOn && inFilters.highPassOn)
        Recursion<Steps, true, true>(inFilters, inReads, inCoefficient, outValues, inCount,
                                     inFirst, ioAllpass, ioRun, inLowState, inHighState);
    else if (inFilters.lowPassOn)
        Recursion<Steps, true, false>(inFilters, inReads, inCoefficient, outValues, inCount,
                                      inFirst, ioAllpass, ioRun, inLowState, inHighState);
    else if (inFilters.highPassOn)
        Recursion<Steps, false, true>(inFilters, inReads, inCoefficient, outValues, inCount,
                                      inFirst, ioAllpass, ioRun, inLowState, inHighState);
    else
        Recursion<Steps, false, false>(inFilters, inReads, inCoefficient, outValues, inCount,
                                       inFirst, ioAllpass, ioRun, inLowState, inHighState);
}
template <typename Steps>
void RecursionPairOf(const VoiceFilters& inFilters, const PairedVoice& inA,
                     const PairedVoice& inB, uint32_t inCount, bool inFirst)
{
    if (inFilters.lowPassOn && inFilters.highPassOn)
        RecursionPair<Steps, true, true>(inFilters, inA, inB, inCount, inFirst);
    else if (inFilters.lowPassOn)
        RecursionPair<Steps, true, false>(inFilters, inA, inB, inCount, inFirst);
    else if (inFilters.highPassOn)
        RecursionPair<Steps, false, true>(inFilters, inA, inB, inCount, inFirst);
    else
        RecursionPair<Steps, false, false>(inFilters, inA, inB, inCount, inFirst);
}
} // namespace Talvesk::dsp::choruslanes
