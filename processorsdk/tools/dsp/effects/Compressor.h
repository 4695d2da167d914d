#pragma once
// Single-band feed-forward compressor of the effect section.
//
// Detector: the peak of the gained input (or of a side-chain input), optionally smoothed by its
// own attack/release follower, in dB. Static curve: threshold, ratio or infinite ratio, hard
// knee or a quadratic soft knee. The gain reduction is smoothed by a second attack/release
// follower, optionally floored, turned into a linear gain and, with lookahead, delayed together
// with the audio while a ramp makes the gain start falling before the peak arrives.
// Input gain, output gain, an input gain that the output removes again, automatic makeup, a
// dry/wet amount and a gain-reduction meter complete it. It writes finished audio itself
// ("ConfOnlyComputeGain" on), so the interface's apply step never runs.
//
// Inputs: 0, 1 audio; 2 "Wet", 3 "Release", 4 "Threshold", 5 "Ratio" modulation; 6, 7 side
// chain. Without input 6 the side-chain setting falls back to the main input. Outputs 0, 1;
// a mono pass writes its result to both.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/effects/Dynamics.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
class Compressor
    : public DynamicsModuleInterface<DynamicsTools::SmootherAR, DynamicsTools::SmootherAR>
{
public:
    enum EParam : uint32_t
    {
        kConfOnlyComputeGain = 0,
        kWet,
        kInGainCompensated,
        kInputGain,
        kOutputGain,
        kAttack,
        kRelease,
        kThreshold,
        kRatio,
        kRatioInfinite,
        kKneeWidth,
        kMakeup,
        kStereoMode,
        kOutGainReduction,
        kLevelMeasureSmoothAR,
        kLevelMeasureAtMs,
        kLevelMeasureReMs,
        kLookaheadEnable,
        kLookaheadTimeMs,
        kConfStereo,
        kSideChain,
        kGRLimitEnable,
        kGRLimit,
        kNumParams
    };
    static constexpr uint32_t kParameterCount = kNumParams;
    static constexpr uint32_t kNumInputs = 8;
    static constexpr uint32_t kNumOutputs = 2;

    explicit Compressor(std::string inName = "Compressor");

    // Inspection for owners and tests.
    uint32_t GetLookaheadLength() const { return mLookahead; }
    int32_t GetDelayLineSize() const { return mAudioLines[0].GetSize(); }
    float GetMakeupGain() const { return mMakeupGain; }
    float GetBlockInputGain() const { return mInputGain; }
    float GetBlockOutputGain() const { return mOutputGain; }
    const DynamicsTools::SmootherAR& GetDetectorSmoother() const { return GetChild<0>(); }
    const DynamicsTools::SmootherAR& GetGainReductionSmoother() const { return GetChild<1>(); }

protected:
    void DynamicsSetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void DynamicsReset() override;
    bool DynamicsPrepareBlock(ModuleProcessContext& ioContext) override;
    void ComputeGain(ModuleProcessContext& ioContext) override;

private:
    float InputGainTarget();
    float OutputGainTarget();
    void ClearLines();
    // Gain to apply now with lookahead: writes inGain, lowers the gains still in the line so
    // that none lies above the straight line from now to inGain, answers the oldest one.
    float LookaheadGain(uint32_t inChannel, float inGain);
    float Delayed(uint32_t inChannel, float inSample);

    float mSampleRate = 0.0f;
    uint32_t mBlockSize = 0;
    std::array<DelayLine, 2> mAudioLines;
    std::array<DynamicsGainLine, 2> mGainLines;
    uint32_t mLookahead = 0;
    float mInputGain = 1.0f;
    float mOutputGain = 1.0f;
    bool mLinked = false;
    uint32_t mChannelPasses = 1;
    float mKneeWidth = 0.0f;
    bool mHardKnee = false;
    float mMakeupGain = 1.0f;
    bool mMakeup = false;
    bool mDetectorSmoothing = false;
    bool mInfiniteRatio = false;
    SmootherLPF mInputGainSmoother{0.05};
    SmootherLPF mOutputGainSmoother{0.05};
    SmootherLPF mRatioSmoother{0.05};
    SmootherLPF mThresholdSmoother{0.05};
    SmootherInterpLPF mWetSmoother{0.01};
    PageBlockStorage mBufferStorage;
    std::array<float*, 1> mBuffers{};
    bool mStereo = true;
    bool mSideChain = false;
    bool mGainFloorOn = false;
    float mGainFloor = -140.0f;
};

inline constexpr std::array<ParamRecord, Compressor::kNumParams> kCompressorParams{{
    kOnlyComputeGainRecord.StartNormalized(1.0f),
    IdentityParam(Compressor::kWet, "Wet"),
    CurveParam(Compressor::kInGainCompensated, "InGainCompensated", ModuleParam::eKindLinear,
               -36.0f, 36.0f, 1.0f)
        .StartPlain(0.0f),
    CurveParam(Compressor::kInputGain, "InputGain", ModuleParam::eKindLinear, -18.0f, 18.0f, 1.0f)
        .StartPlain(0.0f),
    CurveParam(Compressor::kOutputGain, "OutputGain", ModuleParam::eKindLinear, -36.0f, 36.0f,
               1.0f),
    CurveParam(Compressor::kAttack, "Attack", 4, 0.01f, 1000.0f, 10.0f),
    CurveParam(Compressor::kRelease, "Release", 4, 1.0f, 2000.0f, 3.0f),
    CurveParam(Compressor::kThreshold, "Threshold", ModuleParam::eKindLinear, -80.0f, 0.0f, 1.0f),
    CurveParam(Compressor::kRatio, "Ratio", 4, 1.0f, 100.0f, 9.0f),
    SwitchParam(Compressor::kRatioInfinite, "RatioInfinite").StartNormalized(0.0f),
    CurveParam(Compressor::kKneeWidth, "KneeWidth", ModuleParam::eKindLinear, 0.0f, 20.0f, 1.0f)
        .StartNormalized(0.0f),
    SwitchParam(Compressor::kMakeup, "Makeup"),
    SwitchParam(Compressor::kStereoMode, "StereoMode").StartNormalized(0.0f),
    IdentityParam(Compressor::kOutGainReduction, "OutGainReduction"),
    SwitchParam(Compressor::kLevelMeasureSmoothAR, "LevelMeasureSmoothAR").StartPlain(0.0f),
    CurveParam(Compressor::kLevelMeasureAtMs, "LevelMeasureAtMs", ModuleParam::eKindLinear, 0.01f,
               1000.0f, 1.0f)
        .StartPlain(0.1f),
    CurveParam(Compressor::kLevelMeasureReMs, "LevelMeasureReMs", ModuleParam::eKindLinear, 0.01f,
               1000.0f, 1.0f)
        .StartPlain(1.0f),
    SwitchParam(Compressor::kLookaheadEnable, "LookaheadEnable").StartNormalized(0.0f),
    CurveParam(Compressor::kLookaheadTimeMs, "LookaheadTimeMs", 4, 0.01f, 10.0f, 3.0f),
    SwitchParam(Compressor::kConfStereo, "ConfStereo").StartNormalized(1.0f),
    SwitchParam(Compressor::kSideChain, "SideChain").StartNormalized(0.0f),
    SwitchParam(Compressor::kGRLimitEnable, "GRLimitEnable").StartNormalized(0.0f),
    CurveParam(Compressor::kGRLimit, "GRLimit", ModuleParam::eKindLinear, -140.0f, 0.0f, 1.0f)
        .StartPlain(-140.0f),
}};
static_assert(IsWellFormedParamTable(kCompressorParams));
} // namespace Talvesk::dsp
