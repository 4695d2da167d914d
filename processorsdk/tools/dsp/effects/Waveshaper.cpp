/*
 * Drives audio into a soft clipper at twice the sample rate and mixes the result with the dry
 * signal. PrepareBlock only latches the channel count and the compensation switch; ProcessBlock
 * sets the smoother targets, fills the gain buffers and then runs each channel sample by sample.
 * SetProcessingSetup must come first, as it allocates those buffers and derives the smoother and
 * envelope coefficients. Each channel keeps its own filters and last curve input, whereas one
 * level envelope is shared by all channels.
 */
#include "processorsdk/tools/dsp/effects/Waveshaper.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"
#include "processorsdk/tools/dsp/primitives/InterpSmootherSetup.h"
#include "processorsdk/tools/dsp/primitives/OversamplingLowPass.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::dsp
{
namespace
{
constexpr const std::array<float, 5>& kUpNumerator = kOversamplingUpNumerator;
constexpr const std::array<float, 5>& kDownNumerator = kOversamplingDownNumerator;

float DbToGain(float inDb)
{
    return std::pow(10.0f, inDb / 20.0f);
}
} // namespace

// The coefficients arrive with each call and only the state lives here, so one type serves both
// directions. An instance must stay with one signal.
float Waveshaper::LowPass4::Tick(float inX, const std::array<float, 5>& inB)
{
    return OversamplingLowPassTick(s, inX, inB);
}

Waveshaper::Waveshaper(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs, MakeParamsAtBuild(kWaveshaperParams))
{
    ApplyParamStarts(*this, kWaveshaperParams);
    MarkReshapedParams(*this, kWaveshaperParams);
}

// The cubic reaches 1 with slope 0 at x = 1, so it meets the flat part without a corner.
float Waveshaper::Curve(float inX)
{
    if (std::fabs(inX) <= 1.0f)
        return 1.5f * inX - 0.5f * inX * inX * inX;
    return inX > 0.0f ? 1.0f : -1.0f;
}

// The offset 0.375 joins the two parts: at |x| = 1 both give 0.625.
float Waveshaper::CurveIntegral(float inX)
{
    const float ax = std::fabs(inX);
    if (ax <= 1.0f)
    {
        const float x2 = inX * inX;
        return 0.75f * x2 - 0.125f * x2 * x2;
    }
    return ax - 0.375f;
}

// From 0 to 2 the integral goes from 0 to 1.625, so the mean is 0.8125.
float Waveshaper::AntiAliasedCurve(float inX, float inPrev)
{
    const float d = inX - inPrev;
    if (std::fabs(d) > 1e-4f)
        return (CurveIntegral(inX) - CurveIntegral(inPrev)) / d;
    if (std::fabs(inX) <= 1.0f && std::fabs(inPrev) <= 1.0f)
    {
        // The curve at the midpoint s / 2, written in s: 1.5 * s / 2 - 0.5 * (s / 2)^3 = 0.75 s -
        // 0.0625 s^3.
        const float s = inX + inPrev;
        return (0.75f - 0.0625f * s * s) * s;
    }
    // Close values with at least one beyond the knee lie on or next to the flat part, so the sign
    // is enough. The 0 is reached only when a NaN is involved.
    return inX > 0.0f ? 1.0f : (inX < 0.0f ? -1.0f : 0.0f);
}

// A cubic in Horner form: 0 dB of drive gives about -2.94 dB and 24 dB about -12.36 dB.
float Waveshaper::CompensationDb(float inDriveDb)
{
    const float d = inDriveDb;
    return ((0.013674242f - 8.712121e-5f * d) * d - 0.67045456f) * d - 2.939394f;
}

void Waveshaper::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mBlockSize = inBlockSize;
    AllocateBlockBuffers<kNumBuffers>(inBlockSize, mBufferStorage, mBuffers.data());
    ConfigureBlockInterpolation(mDriveSmoother, inSampleRate, inBlockSize);
    ConfigureBlockInterpolation(mOutGainSmoother, inSampleRate, inBlockSize);
    ConfigureBlockInterpolation(mWetSmoother, inSampleRate, inBlockSize);
    // The two coefficients add up to 1, so a steady level passes the envelope unchanged. At 48000
    // Hz k is about 0.00104, a time constant of roughly 960 samples or 20 ms.
    const float k = std::tan(50.0f / inSampleRate);
    mEnvB = k / (1.0f + k);
    mEnvStateFactor = 1.0f / (1.0f + k);
}

void Waveshaper::ClearChannelState()
{
    mPrev = {};
    mUp = {};
    mDown = {};
    mEnvY = 0.0f;
    mEnvS = 0.0f;
}

