/*
 * Turns input level into a gain and applies it to one or two channels. DynamicsPrepareBlock turns
 * changed parameters into members and advances the input and output gains once per block;
 * ComputeGain reads those members, so it relies on that having run first. Per sample, the path is
 * rectified level, optional detector smoothing, decibels, knee curve, smoothed reduction, gain,
 * optional lookahead, then the wet mix. Lookahead delays gain and audio through separate lines per
 * channel, which must advance together, one write per sample.
 */
#include "processorsdk/tools/dsp/effects/Compressor.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::dsp
{
namespace
{

// Lets FastExpF turn decibels into a gain: exp(dB x this) equals 10^(dB / 20), so -6 dB gives
// exp(-0.691), about 0.5.
constexpr float kLn10Over20 = 0.115129255f;

float DbToGain(float inDb)
{
    return std::pow(10.0f, inDb / 20.0f);
}

} // namespace

Compressor::Compressor(std::string inName)
    : DynamicsModuleInterface(std::move(inName), kNumInputs, kNumOutputs, kCompressorParams)
{
    // "StereoMode" is a switch already; defining it once more leaves it marked changed.
    DefineDiscreteParam(kStereoMode, 2, 0.0f, 1.0f);

    // The actions convert times with the mSampleRate held when they run. kRelease has no action
    // because ComputeGain sets it every block from its modulated value.
    AddParamAction(kLevelMeasureAtMs,
                   [this](float inMs) { GetChild<0>().SetAttack(inMs, mSampleRate); });
    AddParamAction(kLevelMeasureReMs,
                   [this](float inMs) { GetChild<0>().SetRelease(inMs, mSampleRate); });
    AddParamAction(kAttack, [this](float inMs) { GetChild<1>().SetAttack(inMs, mSampleRate); });
}

void Compressor::DynamicsSetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mSampleRate = inSampleRate;
    mBlockSize = inBlockSize;
    AllocateBlockBuffers<1>(inBlockSize, mBufferStorage, mBuffers.data());

    // The wet amount is smoothed to a value per sample; the four below advance one step per block
    // through NextValue, hence the different setup.
    SetupBlockRamp(mWetSmoother, inSampleRate, inBlockSize);
    for (SmootherLPF* smoother :
         {&mInputGainSmoother, &mOutputGainSmoother, &mRatioSmoother, &mThresholdSmoother})
        SetupTickedSmoother(*smoother, inSampleRate, inBlockSize);

    // At 48000 Hz this is 5 + 480 = 485. DynamicsPrepareBlock limits the lookahead by the
    // resulting line size.
    const auto size = 5 + static_cast<int32_t>(0.0100000007f * inSampleRate);
    for (uint32_t c = 0; c < 2; ++c)
    {
        mAudioLines[c].Resize(size);
        mGainLines[c].Resize(size);
    }
}

float Compressor::InputGainTarget()
{
    return DbToGain(Plain(kInputGain) + Plain(kInGainCompensated));
}

// Subtracts the compensation that InputGainTarget adds. With 6 dB of it, the detector sees 6 dB
// more level, while the product of the two settled gains is unchanged.
float Compressor::OutputGainTarget()
{
    return DbToGain(Plain(kOutputGain) - Plain(kInGainCompensated));
}

void Compressor::ClearLines()
{
    for (uint32_t c = 0; c < 2; ++c)
    {
        mAudioLines[c].Clear();
        mGainLines[c].Clear();
    }
}

// Smoothers jump to their targets instead of gliding from values left by earlier audio, and the
// lines are emptied for the same reason.
void Compressor::DynamicsReset()
{
    mInputGainSmoother.ResetTo(InputGainTarget());
    mOutputGainSmoother.ResetTo(OutputGainTarget());
    mRatioSmoother.ResetTo(Plain(kRatio));
    mThresholdSmoother.ResetTo(Plain(kThreshold));
    mWetSmoother.ResetTo(Plain(kWet));
    mInputGain = static_cast<float>(mInputGainSmoother.current);
    mOutputGain = static_cast<float>(mOutputGainSmoother.current);
    SetParamNormalized(kOutGainReduction, 0.0f);
    ClearLines();
}

