#include "wrapperlib/src/TalveskProcessor/ProcessDataWithBuffers.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <atomic>
#include <type_traits>

namespace Talvesk::WrapperLib
{
using namespace Talvesk::Processor;

// The packets are aggregates of plain fields, so the allocation itself begins their lifetime.
template <typename T>
ProcessDataWithBuffers::Storage<T> ProcessDataWithBuffers::MakeStorage(size_t inCount)
{
    static_assert(std::is_aggregate_v<T> && std::is_trivially_copyable_v<T> &&
                  std::is_trivially_destructible_v<T>);
    return Storage<T>(static_cast<T*>(::operator new(inCount * sizeof(T))));
}

ProcessDataWithBuffers::ProcessDataWithBuffers()
    : mMidi(MakeStorage<TalveskMIDIPacket>(kMidiCapacity)),
      mParameters(MakeStorage<ParameterPacket>(kParameterCapacity)),
      mInputMessages(MakeStorage<MessagePacket>(kInputMessageCapacity)),
      mOutputParameters(MakeStorage<ParameterPacket>(kOutputParameterCapacity)),
      mOutputMidi(MakeStorage<TalveskMIDIPacket>(kOutputMidiCapacity)),
      mSlotMidi(MakeStorage<TalveskMIDIPacket>(kMaxSlotMidiOutputs * kSlotMidiOutputCapacity))
{
    midiPackets = mMidi.get();
    paramPackets = mParameters.get();
    inputMessages = mInputMessages.get();
    RestoreOutputStorage();
}

void ProcessDataWithBuffers::RestoreOutputStorage()
{
    outputParamPackets = mOutputParameters.get();
    midiOutputPackets = mOutputMidi.get();
    for (uint32_t i = 0; i < kMaxSlotMidiOutputs; ++i)
        mSlots[i].packets = SlotMidiStorage(i);
    midiOutputSlots = mSlots;
}

bool ProcessDataWithBuffers::ResetSlotMidiOutputs()
{
    numMidiOutputPackets = 0;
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
    if (inIndex >= numMidiOutputSlots || inIndex >= kMaxSlotMidiOutputs)
    {
        TLOG("midi", eLogError, "Trying to access a midi output buffer for an unknown slot");
        return nullptr;
    }
    return &mSlots[inIndex];
}

uint32_t ProcessDataWithBuffers::GetFreeParameterPackets() const
{
    return numParamPackets >= kParameterCapacity ? 0 : kParameterCapacity - numParamPackets;
}
} // namespace Talvesk::WrapperLib
