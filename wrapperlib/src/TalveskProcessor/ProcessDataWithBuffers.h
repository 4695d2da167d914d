#pragma once
// A per-block record that owns the storage of its lists, allocated once at construction, so
// that filling it on the audio thread never allocates. The record's list pointers designate
// that storage; the channel pointers are set by whoever owns the audio.
#include "processorsdk/tools/processor/IProcessor.h"
#include "wrapperlib/src/TalveskProcessor/DeferredReport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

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
    Processor::TalveskMIDIPacket* MidiStorage() { return mMidi.get(); }
    Processor::ParameterPacket* ParameterStorage() { return mParameters.get(); }
    Processor::MessagePacket* InputMessageStorage() { return mInputMessages.get(); }
    Processor::ParameterPacket* OutputParameterStorage() { return mOutputParameters.get(); }
    Processor::TalveskMIDIPacket* OutputMidiStorage() { return mOutputMidi.get(); }
    Processor::TalveskMIDIPacket* SlotMidiStorage(uint32_t inSlot)
    {
        return mSlotMidi.get() + inSlot * kSlotMidiOutputCapacity;
    }
    // Points the output lists (parameters, MIDI, slot MIDI) back at own storage; an engine
    // leaves them designating its own lists.
    void RestoreOutputStorage();

private:
    // Packets are only read below their list's count, after being written: the storage is left
    // unwritten, so pages a record never fills are never made resident.
    struct FreeStorage
    {
        void operator()(void* inStorage) const { ::operator delete(inStorage); }
    };
    template <typename T> using Storage = std::unique_ptr<T[], FreeStorage>;
    template <typename T> static Storage<T> MakeStorage(size_t inCount);

    Storage<Processor::TalveskMIDIPacket> mMidi;
    Storage<Processor::ParameterPacket> mParameters;
    Storage<Processor::MessagePacket> mInputMessages;
    Storage<Processor::ParameterPacket> mOutputParameters;
    Storage<Processor::TalveskMIDIPacket> mOutputMidi;
    Storage<Processor::TalveskMIDIPacket> mSlotMidi;
    Processor::MidiOutputSlot mSlots[kMaxSlotMidiOutputs];
};
} // namespace Talvesk::WrapperLib
