/*
 * Folds audio block by block. PrepareBlock latches changed parameters and fills the smoothed
 * drive, output gain and wet buffers; ProcessBlock then turns the drive into gains in place,
 * builds the compensation ramp and runs fold and mix for each active channel. Because the drive
 * buffer is overwritten, a ProcessBlock needs its own PrepareBlock before it, with the same frame
 * count. SetProcessingSetup comes before both, since it allocates the buffers. Between blocks a
 * channel carries its last folder input and two filter states, while the smoothers and the last
 * compensation gain are shared by both channels.
 */
#include "processorsdk/tools/dsp/effects/Wavefolder.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::dsp
{
namespace
{
// Make-up gain in dB for the total drive; entry i belongs to 3 i - 60 dB.
constexpr std::array<float, Wavefolder::kCompensationSize> kTriangleCompensation{
    54.0938f,  54.0938f,  52.4422f,   50.0216f,   47.6875f,  44.9617f,  41.9725f,
    38.978f,   35.978f,   32.978f,    29.9835f,   26.989f,   23.9945f,  20.9945f,
    17.9945f,  14.9945f,  11.9945f,   9.0f,       6.0f,      3.0f,      0.0f,
    -2.90761f, -4.7683f,  -6.04439f,  -6.91709f,  -7.15648f, -7.16777f, -6.93724f,
    -6.56175f, -6.05787f, -5.47978f,  -4.86922f,  -4.22489f, -3.52478f, -2.84191f,
    -2.1825f,  -1.51126f, -0.829122f, -0.119285f, 0.611195f, 1.35192f,  1.35192f};
constexpr std::array<float, Wavefolder::kCompensationSize> kSineCompensation{
    53.754f,   51.7144f,  49.2497f,  46.8803f,  44.0501f,  41.0556f,   38.0556f,
    35.0556f,  32.0556f,  29.0611f,  26.0722f,  23.0723f,  20.0727f,   17.0735f,
    14.0755f,  11.0803f,  8.09697f,  5.12346f,  2.19147f,  -0.651196f, -3.29832f,
    -5.5241f,  -7.00587f, -8.0698f,  -8.72657f, -8.89905f, -8.89301f,  -8.68224f,
    -8.2875f,  -7.78439f, -7.23755f, -6.62496f, -5.97009f, -5.27472f,  -4.60851f,
    -3.94233f, -3.27304f, -2.58922f, -1.8807f,  -1.14916f, -0.408865f, -0.408865f};

// Chebyshev type I (1 dB ripple) low-pass at twice the rate; the interpolating copy has twice
// the numerator to make up for the inserted zeros.
constexpr std::array<float, 5> kDownNumerator{0.043332368f, 0.17332947f, 0.2599942f, 0.17332947f,
                                              0.043332368f};
constexpr std::array<float, 5> kUpNumerator{0.086664736f, 0.34665895f, 0.5199884f, 0.34665895f,
                                            0.086664736f};

constexpr float kHalfPi = 1.5707963267948966f;
// Magnitude to which both samples of the anti-aliased fold are held. As 998 = 2 * 499, the
// triangle is 0 there, so an input that stays beyond the limit folds to 0.
constexpr double kFoldLimit = 998.0;

float DbToGain(float inDb)
{
    return std::pow(10.0f, inDb / 20.0f);
}
} // namespace

Wavefolder::Wavefolder(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs, MakeParamsAtBuild(kWavefolderParams))
{
    ApplyParamStarts(*this, kWavefolderParams);
    MarkReshapedParams(*this, kWavefolderParams);
}

const std::array<float, Wavefolder::kCompensationSize>&
Wavefolder::CompensationTable(bool inSineType)
{
    return inSineType ? kSineCompensation : kTriangleCompensation;
}

float Wavefolder::CompensationDb(bool inSineType, float inDriveDb)
{
    const auto& table = CompensationTable(inSineType);
    constexpr auto last = static_cast<float>(kCompensationSize - 1);
    float position = (inDriveDb + 60.0f) / 3.0f;
    // The table spans -60 .. +63 dB; anything else (or NaN) reads its nearest end.
    if (!(position > 0.0f))
        position = 0.0f;
    // Leaving here keeps table[i + 1] in range below, where i is at most 40.
    if (position >= last)
        return table[kCompensationSize - 1];
    // Triangle at 4 dB: position 21.333, so i = 21 and f = 0.333, giving -2.90761 + (-4.7683 +
    // 2.90761) * 0.333, about -3.528 dB.
    const auto i = static_cast<uint32_t>(position);
    const float f = position - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

// k numbers the straight pieces, each 2 wide and centred on 2k; even pieces rise and odd ones
// fall. 1.5 has k = 1 and gives 2 - 1.5 = 0.5; 3.5 has k = 2 and gives 3.5 - 4 = -0.5.
double Wavefolder::TriangleFold(double inX)
{
    const double k = std::floor((inX + 1.0) * 0.5);
    // fmod keeps the sign of k, so an odd negative k yields -1; comparing with 0 instead of 1
    // covers both signs.
    const bool odd = std::fmod(k, 2.0) != 0.0;
    return odd ? 2.0 * k - inX : inX - 2.0 * k;
}

double Wavefolder::TriangleFoldIntegral(double inX)
{
    const double k = std::floor((inX + 1.0) * 0.5);
    const bool odd = std::fmod(k, 2.0) != 0.0;
    const double r = inX - 2.0 * k;
    return odd ? 1.0 - 0.5 * r * r : 0.5 * r * r;
}

// The factor pi/2 gives the sine the triangle's period and peaks: 1 maps to 1, 2 to 0 and 3 to -1.
float Wavefolder::SineFold(float inX)
{
    return std::sin(kHalfPi * inX);
}

// From 0.5 to 1.5 the integral goes from 0.125 to 0.875, so the result is 0.75, although the fold
// is 0.5 at both ends. Clamping keeps infinite samples from producing an infinite difference.
float Wavefolder::AntiAliasedTriangleFold(float inX, float inPrev)
{
    const double x = std::clamp(static_cast<double>(inX), -kFoldLimit, kFoldLimit);
    const double p = std::clamp(static_cast<double>(inPrev), -kFoldLimit, kFoldLimit);
    const double d = x - p;
    // For nearly equal samples the quotient would divide rounding error by almost nothing, so the
    // fold at the midpoint stands in for the mean.
    if (std::fabs(d) > 1e-4)
        return static_cast<float>((TriangleFoldIntegral(x) - TriangleFoldIntegral(p)) / d);
    return static_cast<float>(TriangleFold(0.5 * (x + p)));
}

// The sine ignores both inPrev and the anti-aliasing switch; only the triangle has an integral
// here.
float Wavefolder::Fold(float inX, float inPrev) const
{
    if (mSineType)
        return SineFold(inX);
    if (!mAntiAlias)
        return static_cast<float>(TriangleFold(inX));
    return AntiAliasedTriangleFold(inX, inPrev);
}

// Two square roots give the fourth root: a gain of 16 yields 2 and 0.5. A gain of 0 would make the
// inverse infinite, so the input has to be positive, as gains converted from finite dB values are.
void Wavefolder::QuarterPowerBlock(uint32_t inCount, const float* inGain, float* outQuarter,
                                   float* outInverseQuarter) const
{
    for (uint32_t i = 0; i < inCount; ++i)
    {
        const float q = std::sqrt(std::sqrt(inGain[i]));
        outQuarter[i] = q;
        outInverseQuarter[i] = 1.0f / q;
    }
}

// Reads just the first sample of the modulation input, so modulation moves once per block and the
// smoothers fill in between.
float Wavefolder::Modulated(const ModuleProcessContext& inContext, uint32_t inId,
                            uint32_t inChannel)
{
    if (IsModulationConnected(inContext, inChannel))
        return mParams[inId].GetModulatedValue(inContext.inputs[inChannel][0]);
    return Plain(inId);
}

void Wavefolder::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mSampleRate = inSampleRate;
    mBlockSize = inBlockSize;
    AllocateBlockBuffers<kNumBuffers>(inBlockSize, mBufferStorage, mBuffers.data());
    // At least one step, because this value is a divisor below.
    const uint32_t steps = std::max<uint32_t>(inBlockSize, 1u);
    for (SmootherInterpLPF* smoother : {&mDriveSmoother, &mWetSmoother})
    {
        smoother->sampleRate = inSampleRate;
        smoother->samplesPerTick = 1;
        smoother->UpdateCoefficients();
        smoother->interpSteps = steps;
        smoother->invInterpSteps = 1.0 / static_cast<double>(steps);
    }
    mOutGainSmoother.sampleRate = inSampleRate;
    mOutGainSmoother.samplesPerTick = 1;
    mOutGainSmoother.UpdateCoefficients();
    // Counted in whole blocks: at 48000 Hz and 512 frames, 2400 / 512 gives 4. Blocks longer than
    // 50 ms give 0, which clears the held flag at the start of each block.
    mHoldLength = static_cast<uint32_t>(0.05f * inSampleRate) / steps;
    mInvBlockSize = 1.0f / static_cast<float>(steps);
}

void Wavefolder::ClearChannelState()
{
    mPrev = {};
    mUpFilters = {};
    mDownFilters = {};
}

void Wavefolder::Reset(bool /*inHard*/)
{
    ClearChannelState();
    mOverload = false;
    mHoldCounter = 0;
    SetParamNormalized(kOverload, 0.0f);
}

// Sets the smoothers straight to their targets so that the first block does not glide in from old
// values. It runs before PrepareBlock refreshes the cached members, which is why it reads type and
// gain staging from the parameters.
void Wavefolder::FirstBlockSetup(const ModuleProcessContext& inContext)
{
    const float a = Plain(kConfGainStagingIn);
    const float b = Modulated(inContext, kDrive, 3);
    mDriveSmoother.ResetTo(a + b);
    mWetSmoother.ResetTo(Modulated(inContext, kWet, 2));
    mOutGainSmoother.ResetTo(DbToGain(Plain(kConfGainStagingOut) + Plain(kOutputGain)));
    mCompLast = DbToGain(CompensationDb(Plain(kType) < 0.5f, a + b));
}

bool Wavefolder::PrepareBlock(ModuleProcessContext& ioContext)
{
    if (IsSetupChanged())
        FirstBlockSetup(ioContext);
    if (IsParamChanged(kType))
        mSineType = Plain(kType) < 0.5f;
    if (IsParamChanged(kStereo))
    {
        // Negative values are raised to 0 first, since converting a negative float to unsigned is
        // undefined. 0 gives one channel, 1 or more gives two.
        mChannelCount = std::clamp<uint32_t>(
            static_cast<uint32_t>(std::max(Plain(kStereo), 0.0f)) + 1u, 1u, 2u);
        ClearChannelState();
    }
    if (IsParamChanged(kUpsmp))
        mOversample = Plain(kUpsmp) >= 0.5f;
    if (IsParamChanged(kAntiAl))
        mAntiAlias = Plain(kAntiAl) >= 0.5f;
    if (IsParamChanged(kAutoComp))
        mAutoComp = Normalized(kAutoComp) > 0.5f;
    if (IsParamChanged(kConfFeedbackOn))
        mFeedbackOn = Normalized(kConfFeedbackOn) > 0.5f;
    if (IsParamChanged(kConfGainStagingIn))
        mGainInDb = Plain(kConfGainStagingIn);
    if (IsParamChanged(kConfGainStagingOut))
        mGainOutDb = Plain(kConfGainStagingOut);

    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    // The drive is smoothed in dB and stays in dB until ProcessBlock converts it; the output gain
    // below is smoothed as a linear gain. The gain staging members must be up to date by now.
    mDriveSmoother.SetTarget(Modulated(ioContext, kDrive, 3) + mGainInDb);
    mDriveSmoother.ProcessBlock(mBuffers[kDriveBuffer], frames);
    mOutGainSmoother.SetTarget(DbToGain(Plain(kOutputGain) + mGainOutDb));
    mOutGainSmoother.ProcessBlock(mBuffers[kOutGainBuffer], frames);
    mWetSmoother.SetTarget(Modulated(ioContext, kWet, 2));
    mWetSmoother.ProcessBlock(mBuffers[kWetBuffer], frames);
    return true;
}

bool Wavefolder::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    if (frames == 0)
        return true;
    // Runs before the samples are examined, so an overload in this same block raises the flag
    // again.
    if (mHoldCounter == mHoldLength)
    {
        mOverload = false;
        mHoldCounter = 0;
    }
    else
    {
        ++mHoldCounter;
    }

    float* drive = mBuffers[kDriveBuffer];
    float* comp = mBuffers[kCompBuffer];
    if (mAutoComp)
    {
        // Has to come before DbToGainBlock, while the drive buffer still holds dB.
        const float target = DbToGain(CompensationDb(mSineType, drive[frames - 1]));
        // The step is sized for a full block. A shorter one covers part of the way, 128 of 512
        // frames a quarter of it, and the next block continues from mCompLast.
        const float step = (target - mCompLast) * mInvBlockSize;
        float value = mCompLast;
        for (uint32_t i = 0; i < frames; ++i)
        {
            value += step;
            comp[i] = value;
        }
        mCompLast = comp[frames - 1];
    }
    else
    {
        std::fill(comp, comp + frames, 1.0f);
    }

    // Rounded up to groups of four: 5 frames make 2 groups, so 8 values are processed and the
    // buffers need room past the frame count.
    const uint32_t groups = (frames + 3u) / 4u;
    DbToGainBlock(groups, drive, drive);
    float* quarter = mBuffers[kQuarter];
    float* inverseQuarter = mBuffers[kInverseQuarter];
    QuarterPowerBlock(groups * 4u, drive, quarter, inverseQuarter);

    const float* wet = mBuffers[kWetBuffer];
    const float* outGain = mBuffers[kOutGainBuffer];
    float* pre = mBuffers[kFolderInput];
    bool overload = mOverload;
    for (uint32_t c = 0; c < mChannelCount; ++c)
    {
        const float* in = ioContext.Input(c);
        float* out = ioContext.Output(c);
        if (out == nullptr)
            continue;
        if (in == nullptr)
        {
            std::fill(out, out + frames, 0.0f);
            continue;
        }
        const float* feedback = mFeedbackOn ? ioContext.Input(c + 4) : nullptr;
        // drive * quarter is drive^1.25: a gain of 16 drives the folder with 32, and the inverse
        // quarter later brings that back to 16. Feedback is added after this, unscaled by the
        // drive.
        for (uint32_t i = 0; i < frames; ++i)
            pre[i] = in[i] * drive[i] * quarter[i];
        if (feedback != nullptr)
            for (uint32_t i = 0; i < frames; ++i)
                pre[i] += feedback[i];

        float prev = mPrev[c];
        if (!mOversample)
        {
            for (uint32_t i = 0; i < frames; ++i)
            {
                const float x = pre[i];
                overload |= std::fabs(x) > 1.0f;
                out[i] = Fold(x, prev);
                prev = x;
            }
        }
        else
        {
            Oversampler& up = mUpFilters[c];
            Oversampler& down = mDownFilters[c];
            for (uint32_t i = 0; i < frames; ++i)
            {
                // A sample and a zero double the rate. Both filtered values go through the fold,
                // each with its predecessor at the doubled rate.
                const float h0 = up.Tick(pre[i], kUpNumerator);
                const float h1 = up.Tick(0.0f, kUpNumerator);
                overload |= std::fabs(h0) > 1.0f;
                const float y0 = Fold(h0, prev);
                overload |= std::fabs(h1) > 1.0f;
                const float y1 = Fold(h1, h0);
                prev = h1;
                out[i] = down.Tick(y0, kDownNumerator);
                // The result is dropped to return to the original rate, but the call must stay,
                // because it advances the filter state.
                down.Tick(y1, kDownNumerator);
            }
        }
        mPrev[c] = prev;

        // Must precede the mix, which overwrites out with the finished signal.
        if (mFeedbackOn)
        {
            // The send exists only where the owner handed over outputs 2 and 3.
            if (float* send = ioContext.Output(c + 2))
                std::copy(out, out + frames, send);
        }
        // The dry input is read after out was written, so a channel's input and output must not
        // share a buffer.
        for (uint32_t i = 0; i < frames; ++i)
            out[i] = wet[i] * inverseQuarter[i] * outGain[i] * comp[i] * out[i] +
                     (1.0f - wet[i]) * in[i];
    }
    mOverload = overload;

    if (mChannelCount == 1)
    {
        // Mono: the right output of each pair carries the same result as the left.
        const float* out0 = ioContext.Output(0);
        if (float* out1 = ioContext.Output(1); out0 != nullptr && out1 != nullptr)
            std::copy(out0, out0 + frames, out1);
        const float* send0 = mFeedbackOn ? ioContext.Output(2) : nullptr;
        if (float* send1 = ioContext.Output(3); send0 != nullptr && send1 != nullptr)
            std::copy(send0, send0 + frames, send1);
    }
    SilenceOutputsFrom(ioContext, frames);
    SetParamNormalized(kOverload, mOverload ? 1.0f : 0.0f);
    return true;
}
} // namespace Talvesk::dsp
