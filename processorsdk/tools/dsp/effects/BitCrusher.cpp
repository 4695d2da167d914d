/*
 * Lowers the sample rate and bit depth of one or two audio channels. PrepareBlock turns parameters
 * and the first sample of connected modulation inputs into block constants and renders the wet
 * curve; ProcessBlock reads both and so has to come after it. There a sample passes input gain,
 * feedback return, DC blocker, optional low-pass, rate reduction and quantiser, the last
 * optionally between Warp and Unwarp, and is then mixed with the dry input. Filter, phase and hold
 * state live per channel in mChannels and carry over between blocks.
 */
#include "processorsdk/tools/dsp/effects/BitCrusher.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Talvesk::dsp
{
namespace
{
constexpr float kTwoPow32Inv = 2.3283064365386963e-10f;
constexpr float kPi = 3.14159265358979f;
// tan(1.5671835 F / rate): the filter's effective corner is 1.5671835 F / pi.
constexpr float kCornerFactor = 1.5671835f / kPi;

uint32_t FloatBits(float inX)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &inX, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t inBits)
{
    float x = 0.0f;
    std::memcpy(&x, &inBits, sizeof x);
    return x;
}

inline float SignOf(float inX)
{
    return inX > 0.0f ? 1.0f : (inX < 0.0f ? -1.0f : 0.0f);
}
} // namespace

BitCrusher::Quantiser BitCrusher::Quantiser::ForBits(float inBits)
{
    Quantiser q;
    // Inputs inside the threshold become 0; without this dead zone Apply would turn silence into
    // -halfStep. It is 1/256 up to 8 bits and one half step above that, such as 2^-16 at 16 bits.
    q.threshold = inBits > 8.0f ? std::exp2(-inBits) : 1.0f / 256.0f;
    q.scale = std::exp2(inBits) * 0.5f;
    q.halfStep = std::exp2(-inBits);
    q.step = std::exp2(1.0f - inBits);
    return q;
}

float BitCrusher::Quantiser::Apply(float inValue) const
{
    if (inValue > -threshold && inValue < threshold)
        return 0.0f;
    // scale times step is 1, and the half step puts the output midway between two multiples of
    // step. At 3 bits scale is 4 and step 0.25, so 0.6 becomes 2.4, then 2, then 0.5 + 0.125 =
    // 0.625.
    const float level = std::trunc(inValue * scale) * step;
    return inValue > 0.0f ? level + halfStep : level - halfStep;
}

float BitCrusher::FastLog2(float inX)
{
    // Read as an integer and scaled by 2^-23, a positive float gives its biased exponent plus the
    // mantissa fraction, a rough log2. The terms in m, the mantissa moved to 0.5..1, correct it;
    // an input of 1 gives about 0.
    const uint32_t bits = FloatBits(inX);
    const float m = BitsFloat((bits & 0x007FFFFFu) | 0x3F000000u);
    return static_cast<float>(bits) * 1.1920929e-7f - 124.22552f - 1.4980303f * m -
           1.72588f / (m + 0.35208872f);
}

float BitCrusher::FastLog2OnePlus(float inMu)
{
    const uint32_t bits = FloatBits(1.0f + inMu);
    // Here m lies in 1..2 and the cubic approximates its log2, to which the exponent is added:
    // inMu 255 gives m 1, e 8 and a result of about 8.
    const float m = BitsFloat((bits & 0x007FFFFFu) | 0x3F800000u);
    const auto e = static_cast<float>(static_cast<int32_t>((bits >> 23) & 0xFFu) - 127);
    return ((0.16404256f * m - 1.0988653f) * m + 3.148298f) * m + e - 2.2134752f;
}

float BitCrusher::FastPow2(float inW)
{
    if (!(inW >= -126.0f))
        return 0.0f;
    const float w = std::min(inW, 127.0f);
    const float i = std::floor(w);
    const float f = w - i;
    // Cubic for 2^f, then scaled by 2^i: 2.5 splits into 2 and 0.5, giving about 1.413 * 4 = 5.65.
    const float p = ((0.07944154f * f + 0.22741129f) * f + 0.6931472f) * f + 1.0f;
    return std::ldexp(p, static_cast<int>(i));
}

