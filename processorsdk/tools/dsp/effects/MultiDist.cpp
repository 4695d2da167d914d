/*
 * Distorts audio in two steps per block. PrepareBlock takes over changed parameters and fills two
 * per-sample buffers, drive level in dB and output gain as a linear factor. ProcessBlock then
 * multiplies the input by the drive, runs it through ShapeWork (at twice the rate when
 * oversampling) and scales the result. It reads what PrepareBlock wrote, so both must run in that
 * order for each block, after SetProcessingSetup has allocated the buffers. Each channel carries
 * its last shaper input, and that input's antiderivative, from block to block.
 */
#include "processorsdk/tools/dsp/effects/MultiDist.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::dsp
{
namespace
{

// The factor is ln(10)/20, so 20 dB becomes exp(2.303), about 10. The clamp keeps the exponential
// from overflowing a float.
float DbToGain(float inDb)
{
    return FastExpF(std::clamp(inDb * 0.115129255f, -88.376f, 88.376f));
}

void ConfigureInterp(SmootherInterpLPF& ioSmoother, float inSampleRate, uint32_t inBlockSize)
{
    // A block size of 0 counts as one step, which keeps the reciprocal below finite.
    const uint32_t steps = std::max<uint32_t>(inBlockSize, 1u);
    ioSmoother.sampleRate = inSampleRate;
    ioSmoother.samplesPerTick = 1;
    ioSmoother.UpdateCoefficients();
    ioSmoother.interpSteps = steps;
    ioSmoother.invInterpSteps = 1.0 / static_cast<double>(steps);
}
} // namespace

MultiDist::MultiDist(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs, MakeParamsAtBuild(kMultiDistParams))
{
    ApplyParamStarts(*this, kMultiDistParams);
    // Zero would read as "listed at position 0", so every curve starts as not listed.
    mPositions.fill(-1);
}

void MultiDist::SetTypeMap(const std::vector<uint32_t>& inTypeMap)
{
    DefineDiscreteParam(kDistType, BuildSelectionMap(inTypeMap, mTypeMap, mPositions), 0.0f, 1.0f);
}

uint32_t MultiDist::TypeForPosition()
{
    return SelectedId<kNumAlgorithms>(Plain(kDistType), mTypeMap);
}

void MultiDist::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mBlockSize = inBlockSize;
    AllocateBlockBuffers<kNumBuffers>(inBlockSize, mBufferStorage, mBuffers.data());
    // Oversampling produces two samples per frame, so a 512-frame block needs 1024 floats here.
    float* work[1] = {nullptr};
    AllocateBlockBuffers<1>(2u * inBlockSize, mWorkStorage, work);
    mWork = work[0];
    ConfigureInterp(mDriveSmoother, inSampleRate, inBlockSize);
    ConfigureInterp(mOutGainSmoother, inSampleRate, inBlockSize);
}

void MultiDist::Reset(bool /*inHard*/)
{
    for (Downsampler& resampler : mResamplers)
        resampler.Reset();
    // Jumps straight to the current gain, so no ramp from the old value is heard after a reset.
    mOutGainSmoother.ResetTo(DbToGain(Plain(kOutputGain) + Plain(kConfGainStagingOut)));
    mPrevInput = {};
    mPrevAntiderivative = {};
}

float MultiDist::DriveTarget(const ModuleProcessContext& inContext)
{
    const float drive = IsModulationConnected(inContext, 2)
                            ? mParams[kDrive].GetModulatedValue(inContext.inputs[2][0])
                            : Plain(kDrive);
    return drive + mStagingInDb;
}

// The stored antiderivative must belong to the current curve. After a type change, ShapeWork would
// otherwise subtract values of two different curves and divide by a small step, giving a spike.
void MultiDist::RefreshAntiderivatives()
{
    for (uint32_t c = 0; c < 2; ++c)
        mPrevAntiderivative[c] = MultiDistCurves::Antiderivative(mType, mPrevInput[c]);
}

