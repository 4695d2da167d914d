#pragma once
// A per-block record that owns the storage of its lists, allocated once at construction, so
// that filling it on the audio thread never allocates. The record's list pointers designate
// that storage; the channel pointers are set by whoever owns the audio.
#include "processorsdk/tools/processor/IProcessor.h"
#include "wrapperlib/src/TalveskProcessor/DeferredReport.h"
#include "wrapperlib/src/TalveskProcessor/PageMapping.h"

#include <cstddef>
#include <cstdint>

namespace Talvesk::WrapperLib
{
class ProcessDataWithBuffers : public Processor::TalveskProcessData
{
public:
    static constexpr uint32_t kMidiCapacity = 1024;
    static constexpr uint32_t kParameterCapacity = 16384;
    static constexpr uint32_t kInputMessageCapacity = 4096;
    static constexpr uint32_t kOutputParameterCapacity = 4096;
    static constexpr uint32_t kOutputMidiCapacity = 1024;
    static constexpr uint32_t kMaxSlotMidiOutputs = 4;
    static constexpr uint32_t kSlotMidiOutputCapacity = 1024;

    // Every count 0, both transport places at 44100 Hz and 120 beats per minute.
    ProcessDataWithBuffers();
    ProcessDataWithBuffers(const ProcessDataWithBuffers&) = delete;
    ProcessDataWithBuffers& operator=(const ProcessDataWithBuffers&) = delete;

    // Empties the output MIDI list and the slot MIDI outputs in use. False when the record's
    // slot count exceeds what it can hold (nothing is logged: the audio thread calls it; see
    // LogSlotCountReport).
    bool ResetSlotMidiOutputs();
    // Message thread: logs the refusals an audio-thread caller recorded for ResetSlotMidiOutputs
    // (the record's slot count and kMaxSlotMidiOutputs).
    static void LogSlotCountReport(DeferredReport& ioReport);
    // The slot's output buffer; nothing (logged) for an index not below the slot count.
    Processor::MidiOutputSlot* GetSlotMidiOutputBuffer(uint32_t inIndex);
    uint32_t GetFreeParameterPackets() const;

    // Own storage, whatever the record's pointers designate at the moment.
    Processor::TalveskMIDIPacket* MidiStorage() { return mMidi; }
    Processor::ParameterPacket* ParameterStorage() { return mParameters; }
    Processor::MessagePacket* InputMessageStorage() { return mInputMessages; }
    Processor::ParameterPacket* OutputParameterStorage() { return mOutputParameters; }
    Processor::TalveskMIDIPacket* OutputMidiStorage() { return mOutputMidi; }
    Processor::TalveskMIDIPacket* SlotMidiStorage(uint32_t inSlot)
    {
        return mSlotMidi + inSlot * kSlotMidiOutputCapacity;
    }
    // Points the output lists (parameters, MIDI, slot MIDI) back at own storage; an engine
    // leaves them designating its own lists.
    void RestoreOutputStorage();

private:
    // Packets are only read below their list's count, after being written: the lists share one
    // page mapping (see PageMapping.h), so pages a record never fills are never made resident,
    // not even by an allocator's headers.
    PageMapping mPages;
    Processor::TalveskMIDIPacket* mMidi = nullptr;
    Processor::ParameterPacket* mParameters = nullptr;
    Processor::MessagePacket* mInputMessages = nullptr;
    Processor::ParameterPacket* mOutputParameters = nullptr;
    Processor::TalveskMIDIPacket* mOutputMidi = nullptr;
    Processor::TalveskMIDIPacket* mSlotMidi = nullptr;
    Processor::MidiOutputSlot mSlots[kMaxSlotMidiOutputs];
};
} // namespace Talvesk::WrapperLib
