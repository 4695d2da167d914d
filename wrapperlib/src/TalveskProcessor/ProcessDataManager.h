#pragma once
// Everything that crosses between the controller on the message thread and the engines on the
// audio thread, per processor slot: lock-free rings in both directions, a cache of the slot's
// parameter values, the held-note state of its MIDI input and the engine's feedback streams.
//
// Faces: the message thread (SetUp, PushParamDataToProcessorFromUIThread, RefreshSlot,
// ResizeFeedbackStreams, ClearSlotQueues and the 20 ms timer that drains engine output into the
// controller) and the audio thread (the per-block set-up before and the tear-down after each
// engine block, called by the mixer). The audio side never allocates, locks or waits. The
// message-thread operations that reset audio-side rings, caches or streams of a slot hold that
// slot's lock words meanwhile, so the mixer skips the slot instead of racing them.
#include "processorsdk/tools/processor/IProcessor.h"
#include "wrapperlib/src/Macros/IMacroEvaluation.h"
#include "wrapperlib/src/TalveskProcessor/DeferredReport.h"
#include "wrapperlib/src/TalveskProcessor/FeedbackStream.h"
#include "wrapperlib/src/TalveskProcessor/GuiToolkitReference.h"
#include "wrapperlib/src/TalveskProcessor/IParametersModifier.h"
#include "wrapperlib/src/TalveskProcessor/MessageArena.h"
#include "wrapperlib/src/TalveskProcessor/PlugInHandler.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataWithBuffers.h"
#include "wrapperlib/src/TalveskProcessor/SpscRing.h"

