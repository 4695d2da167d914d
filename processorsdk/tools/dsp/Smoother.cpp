/*
 * Renders smoothed parameter values a block at a time in closed form, following the curve of
 * repeated NextValue calls apart from rounding. A block leaves current at its last sample, so the
 * next one carries on from there. Once current equals target exactly, a block is a constant fill,
 * and ProcessBlockOnce can skip even that while the buffer still holds the constant.
 * UpdateCoefficients has to run after a change of the rate or time fields, since the loops read
 * only what it derived.
 */
#include "processorsdk/tools/dsp/Smoother.h"

#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::dsp
{
// ---- SmootherSRL ----

void SmootherSRL::UpdateCoefficients()
{
    const float span = sampleRate * time; // single precision on purpose
    // With range 1, 0.01 s at 48000 Hz gives a span of 480 and a step of 1/480 per one-sample
    // tick. A time of 0 makes the step infinite, and the ramp lands at the first tick.
    step = static_cast<float>(static_cast<double>(range) * static_cast<double>(samplesPerTick) /
                              static_cast<double>(span));
}

namespace
{
// Fills inCount values, four at a time (a shorter tail last): inValue(j, offset) gives the value
// of lane j for its current offset; offsets start at step * (1, 2, 3, 4) and grow by 4 * step.
template <typename F> void FillRamp(float* outValues, unsigned inCount, float inStep, F&& inValue)
{
    float offsets[4] = {inStep, 2.0f * inStep, 3.0f * inStep, 4.0f * inStep};
    const float groupStep = 4.0f * inStep;
    unsigned i = 0;
    for (; i + 4 <= inCount; i += 4)
    {
        for (unsigned j = 0; j < 4; ++j)
        {
            outValues[i + j] = inValue(offsets[j]);
            offsets[j] += groupStep;
        }
    }
    for (unsigned j = 0; i + j < inCount; ++j)
        outValues[i + j] = inValue(offsets[j]);
}
} // namespace

void SmootherSRL::ProcessBlock(float* outValues, unsigned inCount)
{
    if (inCount == 0)
        return;
    if (current == target)
    {
        simd::FillLanes(outValues, inCount, target);
        return;
    }
    const float s = step;
    const float d = target - current;
    // The farthest the ramp can move in this block; when d is at least that, the loop needs no
    // test per sample. From 0 to 0.05 at step 0.02, four samples span 0.08, so the clamped form
    // gives 0.02, 0.04, 0.05, 0.05.
    const float span = static_cast<float>(inCount) * s;
    const float start = current;
    const float end = target;

    if (d > 0.0f)
    {
        if (d >= span)
            FillRamp(outValues, inCount, s, [&](float inOffset) { return start + inOffset; });
        else
            FillRamp(outValues, inCount, s,
                     [&](float inOffset) { return inOffset < d ? start + inOffset : end; });
    }
    else if (d > -span)
    {
        FillRamp(outValues, inCount, s,
                 [&](float inOffset) { return d < -inOffset ? start - inOffset : end; });
    }
    else
    {
        FillRamp(outValues, inCount, s, [&](float inOffset) { return start - inOffset; });
    }
    // The clamped forms return target itself rather than a sum, so current then compares equal to
    // it and the next block takes the fill path.
    current = outValues[inCount - 1];
}

// ---- SmootherLPF ----

void SmootherLPF::UpdateCoefficients()
{
    const double span = sampleRate * time;
    // After span samples e^-5 of a step is left: 0.01 s at 48000 Hz is 480 samples and a pole near
    // 0.9896. A zero span gives pole 0, which lands on the target at once.
    mPole = span != 0.0 ? std::exp((-5.0 / span) * static_cast<double>(samplesPerTick)) : 0.0;
    coeff = 1.0 - mPole;
    invCoeff = 1.0 / (1.0 - mPole);
    const double pole2 = mPole * mPole;
    pole4 = pole2 * pole2;
}

void SmootherLPF::ProcessTowards(double inTarget, float* outValues, unsigned inCount)
{
    const double dev0 = current - inTarget;
    // StepTowards tests the step before taking it, which is the previous distance times coeff.
    // Here the distance after the tick is at hand, so the limit is rescaled by pole / coeff to
    // snap at the same sample.
    const double snap = mPole * threshold * invCoeff;
    double powers[4] = {mPole, mPole * mPole, 0.0, 0.0};
    powers[2] = powers[1] * mPole;
    powers[3] = powers[1] * powers[1];
    double last = current;
    for (unsigned i = 0; i < inCount; i += 4)
    {
        for (unsigned j = 0; j < 4 && i + j < inCount; ++j)
        {
            const double dev = dev0 * powers[j];
            last = std::fabs(dev) < snap ? inTarget : inTarget + dev;
            outValues[i + j] = static_cast<float>(last);
            powers[j] *= pole4;
        }
    }
    current = last;
}

void SmootherLPF::ProcessBlock(float* outValues, unsigned inCount)
{
    if (inCount == 0)
        return;
    if (current == target)
    {
        simd::FillLanes(outValues, inCount, static_cast<float>(target));
        return;
    }
    ProcessTowards(target, outValues, inCount);
}

// ---- SmootherInterpLPF ----

float SmootherInterpLPF::NextValue()
{
    if (interpCounter < interpSteps - 1u)
    {
        interpTarget += interpIncrement;
        ++interpCounter;
    }
    else
    {
        // Taking target itself drops the rounding gathered by the additions: with interpSteps 4,
        // three ticks add the increment and the fourth lands.
        interpTarget = target;
    }
    return StepTowards(interpTarget);
}

void SmootherInterpLPF::SetCurrentAndTarget(float inCurrent, float inTarget)
{
    current = inCurrent;
    interpTarget = inCurrent;
    if (inCurrent == inTarget)
    {
        target = inCurrent;
        interpCounter = interpSteps - 1u;
        interpIncrement = 0.0;
        return;
    }
    target = inTarget;
    interpCounter = 0;
    interpIncrement =
        (static_cast<double>(inTarget) - static_cast<double>(inCurrent)) * invInterpSteps;
    threshold = SnapThreshold(inTarget);
}

void SmootherInterpLPF::ResetTo(float inValue)
{
    interpCounter = interpSteps - 1u;
    interpIncrement = 0.0;
    interpTarget = inValue;
    target = inValue;
    current = inValue;
}

void SmootherInterpLPF::ProcessBlock(float* outValues, unsigned inCount)
{
    if (inCount == 0)
        return;
    if (current == target)
    {
        simd::FillLanes(outValues, inCount, static_cast<float>(target));
        // A ramp retargeted onto the current value ends here, so no stale increment remains.
        if (interpTarget != target)
        {
            interpTarget = target;
            interpCounter = interpSteps - 1u;
            interpIncrement = 0.0;
        }
        return;
    }
    if (IsRamping())
    {
        // Behind a ramp the one-pole settles at a constant lag, and the distance to that lag
        // decays by the pole. With pole 0.5, increment 1 and both current and ramp at 0, lag and
        // start are 1, so the first sample is 1 + 0.5 - 1 = 0.5, as from NextValue.
        RampLanes lanes = GetRampLanes();
        const double lag = lanes.lag;
        const double start = lanes.start;
        const double snap = lanes.snap;
        double* powers = lanes.powers;
        double* ramp = lanes.ramp;
        const double rampStep = 4.0 * interpIncrement;
        double last = current;
        for (unsigned i = 0; i < inCount; i += 4)
        {
            for (unsigned j = 0; j < 4 && i + j < inCount; ++j)
            {
                const double dev = start * powers[j] - lag;
                last = std::fabs(dev) < snap ? ramp[j] : ramp[j] + dev;
                outValues[i + j] = static_cast<float>(last);
                powers[j] *= pole4;
                ramp[j] += rampStep;
            }
        }
        // Ends the ramp only if inCount covers it; a much shorter block would leave IsRamping true
        // with interpTarget already at target.
        interpCounter += inCount;
        interpTarget = target;
        current = last;
        return;
    }
    ProcessTowards(target, outValues, inCount);
    // SetTarget measures the next ramp from interpTarget. With interpSteps 1 a new target never
    // counts as ramping and is taken over here.
    interpTarget = target;
}

void SmootherInterpLPF::Advance(float* ioScratch, unsigned inCount)
{
    if (inCount == 0)
        return;
    if (current == target)
    {
        // ProcessBlock's settled path without the fill nobody reads.
        if (interpTarget != target)
        {
            interpTarget = target;
            interpCounter = interpSteps - 1u;
            interpIncrement = 0.0;
        }
        return;
    }
    if (!IsRamping())
    {
        ProcessBlock(ioScratch, inCount);
        return;
    }
    // ProcessBlock's ramp for its last sample alone: lane j of group g has been multiplied by
    // pole4 and stepped by rampStep g times.
    const RampLanes lanes = GetRampLanes();
    const double lag = lanes.lag;
    const double start = lanes.start;
    const double snap = lanes.snap;
    const double* powers = lanes.powers;
    const double* ramp = lanes.ramp;
    const double rampStep = 4.0 * interpIncrement;
    // For inCount 64 this is index 63: lane 3 after 15 groups. Repeating the products and sums,
    // rather than calling pow, keeps the rounding of ProcessBlock's loop.
    const unsigned lastIndex = inCount - 1;
    const unsigned lane = lastIndex % 4;
    double power = powers[lane];
    double rampValue = ramp[lane];
    for (unsigned g = 0; g < lastIndex / 4; ++g)
    {
        power *= pole4;
        rampValue += rampStep;
    }
    const double dev = start * power - lag;
    interpCounter += inCount;
    interpTarget = target;
    current = std::fabs(dev) < snap ? rampValue : rampValue + dev;
}
// ---- settled fills ----

namespace
{
// inFillOnly: a settled ProcessBlock would do nothing but the fill.
template <typename S>
void FillOnce(S& ioSmoother, float* outValues, unsigned inCount, SettledFill& ioFill,
              bool inFillOnly)
{
    if (ioSmoother.current == ioSmoother.target)
    {
        const auto value = static_cast<float>(ioSmoother.target);
        if (!inFillOnly || !ioFill.Holds(value, inCount))
        {
            ioSmoother.ProcessBlock(outValues, inCount);
            ioFill.bits = std::bit_cast<uint32_t>(value);
            ioFill.frames = inCount;
        }
        return;
    }
    ioSmoother.ProcessBlock(outValues, inCount);
    // A moving block leaves no known constant, so the next settled block has to fill again, even
    // at a value recorded earlier.
    ioFill.frames = 0;
}
} // namespace

void ProcessBlockOnce(SmootherSRL& ioSmoother, float* outValues, unsigned inCount,
                      SettledFill& ioFill)
{
    // A settled SmootherSRL block changes no state, so skipping it loses nothing.
    FillOnce(ioSmoother, outValues, inCount, ioFill, true);
}

void ProcessBlockOnce(SmootherLPF& ioSmoother, float* outValues, unsigned inCount,
                      SettledFill& ioFill)
{
    FillOnce(ioSmoother, outValues, inCount, ioFill, true);
}

void ProcessBlockOnce(SmootherInterpLPF& ioSmoother, float* outValues, unsigned inCount,
                      SettledFill& ioFill)
{
    // A ramp retargeted onto the current value still has its end to take.
    FillOnce(ioSmoother, outValues, inCount, ioFill,
             ioSmoother.interpTarget == ioSmoother.target);
}
} // namespace Talvesk::dsp
