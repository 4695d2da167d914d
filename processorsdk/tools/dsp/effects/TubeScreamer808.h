#pragma once
// Overdrive pedal model: input high-pass, the op-amp clipping stage with anti-parallel diodes in
// its feedback loop solved as a wave digital filter (explicit diode-pair solution through the
// Wright omega function), the tone network, level and dry/wet. All filters come from component
// values at the running rate (bilinear, 2/T = 2 fs). "ClippingLED" reports a brightness 0..1.
//
// Inputs: 0, 1 audio; 2..5 "DryWet", "Drive", "Tone", "Level" modulation (first sample, when
// connected). Outputs: 0, 1. With one channel the right output repeats the left result.
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/primitives/Biquad.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
class TubeScreamer808 : public UnitModule
{
public:
    enum EParam : uint32_t
    {
        kDryWet = 0,
        kDrive,
        kTone,
        kLevel,
        kStereo,
        kInGainCompensated,
        kClippingLED,
        kNumParams
    };
    static constexpr uint32_t kParameterCount = kNumParams;
    static constexpr uint32_t kNumInputs = 6;
    static constexpr uint32_t kNumOutputs = 2;

    explicit TubeScreamer808(std::string inName = "TS808");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    // w with w + ln w = x (approximation).
    static float WrightOmega(float inX);

    using ToneCoefficients = BiquadCoefficients;
    // Tone stage coefficients for pot position inTone at inSampleRate (for analysis).
    static ToneCoefficients DesignTone(float inSampleRate, float inTone);
    // Input high-pass gain g1 and feedback k1 at inSampleRate.
    static std::array<float, 2> DesignInputHighPass(float inSampleRate);

    uint32_t GetChannelCount() const { return mChannelCount; }

private:
    float Modulated(const ModuleProcessContext& inContext, uint32_t inId, uint32_t inChannel);
    void SetDriveConstants(float inDrive);
    void SetToneConstants(float inTone);
    void ClearStates();

    float mSampleRate = 48000.0f;
    float mInGain = 1.0f;
    float mInvInGain = 1.0f;

    float mG1 = 0.0f;
    float mK1 = 0.0f;
    std::array<float, 2> mHp{};

    float mR3 = 0.0f;
    float mAlpha1 = 0.0f;
    float mAlpha2 = 0.0f;
    float mBeta2 = 0.0f;
    float mRf = 51000.0f;
    float mGamma = 0.0f;
    float mF0 = 0.0f;
    float mL = 0.0f;
    float mDelta = 0.0f;
    std::array<std::array<float, 3>, 2> mWave{};

    ToneCoefficients mTone;
    std::array<BiquadTransposedState, 2> mToneState{};

    uint32_t mChannelCount = 2;
    SmootherLPF mWetSmoother{0.25};
    SmootherLPF mDriveSmoother{0.25};
    SmootherLPF mToneSmoother{0.25};
    SmootherLPF mLevelSmoother{0.25};
    float mLastDrive = -1.0f;
    float mLastTone = -1.0f;
    float mLedCoeff = 1.0f;
    float mLedEnvelope = 0.0f;
};

inline constexpr std::array<ParamRecord, TubeScreamer808::kNumParams> kTubeScreamer808Params{{
    IdentityParam(TubeScreamer808::kDryWet, "DryWet"),
    IdentityParam(TubeScreamer808::kDrive, "Drive"),
    IdentityParam(TubeScreamer808::kTone, "Tone"),
    IdentityParam(TubeScreamer808::kLevel, "Level"),
    IdentityParam(TubeScreamer808::kStereo, "Stereo").StartNormalized(1.0f),
    CurveParam(TubeScreamer808::kInGainCompensated, "InGainCompensated", ModuleParam::eKindLinear,
               -40.0f, 40.0f, 1.0f)
        .StartPlain(0.0f),
    IdentityParam(TubeScreamer808::kClippingLED, "ClippingLED"),
}};
static_assert(IsWellFormedParamTable(kTubeScreamer808Params));
} // namespace Talvesk::dsp