// Wet, threshold, ratio and release are not handled here, since ComputeGain fetches their
// modulated values each block.
bool Compressor::DynamicsPrepareBlock(ModuleProcessContext& /*ioContext*/)
{
    if (Changed(kConfStereo))
        mStereo = Plain(kConfStereo) > 0.5f;
    if (Changed(kStereoMode))
    {
        // Linked channels share one gain, so a single pass writes both outputs; unlinked ones need
        // a pass each.
        mLinked = Normalized(kStereoMode) >= 0.5f;
        mChannelPasses = mLinked ? 1u : 2u;
    }
    if (Changed(kKneeWidth))
    {
        mKneeWidth = Plain(kKneeWidth);
        // Exactly zero selects the hard curve, which keeps the soft knee's division by the width
        // away from zero.
        mHardKnee = mKneeWidth == 0.0f;
    }
    if (Changed(kRatioInfinite))
        mInfiniteRatio = Normalized(kRatioInfinite) >= 0.5f;
    if (Changed(kMakeup))
        mMakeup = Normalized(kMakeup) >= 0.5f;
    if (Changed(kLookaheadEnable) || Changed(kLookaheadTimeMs))
    {
        if (Normalized(kLookaheadEnable) > 0.5f)
        {
            // The lines are not written while the lookahead is 0, so on enabling they could still
            // hold old audio and gains.
            if (Changed(kLookaheadEnable) && !IsSetupChanged())
                ClearLines();
            // Milliseconds to samples: 5 ms at 48000 Hz gives 240. A negative or NaN time fails
            // the test below and gives 0.
            const float samples = Plain(kLookaheadTimeMs) * mSampleRate * 0.001f;
            // A time past the range (plain values are not clamped) stays inside the lines.
            const auto capacity = static_cast<float>(std::max(mAudioLines[0].GetSize() - 1, 0));
            mLookahead = samples > 0.0f ? static_cast<uint32_t>(std::min(samples, capacity)) : 0u;
        }
        else
        {
            mLookahead = 0;
        }
    }
    // The compensation enters both gains, so its change alone retargets both.
    const bool compensationChanged = Changed(kInGainCompensated);
    if (Changed(kInputGain) || compensationChanged)
        mInputGainSmoother.SetTarget(InputGainTarget());
    if (Changed(kOutputGain) || compensationChanged)
        mOutputGainSmoother.SetTarget(OutputGainTarget());
    // Advanced every block, changed or not, or a glide would stop after the block that set its
    // target.
    mInputGain = mInputGainSmoother.NextValue();
    mOutputGain = mOutputGainSmoother.NextValue();
    if (Changed(kLevelMeasureSmoothAR))
        mDetectorSmoothing = Normalized(kLevelMeasureSmoothAR) > 0.5f;
    if (Changed(kSideChain))
        mSideChain = Normalized(kSideChain) > 0.5f;
    if (Changed(kGRLimitEnable))
        mGainFloorOn = Plain(kGRLimitEnable) > 0.5f;
    if (Changed(kGRLimit))
        mGainFloor = Plain(kGRLimit);
    return true;
}

// Delays the gain by the same n + 1 offset as Delayed uses for audio. When the new gain is below
// the one read at 2, RampDown is given the delayed and the new gain, so the descent can begin
// before the loud sample leaves the audio line. The result is read before the ramp is laid.
float Compressor::LookaheadGain(uint32_t inChannel, float inGain)
{
    DynamicsGainLine& line = mGainLines[inChannel];
    const auto n = static_cast<int32_t>(mLookahead);
    line.Write(inGain);
    const float now = line.Read(n + 1);
    if (line.Read(2) > inGain)
        line.RampDown(n, now, inGain);
    return now;
}

// Each call moves the line on by a sample, so call it exactly once per channel and sample.
float Compressor::Delayed(uint32_t inChannel, float inSample)
{
    DelayLine& line = mAudioLines[inChannel];
    line.Write(inSample);
    return line.Read(static_cast<int32_t>(mLookahead) + 1);
}

