/*
 * Runs a two-channel tape echo: the input is gained, band-limited and written to a moving tape,
 * and what the tape plays back is mixed with the dry signal. SetProcessingSetup must come first,
 * since it allocates the block buffers and sets the rates without which PrepareBlock refuses to
 * run. PrepareBlock then turns parameters and modulation into targets once per block, and
 * ProcessBlock moves the smoothers towards them and does the audio work. Both channels share one
 * transport, which holds the tape and its read positions, and one SilenceSleep, which lets silent
 * blocks skip the audio loops while transport, smoothers and envelope follower keep moving.
 */
#include "processorsdk/tools/dsp/effects/SpaceEchoLite.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"
#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Talvesk::dsp
{
namespace
{
// inValue limited to [inLow, inHigh]; a NaN gives inLow.
inline float ClampOrLow(float inValue, float inLow, float inHigh)
{
    // The lower bound is tested with >= so that a NaN fails it and takes the last branch;
    // std::clamp would hand the NaN on to the delay positions.
    return inValue >= inLow ? (inValue <= inHigh ? inValue : inHigh) : inLow;
}
} // namespace

SpaceEchoLite::SpaceEchoLite(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs,
                 MakeParamsAtBuild(kSpaceEchoLiteParams)),
      mSyncedValues(tables::SyncedDelayTable.begin(), tables::SyncedDelayTable.end()),
      mEnvFollower("EnvFollower")
{
    ApplyParamStarts(*this, kSpaceEchoLiteParams);
    MarkReshapedParams(*this, kSpaceEchoLiteParams);
    mEnvFollower.SetParamValue(EnvFollower::kAttack, 0.001f);
    mEnvFollower.SetParamValue(EnvFollower::kRelease, 0.5f);
    // ProcessBlock hands the follower a single buffer in which both channels are already combined,
    // so its stereo input stays off.
    mEnvFollower.SetParamNormalized(EnvFollower::kStereoInput, 0.0f);
    mTransport.Seed(DrawRandomSeed());
}

void SpaceEchoLite::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mSampleRate = inSampleRate;
    mInvSampleRate = 1.0f / inSampleRate;
    mSamplesPerMs = inSampleRate * 0.001f;
    mBlockSize = inBlockSize;

    mTransport.Setup(inSampleRate, inBlockSize);

    float* slices[9] = {};
    AllocateBlockBuffers<9>(inBlockSize, mBufferStorage, slices);
    mRamp = slices[0];
    mPingPongWidth = slices[1];
    mWetGain = slices[2];
    mDryGain = slices[3];
    mVolume = slices[4];
    mEnvelopeIn = slices[5];
    mEnvelopeOut = slices[6];
    mGainedLeft = slices[7];
    mGainedRight = slices[8];
    // PrepareBlock holds each block's frame count to this capacity, because the loops index all
    // nine slices up to that count.
    mBlockCapacity = RoundedBlockSize(inBlockSize);

    // At least 1, so that a block size of zero cannot make the reciprocal below infinite.
    const uint32_t rampSteps = std::max<uint32_t>(inBlockSize, 1u);
    for (SmootherInterpLPF* smoother :
         {&mFeedbackSmoother, &mWidthSmoother, &mPingPongSmoother, &mVolumeSmoother, &mWetSmoother})
    {
        smoother->sampleRate = inSampleRate;
        smoother->samplesPerTick = 1;
        smoother->interpSteps = rampSteps;
        smoother->invInterpSteps = 1.0 / static_cast<double>(rampSteps);
        smoother->UpdateCoefficients();
    }

    mEnvFollower.Initialize(inSampleRate, inBlockSize);

    mHighPassLimiter.range = mParams[kHPFreq].GetMax() - mParams[kHPFreq].GetMin();
    mLowPassLimiter.range = mParams[kLPFreq].GetMax() - mParams[kLPFreq].GetMin();
    for (SmootherSRL* limiter : {&mHighPassLimiter, &mLowPassLimiter})
    {
        limiter->sampleRate = inSampleRate;
        // The cutoff limiters advance once per block in PrepareBlock, so one tick stands for a
        // whole block of samples, unlike the smoothers above with their tick of one sample.
        limiter->samplesPerTick = rampSteps;
        limiter->UpdateCoefficients();
    }
    // The coefficients depend on the sample rate as well as the cutoffs, so both filters are
    // redesigned even though no cutoff has moved.
    UpdateToneFilters(true, true);
}

