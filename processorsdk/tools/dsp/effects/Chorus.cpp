#include "processorsdk/tools/dsp/effects/Chorus.h"

#include "processorsdk/tools/dsp/effects/ChorusLanes.h"
#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
// A double constant from an immediate instead of the read-only data: read once a block, the
// constant's line is usually evicted by then, and its load stood at the head of the sweeps'
// set-up.
double ImmediateDouble(double inValue)
{
    uint64_t bits = std::bit_cast<uint64_t>(inValue);
    asm("" : "+r"(bits));
    return std::bit_cast<double>(bits);
}

// Target only when it moved, so a ramp in progress is not restarted.
void Retarget(SmootherInterpLPF& ioSmoother, float inValue)
{
    if (static_cast<double>(inValue) != ioSmoother.target)
        ioSmoother.SetTarget(inValue);
}

using ChorusFilters = choruslanes::VoiceFilters;

// The kernels' baseline widths, from inFirst: four lanes, then one by one. Out of line, so that
// a block of whole eight-lane registers does not carry them through the instruction cache.
[[gnu::noinline]] void MeansRest(const float* inLeft, const float* inRight, float* outMean,
                                 uint32_t inFirst, uint32_t inCount)
{
    const uint32_t i = choruslanes::Means<simd::F4>(inLeft, inRight, outMean, inFirst, inCount);
    choruslanes::Means<float>(inLeft, inRight, outMean, i, inCount);
}

[[gnu::noinline]] void ProductSumsRest(const float* inA, const float* inB, const float* inC,
                                       float* outValues, uint32_t inFirst, uint32_t inCount)
{
    const uint32_t i = simd::ProductSums<simd::F4>(inA, inB, inC, outValues, inFirst, inCount);
    simd::ProductSums<float>(inA, inB, inC, outValues, i, inCount);
}

// A pass that runs no sample leaves ioShortest and ioLongest as they were.
template <bool Steady>
void PositionsRestOf(const float* inSweep, const float* inCentre, const float* inDepth,
                     float inSteadyCentre, float inSteadyDepth, float inOffset,
                     float inMaxPosition, float* outPosition, float* outWhole,
                     float* outCoefficient, float& ioShortest, float& ioLongest, uint32_t inFirst,
                     uint32_t inCount)
{
    const uint32_t i = choruslanes::Positions<simd::F4, Steady>(
        inSweep, inCentre, inDepth, inSteadyCentre, inSteadyDepth, inOffset, inMaxPosition,
        outPosition, outWhole, outCoefficient, ioShortest, ioLongest, inFirst, inCount);
    choruslanes::Positions<float, Steady>(inSweep, inCentre, inDepth, inSteadyCentre,
                                          inSteadyDepth, inOffset, inMaxPosition, outPosition,
                                          outWhole, outCoefficient, ioShortest, ioLongest, i,
                                          inCount);
}

[[gnu::noinline]] void PositionsRest(bool inSteady, const float* inSweep, const float* inCentre,
                                     const float* inDepth, float inSteadyCentre,
                                     float inSteadyDepth, float inOffset, float inMaxPosition,
                                     float* outPosition, float* outWhole, float* outCoefficient,
                                     float& ioShortest, float& ioLongest, uint32_t inFirst,
                                     uint32_t inCount)
{
    if (inSteady)
        PositionsRestOf<true>(inSweep, inCentre, inDepth, inSteadyCentre, inSteadyDepth,
                              inOffset, inMaxPosition, outPosition, outWhole, outCoefficient,
                              ioShortest, ioLongest, inFirst, inCount);
    else
        PositionsRestOf<false>(inSweep, inCentre, inDepth, inSteadyCentre, inSteadyDepth,
                               inOffset, inMaxPosition, outPosition, outWhole, outCoefficient,
                               ioShortest, ioLongest, inFirst, inCount);
}

template <bool StartsSum>
void VoiceMixRestOf(const float* inOut, const float* inX, const float* inD, const float* inDry,
                    const float* inWet, const float* inFeedback, float inInvVoices,
                    float inWetNorm, float* ioSum, float* outLineInput, uint32_t inFirst,
                    uint32_t inCount)
{
    const uint32_t i = choruslanes::VoiceMix<simd::F4, StartsSum>(
        inOut, inX, inD, inDry, inWet, inFeedback, inInvVoices, inWetNorm, ioSum, outLineInput,
        inFirst, inCount);
    choruslanes::VoiceMix<float, StartsSum>(inOut, inX, inD, inDry, inWet, inFeedback,
                                            inInvVoices, inWetNorm, ioSum, outLineInput, i,
                                            inCount);
}

[[gnu::noinline]] void VoiceMixRest(const float* inOut, const float* inX, const float* inD,
                                    const float* inDry, const float* inWet,
                                    const float* inFeedback, float inInvVoices, float inWetNorm,
                                    float* ioSum, float* outLineInput, uint32_t inFirst,
                                    uint32_t inCount, bool inStartsSum)
{
    if (inStartsSum)
        VoiceMixRestOf<true>(inOut, inX, inD, inDry, inWet, inFeedback, inInvVoices, inWetNorm,
                             ioSum, outLineInput, inFirst, inCount);
    else
        VoiceMixRestOf<false>(inOut, inX, inD, inDry, inWet, inFeedback, inInvVoices, inWetNorm,
                              ioSum, outLineInput, inFirst, inCount);
}

[[gnu::noinline]] void RecursionBaseline(const ChorusFilters& inFilters, const float* inReads,
                                         const float* inCoefficient, float* outValues,
                                         uint32_t inCount, bool inFirst, float& ioAllpass,
                                         choruslanes::VoiceFilterRun& ioRun, float inLowState,
                                         float inHighState)
{
    choruslanes::RecursionOf<choruslanes::RoundedSteps>(inFilters, inReads, inCoefficient,
                                                        outValues, inCount, inFirst, ioAllpass,
                                                        ioRun, inLowState, inHighState);
}

// Channel inChannel's input: the right side (or the only one) for channel 1, the mean of the
// two sides for a mono chorus on a stereo input (into ioScratch), else the left side.
const float* ChannelInput(uint32_t inChannel, bool inMono, const float* inLeft,
                          const float* inRight, float* ioScratch, uint32_t inCount, bool inWide)
{
    if (inChannel == 1)
        return inRight != nullptr ? inRight : inLeft;
    if (!inMono)
        return inLeft;
    const uint32_t i = inWide ? ChorusMeansAvx2(inLeft, inRight, ioScratch, inCount) : 0;
    if (i < inCount)
        MeansRest(inLeft, inRight, ioScratch, i, inCount);
    return ioScratch;
}

