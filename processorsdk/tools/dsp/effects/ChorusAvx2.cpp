// The voice sweep's ramp for AVX2: a group of four samples is one register of doubles, where the
// baseline takes two; and the voices' lane kernels eight samples a register. Runs only where the
// processor has AVX2 and FMA (the caller asks Dispatch.h). Every product and sum rounds as in
// the baseline except the voice recursion's chained steps, which are fused: each sample waits
// on the one before through one fused step instead of a multiply and a subtraction.
#include "processorsdk/tools/dsp/effects/Chorus.h"
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"

#include <immintrin.h>

#include <cstdint>

// Computes a chorus block in stages that hand arrays on to one another: sweep values, read
// positions split into whole delay and coefficient, weighted reads from the delay line, the
// allpass and filter recursion, and the mix. The kernels keep nothing between calls; ramp values,
// allpass values and filter runs come in and go back through the arguments. The sweep kernels work
// in whole groups of four samples, the position, read and mix kernels in eight lanes from sample
// 0, returning where they stopped so that the caller can go on from there. The recursion kernels
// finish the whole count themselves, because a sample there needs the one before it.
TALVESK_AVX2_BEGIN
#include "processorsdk/tools/dsp/effects/ChorusLanes.h"

namespace Talvesk::dsp
{
namespace
{
// GetRampLanes's powers {p, p^2, p^2 p, p^2 p^2} and ramp values base + (j + 1) increment, by
// its operations.
__m256d FirstPowers(const ChorusSweepLanes& inLanes)
{
    // The order of the multiplications is part of the result: the fourth power is the square times
    // the square, not the cube times the pole, which could round differently. With a pole of 0.5
    // the low half is {0.5, 0.25} and the high half, 0.25 times that, is {0.125, 0.0625}.
    const double pole = inLanes.pole;
    const double pole2 = pole * pole;
    const __m128d low = _mm_set_pd(pole2, pole);
    const __m128d high = _mm_mul_pd(_mm_set1_pd(pole2), low);
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(low), high, 1);
}

__m256d FirstRamp(const ChorusSweepLanes& inLanes)
{
    // _mm256_set_pd lists its lanes from the highest down, so lane 0 gets the factor 1 and belongs
    // to the block's first sample. With base 10 and increment 0.5 the lanes are 10.5, 11, 11.5 and
    // 12. The values are formed by multiplication, not by repeated adding, which would gather
    // rounding errors.
    return _mm256_add_pd(
        _mm256_set1_pd(inLanes.base),
        _mm256_mul_pd(_mm256_set_pd(4.0, 3.0, 2.0, 1.0), _mm256_set1_pd(inLanes.increment)));
}
} // namespace