#include <juce_events/juce_events.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Talvesk::WrapperLib
{
class InstrumentParamDesc;
class PlugInsManager;
class OutputMidiManager;

class ProcessDataManager : public juce::Timer
{
public:
    static constexpr uint32_t kSlotCount = 4;
    static constexpr uint32_t kCachedSlotCount = 3;
    static constexpr int kTimerPeriodMs = 20;
    static constexpr uint32_t kMaxDrainPerTick = 514;
    // Links of not-transmitted parameters followed at most, so that a cycle cannot hang the
    // audio thread.
    static constexpr uint32_t kMaxInverseLinks = 8;

    // A data block queued for or by an engine (the input and release rings).
    using DataRecord = Processor::MessagePacket;
    struct ParamInput
    {
        uint32_t mInstrumentId;
        uint32_t mParameterId;
        float mValue;
    };
    struct EngineParam
    {
        uint32_t mParameterId;
        float mValue;
        uint32_t mSampleOffset;
    };
    struct MessageOutput
    {
        uint32_t mParameterId;
        uint8_t mInArena;
        uint64_t mSize;
        const uint8_t* mData;
    };
    struct SlotQueues
    {
        SpscRing<DataRecord, 4096> mMessageInputQueue;
        SpscRing<ParamInput, 16384> mParamInputQueue;
        SpscRing<EngineParam, 1792> mEngineParamQueue;
        SpscRing<Processor::TalveskMIDIPacket, 1024> mUiNoteQueue;
        SpscRing<Processor::TalveskMIDIPacket, 1024> mPendingMidiQueue;
        SpscRing<MessageOutput, 512> mMessageOutputQueue;
        MessageArena mArena;
        SpscRing<Processor::ParameterPacket, 4096> mParamOutputQueue;
        SpscRing<DataRecord, 4096> mReleaseQueue;
        std::vector<std::unique_ptr<FeedbackStreamSlot>> mFeedbackStreams;
    };
    struct HostMidiOutput
    {
        bool mEnabled = true;
        int32_t mMode = 2;
        uint16_t mChannelOverride = 0;
        struct Slot
        {
            int32_t mMode = 1;
            uint16_t mChannelOverride = 0;
        };
        Slot mSlots[kSlotCount];
    };

    // Starts the 20 ms timer; nothing works before SetUp.
    ProcessDataManager();
    ~ProcessDataManager() override;
    ProcessDataManager(const ProcessDataManager&) = delete;
    ProcessDataManager& operator=(const ProcessDataManager&) = delete;

    // Message thread.
    void SetUp(IParametersModifier* inController, PlugInsManager* inPlugInsManager);
    bool PushParamDataToProcessorFromUIThread(uint32_t inId, const void* inData, uint32_t inSize);
    void RefreshSlot(uint32_t inSlot);
    void ResizeFeedbackStreams(uint32_t inSlot, uint32_t inCount, float inSampleRate);
    void ClearSlotQueues(uint32_t inSlot, bool inIncludingMidi);
    void timerCallback() override;

    // Audio thread, before an engine block.
    bool SetUpTalveskProcessData(const Steinberg::Vst::ProcessData& inHost,
                                 ProcessDataWithBuffers& ioData, uint32_t inSlot,
                                 PlugInHandler& inHandler, bool inWithParameters);
    void SetUpAudio(const Steinberg::Vst::ProcessData& inHost,
                    Processor::TalveskProcessData& ioData, PlugInHandler& inHandler);
    bool SetUpParams(Steinberg::Vst::IParameterChanges* inChanges,
                     Processor::TalveskProcessData& ioData, uint32_t inSlot,
                     PlugInHandler& inHandler, bool inOffline = false);
    bool AddParameterPacketOnAudioEngineQueue(Processor::TalveskProcessData& ioData, uint32_t inId,
                                              float inValue, uint32_t inSampleOffset,
                                              uint32_t inSlot, PlugInHandler& inHandler);
    // Stores a sent value in its cache and, through the mapping manager, in the caches of the
    // parameters it drives.
    void ApplyValueToCaches(uint32_t inId, float inValue);
    void SetUpMidi(const Steinberg::Vst::ProcessData& inHost, Processor::TalveskProcessData& ioData,
                   uint32_t inSlot, PlugInHandler& inHandler, int32_t& ioGate);
    // Empties the record's MIDI outputs; a slot count beyond its storage is logged by the timer.
    void ResetSlotMidiOutputs(ProcessDataWithBuffers& ioData);
    // The host and the message thread bring the slot nothing this block: no parameter change or
    // event from the host, nothing in the slot's input rings (values, data blocks, notes,
    // held-back MIDI). The block's parameter and MIDI set-up would then add nothing to its record.
    bool IsQuietInput(const Steinberg::Vst::ProcessData& inHost, uint32_t inSlot);
    // IsQuietInput but for the host's lists, for a block whose caller knows them empty.
    bool AreSlotQueuesQuiet(uint32_t inSlot);
    // The record as SetUpTalveskProcessData leaves it for a block of quiet input: the audio bound,
    // every list empty.
    void SetUpQuietProcessData(const Steinberg::Vst::ProcessData& inHost,
                               ProcessDataWithBuffers& ioData, PlugInHandler& inHandler);
    bool AddMidiPacket(uint32_t inSlot, PlugInHandler& inHandler,
                       Processor::TalveskProcessData& ioData,
                       const Processor::TalveskMIDIPacket& inPacket, int32_t& ioGate);
    static bool SteinbergToTalveskMIDIPacket(const Steinberg::Vst::Event& inEvent,
                                             Processor::TalveskMIDIPacket& outPacket);

    // Audio thread, after an engine block.
    bool TearDownTalveskProcessData(Processor::TalveskProcessData& ioData,
                                    const Steinberg::Vst::ProcessData& inHost, uint32_t inSlot,
                                    PlugInHandler& inHandler, bool inWithOutputs);
    bool AddParameterPacketOnOutputQueue(const Processor::ParameterPacket& inPacket,
                                         uint32_t inSlot);
    // TearDownTalveskProcessData would find nothing to hand on: no output messages or values,
    // no consumed data blocks, no feedback, no MIDI in or out and no host event list.
    static bool HasNothingToTearDown(const Processor::TalveskProcessData& inData,
                                     const Steinberg::Vst::ProcessData& inHost)
    {
        return inData.numOutputMessages == 0 && inData.numOutputParamPackets == 0 &&
               inData.numInputMessages == 0 && inData.numFeedbackBuffers == 0 &&
               inData.numMidiPackets == 0 && inData.numMidiOutputPackets == 0 &&
               inHost.outputEvents == nullptr;
    }
    static bool ToSteinbergEvent(const Processor::TalveskMIDIPacket& inPacket,
                                 uint16_t inChannelOverride, Steinberg::Vst::Event& outEvent);

    int32_t GetHeldNoteCount(uint32_t inSlot) const { return mHeldNoteCounts[inSlot]; }
    bool IsNoteHeld(uint32_t inSlot, uint32_t inNote) const;
    // The slot's cached normalised value of a global id; 0 when unknown.
    float GetCachedValue(uint32_t inId) const;
    // Stores one entry of the caches the engine side reads (nothing follows a mapping); false
    // for an id outside them.
    bool SetCachedValue(uint32_t inId, float inValue);
    SlotQueues& GetQueues(uint32_t inSlot) { return mQueues[inSlot]; }
    HostMidiOutput& GetHostMidiOutput() { return mHostMidiOutput; }
    bool IsSetUp() const { return mSetUp.load(); }

protected:
    // Hooks for product-specific subclasses; empty here. A subclass whose AddExtraMidi adds MIDI
    // answers false from HasNoExtraMidi, so that IsQuietInput leaves no block out of it.
    virtual bool HasNoExtraMidi() const { return true; }
    virtual void UnusedHook() {}
    virtual void AddExtraMidi(uint32_t, PlugInHandler&, const Steinberg::Vst::ProcessData&,
                              Processor::TalveskProcessData&, int32_t&)
    {
    }
    virtual void OnHostMidiOutput(uint32_t, const Steinberg::Vst::ProcessData&,
                                  Processor::TalveskProcessData&)
    {
    }
    virtual bool AcceptMidiEvent(const Processor::TalveskMIDIPacket&) { return true; }

private:
    // Problems of the audio thread's MIDI input, logged by the drain.
    DeferredReport mMidiOverflowReport;
    DeferredReport mMidiReadErrorReport;
    DeferredReport mSlotCountReport;
    // Full rings of the audio thread's output to the message thread, logged by the drain.
    DeferredReport mOutputQueueOverflowReport;
    DeferredReport mReleaseOverflowReport;
    DeferredReport mMessageOverflowReport;

    struct ValueCache
    {
        void Resize(size_t inCount);
        size_t mCount = 0;
        std::unique_ptr<std::atomic<float>[]> mValues;
    };
    // Holds a slot's active and outgoing lock words for the message thread (unless it already
    // holds them), so that the audio thread leaves the slot alone.
    class SlotAccess;

    std::atomic<float>* CacheEntry(uint32_t inId) const;
    // The descriptor of a mappable parameter of one mapping in its slot's instrument, or null.
    const ParameterDescriptor* SingleMappingSourceOf(uint32_t inId) const;
    // The value caches as the engine-side macro evaluation reads them.
    MacroEngineValues CachedEngineValues() const;
    bool AddPacketImpl(Processor::TalveskProcessData& ioData, uint32_t inId, float inValue,
                       uint32_t inSampleOffset, uint32_t inSlot, PlugInHandler& inHandler,
                       uint32_t inDepth);
    void AppendPacket(Processor::TalveskProcessData& ioData,
                      const ParameterDescriptor& inDescriptor, float inValue,
                      uint32_t inSampleOffset, PlugInHandler& inHandler);
    void HandleKeyboardNotes(Processor::TalveskProcessData& ioData, uint32_t inSlot,
                             const InstrumentParamDesc& inTable);
    std::optional<uint32_t> PolyPressureParameter(uint32_t inSlot,
                                                  const InstrumentParamDesc& inTable);
    void SendToHost(Processor::TalveskProcessData& ioData,
                    const Steinberg::Vst::ProcessData& inHost, uint32_t inSlot);
    void ReleaseOutput(SlotQueues& ioQueues, const MessageOutput& inRecord);
    void DrainSlot(uint32_t inSlot);
    // The destinations a mappable source drives at this value, sent with it.
    void PropagateMappedValue(Processor::TalveskProcessData& ioData, IMacroEvaluation& ioMacros,
                              uint32_t inSourceId, float inValue, uint32_t inSampleOffset,
                              uint32_t inSlot, PlugInHandler& inHandler);

    std::atomic<bool> mSetUp{false};
    IParametersModifier* mController = nullptr;
    PlugInsManager* mPlugInsManager = nullptr;
    // The controller's MIDI output (engine values flagged "realtimemidi", All Notes Off).
    OutputMidiManager* mMidiOutput = nullptr;
    GuiToolkitReference mJuceInitialiser;
    std::unique_ptr<SlotQueues[]> mQueues;
    std::atomic<bool> mOutputOverflow[kSlotCount] = {};
    ValueCache mHostCaches[kCachedSlotCount];
    ValueCache mInternalCaches[kCachedSlotCount];
    std::optional<uint32_t> mAllSoundsOffId;
    std::optional<uint32_t> mAllNotesOffId;
    std::optional<uint32_t> mKeyboardNoteBases[kSlotCount];
    std::optional<uint32_t> mMidiChannelParameter;
    HostMidiOutput mHostMidiOutput;
    // Audio thread: the scratch lists of the mapping propagation.
    MacroBaseValueCopy mMacroBaseScratch;
    MacroOutputList mMacroTargetScratch;
    struct NoteScratch
    {
        uint32_t mParameterId = ~0u;
        float mValue = 0.0f;
        uint8_t mChannel = 0;
    };
    NoteScratch mNoteScratch[128];
    // Audio thread: per slot, the polyphonic-pressure parameter of the instrument last seen.
    struct PolyPressureLookup
    {
        const InstrumentParamDesc* mTable = nullptr;
        std::optional<uint32_t> mId;
    };
    PolyPressureLookup mPolyPressure[kSlotCount];
    uint64_t mHeldNotes[kSlotCount][2] = {};
    int32_t mHeldNoteCounts[kSlotCount] = {};
};
} // namespace Talvesk::WrapperLib
