/*
 * Runs an overdrive per channel: a high-pass, a diode clipper solved sample by sample, a tone
 * biquad, then a level and dry/wet mix. SetProcessingSetup turns the sample rate into filter and
 * circuit constants, and Reset builds the zero-drive constants on top of them, so setup has to
 * come first. PrepareBlock picks up the channel count and input gain; ProcessBlock then advances
 * the four pot smoothers once per block and rebuilds drive or tone constants only when the value
 * has moved. Filter memory is kept per channel, while the pot values and the LED envelope are
 * shared.
 */
#include "processorsdk/tools/dsp/effects/TubeScreamer808.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::dsp
{
namespace
{
constexpr float kTiny = 1e-25f;
constexpr float kTwoNVt = 0.09061344f; // twice the diode's n Vt
constexpr float kInvNVt = 22.071781f;  // 1 / (n Vt)
constexpr float kLevelScale = 0.9783966f;

// NextValue is called once per block, so a tick is made to span the whole block; a block size of 0
// counts as 1.
void ConfigureStepped(SmootherLPF& ioSmoother, float inSampleRate, uint32_t inBlockSize)
{
    ioSmoother.sampleRate = inSampleRate;
    ioSmoother.samplesPerTick = std::max<uint32_t>(inBlockSize, 1u);
    ioSmoother.UpdateCoefficients();
}
} // namespace

TubeScreamer808::TubeScreamer808(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs,
                 MakeParamsAtBuild(kTubeScreamer808Params))
{
    ApplyParamStarts(*this, kTubeScreamer808Params);
    MarkReshapedParams(*this, kTubeScreamer808Params);
}

// The pieces join without a jump: both polynomials give 0.56714326 at 0, the upper one reaches
// 17.0043 at 20, where 20 - ln 20 is the same, and the lower one falls to about 0 at -7. Changing
// one coefficient or limit alone would put a step into the clipping curve.
float TubeScreamer808::WrightOmega(float inX)
{
    const float x = inX;
    if (x > 20.0f)
        return x - std::log(x);
    if (x > 0.0f)
        return ((((-1.6799623e-6f * x + 1.4539552e-4f) * x - 0.004629406f) * x + 0.07086761f) * x +
                0.36189625f) *
                   x +
               0.56714326f;
    if (x >= -7.0f)
        return ((((-1.7108663e-5f * x + 1.16507035e-4f) * x + 0.008224752f) * x + 0.08612126f) * x +
                0.36189625f) *
                   x +
               0.56714326f;
    return 0.0f;
}

// ProcessBlock realises g1 (1 - z^-1) / (1 + k1 z^-1), so DC is removed. At 48 kHz g1 is about
// 0.9973 and k1 about -0.9985.
std::array<float, 2> TubeScreamer808::DesignInputHighPass(float inSampleRate)
{
    const double a = 2.0 * static_cast<double>(inSampleRate);
    const double c = a * 0.013797;
    return {static_cast<float>(0.01377 * a / (1.0 + c)), static_cast<float>((1.0 - c) / (1.0 + c))};
}

// Everything is divided by the a0 term, whose reciprocal is c. The squared-rate terms cancel at
// DC, leaving 40000 / 44000, a gain of about 0.909 at every pot position; double precision keeps
// that cancellation accurate.
TubeScreamer808::ToneCoefficients TubeScreamer808::DesignTone(float inSampleRate, float inTone)
{
    const double a = 2.0 * static_cast<double>(inSampleRate);
    const double k12 = (1.0648e-4 * a + 4.9324) * a + 11000.0;
    const double k13 = (0.0121 * a + 58.3) * a;
    const double k14 = (-60.5 - 0.0121 * a) * a;
    const double k15 = 0.484 * a + 10000.0;
    const double k16 = 57.2 * a;
    const double k17 = -55.0 * a;
    const double k18 = 10000.0 - 0.484 * a;
    const double k19 = 22000.0 - 2.1296e-4 * a * a;
    const double k20 = 0.0242 * a * a;
    const double k21 = (1.0648e-4 * a - 4.9324) * a + 11000.0;
    const double k22 = (0.0121 * a - 58.3) * a;
    const double k23 = (60.5 - 0.0121 * a) * a;
    const double p = inTone;
    const double q = (k17 * p + k16) * p;
    const double c = 1.0 / ((k14 * p + k13) * p + k12);
    ToneCoefficients t;
    t.b0 = static_cast<float>((q + k15) * c);
    t.b1 = static_cast<float>(20000.0 * c);
    t.b2 = static_cast<float>((k18 - q) * c);
    t.a1 = static_cast<float>(((p - 1.0) * k20 * p + k19) * c);
    t.a2 = static_cast<float>(((k23 * p + k22) * p + k21) * c);
    return t;
}

void TubeScreamer808::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mSampleRate = inSampleRate;
    const auto hp = DesignInputHighPass(inSampleRate);
    mG1 = hp[0];
    mK1 = hp[1];
    const double a = 2.0 * static_cast<double>(inSampleRate);
    // These resistances shrink as the rate rises: at 48 kHz r1 is about 10.4, r2 about 221.6 and
    // mR3 about 204000.
    const double r1 = 1e6 / a;
    const double r2 = 21276596.0 / a;
    mR3 = static_cast<float>(1.9607843e10 / a);
    mAlpha1 = static_cast<float>(r1 / (r1 + 10000.0));
    mAlpha2 = static_cast<float>(2.0 * r2 / (r2 + 4700.0));
    mBeta2 = static_cast<float>(0.5 / r2);
    // mLastTone is -1 until the first Reset, which is not a pot position, so it is raised to 0
    // here.
    mTone = DesignTone(inSampleRate, std::max(mLastTone, 0.0f));
    // One-pole coefficient with a time constant of 0.2 s, applied per sample.
    mLedCoeff = 1.0f - std::exp(-5.0f / inSampleRate);
    for (SmootherLPF* s : {&mWetSmoother, &mDriveSmoother, &mToneSmoother, &mLevelSmoother})
        ConfigureStepped(*s, inSampleRate, inBlockSize);
}