bool MultiDist::PrepareBlock(ModuleProcessContext& ioContext)
{
    // Starts from the current settings without a ramp. The order matters: DriveTarget adds
    // mStagingInDb, and the compensation needs both the level and the new type.
    if (IsSetupChanged())
    {
        mStagingInDb = Plain(kConfGainStagingIn);
        mStagingOutDb = Plain(kConfGainStagingOut);
        mOutGainSmoother.ResetTo(DbToGain(Plain(kOutputGain) + mStagingOutDb));
        const float level = DriveTarget(ioContext);
        mDriveSmoother.ResetTo(level);
        mType = TypeForPosition();
        mCompLast = DbToGain(MultiDistCurves::CompensationDb(mType, level));
        if (mAntiAlias)
            RefreshAntiderivatives();
    }
    if (IsParamChanged(kConfFeedbackOn))
        mFeedbackOn = Normalized(kConfFeedbackOn) > 0.5f;
    if (IsParamChanged(kConfGainStagingIn))
        mStagingInDb = Plain(kConfGainStagingIn);
    if (IsParamChanged(kConfGainStagingOut))
        mStagingOutDb = Plain(kConfGainStagingOut);
    if (IsParamChanged(kStereo))
        mChannelCount = Normalized(kStereo) >= 0.5f ? 2u : 1u;
    if (IsParamChanged(kConfAntiAl))
        mAntiAlias = Normalized(kConfAntiAl) > 0.5f;
    if (IsParamChanged(kConfUpsamp))
        mOversample = Normalized(kConfUpsamp) > 0.5f;
    if (IsParamChanged(kDistType))
    {
        mType = TypeForPosition();
        if (mAntiAlias)
            RefreshAntiderivatives();
    }

    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    // Drive is smoothed in dB and converted per sample in ProcessBlock, while the output gain is
    // converted first and smoothed as a factor.
    mDriveSmoother.SetTarget(DriveTarget(ioContext));
    mDriveSmoother.ProcessBlock(mBuffers[kLevelBuffer], frames);
    mOutGainSmoother.SetTarget(DbToGain(Plain(kOutputGain) + mStagingOutDb));
    mOutGainSmoother.ProcessBlock(mBuffers[kOutGainBuffer], frames);

    if (IsParamChanged(kAutoComp))
        mAutoComp = Normalized(kAutoComp) > 0.5f;
    return true;
}

void MultiDist::ShapeWork(uint32_t inChannel, float* ioWork, uint32_t inCount)
{
    const uint32_t type = mType;
    if (type >= kNumAlgorithms)
    {
        // The signal stays as it is, but its last sample is kept so that a curve chosen later
        // continues from real input.
        if (inCount > 0)
            mPrevInput[inChannel] = ioWork[inCount - 1];
        return;
    }
    if (!mAntiAlias)
    {
        // Saved before the loop, which overwrites the input in place.
        if (inCount > 0)
            mPrevInput[inChannel] = ioWork[inCount - 1];
        for (uint32_t i = 0; i < inCount; ++i)
            ioWork[i] = MultiDistCurves::Shape(type, ioWork[i]);
        return;
    }
    // The output is the curve's mean between two neighbouring inputs: the antiderivative's change
    // divided by the input's change. For a straight line y = x, going from 0.2 to 0.6 gives (0.18
    // - 0.02) / 0.4 = 0.4.
    float p = mPrevInput[inChannel];
    double bigP = mPrevAntiderivative[inChannel];
    for (uint32_t i = 0; i < inCount; ++i)
    {
        float x = ioWork[i];
        if (type == 7)
            x = std::clamp(x, -MultiDistCurves::kFoldInputLimit, MultiDistCurves::kFoldInputLimit);
        // A NaN passes through the clamp above. Left in place, it would enter the history and
        // spoil the following samples too.
        if (!std::isfinite(x))
            x = 0.0f;
        const double bigX = MultiDistCurves::Antiderivative(type, x);
        const double d = static_cast<double>(x) - static_cast<double>(p);
        float y;
        // For nearly equal inputs the quotient loses its precision or divides by zero, so the
        // curve is read at their midpoint instead.
        if (std::fabs(d) > 1e-4)
            y = static_cast<float>((bigX - bigP) / d);
        else
            y = MultiDistCurves::Shape(type, 0.5f * (x + p));
        ioWork[i] = y;
        p = x;
        bigP = bigX;
    }
    mPrevInput[inChannel] = p;
    mPrevAntiderivative[inChannel] = bigP;
}