double ChorusSweepGroupsAvx2(const ChorusSweepLanes& inLanes, double* outPowers, double* outRamp,
                             float* outValues, uint32_t inGroups)
{
    __m256d power = FirstPowers(inLanes);
    __m256d ramp = FirstRamp(inLanes);
    const __m256d step = _mm256_set1_pd(inLanes.step);
    const __m256d pole4 = _mm256_set1_pd(inLanes.pole4);
    const __m256d start = _mm256_set1_pd(inLanes.start);
    const __m256d lag = _mm256_set1_pd(inLanes.lag);
    const __m256d snap = _mm256_set1_pd(inLanes.snap);
    // Every bit but the sign, so that the AND in the loop gives the absolute value.
    const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
    // With no groups to run, nothing is written to outValues and the returned value is the fourth
    // ramp value, without a deviation.
    __m256d value = ramp;
    for (uint32_t g = 0; g < inGroups; ++g)
    {
        // fabs(dev) < snap ? ramp : ramp + dev (a NaN deviation takes the sum).
        const __m256d dev = _mm256_sub_pd(_mm256_mul_pd(start, power), lag);
        // A worked group: ramp {10.5, 11, 11.5, 12}, start 2, pole 0.5 and lag 0.1 give deviations
        // {0.9, 0.4, 0.15, 0.025}. With snap at 0.05 only the last lane counts as near, so the
        // values are 11.4, 11.4, 11.65 and exactly 12.
        const __m256d near = _mm256_cmp_pd(_mm256_and_pd(dev, absMask), snap, _CMP_LT_OQ);
        // blendv takes its second operand where the mask is set, so the ramp must stay second and
        // the sum first.
        value = _mm256_blendv_pd(_mm256_add_pd(ramp, dev), ramp, near);
        _mm_storeu_ps(outValues + 4 * g, _mm256_cvtpd_ps(value));
        // Every lane moves on by four samples, hence the fourth power here and the four-sample
        // step for the ramp. Both are carried from group to group, so their rounding depends on
        // this exact sequence; working them out afresh from the group number would change the
        // bits.
        power = _mm256_mul_pd(power, pole4);
        ramp = _mm256_add_pd(ramp, step);
    }
    // Power and ramp have already been advanced past the last group, so lane 0 of each belongs to
    // the first sample not yet written, and samples left over can start from there.
    _mm256_storeu_pd(outPowers, power);
    _mm256_storeu_pd(outRamp, ramp);
    // The last sample sits in the top lane: the upper half holds samples two and three of the
    // group, and unpackhi brings three down. It is returned as a double, before the rounding to
    // float that the stored values had.
    const __m128d high = _mm256_extractf128_pd(value, 1);
    return _mm_cvtsd_f64(_mm_unpackhi_pd(high, high));
}

void ChorusSweepGroupsPairAvx2(const ChorusSweepLanes& inLanesA, double* outPowersA,
                               double* outRampA, float* outValuesA,
                               const ChorusSweepLanes& inLanesB, double* outPowersB,
                               double* outRampB, float* outValuesB, uint32_t inGroups,
                               double& outLastA, double& outLastB)
{
    // ChorusSweepGroupsAvx2's steps for each sweep, interleaved.
    struct Sweep
    {
        // Members are initialised in the order declared here, whatever the constructor's list
        // says. The value starts as a copy of the ramp, so ramp has to stay declared before it.
        __m256d power, ramp, step, pole4, start, lag, snap, value;
        explicit Sweep(const ChorusSweepLanes& inLanes)
            : power(FirstPowers(inLanes)), ramp(FirstRamp(inLanes)),
              step(_mm256_set1_pd(inLanes.step)), pole4(_mm256_set1_pd(inLanes.pole4)),
              start(_mm256_set1_pd(inLanes.start)), lag(_mm256_set1_pd(inLanes.lag)),
              snap(_mm256_set1_pd(inLanes.snap)), value(ramp)
        {
        }
        // Writes four floats at the pointer it is given; the caller adds the group offset. The
        // deviation must be formed from the current power before power and ramp move on, or the
        // output would run one group ahead.
        void Group(float* outValues, __m256d inAbsMask)
        {
            const __m256d dev = _mm256_sub_pd(_mm256_mul_pd(start, power), lag);
            const __m256d near = _mm256_cmp_pd(_mm256_and_pd(dev, inAbsMask), snap, _CMP_LT_OQ);
            value = _mm256_blendv_pd(_mm256_add_pd(ramp, dev), ramp, near);
            _mm_storeu_ps(outValues, _mm256_cvtpd_ps(value));
            power = _mm256_mul_pd(power, pole4);
            ramp = _mm256_add_pd(ramp, step);
        }
        // Before the first Group call this is the fourth ramp value, the same answer the single
        // kernel gives for zero groups.
        double Last() const
        {
            const __m128d high = _mm256_extractf128_pd(value, 1);
            return _mm_cvtsd_f64(_mm_unpackhi_pd(high, high));
        }
    };
    const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
    Sweep a(inLanesA);
    Sweep b(inLanesB);
    // Neither sweep reads the other's registers, so the processor can work on one while the
    // other's multiplications and additions are still under way. The shared group count means both
    // sweeps must cover the same number of samples.
    for (uint32_t g = 0; g < inGroups; ++g)
    {
        a.Group(outValuesA + 4 * g, absMask);
        b.Group(outValuesB + 4 * g, absMask);
    }
    _mm256_storeu_pd(outPowersA, a.power);
    _mm256_storeu_pd(outRampA, a.ramp);
    _mm256_storeu_pd(outPowersB, b.power);
    _mm256_storeu_pd(outRampB, b.ramp);
    outLastA = a.Last();
    outLastB = b.Last();
}

