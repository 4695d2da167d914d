#pragma once
// Octaver delay: the pitch-shift delay alone (mode 0) or two of them in a loop whose echoes
// alternate between two pitches (modes 1 and 2). In the loop the first voice never feeds back
// on itself: its echo, scaled by the feedback, feeds the second voice (shifted to 12 - shift or
// -12 - shift), whose echo, scaled again, returns to the first voice one block later; both are
// heard. So with no shift in mode 1 every second repeat climbs an octave. One set of delay,
// filter, spray and detune controls drives both voices (detune with opposite signs), and a
// dry/wet control keeps the dry signal at full level up to the middle.
//
// Inputs: 0, 1 audio; 2 "DryWet", 3 "DelayTimeMs"/"DelayTimeSynced", 4 "Feedback", 5 "HPFreq",
// 6 "LPFreq", 7 "PitchShift", 8 "Spray", 9 "DelayOffset", 10 "Detune" modulation.
// Outputs: 0, 1 dry and wet mixed.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/effects/PitchShiftDelay.h"
#include "processorsdk/tools/dsp/effects/SilenceSleep.h"
#include "processorsdk/tools/engine/ModuleContainer.h"

#include "processorsdk/tools/dsp/effects/DryPathInput.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"
#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
class OctaverDelay : public ModuleContainer<PitchShiftDelay, PitchShiftDelay>, public DryPathInput
{
public:
    // Holds audio longer than a fade: a cleared start ramps its input (ModuleVariant).
    static constexpr bool kDelaysAudio = true;
    // Own parameter identifiers.
    enum EParam : uint32_t
    {
        kMode = kChildParameterCount,
        kStereo,
        kDryWet,
        kDelayTimeMs,
        kDelayTimeSynced,
        kFeedback,
        kPitchShift,
        kWindow,
        kSpray,
        kHPFreq,
        kLPFreq,
        kMidiSync,
        kRateSyncedType,
        kDelayOffset,
        kDetune,
        kEndParams
    };
    static constexpr uint32_t kParameterCount = kEndParams;
    // Own index of identifier inId.
    static constexpr uint32_t OwnIndex(uint32_t inId) { return inId - kChildParameterCount; }
    static constexpr uint32_t kNumInputs = 11;
    static constexpr uint32_t kNumOutputs = 2;
    static constexpr uint32_t kSecondVoice = PitchShiftDelay::kParameterCount;

    explicit OctaverDelay(std::string inName = "OctaverDelay");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    PitchShiftDelay& FirstVoice() { return GetChild<0>(); }
    PitchShiftDelay& SecondVoice() { return GetChild<1>(); }
    int32_t GetMode() const { return mMode; }
    SilenceSleep& GetSilenceSleep() { return mSleep; }

private:
    enum EBuffer : uint32_t
    {
        kWetGain = 0,
        kDryGain,
        kFeedbackGain,
        kV1InLeft,
        kV1InRight,
        kV1OutLeft,
        kV1OutRight,
        kV2InLeft,
        kV2InRight,
        kV2OutLeft,
        kV2OutRight,
        kNumBuffers
    };

    ModuleParam& Own(uint32_t inId) { return GetOwnParam(inId - kChildParameterCount); }
    bool OwnChanged(uint32_t inId) const { return IsOwnParamChanged(inId - kChildParameterCount); }
    // The own parameter's plain value, moved by modulation input inChannel when connected.
    float Modulated(const ModuleProcessContext& inContext, uint32_t inId, uint32_t inChannel);
    void SetBothVoices(uint32_t inLocalId, float inValue);

    PageBlockStorage mBufferStorage;
    std::array<float*, kNumBuffers> mBuffers{};
    uint32_t mBlockSize = 0;
    int32_t mMode = 0;
    SilenceSleep mSleep;
    SmootherInterpLPF mDryWetSmoother{0.01};
    SmootherInterpLPF mFeedbackSmoother{0.05};
};

// The OctaverDelay's own records, by own index (OctaverDelay::OwnIndex(identifier)).
inline constexpr std::array<ParamRecord, OctaverDelay::OwnIndex(OctaverDelay::kEndParams)>
    kOctaverDelayParams{{
        DiscreteParam(OctaverDelay::OwnIndex(OctaverDelay::kMode), "Mode", 3, 0.0f, 1.0f),
        IdentityParam(OctaverDelay::OwnIndex(OctaverDelay::kStereo), "Stereo")
            .StartNormalized(1.0f),
        IdentityParam(OctaverDelay::OwnIndex(OctaverDelay::kDryWet), "DryWet"),
        CurveParam(OctaverDelay::OwnIndex(OctaverDelay::kDelayTimeMs), "DelayTimeMs",
                   ModuleParam::eKindLinear, 1.0f, 2000.0f, 1.0f),
        DiscreteParam(OctaverDelay::OwnIndex(OctaverDelay::kDelayTimeSynced), "DelayTimeSynced",
                      static_cast<uint32_t>(tables::SyncedDelayTable.size()), 0.0f, 1.0f),
        IdentityParam(OctaverDelay::OwnIndex(OctaverDelay::kFeedback), "Feedback"),
        CurveParam(OctaverDelay::OwnIndex(OctaverDelay::kPitchShift), "PitchShift",
                   ModuleParam::eKindLinear, -24.0f, 24.0f, 1.0f),
        DiscreteParam(OctaverDelay::OwnIndex(OctaverDelay::kWindow), "Window", 3, 0.0f, 1.0f),
        CurveParam(OctaverDelay::OwnIndex(OctaverDelay::kSpray), "Spray", 4, 0.0f, 500.0f, 3.0f),
        CurveParam(OctaverDelay::OwnIndex(OctaverDelay::kHPFreq), "HPFreq", 4, 20.0f, 10000.0f,
                   6.0f),
        CurveParam(OctaverDelay::OwnIndex(OctaverDelay::kLPFreq), "LPFreq", 4, 250.0f, 20000.0f,
                   6.0f),
        IdentityParam(OctaverDelay::OwnIndex(OctaverDelay::kMidiSync), "MidiSync"),
        DiscreteParam(OctaverDelay::OwnIndex(OctaverDelay::kRateSyncedType), "RateSyncedType", 3,
                      0.0f, 1.0f),
        CurveParam(OctaverDelay::OwnIndex(OctaverDelay::kDelayOffset), "DelayOffset",
                   ModuleParam::eKindLinear, -20.0f, 20.0f, 1.0f),
        CurveParam(OctaverDelay::OwnIndex(OctaverDelay::kDetune), "Detune",
                   ModuleParam::eKindLinear, -100.0f, 100.0f, 1.0f),
    }};
static_assert(IsWellFormedParamTable(kOctaverDelayParams));
} // namespace Talvesk::dsp
