/*
 * Carves the packet lists of a per-block record out of a single page mapping. The layout is
 * computed as offsets from the mapping's start, and the constructor turns these into typed
 * pointers, which it then publishes through the inherited record fields. Input lists are pointed
 * at this storage once, while the output lists can be pointed back at it later, after an engine
 * has replaced them. The remaining methods work on the record's counts, which may exceed the fixed
 * capacities and are therefore checked against them.
 */
#include "wrapperlib/src/TalveskProcessor/ProcessDataWithBuffers.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <type_traits>

namespace Talvesk::WrapperLib
{
using namespace Talvesk::Processor;

namespace
{
// Lays the lists out one after the other in the record's mapping, each at its type's alignment.
class ListLayout
{
public:
    template <typename T> std::size_t Add(std::size_t inCount)
    {
        // The packets are aggregates of plain fields, so the mapping itself begins their
        // lifetime.
        static_assert(std::is_aggregate_v<T> && std::is_trivially_copyable_v<T> &&
                      std::is_trivially_destructible_v<T>);
        // Rounds up to the next multiple of the alignment: 10 bytes used and an alignment of 8
        // give (10 + 7) / 8 * 8 = 16. This relies on the mapping itself starting at an address
        // aligned for each type.
        mBytes = (mBytes + alignof(T) - 1) / alignof(T) * alignof(T);
        const std::size_t offset = mBytes;
        mBytes += inCount * sizeof(T);
        return offset;
    }
    std::size_t Bytes() const { return mBytes; }

private:
    std::size_t mBytes = 0;
};

struct ListOffsets
{
    std::size_t midi, parameters, inputMessages, outputParameters, outputMidi, slotMidi, bytes;
};

// The slot MIDI outputs form one run of 4 * 1024 packets, which SlotMidiStorage splits by index.
// The total is read last, once all lists are added.
ListOffsets LayOutLists()
{
    ListLayout layout;
    ListOffsets offsets{};
    offsets.midi = layout.Add<TalveskMIDIPacket>(ProcessDataWithBuffers::kMidiCapacity);
    offsets.parameters = layout.Add<ParameterPacket>(ProcessDataWithBuffers::kParameterCapacity);
    offsets.inputMessages =
        layout.Add<MessagePacket>(ProcessDataWithBuffers::kInputMessageCapacity);
    offsets.outputParameters =
        layout.Add<ParameterPacket>(ProcessDataWithBuffers::kOutputParameterCapacity);
    offsets.outputMidi =
        layout.Add<TalveskMIDIPacket>(ProcessDataWithBuffers::kOutputMidiCapacity);
    offsets.slotMidi = layout.Add<TalveskMIDIPacket>(
        ProcessDataWithBuffers::kMaxSlotMidiOutputs * ProcessDataWithBuffers::kSlotMidiOutputCapacity);
    offsets.bytes = layout.Bytes();
    return offsets;
}

template <typename T> T* At(const PageMapping& inPages, std::size_t inOffset)
{
    return reinterpret_cast<T*>(static_cast<char*>(inPages.Data()) + inOffset);
}
} // namespace

ProcessDataWithBuffers::ProcessDataWithBuffers()
{
    // The layout depends on constants alone, so it is computed once and shared by all records.
    static const ListOffsets sOffsets = LayOutLists();
    mPages = PageMapping(sOffsets.bytes);
    mMidi = At<TalveskMIDIPacket>(mPages, sOffsets.midi);
    mParameters = At<ParameterPacket>(mPages, sOffsets.parameters);
    mInputMessages = At<MessagePacket>(mPages, sOffsets.inputMessages);
    mOutputParameters = At<ParameterPacket>(mPages, sOffsets.outputParameters);
    mOutputMidi = At<TalveskMIDIPacket>(mPages, sOffsets.outputMidi);
    mSlotMidi = At<TalveskMIDIPacket>(mPages, sOffsets.slotMidi);
    midiPackets = mMidi;
    paramPackets = mParameters;
    inputMessages = mInputMessages;
    RestoreOutputStorage();
}

void ProcessDataWithBuffers::RestoreOutputStorage()
{
    outputParamPackets = mOutputParameters;
    midiOutputPackets = mOutputMidi;
    // All slots get their pointer back, whatever the slot count says at the moment.
    for (uint32_t i = 0; i < kMaxSlotMidiOutputs; ++i)
        mSlots[i].packets = SlotMidiStorage(i);
    midiOutputSlots = mSlots;
}

bool ProcessDataWithBuffers::ResetSlotMidiOutputs()
{
    numMidiOutputPackets = 0;
    // A slot count of 6 clears the 4 slots that exist and returns false; without the limit the
    // loop would run past mSlots.
    const uint32_t used = std::min(numMidiOutputSlots, kMaxSlotMidiOutputs);
    for (uint32_t i = 0; i < used; ++i)
        std::atomic_ref<uint32_t>(mSlots[i].count).store(0, std::memory_order_release);
    return numMidiOutputSlots <= kMaxSlotMidiOutputs;
}

void ProcessDataWithBuffers::LogSlotCountReport(DeferredReport& ioReport)
{
    int64_t slots = 0;
    int64_t capacity = 0;
    if (const uint64_t n = ioReport.Take(slots, capacity))
        TLOG("midi", eLogError,
             "The engine requires " << slots
                                    << " slot midi outputs, but ProcessDataWithBuffers supports a "
                                       "maximum of "
                                    << capacity << " (" << n << " blocks)");
}

MidiOutputSlot* ProcessDataWithBuffers::GetSlotMidiOutputBuffer(uint32_t inIndex)
{
    // Both limits are needed, because the record's slot count may be larger than the array.
    if (inIndex >= numMidiOutputSlots || inIndex >= kMaxSlotMidiOutputs)
    {
        TLOG("midi", eLogError, "Trying to access a midi output buffer for an unknown slot");
        return nullptr;
    }
    return &mSlots[inIndex];
}

uint32_t ProcessDataWithBuffers::GetFreeParameterPackets() const
{
    // Comparing first avoids unsigned wrap-around: a count above 16384 gives 0 instead of a huge
    // number, and a count of 100 gives 16284.
    return numParamPackets >= kParameterCapacity ? 0 : kParameterCapacity - numParamPackets;
}
} // namespace Talvesk::WrapperLib
