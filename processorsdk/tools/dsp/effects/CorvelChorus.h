#pragma once
// Chorus modelled on an analogue bucket-brigade circuit. Per channel: an input high-pass and
// anti-aliasing low-passes, an optional soft distortion, a clocked bucket-brigade line with
// added hiss, and reconstruction low-passes; the two lines are clock-modulated by the two
// outputs of the child "LFO" (one value per sample), normally in antiphase, and the wet signal
// is added to the dry one. Modes 0..2 fix the LFO rate, waveform, stereo phase and delay range;
// mode 3 takes them from the parameters.
//
// Ids 0..24 are the LFO's, 25..36 the chorus's own. Inputs: 0, 1 audio (a missing right input
// is fed from the left); 2 "WetMix" modulation; 3 "DepthMs" modulation (mode 3). Outputs: 0, 1
// audio; without output 1, output 0 carries the average of both wet channels.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/effects/EffectModuleBrigade.h"
#include "processorsdk/tools/dsp/effects/EffectModuleFilters.h"
#include "processorsdk/tools/dsp/effects/EffectModuleLfo.h"
#include "processorsdk/tools/engine/ModuleContainer.h"

#include "processorsdk/tools/dsp/effects/DryPathInput.h"
#include "processorsdk/tools/dsp/effects/SilenceSleep.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"
#include <array>
#include <cstdint>
#include <vector>

namespace Talvesk::dsp
{
class CorvelChorus : public ModuleContainer<EffectLfo>, public DryPathInput
{
public:
    // Holds audio longer than a fade: a cleared start ramps its input (ModuleVariant).
    static constexpr bool kDelaysAudio = true;
    enum EParam : uint32_t
    {
        kModeSelector = kChildParameterCount,
        kWetMix,
        kRateHz,
        kMidiSync,
        kRateSync,
        kDepthMs,
        kManLFOPhase,
        kNoiseGaindB,
        kWetMixKnobOn,
        kDistA,
        kDistB,
        kOutputGainLin,
        kEndParams
    };
    static constexpr uint32_t kParameterCount = kEndParams;
    // Own index of identifier inId.
    static constexpr uint32_t OwnIndex(uint32_t inId) { return inId - kChildParameterCount; }
    static constexpr uint32_t kMinCells = 4;

    // inRandomPhase: the LFO starts at a random phase; inCells: the bucket-brigade length (at
    // least 4). The effect section uses (true, 512).
    explicit CorvelChorus(bool inRandomPhase = true, uint32_t inCells = 512);

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    EffectLfo& GetLfo() { return GetChild<0>(); }
    int32_t GetMode() const { return mMode; }
    uint32_t GetCellCount() const { return mCells; }
    // Shortest and longest delay through the line (seconds), from the cell periods.
    double GetMinDelay() const { return static_cast<double>(mMinPeriod) * mCells; }
    double GetMaxDelay() const { return static_cast<double>(mMinPeriod + mPeriodSpan) * mCells; }
    float GetNoiseGain() const { return mNoiseGain; }
    // Replaces the clock seed of the hiss (reproducible renders); 0 is replaced by a fixed seed.
    void SetRandomSeed(uint32_t inSeed) { mRandomState = inSeed != 0 ? inSeed : 0x9E3779B9u; }
    // Sleeps on silence only with the hiss off: while it hisses the hiss is its sound.
    SilenceSleep& GetSilenceSleep() { return mSleep; }

private:
    enum EBuffer : uint32_t
    {
        kLfoOut = 0, // per channel: + channel
        kWetOut = 2,
        kWetGain = 4,
        kDryGain,
        kNumBuffers
    };
    using Brigade = BrigadeLine<std::vector<float>>;
    struct ChannelState
    {
        IirState<1> inputHighPass;
        IirState<4> lowPass4;
        IirState<1> lowPass7k2;
        IirState<1> bias;
        IirState<5> lowPass5;
        IirState<1> lowPass4k;
        IirState<2> hiss;
        IirCoefficients<2> hissCoefficients;
        Brigade brigade;
    };

    ModuleParam& Own(uint32_t inId) { return GetOwnParam(inId - kChildParameterCount); }
    bool OwnChanged(uint32_t inId) const { return IsOwnParamChanged(inId - kChildParameterCount); }
    void DesignFilters();
    uint32_t NextRandom();
    float ModulatedWetMix(const ModuleProcessContext& inContext);
    float RunBrigade(Brigade& ioBrigade, float inInput, float inLfo) const;
    float Ticks(float inLfo) const;
    void ClearToRest(float inLevel);