uint32_t ChorusPositionsAvx2(bool inSteady, const float* inSweep, const float* inCentre,
                             const float* inDepth, float inSteadyCentre, float inSteadyDepth,
                             float inOffset, float inMaxPosition, float* outPosition,
                             float* outWhole, float* outCoefficient, float& ioShortest,
                             float& ioLongest, uint32_t inCount)
{
    // The run-time flag becomes a template argument, so the choice is made once per call and not
    // per sample. Both branches pass identical arguments and must be kept in step when the
    // parameter list changes. The shortest and longest delays are references that carry over, so
    // the caller has to set them before the call.
    return inSteady ? choruslanes::Positions<simd::F8, true>(
                          inSweep, inCentre, inDepth, inSteadyCentre, inSteadyDepth, inOffset,
                          inMaxPosition, outPosition, outWhole, outCoefficient, ioShortest,
                          ioLongest, 0, inCount)
                    : choruslanes::Positions<simd::F8, false>(
                          inSweep, inCentre, inDepth, inSteadyCentre, inSteadyDepth, inOffset,
                          inMaxPosition, outPosition, outWhole, outCoefficient, ioShortest,
                          ioLongest, 0, inCount);
}

uint32_t ChorusPositionsPairAvx2(bool inSteady, const float* inSweepA, const float* inSweepB,
                                 const float* inCentre, const float* inDepth,
                                 float inSteadyCentre, float inSteadyDepth, float inOffset,
                                 float inMaxPosition, choruslanes::PositionsOut& ioA,
                                 choruslanes::PositionsOut& ioB, uint32_t inCount)
{
    // The centre, depth, offset and limit are shared by both sides; just the sweeps and the output
    // sets differ.
    return inSteady ? choruslanes::PositionsPair<simd::F8, true>(
                          inSweepA, inSweepB, inCentre, inDepth, inSteadyCentre, inSteadyDepth,
                          inOffset, inMaxPosition, ioA, ioB, 0, inCount)
                    : choruslanes::PositionsPair<simd::F8, false>(
                          inSweepA, inSweepB, inCentre, inDepth, inSteadyCentre, inSteadyDepth,
                          inOffset, inMaxPosition, ioA, ioB, 0, inCount);
}

uint32_t ChorusRunReadsAvx2(const float* inCoefficient, const float* inNear, const float* inFar,
                            float* outReads, uint32_t inCount)
{
    // The allpass read's state-free terms: c near + far.
    return simd::ProductSums<simd::F8>(inCoefficient, inNear, inFar, outReads, 0, inCount);
}

uint32_t ChorusGatherReadsAvx2(const float* inData, int32_t inSize, int32_t inStart,
                               const float* inWhole, const float* inCoefficient, float* outReads,
                               uint32_t inCount)
{
    const __m256i size = _mm256_set1_epi32(inSize);
    // Write positions of the first eight samples. They grow by eight per round and are not wrapped
    // in this function; the line size goes along to GatherFoldedPair for that reason.
    __m256i at =
        _mm256_add_epi32(_mm256_set1_epi32(inStart), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i eight = _mm256_set1_epi32(8);
    uint32_t i = 0;
    for (; i + 8 <= inCount; i += 8)
    {
        // Each sample's write position less its delay, and the sample before it.
        __m256 near;
        __m256 far;
        // The whole delays are stored as floats, and the truncating conversion turns them into
        // integers without loss. At write position 100 a whole delay of 30 makes 70 the near
        // sample and 69 the far one.
        simd::GatherFoldedPair(inData, size, at,
                               _mm256_cvttps_epi32(_mm256_loadu_ps(inWhole + i)), near, far);
        // Multiplication and addition stay separate, with two roundings, as in the other read
        // kernels. A fused step here would make the result depend on which read path a block
        // happened to take.
        _mm256_storeu_ps(
            outReads + i,
            _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(inCoefficient + i), near), far));
        at = _mm256_add_epi32(at, eight);
    }
    // A count of 20 stops at 16, leaving the last four samples to the caller; below eight nothing
    // is written and the answer is 0.
    return i;
}

