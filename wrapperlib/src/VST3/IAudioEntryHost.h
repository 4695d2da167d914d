#pragma once
// What the controller's audio side (ControllerAudio) needs from the controller core: the
// objects it hands to processor hosting, the controller's flags and host facts, the slot
// records, parameter lookups and writes, the message thread and the SDK base's buses. The
// controller core implements it; tests use a fake of their own.
//
// Threads: unless a line says otherwise every operation is called on the message thread or on
// the preset loader's thread, never on the audio thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/vsttypes.h>

#include "wrapperlib/src/VST3/ControllerMessage.h"

namespace Talvesk::WrapperLib
{
class EngineCache;
class IMixerStatisticsSink;
class InstrumentParamDesc;
class IParametersModifier;
class IPerformanceManager;
class PlugInsManager;
class ProcessDataManager;
struct SlotView;

// One bus that InitProcessing asks the SDK base to add.
struct AudioEntryBus
{
    enum class Kind
    {
        kAudioInput,
        kAudioOutput,
        kEventInput,
        kEventOutput,
    };
    Kind mKind = Kind::kAudioOutput;
    std::u16string mName;
    Steinberg::Vst::SpeakerArrangement mArrangement = 0;
    Steinberg::Vst::BusType mType = Steinberg::Vst::kMain;
    int32_t mChannels = 0; // event buses only
};

class IAudioEntryHost
{
public:
    virtual ~IAudioEntryHost() = default;

    // --- Objects handed to processor hosting ------------------------------------------------
    virtual IParametersModifier& GetParametersModifier() = 0;
    // Both may be null.
    virtual IPerformanceManager* GetPerformanceManager() = 0;
    virtual IMixerStatisticsSink* GetMixerStatisticsSink() = 0;

    // --- Flags and host facts -----------------------------------------------------------------
    // initialize completed (any thread, also the audio thread: an atomic read).
    virtual bool IsControllerInitialized() const = 0;
    virtual bool IsTerminating() const = 0;
    // Set while initialize applies the start-up preset.
    virtual bool IsStartupLoading() const = 0;
    // Host kind and family codes (any thread).
    virtual int32_t GetHostKind() const = 0;
    virtual int32_t GetHostFamily() const = 0;
    virtual bool IsStandaloneHost() const = 0;
    virtual bool IsAAXHost() const = 0;
    virtual bool IsVst2WrapperHost() const = 0;

    // --- Slots --------------------------------------------------------------------------------
    // The slot record's busy flag (audio thread too: must be a plain atomic read).
    virtual bool IsSlotBusy(uint32_t inSlot) const = 0;
    virtual bool IsSlotGuiVisible(uint32_t inSlot) const = 0;
    // The needs-reload mark of a slot in the main (false) or alternate (true) record set.
    virtual bool GetNeedsReloadMark(uint32_t inSlot, bool inAlternate) const = 0;
    // The slot's instrument and parameter objects for binding values to its engine; false
    // when the slot holds no instrument.
    virtual bool BuildSlotView(uint32_t inSlot, SlotView& outView) = 0;
    // The parameter table of an instrument; null when it has none.
    virtual const InstrumentParamDesc* GetInstrumentTable(uint32_t inInstrumentId) const = 0;
    // Reads the instrument's description when it was not read yet; false when it failed.
    virtual bool EnsureInstrumentDescription(uint32_t inInstrumentId) = 0;
    // The processor (engine library) id that renders an instrument in a slot; -1 when none.
    virtual int32_t GetProcessorIdForInstrument(uint32_t inSlot,
                                                uint32_t inInstrumentId) const = 0;
    // Sets the slot's polyphony limiter up for an instrument; nothing when it has none.
    virtual void SetUpPolyLimiter(uint32_t inSlot, uint32_t inInstrumentId, bool inTwoParts) = 0;
    // Slot 0's engine-cache action; null when the instrument has none.
    virtual const EngineCache* GetEngineCacheAction() const = 0;

    // --- Parameters ---------------------------------------------------------------------------
    // The global id of a named parameter of a slot ("MultiCore", "MidiEvent", "Panic", "CPU",
    // ...); nothing when the slot's instrument has none.
    virtual std::optional<uint32_t> FindParamId(const std::string& inName, uint32_t inSlot) = 0;
    // Whether the id names a parameter (float or data); a controller that cannot tell answers
    // true and lets the write report it.
    virtual bool HasParam(uint32_t /*inId*/) { return true; }
    // The current float value; nothing for an unknown id or a data value.
    virtual std::optional<float> GetParamFloat(uint32_t inId) = 0;
    // Writes through the controller's edit path with the change-source code; off the message
    // thread the controller posts the write.
    virtual bool SetParamFloat(uint32_t inId, float inValue, uint32_t inChangeSource) = 0;
    virtual bool SetParamData(uint32_t inId, const void* inData, uint32_t inSize,
                              uint32_t inChangeSource) = 0;

    // --- Message thread and GUI ---------------------------------------------------------------
    virtual void PostControllerMessage(const ControllerMessage& inMessage) = 0;
    // The product's own instrument, which slot 0 plays.
    virtual uint32_t GetProductInstrumentId() const = 0;
    virtual void HideUnsupportedSampleRatePopup() = 0;
    // Timer 0 of the message listener, which calls ControllerAudio::ReleaseSwappedEngines.
    virtual void StartReleaseTimer(int32_t inIntervalMs) = 0;
    virtual void StopReleaseTimer() = 0;
    // The standalone host notifier hears the engine's supported range.
    virtual void NotifySupportedSampleRates(float inMinimum, float inMaximum) = 0;
    // Whether the product plays streamed previews (InitProcessing then makes the player).
    virtual bool SupportsAudioPreview() const { return false; }

    // --- SDK base -----------------------------------------------------------------------------
    virtual bool CanProcessSampleSize(int32_t inSymbolicSampleSize) = 0;
    virtual void AddBus(const AudioEntryBus& inBus) = 0;

    // --- Factories and hooks ------------------------------------------------------------------
    // The process data manager InitProcessing wires; a plain one unless overridden.
    virtual std::unique_ptr<ProcessDataManager> CreateProcessDataManager();
    // A fresh plug-ins manager, before its Init (where the libraries come from, for instance).
    virtual void OnPlugInsManagerCreated(PlugInsManager& /*ioManager*/) {}
    // The rest are empty in this product.
    // Before a swap of the slot is requested.
    virtual void OnBeforeEngineSwap(uint32_t /*inSlot*/) {}
    // Audio thread: an engine was moved out of the slot. Must not block or allocate.
    virtual void OnEngineMovedOut(uint32_t /*inSlot*/) {}
    // After a preset (part) was applied to the slot's engine.
    virtual void OnPartAppliedToEngine(uint32_t /*inSlot*/) {}
};
} // namespace Talvesk::WrapperLib