    float mSampleRate = 48000.0f;
    uint32_t mBlockSize = 0;
    int32_t mMode = 0;
    float mRate = 0.5f;
    uint32_t mCells = 512;
    float mMinPeriod = 0.0f;  // Tmin, seconds per cell
    float mPeriodSpan = 0.0f; // Tspan
    float mOutputGain = 1.0f;
    float mNoiseGain = 0.0f;
    float mNoiseScale = 0.0f;
    float mDistP = 0.0f;
    float mDistQ = 0.0f;
    // The distortion curve rises on [-limit, limit]; its argument is held inside.
    float mDistLimit = 1.0f;
    bool mDistortionActive = false;
    bool mRecompute = true;
    uint32_t mRandomState = 0x9E3779B9u;

    SmootherInterpLPF mWetSmoother{0.01};

    IirCoefficients<1> mInputHighPass;
    IirCoefficients<4> mLowPass4;
    IirCoefficients<1> mLowPass7k2;
    IirCoefficients<1> mBiasHighPass;
    IirCoefficients<5> mLowPass5;
    IirCoefficients<1> mLowPass4k;
    std::array<ChannelState, 2> mChannels;

    SilenceSleep mSleep;
    float mRestLevel = 0.0f; // the level the lines were last set to rest at
    std::array<uint64_t, 2> mLoudTicks{}; // each line's tick count at its last loud block

    PageBlockStorage mBufferStorage;
    std::array<float*, kNumBuffers> mBuffers{};
};

// The CorvelChorus's own records, by own index (CorvelChorus::OwnIndex(identifier)).
inline constexpr std::array<ParamRecord, CorvelChorus::OwnIndex(CorvelChorus::kEndParams)>
    kCorvelChorusParams{{
        DiscreteParam(CorvelChorus::OwnIndex(CorvelChorus::kModeSelector), "ModeSelector", 4, 0.0f,
                      1.0f),
        CurveParam(CorvelChorus::OwnIndex(CorvelChorus::kWetMix), "WetMix",
                   ModuleParam::eKindLinear, 0.0f, 1.0f, 1.0f),
        CurveParam(CorvelChorus::OwnIndex(CorvelChorus::kRateHz), "RateHz", 4, 0.05f, 15.0f, 4.0f)
            .StartPlain(0.4038f),
        SwitchParam(CorvelChorus::OwnIndex(CorvelChorus::kMidiSync), "MidiSync"),
        DiscreteParam(CorvelChorus::OwnIndex(CorvelChorus::kRateSync), "RateSync",
                      static_cast<uint32_t>(tables::SyncedRateTable.size()), 0.0f, 1.0f),
        CurveParam(CorvelChorus::OwnIndex(CorvelChorus::kDepthMs), "DepthMs", 4, 0.0f, 10.0f, 3.0f)
            .StartPlain(4.435f),
        CurveParam(CorvelChorus::OwnIndex(CorvelChorus::kManLFOPhase), "ManLFOPhase", 4, 0.0f,
                   180.0f, 2.2f),
        CurveParam(CorvelChorus::OwnIndex(CorvelChorus::kNoiseGaindB), "NoiseGaindB",
                   ModuleParam::eKindLinear, -60.0f, 60.0f, 1.0f),
        SwitchParam(CorvelChorus::OwnIndex(CorvelChorus::kWetMixKnobOn), "WetMixKnobOn"),
        CurveParam(CorvelChorus::OwnIndex(CorvelChorus::kDistA), "DistA", ModuleParam::eKindLinear,
                   0.0f, 1.0f, 1.0f),
        CurveParam(CorvelChorus::OwnIndex(CorvelChorus::kDistB), "DistB", ModuleParam::eKindLinear,
                   0.0f, 1.0f, 1.0f),
        CurveParam(CorvelChorus::OwnIndex(CorvelChorus::kOutputGainLin), "OutputGainLin",
                   ModuleParam::eKindLinear, 1.0f, 10.0f, 1.0f),
    }};
static_assert(IsWellFormedParamTable(kCorvelChorusParams));
} // namespace Talvesk::dsp
