#include "processorsdk/tools/dsp/effects/Waveshaper.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/tables/ParamNameLists.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::dsp
{
namespace
{
// Fourth-order low-pass (zeros at Nyquist, about 1 dB ripple) at twice the rate; the
// interpolating copy has twice the numerator to make up for the inserted zeros.
constexpr std::array<float, 5> kUpNumerator{0.086664736f, 0.34665895f, 0.5199884f, 0.34665895f,
                                            0.086664736f};
constexpr std::array<float, 5> kDownNumerator{0.043332368f, 0.17332947f, 0.2599942f, 0.17332947f,
                                              0.043332368f};

float DbToGain(float inDb)
{
    return std::pow(10.0f, inDb / 20.0f);
}

void ConfigureInterp(SmootherInterpLPF& ioSmoother, float inSampleRate, uint32_t inBlockSize)
{
    const uint32_t steps = std::max<uint32_t>(inBlockSize, 1u);
    ioSmoother.sampleRate = inSampleRate;
    ioSmoother.samplesPerTick = 1;
    ioSmoother.UpdateCoefficients();
    ioSmoother.interpSteps = steps;
    ioSmoother.invInterpSteps = 1.0 / static_cast<double>(steps);
}
} // namespace

float Waveshaper::LowPass4::Tick(float inX, const std::array<float, 5>& inB)
{
    // Silence rings out to exact zero instead of decaying through denormals.
    const float y = simd::FlushTiny(inB[0] * inX + s[0], 1e-15f);
    s[0] = inB[1] * inX + 1.151526f * y + s[1];
    s[1] = inB[2] * inX - 1.3424125f * y + s[2];
    s[2] = inB[3] * inX + 0.762187f * y + s[3];
    s[3] = inB[4] * inX - 0.26461843f * y;
    return y;
}

Waveshaper::Waveshaper(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs, tables::WaveshaperParamNames)
{
    DefineDiscreteParam(kStereo, 2, 0.0f, 1.0f);
    SetParamNormalized(kAutoComp, 0.0f);
}

float Waveshaper::Curve(float inX)
{
    if (std::fabs(inX) <= 1.0f)
        return 1.5f * inX - 0.5f * inX * inX * inX;
    return inX > 0.0f ? 1.0f : -1.0f;
}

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

float Waveshaper::AntiAliasedCurve(float inX, float inPrev)
{
    const float d = inX - inPrev;
    if (std::fabs(d) > 1e-4f)
        return (CurveIntegral(inX) - CurveIntegral(inPrev)) / d;
    if (std::fabs(inX) <= 1.0f && std::fabs(inPrev) <= 1.0f)
    {
        const float s = inX + inPrev;
        return (0.75f - 0.0625f * s * s) * s;
    }
    return inX > 0.0f ? 1.0f : (inX < 0.0f ? -1.0f : 0.0f);
}

float Waveshaper::CompensationDb(float inDriveDb)
{
    const float d = inDriveDb;
    return ((0.013674242f - 8.712121e-5f * d) * d - 0.67045456f) * d - 2.939394f;
}

void Waveshaper::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mBlockSize = inBlockSize;
    AllocateBlockBuffers<kNumBuffers>(inBlockSize, mBufferStorage, mBuffers.data());
    ConfigureInterp(mDriveSmoother, inSampleRate, inBlockSize);
    ConfigureInterp(mOutGainSmoother, inSampleRate, inBlockSize);
    ConfigureInterp(mWetSmoother, inSampleRate, inBlockSize);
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

    mDriveSmoother.SetTarget(DbToGain(Modulated(ioContext, kDrive, 3)));
    mDriveSmoother.ProcessBlock(drive, frames);
    const uint32_t groups = (frames + 3u) / 4u;
    if (mAutoComp)
    {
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
            const float x = in[i];
            const float u = drive[i] * x;
            mEnvY = mEnvB * std::fabs(u) + mEnvS;
            mEnvS = mEnvY * mEnvStateFactor;
            const float h0 = up.Tick(u, kUpNumerator);
            const float y0 = AntiAliasedCurve(h0, p);
            const float t = down.Tick(y0, kDownNumerator);
            const float h1 = up.Tick(0.0f, kUpNumerator);
            const float y1 = AntiAliasedCurve(h1, h0);
            down.Tick(y1, kDownNumerator);
            p = h1;
            out[i] = wet[i] * t * outGain[i] * comp[i] + (1.0f - wet[i]) * x;
        }
        mPrev[c] = p;
        if (mEnvS < 1e-20f)
            mEnvS = 0.0f;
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
