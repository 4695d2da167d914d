/*
 * Turns one or two channels into a smoothed level curve. SetProcessingSetup allocates the scratch
 * buffers and the RMS history and has to come first, since PrepareBlock refuses to run without
 * them. PrepareBlock then turns changed parameters into coefficients, window length and flags, and
 * ProcessBlock applies the smoothed gain, measures a level per frame and lets the envelope chase
 * it. The running sum, the history ring and the window length describe one and the same window, so
 * they have to change together.
 */
#include "processorsdk/tools/dsp/effects/EnvFollower.h"

#include "processorsdk/tools/dsp/effects/EffectParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Talvesk::dsp
{
namespace
{
// 1 - e^(-5 / (time * rate)): e^-5 of a step remains after the time. A time that is not
// positive (or not a number) gives an immediate follower.
float FollowerCoefficient(float inSeconds, float inSampleRate)
{
    const float span = inSeconds * inSampleRate;
    if (!(span > 0.0f))
        return 1.0f;
    // An attack of 0.005 s at 48 kHz spans 240 samples, which gives 1 - e^(-5/240), about 0.0206
    // per sample.
    return 1.0f - std::exp(-5.0f / span);
}

float DbToLinear(float inDb)
{
    // The factor 0.05 is 1/20, the amplitude convention: -120 dB gives 1e-6 and 24 dB about 15.8.
    return std::pow(10.0f, 0.05f * inDb);
}
} // namespace

// ---- DelayLineDouble ----

EnvFollower::DelayLineDouble&
EnvFollower::DelayLineDouble::operator=(const DelayLineDouble& inOther)
{
    // Without this test, self-assignment would replace the storage before its contents were
    // copied.
    if (this == &inOther)
        return *this;
    mStorage = NewPageStorage<double>(static_cast<std::size_t>(inOther.mCapacity));
    mData = mStorage.get();
    mCapacity = inOther.mCapacity;
    mWriteIndex = inOther.mWriteIndex;
    mWrapped = inOther.mWrapped;
    // WrittenCount reads the index and wrap flag copied above, so the order matters. Cells past
    // the count are not copied and rely on new storage being zero.
    if (const int32_t written = WrittenCount(); written > 0)
        std::copy(inOther.mData, inOther.mData + written, mData);
    return *this;
}

void EnvFollower::DelayLineDouble::Resize(int32_t inCapacity)
{
    const int32_t capacity = std::max<int32_t>(inCapacity, 1);
    if (capacity == mCapacity && mData != nullptr)
    {
        // A set-up again at the same size: zeroing what was written is enough.
        Clear();
        return;
    }
    mCapacity = capacity;
    mStorage = NewPageStorage<double>(static_cast<std::size_t>(mCapacity));
    mData = mStorage.get();
    mWriteIndex = 0;
    mWrapped = false;
}

void EnvFollower::DelayLineDouble::Clear()
{
    // The fill needs the old index and wrap flag to know how far writes reached, so both are reset
    // after it.
    if (mData != nullptr)
        std::fill(mData, mData + WrittenCount(), 0.0);
    mWriteIndex = 0;
    mWrapped = false;
}

double EnvFollower::DelayLineDouble::Read(int32_t inDelay) const
{
    if (mCapacity <= 0)
        return 0.0;
    // The C++ remainder keeps the sign of the dividend: with capacity 8, write index 2 and delay
    // 5, -3 becomes cell 5. A delay equal to the capacity reads the oldest value, the one the next
    // Write replaces.
    int32_t p = (mWriteIndex - inDelay) % mCapacity;
    if (p < 0)
        p += mCapacity;
    return mData[p];
}

void EnvFollower::DelayLineDouble::Write(double inValue)
{
    if (mCapacity <= 0)
        return;
    mData[mWriteIndex] = inValue;
    if (++mWriteIndex >= mCapacity)
    {
        mWriteIndex = 0;
        mWrapped = true;
    }
}

// ---- EnvFollower ----

EnvFollower::EnvFollower(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs, MakeParamsAtBuild(kEnvFollowerParams))
{
    ApplyParamStarts(*this, kEnvFollowerParams);
    MarkReshapedParams(*this, kEnvFollowerParams);
}

void EnvFollower::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mSampleRate = inSampleRate;
    float* slices[4] = {};
    AllocateBlockBuffers<4>(inBlockSize, mBufferStorage, slices);
    mGainBuffer = slices[0];
    mGainedLeft = slices[1];
    mGainedRight = slices[2];
    mControlBuffer = slices[3];
    mBlockCapacity = RoundedBlockSize(inBlockSize);
    mGainSmoother.sampleRate = inSampleRate;
    mGainSmoother.samplesPerTick = 1;
    mGainSmoother.UpdateCoefficients();
    // 100 ms is the top of the "RMSWindowDurationMs" range; at 48 kHz the history gets 4800 + 5
    // cells. The comparison below also keeps a NaN rate away from the integer conversion.
    const float windowMax = 100.0f * inSampleRate * 0.001f;
    const auto maxWindow = windowMax > 0.0f ? static_cast<int32_t>(windowMax) : 0;
    mHistory.Resize(5 + maxWindow);
}