uint32_t ChorusNeighbourReadsAvx2(const float* inNearest, const float* inWhole, float inShortest,
                                  const float* inCoefficient, float* outReads, uint32_t inCount)
{
    const __m256 shortest = _mm256_set1_ps(inShortest);
    uint32_t i = 0;
    for (; i + 8 <= inCount; i += 8)
    {
        // The samples at the shortest delay and one and two further back; each sample takes
        // the first two or the last two.
        const __m256 at0 = _mm256_loadu_ps(inNearest + i);
        // The first round reaches back to two samples before inNearest, so those must be readable
        // too. They are loaded even when every delay is the shortest and the blend then drops the
        // furthest one.
        const __m256 at1 = _mm256_loadu_ps(inNearest + i - 1);
        const __m256 at2 = _mm256_loadu_ps(inNearest + i - 2);
        // An exact comparison of floats works because both sides hold whole numbers. Any delay
        // that differs from the shortest is treated as one longer: with a shortest of 30, a 31
        // reads the samples 31 and 32 back, but a 32 would get that same pair, so the caller must
        // keep to the two-value range.
        const __m256 atShortest = _mm256_cmp_ps(_mm256_loadu_ps(inWhole + i), shortest, _CMP_EQ_OQ);
        const __m256 near = _mm256_blendv_ps(at1, at0, atShortest);
        const __m256 far = _mm256_blendv_ps(at2, at1, atShortest);
        _mm256_storeu_ps(
            outReads + i,
            _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(inCoefficient + i), near), far));
    }
    return i;
}

uint32_t ChorusMeansAvx2(const float* inLeft, const float* inRight, float* outMean,
                         uint32_t inCount)
{
    // Starts at sample 0 and passes on where the lanes stopped; the samples from there to inCount
    // are still to be done.
    return choruslanes::Means<simd::F8>(inLeft, inRight, outMean, 0, inCount);
}

uint32_t ChorusVoiceMixAvx2(const float* inOut, const float* inX, const float* inD,
                            const float* inDry, const float* inWet, const float* inFeedback,
                            float inInvVoices, float inWetNorm, float* ioSum, float* outLineInput,
                            uint32_t inCount, bool inStartsSum)
{
    // The flag is settled here, outside the loop, by picking a separate instantiation. Apart from
    // it the two calls must stay the same.
    if (inStartsSum)
        return choruslanes::VoiceMix<simd::F8, true>(inOut, inX, inD, inDry, inWet, inFeedback,
                                                     inInvVoices, inWetNorm, ioSum, outLineInput,
                                                     0, inCount);
    return choruslanes::VoiceMix<simd::F8>(inOut, inX, inD, inDry, inWet, inFeedback, inInvVoices,
                                           inWetNorm, ioSum, outLineInput, 0, inCount);
}

uint32_t ChorusVoiceMixPairAvx2(const choruslanes::VoiceMixSide& inA,
                                const choruslanes::VoiceMixSide& inB, const float* inDry,
                                const float* inWet, const float* inFeedback, float inInvVoices,
                                float inWetNorm, uint32_t inCount, bool inStartsSum)
{
    // The same choice as for a single voice, made once for both sides, so a pair must agree on
    // whether it starts the sum.
    if (inStartsSum)
        return choruslanes::VoiceMixPair<simd::F8, true>(inA, inB, inDry, inWet, inFeedback,
                                                         inInvVoices, inWetNorm, 0, inCount);
    return choruslanes::VoiceMixPair<simd::F8>(inA, inB, inDry, inWet, inFeedback, inInvVoices,
                                               inWetNorm, 0, inCount);
}