bool MultiDist::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    // The compensation ramp below divides by frames and reads level[frames - 1], so an empty block
    // must leave here.
    if (frames == 0)
        return true;
    const float* level = mBuffers[kLevelBuffer];
    float* gained = mBuffers[kGainedBuffer];
    const float* outGain = mBuffers[kOutGainBuffer];
    float* comp = mBuffers[kCompBuffer];

    if (mAutoComp)
    {
        // The compensation follows the block's last drive level and is reached by a linear ramp
        // shared by both channels. From 1.0 to 0.5 over 4 frames it runs 0.875, 0.75, 0.625, 0.5.
        const float target = DbToGain(MultiDistCurves::CompensationDb(mType, level[frames - 1]));
        const float step = (target - mCompLast) / static_cast<float>(frames);
        for (uint32_t i = 0; i < frames; ++i)
            comp[i] = mCompLast + step * static_cast<float>(i + 1);
        // Sets the end point exactly, so rounding in the ramp leaves no step at the next block.
        comp[frames - 1] = target;
        mCompLast = target;
    }

    for (uint32_t c = 0; c < mChannelCount; ++c)
    {
        float* out = ioContext.Output(c);
        if (out == nullptr)
            continue;
        const float* in = ioContext.Input(c);
        if (in == nullptr)
        {
            std::fill(out, out + frames, 0.0f);
            continue;
        }
        for (uint32_t i = 0; i < frames; ++i)
            gained[i] = DbToGain(level[i]) * in[i];
        if (mFeedbackOn)
        {
            // Input 2 carries the drive modulation, so the returns for channels 0 and 1 sit at 3
            // and 4.
            if (const float* ret = ioContext.Input(c + 3))
                for (uint32_t i = 0; i < frames; ++i)
                    gained[i] += ret[i];
        }
        if (mOversample)
        {
            mResamplers[c].Upsample(gained, mWork, frames);
            ShapeWork(c, mWork, 2u * frames);
            mResamplers[c].Downsample(mWork, out, frames);
        }
        else
        {
            std::copy(gained, gained + frames, mWork);
            ShapeWork(c, mWork, frames);
            std::copy(mWork, mWork + frames, out);
        }
        // Must come before the loops below, which scale out in place.
        if (mFeedbackOn)
        {
            // The send exists only where the owner handed over outputs 2 and 3.
            if (float* send = ioContext.Output(c + 2))
                std::copy(out, out + frames, send);
        }
        if (mAutoComp)
            for (uint32_t i = 0; i < frames; ++i)
                out[i] *= outGain[i] * comp[i];
        else
            for (uint32_t i = 0; i < frames; ++i)
                out[i] *= outGain[i];
    }

    if (mChannelCount == 1)
    {
        // Mono: the right output of each pair repeats the left one instead of keeping stale data.
        const float* out0 = ioContext.Output(0);
        if (float* out1 = ioContext.Output(1); out0 != nullptr && out1 != nullptr)
            std::copy(out0, out0 + frames, out1);
        // With feedback off this stays null, which also skips the copy to output 3.
        const float* send0 = mFeedbackOn ? ioContext.Output(2) : nullptr;
        if (float* send1 = ioContext.Output(3); send0 != nullptr && send1 != nullptr)
            std::copy(send0, send0 + frames, send1);
    }
    SilenceOutputsFrom(ioContext, frames);
    return true;
}
} // namespace Talvesk::dsp