// The allpass read's terms that do not depend on its state, c near + far, for a fully written
// line whose reads all come from before the piece (sample i reads at least i + 1 back), at
// whole delays from inShortest to inLongest.
void ChorusGatherReads(const DelayLine& inLine, const float* inWhole, const float* inCoefficient,
                       float* outReads, uint32_t inCount, int32_t inShortest, int32_t inLongest,
                       bool inWide)
{
    const float* data = inLine.GetData();
    const int32_t size = inLine.GetSize();
    const int32_t start = inLine.GetWritePosition();
    // A slow sweep moves the delay by at most one sample over a piece: unless the samples read
    // wrap around the line's start, they are one run.
    const bool neighbours = inLongest == inShortest + 1 && start - inShortest - 2 >= 0;
    uint32_t first = 0;
    if (inWide && neighbours)
        first = ChorusNeighbourReadsAvx2(data + start - inShortest, inWhole,
                                         static_cast<float>(inShortest), inCoefficient,
                                         outReads, inCount);
    else if (inWide)
        first = ChorusGatherReadsAvx2(data, size, start, inWhole, inCoefficient, outReads,
                                      inCount);
    for (uint32_t i = first; i < inCount; ++i)
    {
        // Sample i's write position less its delay, folded once.
        int32_t nearer = start + static_cast<int32_t>(i) - static_cast<int32_t>(inWhole[i]);
        nearer += nearer < 0 ? size : 0;
        int32_t farther = nearer - 1;
        farther += farther < 0 ? size : 0;
        outReads[i] = inCoefficient[i] * data[nearer] + data[farther];
    }
}

// The same at one delay for the whole piece: the samples read are two runs of the line, taken
// in place unless they wrap (then into ioNear and ioFar, inCount values each).
void ChorusRunReads(const DelayLine& inLine, int32_t inDelay, const float* inCoefficient,
                    float* outReads, uint32_t inCount, float* ioNear, float* ioFar, bool inWide)
{
    int32_t nearer = inLine.GetWritePosition() - inDelay;
    nearer += nearer < 0 ? inLine.GetSize() : 0;
    const float* near = inLine.GetData() + nearer;
    const float* far = near - 1;
    if (nearer < 1 || nearer + static_cast<int32_t>(inCount) > inLine.GetSize())
    {
        inLine.ReadWrittenRun(inDelay, inCount, ioNear);
        inLine.ReadWrittenRun(inDelay + 1, inCount, ioFar);
        near = ioNear;
        far = ioFar;
    }
    const uint32_t i =
        inWide ? ChorusRunReadsAvx2(inCoefficient, near, far, outReads, inCount) : 0;
    if (i < inCount)
        ProductSumsRest(inCoefficient, near, far, outReads, i, inCount);
}

// A voice's filters through one block. The block's first sample starts from the stored state
// (the coefficients may have moved since it was formed); every later one from the filter's
// last input and output, so that out = (b0 x + b1 xPrev) - a1 outPrev waits on one multiply
// and one subtraction of the sample before (the state form, b0 x + (b1 xPrev - a1 outPrev),
// waits on three). The state is formed again at the block's end. Both the per-sample loop and
// the pieces go through it, so a block gives the same bits either way.
// Steps gives the chained steps as the chosen recursion kernel rounds them.
struct ChorusFilterRun : choruslanes::VoiceFilterRun
{
    template <typename Steps>
    float First(const ChorusFilters& inFilters, float inY, float inLowState, float inHighState)
    {
        float y = inY;
        if (inFilters.lowPassOn)
        {
            lowIn = y;
            y = inFilters.lowPassB0 * y + inLowState;
            lowOut = y;
        }
        if (inFilters.highPassOn)
        {
            highIn = y;
            y = inFilters.highPassB0 * y + inHighState;
            highOut = y;
        }
        return y;
    }
    template <typename Steps>
    float Next(const ChorusFilters& inFilters, float inY)
    {
        float y = inY;
        if (inFilters.lowPassOn)
            y = Step<Steps>(inFilters.lowPassB0, inFilters.lowPassB1, inFilters.lowPassA1, lowIn,
                            lowOut, y);
        if (inFilters.highPassOn)
            y = Step<Steps>(inFilters.highPassB0, inFilters.highPassB1, inFilters.highPassA1,
                            highIn, highOut, y);
        return y;
    }
    template <typename Steps>
    static float Step(float inB0, float inB1, float inA1, float& ioIn, float& ioOut, float inY)
    {
        const float out = Steps::MulSub(inA1, ioOut, inB0 * inY + inB1 * ioIn);
        ioIn = inY;
        ioOut = out;
        return out;
    }
    // The states the filters hold after the last sample (an off filter's stays).
    void States(const ChorusFilters& inFilters, float& ioLowState, float& ioHighState) const
    {
        if (inFilters.lowPassOn)
            ioLowState = inFilters.lowPassB1 * lowIn - inFilters.lowPassA1 * lowOut;
        if (inFilters.highPassOn)
            ioHighState = inFilters.highPassB1 * highIn - inFilters.highPassA1 * highOut;
    }
};

// The allpass state and the filters sample by sample over the gathered reads; inFirst: the
// piece starts the block. The AVX2 build of the same loop needs no register copies.
void ChorusRecursion(const ChorusFilters& inFilters, const float* inReads,
                     const float* inCoefficient, float* outValues, uint32_t inCount, bool inFirst,
                     float& ioAllpass, ChorusFilterRun& ioRun, float inLowState, float inHighState,
                     bool inWide)
{
    if (inWide)
        ChorusRecursionAvx2(inFilters, inReads, inCoefficient, outValues, inCount, inFirst,
                            ioAllpass, ioRun, inLowState, inHighState);
    else
        RecursionBaseline(inFilters, inReads, inCoefficient, outValues, inCount, inFirst,
                          ioAllpass, ioRun, inLowState, inHighState);
}

// The AVX2 recursion's fused steps, one rounding each, for code built for the baseline (the
// library's fma rounds once, as the instruction does).
struct LibraryFusedSteps
{
    static float MulSub(float inA, float inB, float inC) { return std::fma(-inA, inB, inC); }
};

[[gnu::noinline]] void RecursionPairBaseline(const ChorusFilters& inFilters,
                                             const choruslanes::PairedVoice& inA,
                                             const choruslanes::PairedVoice& inB,
                                             uint32_t inCount, bool inFirst)
{
    choruslanes::RecursionPairOf<choruslanes::RoundedSteps>(inFilters, inA, inB, inCount,
                                                             inFirst);
}

// Two channels' voices over one piece each of inCount samples from the block's start, side by
// side; each gives the bits of ChorusRecursion.
template <typename Block>
void ChorusRecursionPair(const ChorusFilters& inFilters, Block& ioA, Block& ioB, uint32_t inCount,
                         bool inWide)
{
    const choruslanes::PairedVoice a{ioA.reads,         ioA.coefficient,  ioA.out,
                                     &ioA.allpassState, &ioA.run,         ioA.lowPassState,
                                     ioA.highPassState};
    const choruslanes::PairedVoice b{ioB.reads,         ioB.coefficient,  ioB.out,
                                     &ioB.allpassState, &ioB.run,         ioB.lowPassState,
                                     ioB.highPassState};
    if (inWide)
        ChorusRecursionPairAvx2(inFilters, a, b, inCount, true);
    else
        RecursionPairBaseline(inFilters, a, b, inCount, true);
}

