#pragma once
// Bit crusher: DC blocker, optional anti-aliasing low-pass (two trapezoidal state-variable
// sections), sample-rate reduction by hold or linear ramp with optional jitter of the period,
// optional mu-law warp around a mid-rise quantiser of fractional bit depth, wet/dry mix, input
// gain compensated at the output, optional feedback send and return.
//
// Inputs: 0, 1 audio; 2 "Wet", 3 "Bitdepth", 4 "Downsample"/"Frequency", 5 "Jitter",
// 6 "Aliasing", 7 "Scale" modulation (first sample, when connected); 8, 9 feedback return.
// Outputs: 0, 1 result; 2, 3 the crushed signal before the mix (with "ConfFeedbackOn", and only
// where the owner supplies them). With one channel the right output repeats the left result.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/primitives/DcBlocker.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
class BitCrusher : public UnitModule
{
public:
    enum EParam : uint32_t
    {
        kWet = 0,
        kBitdepth,
        kDownsample,
        kFrequency,
        kStereoBC,
        kAliasing,
        kJitter,
        kJitterRate,
        kJitterMode,
        kMode,
        kScale,
        kConfDownSample,
        kConfAliasing,
        kConfScale,
        kConfFeedbackOn,
        kInGainCompensated,
        kNumParams
    };
    static constexpr uint32_t kParameterCount = kNumParams;
    static constexpr uint32_t kNumInputs = 10;
    static constexpr uint32_t kNumOutputs = 4;

    explicit BitCrusher(std::string inName = "BitCrusher");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    struct Quantiser
    {
        float threshold = 1.0f / 256.0f;
        float scale = 1.0f;
        float halfStep = 0.5f;
        float step = 1.0f;
        // Mid-rise quantiser for bit depth inBits.
        static Quantiser ForBits(float inBits);
        float Apply(float inValue) const;
    };

    static float FastLog2(float inX);
    static float FastLog2OnePlus(float inMu);
    static float FastPow2(float inW);
    // mu-law warp and its inverse (magnitudes 0..1 keep their sign).
    static float Warp(float inValue, float inMu, float inInvLog);
    static float Unwarp(float inValue, float inMu);

    // Inspection for owners and tests.
    uint32_t GetChannelCount() const { return mChannelCount; }
    float GetHoldPeriod(uint32_t inChannel) const { return mChannels[inChannel].period; }
    float GetFilterCutoff() const { return mFilterCutoff; }
    const Quantiser& GetQuantiser() const { return mQuantiser; }

private:
    struct Channel
    {
        float dc = 0.0f;
        float period = 1.0f;
        float invPeriod = 1.0f;
        float phase = 0.0f;
        float held = 0.0f;
        float slope = 0.0f;
        std::array<float, 4> lp{}; // two sections, two states each
    };

    float Modulated(const ModuleProcessContext& inContext, uint32_t inId, uint32_t inChannel);
    uint32_t NextRandom();
    void UpdateFilter();
    void UpdatePeriods();

    float mSampleRate = 48000.0f;
    float mInvSampleRate = 1.0f / 48000.0f;
    uint32_t mBlockSize = 0;
    uint32_t mChannelCount = 2;
    DcBlocker mDcBlocker;
    std::array<Channel, 2> mChannels{};

    Quantiser mQuantiser;
    float mLastBits = -1.0f;

    SmootherInterpLPF mWetSmoother{0.005};
    PageBlockStorage mBufferStorage;
    std::array<float*, 2> mWetBuffer{}; // wet amount, work channel

    float mTargetRate = 44100.0f;
    int32_t mMode = 0;
    float mAliasing = 0.0f;
    float mFilterCutoff = 0.0f;
    float mA1 = 0.0f, mA2 = 0.0f, mA3 = 0.0f;

    uint32_t mRandom = 1;
    float mJitterOffset = 0.0f;
    float mJitter = 0.0f;
    float mJitterInterval = 441.0f;
    uint32_t mSamplesSinceOffset = 0;

    float mMu = 0.1f;
    float mMuMin = 0.1f;
    bool mWarp = false;
    bool mAntiAlias = false;
    bool mFeedbackOn = false;
    int32_t mConfDownSample = 0;
    int32_t mJitterMode = 0;
    float mInGain = 1.0f;
    float mOutComp = 1.0f;
};

inline constexpr std::array<ParamRecord, BitCrusher::kNumParams> kBitCrusherParams{{
    IdentityParam(BitCrusher::kWet, "Wet").StartNormalized(0.0f),
    CurveParam(BitCrusher::kBitdepth, "Bitdepth", 13, 1.5f, 16.0f, 1.0f).StartPlain(1.5f),
    CurveParam(BitCrusher::kDownsample, "Downsample", 4, 1.0f, 80.0f, 3.0f).StartPlain(1.0f),
    CurveParam(BitCrusher::kFrequency, "Frequency", 4, 200.0f, 44100.0f, 5.4f).StartPlain(200.0f),
    IdentityParam(BitCrusher::kStereoBC, "StereoBC").StartNormalized(1.0f),
    CurveParam(BitCrusher::kAliasing, "Aliasing", 4, 0.0f, 1.0f, 3.0f).StartPlain(0.0f),
    CurveParam(BitCrusher::kJitter, "Jitter", ModuleParam::eKindLinear, 0.0f, 100.0f, 1.0f)
        .StartPlain(0.0f),
    CurveParam(BitCrusher::kJitterRate, "JitterRate", ModuleParam::eKindLinear, 20.0f, 3000.0f,
               1.0f)
        .StartPlain(100.0f),
    SwitchParam(BitCrusher::kJitterMode, "JitterMode"),
    SwitchParam(BitCrusher::kMode, "Mode"),
    CurveParam(BitCrusher::kScale, "Scale", ModuleParam::eKindLinear, 0.1f, 255.0f, 1.0f)
        .StartPlain(0.1f),
    SwitchParam(BitCrusher::kConfDownSample, "ConfDownSample"),
    IdentityParam(BitCrusher::kConfAliasing, "ConfAliasing"),
    IdentityParam(BitCrusher::kConfScale, "ConfScale"),
    IdentityParam(BitCrusher::kConfFeedbackOn, "ConfFeedbackOn"),
    CurveParam(BitCrusher::kInGainCompensated, "InGainCompensated", ModuleParam::eKindLinear,
               -40.0f, 40.0f, 1.0f)
        .StartPlain(0.0f),
}};
static_assert(IsWellFormedParamTable(kBitCrusherParams));
} // namespace Talvesk::dsp
