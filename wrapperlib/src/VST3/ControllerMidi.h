#pragma once
// The controller's MIDI side, owned by the controller core: the host's MIDI mapping onto real
// parameters or the MIDI helper parameters, what a helper value does (bank select, NRPN/RPN
// assembly, MIDI learn capture, learned controllers with range, relative and takeover
// handling), program changes, the decoders of the hardware controller buttons, MIDI learn and
// assignment bookkeeping, and the configuration lookups the audio thread makes.
//
// Message thread, except GetMidiAssignment, ApplyTakeover, IsMidiAssignmentBlocked and
// ResetMidiHelperTables, which the audio thread calls: they read a published table of what
// every control resolves to (one seqlock per control, rebuilt on the message thread after each
// configuration change), so the audio thread neither waits nor reads a table being edited.
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"
#include "jucetalvesklib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/TalveskProcessor/IParametersModifier.h"
#include "wrapperlib/src/TalveskProcessor/PageMapping.h"
#include "wrapperlib/src/VST3/IMidiInputHost.h"
#include "wrapperlib/src/VST3/MidiControllerInput.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/vsttypes.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Talvesk::WrapperLib
{
class ControllerMidi : public JuceTalveskLib::IMidiAssignmentManager
{
public:
    // The restart flag that tells the host the MIDI mapping changed.
    static constexpr int32_t kMidiCCAssignmentChanged = 32;

    explicit ControllerMidi(IMidiInputHost& inHost);
    ~ControllerMidi() override = default;

    // IMidiMapping::getMidiControllerAssignment and IEditController::setParamNormalized.
    Steinberg::tresult GetMidiControllerAssignment(int32_t inBusIndex, int16_t inChannel,
                                                   int16_t inController,
                                                   Steinberg::Vst::ParamID& outId);
    // Throws std::runtime_error when a preset manager exists without its browser controller
    // and the value needs it.
    Steinberg::tresult SetParamNormalized(Steinberg::Vst::ParamID inId, double inValue);

    // True when the change was a program change that was handled.
    bool ProgramChangeToPreset(uint32_t inId, float inValue, int32_t inChannelSetting);
    // The parameter and normalised value a complete NRPN/RPN message sets.
    virtual bool NrpnToParameter(Steinberg::Vst::ParamID& outId, ParamValue& outValue,
                                 const MidiRPN::Message& inMessage);
    virtual void CaptureMidiLearn(int32_t inController, int32_t inChannel);
    // A product controller may refuse pairs.
    virtual bool IsControllerLearnable(int32_t /*inController*/, int32_t /*inChannel*/)
    {
        return true;
    }
    // The parameter the chosen configuration assigns to (controller, channel), -1 when none.
    int32_t GetControllerParamForCC(int32_t inController, int32_t inChannel, bool inFallback) const;
    // Assigns (or with controller -1 unassigns), publishes the change record through
    // "ParamIdMidiAssignmentChanged" and, with inNotify, asks the host to re-read the mapping.
    bool SetMIDICCAssigned(int32_t inParamId, int32_t inController, int32_t inChannel,
                           bool inFallback, bool inNotify) override;

    // Decoders of the hardware controller buttons.
    struct Step
    {
        int32_t mStep = 0;
        float mFraction = 0.0f;
    };
    Step DecodeEncoderStep(uint32_t inId, float inValue);
    virtual Step AccumulateEncoderStep(int32_t inDelta);
    float DecodeButtonValue(uint32_t inId, float inValue);
    void ApplyRelativeStep(int32_t inId, float inValue, float inDelta);

    // The parameter manager's MIDI-learn selection operations.
    void SetLastSelectedParameterId(int32_t inId, bool inDeselect, bool inToggleLearn);
    void ResetLastSelectedParameterId();

    // The controller state the parameter reactions keep ("MIDI Assign", "MIDI Channel", the MPE
    // parameters). SetMidiChannelIndex and UpdateMpeSetting answer whether anything changed;
    // the caller then restarts the host with kMidiCCAssignmentChanged.
    void SetMidiLearnFlag(bool inActive) { mMidiLearnActive.store(inActive); }
    bool SetMidiChannelIndex(int32_t inIndex);
    // For "MPE_Enabled", "MPE_GlobalChannel", "MPE_SlideCC", "MPE_NoteChannelsNb"; other
    // names change nothing.
    bool UpdateMpeSetting(std::string_view inName, float inValue);
    const MidiChannelSettings& GetMidiChannelSettings() const { return mSettings; }

    // While one is alive, configuration changes only mark the audio thread's table stale; the
    // last one to go rebuilds it once (start-up sets several configurations one after another).
    class ScopedPublishHold
    {
    public:
        explicit ScopedPublishHold(ControllerMidi& inMidi);
        ~ScopedPublishHold();
        ScopedPublishHold(const ScopedPublishHold&) = delete;
        ScopedPublishHold& operator=(const ScopedPublishHold&) = delete;

    private:
        ControllerMidi& mMidi;
    };

    // Processor hosting's MIDI services (audio thread).
    MidiAssignment GetMidiAssignment(uint32_t inController, uint32_t inChannel) const;
    bool ApplyTakeover(uint32_t inController, uint32_t inChannel, int32_t inMode, float inScaled,
                       float& ioCurrent);
    bool IsMidiAssignmentBlocked() const { return false; }
    void ResetMidiHelperTables();

    // IMidiAssignmentManager.
    bool IsAftertouchController(int32_t inController) const override;
    bool IsPitchBendController(int32_t inController) const override;
    bool CheckMidiAssignmentLimits(int32_t inChannels,
                                   int32_t inControllersPerChannel) const override;
    bool IsMidiLearnActive() const override { return mMidiLearnActive.load(); }
    void SetMidiLearnActive(bool inOn) override;
    int32_t GetMidiLearnTargetParamId() override;
    void SetMidiLearnTargetParamId(int32_t inParamId, bool inFlag) override;
    int32_t GetMidiLearnState() const override;
    int32_t GetMidiAssignmentParamId() const override;
    std::string GetParamName(int32_t inParamId) const override;

    // MidiConfigManager overrides.
    void RemoveMidiConfig(const MidiConfigId& inId) override;
    bool SetMIDICCAssigned(int32_t inParamId, int32_t inController, int32_t inChannel,
                           bool inFallback) override;
    void NotifyMidiConfigChanged() override;
    void NotifyMidiAssignmentChanged(int32_t inParamId, int32_t inController, int32_t inChannel,
                                     float inMin, float inMax, bool inFallback) override;

protected:
    void OnActiveConfigurationsChanged() override;

private:
    // One control's published assignment, all zero for none (the assignment's defaults): the
    // target is kept plus one and the maximum as its bits apart from those of 1. Read and
    // written through atomic references.
    struct PublishedAssignment
    {
        uint32_t mSequence;
        int32_t mTargetPlusOne;
        float mMinimum;
        uint32_t mMaximumBits; // bits of the maximum XOR the bits of 1.0f
        int32_t mTakeover;
        bool mFound;
        bool mRelative;
    };
    static_assert(std::is_trivial_v<PublishedAssignment>, "lives in zero pages, never built");

    Steinberg::tresult HandleLearnedController(uint32_t inHelperId, int32_t inController,
                                               int32_t inChannel, double inValue);
    void RequireBrowserController();
    std::string CurrentControllerName();
    std::optional<uint32_t> Slot0Id(std::string_view inName) const;
    void PublishAssignments();

    IMidiInputHost& mHost;
    MidiRPN mRpn;
    MidiChannelSettings mSettings;
    std::atomic<bool> mMidiLearnActive{false};
    // Set by the audio thread when the transport starts: the message thread's takeover row is
    // reset by its own thread, before it next filters a value.
    std::atomic<bool> mMessageRowResetPending{false};
    float mEncoderAccumulator = 0.0f;
    uint32_t mPublishHolds = 0;
    bool mPublishPending = false;
    // Zero pages: a publish writes only the controls whose assignment changes, so the controls
    // a configuration leaves unassigned stay out of memory.
    PageMapping mPublishedPages{sizeof(PublishedAssignment) *
                                MidiAssignmentConfig::kNbAssignableControllers};
    PublishedAssignment* const mPublished =
        static_cast<PublishedAssignment*>(mPublishedPages.Data());
    // The record the table's unassigned controls hold (the zero pages' at first) and the
    // controls known to hold it: a publish passes over them without reading their pages.
    PublishedAssignment mUnboundRecord{};
    ControllerKeys mHoldsUnbound = ~ControllerKeys();
};
} // namespace Talvesk::WrapperLib