// gamma is the divider between the feedback resistance and mR3, and r3 * gamma is the two in
// parallel. Drive 0 at 48 kHz gives rf 51000, gamma about 0.2 and mL about -6.09. mF0 and mL
// belong together: with an exact omega they make the diode term zero at zero input, so both must
// come from the same rp.
void TubeScreamer808::SetDriveConstants(float inDrive)
{
    const double rf = 51000.0 + 500000.0 * static_cast<double>(inDrive);
    const double r3 = mR3;
    const double gamma = rf / (r3 + rf);
    const double rp = r3 * gamma + 0.568;
    mRf = static_cast<float>(rf);
    mGamma = static_cast<float>(gamma);
    mF0 = static_cast<float>(5.04e-9 * rp);
    mDelta = static_cast<float>(0.5 * r3 * gamma / rp);
    mL = static_cast<float>(std::log(5.5620887e-8 * rp) + 5.5620887e-8 * rp);
}

void TubeScreamer808::SetToneConstants(float inTone)
{
    mTone = DesignTone(mSampleRate, inTone);
}

void TubeScreamer808::ClearStates()
{
    mHp = {};
    mWave = {};
    mToneState = {};
}

void TubeScreamer808::Reset(bool /*inHard*/)
{
    ClearStates();
    // Reads mR3. The constants now match mLastDrive = 0, so a pot resting at 0 needs no rebuild in
    // the next block.
    SetDriveConstants(0.0f);
    mLastDrive = 0.0f;
    mLastTone = 0.0f;
    mLedEnvelope = 0.0f;
    // The smoothers carry plain values (the blocks' targets are plain): an owner may give a pot
    // a range of its own.
    mWetSmoother.ResetTo(mParams[kDryWet].GetPlainValue());
    mDriveSmoother.ResetTo(mParams[kDrive].GetPlainValue());
    mToneSmoother.ResetTo(mParams[kTone].GetPlainValue());
    mLevelSmoother.ResetTo(mParams[kLevel].GetPlainValue());
    SetParamNormalized(kClippingLED, 0.0f);
}

// Takes one value per block; movement of the modulation signal later in the block has no effect.
float TubeScreamer808::Modulated(const ModuleProcessContext& inContext, uint32_t inId,
                                 uint32_t inChannel)
{
    if (IsModulationConnected(inContext, inChannel))
        return mParams[inId].GetModulatedValue(inContext.inputs[inChannel][0]);
    return mParams[inId].GetPlainValue();
}

bool TubeScreamer808::PrepareBlock(ModuleProcessContext& /*ioContext*/)
{
    if (IsParamChanged(kStereo))
        mChannelCount = mParams[kStereo].GetNormalized() >= 0.5f ? 2u : 1u;
    if (IsParamChanged(kInGainCompensated))
    {
        // +20 dB gives a gain of 10 and an inverse of 0.1. The gain goes in ahead of the clipper
        // and the inverse scales the wet signal after it, so the setting changes how hard the
        // diodes are driven and leaves the dry path alone.
        const float db = mParams[kInGainCompensated].GetPlainValue();
        mInGain = std::pow(10.0f, db / 20.0f);
        mInvInGain = 1.0f / mInGain;
    }
    return true;
}