void SpaceEchoLite::Reset(bool inHard)
{
    mEnvFollower.Reconfigure(inHard);
    for (uint32_t c = 0; c < 2; ++c)
    {
        mInputHighPassState[c].Clear();
        mInputLowPassState[c].Clear();
        mPreEmphasisState[c].Clear();
    }
    mTransport.Reset(mBlockSize);
    // This marks the effect as asleep, so the next silent block may be skipped at once. It belongs
    // after the filter states and the transport have been reset, because a skipped block plays
    // nothing of what they hold.
    mSleep.Reset();
}

// Gives one value per block: a connected modulation input is read at its first frame only, and
// without a connection the plain value is used.
float SpaceEchoLite::Modulated(uint32_t inParam, const ModuleProcessContext& inContext,
                               uint32_t inChannel)
{
    ModuleParam& param = mParams[inParam];
    return IsModulationConnected(inContext, inChannel)
               ? param.GetModulatedValue(inContext.inputs[inChannel][0])
               : param.GetPlainValue();
}

float SpaceEchoLite::SyncedSeconds(float inWholeNotes) const
{
    // A length of 1 is four beats. At tempo 120 a length of 0.25 gives 0.5 s * 1 = 0.5 s, which
    // type 2 shortens to about 0.333 s and type 3 lengthens to 0.75 s.
    double t = (60.0 / static_cast<double>(mTempo)) * (static_cast<double>(inWholeNotes) * 4.0);
    // Limits to 0.01..4 s, with a NaN going to 0.01. A tempo of zero makes a positive length
    // infinite and so ends at 4. The type factor comes after this limit, so 4 s can still grow to
    // 6 s here; ComputeDelayTargets limits the result again.
    t = t >= 0.01 ? (t <= 4.0 ? t : 4.0) : 0.01;
    auto seconds = static_cast<float>(t);
    if (mDelayTimeType == 2)
        seconds *= 0.6666667f;
    else if (mDelayTimeType == 3)
        seconds *= 1.5f;
    return seconds;
}

// Works out both delays in samples, from milliseconds for type 0 and from the synced table
// otherwise. At 48000 Hz, 300 ms gives 14400 samples on the left, and a right factor of 1.2 gives
// 17280 on the right.
void SpaceEchoLite::ComputeDelayTargets(const ModuleProcessContext& inContext, float inRightFactor)
{
    float left = 0.0f;
    const float fine = Modulated(kDelayTimeFine, inContext, 4);
    if (mDelayTimeType == 0)
    {
        left = (Modulated(kDelayTime, inContext, 3) + fine) * mSamplesPerMs;
    }
    else
    {
        const float index = Modulated(kDelayTimeSynced, inContext, 3);
        const std::size_t last = mSyncedValues.size() - 1;
        // The index is truncated to a table entry. Negative values and NaN fail the comparison and
        // take entry 0, and values past the end take the last entry. The table must not be empty,
        // or last would wrap around; PrepareBlock refuses that case.
        const std::size_t entry =
            index > 0.0f ? std::min(static_cast<std::size_t>(index), last) : 0u;
        left = (SyncedSeconds(mSyncedValues[entry]) + fine * 0.001f) * mSampleRate;
    }
    const float right = left * inRightFactor;
    const float lowest = 0.01f * mSampleRate;
    const float highest = 4.0f * mSampleRate;
    // Each side is limited on its own, so the offset between them shrinks near the ends: a left
    // delay of 4 s with factor 1.2 leaves both sides at 4 s.
    mDelayTarget[0] = ClampOrLow(left, lowest, highest);
    mDelayTarget[1] = ClampOrLow(right, lowest, highest);
}

void SpaceEchoLite::UpdateToneFilters(bool inLowPass, bool inHighPass)
{
    if (inHighPass)
        mInputHighPass = ToneFilter::ToneHighPass(mHighPassFreq, mSampleRate);
    if (inLowPass)
        mInputLowPass = ToneFilter::ToneLowPass(mLowPassFreq, mSampleRate);
}

