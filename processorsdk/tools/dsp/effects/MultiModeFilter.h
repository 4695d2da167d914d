#pragma once
// Stereo multimode filter with 21 internal modes: first-order low/high/band-pass, one to three
// cascaded trapezoidal state-variable sections (low, high, band, all-pass, notch, bell) and two
// combs. Block-rate or audio-rate FM, per-mode gain compensation, a resonance-dependent drive
// compensation with saturating integrators ("BassComp"), crossfades on mode changes and an
// automatic bypass when fully open. The owner installs the mode map "Mode" walks through.
//
// Inputs: 0, 1 audio; 2 audio-rate FM source (read only when connected); 3 "Freq"/"CombFreq",
// 4 "Q", 5 "Gain", 6 "FMAmount" modulation (first sample, when connected). Outputs: 0, 1; with
// "Stereo" off the right output repeats the left result.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/effects/DelayLine.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
class MultiModeFilter : public UnitModule
{
public:
    enum EParam : uint32_t
    {
        kStereo = 0,
        kMode,
        kFreq,
        kCombFreq,
        kQ,
        kGain,
        kFMAmount,
        kConfBypassOnOpen,
        kConfFadeOnModeChange,
        kConfGainCompensationOn,
        kBassComp,
        kConfFMAudioRate,
        kNumParams
    };
    static constexpr uint32_t kParameterCount = kNumParams;
    static constexpr uint32_t kNumInputs = 7;
    static constexpr uint32_t kNumOutputs = 2;
    static constexpr uint32_t kNumModeIds = 21;
    static constexpr uint32_t kFadeBlocks = 25;

    enum EFamily : uint32_t
    {
        eFirstOrder = 0,
        eStateVariable = 1,
        eComb = 2
    };

    explicit MultiModeFilter(std::string inName = "MultiModeFilter");

    // Installs the "Mode" position -> internal mode map (entries 0..20; others dropped) and makes
    // "Mode" discrete over it, value 0. Ignored once the module has been set up.
    void SetModeMap(const std::vector<uint32_t>& inModes);
    // The same installation, named for the effect section.
    void SetAvailableModes(const std::vector<uint32_t>& inModes) { SetModeMap(inModes); }
    const std::vector<uint32_t>& GetAvailableModes() const { return mModeMap; }
    // Position of each internal mode in the map as a float, -1 when not listed.
    const std::array<float, kNumModeIds>& GetModePositions() const { return mPositions; }
    float GetModePosition(uint32_t inMode) const
    {
        return inMode < kNumModeIds ? mPositions[inMode] : -1.0f;
    }

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    // Gain compensation in dB for a state-variable mode at resonance inQ (before the on/off
    // switch and the BassComp rule).
    static float CompensationDb(uint32_t inMode, float inQ);
    // Drive compensation in dB at resonance inQ.
    static float DriveCompensationDb(float inQ);
    static EFamily FamilyOf(uint32_t inMode);
    static uint32_t SectionsOf(uint32_t inMode);

    // Inspection for owners and tests.
    uint32_t GetCurrentMode() const { return mMode; }
    uint32_t GetFadeState() const { return mFadeState; }
    bool IsBypassing() const { return mBypassing; }
    float GetCutoff() const { return mCutoff; }

private:
    enum EBuffer : uint32_t
    {
        kDelayBuffer = 0,
        kGainCompBuffer,
        kDriveCompBuffer,
        kCutoffBuffer,
        kNumBuffers
    };

    struct SvfCoefficients
    {
        float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, m0 = 0.0f, m1 = 0.0f, m2 = 0.0f;
    };

    float Plain(uint32_t inId) { return mParams[inId].GetPlainValue(); }
    float Normalized(uint32_t inId) { return mParams[inId].GetNormalized(); }
    float Modulated(const ModuleProcessContext& inContext, uint32_t inId, uint32_t inChannel);
    uint32_t MappedMode();
    void ApplyMode(const ModuleProcessContext& inContext, bool inFirst);
    void ClearFamilyStates();
    SvfCoefficients DesignSvf(float inCutoff) const;
    void DesignFirstOrder(float inCutoff);
    void SetSvfTargets(const SvfCoefficients& inC, bool inJump);
    float GainCompensation() const;
    float SafeCutoff(float inCutoff) const;

    void ProcessFirstOrder(const ModuleProcessContext& inContext, uint32_t inFrames);
    void ProcessStateVariable(const ModuleProcessContext& inContext, uint32_t inFrames);
    void ProcessComb(const ModuleProcessContext& inContext, uint32_t inFrames);

