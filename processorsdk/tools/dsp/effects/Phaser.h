#pragma once
// Stereo phaser: per channel a cascade of 2 to 12 identical first-order allpass stages with
// feedback from the last stage to the cascade input, mixed with the dry signal by a wet gain and
// a feedback-dependent level compensation. The break frequency is swept by the child "LFO" (one
// value per block; the right channel's LFO can be phase-shifted) and by an external input; the
// per-sample coefficient glides at a bounded slope, so sweeps and jumps do not click.
//
// Parameter ids 0..24 are the LFO's, 25..31 the phaser's own. Inputs: 0, 1 audio; 2 "Gain"
// modulation; 3 LFO rate modulation; 4 "Feedback" modulation; 5 "Freq" modulation. Outputs:
// 0, 1 audio.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/effects/EffectModuleLfo.h"
#include "processorsdk/tools/dsp/effects/SilenceSleep.h"
#include "processorsdk/tools/engine/ModuleContainer.h"

#include <array>
#include <cstdint>

namespace Talvesk::dsp
{
class Phaser : public ModuleContainer<EffectLfo>
{
public:
    enum EParam : uint32_t
    {
        kGain = kChildParameterCount,
        kFreq,
        kNPoles,
        kFeedback,
        kLFOAmount,
        kStereo,
        kLFOWaveform,
        kEndParams
    };
    // Own index of identifier inId.
    static constexpr uint32_t OwnIndex(uint32_t inId) { return inId - kChildParameterCount; }
    static constexpr uint32_t kParameterCount = kEndParams;
    static constexpr uint32_t kMaxStages = 12;
    // Level compensation by 100 x feedback; the last entry repeats the one before.
    static const std::array<float, 101> kCompensation;

    Phaser();

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    EffectLfo& GetLfo() { return GetChild<0>(); }
    SilenceSleep& GetSilenceSleep() { return mSleep; }
    uint32_t GetStageCount() const { return mStages; }
    // Allpass coefficient of a break frequency at this module's rate.
    float CoefficientFor(float inFrequency) const;

private:
    enum EBuffer : uint32_t
    {
        kLfoLeft = 0,
        kFeedbackBuffer,
        kCompensationBuffer,
        kGainBuffer,
        kInverseBuffer,
        kCoefLeft,
        kCoefRight,
        kLfoRight,
        kNumBuffers
    };
    struct Channel
    {
        float previousInput = 0.0f;
        std::array<float, kMaxStages> previous{};
        std::array<float, kMaxStages> current{};
    };

    ModuleParam& Own(uint32_t inId) { return GetOwnParam(inId - kChildParameterCount); }
    bool OwnChanged(uint32_t inId) const { return IsOwnParamChanged(inId - kChildParameterCount); }
    void UpdateStaticCoefficient();
    void ClearStages();
    void RunChannel(Channel& ioChannel, const float* inInput, float* outOutput,
                    const float* inCoefficients, uint32_t inCount) const;

    float mSampleRate = 48000.0f;
    float mTwiceRate = 96000.0f;
    uint32_t mBlockSize = 0;
    float mOmega = 0.0f;
    float mStaticCoefficient = 0.0f;
    uint32_t mStages = 2;
    float mHalfAmount = 0.0f;
    bool mLfoActive = false;
    SilenceSleep mSleep;
    int32_t mWaveform = 0;
    std::array<Channel, 2> mChannels;

    SmootherInterpLPF mFeedbackSmoother{0.01};
    SmootherInterpLPF mGainSmoother{0.01};
    SmootherSRL mCoefSmootherLeft{0.01f};
    SmootherSRL mCoefSmootherRight{0.01f};

    PageBlockStorage mBufferStorage;
    std::array<float*, kNumBuffers> mBuffers{};
};

// The phaser's own records, by own index (Phaser::OwnIndex(identifier)).
inline constexpr std::array<ParamRecord, Phaser::OwnIndex(Phaser::kEndParams)> kPhaserParams{{
    CurveParam(Phaser::OwnIndex(Phaser::kGain), "Gain", ModuleParam::eKindLinear, 0.0f, 1.0f, 1.0f),
    CurveParam(Phaser::OwnIndex(Phaser::kFreq), "Freq", 4, 30.0f, 15000.0f, 6.0f),
    DiscreteParam(Phaser::OwnIndex(Phaser::kNPoles), "NPoles", 6, 2.0f, 2.0f),
    CurveParam(Phaser::OwnIndex(Phaser::kFeedback), "Feedback", ModuleParam::eKindLinear, 0.0f,
               0.99f, 1.0f),
    CurveParam(Phaser::OwnIndex(Phaser::kLFOAmount), "LFOAmount", 4, 0.0f, 1.0f, 2.6f),
    CurveParam(Phaser::OwnIndex(Phaser::kStereo), "Stereo", ModuleParam::eKindLinear, 0.0f, 180.0f,
               1.0f),
    DiscreteParam(Phaser::OwnIndex(Phaser::kLFOWaveform), "LFOWaveform", 6, 0.0f, 1.0f),
}};
static_assert(IsWellFormedParamTable(kPhaserParams));
} // namespace Talvesk::dsp