// Sum and history are cleared as a pair: old history entries under a zero sum would later be
// subtracted without ever having been added. The gain smoother keeps its state.
void EnvFollower::ClearDetector()
{
    mEnvelope = 0.0f;
    mHistory.Clear();
    mSum = 0.0;
}

void EnvFollower::Reset(bool /*inHard*/)
{
    ClearDetector();
}

// Reads just the first sample of the modulation input, so the gain target changes once per block
// and the smoother spreads the step.
float EnvFollower::ModulatedGainDb(const ModuleProcessContext& inContext)
{
    ModuleParam& gain = mParams[kGain];
    return IsModulationConnected(inContext, 2) ? gain.GetModulatedValue(inContext.inputs[2][0])
                                               : gain.GetPlainValue();
}

bool EnvFollower::PrepareBlock(ModuleProcessContext& ioContext)
{
    // The scratch buffers hold mBlockCapacity frames; a longer block would write past them.
    if (mGainBuffer == nullptr || ioContext.numFrames > mBlockCapacity)
        return false;

    const float g = DbToLinear(ModulatedGainDb(ioContext));
    // After a set-up there is no earlier gain to glide from, so the smoother jumps to the target.
    if (IsSetupChanged())
        mGainSmoother.ResetTo(g);
    else
        mGainSmoother.SetTarget(g);

    if (IsParamChanged(kAttack))
        mAttackCoeff = FollowerCoefficient(mParams[kAttack].GetPlainValue(), mSampleRate);
    if (IsParamChanged(kRelease))
        mReleaseCoeff = FollowerCoefficient(mParams[kRelease].GetPlainValue(), mSampleRate);
    if (IsParamChanged(kStereoInput))
        mStereo = mParams[kStereoInput].GetNormalized() > 0.5f;
    if (IsParamChanged(kRMSWindowDurationMs))
    {
        float c = mParams[kRMSWindowDurationMs].GetPlainValue() * mSampleRate * 0.001f;
        // The window never outgrows the history (an unclamped plain value could ask for it).
        const auto limit = static_cast<float>(mHistory.GetCapacity());
        // A NaN or negative length fails the comparison and becomes 0, so the integer conversion
        // below gets a value in range.
        c = c >= 0.0f ? std::min(c, limit) : 0.0f;
        const auto samples = static_cast<int32_t>(c);
        // 10 ms at 48 kHz gives 480 samples. Lengths of 0 or 1 select peak detection, and the
        // lower bound of 1 keeps the inverse finite.
        mWindowLength = std::max<int32_t>(samples, 1);
        mRms = samples > 1;
        mInvWindow = 1.0 / static_cast<double>(mWindowLength);
        // The sum and the stored squares were scaled for the old length, so they can't be carried
        // over; the envelope restarts from zero as well.
        Reset(false);
    }
    if (IsParamChanged(kFixedLinearGain))
        mFixedGain = mParams[kFixedLinearGain].GetPlainValue();
    if (IsParamChanged(kThreshold) || IsParamChanged(kThresholdActive))
    {
        // With "Threshold" at its minimum the gate stays off even when "ThresholdActive" is on.
        mThreshold = DbToLinear(mParams[kThreshold].GetPlainValue());
        mThresholdActive = mParams[kThresholdActive].GetNormalized() > 0.5f &&
                           mParams[kThreshold].GetNormalized() > 0.0f;
    }
    if (IsParamChanged(kConfCntrlRateOutput))
        mControlRate = mParams[kConfCntrlRateOutput].GetNormalized() > 0.5f;
    return true;
}

