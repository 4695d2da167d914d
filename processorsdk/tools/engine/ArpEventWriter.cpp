/*
 * Fills a block's MIDI queue and keeps note-offs through an overflow. BeginBlock has to run first:
 * it binds the queue that Emit writes to and puts in the note-offs waiting in mCarried. EmitNoteOn
 * and EmitNoteOff build a channel message and pass it to Emit, which turns to DeferNoteOff when a
 * full queue has no note-on to give up.
 */
#include "processorsdk/tools/engine/ArpEventWriter.h"

#include <algorithm>

namespace Talvesk::engine
{
using Processor::EngineMidiEvent;
using Processor::kMidiEventChannelMessage;
using Processor::MidiEventQueue;

namespace
{
EngineMidiEvent ChannelEvent(uint8_t inStatus, uint8_t inNote, uint8_t inVelocity)
{
    EngineMidiEvent event;
    event.type = kMidiEventChannelMessage;
    event.status = inStatus;
    event.data1 = inNote;
    event.data2 = inVelocity;
    return event;
}

// Index of the note-on that gives way to a note-off of inChannel/inNote: the latest of the same
// note and channel, else the latest one; -1 when the queue holds none.
int32_t FindNoteOnToReplace(const MidiEventQueue& inQueue, uint8_t inChannel, uint8_t inNote)
{
    int32_t latest = -1;
    for (int32_t i = static_cast<int32_t>(inQueue.Size()) - 1; i >= 0; --i)
    {
        const EngineMidiEvent& event = inQueue.events[i];
        if (!IsNoteOnEvent(event.status, event.data2))
            continue;
        if ((event.status & 0x0F) == inChannel && event.data1 == inNote)
            return i;
        if (latest < 0)
            latest = i;
    }
    return latest;
}
} // namespace

void ArpEventWriter::BeginBlock(MidiEventQueue& ioQueue)
{
    mQueue = &ioQueue;
    ioQueue.Clear();
    FlushCarried();
}

void ArpEventWriter::FlushCarried()
{
    if (mCarriedCount == 0)
        return;
    // Stops once the queue is full; the note-offs left over stay in mCarried for the next
    // BeginBlock, so low channels go out first.
    for (uint32_t i = 0; i < kCarryCapacity && mCarriedCount > 0 && !mQueue->IsFull(); ++i)
    {
        if (mCarried[i] == 0)
            continue;
        const auto channel = static_cast<uint8_t>(i / 128);
        const auto note = static_cast<uint8_t>(i % 128);
        mQueue->Push(ChannelEvent(static_cast<uint8_t>(0x80 | channel), note,
                                  static_cast<uint8_t>(mCarried[i] & 0x7F)));
        mCarried[i] = 0;
        --mCarriedCount;
    }
}

void ArpEventWriter::DeferNoteOff(uint8_t inChannel, uint8_t inNote, uint8_t inVelocity)
{
    // Channel 2, note 60 gives 2 * 128 + 60 = 316, which FlushCarried splits again with / and %.
    // The masks keep the index below kCarryCapacity.
    const uint32_t index = (inChannel & 0x0Fu) * 128u + (inNote & 0x7Fu);
    if (mCarried[index] == 0)
        ++mCarriedCount;
    // Bit 0x100 tells a release velocity of 0 from an empty slot.
    mCarried[index] = static_cast<uint16_t>(0x100 | (inVelocity & 0x7F));
}

void ArpEventWriter::Emit(const EngineMidiEvent& inEvent)
{
    // Before the first BeginBlock an event vanishes without counting in mDropped.
    if (mQueue == nullptr)
        return;
    if (mQueue->Push(inEvent))
        return;
    if (!IsNoteOffEvent(inEvent.status, inEvent.data2))
    {
        ++mDropped;
        return;
    }
    const auto channel = static_cast<uint8_t>(inEvent.status & 0x0F);
    const int32_t victim = FindNoteOnToReplace(*mQueue, channel, inEvent.data1);
    if (victim < 0)
    {
        DeferNoteOff(channel, inEvent.data1, inEvent.data2);
        return;
    }
    EngineMidiEvent* events = mQueue->events;
    const uint32_t size = mQueue->Size();
    // Closing the gap keeps the other events in order: with 256 entries and a victim at 200,
    // entries 201 to 255 move down by one and the note-off goes to 255. The drop counted is the
    // note-on.
    std::copy(events + victim + 1, events + size, events + victim);
    events[size - 1] = inEvent;
    ++mDropped;
}

void ArpEventWriter::EmitNoteOn(uint8_t inChannel, uint8_t inNote, uint8_t inVelocity)
{
    Emit(ChannelEvent(static_cast<uint8_t>(0x90 | (inChannel & 0x0F)), inNote, inVelocity));
}

void ArpEventWriter::EmitNoteOff(uint8_t inChannel, uint8_t inNote, uint8_t inVelocity)
{
    Emit(ChannelEvent(static_cast<uint8_t>(0x80 | (inChannel & 0x0F)), inNote, inVelocity));
}
} // namespace Talvesk::engine