// A voice sample by sample, where a read may fall outside the written line, pass its input
// through, or the block is silent (its peak is then taken, and answered); with the roundings
// of the recursion kernel that the pieces take (Steps). Out of line: a sounding chorus on a
// filled line runs in pieces.
template <typename Steps>
[[gnu::cold]] [[gnu::noinline]] float
RunVoiceBySample(DelayLine& line, const float* x, const float* d, const float* dry,
                 const float* wet, const float* feedback, const float* position,
                 const float* whole, const float* coefficient, float* sum, uint32_t n,
                 const ChorusFilters& filters, float invVoices, float wetNorm,
                 ChorusFilterRun& run, float lowPassState, float highPassState, bool silent,
                 float peak)
{
    // A fully written line whose reads all stay inside it needs neither the fill check nor
    // the general fold (writes only shrink the unwritten region).
    int32_t farthest = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (position[i] >= 1.0f)
            farthest = std::max(farthest, static_cast<int32_t>(whole[i]));
    const bool written = line.IsFullyWritten() && farthest < line.GetSize();
    for (uint32_t i = 0; i < n; ++i)
    {
        float y = x[i];
        if (position[i] >= 1.0f) // false for NaN too
        {
            // The line's allpass read: (c near + far) - c state.
            const auto delay = static_cast<int32_t>(whole[i]);
            const float near = written ? line.ReadWritten(delay) : line.Read(delay);
            const float far = written ? line.ReadWritten(delay + 1) : line.Read(delay + 1);
            const float c = coefficient[i];
            y = Steps::MulSub(c, line.GetAllpassState(), c * near + far);
            line.SetAllpassState(y);
        }
        y = i == 0 ? run.First<Steps>(filters, y, lowPassState, highPassState)
                   : run.Next<Steps>(filters, y);
        sum[i] += d[i] * dry[i] * invVoices + wet[i] * wetNorm * y;
        if (written)
            line.WriteWritten(x[i] - y * feedback[i]);
        else
            line.Write(x[i] - y * feedback[i]);
        if (silent)
        {
            float low = lowPassState;
            float high = highPassState;
            run.States(filters, low, high);
            peak = PeakOf(PeakOf(PeakOf(peak, y), low), PeakOf(high, line.GetAllpassState()));
        }
    }
    return peak;
}
} // namespace

void ChorusSweepSmoother::ProcessSweep(float* outValues, unsigned inCount)
{
    if (inCount == 0 || current == target || !IsRamping())
    {
        ProcessBlock(outValues, inCount);
        return;
    }
    // Lane j of a group of four is sample 4g + j: its power of the pole and its ramp value are
    // stepped once per group, as in the framework's loop.
    if (simd::ChosenIsa() == simd::Isa::eAvx2)
    {
        const unsigned whole = inCount & ~3u;
        if (whole == 0)
        {
            RampLanes lanes = GetRampLanes();
            FinishWide(lanes, outValues, inCount, current);
            return;
        }
        // The kernel forms the powers and the ramp values and leaves them for the tail.
        RampLanes lanes = GetRampHead();
        const double last =
            ChorusSweepGroupsAvx2(WideLanes(lanes), lanes.powers, lanes.ramp, outValues, whole / 4);
        FinishWide(lanes, outValues, inCount, last);
        return;
    }
    RampLanes lanes = GetRampLanes();
    ProcessSweepPairs(lanes, outValues, inCount);
}

ChorusSweepLanes ChorusSweepSmoother::WideLanes(const RampLanes& inLanes) const
{
    return {ImmediateDouble(4.0) * interpIncrement,
            pole4,
            inLanes.start,
            inLanes.lag,
            inLanes.snap,
            mPole,
            interpTarget,
            interpIncrement};
}

void ChorusSweepSmoother::FinishWide(const RampLanes& inLanes, float* outValues,
                                     unsigned inCount, double inLast)
{
    const unsigned whole = inCount & ~3u;
    double last = inLast;
    for (unsigned j = 0; whole + j < inCount; ++j)
    {
        const double dev = inLanes.start * inLanes.powers[j] - inLanes.lag;
        last = std::fabs(dev) < inLanes.snap ? inLanes.ramp[j] : inLanes.ramp[j] + dev;
        outValues[whole + j] = static_cast<float>(last);
    }
    interpCounter += inCount;
    interpTarget = target;
    current = last;
}

void ChorusSweepSmoother::ProcessSweeps(ChorusSweepSmoother& ioA, float* outA,
                                        ChorusSweepSmoother& ioB, float* outB, unsigned inCount)
{
    const auto ramping = [&](const ChorusSweepSmoother& inSweep)
    { return inCount >= 4 && inSweep.current != inSweep.target && inSweep.IsRamping(); };
    if (simd::ChosenIsa() != simd::Isa::eAvx2 || !ramping(ioA) || !ramping(ioB))
    {
        ioA.ProcessSweep(outA, inCount);
        ioB.ProcessSweep(outB, inCount);
        return;
    }
    // The kernel forms the powers and the ramp values and leaves them for the tails.
    RampLanes lanesA = ioA.GetRampHead();
    RampLanes lanesB = ioB.GetRampHead();
    double lastA = 0.0;
    double lastB = 0.0;
    ChorusSweepGroupsPairAvx2(ioA.WideLanes(lanesA), lanesA.powers, lanesA.ramp, outA,
                              ioB.WideLanes(lanesB), lanesB.powers, lanesB.ramp, outB,
                              inCount / 4, lastA, lastB);
    ioA.FinishWide(lanesA, outA, inCount, lastA);
    ioB.FinishWide(lanesB, outB, inCount, lastB);
}

void ChorusSweepSmoother::ProcessSweepPairs(RampLanes& ioLanes, float* outValues,
                                            unsigned inCount)
{
    RampLanes& lanes = ioLanes;
    const double o = interpIncrement;
    const double lag = lanes.lag;
    const double start = lanes.start;
    const double snap = lanes.snap;
    double* powers = lanes.powers;
    double* ramp = lanes.ramp;
    __m128d powerLow = _mm_loadu_pd(powers);
    __m128d powerHigh = _mm_loadu_pd(powers + 2);
    __m128d rampLow = _mm_loadu_pd(ramp);
    __m128d rampHigh = _mm_loadu_pd(ramp + 2);
    const __m128d step = _mm_set1_pd(4.0 * o);
    const __m128d pole4Lanes = _mm_set1_pd(pole4);
    const __m128d startLanes = _mm_set1_pd(start);
    const __m128d lagLanes = _mm_set1_pd(lag);
    const __m128d snapLanes = _mm_set1_pd(snap);
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
    // fabs(dev) < snap ? ramp : ramp + dev (a NaN deviation takes the sum).
    const auto value = [&](__m128d inPower, __m128d inRamp)
    {
        const __m128d dev = _mm_sub_pd(_mm_mul_pd(startLanes, inPower), lagLanes);
        const __m128d near = _mm_cmplt_pd(_mm_and_pd(dev, absMask), snapLanes);
        return _mm_or_pd(_mm_and_pd(near, inRamp), _mm_andnot_pd(near, _mm_add_pd(inRamp, dev)));
    };
    double last = current;
    unsigned i = 0;
    for (; i + 4 <= inCount; i += 4)
    {
        const __m128d low = value(powerLow, rampLow);
        const __m128d high = value(powerHigh, rampHigh);
        _mm_storeu_ps(outValues + i, _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)));
        last = _mm_cvtsd_f64(_mm_unpackhi_pd(high, high));
        powerLow = _mm_mul_pd(powerLow, pole4Lanes);
        powerHigh = _mm_mul_pd(powerHigh, pole4Lanes);
        rampLow = _mm_add_pd(rampLow, step);
        rampHigh = _mm_add_pd(rampHigh, step);
    }
    if (i < inCount)
    {
        _mm_storeu_pd(powers, powerLow);
        _mm_storeu_pd(powers + 2, powerHigh);
        _mm_storeu_pd(ramp, rampLow);
        _mm_storeu_pd(ramp + 2, rampHigh);
        for (unsigned j = 0; i + j < inCount; ++j)
        {
            const double dev = start * powers[j] - lag;
            last = std::fabs(dev) < snap ? ramp[j] : ramp[j] + dev;
            outValues[i + j] = static_cast<float>(last);
        }
    }
    interpCounter += inCount;
    interpTarget = target;
    current = last;
}

