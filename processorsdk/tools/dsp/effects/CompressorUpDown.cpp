/*
 * Turns band audio and its key into one gain per sample. The prepare step converts changed
 * parameters into follower coefficients and smoother targets. The gain step scales copies of the
 * audio, detects levels, evaluates both segments in dB, smooths their sum and writes linear gains
 * to the outputs; the post step then completes the right channel and the tail. They share the
 * scratch buffers, the follower states and the frame and channel counts left by the gain step, so
 * they depend on this order and on an earlier setup call that allocates the buffers.
 */
#include "processorsdk/tools/dsp/effects/CompressorUpDown.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::dsp
{
namespace
{
// The follower reaches about 1 - e^-1 of a step in the time; times are scaled to the feel of
// the controls.
constexpr float kTimeScale = 0.10811f;

} // namespace

// The children are addressed by position: 0 smooths the key's power, 1 the meters, 2 the gain
// change, 3 the gate and 4 the level envelope. The first two get fixed times here; the
// coefficients of the others are computed later.
CompressorUpDown::CompressorUpDown(std::string inName)
    : DynamicsModuleInterface(std::move(inName), kNumInputs, kNumOutputs, kCompressorUpDownParams)
{
    GetChild<0>().timeConstant = 0.001f;
    GetChild<1>().timeConstant = 0.01f;
}

float CompressorUpDown::EffectiveTimeMs(float inBaseMs, float inTime, float inFactor)
{
    // The clamp comes before the scaling, so results lie between about 0.0108 and 540.6 ms. A base
    // of 100 ms with Time 100 and factor 1 gives 100 * 100 * 0.01 = 100, then 10.811 ms.
    const float t = std::clamp(inBaseMs * inTime * (inFactor * 0.01f), 0.1f, 5000.0f);
    return t * kTimeScale;
}

// Both arguments are parameter ids, not values. The result depends on mSampleRate, so setup has to
// come first.
float CompressorUpDown::Coefficient(uint32_t inBase, uint32_t inFactor)
{
    return DynamicsTools::TimeCoefficient(
        EffectiveTimeMs(Plain(inBase), Plain(kTime), Plain(inFactor)), mSampleRate);
}

float CompressorUpDown::InputGainTarget()
{
    // Amount is a percentage applied in dB: +12 dB at 50 gives 6 dB, a factor of about 2.
    return FastDbToGain(Plain(kAmount) * Plain(kInputGain) * 0.01f);
}

void CompressorUpDown::DynamicsSetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mSampleRate = inSampleRate;
    mBlockSize = inBlockSize;
    AllocateBlockBuffers<kNumBuffers>(inBlockSize, mBufferStorage, mBuffers.data());

    // These smoothers yield a single value per block in the gain step. The output gain is set up
    // with a step of one sample instead, because it fills a per-sample buffer.
    SetupTickedSmoother(mInputGainSmoother, inSampleRate, inBlockSize);
    SetupTickedSmoother(mRatioBelowSmoother, inSampleRate, inBlockSize);
    SetupTickedSmoother(mRatioAboveSmoother, inSampleRate, inBlockSize);
    SetupTickedSmoother(mThresholdBelowSmoother, inSampleRate, inBlockSize);
    SetupTickedSmoother(mThresholdAboveSmoother, inSampleRate, inBlockSize);
    SetupTickedSmoother(mOutputGainSmoother, inSampleRate, 1);
    SetupBlockRamp(mAmountSmoother, inSampleRate, inBlockSize);

    DynamicsTools::SmootherAR& gate = GetChild<3>();
    // Time constants of 1/308.33 s and 1/924.98 s, about 3.24 and 1.08 ms, which the Time
    // parameter does not touch. At 48 kHz the coefficients are about 0.0064 and 0.0191.
    gate.attack = 1.0f - std::exp(-308.3279f / inSampleRate);
    gate.release = 1.0f - std::exp(-924.98376f / inSampleRate);
}

