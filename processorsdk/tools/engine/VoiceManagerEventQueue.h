#pragma once
// Writing note events into a block's fixed event list (256 entries) without ever losing a
// note-off: a note-off that finds the list full takes the place of the newest note-on in it
// (that note then never sounds, and its own note-off, if any, finds nothing to release), or
// failing that of the newest event that is not a note event. A note-on that does not fit is
// dropped. A lost note-off would leave a voice sounding with no key down; a lost note-on only
// leaves a note unplayed.
#include "processorsdk/tools/processor/MidiEventQueue.h"

#include <cstdint>

namespace Talvesk::engine
{
// Drops counted by the writer; the owner reports them later, off the audio thread.
struct NoteEventDrops
{
    uint64_t noteOns = 0;  // note-ons dropped or pushed out by a note-off
    uint64_t noteOffs = 0; // note-offs that found the list full of note-offs
    uint64_t others = 0;   // any other event dropped or pushed out
};

inline bool IsNoteOnEvent(const Processor::EngineMidiEvent& inEvent)
{
    return (inEvent.status >> 4) == 0x9 && inEvent.data2 > 0;
}
inline bool IsNoteOffEvent(const Processor::EngineMidiEvent& inEvent)
{
    const uint8_t kind = inEvent.status >> 4;
    return kind == 0x8 || (kind == 0x9 && inEvent.data2 == 0);
}

// Answers whether inEvent was stored.
inline bool PushNoteEventKeepingNoteOffs(Processor::MidiEventQueue& ioQueue,
                                         const Processor::EngineMidiEvent& inEvent,
                                         NoteEventDrops& ioDrops)
{
    if (ioQueue.Push(inEvent))
        return true;
    if (!IsNoteOffEvent(inEvent))
    {
        ++(IsNoteOnEvent(inEvent) ? ioDrops.noteOns : ioDrops.others);
        return false;
    }
    const uint32_t size = ioQueue.Size();
    int64_t victim = -1;
    for (int64_t i = static_cast<int64_t>(size) - 1; i >= 0 && victim < 0; --i)
    {
        if (IsNoteOnEvent(ioQueue.events[i]))
            victim = i;
    }
    if (victim >= 0)
    {
        ++ioDrops.noteOns;
    }
    else
    {
        for (int64_t i = static_cast<int64_t>(size) - 1; i >= 0 && victim < 0; --i)
        {
            if (!IsNoteOffEvent(ioQueue.events[i]))
                victim = i;
        }
        if (victim < 0)
        {
            ++ioDrops.noteOffs;
            return false;
        }
        ++ioDrops.others;
    }
    for (uint32_t j = static_cast<uint32_t>(victim) + 1; j < size; ++j)
        ioQueue.events[j - 1] = ioQueue.events[j];
    ioQueue.events[size - 1] = inEvent;
    ioQueue.count = size;
    return true;
}
} // namespace Talvesk::engine
