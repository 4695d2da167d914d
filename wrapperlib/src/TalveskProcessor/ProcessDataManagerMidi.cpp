// MIDI input of an engine block: held-back MIDI, the on-screen keyboard and the host's events,
// through the mixer's MIDI gate (ProcessDataManager). Audio thread, no allocation.
#include "basictools/log/CLog.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::WrapperLib
{
using namespace Talvesk::Processor;
using namespace Steinberg::Vst;

namespace
{
constexpr uint32_t kMidiCapacity = ProcessDataWithBuffers::kMidiCapacity;

// A velocity or pressure of 0..1 as a 7-bit value; NaN and out-of-range values are clamped.
uint8_t ToSevenBits(float inValue)
{
    if (!(inValue > 0.0f))
        return 0;
    return static_cast<uint8_t>(std::min(inValue, 1.0f) * 127.0f);
}

bool IsNoteOn(const TalveskMIDIPacket& inPacket)
{
    return (inPacket.status & 0xf0) == 0x90 && inPacket.data2 > 0;
}
bool IsNoteOff(const TalveskMIDIPacket& inPacket)
{
    return (inPacket.status & 0xf0) == 0x80 ||
           ((inPacket.status & 0xf0) == 0x90 && inPacket.data2 == 0);
}
} // namespace

void ProcessDataManager::SetUpMidi(const ProcessData& inHost, TalveskProcessData& ioData,
                                   uint32_t inSlot, PlugInHandler& inHandler, int32_t& ioGate)
{
    if (inSlot >= kSlotCount)
        return;
    SlotQueues& queues = mQueues[inSlot];
    // Held-back packets are re-queued behind themselves while the gate holds: take only those
    // that were there when the block started.
    size_t pending = queues.mPendingMidiQueue.Count();
    TalveskMIDIPacket packet;
    while (ioGate != 2 && pending-- > 0 && queues.mPendingMidiQueue.Pop(packet))
        AddMidiPacket(inSlot, inHandler, ioData, packet, ioGate);
    AddExtraMidi(inSlot, inHandler, inHost, ioData, ioGate);
    while (ioGate != 2 && queues.mUiNoteQueue.Pop(packet))
        AddMidiPacket(inSlot, inHandler, ioData, packet, ioGate);

    IEventList* events = inHost.inputEvents;
    if (events == nullptr)
        return;
    const uint32_t room =
        ioData.numMidiPackets >= kMidiCapacity ? 0 : kMidiCapacity - ioData.numMidiPackets;
    auto count = static_cast<uint32_t>(std::max(events->getEventCount(), 0));
    if (count > room)
    {
        mMidiOverflowReport.Record(count - room);
        count = room;
    }
    // Most blocks bring no events: the channel setting is looked up only for those that do.
    if (count == 0)
        return;
    uint32_t selected = 0;
    if (mMidiChannelParameter)
        selected = static_cast<uint32_t>(
            std::clamp(GetCachedValue(*mMidiChannelParameter), 0.0f, 1.0f) * 16.0f);
    for (uint32_t i = 0; i < count; ++i)
    {
        Event event{};
        if (events->getEvent(static_cast<int32_t>(i), event) != Steinberg::kResultOk)
        {
            mMidiReadErrorReport.Record(i);
            continue;
        }
        TalveskMIDIPacket converted;
        if (!SteinbergToTalveskMIDIPacket(event, converted))
            continue;
        const uint32_t channel = converted.status & 0x0f;
        if (selected == 0 || selected == channel + 1)
            AddMidiPacket(inSlot, inHandler, ioData, converted, ioGate);
    }
}

bool ProcessDataManager::AddMidiPacket(uint32_t inSlot, PlugInHandler& inHandler,
                                       TalveskProcessData& ioData,
                                       const TalveskMIDIPacket& inPacket, int32_t& ioGate)
{
    SlotQueues& queues = mQueues[inSlot];
    if (ioGate == 2)
    {
        TalveskMIDIPacket held = inPacket;
        held.sampleOffset = 0;
        queues.mPendingMidiQueue.Push(held);
        return false;
    }
    const bool noteOn = IsNoteOn(inPacket);
    const bool noteOff = IsNoteOff(inPacket);
    if (noteOn || noteOff)
    {
        // Notes of 128 and above do not exist: they would index past the held set.
        if (inPacket.data1 >= 128)
            return false;
        uint64_t& word = mHeldNotes[inSlot][inPacket.data1 / 64];
        const uint64_t bit = uint64_t{1} << (inPacket.data1 % 64);
        if (noteOn && (word & bit) == 0)
        {
            word |= bit;
            ++mHeldNoteCounts[inSlot];
        }
        else if (noteOff && (word & bit) != 0)
        {
            word &= ~bit;
            --mHeldNoteCounts[inSlot];
        }
    }
    else if (!AcceptMidiEvent(inPacket))
        return false;
    if (inSlot != 0)
    {
        const bool noTransition =
            mPlugInsManager == nullptr || mPlugInsManager->mTransitionKind == 0;
        if (noTransition &&
            (mController == nullptr || mController->GetSlotInstrumentId(inSlot) == 0))
            return false;
    }
    const bool admitted = !(ioGate == 1 && noteOn);
    if (admitted && ioData.numMidiPackets < kMidiCapacity && ioData.midiPackets != nullptr)
        ioData.midiPackets[ioData.numMidiPackets++] = inPacket;
    if (ioGate == 1 && noteOn)
    {
        TalveskMIDIPacket held = inPacket;
        held.sampleOffset = 0;
        queues.mPendingMidiQueue.Push(held);
        ioGate = 2;
    }
    (void)inHandler;
    return noteOn;
}

bool ProcessDataManager::SteinbergToTalveskMIDIPacket(const Event& inEvent,
                                                      TalveskMIDIPacket& outPacket)
{
    outPacket.sampleOffset = inEvent.sampleOffset;
    switch (inEvent.type)
    {
    case Event::kNoteOnEvent:
        outPacket.status = static_cast<uint8_t>(0x90 | (inEvent.noteOn.channel & 0x0f));
        outPacket.data1 = static_cast<uint8_t>(inEvent.noteOn.pitch & 0xff);
        outPacket.data2 = ToSevenBits(inEvent.noteOn.velocity);
        outPacket.length = 3;
        // Pitches of 128 and above are not MIDI notes.
        return inEvent.noteOn.pitch >= 0 && inEvent.noteOn.pitch < 128;
    case Event::kNoteOffEvent:
        outPacket.status = static_cast<uint8_t>(0x80 | (inEvent.noteOff.channel & 0x0f));
        outPacket.data1 = static_cast<uint8_t>(inEvent.noteOff.pitch & 0xff);
        outPacket.data2 = ToSevenBits(inEvent.noteOff.velocity);
        outPacket.length = 3;
        return inEvent.noteOff.pitch >= 0 && inEvent.noteOff.pitch < 128;
    case Event::kPolyPressureEvent:
        outPacket.status = static_cast<uint8_t>(0xA0 | (inEvent.polyPressure.channel & 0x0f));
        outPacket.data1 = static_cast<uint8_t>(inEvent.polyPressure.pitch & 0xff);
        outPacket.data2 = ToSevenBits(inEvent.polyPressure.pressure);
        outPacket.length = 3;
        return inEvent.polyPressure.pitch >= 0 && inEvent.polyPressure.pitch < 128;
    case Event::kDataEvent:
    {
        const bool sysex = inEvent.data.type == DataEvent::kMidiSysEx;
        // An empty data event has no first byte to look at.
        const uint8_t first =
            inEvent.data.size > 0 && inEvent.data.bytes != nullptr ? inEvent.data.bytes[0] : 0;
        // Only system exclusive data becomes a packet; other data events are ignored (this
        // runs on the audio thread: nothing is logged per event).
        if (sysex || (first & 0xf0) == 0xF0)
        {
            outPacket.status = 0xF0;
            outPacket.length = inEvent.data.size;
        }
        return false;
    }
    default:
        return false;
    }
}
} // namespace Talvesk::WrapperLib