bool SpaceEchoLite::PrepareBlock(ModuleProcessContext& ioContext)
{
    // A null mRamp means that the buffers have not been allocated yet.
    if (mRamp == nullptr || ioContext.numFrames > mBlockCapacity || mSyncedValues.empty())
        return false;
    const bool first = IsSetupChanged();

    // A tempo that is not a number never reaches the tape read positions.
    if (std::isfinite(ioContext.tempo))
        mTempo = ioContext.tempo;

    if (IsParamChanged(kConfInGainCompensated))
    {
        // The two gains are reciprocal, so the drive into the tape changes without changing the
        // wet level by itself: a value of 0 gives 10 in and 0.1 out, and -20 gives 1 and 1.
        const float value = mParams[kConfInGainCompensated].GetPlainValue();
        mInputGain = std::pow(10.0f, (value + 20.0f) * 0.05f);
        mOutputCompensation = std::pow(10.0f, -(value + 20.0f) * 0.05f);
    }
    if (IsParamChanged(kDelayType))
    {
        const float value = mParams[kDelayType].GetPlainValue();
        mDelayType = value >= 1.0f ? 1 : 0;
    }
    if (IsParamChanged(kDelayTimeType))
    {
        const float value = mParams[kDelayTimeType].GetPlainValue();
        // Truncates to 0..3: 2.9 becomes 2 and 7 becomes 3, while negative values and NaN fail the
        // comparison and become 0.
        mDelayTimeType = value > 0.0f ? static_cast<int32_t>(std::min(value, 3.0f)) : 0;
    }

    mHighPassLimiter.SetTarget(Modulated(kHPFreq, ioContext, 8));
    mLowPassLimiter.SetTarget(Modulated(kLPFreq, ioContext, 9));
    if (first)
    {
        // The first block after a setup jumps to its targets, so that nothing glides in from
        // values of an earlier state.
        mHighPassLimiter.ResetTo(mHighPassLimiter.target);
        mLowPassLimiter.ResetTo(mLowPassLimiter.target);
        mHighPassFreq = mHighPassLimiter.current;
        mLowPassFreq = mLowPassLimiter.current;
        UpdateToneFilters(true, true);
    }
    else
    {
        // NextValue is the limiter's single tick for this block. Comparing it with the cutoff in
        // force saves a filter redesign while the cutoff rests.
        const bool highMoved = mHighPassLimiter.NextValue() != mHighPassFreq;
        const bool lowMoved = mLowPassLimiter.NextValue() != mLowPassFreq;
        mHighPassFreq = mHighPassLimiter.current;
        mLowPassFreq = mLowPassLimiter.current;
        UpdateToneFilters(lowMoved, highMoved);
    }

    const float feedback = Modulated(kIntensity, ioContext, 5) * kFeedbackScale;
    const float wet = 2.0f * Modulated(kDryWet, ioContext, 2);
    const float volume = std::pow(10.0f, Modulated(kInputVolume, ioContext, 6) * 0.05f);
    const bool pingPong = mDelayType == 1;
    // Only one of the two widths acts at a time. The other is held at zero, so ping-pong mode does
    // not stretch the right delay and the plain mode has no ping-pong spread.
    const float pingPongWidth =
        pingPong ? ClampOrLow(Modulated(kStereoWidthPP, ioContext, 7), 0.0f, 1.0f) : 0.0f;
    const float stereoWidth =
        pingPong ? 0.0f : ClampOrLow(Modulated(kStereoWidth, ioContext, 7), 0.0f, 1.0f);
    if (first)
    {
        mFeedbackSmoother.ResetTo(feedback);
        mWetSmoother.ResetTo(wet);
        mVolumeSmoother.ResetTo(volume);
        const float width =
            pingPong ? 0.0f : ClampOrLow(mParams[kStereoWidth].GetPlainValue(), 0.0f, 1.0f);
        ComputeDelayTargets(ioContext, 1.0f + 0.2f * width);
        mTransport.SetDelaysImmediately(mDelayTarget[0], mDelayTarget[1]);
        mPingPongSmoother.ResetTo(pingPongWidth);
        mWidthSmoother.ResetTo(stereoWidth);
    }
    else
    {
        mFeedbackSmoother.SetTarget(feedback);
        mWetSmoother.SetTarget(wet);
        mVolumeSmoother.SetTarget(volume);
        mPingPongSmoother.SetTarget(pingPongWidth);
        mWidthSmoother.SetTarget(stereoWidth);
    }
    return true;
}

