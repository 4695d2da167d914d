#pragma once
// Upward/downward compressor: the per-band dynamics of the multiband compressor.
//
// Its gain computer has two segments. Above "ThresholdAbove" it compresses downwards with
// "RatioAbove"; below "ThresholdBelow" it raises quiet material (ratio above 1) or expands it
// downwards (ratio below 1) with "RatioBelow". The level comes from an attack/release envelope
// of the band itself, mean-square or peak. A gate keyed by a second (full-band) detector fades
// the upward gain out when the key lies far below a level floor, so noise in pauses is not
// pulled up. "Amount" scales the depth of both segments and of the input and output gains;
// "Time" scales every time constant.
//
// It writes gains ("ConfOnlyComputeGain" off): the interface multiplies them into the band
// audio. Inputs: 0, 1 band audio (no input 1: mono); 2, 3 detector key; 4 "OutputGain"
// modulation. Outputs 0, 1; a mono band writes its result to both. The per-frame level, floor,
// gate and gain work runs four frames at a time with the fast conversions.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/effects/Dynamics.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
class CompressorUpDown
    : public DynamicsModuleInterface<DynamicsTools::SmootherFixed, DynamicsTools::SmootherFixed,
                                     DynamicsTools::SmootherAR, DynamicsTools::SmootherAR,
                                     DynamicsTools::SmootherAR>
{
public:
    enum EParam : uint32_t
    {
        kConfOnlyComputeGain = 0,
        kInputGain,
        kOutputGain,
        kAttackGR,
        kReleaseGR,
        kEnvFollowerAttack,
        kEnvFollowerRelease,
        kThresholdBelow,
        kThresholdAbove,
        kRatioBelow,
        kRatioAbove,
        kKneeWidth,
        kStereoMode,
        kRMS,
        kAmount,
        kTime,
        kOutInputLevelL,
        kOutInputLevelR,
        kOutOutputLevelL,
        kOutOutputLevelR,
        kLinkedInputGains,
        kAttack,
        kRelease,
        kBelowEnabled,
        kNumParams
    };
    static constexpr uint32_t kParameterCount = kNumParams;
    static constexpr uint32_t kNumInputs = 5;
    static constexpr uint32_t kNumOutputs = 2;

    explicit CompressorUpDown(std::string inName = "CompressorUpDown");

    // Level floor below which the key closes the upward gate: ThresholdBelow + P2 H^2 + P1 H
    // + P0, H the lower slope. Zero by default.
    void SetLevelFloorCoefficients(float inP0, float inP1, float inP2)
    {
        mFloorP0 = inP0;
        mFloorP1 = inP1;
        mFloorP2 = inP2;
    }

    // Inspection for owners and tests.
    bool IsMeanSquare() const { return mMeanSquare; }
    bool IsLinked() const { return mLinked; }
    float GetBlockInputGain() const { return mBlockInputGain; }
    const DynamicsTools::SmootherAR& GetGainSmoother() const { return GetChild<2>(); }
    const DynamicsTools::SmootherAR& GetGateSmoother() const { return GetChild<3>(); }
    const DynamicsTools::SmootherAR& GetEnvelopeFollower() const { return GetChild<4>(); }

    // Milliseconds of a base time scaled by "Time" and a factor, as the coefficients use them.
    static float EffectiveTimeMs(float inBaseMs, float inTime, float inFactor);

protected:
    void DynamicsSetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void DynamicsReset() override;
    bool DynamicsPrepareBlock(ModuleProcessContext& ioContext) override;
    void ComputeGain(ModuleProcessContext& ioContext) override;
    void PostComputeGain(ModuleProcessContext& ioContext) override;

private:
    enum EBuffer : uint32_t
    {
        kAmountBuffer = 0,
        kLowerSlope,
        kEnvelope,
        kFloor,
        kDetector,
        kGainChange,
        kOutputGainBuffer,
        kScaledLeft,
        kScaledRight,
        kScaledKeyLeft,
        kScaledKeyRight,
        kNumBuffers
    };

    float Coefficient(uint32_t inBase, uint32_t inFactor);
    float InputGainTarget();
    void UpdateMeters(bool inMono);

    float mSampleRate = 48000.0f;
    uint32_t mBlockSize = 0;
    float mFloorP0 = 0.0f;
    float mFloorP1 = 0.0f;
    float mFloorP2 = 0.0f;
    bool mLinked = false;
    bool mMeanSquare = false;
    float mKneeWidth = 20.0f;
    bool mHardKnee = false;
    bool mInputGainsLinked = false;
    float mLowerFactor = 0.0f;
    float mBlockInputGain = 1.0f;
    uint32_t mFrames = 0;
    SmootherLPF mInputGainSmoother{0.05};
    SmootherLPF mOutputGainSmoother{0.05};
    SmootherLPF mRatioBelowSmoother{0.05};
    SmootherLPF mRatioAboveSmoother{0.05};
    SmootherLPF mThresholdBelowSmoother{0.05};
    SmootherLPF mThresholdAboveSmoother{0.05};
    SmootherInterpLPF mAmountSmoother{0.05};
    PageBlockStorage mBufferStorage;
    std::array<float*, kNumBuffers> mBuffers{};
};