void Compressor::ComputeGain(ModuleProcessContext& ioContext)
{
    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    const float* in0 = ioContext.Input(0);
    const float* in1 = ioContext.Input(1);
    float* out0 = ioContext.Output(0);
    float* out1 = ioContext.Output(1);
    if (in0 == nullptr || out0 == nullptr)
    {
        SilenceOutputsFrom(ioContext, 0);
        return;
    }
    const bool stereo = mStereo && in1 != nullptr;
    const float* side0 = ioContext.Input(6);
    const float* side1 = ioContext.Input(7);
    const bool sideChain = mSideChain && side0 != nullptr;
    const bool stereoSideChain = sideChain && stereo && ioContext.numInputs > 7 && side1 != nullptr;

    mWetSmoother.SetTarget(Modulated(ioContext, kWet, 2));
    mThresholdSmoother.SetTarget(Modulated(ioContext, kThreshold, 4));
    mRatioSmoother.SetTarget(Modulated(ioContext, kRatio, 5));
    GetChild<1>().SetRelease(Modulated(ioContext, kRelease, 3), mSampleRate);

    float* wet = mBuffers[0];
    mWetSmoother.ProcessBlock(wet, frames);

    const float ratio = mRatioSmoother.NextValue();
    // Output decibels per input decibel above the threshold: ratio 4 gives 0.25, an infinite ratio
    // 0.
    const float slope = mInfiniteRatio ? 0.0f : 1.0f / ratio;
    const float threshold = mThresholdSmoother.NextValue();
    const float knee = mKneeWidth;
    const float halfKnee = 0.5f * knee;
    if (mMakeup)
    {
        // For thresholds at or below minus half the knee, the makeup is about 0.707 of the
        // reduction a 0 dB level would get. Threshold -20 at ratio 4 means 15 dB of reduction, so
        // 10^0.53, or about 10.6 dB. The other branch does the same with the knee's curve; a zero
        // knee takes this one, avoiding the division.
        if (std::fabs(threshold) >= halfKnee)
            mMakeupGain = std::pow(10.0f, -0.0353555f * threshold * (1.0f - slope));
        else
            mMakeupGain = std::pow(10.0f, (-0.01767775f / knee) * (slope - 1.0f) *
                                              (halfKnee - threshold) * (halfKnee - threshold));
    }
    const float makeup = mMakeup ? mMakeupGain : 1.0f;

    DynamicsTools::SmootherAR& detector = GetChild<0>();
    DynamicsTools::SmootherAR& reduction = GetChild<1>();
    const uint32_t passes = stereo ? mChannelPasses : 1u;
    const float m = mInputGain;
    // The input gain joins here because the loop applies the gain to the raw input; m x input only
    // feeds the detector.
    const float gainScale = mOutputGain * m * makeup;
    float largest = 0.0f;
    for (uint32_t j = 0; j < passes; ++j)
    {
        const float* inJ = j == 0 ? in0 : in1;
        float* outJ = j == 0 ? out0 : out1;
        for (uint32_t k = 0; k < frames; ++k)
        {
            const float xL = m * in0[k];
            const float xR = stereo ? m * in1[k] : 0.0f;
            const float xJ = j == 0 ? xL : xR;
            float u = 0.0f;
            if (sideChain)
                u = stereoSideChain ? std::max(std::fabs(side0[k]), std::fabs(side1[k])) * m
                                    : std::fabs(m * side0[k]);
            else
                u = (mLinked && stereo) ? std::max(std::fabs(xL), std::fabs(xR)) : std::fabs(xJ);
            if (mDetectorSmoothing)
                u = detector.LevelStep(j, u);
            // 20 log10(u) by natural logarithm: 0.5 gives about -6 dB. Zero, tiny and NaN levels
            // give -140 instead of reaching the logarithm.
            const float level = u >= 1e-7f ? std::log(u) * 8.685889f : -140.0f;
            const float over = level - threshold;
            float reductionDb = 0.0f;
            if (mHardKnee)
            {
                if (level > threshold)
                    reductionDb = (1.0f - slope) * over;
            }
            else if (std::fabs(2.0f * over) <= knee)
            {
                // The quadratic meets both neighbours. With knee 6 and slope 0.25, over = -3 gives
                // 0, and over = 3 gives 0.75 x 36 / 12 = 2.25, the same as 0.75 x 3.
                const float t = over + halfKnee;
                reductionDb = (1.0f - slope) * t * t / (2.0f * knee);
            }
            else if (2.0f * over > knee)
            {
                reductionDb = (1.0f - slope) * over;
            }
            const float s = reduction.LevelStep(j, reductionDb);
            float gainDb = -s;
            // The floor is in decibels and acts after the smoother, so the meter, which reads the
            // smoother's state, still shows the unlimited reduction.
            if (mGainFloorOn)
                gainDb = std::max(mGainFloor, gainDb);
            float gain = FastExpF(gainDb * kLn10Over20);
            if (mLookahead > 0)
                gain = LookaheadGain(j, gain);
            // Wet 0 gives exactly 1, the input unchanged. Dry and wet share one multiplier on one
            // sample, so the lookahead delays both equally.
            const float applied = wet[k] * (gainScale * gain) + (1.0f - wet[k]);
            if (!mLinked || !stereo)
            {
                float x = inJ[k];
                if (mLookahead > 0)
                    x = Delayed(j, x);
                if (outJ != nullptr)
                    outJ[k] = applied * x;
            }
            else
            {
                // Both inputs are read before either output is written, so processing in place
                // works.
                float left = in0[k];
                float right = in1[k];
                if (mLookahead > 0)
                {
                    left = Delayed(0, left);
                    right = Delayed(1, right);
                }
                out0[k] = applied * left;
                if (out1 != nullptr)
                    out1[k] = applied * right;
            }
        }
        largest = std::max(largest, reduction.state[j]);
    }
    // A single channel pass still fills the right output: the same mono result.
    if (!stereo && out1 != nullptr)
        std::copy(out0, out0 + frames, out1);
    SilenceOutputsFrom(ioContext, frames);

    // A cubic maps the larger channel's reduction at the block's end to the 0 to 1 meter: 10 dB
    // gives about 0.30, 20 dB about 0.52.
    const float h = ((largest * 3.465e-6f - 5.11e-4f) * largest + 0.03486f) * largest;
    SetParamValue(kOutGainReduction, std::clamp(h, 0.0f, 1.0f));
}
} // namespace Talvesk::dsp