float BitCrusher::Warp(float inValue, float inMu, float inInvLog)
{
    // Logarithmic companding in the mu-law shape: with inMu 255 an input of 0.1 maps to log2(26.5)
    // / 8, about 0.59, so quiet samples spread over more quantiser steps. inInvLog must be 1 /
    // log2(1 + inMu) for Unwarp to undo it.
    return SignOf(inValue) * FastLog2(1.0f + inMu * std::fabs(inValue)) * inInvLog;
}

float BitCrusher::Unwarp(float inValue, float inMu)
{
    const float power = FastPow2(std::fabs(inValue) * FastLog2OnePlus(inMu));
    return SignOf(inValue) * (power - 1.0f) / inMu;
}

BitCrusher::BitCrusher(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs, MakeParams(kBitCrusherParams)),
      mRandom(DrawRandomSeed())
{
    for (uint32_t id = 0; id < kNumParams; ++id)
        SetParamChanged(id);
}

void BitCrusher::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mSampleRate = inSampleRate;
    mInvSampleRate = 1.0f / inSampleRate;
    mBlockSize = inBlockSize;
    AllocateBlockBuffers<2>(inBlockSize, mBufferStorage, mWetBuffer.data());
    // At least 1, because the smoother computes interpSteps - 1 unsigned and the count is a
    // divisor below.
    const uint32_t steps = std::max<uint32_t>(inBlockSize, 1u);
    mWetSmoother.sampleRate = inSampleRate;
    mWetSmoother.samplesPerTick = 1;
    mWetSmoother.UpdateCoefficients();
    mWetSmoother.interpSteps = steps;
    mWetSmoother.invInterpSteps = 1.0 / static_cast<double>(steps);
    mDcBlocker.Design(inSampleRate, 10.0f);
    mMuMin = mParams[kScale].GetMin();
    mJitterInterval = inSampleRate / std::max(mParams[kJitterRate].GetPlainValue(), 1.0f);
    UpdateFilter();
}

void BitCrusher::Reset(bool /*inHard*/)
{
    for (Channel& ch : mChannels)
    {
        const float period = ch.period;
        const float inv = ch.invPeriod;
        ch = Channel{};
        ch.period = period;
        ch.invPeriod = inv;
    }
    mSamplesSinceOffset = 0;
}

float BitCrusher::Modulated(const ModuleProcessContext& inContext, uint32_t inId,
                            uint32_t inChannel)
{
    if (IsModulationConnected(inContext, inChannel))
        return mParams[inId].GetModulatedValue(inContext.inputs[inChannel][0]);
    return mParams[inId].GetPlainValue();
}

uint32_t BitCrusher::NextRandom()
{
    uint32_t s = mRandom;
    // Xorshift step: a nonzero state never becomes 0, while 0 would repeat for ever, so the seed
    // has to be nonzero.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    mRandom = s;
    return s;
}

void BitCrusher::UpdateFilter()
{
    const float f = mTargetRate;
    // mAliasing blends from the target rate at 0 to 44100 Hz at 1. For 8000 Hz the corner is about
    // 3991 Hz at 0 and 12995 Hz at 0.5, before ClampCutoff.
    const float wide = (44100.0f - f) * mAliasing + f;
    // The corner stays below Nyquist at every rate; as written the tangent passes its pole
    // below 44.1 kHz.
    const float corner = ClampCutoff(kCornerFactor * wide, mSampleRate);
    mFilterCutoff = corner;
    const float w = std::tan(kPi * corner * mInvSampleRate);
    // Coefficients of a trapezoidal state variable filter with damping sqrt(2), shared by the two
    // sections that ProcessBlock runs in series.
    mA1 = 1.0f / ((w + 1.4142071f) * w + 1.0f);
    mA2 = mA1 * w;
    mA3 = mA2 * w;
}