bool SpaceEchoLite::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t n = ioContext.numFrames;
    const float* inL = ioContext.Input(0);
    const float* inR = ioContext.Input(1);
    if (inR == nullptr)
        inR = inL;
    // With one channel connected, that channel feeds both sides.
    if (inL == nullptr)
        inL = inR;
    // Still null here means that neither input is connected. The block ends before the smoothers,
    // transport and follower advance, so they stand still for its length.
    if (inL == nullptr || n == 0)
    {
        SilenceOutputs(ioContext);
        return true;
    }

    // 1. Delay targets (the right one stretched by the stereo width).
    const float width = mWidthSmoother.NextValue();
    ComputeDelayTargets(ioContext, 1.0f + 0.2f * width);

    // 2. Per-sample gains.
    mPingPongSmoother.ProcessBlock(mPingPongWidth, n);
    mVolumeSmoother.ProcessBlock(mVolume, n);
    mWetSmoother.ProcessBlock(mWetGain, n);
    for (uint32_t i = 0; i < n; ++i)
    {
        const float s = mWetGain[i];
        // s is read before mWetGain is overwritten in place. Each side stays at full level for
        // half of the range: s = 0.5 gives dry 1 and wet 0.5, s = 1 gives both 1, and s = 1.5
        // gives dry 0.5 and wet 1.
        mDryGain[i] = std::min(std::max(2.0f - s, 0.0f), 1.0f);
        mWetGain[i] = std::min(std::max(s, 0.0f), 1.0f);
    }

    // 3-5. Transport block step, gained inputs, head losses for this speed.
    const float* dryL = DryInput(0, inL);
    const float* dryR = DryInput(1, inR);
    // The dry path may come from other buffers than the inputs. It has to be silent too, since a
    // skipped block writes zeros and would cut off a dry signal that still sounds.
    const bool silent = SilenceSleep::IsSilent(inL, inR, n) &&
                        (dryL == inL || SilenceSleep::IsSilent(dryL, nullptr, n)) &&
                        (dryR == inR || SilenceSleep::IsSilent(dryR, nullptr, n));
    const bool skip = mSleep.SkipBlock(silent);
    mTransport.TransportBlockStep(mRamp, n);
    for (uint32_t i = 0; i < n && !skip; ++i)
    {
        const float g = mInputGain * mVolume[i];
        mGainedLeft[i] = inL[i] * g;
        mGainedRight[i] = inR[i] * g;
    }
    mTransport.PlaybackBlockStep();

    // 6. Samples; the wet signal goes back into the gained buffers once they are read.
    const bool pingPong = mDelayType == 1;
    const BiquadCoefficients& preEmphasis = mTransport.GetPreEmphasis();
    const float targetL = mDelayTarget[0];
    const float targetR = mDelayTarget[1];
    float peak = 0.0f;
    if (skip)
    {
        // A clear tape plays nothing; the transport still moves as it would.
        for (uint32_t i = 0; i < n; ++i)
        {
            // The transport and the feedback smoother take one step per frame, as in the audio
            // loop below, so a waking block finds them where processed blocks would have left
            // them.
            mTransport.AdvanceSampleStep(targetL, targetR, mRamp[i], pingPong);
            mFeedbackSmoother.NextValue();
            mEnvelopeIn[i] = 0.0f;
        }
        SilenceOutputs(ioContext);
    }
    for (uint32_t i = 0; i < n && !skip; ++i)
    {
        const float fL = mInputLowPassState[0].Tick(
            mInputLowPass, mInputHighPassState[0].Tick(mInputHighPass, mGainedLeft[i]));
        const float fR = mInputLowPassState[1].Tick(
            mInputLowPass, mInputHighPassState[1].Tick(mInputHighPass, mGainedRight[i]));
        float rL = 0.0f;
        float rR = 0.0f;
        mTransport.TransportSampleStep(targetL, targetR, mRamp[i], pingPong, rL, rR);
        float hL = 0.0f;
        float hR = 0.0f;
        float oL = 0.0f;
        float oR = 0.0f;
        mTransport.PlaybackSampleStep(rL, rR, pingPong, hL, hR, oL, oR);
        const float eL = mPreEmphasisState[0].Tick(preEmphasis, fL);
        const float eR = mPreEmphasisState[1].Tick(preEmphasis, fR);
        const float g = mFeedbackSmoother.NextValue();
        // The peak matters only under silent input: AfterBlock restarts its quiet count on a
        // sounding block without looking at it.
        if (silent)
        {
            peak = PeakOf(PeakOf(PeakOf(PeakOf(peak, fL), fR), PeakOf(rL, rR)), PeakOf(hL, hR));
            peak = PeakOf(PeakOf(PeakOf(PeakOf(peak, oL), oR), eL), eR);
        }
        if (!pingPong)
        {
            // Each channel feeds back into its own track. Both writes come after this frame's
            // transport and playback steps, so the frame's input cannot be heard before its delay
            // has passed.
            mTransport.WriteTape(0, hL * g + eL);
            mTransport.WriteTape(1, hR * g + eR);
            mGainedLeft[i] = oL;
            mGainedRight[i] = oR;
            mEnvelopeIn[i] = std::max(fR + hR * g, fL + hL * g);
        }
        else
        {
            // The echo crosses between the tracks: the mono input enters track 0, its playback is
            // copied to track 1, and what track 1 returns goes back to track 0 scaled by g. The
            // feedback gain therefore acts once per round trip, not on every echo.
            mTransport.WriteTape(1, hL);
            mTransport.WriteTape(0, (eL + eR) * 0.5f + rR * g);
            const float w = mPingPongWidth[i];
            const float m = (oL + oR) * 0.5f;
            // Blends from the mono mean at w = 0 to separate channels at w = 1. With oL = 1, oR =
            // 0 and w = 0.5, the mean is 0.5 and the outputs are 0.75 and 0.25.
            mGainedLeft[i] = (1.0f - w) * m + w * oL;
            mGainedRight[i] = (1.0f - w) * m + w * oR;
            mEnvelopeIn[i] = std::max((fL + fR) * 0.5f + rR * g, hL);
        }
    }

    // 7. Wet and dry mix.
    float* outL = ioContext.Output(0);
    float* outR = ioContext.Output(1);
    const float compensation = mOutputCompensation;
    for (uint32_t i = 0; i < n && !skip; ++i)
    {
        const float wetGain = compensation * mWetGain[i];
        // The compensation is applied to the wet signal alone, because the dry signal never passed
        // through the input gain. Both results are computed before either is stored, so an output
        // that shares a buffer with a dry input does not spoil this frame.
        const float l = wetGain * mGainedLeft[i] + mDryGain[i] * dryL[i];
        const float r = wetGain * mGainedRight[i] + mDryGain[i] * dryR[i];
        if (outL != nullptr)
            outL[i] = l;
        if (outR != nullptr)
            outR[i] = r;
    }

    // 8, 9. Recording level and the peak indicator.
    float* followerInputs[1] = {mEnvelopeIn};
    float* followerOutputs[1] = {mEnvelopeOut};
    ModuleProcessContext followerContext =
        MakeChildContext(ioContext, followerInputs, 1, followerOutputs, 1);
    // The follower also runs on skipped blocks, fed with the zeros written above, so the measured
    // level can fall after the sound stops. If it cannot run, the level counts as zero.
    if (!RunModuleBlock(mEnvFollower, followerContext))
        mEnvelopeOut[0] = 0.0f;
    // The first frame of the follower's output alone decides the indicator for the whole block.
    SetParamNormalized(kPeakMeter, std::fabs(mEnvelopeOut[0]) > kPeakThreshold ? 1.0f : 0.0f);
    if (!skip)
    {
        // Refreshed before AfterBlock compares against it, so the quiet time required matches the
        // transport's current memory length.
        mSleep.SetHoldSamples(mTransport.GetAudioMemoryLength());
        if (mSleep.AfterBlock(silent, peak, n))
        {
            // AfterBlock has just put the effect to sleep, so the tape and filter states must be
            // emptied together; a remainder left in any of them would sound when the effect wakes.
            mTransport.ClearAudio();
            for (uint32_t c = 0; c < 2; ++c)
            {
                mInputHighPassState[c].Clear();
                mInputLowPassState[c].Clear();
                mPreEmphasisState[c].Clear();
            }
        }
    }
    return true;
}
} // namespace Talvesk::dsp