void ChorusSweepSmoother::AdvanceSweep(float* ioScratch, unsigned inCount)
{
    if (inCount == 0 || current == target || !IsRamping())
    {
        Advance(ioScratch, inCount);
        return;
    }
    // Advance's ramp for its last sample: lane j of group g has been multiplied by pole4 and
    // stepped by rampStep g times.
    const unsigned lastIndex = inCount - 1;
    const unsigned lane = lastIndex % 4;
    const unsigned groups = lastIndex / 4;
    if (mPowerCount != inCount || mPowerPole != mPole || mPowerPole4 != pole4)
    {
        const double pole2 = mPole * mPole;
        const double powers[4] = {mPole, pole2, pole2 * mPole, pole2 * pole2};
        double power = powers[lane];
        for (unsigned g = 0; g < groups; ++g)
            power *= pole4;
        mLastPower = power;
        mPowerCount = inCount;
        mPowerPole = mPole;
        mPowerPole4 = pole4;
    }
    const double r = interpTarget;
    const double o = interpIncrement;
    const double lag = mPole * o * invCoeff;
    const double start = current - r + lag;
    const double snap = mPole * threshold * invCoeff;
    const double rampStep = 4.0 * o;
    double rampValue = r + static_cast<double>(lane + 1) * o;
    // The same sums in the same order; unrolled, the loop's own steps no longer outnumber them.
#pragma GCC unroll 4
    for (unsigned g = 0; g < groups; ++g)
        rampValue += rampStep;
    const double dev = start * mLastPower - lag;
    interpCounter += inCount;
    interpTarget = target;
    current = std::fabs(dev) < snap ? rampValue : rampValue + dev;
}

Chorus::Chorus(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs, MakeParamsAtBuild(kChorusParams))
{
    ApplyParamStarts(*this, kChorusParams);
    for (EffectLfo& lfo : mLfos)
    {
        lfo.SetParamNormalized(LfoParam::kGateIn, 1.0f);
        lfo.SetParamNormalized(LfoParam::kStereo, 0.0f);
        lfo.SetParamNormalized(LfoParam::kControlRate, 1.0f);
    }
}

void Chorus::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mSampleRate = inSampleRate;
    mBlockSize = inBlockSize;
    mWide = simd::ChosenIsa() == simd::Isa::eAvx2;
    mDelayMax = mParams[kDelay].GetMax();
    mDepthMax = mParams[kDepth].GetMax();
    mFreqMin = mParams[kFreq].GetMin();
    mFreqMax = mParams[kFreq].GetMax();

    for (EffectLfo& lfo : mLfos)
    {
        lfo.Initialize(inSampleRate, inBlockSize);
        lfo.ConfigureParam(LfoParam::kRateUnSynced, 4, mFreqMin, mFreqMax, 1.0f, 0.5f, false);
        lfo.SetParamValue(LfoParam::kStereoSpread, 90.0f);
    }

    const float span = std::max(mDelayMax + mDepthMax, 0.0f);
    const auto length = static_cast<int32_t>(std::ceil(span * inSampleRate * 0.001f));
    const auto spread = static_cast<int32_t>(std::ceil(inSampleRate * 0.001f * 5.0f));
    for (uint32_t v = 0; v < kMaxVoices; ++v)
    {
        const int32_t size = length + 5 + static_cast<int32_t>(v) * spread;
        mLines[v].Resize(size);
        mLines[v + kMaxVoices].Resize(size);
        mVoiceOffsets[v] = static_cast<int32_t>(v) * spread;
    }
    // Audio is held for at most the longest line; only a set-up resizes them.
    mSleep.SetHoldSamples(static_cast<uint64_t>(std::max(mLines[2 * kMaxVoices - 1].GetSize(), 0)));

    AllocateBlockBuffers<kNumBuffers>(inBlockSize, mBufferStorage, mBuffers.data());
    mFeedbackFill = {};

    SetupBlockRamp(mMixSmoother, inSampleRate, inBlockSize);
    SetupTickedSmoother(mCentreSmoother, inSampleRate);
    SetupTickedSmoother(mDepthSmoother, inSampleRate);
    SetupTickedSmoother(mFeedbackSmoother, inSampleRate);
    mLowPassSmoother.range = mParams[kLPFfc].GetMax() - mParams[kLPFfc].GetMin();
    mHighPassSmoother.range = mParams[kHPFfc].GetMax() - mParams[kHPFfc].GetMin();
    for (SmootherSRL* smoother : {&mLowPassSmoother, &mHighPassSmoother})
    {
        smoother->time = 0.1f;
        smoother->samplesPerTick = std::max<uint32_t>(inBlockSize, 1u);
        smoother->sampleRate = inSampleRate;
        smoother->UpdateCoefficients();
    }
    for (uint32_t v = 0; v < kMaxVoices; ++v)
    {
        SetupBlockRamp(mVoiceSmoothersA[v], inSampleRate, inBlockSize);
        SetupBlockRamp(mVoiceSmoothersB[v], inSampleRate, inBlockSize);
    }
}

void Chorus::Reset(bool inHard)
{
    ClearVoices();
    mSleep.Reset();
    for (EffectLfo& lfo : mLfos)
    {
        lfo.Reset(inHard);
        lfo.SetSetupChanged(true);
        if (inHard)
            lfo.MarkAllParamsChanged(true);
    }
    mMixSmoother.ResetTo(FiniteOr(Plain(kDryWet), 0.0f));

    const float samplesPerMs = mSampleRate * 0.001f;
    const float centre = std::max(FiniteOr(samplesPerMs * Plain(kDelay), 2.0f), 2.0f);
    mCentreSmoother.ResetTo(centre);
    const float depth =
        std::clamp(FiniteOr(samplesPerMs * Plain(kDepth), 0.0f), 0.0f, centre - 2.0f);
    mDepthSmoother.ResetTo(depth);

    mLastLowPassCutoff = Plain(kLPFfc);
    mLastHighPassCutoff = Plain(kHPFfc);
    mLowPassSmoother.ResetTo(mLastLowPassCutoff);
    mHighPassSmoother.ResetTo(mLastHighPassCutoff);
    UpdateLowPass(mLastLowPassCutoff);
    UpdateHighPass(mLastHighPassCutoff);

    mFeedbackSign = Normalized(kFBPolarity) >= 0.5f ? -1.0f : 1.0f;
    mSignedFeedback = mFeedbackSign * FiniteOr(Plain(kFeedback), 0.0f);
    mFeedbackSmoother.ResetTo(mSignedFeedback);
    mGainsValid = false;
}