bool TubeScreamer808::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t frames = FramesToProcess(ioContext, ioContext.numFrames);
    // An empty block returns before the smoothers tick, so it does not use up any glide time.
    if (frames == 0)
        return true;
    mWetSmoother.SetTarget(Modulated(ioContext, kDryWet, 2));
    mDriveSmoother.SetTarget(Modulated(ioContext, kDrive, 3));
    mToneSmoother.SetTarget(Modulated(ioContext, kTone, 4));
    mLevelSmoother.SetTarget(Modulated(ioContext, kLevel, 5));
    const float w = mWetSmoother.NextValue();
    const float d = mDriveSmoother.NextValue();
    const float p = mToneSmoother.NextValue();
    const float m = mLevelSmoother.NextValue();
    // The logarithm and the tone design are too costly to repeat per sample; the results hold for
    // the whole block.
    if (d != mLastDrive)
    {
        SetDriveConstants(d);
        mLastDrive = d;
    }
    if (p != mLastTone)
    {
        SetToneConstants(p);
        mLastTone = p;
    }
    const float wetGain = m * kLevelScale * (w * mInvInGain);
    const float inGain = mInGain * mG1;

    for (uint32_t ch = 0; ch < mChannelCount; ++ch)
    {
        float* out = ioContext.Output(ch);
        if (out == nullptr)
            continue;
        const float* in = ioContext.Input(ch);
        if (in == nullptr)
        {
            // Without an input the channel's filter states are left as they are and carry on with
            // the next connected block.
            std::fill(out, out + frames, 0.0f);
            continue;
        }
        float h = mHp[ch];
        float s1 = mWave[ch][0];
        float s2 = mWave[ch][1];
        float s3 = mWave[ch][2];
        BiquadTransposedState tone = mToneState[ch];
        const float rfBeta = mBeta2 * mRf;
        for (uint32_t i = 0; i < frames; ++i)
        {
            // Read before out[i] is written, so the dry part stays correct if both pointers name
            // the same buffer.
            const float x = in[i];
            if (ch == 0)
                mLedEnvelope += (std::fabs(x) - mLedEnvelope) * mLedCoeff;
            const float o = inGain * x;
            const float t = o + h;
            h = -(mK1 * t + o);
            // For a steady t, s1 settles at -t and u goes to 0, so this stage blocks DC as well.
            const float v = (s1 + t) * mAlpha1;
            const float u = s1 + t - v;
            s1 = s1 - 2.0f * v;
            const float e = (s2 + u) * mAlpha2;
            s2 = s2 - e;
            // e * rfBeta is the voltage the input current would develop across the feedback
            // resistance; a is the wave arriving at the diodes. s3 must still hold the previous
            // sample's value here.
            const float a = (e * rfBeta - s3) * mGamma - e * rfBeta;
            // The curve is odd, so negative waves use the mirrored formula and omega is evaluated
            // on the magnitude of a. No iteration is needed.
            const float r = a >= 0.0f ? kTwoNVt * WrightOmega(mL + kInvNVt * a) - mF0
                                      : mF0 - kTwoNVt * WrightOmega(mL - kInvNVt * a);
            // b is the voltage across the feedback loop, and adding u gives the stage output. With
            // e * rfBeta = 1, s3 = 0 and gamma 0.2, a is -0.8; without the diode term b would be
            // 0.8, with it b is about 0.38.
            const float b = r * mDelta - a;
            s3 = 2.0f * b - s3;
            const float y = b + u;
            const float z = tone.Tick(mTone, y);
            out[i] = z * wetGain + (1.0f - w) * x;
        }
        // Silence decays to exact zero rather than through denormals.
        h = simd::FlushTiny(h, kTiny);
        s1 = simd::FlushTiny(s1, kTiny);
        s2 = simd::FlushTiny(s2, kTiny);
        s3 = simd::FlushTiny(s3, kTiny);
        tone.Flush(kTiny);
        mHp[ch] = h;
        mWave[ch] = {s1, s2, s3};
        mToneState[ch] = tone;
    }
    mLedEnvelope = simd::FlushTiny(mLedEnvelope, kTiny);

    if (mChannelCount == 1)
    {
        // Mono: the right output repeats the left one instead of keeping stale data.
        const float* out0 = ioContext.Output(0);
        if (float* out1 = ioContext.Output(1); out0 != nullptr && out1 != nullptr)
            std::copy(out0, out0 + frames, out1);
    }
    // Follows the Drive parameter itself, not the smoothed d, and channel 0's input before any
    // gain. The LED is dark up to a product of drive and envelope of 0.0032 and fully lit from
    // 0.32.
    const float led = std::clamp(
        mParams[kDrive].GetNormalized() * mLedEnvelope * 3.1565657f - 0.010101011f, 0.0f, 1.0f);
    SetParamNormalized(kClippingLED, led);
    return true;
}
} // namespace Talvesk::dsp
