#pragma once
// Stereo flanger modelled on an analogue bucket-brigade circuit. Per channel: an input
// low-pass, a 256-cell bucket-brigade delay clocked by an exponential oscillator model from a
// control voltage, a clipping output stage, reconstruction low-passes, and a filtered,
// level-dependent regeneration path. The control voltage is a manual offset minus the sweep of
// the child "LFO" (triangle, free or tempo-synced, one value per sample); the right channel may
// run the mirrored voltage.
//
// The delay is the shared bucket-brigade line of EffectModuleBrigade.h at its own clock.
//
// Ids 0..24 are the LFO's, 25..33 the flanger's own. Inputs: 0, 1 audio; 2 "MixWet" and
// 3 "ManualRange" modulation. Outputs: 0, 1 audio.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/effects/DryPathInput.h"
#include "processorsdk/tools/dsp/effects/EffectModuleBrigade.h"
#include "processorsdk/tools/dsp/effects/EffectModuleFilters.h"
#include "processorsdk/tools/dsp/effects/EffectModuleLfo.h"
#include "processorsdk/tools/dsp/effects/SilenceSleep.h"
#include "processorsdk/tools/engine/ModuleContainer.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
class FlangerBelLite : public ModuleContainer<EffectLfo>, public DryPathInput
{
public:
    // Holds audio longer than a fade: a cleared start ramps its input (ModuleVariant).
    static constexpr bool kDelaysAudio = true;
    enum EParam : uint32_t
    {
        kMixWet = kChildParameterCount,
        kRegen,
        kAutoRateUnSync,
        kAutoRateSync,
        kAutoSync,
        kAutoDepth,
        kManualRange,
        kReverseMod,
        kStereoInputMix,
        kEndParams
    };
    static constexpr uint32_t kParameterCount = kEndParams;
    // Own index of identifier inId.
    static constexpr uint32_t OwnIndex(uint32_t inId) { return inId - kChildParameterCount; }
    static constexpr uint32_t kCells = 256;
    // Clock ticks a sample may take: far above the clock model's ceiling at any supported rate,
    // it only bounds the tick loop against a corrupt clock value (the line's own bound).
    static constexpr uint32_t kMaxTicksPerSample = kCells;

    explicit FlangerBelLite(std::string inName = "FlangerBelLite");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    EffectLfo& GetLfo() { return GetChild<0>(); }
    // The circuit never settles on an exact float state: it sleeps once silence has left it
    // below the flush threshold, and wakes from its rest point.
    SilenceSleep& GetSilenceSleep() { return mSleep; }

    // Clock frequency (Hz) of a control voltage.
    static float ClockFrequency(float inControlVoltage);
    // The reconstruction kernel.
    static float Kernel(float inX) { return BrigadeKernel(inX); }

private:
    enum EBuffer : uint32_t
    {
        kScaledInput = 0, // per channel: + channel
        kFiltered = 2,
        kLfoOut = 4,
        kControlVoltage = 6,
        kClock = 8,
        kWetOut = 10,
        kMonoMix = 12,
        kFade = 14,
        kDryGain,
        kWetGain,
        kNumBuffers
    };
    using Brigade = BrigadeLine<std::array<float, kCells>>;
    struct ChannelState
    {
        IirState<2> input;
        IirState<1> bias;
        IirState<3> lowPass1;
        IirState<3> lowPass2;
        IirState<1> highPassHalfHz;
        IirState<1> highPass380;
        IirState<1> highPass11;
        IirState<1> lowPass7k6;
        float regeneration = 0.0f; // v
        Brigade brigade;
    };

    ModuleParam& Own(uint32_t inId) { return GetOwnParam(inId - kChildParameterCount); }
    bool OwnChanged(uint32_t inId) const { return IsOwnParamChanged(inId - kChildParameterCount); }
    void DesignFilters();
    void ClearFilterStates();
    // The lines and filters as they settled; the lines' clocks as they are.
    void WakeFromSettled();
    float RunBrigade(ChannelState& ioChannel, float inClock, float inFiltered) const;

    float mSampleRate = 48000.0f;
    uint32_t mBlockSize = 0;
    float mFreeRate = 0.5f;
    float mDepth = 0.0f;
    float mManual = 0.0f;
    float mRegenAmount = 0.0f;

    SmootherInterpLPF mWetSmoother{0.01};
    std::array<SmootherSRL, 2> mVoltageSmoothers{SmootherSRL{0.01f}, SmootherSRL{0.01f}};
    SmootherSRL mInputMixSmoother{0.01f};

    IirCoefficients<2> mInputLowPass;
    IirCoefficients<1> mBiasHighPass;
    IirCoefficients<3> mLowPass1;
    IirCoefficients<3> mLowPass2;
    IirCoefficients<1> mHighPassHalfHz;
    IirCoefficients<1> mHighPass380;
    IirCoefficients<1> mHighPass11;
    IirCoefficients<1> mLowPass7k6;
    std::array<ChannelState, 2> mChannels;
    std::array<ChannelState, 2> mSettled; // the state the flanger went to sleep in

    SilenceSleep mSleep;

    PageBlockStorage mBufferStorage;
    std::array<float*, kNumBuffers> mBuffers{};
};

// The FlangerBelLite's own records, by own index (FlangerBelLite::OwnIndex(identifier)).
inline constexpr std::array<ParamRecord, FlangerBelLite::OwnIndex(FlangerBelLite::kEndParams)>
    kFlangerBelLiteParams{{
        CurveParam(FlangerBelLite::OwnIndex(FlangerBelLite::kMixWet), "MixWet", 4, 0.0f, 1.0f,
                   -1.87f),
        CurveParam(FlangerBelLite::OwnIndex(FlangerBelLite::kRegen), "Regen", 4, 0.0f, 1.0f, 2.0f),
        CurveParam(FlangerBelLite::OwnIndex(FlangerBelLite::kAutoRateUnSync), "AutoRateUnSync", 4,
                   0.016835f, 5.0f, 6.0f),
        DiscreteParam(FlangerBelLite::OwnIndex(FlangerBelLite::kAutoRateSync), "AutoRateSync", 28,
                      0.0f, 1.0f),
        IdentityParam(FlangerBelLite::OwnIndex(FlangerBelLite::kAutoSync), "AutoSync"),
        CurveParam(FlangerBelLite::OwnIndex(FlangerBelLite::kAutoDepth), "AutoDepth",
                   ModuleParam::eKindLinear, 0.0f, 5.45f, 1.0f),
        CurveParam(FlangerBelLite::OwnIndex(FlangerBelLite::kManualRange), "ManualRange",
                   ModuleParam::eKindLinear, 0.0f, 5.264f, 1.0f),
        SwitchParam(FlangerBelLite::OwnIndex(FlangerBelLite::kReverseMod), "ReverseMod"),
        SwitchParam(FlangerBelLite::OwnIndex(FlangerBelLite::kStereoInputMix), "Stereo Input Mix"),
    }};
static_assert(IsWellFormedParamTable(kFlangerBelLiteParams));
} // namespace Talvesk::dsp
