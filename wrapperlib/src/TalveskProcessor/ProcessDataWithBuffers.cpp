#include "wrapperlib/src/TalveskProcessor/ProcessDataWithBuffers.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <atomic>

namespace Talvesk::WrapperLib
{
using namespace Talvesk::Processor;

ProcessDataWithBuffers::ProcessDataWithBuffers()
    : mMidi(new TalveskMIDIPacket[kMidiCapacity]),
      mParameters(new ParameterPacket[kParameterCapacity]),
      mInputMessages(new MessagePacket[kInputMessageCapacity]),
      mOutputParameters(new ParameterPacket[kOutputParameterCapacity]),
      mOutputMidi(new TalveskMIDIPacket[kOutputMidiCapacity]),
      mSlotMidi(new TalveskMIDIPacket[kMaxSlotMidiOutputs * kSlotMidiOutputCapacity])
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
