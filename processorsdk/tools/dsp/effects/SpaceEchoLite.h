#pragma once
// Tape echo: a stereo model of a single-head tape delay whose delay time is the tape speed.
// Record path: input gain (the tape runs hot by "ConfInGainCompensated" + 20 dB, compensated at
// the output), volume, high-pass and low-pass tone filters (rate-limited so a sweep cannot
// click), a pre-emphasis shelf; the fed-back playback joins it on the tape. The transport and
// playback head (wow, flutter, drift, saturation, de-emphasis, head losses, head bump) are in
// TapeEchoTransport. Stereo mode keeps one tape per side (the right up to 20 % longer);
// ping-pong records the left playback on the right tape. An envelope follower on the recording
// level drives the "PeakMeter" indicator.
//
// Inputs: 0 left, 1 right (the left stands in when missing), 2 "DryWet", 3 delay time, 4
// "DelayTimeFine", 5 "Intensity", 6 "InputVolume", 7 "StereoWidth" / "StereoWidthPP", 8
// "HPFreq", 9 "LPFreq" modulation. Outputs: 0 left, 1 right.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/effects/Delay.h"
#include "processorsdk/tools/dsp/effects/DryPathInput.h"
#include "processorsdk/tools/dsp/effects/EnvFollower.h"
#include "processorsdk/tools/dsp/effects/SilenceSleep.h"
#include "processorsdk/tools/dsp/effects/TapeEchoTransport.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
class SpaceEchoLite : public UnitModule, public DryPathInput
{
public:
    // Holds audio longer than a fade: a cleared start ramps its input (ModuleVariant).
    static constexpr bool kDelaysAudio = true;
    enum EParam : uint32_t
    {
        kInputVolume = 0,
        kDelayTime,
        kDelayTimeFine,
        kIntensity,
        kDryWet,
        kDelayTimeType,
        kDelayTimeSynced,
        kDelayType,
        kStereoWidth,
        kStereoWidthPP,
        kLPFreq,
        kHPFreq,
        kPeakMeter,
        kConfInGainCompensated,
        kNumParams
    };
    static constexpr uint32_t kParameterCount = kNumParams;
    static constexpr uint32_t kNumInputs = 10;
    static constexpr uint32_t kNumOutputs = 2;
    static constexpr float kFeedbackScale = 0.915f;
    static constexpr float kPeakThreshold = 0.4f;

    explicit SpaceEchoLite(std::string inName = "TapeEcho");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    // Synced note value inWholeNotes in seconds at the current tempo and delay-time type,
    // limited to 10 ms .. 4 s before the triplet/dotted factor.
    float SyncedSeconds(float inWholeNotes) const;
    // Replaces the clock seed of the wow, flutter and drift (reproducible renders).
    void SetRandomSeed(uint32_t inSeed) { mTransport.Seed(inSeed); }

    // Inspection for owners and tests.
    EnvFollower& GetEnvFollower() { return mEnvFollower; }
    const TapeEchoTransport& GetTransport() const { return mTransport; }
    const std::vector<float>& GetSyncedValues() const { return mSyncedValues; }
    float GetTempo() const { return mTempo; }
    float GetInputGain() const { return mInputGain; }
    float GetOutputCompensation() const { return mOutputCompensation; }
    float GetDelayTarget(uint32_t inChannel) const { return mDelayTarget[inChannel]; }
    float GetFeedbackTarget() const { return static_cast<float>(mFeedbackSmoother.target); }
    float GetLowPassFrequency() const { return mLowPassFreq; }
    float GetHighPassFrequency() const { return mHighPassFreq; }
    int32_t GetDelayType() const { return mDelayType; }
    int32_t GetDelayTimeType() const { return mDelayTimeType; }
    SilenceSleep& GetSilenceSleep() { return mSleep; }

private:
    float Modulated(uint32_t inParam, const ModuleProcessContext& inContext, uint32_t inChannel);
    // Left and right delay targets (samples) for the block, clamped to 10 ms .. 4 s.
    void ComputeDelayTargets(const ModuleProcessContext& inContext, float inRightFactor);
    void UpdateToneFilters(bool inLowPass, bool inHighPass);