// The smoothers jump to the unmodulated parameter values; modulation enters with the next
// ProcessBlock.
void Waveshaper::Reset(bool /*inHard*/)
{
    ClearChannelState();
    mOutGainSmoother.ResetTo(DbToGain(mParams[kOutGain].GetPlainValue()));
    mDriveSmoother.ResetTo(DbToGain(mParams[kDrive].GetPlainValue()));
    mWetSmoother.ResetTo(mParams[kWet].GetPlainValue());
    SetParamNormalized(kOverload, 0.0f);
}

float Waveshaper::Modulated(const ModuleProcessContext& inContext, uint32_t inId,
                            uint32_t inChannel)
{
    if (IsModulationConnected(inContext, inChannel))
        return mParams[inId].GetModulatedValue(inContext.inputs[inChannel][0]);
    return mParams[inId].GetPlainValue();
}

bool Waveshaper::PrepareBlock(ModuleProcessContext& /*ioContext*/)
{
    if (IsParamChanged(kStereo))
    {
        const float value = std::max(mParams[kStereo].GetPlainValue(), 0.0f);
        mChannelCount = std::min<uint32_t>(static_cast<uint32_t>(value) + 1u, 2u);
        ClearChannelState();
    }
    if (IsParamChanged(kAutoComp))
        mAutoComp = mParams[kAutoComp].GetNormalized() > 0.5f;
    return true;
}

bool Waveshaper::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    if (frames == 0)
        return true;
    float* drive = mBuffers[kDriveBuffer];
    float* comp = mBuffers[kCompBuffer];
    float* wet = mBuffers[kWetBuffer];
    float* outGain = mBuffers[kOutGainBuffer];

    // Unlike the wavefolder's, this drive is smoothed as a linear gain, so the compensation has to
    // convert it back to dB.
    mDriveSmoother.SetTarget(DbToGain(Modulated(ioContext, kDrive, 3)));
    mDriveSmoother.ProcessBlock(drive, frames);
    const uint32_t groups = (frames + 3u) / 4u;
    if (mAutoComp)
    {
        // Computed from the smoothed drive for each sample, so it needs no ramp of its own. The
        // floor keeps log10 away from 0, where it would be minus infinity.
        for (uint32_t i = 0; i < frames; ++i)
            comp[i] = CompensationDb(20.0f * std::log10(std::max(drive[i], 1e-30f)));
        DbToGainBlock(groups, comp, comp);
    }
    else
    {
        std::fill(comp, comp + frames, 1.0f);
    }
    mWetSmoother.SetTarget(Modulated(ioContext, kWet, 2));
    mWetSmoother.ProcessBlock(wet, frames);
    mOutGainSmoother.SetTarget(DbToGain(mParams[kOutGain].GetPlainValue()));
    mOutGainSmoother.ProcessBlock(outGain, frames);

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
        LowPass4& up = mUp[c];
        LowPass4& down = mDown[c];
        float p = mPrev[c];
        for (uint32_t i = 0; i < frames; ++i)
        {
            // Taken before out is written, so the dry part survives when input and output share a
            // buffer.
            const float x = in[i];
            const float u = drive[i] * x;
            mEnvY = mEnvB * std::fabs(u) + mEnvS;
            mEnvS = mEnvY * mEnvStateFactor;
            const float h0 = up.Tick(u, kUpNumerator);
            const float y0 = AntiAliasedCurve(h0, p);
            const float t = down.Tick(y0, kDownNumerator);
            const float h1 = up.Tick(0.0f, kUpNumerator);
            const float y1 = AntiAliasedCurve(h1, h0);
            // Only the filter state matters here; t already holds the sample that is kept.
            down.Tick(y1, kDownNumerator);
            p = h1;
            out[i] = wet[i] * t * outGain[i] * comp[i] + (1.0f - wet[i]) * x;
        }
        mPrev[c] = p;
        // Ends the decay in silence before the state sinks into denormal numbers, which can be
        // slow to compute.
        if (mEnvS < 1e-20f)
            mEnvS = 0.0f;
        // Written once per processed channel, so the value left after the block is that of the
        // last one.
        SetParamNormalized(kOverload, mEnvY > 0.25f ? 1.0f : 0.0f);
    }

    if (mChannelCount == 1)
    {
        // Mono: the right output repeats the left one instead of keeping stale data.
        const float* out0 = ioContext.Output(0);
        if (float* out1 = ioContext.Output(1); out0 != nullptr && out1 != nullptr)
            std::copy(out0, out0 + frames, out1);
    }
    SilenceOutputsFrom(ioContext, frames);
    return true;
}
} // namespace Talvesk::dsp