void CompressorUpDown::DynamicsReset()
{
    // Jumping to the current parameter values avoids a glide from stale ones. The output gain is
    // left out here: its target needs the modulation input, so the prepare step resets it.
    mInputGainSmoother.ResetTo(InputGainTarget());
    mBlockInputGain = static_cast<float>(mInputGainSmoother.current);
    mRatioBelowSmoother.ResetTo(Plain(kRatioBelow));
    mRatioAboveSmoother.ResetTo(Plain(kRatioAbove));
    mThresholdBelowSmoother.ResetTo(Plain(kThresholdBelow));
    mThresholdAboveSmoother.ResetTo(Plain(kThresholdAbove));
    mAmountSmoother.ResetTo(Plain(kAmount));
    // Normalized 0 is the bottom of the meter range, -80 dB.
    for (uint32_t id : {kOutInputLevelL, kOutInputLevelR, kOutOutputLevelL, kOutOutputLevelR})
        SetParamNormalized(id, 0.0f);
}

bool CompressorUpDown::DynamicsPrepareBlock(ModuleProcessContext& ioContext)
{
    // Read in every block, since the modulation can move without any parameter change.
    const float outputDb = Modulated(ioContext, kOutputGain, 4);
    if (IsSetupChanged())
        mOutputGainSmoother.ResetTo(std::pow(10.0f, outputDb * Plain(kAmount) * 0.0005f));
    if (Changed(kBelowEnabled))
        mLowerFactor = Plain(kBelowEnabled);
    if (Changed(kLinkedInputGains))
        mInputGainsLinked = Plain(kLinkedInputGains) > 0.5f;

    DynamicsTools::SmootherAR& gain = GetChild<2>();
    DynamicsTools::SmootherAR& envelope = GetChild<4>();
    // Time multiplies all four attack and release times, so a change of it must refresh every
    // coefficient below, just as a change of the shared attack or release factor refreshes two.
    const bool timeChanged = Changed(kTime);
    const bool attackChanged = timeChanged || Changed(kAttack);
    const bool releaseChanged = timeChanged || Changed(kRelease);
    if (attackChanged || Changed(kAttackGR))
        gain.attack = Coefficient(kAttackGR, kAttack);
    if (releaseChanged || Changed(kReleaseGR))
        gain.release = Coefficient(kReleaseGR, kRelease);
    if (attackChanged || Changed(kEnvFollowerAttack))
        envelope.attack = Coefficient(kEnvFollowerAttack, kAttack);
    if (releaseChanged || Changed(kEnvFollowerRelease))
        envelope.release = Coefficient(kEnvFollowerRelease, kRelease);

    if (Changed(kThresholdBelow))
        mThresholdBelowSmoother.SetTarget(Plain(kThresholdBelow));
    if (Changed(kThresholdAbove))
        mThresholdAboveSmoother.SetTarget(Plain(kThresholdAbove));
    if (Changed(kRatioBelow))
        mRatioBelowSmoother.SetTarget(Plain(kRatioBelow));
    if (Changed(kRatioAbove))
        mRatioAboveSmoother.SetTarget(Plain(kRatioAbove));
    const bool amountChanged = Changed(kAmount);
    if (amountChanged)
    {
        // On a fresh setup the depth starts at its value; later changes ramp to avoid a step in
        // the gain.
        if (IsSetupChanged())
            mAmountSmoother.ResetTo(Plain(kAmount));
        else
            mAmountSmoother.SetTarget(Plain(kAmount));
    }
    if (Changed(kStereoMode))
        mLinked = Normalized(kStereoMode) >= 0.5f;
    if (Changed(kRMS))
    {
        // The state holds squares in one mode and magnitudes in the other: a level of 0.1 is
        // stored as 0.01 or as 0.1. Kept across the switch, it would be read as a wrong level.
        envelope.Clear();
        mMeanSquare = Normalized(kRMS) >= 0.5f;
    }
    if (Changed(kKneeWidth))
    {
        mKneeWidth = Plain(kKneeWidth);
        // A zero knee needs its own branch because the soft-knee formulas divide by the width.
        mHardKnee = mKneeWidth == 0.0f;
    }
    // While the input gains are linked, moving Amount alone leaves this target as it is.
    if (Changed(kInputGain) || (amountChanged && !mInputGainsLinked))
        mInputGainSmoother.SetTarget(InputGainTarget());
    mOutputGainSmoother.SetTarget(FastDbToGain(Plain(kAmount) * outputDb * 0.01f));
    return true;
}