    PageBlockStorage mBufferStorage;
    std::array<float*, kNumBuffers> mBuffers{};
    std::vector<uint32_t> mModeMap;
    std::array<float, kNumModeIds> mPositions{};
    bool mConfigured = false;

    bool mStereo = false;
    uint32_t mMode = 1;
    uint32_t mFamily = eStateVariable;
    uint32_t mSections = 1;
    float mBandPassFactor = 1.0f;
    float mCutoff = 20000.0f;
    float mQ = 0.70710677f;
    float mInvQ = 1.41421354f;
    float mCombFeedbackTarget = 0.0f;
    float mBellGain = 1.0f;

    bool mBypassOnOpen = false;
    bool mBypassing = false;
    bool mFadeOnModeChange = false;
    bool mGainCompOn = true;
    bool mBassComp = false;
    bool mDriveCompActive = false;
    bool mAudioRateFM = false;
    bool mPerSampleFM = false;

    uint32_t mFadeState = 0;
    uint32_t mFadeCounter = 0;
    float mFadeStep = 0.0f;
    bool mPendingChange = false;

    // First order: two stages, per channel.
    float mB0 = 0.0f, mB1 = 0.0f, mA1 = 0.0f;
    float mHb0 = 0.0f, mHb1 = 0.0f, mHa1 = 0.0f;
    std::array<std::array<float, 2>, 2> mFirstOrderState{};

    // State-variable: ramped a1, a2, a3, m1; set m0, m2; three sections of two states per
    // channel.
    std::array<float, 4> mSvfCurrent{};
    std::array<float, 4> mSvfTarget{};
    std::array<float, 4> mSvfIncrement{};
    float mM0 = 0.0f;
    float mM2 = 1.0f;
    std::array<std::array<float, 6>, 2> mSvfState{};

    std::array<DelayLineBase<float>, 2> mCombLines{};
    float mCombFeedback = 0.0f;

    float mSampleRate = 48000.0f;
    float mInvSampleRate = 1.0f / 48000.0f;
    uint32_t mBlockSize = 0;
    float mInvBlockSize = 1.0f;
    float mFreqMin = 20.0f;
    float mFreqMax = 20000.0f;

    SmootherLPF mCutoffSmoother{0.004};
    SmootherLPF mBellSmoother{0.004};
    SmootherLPF mQSmoother{0.1};
    SmootherSRL mCombSmoother{0.03f};
    SmootherInterpLPF mGainCompSmoother{0.01};
    SmootherInterpLPF mDriveCompSmoother{0.01};
    float mFMAmount = 0.0f;
};

inline constexpr std::array<ParamRecord, MultiModeFilter::kNumParams> kMultiModeFilterParams{{
    IdentityParam(MultiModeFilter::kStereo, "Stereo"),
    DiscreteParam(MultiModeFilter::kMode, "Mode", MultiModeFilter::kNumModeIds, 0.0f, 1.0f)
        .StartPlain(1.0f),
    CurveParam(MultiModeFilter::kFreq, "Freq", 4, 20.0f, 20000.0f, 6.0f).StartPlain(20000.0f),
    CurveParam(MultiModeFilter::kCombFreq, "CombFreq", 4, 20.0f, 2000.0f, 6.0f).StartPlain(2000.0f),
    CurveParam(MultiModeFilter::kQ, "Q", 4, 0.5f, 15.0f, 5.0f).StartPlain(0.70710677f),
    CurveParam(MultiModeFilter::kGain, "Gain", ModuleParam::eKindLinear, -15.0f, 15.0f, 1.0f)
        .StartPlain(0.0f),
    IdentityParam(MultiModeFilter::kFMAmount, "FMAmount"),
    IdentityParam(MultiModeFilter::kConfBypassOnOpen, "ConfBypassOnOpen"),
    IdentityParam(MultiModeFilter::kConfFadeOnModeChange, "ConfFadeOnModeChange"),
    IdentityParam(MultiModeFilter::kConfGainCompensationOn, "ConfGainCompensationOn")
        .StartNormalized(1.0f),
    IdentityParam(MultiModeFilter::kBassComp, "BassComp"),
    SwitchParam(MultiModeFilter::kConfFMAudioRate, "ConfFMAudioRate"),
}};
static_assert(IsWellFormedParamTable(kMultiModeFilterParams));
} // namespace Talvesk::dsp