namespace
{
// The recursion's chained steps with one rounding each.
struct FusedSteps
{
    static float MulSub(float inA, float inB, float inC)
    {
        // Takes the product of the first two from the third: 0.25, 0.4 and 0.6 give 0.5. The lane
        // code below does this with _mm_fnmadd_ps; if one of them went back to two roundings,
        // samples run in lanes and samples run in the scalar tail would no longer match.
        return simd::FusedNegMulAdd(inA, inB, inC);
    }
};
} // namespace

void ChorusRecursionAvx2(const choruslanes::VoiceFilters& inFilters, const float* inReads,
                         const float* inCoefficient, float* outValues, uint32_t inCount,
                         bool inFirst, float& ioAllpass, choruslanes::VoiceFilterRun& ioRun,
                         float inLowState, float inHighState)
{
    // Uses the same FusedSteps as the paired kernel's scalar tail, so a voice gives the same bits
    // whether it runs alone or beside another.
    choruslanes::RecursionOf<FusedSteps>(inFilters, inReads, inCoefficient, outValues, inCount,
                                         inFirst, ioAllpass, ioRun, inLowState, inHighState);
}

namespace
{
// Two voices' recursions in the low two lanes of one register (the upper two copy them), so
// that each step of the chain is one instruction for both: lane by lane the operations of
// RecursionChain with FusedSteps, so the same bits. Groups of four samples from the piece's
// start are moved between each voice's run and the lane pairs by unpacks, the block's first
// sample among them, so the chains never leave the register for a scalar head; a tail of fewer
// than four runs the scalar chains.
template <bool LowPass, bool HighPass>
void RecursionPairLanes(const choruslanes::VoiceFilters& inFilters,
                        const choruslanes::PairedVoice& inA, const choruslanes::PairedVoice& inB,
                        uint32_t inCount, bool inFirst)
{
    using Chain = choruslanes::RecursionChain<FusedSteps, LowPass, HighPass>;
    // The chains work on copies of the allpass value and the filter run, which are written back at
    // the very end. The stored low and high states are read here but not updated.
    Chain a(inFilters, *inA.allpass, *inA.run);
    Chain b(inFilters, *inB.allpass, *inB.run);
    uint32_t i = 0;
    // The first group runs without a further check, so four samples are the least this branch can
    // take.
    if (inCount >= 4)
    {
        const auto pair = [](float inLow, float inHigh)
        { return _mm_setr_ps(inLow, inHigh, inLow, inHigh); };
        // One set of filter coefficients is spread over the register, so the paired voices cannot
        // have different filters.
        const __m128 lb0 = _mm_set1_ps(inFilters.lowPassB0);
        const __m128 lb1 = _mm_set1_ps(inFilters.lowPassB1);
        const __m128 la1 = _mm_set1_ps(inFilters.lowPassA1);
        const __m128 hb0 = _mm_set1_ps(inFilters.highPassB0);
        const __m128 hb1 = _mm_set1_ps(inFilters.highPassB1);
        const __m128 ha1 = _mm_set1_ps(inFilters.highPassA1);
        // Lane 0 holds voice A and lane 1 voice B, and results are taken from these two alone. The
        // upper lanes may hold other values, since the unpacked registers carry the next sample
        // pair there; what they compute is dropped when the outputs are joined.
        __m128 y = pair(a.y, b.y);
        __m128 lowIn = pair(a.run.lowIn, b.run.lowIn);
        __m128 lowOut = pair(a.run.lowOut, b.run.lowOut);
        __m128 highIn = pair(a.run.highIn, b.run.highIn);
        __m128 highOut = pair(a.run.highOut, b.run.highOut);
        const auto step = [&](__m128 inRead, __m128 inCoefficient)
        {
            // The allpass recursion: a read of 0.6, coefficient 0.25 and previous output 0.4 give
            // 0.5. The filters work on a separate copy, so y stays the unfiltered output that the
            // next sample needs.
            y = _mm_fnmadd_ps(inCoefficient, y, inRead);
            __m128 value = y;
            if constexpr (LowPass)
            {
                // The two feedforward products and their sum round one by one, and just the
                // feedback term is fused. With b0 and b1 at 0.25, a1 at -0.5, input 0.8, previous
                // input 0.4 and previous output 0.2, the result is 0.2 + 0.1 + 0.1 = 0.4.
                const __m128 out = _mm_fnmadd_ps(
                    la1, lowOut, _mm_add_ps(_mm_mul_ps(lb0, value), _mm_mul_ps(lb1, lowIn)));
                // The input has to be kept before value is overwritten with the output, which then
                // becomes the high-pass input where both filters are on.
                lowIn = value;
                lowOut = value = out;
            }
            if constexpr (HighPass)
            {
                // Has the low-pass form, but with its own run. Swapping the two filter blocks
                // would change which signal each run remembers and so the rounding of the result.
                const __m128 out = _mm_fnmadd_ps(
                    ha1, highOut, _mm_add_ps(_mm_mul_ps(hb0, value), _mm_mul_ps(hb1, highIn)));
                highIn = value;
                highOut = value = out;
            }
            return value;
        };
        // RecursionChain::First for the block's first sample: each filter from its stored state.
        const auto firstStep = [&](__m128 inRead, __m128 inCoefficient)
        {
            // The allpass carries on from its previous output even on a block's first sample; just
            // the filters start differently.
            y = _mm_fnmadd_ps(inCoefficient, y, inRead);
            __m128 value = y;
            if constexpr (LowPass)
            {
                // The stored state takes the place of b1 times the previous input less a1 times
                // the previous output. Input and output are both set here before anything reads
                // them, so for a filter that is on, what the run held before the block does not
                // matter.
                lowIn = value;
                value = _mm_add_ps(_mm_mul_ps(lb0, value), pair(inA.lowState, inB.lowState));
                lowOut = value;
            }
            if constexpr (HighPass)
            {
                highIn = value;
                value = _mm_add_ps(_mm_mul_ps(hb0, value), pair(inA.highState, inB.highState));
                highOut = value;
            }
            return value;
        };
        // The blocks by value: the lane stores may alias anything, so the pointers held in
        // inA and inB would be loaded again after each group.
        const float* const inReadsA = inA.reads;
        const float* const inReadsB = inB.reads;
        const float* const inCoefficientA = inA.coefficient;
        const float* const inCoefficientB = inB.coefficient;
        float* const outA = inA.out;
        float* const outB = inB.out;
        const auto group = [&]<bool First>(uint32_t inI)
        {
            const __m128 readsA = _mm_loadu_ps(inReadsA + inI);
            const __m128 readsB = _mm_loadu_ps(inReadsB + inI);
            const __m128 coefficientsA = _mm_loadu_ps(inCoefficientA + inI);
            const __m128 coefficientsB = _mm_loadu_ps(inCoefficientB + inI);
            // Turns two voices' blocks into sample pairs: the low unpack gives {A0, B0, A1, B1}
            // and the high one {A2, B2, A3, B3}.
            const __m128 reads01 = _mm_unpacklo_ps(readsA, readsB);
            const __m128 reads23 = _mm_unpackhi_ps(readsA, readsB);
            const __m128 coefficients01 = _mm_unpacklo_ps(coefficientsA, coefficientsB);
            const __m128 coefficients23 = _mm_unpackhi_ps(coefficientsA, coefficientsB);
            const __m128 out0 =
                First ? firstStep(reads01, coefficients01) : step(reads01, coefficients01);
            // movehl brings the upper pair down to the two lanes that count. The four steps change
            // y and the filter runs as they go, so they must be run in sample order.
            const __m128 out1 = step(_mm_movehl_ps(reads01, reads01),
                                     _mm_movehl_ps(coefficients01, coefficients01));
            const __m128 out2 = step(reads23, coefficients23);
            const __m128 out3 = step(_mm_movehl_ps(reads23, reads23),
                                     _mm_movehl_ps(coefficients23, coefficients23));
            const __m128 out01 = _mm_movelh_ps(out0, out1);
            const __m128 out23 = _mm_movelh_ps(out2, out3);
            // out01 is {A0, B0, A1, B1}, so lanes 0 and 2 of both registers make voice A's four
            // samples, and lanes 1 and 3, in the next store, voice B's.
            _mm_storeu_ps(outA + inI, _mm_shuffle_ps(out01, out23, _MM_SHUFFLE(2, 0, 2, 0)));
            _mm_storeu_ps(outB + inI, _mm_shuffle_ps(out01, out23, _MM_SHUFFLE(3, 1, 3, 1)));
        };
        // Just the group at sample 0 can hold a block's first sample. When a block is run in
        // pieces, the later ones come with inFirst false and continue from the saved runs.
        if (inFirst)
            group.template operator()<true>(0);
        else
            group.template operator()<false>(0);
        // With a count of 10 this runs the group at 4 and leaves i at 8, so samples 8 and 9 go to
        // the scalar loop.
        for (i = 4; i + 4 <= inCount; i += 4)
            group.template operator()<false>(i);
        const auto low = [](__m128 inPair) { return _mm_cvtss_f32(inPair); };
        const auto high = [](__m128 inPair)
        { return _mm_cvtss_f32(_mm_shuffle_ps(inPair, inPair, _MM_SHUFFLE(1, 1, 1, 1))); };
        // The lane values must be back in the scalar chains before the tail loop, which continues
        // from them, and before the final write-back, which reads from the chains.
        a.y = low(y);
        b.y = high(y);
        // The braces fill the run by position, so the order low in, low out, high in, high out
        // matters. A filter that is off hands its pair back unchanged.
        a.run = {low(lowIn), low(lowOut), low(highIn), low(highOut)};
        b.run = {high(lowIn), high(lowOut), high(highIn), high(highOut)};
    }
    else if (inCount != 0)
    {
        // One to three samples: the chain decides by inFirst at run time how the first one starts.
        // With a count of zero neither branch runs, and the allpass values and runs are written
        // back as they came.
        inA.out[0] =
            a.First(inA.reads[0], inA.coefficient[0], inFirst, inA.lowState, inA.highState);
        inB.out[0] =
            b.First(inB.reads[0], inB.coefficient[0], inFirst, inB.lowState, inB.highState);
        i = 1;
    }
    for (; i < inCount; ++i)
    {
        // Advances both voices sample by sample with the same fused steps, so where the lanes stop
        // does not show in the output.
        inA.out[i] = a.Next(inA.reads[i], inA.coefficient[i]);
        inB.out[i] = b.Next(inB.reads[i], inB.coefficient[i]);
    }
    *inA.allpass = a.y;
    *inA.run = a.run;
    *inB.allpass = b.y;
    *inB.run = b.run;
}
} // namespace

void ChorusRecursionPairAvx2(const choruslanes::VoiceFilters& inFilters,
                             const choruslanes::PairedVoice& inA,
                             const choruslanes::PairedVoice& inB, uint32_t inCount, bool inFirst)
{
    // Picks one of four instantiations per call, so that the sample loop holds no tests for
    // filters that are off. Both flags have to be tested first, since the later branches assume
    // that at most one filter is on.
    if (inFilters.lowPassOn && inFilters.highPassOn)
        RecursionPairLanes<true, true>(inFilters, inA, inB, inCount, inFirst);
    else if (inFilters.lowPassOn)
        RecursionPairLanes<true, false>(inFilters, inA, inB, inCount, inFirst);
    else if (inFilters.highPassOn)
        RecursionPairLanes<false, true>(inFilters, inA, inB, inCount, inFirst);
    else
        RecursionPairLanes<false, false>(inFilters, inA, inB, inCount, inFirst);
}
} // namespace Talvesk::dsp
TALVESK_AVX2_END