bool EnvFollower::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t n = ioContext.numFrames;
    float* output = ioContext.Output(0);
    // At control rate, or with no output connected, the per-frame envelope goes to scratch memory,
    // so the loop below needs no null test.
    float* q = (mControlRate || output == nullptr) ? mControlBuffer : output;

    const float* left = ioContext.Input(0);
    const float* right = ioContext.Input(1);
    if (right == nullptr)
        right = left;
    if (mParams[kSource].GetPlainValue() == 1.0f && ioContext.numAuxInputs != 0 &&
        ioContext.auxInputs != nullptr && ioContext.auxInputs[0] != nullptr)
    {
        left = ioContext.auxInputs[0];
        right = (ioContext.numAuxInputs >= 2 && ioContext.auxInputs[1] != nullptr)
                    ? ioContext.auxInputs[1]
                    : left;
    }

    mGainSmoother.ProcessBlock(mGainBuffer, n);
    if (left == nullptr)
    {
        std::memset(mGainedLeft, 0, sizeof(float) * n);
        std::memset(mGainedRight, 0, sizeof(float) * n);
    }
    else
    {
        // In mono the right buffer is left unwritten; the level step reads it under the same
        // mStereo flag.
        for (uint32_t i = 0; i < n; ++i)
            mGainedLeft[i] = mGainBuffer[i] * left[i];
        if (mStereo)
            for (uint32_t i = 0; i < n; ++i)
                mGainedRight[i] = mGainBuffer[i] * right[i];
    }

    const double invWindow = mInvWindow;
    const int32_t window = mWindowLength;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float x = mStereo ? (std::fabs(mGainedLeft[i]) + std::fabs(mGainedRight[i])) * 0.5f
                                : std::fabs(mGainedLeft[i]);
        float level = 0.0f;
        if (mRms)
        {
            // Each stored square already carries 1/window, so the sum is the mean: a steady 0.5
            // over 480 frames adds up to 0.25, whose root is 0.5. The value leaving the window
            // must be read before the new one is written, or the delay would point one entry too
            // late.
            const double e = static_cast<double>(x) * static_cast<double>(x) * invWindow;
            mSum = mSum - mHistory.Read(window) + e;
            // Rounding can push the sum slightly below zero, and its root would be NaN. The
            // negated comparison catches a NaN sum too.
            if (!(mSum >= 1e-10))
                mSum = 0.0;
            mHistory.Write(e);
            level = static_cast<float>(std::sqrt(mSum));
            // In RMS mode the gate compares the level before the fixed gain; the peak branch below
            // compares it after.
            if (mThresholdActive && !(level > mThreshold))
                level = 0.0f;
            else
                level *= mFixedGain;
        }
        else
        {
            level = x * mFixedGain;
            if (mThresholdActive && !(level > mThreshold))
                level = 0.0f;
        }
        const float k = level >= mEnvelope ? mAttackCoeff : mReleaseCoeff;
        mEnvelope += k * (level - mEnvelope);
        // Ends the exponential release tail at -120 dB and clears a NaN that would otherwise feed
        // itself.
        if (!(mEnvelope >= 1e-6f))
            mEnvelope = 0.0f;
        q[i] = mEnvelope;
    }

    const bool clip = mParams[kConfClipOutput].GetNormalized() > 0.5f;
    const bool feedbacks = mParams[kEnableFeedbacks].GetNormalized() > 0.5f;
    float* feedbackGained = nullptr;
    float* feedbackEnvelope = nullptr;
    if (feedbacks && ioContext.feedbacks != nullptr)
    {
        // The two display channels are checked separately, so an owner may supply the first alone.
        if (mFeedbackIndex < ioContext.numFeedbacks)
            feedbackGained = ioContext.feedbacks[mFeedbackIndex];
        if (mFeedbackIndex + 1 < ioContext.numFeedbacks)
            feedbackEnvelope = ioContext.feedbacks[mFeedbackIndex + 1];
    }

    // The detector has still advanced through the whole block; just the value handed out is held.
    // Clipping works on the buffer, so mEnvelope keeps its unclipped value for the next block.
    if (mControlRate)
    {
        if (clip)
            q[0] = std::clamp(q[0], 0.0f, 1.0f);
        // The block's one value fills the whole output, so no sample is left stale.
        if (output != nullptr)
            std::fill(output, output + n, q[0]);
        if (feedbackGained != nullptr)
            std::memcpy(feedbackGained, mGainedLeft, sizeof(float) * n);
        if (feedbackEnvelope != nullptr)
            std::fill(feedbackEnvelope, feedbackEnvelope + n, q[0]);
    }
    else
    {
        if (clip)
            for (uint32_t i = 0; i < n; ++i)
                q[i] = std::clamp(q[i], 0.0f, 1.0f);
        if (feedbackGained != nullptr)
            std::memcpy(feedbackGained, mGainedLeft, sizeof(float) * n);
        if (feedbackEnvelope != nullptr)
            std::memcpy(feedbackEnvelope, q, sizeof(float) * n);
    }
    return true;
}
} // namespace Talvesk::dsp