bool BitCrusher::PrepareBlock(ModuleProcessContext& ioContext)
{
    if (IsSetupChanged())
        mWetSmoother.ResetTo(Modulated(ioContext, kWet, 2));
    if (IsParamChanged(kConfDownSample))
        mConfDownSample = static_cast<int32_t>(mParams[kConfDownSample].GetPlainValue());
    if (IsParamChanged(kConfAliasing))
        mAntiAlias = mParams[kConfAliasing].GetPlainValue() > 0.5f;
    if (IsParamChanged(kConfScale))
        mWarp = mParams[kConfScale].GetPlainValue() > 0.5f;
    if (IsParamChanged(kStereoBC))
    {
        const float value = std::max(mParams[kStereoBC].GetPlainValue(), 0.0f);
        mChannelCount = std::min<uint32_t>(static_cast<uint32_t>(value) + 1u, 2u);
    }
    if (IsParamChanged(kMode))
        mMode = static_cast<int32_t>(mParams[kMode].GetPlainValue());
    if (IsParamChanged(kJitterRate))
        mJitterInterval = mSampleRate / std::max(mParams[kJitterRate].GetPlainValue(), 1.0f);
    if (IsParamChanged(kJitterMode))
        mJitterMode = static_cast<int32_t>(mParams[kJitterMode].GetPlainValue());

    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    mWetSmoother.SetTarget(Modulated(ioContext, kWet, 2));
    mWetSmoother.ProcessBlock(mWetBuffer[0], frames);

    const float bits = Modulated(ioContext, kBitdepth, 3);
    if (bits != mLastBits)
    {
        mQuantiser = Quantiser::ForBits(bits);
        mLastBits = bits;
    }
    // In the second case the parameter divides 44100 Hz, whatever the actual sample rate: 4 gives
    // 11025 Hz. The floors keep this division and the one in UpdatePeriods finite.
    if (mConfDownSample == 1)
        mTargetRate = Modulated(ioContext, kFrequency, 4);
    else
        mTargetRate = 44100.0f / std::max(Modulated(ioContext, kDownsample, 4), 1e-3f);
    mTargetRate = std::max(mTargetRate, 1.0f);
    mAliasing = Modulated(ioContext, kAliasing, 6);
    mJitter = Modulated(ioContext, kJitter, 5);
    mMu = Modulated(ioContext, kScale, 7);
    // Has to follow the lines above, as the corner depends on mTargetRate and mAliasing.
    if (mAntiAlias)
        UpdateFilter();
    if (IsParamChanged(kConfFeedbackOn))
        mFeedbackOn = mParams[kConfFeedbackOn].GetNormalized() > 0.5f;
    if (IsParamChanged(kInGainCompensated))
    {
        const float db = mParams[kInGainCompensated].GetPlainValue();
        mInGain = std::pow(10.0f, db / 20.0f);
        mOutComp = std::pow(10.0f, -db / 20.0f);
    }
    return true;
}

void BitCrusher::UpdatePeriods()
{
    const float f = mTargetRate;
    const float base = mSampleRate / f;
    if (mJitter <= 0.0f)
    {
        // Samples per new value: 48000 Hz down to 8000 Hz gives 6. The floor of 1 means at most
        // one new value per sample and lets the phase loop in ProcessBlock end.
        const float period = std::max(base, 1.0f);
        for (Channel& ch : mChannels)
        {
            ch.period = period;
            ch.invPeriod = 1.0f / period;
        }
        // Mono blocks advance channel 0 alone and jitter can drift the two apart; this makes both
        // take new values on the same sample again.
        mChannels[1].phase = mChannels[0].phase;
        return;
    }
    if (mJitterMode == 1)
    {
        for (Channel& ch : mChannels)
        {
            float period = base;
            // draw runs from 0 to 100, so a mJitter of 50 stretches the period in about 45 % of
            // the draws, by a factor between 1.1 and 2.3.
            const float draw = static_cast<float>(NextRandom()) * kTwoPow32Inv * 100.0f;
            if (draw < 0.9f * mJitter)
            {
                const float r1 = static_cast<float>(NextRandom()) * kTwoPow32Inv;
                const float r2 = static_cast<float>(NextRandom()) * kTwoPow32Inv;
                period = ((0.6f * r1 - 0.3f) - (0.6f * r2 - 0.3f) + 1.7f) * base;
            }
            period = std::max(period, 1.0f);
            ch.period = period;
            ch.invPeriod = 1.0f / period;
        }
        mJitterOffset = 0.0f;
        return;
    }
    if (static_cast<float>(mSamplesSinceOffset) > mJitterInterval)
    {
        const float r1 = static_cast<float>(NextRandom()) * kTwoPow32Inv;
        const float r2 = static_cast<float>(NextRandom()) * kTwoPow32Inv;
        mJitterOffset = (0.005f * r1 - 0.005f * r2) * f * mJitter;
        mSamplesSinceOffset = 0;
    }
    const float rate = f + mJitterOffset;
    // The offset outlives changes of f: one near -4000, drawn at 8000 Hz, makes the rate negative
    // when f falls to 3000, and the unjittered period is used instead.
    const float period = rate > 0.0f ? std::max(mSampleRate / rate, 1.0f) : std::max(base, 1.0f);
    for (Channel& ch : mChannels)
    {
        ch.period = period;
        ch.invPeriod = 1.0f / period;
    }
}