    std::vector<float> mSyncedValues;
    EnvFollower mEnvFollower;
    TapeEchoTransport mTransport;

    int32_t mDelayTimeType = 0;
    int32_t mDelayType = 0;
    float mTempo = 100.0f;
    float mInputGain = 1.0f;
    float mOutputCompensation = 1.0f;
    std::array<float, 2> mDelayTarget{};

    BiquadCoefficients mInputHighPass;
    BiquadCoefficients mInputLowPass;
    std::array<BiquadState, 2> mInputHighPassState{};
    std::array<BiquadState, 2> mInputLowPassState{};
    std::array<BiquadState, 2> mPreEmphasisState{};
    float mHighPassFreq = 20.0f;
    float mLowPassFreq = 20000.0f;
    SmootherSRL mHighPassLimiter{0.004f};
    SmootherSRL mLowPassLimiter{0.004f};

    SmootherInterpLPF mFeedbackSmoother{0.1};
    SmootherInterpLPF mWidthSmoother{0.01};
    SmootherInterpLPF mPingPongSmoother{0.1};
    SmootherInterpLPF mVolumeSmoother{0.1};
    SmootherInterpLPF mWetSmoother{0.2};

    PageBlockStorage mBufferStorage;
    float* mRamp = nullptr;
    float* mPingPongWidth = nullptr;
    float* mWetGain = nullptr;
    float* mDryGain = nullptr;
    float* mVolume = nullptr;
    float* mEnvelopeIn = nullptr;
    float* mEnvelopeOut = nullptr;
    float* mGainedLeft = nullptr;
    float* mGainedRight = nullptr;

    float mSampleRate = 48000.0f;
    float mInvSampleRate = 1.0f / 48000.0f;
    float mSamplesPerMs = 48.0f;
    uint32_t mBlockSize = 0;
    uint32_t mBlockCapacity = 0;
    SilenceSleep mSleep;
};

inline constexpr std::array<ParamRecord, SpaceEchoLite::kNumParams> kSpaceEchoLiteParams{{
    CurveParam(SpaceEchoLite::kInputVolume, "InputVolume", ModuleParam::eKindLinear, -12.0f, 12.0f,
               1.0f),
    CurveParam(SpaceEchoLite::kDelayTime, "DelayTime", 2, 10.0f, 1000.0f, 3.0f),
    CurveParam(SpaceEchoLite::kDelayTimeFine, "DelayTimeFine", 6, -50.0f, 50.0f, 3.0f),
    CurveParam(SpaceEchoLite::kIntensity, "Intensity", ModuleParam::eKindLinear, 0.0f, 1.2f, 1.0f),
    CurveParam(SpaceEchoLite::kDryWet, "DryWet", 5, 0.0f, 1.0f, -2.0f),
    DiscreteParam(SpaceEchoLite::kDelayTimeType, "DelayTimeType", 4, 0.0f, 1.0f),
    DiscreteParam(SpaceEchoLite::kDelayTimeSynced, "DelayTimeSynced",
                  static_cast<uint32_t>(tables::SyncedDelayTable.size()), 0.0f, 1.0f),
    SwitchParam(SpaceEchoLite::kDelayType, "DelayType"),
    IdentityParam(SpaceEchoLite::kStereoWidth, "StereoWidth"),
    IdentityParam(SpaceEchoLite::kStereoWidthPP, "StereoWidthPP"),
    CurveParam(SpaceEchoLite::kLPFreq, "LPFreq", 4, 250.0f, 20000.0f, 6.0f).StartNormalized(1.0f),
    CurveParam(SpaceEchoLite::kHPFreq, "HPFreq", 4, 20.0f, 10000.0f, 6.0f).StartNormalized(0.0f),
    IdentityParam(SpaceEchoLite::kPeakMeter, "PeakMeter"),
    CurveParam(SpaceEchoLite::kConfInGainCompensated, "ConfInGainCompensated",
               ModuleParam::eKindLinear, -36.0f, 36.0f, 1.0f)
        .StartPlain(0.0f),
}};
static_assert(IsWellFormedParamTable(kSpaceEchoLiteParams));
} // namespace Talvesk::dsp