void Chorus::UpdateLowPass(float inCutoff)
{
    const float fc = ClampCutoff(inCutoff, mSampleRate);
    const float k = 1.0f / std::tan(3.14159265f * fc / mSampleRate);
    const float norm = 1.0f / (1.0f + k);
    mLowPassB0 = norm;
    mLowPassB1 = norm;
    mLowPassA1 = (1.0f - k) * norm;
}

void Chorus::UpdateHighPass(float inCutoff)
{
    const float fc = ClampCutoff(inCutoff, mSampleRate);
    const float k = (0.31830987f / fc) * mSampleRate;
    const float norm = 1.0f / (1.0f + k);
    mHighPassB0 = k * norm;
    mHighPassB1 = -k * norm;
    mHighPassA1 = (1.0f - k) * norm;
}

uint32_t Chorus::ClampedVoiceCount()
{
    // The record may be redefined with more values (the flanger allows 1 to 8); only three
    // voice slots exist.
    const float voices = FiniteOr(Plain(kVoices), 1.0f);
    return static_cast<uint32_t>(std::clamp(voices, 1.0f, static_cast<float>(kMaxVoices)));
}

void Chorus::UpdateDelayTargets(bool inDelayChanged, bool inDepthChanged)
{
    const float samplesPerMs = mSampleRate * 0.001f;
    const float centre = std::max(FiniteOr(samplesPerMs * Plain(kDelay), 2.0f), 2.0f);
    const float raw = FiniteOr(samplesPerMs * Plain(kDepth), 0.0f);
    const float depth = std::clamp(raw, 0.0f, centre - 2.0f);
    if (inDepthChanged || depth != raw)
        mDepthSmoother.SetTarget(depth);
    if (inDelayChanged)
        mCentreSmoother.SetTarget(centre);
}

void Chorus::ApplyParamChanges()
{
    const bool delayChanged = IsParamChanged(kDelay);
    const bool depthChanged = IsParamChanged(kDepth);
    const bool freqChanged = IsParamChanged(kFreq);
    const bool voicesChanged = IsParamChanged(kVoices);
    if (delayChanged || depthChanged || freqChanged || voicesChanged)
    {
        if (delayChanged || depthChanged)
            UpdateDelayTargets(delayChanged, depthChanged);
        if (freqChanged)
            mFreeRate = Plain(kFreq);
        if (voicesChanged)
        {
            mVoiceCount = ClampedVoiceCount();
            mInvVoiceCount = 1.0f / static_cast<float>(mVoiceCount);
            mWetNormalization = std::sqrt(mInvVoiceCount);
            for (uint32_t v = 0; v < mVoiceCount; ++v)
            {
                mLfos[v].Reset(false);
                mLfos[v].SetSetupChanged(true);
            }
        }
        const float rate = std::clamp(FiniteOr(mFreeRate, mFreqMin), mFreqMin, mFreqMax);
        for (uint32_t v = 0; v < mVoiceCount; ++v)
        {
            mLfos[v].SetParamValue(LfoParam::kRateUnSynced, rate);
            mLfos[v].SetParamValue(LfoParam::kPhaseInit,
                                   static_cast<float>(v) * mInvVoiceCount * 360.0f);
        }
    }
    if (IsParamChanged(kDryWet))
        Retarget(mMixSmoother, FiniteOr(Plain(kDryWet), 0.0f));
    if (IsParamChanged(kFBPolarity))
        mFeedbackSign = Normalized(kFBPolarity) >= 0.5f ? -1.0f : 1.0f;
    if (IsParamChanged(kStereoMode))
    {
        const float stereo = Normalized(kStereoMode);
        mStereo = stereo > 0.5f;
        for (EffectLfo& lfo : mLfos)
            lfo.SetParamNormalized(LfoParam::kStereo, stereo);
        mChannelCount = mStereo ? 2u : 1u;
    }
    if (IsParamChanged(kLFOShape))
    {
        const auto shape = static_cast<int32_t>(FiniteOr(Plain(kLFOShape), 0.0f));
        const float waveform = shape == 1 ? 1.0f : 0.0f;
        for (EffectLfo& lfo : mLfos)
            lfo.SetParamValue(LfoParam::kWaveform, waveform);
    }
    if (IsParamChanged(kLPFOn))
        mLowPassOn = Normalized(kLPFOn) > 0.5f;
    if (IsParamChanged(kHPFOn))
        mHighPassOn = Normalized(kHPFOn) > 0.5f;
    if (IsParamChanged(kLPFfc))
        mLowPassSmoother.SetTarget(FiniteOr(Plain(kLPFfc), mLastLowPassCutoff));
    if (IsParamChanged(kHPFfc))
        mHighPassSmoother.SetTarget(FiniteOr(Plain(kHPFfc), mLastHighPassCutoff));
    if (IsParamChanged(kMidiSync))
        for (EffectLfo& lfo : mLfos)
            lfo.SetParamNormalized(LfoParam::kMidiSync, Normalized(kMidiSync));
    if (IsParamChanged(kRateSynced))
        for (EffectLfo& lfo : mLfos)
            lfo.SetParamValue(LfoParam::kRateSynced, Plain(kRateSynced));
    if (IsParamChanged(kRateSyncedType))
        for (EffectLfo& lfo : mLfos)
            lfo.SetParamNormalized(LfoParam::kRateSyncedType, Normalized(kRateSyncedType));
}

bool Chorus::PrepareBlock(ModuleProcessContext& /*ioContext*/)
{
    // Most blocks change nothing: the records are looked at one by one only when one changed.
    if (IsAnyParamChanged())
        ApplyParamChanges();

    // The first block after a set-up or restart starts on the targets instead of gliding to
    // them (an owner may have moved the delay after this module's own reset).
    if (IsSetupChanged())
    {
        mCentreSmoother.ResetTo(static_cast<float>(mCentreSmoother.target));
        mDepthSmoother.ResetTo(static_cast<float>(mDepthSmoother.target));
        mLowPassSmoother.ResetTo(mLowPassSmoother.target);
        mHighPassSmoother.ResetTo(mHighPassSmoother.target);
    }
    if (mLowPassOn)
    {
        const float cutoff = mLowPassSmoother.NextValue();
        if (cutoff != mLastLowPassCutoff)
        {
            mLastLowPassCutoff = cutoff;
            UpdateLowPass(cutoff);
        }
    }
    if (mHighPassOn)
    {
        const float cutoff = mHighPassSmoother.NextValue();
        if (cutoff != mLastHighPassCutoff)
        {
            mLastHighPassCutoff = cutoff;
            UpdateHighPass(cutoff);
        }
    }
    return true;
}