// Computes one gain per sample from scaled copies and leaves the band audio unmodified. The loops
// in steps of four touch whole groups, so the scratch buffers need room for the frame count
// rounded up: 30 frames use 32 entries. The surplus results are dropped when the outputs are
// written.
void CompressorUpDown::ComputeGain(ModuleProcessContext& ioContext)
{
    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    mFrames = frames;
    const float* in0 = ioContext.Input(0);
    const float* in1 = ioContext.Input(1);
    float* out0 = ioContext.Output(0);
    float* out1 = ioContext.Output(1);
    const bool mono = in1 == nullptr;
    mMultiplyChannels = mono ? 1u : 2u;
    if (in0 == nullptr || out0 == nullptr)
    {
        // Zero channels also keeps PostComputeGain from copying left to right.
        mMultiplyChannels = 0;
        SilenceOutputsFrom(ioContext, 0);
        return;
    }
    // Without a key of its own a band keys on its own signal.
    const float* key0 = ioContext.Input(2) != nullptr ? ioContext.Input(2) : in0;
    // The right key falls back to the right input, not to the left key, unless the band is mono.
    const float* key1 = ioContext.Input(3) != nullptr ? ioContext.Input(3) : (mono ? key0 : in1);

    // One input gain serves the whole block. It scales the copies the detectors read and is
    // multiplied into the final gains, so the level measured matches the level processed.
    const float d = mInputGainSmoother.NextValue();
    mBlockInputGain = d;
    float* og = mBuffers[kOutputGainBuffer];
    mOutputGainSmoother.ProcessBlock(og, frames);

    float* a0 = mBuffers[kScaledLeft];
    float* a1 = mBuffers[kScaledRight];
    float* k0 = mBuffers[kScaledKeyLeft];
    float* k1 = mBuffers[kScaledKeyRight];
    for (uint32_t i = 0; i < frames; ++i)
    {
        a0[i] = d * in0[i];
        k0[i] = d * key0[i];
    }
    if (!mono)
    {
        for (uint32_t i = 0; i < frames; ++i)
        {
            a1[i] = d * in1[i];
            k1[i] = d * key1[i];
        }
    }

    const float rb = mRatioBelowSmoother.NextValue();
    const float ra = mRatioAboveSmoother.NextValue();
    const float tb = mThresholdBelowSmoother.NextValue();
    const float ta = mThresholdAboveSmoother.NextValue();
    float* am = mBuffers[kAmountBuffer];
    mAmountSmoother.ProcessBlock(am, frames);
    // Ratios above 100 count as infinite and give a flat slope of 0; 4:1 gives 0.25.
    const float gb = rb > 100.0f ? 0.0f : 1.0f / rb;
    const float ga = ra > 100.0f ? 0.0f : 1.0f / ra;

    DynamicsTools::SmootherFixed& detector = GetChild<0>();
    DynamicsTools::SmootherAR& gainSmoother = GetChild<2>();
    DynamicsTools::SmootherAR& gate = GetChild<3>();
    DynamicsTools::SmootherAR& envelope = GetChild<4>();
    const bool linkedStereo = mLinked && !mono;
    const uint32_t passes = (mono || mLinked) ? 1u : 2u;
    const float knee = mKneeWidth;
    const float halfKnee = 0.5f * knee;
    // The gate acts on upward gain alone, and in mean-square mode alone. At a ratio of 1 or less
    // the lower segment lifts nothing.
    const bool gateLower = mMeanSquare && rb > 1.0f;

    float* h = mBuffers[kLowerSlope];
    float* e = mBuffers[kEnvelope];
    float* floorDb = mBuffers[kFloor];
    float* det = mBuffers[kDetector];
    float* change = mBuffers[kGainChange];
    for (uint32_t j = 0; j < passes; ++j)
    {
        const float* aj = j == 0 ? a0 : a1;
        const float* kj = j == 0 ? k0 : k1;
        for (uint32_t i = 0; i < frames; ++i)
        {
            if (linkedStereo)
            {
                // Linked channels share the louder one's level, so a single pass yields the same
                // gain for both.
                det[i] = std::max(k0[i] * k0[i], k1[i] * k1[i]);
                e[i] = mMeanSquare ? std::max(a0[i] * a0[i], a1[i] * a1[i])
                                   : std::max(std::fabs(a0[i]), std::fabs(a1[i]));
            }
            else
            {
                det[i] = kj[i] * kj[i];
                e[i] = mMeanSquare ? aj[i] * aj[i] : std::fabs(aj[i]);
            }
        }
        for (uint32_t i = 0; i < frames; ++i)
        {
            e[i] = envelope.LevelStep(j, e[i]);
            det[i] = detector.Step(j, det[i]);
        }
        for (uint32_t i = 0; i < frames; i += 4)
        {
            float lin[4];
            float levels[4];
            float keys[4];
            for (uint32_t l = 0; l < 4; ++l)
            {
                // The slope runs from 1 (no effect) to 1/ratio as Amount and the lower factor
                // rise. Ratio 4 at Amount 50 with factor 1 gives 0.25 * 0.5 + 0.5 = 0.625.
                const float u = am[i + l] * 0.01f * mLowerFactor;
                h[i + l] = gb * u + (1.0f - u);
                // The small offset keeps the logarithm finite for silence, at about -200 dB.
                lin[l] = (mMeanSquare ? std::sqrt(e[i + l]) : e[i + l]) + 1e-10f;
                keys[l] = std::sqrt(det[i + l]) + 1e-10f;
            }
            FastGainToDb4(lin, levels);
            FastGainToDb4(keys, keys);
            for (uint32_t l = 0; l < 4; ++l)
            {
                const float hl = h[i + l];
                const float fl =
                    std::max(-100.0f, tb + mFloorP2 * hl * hl + mFloorP1 * hl + mFloorP0);
                // Holding the level at the floor bounds the lift: with the floor 30 dB under the
                // threshold and a slope of 0.25 it stops at 22.5 dB. The key closes the gate once
                // it is more than 20 dB below that same floor.
                floorDb[i + l] = fl;
                e[i + l] = std::max(levels[l], fl);
                det[i + l] = keys[l] < fl - 20.0f ? 0.0f : 1.0f;
            }
        }
        for (uint32_t i = 0; i < frames; ++i)
        {
            // Stepped even when its result is not used, so the gate state is current when it is
            // needed.
            const float g = gate.LevelStep(j, det[i]);
            const float v = am[i] * 0.01f;
            const float sa = 1.0f - v + v * ga;
            const float level = e[i];
            const float hl = h[i];
            float w = 0.0f;
            float x = 0.0f;
            if (mHardKnee)
            {
                // Below the threshold with slope 0.5, a level 10 dB under it gets +5 dB; slope 2
                // gives -10 dB. In the upper segment slope 0.25 turns 12 dB of excess into -9 dB.
                w = level >= tb ? 0.0f : (hl - 1.0f) * (level - tb);
                x = level > ta ? (sa - 1.0f) * (level - ta) : 0.0f;
            }
            else
            {
                const float b = level - tb;
                const float c = level - ta;
                // The parabola meets the straight line at -knee/2 and zero at +knee/2, so the
                // curve has no step. Knee 20 and slope 0.5 give 0.5 * 100 / 40 = 1.25 dB at the
                // threshold itself.
                if (std::fabs(2.0f * b) <= knee)
                    w = -(hl - 1.0f) * (b - halfKnee) * (b - halfKnee) / (2.0f * knee);
                else if (2.0f * b > knee)
                    w = 0.0f;
                else
                    w = (hl - 1.0f) * b;
                if (std::fabs(2.0f * c) <= knee)
                    x = (sa - 1.0f) * (c + halfKnee) * (c + halfKnee) / (2.0f * knee);
                else if (2.0f * c > knee)
                    x = (sa - 1.0f) * c;
            }
            if (gateLower)
                w *= g;
            // Both segments share one follower in dB, whose state UpdateMeters reads afterwards.
            change[i] = gainSmoother.MagnitudeStep(j, w + x);
        }
        float* outJ = j == 0 ? out0 : out1;
        for (uint32_t i = 0; i < frames; i += 4)
        {
            float gains[4];
            FastDbToGain4(change + i, gains);
            for (uint32_t l = 0; l < 4; ++l)
                gains[l] *= og[i + l] * d;
            // The extra bound keeps the last group from writing past the block in the output
            // buffers.
            for (uint32_t l = 0; l < 4 && i + l < frames; ++l)
            {
                if (linkedStereo)
                {
                    out0[i + l] = gains[l];
                    if (out1 != nullptr)
                        out1[i + l] = gains[l];
                }
                else if (outJ != nullptr)
                {
                    outJ[i + l] = gains[l];
                }
            }
        }
    }
    UpdateMeters(mono);
}