inline constexpr std::array<ParamRecord, CompressorUpDown::kNumParams> kCompressorUpDownParams{{
    kOnlyComputeGainRecord,
    CurveParam(CompressorUpDown::kInputGain, "InputGain", ModuleParam::eKindLinear, -24.0f, 24.0f,
               1.0f)
        .StartPlain(0.0f),
    CurveParam(CompressorUpDown::kOutputGain, "OutputGain", ModuleParam::eKindLinear, -24.0f, 24.0f,
               1.0f)
        .StartPlain(0.0f),
    CurveParam(CompressorUpDown::kAttackGR, "AttackGR", 4, 0.1f, 5000.0f, 10.0f),
    CurveParam(CompressorUpDown::kReleaseGR, "ReleaseGR", 4, 0.1f, 5000.0f, 10.0f),
    CurveParam(CompressorUpDown::kEnvFollowerAttack, "EnvFollowerAttack", 4, 0.1f, 5000.0f, 10.0f),
    CurveParam(CompressorUpDown::kEnvFollowerRelease, "EnvFollowerRelease", 4, 0.1f, 5000.0f,
               10.0f),
    CurveParam(CompressorUpDown::kThresholdBelow, "ThresholdBelow", ModuleParam::eKindLinear,
               -80.0f, 0.0f, 1.0f)
        .StartPlain(-60.0f),
    CurveParam(CompressorUpDown::kThresholdAbove, "ThresholdAbove", ModuleParam::eKindLinear,
               -80.0f, 0.0f, 1.0f)
        .StartPlain(-20.0f),
    CurveParam(CompressorUpDown::kRatioBelow, "RatioBelow", 4, 0.25f, 101.0f, 9.75f)
        .StartPlain(1.0f),
    CurveParam(CompressorUpDown::kRatioAbove, "RatioAbove", 4, 0.75f, 101.0f, 9.75f)
        .StartPlain(1.0f),
    CurveParam(CompressorUpDown::kKneeWidth, "KneeWidth", ModuleParam::eKindLinear, 0.0f, 30.0f,
               1.0f)
        .StartPlain(20.0f),
    SwitchParam(CompressorUpDown::kStereoMode, "StereoMode").StartNormalized(0.0f),
    SwitchParam(CompressorUpDown::kRMS, "RMS").StartNormalized(1.0f),
    CurveParam(CompressorUpDown::kAmount, "Amount", ModuleParam::eKindLinear, 0.0f, 100.0f, 1.0f)
        .StartPlain(100.0f),
    CurveParam(CompressorUpDown::kTime, "Time", 4, 10.0f, 1000.0f, 4.6f).StartPlain(100.0f),
    CurveParam(CompressorUpDown::kOutInputLevelL, "OutInputLevelL", ModuleParam::eKindLinear,
               -80.0f, 0.0f, 1.0f),
    CurveParam(CompressorUpDown::kOutInputLevelR, "OutInputLevelR", ModuleParam::eKindLinear,
               -80.0f, 0.0f, 1.0f),
    CurveParam(CompressorUpDown::kOutOutputLevelL, "OutOutputLevelL", ModuleParam::eKindLinear,
               -80.0f, 0.0f, 1.0f),
    CurveParam(CompressorUpDown::kOutOutputLevelR, "OutOutputLevelR", ModuleParam::eKindLinear,
               -80.0f, 0.0f, 1.0f),
    IdentityParam(CompressorUpDown::kLinkedInputGains, "LinkedInputGains"),
    CurveParam(CompressorUpDown::kAttack, "Attack", 4, 0.2f, 50.0f, 8.23f),
    CurveParam(CompressorUpDown::kRelease, "Release", 4, 0.1f, 20.0f, 6.1f),
    IdentityParam(CompressorUpDown::kBelowEnabled, "BelowEnabled"),
}};
static_assert(IsWellFormedParamTable(kCompressorUpDownParams));
} // namespace Talvesk::dsp