bool Chorus::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t n = FramesToProcess(ioContext, mBlockSize);
    if (n < ioContext.numFrames) [[unlikely]]
        SilenceOutputsFrom(ioContext, n);
    const float* inLeft = ioContext.Input(0);
    const float* inRight = ioContext.Input(1);
    const bool swapped = inLeft == nullptr;
    if (swapped)
        std::swap(inLeft, inRight);
    if (inLeft == nullptr || n == 0) [[unlikely]]
    {
        SilenceOutputsFrom(ioContext, 0);
        return true;
    }

    const bool hasRight = inRight != nullptr;
    const float* dryLeft = DryInput(swapped ? 1 : 0, inLeft);
    const float* dryRight = hasRight ? DryInput(1, inRight) : nullptr;
    // The input's silence may be known from the owner; the dry input's is scanned.
    const bool silent = mSleep.InputIsSilent(inLeft, inRight, n) &&
                        (dryLeft == inLeft || SilenceSleep::IsSilent(dryLeft, nullptr, n)) &&
                        (dryRight == inRight || SilenceSleep::IsSilent(dryRight, nullptr, n));
    // Asleep, the mix, feedback, delay and depth blocks and the sweeps and gains of the voices
    // are not read: their smoothers only move on.
    const bool skip = mSleep.SkipBlock(silent);

    float* mix = mBuffers[kMixAmount];
    float* dry = mBuffers[kDryGain];
    float* wet = mBuffers[kWetGain];
    float* feedback = mBuffers[kFeedbackBuffer];
    float* centre = mBuffers[kCentreDelay];
    float* depth = mBuffers[kDepthBuffer];

    // 1. Mix.
    float mixValue = Plain(kDryWet);
    if (IsModulationConnected(ioContext, 2)) [[unlikely]]
        mixValue = mParams[kDryWet].GetModulatedValue(ioContext.inputs[2][0]);
    Retarget(mMixSmoother, FiniteOr(mixValue, 0.0f));
    const bool settled = mMixSmoother.target == mMixSmoother.current;
    if (!settled)
        mGainsValid = false;
    // Only the gains read the mix block, and a settled mix with valid gains needs none.
    if (skip || mGainsValid)
        mMixSmoother.Advance(mix, n);
    else
        mMixSmoother.ProcessBlock(mix, n);

    // 2. Feedback.
    float feedbackValue = Plain(kFeedback);
    if (IsModulationConnected(ioContext, 4)) [[unlikely]]
        feedbackValue = mParams[kFeedback].GetModulatedValue(ioContext.inputs[4][0]);
    mFeedbackSmoother.SetTarget(FiniteOr(feedbackValue, 0.0f) * mFeedbackSign);

    // 3. Delay and depth in samples (with the feedback's block). Settled, they are one value
    // each for the whole block and need no blocks.
    const bool steadyDelay = mCentreSmoother.current == mCentreSmoother.target &&
                             mDepthSmoother.current == mDepthSmoother.target;
    if (skip) [[unlikely]]
    {
        mFeedbackSmoother.Advance(feedback, n);
        mFeedbackFill = {};
        mCentreSmoother.Advance(centre, n);
        mDepthSmoother.Advance(depth, n);
    }
    else
    {
        ProcessBlockOnce(mFeedbackSmoother, feedback, n, mFeedbackFill);
        if (!steadyDelay)
        {
            mCentreSmoother.ProcessBlock(centre, n);
            mDepthSmoother.ProcessBlock(depth, n);
        }
    }

    // 4. Voice LFOs, one value per block each.
    float* rateInput = IsModulationConnected(ioContext, 3) ? ioContext.inputs[3] : nullptr;
    float* lfoInputs[2] = {rateInput, nullptr};
    const bool* lfoConnected[2] = {ioContext.InputConnected(3), nullptr};
    for (uint32_t v = 0; v < mVoiceCount; ++v)
    {
        float* lfoOutputs[2] = {mBuffers[kLfoLeft0 + v], mBuffers[kLfoRight0 + v]};
        ModuleProcessContext child =
            MakeChildContext(ioContext, lfoInputs, lfoConnected, 2, lfoOutputs, 2);
        child.numFrames = n;
        if (mLfos[v].RunSteadyBlock(child) || RunModuleBlock(mLfos[v], child))
            CompleteLfoOutputs(mLfos[v], lfoOutputs[0], lfoOutputs[1], 1);
    }

    // 5, 6. Per-sample sweeps from the block values.
    for (uint32_t v = 0; v < mVoiceCount; ++v)
    {
        float* left = mBuffers[kLfoLeft0 + v];
        float* right = mBuffers[kLfoRight0 + v];
        const float leftValue = FiniteOr(left[0], 0.0f);
        const float rightValue = FiniteOr(right[0], 0.0f);
        if (IsSetupChanged()) [[unlikely]]
        {
            mVoiceSmoothersA[v].ResetTo(leftValue);
            mVoiceSmoothersB[v].ResetTo(rightValue);
        }
        Retarget(mVoiceSmoothersA[v], leftValue);
        Retarget(mVoiceSmoothersB[v], rightValue);
        if (skip) [[unlikely]]
        {
            mVoiceSmoothersA[v].AdvanceSweep(left, n);
            mVoiceSmoothersB[v].AdvanceSweep(right, n);
        }
        else
        {
            // A mono chorus reads only the left sweeps: the right ones only move on, with the
            // pole's power at the block's end kept between blocks.
            if (mChannelCount == 2)
            {
                ChorusSweepSmoother::ProcessSweeps(mVoiceSmoothersA[v], left, mVoiceSmoothersB[v],
                                                   right, n);
            }
            else
            {
                mVoiceSmoothersA[v].ProcessSweep(left, n);
                mVoiceSmoothersB[v].AdvanceSweep(right, n);
            }
        }
    }

    // 7. Equal-power gains while the mix moves, once more when it has settled.
    if (skip) [[unlikely]]
    {
        // Clear lines read zeros: the voices add nothing and the dry input is zero.
        if (!settled)
            mGainsValid = false;
        SilenceOutputsFrom(ioContext, 0);
        return true;
    }
    if (!settled || !mGainsValid)
    {
        EqualPowerGains(mix, dry, wet, n);
        mGainsValid = settled;
    }

    // 8. Voices.
    float* outLeft = ioContext.Output(0);
    float* outRight = ioContext.Output(1);
    const uint32_t channels = mChannelCount;
    const uint32_t voices = mVoiceCount;
    const float invVoices = mInvVoiceCount;
    const float wetNorm = mWetNormalization;
    // Past the line a read would only fold; the clamp keeps the integer conversion defined.
    const auto maxPosition = static_cast<float>(mLines[2 * kMaxVoices - 1].GetSize());
    float peak = 0.0f;
    // One voice at a time over the block: a voice's line and filters are its own, and the
    // voices are summed in the same order as sample by sample. Outputs are written at the end,
    // since they may be the input buffers.
    const bool mono = channels == 1 && hasRight;
    // Depth stays below the centre delay.
    const auto steadyCentre = static_cast<float>(mCentreSmoother.target);
    const auto steadyRawDepth = static_cast<float>(mDepthSmoother.target);
    const float steadyDepth = steadyCentre <= steadyRawDepth ? steadyCentre - 1.0f : steadyRawDepth;
    if (!steadyDelay)
        simd::ForEachLane(n,
                          [&]<typename T>(uint32_t inI)
                          {
                              const T c = simd::Load<T>(centre + inI);
                              const T d = simd::Load<T>(depth + inI);
                              simd::Store(depth + inI, simd::Select(c <= d, c - T(1.0f), d));
                          });
    // A channel's voices sum straight into its output where no input of the block is that
    // buffer; else into scratch, copied at the end.
    const auto apart = [&](const float* inOut)
    {
        return inOut != nullptr && inOut != inLeft && inOut != inRight && inOut != dryLeft &&
               inOut != dryRight;
    };
    float* sums[2] = {apart(outLeft) ? outLeft : mBuffers[kSum0],
                      channels == 2 && apart(outRight) && outRight != outLeft ? outRight
                                                                              : mBuffers[kSum1]};
    // Locals, since the stores below could otherwise alias them.
    const ChorusFilters filters{mLowPassOn, mHighPassOn, mLowPassB0, mLowPassB1, mLowPassA1,
                                mHighPassB0, mHighPassB1, mHighPassA1};
    uint32_t zeroBudget = kZeroedPerBlock;
    // Each channel's input and dry input, once for all its voices.
    const float* xs[2] = {};
    const float* ds[2] = {};
    // The sums are not cleared: the first voice writes them (see mixPiece and runAlone).
    for (uint32_t c = 0; c < channels; ++c)
    {
        xs[c] = ChannelInput(c, mono, inLeft, inRight, mBuffers[kChannelInput], n, mWide);
        ds[c] = dryLeft == inLeft && dryRight == inRight
                    ? xs[c]
                    : ChannelInput(c, mono, dryLeft, dryRight, mBuffers[kChannelDry], n, mWide);
    }
    // A voice's block: its buffers (each channel its own, so that a voice of each can run side
    // by side), its line and filter states, and how it reads.
    struct VoiceBlock
    {
        float* position;
        float* whole;
        float* coefficient;
        float* reads;
        float* out;
        uint32_t channel;
        uint32_t k;
        float shortest;
        float longest;
        bool blockReads;
        float lowPassState;
        float highPassState;
        float allpassState;
        ChorusFilterRun run;
    };
    // Left for prepare to fill: zeroing the pair first costs a string store every block.
    VoiceBlock blocks[2];
    blocks[0].position = mBuffers[kPosition];
    blocks[0].whole = mBuffers[kWhole];
    blocks[0].coefficient = mBuffers[kCoefficient];
    blocks[0].reads = mBuffers[kReads];
    blocks[0].out = mBuffers[kVoiceOut];
    blocks[1].position = mBuffers[kPosition1];
    blocks[1].whole = mBuffers[kWhole1];
    blocks[1].coefficient = mBuffers[kCoefficient1];
    blocks[1].reads = mBuffers[kReads1];
    blocks[1].out = mBuffers[kVoiceOut1];
    const auto sweepOf = [&](uint32_t inChannel, uint32_t inVoice)
    { return inChannel == 0 ? mBuffers[kLfoLeft0 + inVoice] : mBuffers[kLfoRight0 + inVoice]; };
    // The shortest and the longest whole delay of the block. Positions from 1 on truncate to
    // their floor; below 1 (or not a number) the voice passes its input.
    const auto startPositions = [&](VoiceBlock& ioBlock, uint32_t inChannel, uint32_t inVoice)
    {
        const uint32_t k = 3 * inChannel + inVoice;
        ioBlock.channel = inChannel;
        ioBlock.k = k;
        ioBlock.shortest = static_cast<float>(mLines[k].GetSize());
        ioBlock.longest = 0.0f;
    };
    const auto restOfPositions = [&](VoiceBlock& ioBlock, uint32_t inVoice, uint32_t inDone)
    {
        if (inDone < n)
            PositionsRest(steadyDelay, sweepOf(ioBlock.channel, inVoice), centre, depth,
                          steadyCentre, steadyDepth, static_cast<float>(mVoiceOffsets[inVoice]),
                          maxPosition, ioBlock.position, ioBlock.whole, ioBlock.coefficient,
                          ioBlock.shortest, ioBlock.longest, inDone, n);
    };
    const auto positions = [&](VoiceBlock& ioBlock, uint32_t inVoice)
    {
        // One call for either kind of delay: the kernel takes it as an argument.
        const uint32_t done =
            mWide ? ChorusPositionsAvx2(steadyDelay, sweepOf(ioBlock.channel, inVoice), centre,
                                        depth, steadyCentre, steadyDepth,
                                        static_cast<float>(mVoiceOffsets[inVoice]), maxPosition,
                                        ioBlock.position, ioBlock.whole, ioBlock.coefficient,
                                        ioBlock.shortest, ioBlock.longest, n)
                  : 0;
        restOfPositions(ioBlock, inVoice, done);
    };
    // A stereo voice's two sides in one pass.
    const auto pairPositions = [&](uint32_t inVoice)
    {
        choruslanes::PositionsOut outs[2];
        for (uint32_t c = 0; c < 2; ++c)
            outs[c] = {blocks[c].position, blocks[c].whole, blocks[c].coefficient,
                       blocks[c].shortest, blocks[c].longest};
        const uint32_t done = ChorusPositionsPairAvx2(
            steadyDelay, sweepOf(0, inVoice), sweepOf(1, inVoice), centre, depth, steadyCentre,
            steadyDepth, static_cast<float>(mVoiceOffsets[inVoice]), maxPosition, outs[0],
            outs[1], n);
        for (uint32_t c = 0; c < 2; ++c)
        {
            blocks[c].shortest = outs[c].shortest;
            blocks[c].longest = outs[c].longest;
            restOfPositions(blocks[c], inVoice, done);
        }
    };
    const auto finishPrepare = [&](VoiceBlock& ioBlock)
    {
        const uint32_t k = ioBlock.k;
        DelayLine& line = mLines[k];
        const auto lineSize = static_cast<float>(line.GetSize());
        const float shortest = ioBlock.shortest;
        const float longest = ioBlock.longest;
        // Whether every read of the block lies in the fully written line: delays from 1 on (no
        // pass-through; a position below 1 or not a number truncates below 1) with both samples
        // inside it. The shortest delay then bounds pieces whose reads all come from before
        // the piece.
        // A line still filling serves the same reads once the unwritten end they fold into
        // holds the fill value (reads reach the longest delay and one sample further).
        ioBlock.blockReads =
            shortest >= 1.0f && longest < lineSize &&
            (line.IsFullyWritten() ||
             (!silent && line.ZeroUnwrittenFrom(
                             line.GetSize() - static_cast<int32_t>(longest) - 2, zeroBudget)));
        ioBlock.lowPassState = mLowPassStates[k];
        ioBlock.highPassState = mHighPassStates[k];
        ioBlock.allpassState = line.GetAllpassState();
        ioBlock.run = {};
    };
    // The reads of samples inStart on (their terms that do not depend on the allpass state).
    const auto readPiece = [&](VoiceBlock& ioBlock, uint32_t inStart, uint32_t inCount)
    {
        const DelayLine& line = mLines[ioBlock.k];
        if (ioBlock.shortest == ioBlock.longest)
            ChorusRunReads(line, static_cast<int32_t>(ioBlock.shortest),
                           ioBlock.coefficient + inStart, ioBlock.reads + inStart, inCount,
                           ioBlock.out + inStart, ioBlock.position + inStart, mWide);
        else
            ChorusGatherReads(line, ioBlock.whole + inStart, ioBlock.coefficient + inStart,
                              ioBlock.reads + inStart, inCount,
                              static_cast<int32_t>(ioBlock.shortest),
                              static_cast<int32_t>(ioBlock.longest), mWide);
    };
    // A piece's line input into its line: written in place already, or from the reads.
    const auto commitPiece =
        [](DelayLine& ioLine, bool inPlace, const float* inReads, uint32_t inCount)
    {
        if (inPlace && ioLine.IsFullyWritten())
            ioLine.CommitWritten(inCount);
        else if (inPlace)
            ioLine.CommitRun(inCount);
        else
            ioLine.WriteRun(inReads, inCount);
    };
    // The piece's mix into its channel's sum, and the line's input after its reads are done:
    // where its writes do not wrap, straight into the line (a fully written one), with no copy.
    const auto mixPiece = [&](VoiceBlock& ioBlock, uint32_t inStart, uint32_t inCount,
                              bool inStartsSum)
    {
        DelayLine& line = mLines[ioBlock.k];
        const uint32_t c = ioBlock.channel;
        float* pieceReads = ioBlock.reads + inStart;
        const bool inPlace =
            line.GetWritePosition() + static_cast<int32_t>(inCount) <= line.GetSize();
        float* lineInput = inPlace ? line.WritableRun() : pieceReads;
        const float* pieceOut = ioBlock.out + inStart;
        const float* pieceX = xs[c] + inStart;
        const float* pieceD = ds[c] + inStart;
        float* pieceSum = sums[c] + inStart;
        const uint32_t i =
            mWide ? ChorusVoiceMixAvx2(pieceOut, pieceX, pieceD, dry + inStart, wet + inStart,
                                       feedback + inStart, invVoices, wetNorm, pieceSum,
                                       lineInput, inCount, inStartsSum)
                  : 0;
        if (i < inCount)
            VoiceMixRest(pieceOut, pieceX, pieceD, dry + inStart, wet + inStart,
                         feedback + inStart, invVoices, wetNorm, pieceSum, lineInput, i,
                         inCount, inStartsSum);
        commitPiece(line, inPlace, pieceReads, inCount);
    };
    // mixPiece of a stereo voice's two sides over the whole block, in one pass.
    const auto mixPair = [&](bool inStartsSum)
    {
        bool inPlace[2];
        choruslanes::VoiceMixSide sides[2];
        for (uint32_t c = 0; c < 2; ++c)
        {
            const DelayLine& line = mLines[blocks[c].k];
            inPlace[c] = line.GetWritePosition() + static_cast<int32_t>(n) <= line.GetSize();
            sides[c] = {blocks[c].out, xs[c], ds[c], sums[c],
                        inPlace[c] ? mLines[blocks[c].k].WritableRun() : blocks[c].reads};
        }
        const uint32_t i = ChorusVoiceMixPairAvx2(sides[0], sides[1], dry, wet, feedback,
                                                  invVoices, wetNorm, n, inStartsSum);
        for (uint32_t c = 0; c < 2; ++c)
        {
            if (i < n)
                VoiceMixRest(sides[c].out, sides[c].x, sides[c].d, dry, wet, feedback, invVoices,
                             wetNorm, sides[c].sum, sides[c].lineInput, i, n, inStartsSum);
            commitPiece(mLines[blocks[c].k], inPlace[c], blocks[c].reads, n);
        }
    };
    // A voice's block on its own: piece by piece, no longer than the shortest delay (the reads
    // first, the allpass and the filters sample by sample, then the mix and the line's input
    // over lanes, the same operations as the per-sample loop), or sample by sample.
    const auto runAlone = [&](VoiceBlock& ioBlock, bool inStartsSum)
    {
        DelayLine& line = mLines[ioBlock.k];
        if (!ioBlock.blockReads || silent)
        {
            const uint32_t c = ioBlock.channel;
            if (inStartsSum)
                simd::FillLanes(sums[c], n, 0.0f);
            peak = (mWide ? RunVoiceBySample<LibraryFusedSteps>
                          : RunVoiceBySample<choruslanes::RoundedSteps>)(
                line, xs[c], ds[c], dry, wet, feedback, ioBlock.position, ioBlock.whole,
                ioBlock.coefficient, sums[c], n, filters, invVoices, wetNorm, ioBlock.run,
                ioBlock.lowPassState, ioBlock.highPassState, silent, peak);
            return;
        }
        auto piece = static_cast<uint32_t>(ioBlock.shortest);
        // Pieces of whole eight-sample registers where that takes no more of them: the lane
        // kernels then leave no tails to the narrower widths.
        const uint32_t registers = piece & ~7u;
        if (piece < n && registers != 0 &&
            (n + registers - 1) / registers == (n + piece - 1) / piece)
            piece = registers;
        for (uint32_t start = 0; start < n; start += piece)
        {
            const uint32_t count = std::min(piece, n - start);
            readPiece(ioBlock, start, count);
            ChorusRecursion(filters, ioBlock.reads + start, ioBlock.coefficient + start,
                            ioBlock.out + start, count, start == 0, ioBlock.allpassState,
                            ioBlock.run, ioBlock.lowPassState, ioBlock.highPassState, mWide);
            mixPiece(ioBlock, start, count, inStartsSum);
        }
        line.SetAllpassState(ioBlock.allpassState);
    };
    const auto finish = [&](VoiceBlock& ioBlock)
    {
        ioBlock.run.States(filters, ioBlock.lowPassState, ioBlock.highPassState);
        mLowPassStates[ioBlock.k] = ioBlock.lowPassState;
        mHighPassStates[ioBlock.k] = ioBlock.highPassState;
    };
    // Each channel sums its voices in order; a voice of each channel at a time, so that where
    // both read the whole block as one piece their recursions run side by side.
    for (uint32_t v = 0; v < voices; ++v)
    {
        for (uint32_t c = 0; c < channels; ++c)
            startPositions(blocks[c], c, v);
        if (channels == 2 && mWide)
            pairPositions(v);
        else
            for (uint32_t c = 0; c < channels; ++c)
                positions(blocks[c], v);
        for (uint32_t c = 0; c < channels; ++c)
            finishPrepare(blocks[c]);
        const auto onePiece = [&](const VoiceBlock& inBlock)
        { return inBlock.blockReads && !silent && static_cast<uint32_t>(inBlock.shortest) >= n; };
        if (channels == 2 && onePiece(blocks[0]) && onePiece(blocks[1]))
        {
            readPiece(blocks[0], 0, n);
            readPiece(blocks[1], 0, n);
            ChorusRecursionPair(filters, blocks[0], blocks[1], n, mWide);
            if (mWide)
                mixPair(v == 0);
            else
                for (VoiceBlock& block : blocks)
                    mixPiece(block, 0, n, v == 0);
            for (VoiceBlock& block : blocks)
                mLines[block.k].SetAllpassState(block.allpassState);
        }
        else
        {
            for (uint32_t c = 0; c < channels; ++c)
                runAlone(blocks[c], v == 0);
        }
        for (uint32_t c = 0; c < channels; ++c)
            finish(blocks[c]);
    }
    if (outLeft != nullptr && sums[0] != outLeft)
        std::copy(sums[0], sums[0] + n, outLeft);
    const float* right = sums[channels == 2 ? 1 : 0];
    if (outRight != nullptr && right != outRight)
        std::copy(right, right + n, outRight);
    if (mSleep.AfterBlock(silent, peak, n))
        ClearVoices();
    return true;
}

void Chorus::ClearVoices()
{
    for (DelayLine& line : mLines)
        line.Clear();
    mLowPassStates.fill(0.0f);
    mHighPassStates.fill(0.0f);
}
} // namespace Talvesk::dsp