// Measures the scaled copies left by ComputeGain, so input gain is included. Output levels add the
// gain change at the end of the block to the input level in dB; the output gain is not part of
// them.
void CompressorUpDown::UpdateMeters(bool inMono)
{
    // The left meters show the level the gain computer reads: with linked detection that of the
    // louder channel. The right ones follow their own channel.
    DynamicsTools::SmootherFixed& meter = GetChild<1>();
    const uint32_t channels = inMono ? 1u : 2u;
    const bool linkedStereo = mLinked && !inMono;
    const float* left = mBuffers[kScaledLeft];
    const float* right = mBuffers[kScaledRight];
    for (uint32_t i = 0; i < mFrames; ++i)
    {
        float l = mMeanSquare ? left[i] * left[i] : std::fabs(left[i]);
        if (!inMono)
        {
            const float r = mMeanSquare ? right[i] * right[i] : std::fabs(right[i]);
            meter.Step(1, r);
            if (linkedStereo)
                l = std::max(l, r);
        }
        meter.Step(0, l);
    }
    const DynamicsTools::SmootherAR& gain = GetChild<2>();
    float levels[2] = {0.0f, 0.0f};
    for (uint32_t c = 0; c < channels; ++c)
    {
        const float s = meter.state[c];
        levels[c] = FastGainToDb((mMeanSquare ? std::sqrt(s) : s) + 1e-10f);
    }
    const float outLeft = levels[0] + gain.state[0];
    float inRight = levels[0];
    float outRight = outLeft;
    if (!inMono)
    {
        inRight = levels[1];
        outRight = levels[1] + gain.state[mLinked ? 0 : 1];
    }
    // Silence measures about -200 dB and is shown as -80.
    SetParamValue(kOutInputLevelL, std::clamp(levels[0], -80.0f, 0.0f));
    SetParamValue(kOutInputLevelR, std::clamp(inRight, -80.0f, 0.0f));
    SetParamValue(kOutOutputLevelL, std::clamp(outLeft, -80.0f, 0.0f));
    SetParamValue(kOutOutputLevelR, std::clamp(outRight, -80.0f, 0.0f));
}

// Copying here rather than in ComputeGain hands the right output finished audio instead of gains.
void CompressorUpDown::PostComputeGain(ModuleProcessContext& ioContext)
{
    // A mono band still fills the right output: the same result as the left.
    float* out0 = ioContext.Output(0);
    float* out1 = ioContext.Output(1);
    if (mMultiplyChannels == 1 && out0 != nullptr && out1 != nullptr)
        std::copy(out0, out0 + mFrames, out1);
    SilenceOutputsFrom(ioContext, mFrames);
}
} // namespace Talvesk::dsp