bool BitCrusher::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    if (frames == 0)
        return true;
    UpdatePeriods();
    const float* wet = mWetBuffer[0];
    float* work = mWetBuffer[1];
    const bool warp = mWarp && mMu > mMuMin;
    const float invLog = warp ? 1.0f / FastLog2OnePlus(mMu) : 1.0f;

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
            work[i] = mInGain * in[i];
        if (mFeedbackOn)
        {
            if (const float* ret = ioContext.Input(c + 8))
                for (uint32_t i = 0; i < frames; ++i)
                    work[i] += ret[i];
        }
        Channel& ch = mChannels[c];
        for (uint32_t i = 0; i < frames; ++i)
        {
            float d = mDcBlocker.Tick(work[i], ch.dc);
            if (mAntiAlias)
            {
                for (uint32_t s = 0; s < 2; ++s)
                {
                    float& s1 = ch.lp[2 * s];
                    float& s2 = ch.lp[2 * s + 1];
                    const float e = d - s2;
                    const float bp = mA1 * s1 + mA2 * e;
                    const float lp = s2 + mA2 * s1 + mA3 * e;
                    s1 = 2.0f * bp - s1;
                    s2 = 2.0f * lp - s2;
                    d = lp;
                }
            }
            ch.phase += 1.0f;
            if (ch.phase > ch.period)
            {
                // Subtracting instead of zeroing keeps the fraction: from phase 0 at period 2.5,
                // new values fall on samples 3, 6, 8 and 11. Several passes are needed when the
                // period has shrunk since the last block.
                while (ch.phase > ch.period)
                    ch.phase -= ch.period;
                // Mode 1 holds the new value. Any other mode heads for it in a straight line over
                // one period: from 0 to 0.8 with period 4 the slope is 0.2.
                if (mMode == 1)
                    ch.held = d;
                else
                    ch.slope = (d - ch.held) * ch.invPeriod;
            }
            float value = mMode == 1 ? ch.held : ch.held + ch.slope;
            value = std::clamp(value, -1.0f, 1.0f);
            ch.held = value;
            if (warp)
                value = Warp(value, mMu, invLog);
            float q = mQuantiser.Apply(value);
            if (warp)
                q = Unwarp(q, mMu);
            // The half step can pass full scale: 1.0 at 3 bits quantises to 1.125.
            out[i] = std::clamp(q, -1.0f, 1.0f);
        }
        // Silence decays to exact zero rather than through denormals.
        ch.dc = simd::FlushTiny(ch.dc, 1e-25f);
        for (float& s : ch.lp)
            s = simd::FlushTiny(s, 1e-25f);
        // Copied before the mix below, so the send carries the processed signal alone, without the
        // dry part or mOutComp.
        if (mFeedbackOn)
        {
            // The send exists only where the owner handed over outputs 2 and 3.
            if (float* send = ioContext.Output(c + 2))
                std::copy(out, out + frames, send);
        }
        // Undoes the input gain on the wet part only. in is read after out has been written, so
        // the two buffers must not overlap.
        const float comp = mOutComp;
        for (uint32_t i = 0; i < frames; ++i)
            out[i] = (1.0f - wet[i]) * in[i] + wet[i] * comp * out[i];
    }
    // UpdatePeriods compares this once per block, so an interval of 4800 samples in blocks of 64
    // ends after 76 blocks.
    mSamplesSinceOffset += frames;

    if (mChannelCount == 1)
    {
        // Mono: the right output of each pair repeats the left one instead of keeping stale data.
        const float* out0 = ioContext.Output(0);
        if (float* out1 = ioContext.Output(1); out0 != nullptr && out1 != nullptr)
            std::copy(out0, out0 + frames, out1);
        const float* send0 = mFeedbackOn ? ioContext.Output(2) : nullptr;
        if (float* send1 = ioContext.Output(3); send0 != nullptr && send1 != nullptr)
            std::copy(send0, send0 + frames, send1);
    }
    SilenceOutputsFrom(ioContext, frames);
    return true;
}
} // namespace Talvesk::dsp
