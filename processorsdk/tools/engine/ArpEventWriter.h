#pragma once
// The output side of the note generators (chord generator and arpeggiator): appends events to
// a block's 256-entry event queue without ever losing a note-off. When the queue is full, a
// note-off takes the place of a note-on already queued (the latest one of the same note and
// channel, else the latest of any note), and when no note-on is left to give way it is carried
// over to the start of the next block. Note-ons and other events that do not fit are dropped and
// counted.
#include "processorsdk/tools/processor/MidiEventQueue.h"

#include <array>
#include <cstdint>

namespace Talvesk::engine
{
inline bool IsNoteOnEvent(uint8_t inStatus, uint8_t inVelocity)
{
    return (inStatus & 0xF0) == 0x90 && inVelocity > 0;
}
inline bool IsNoteOffEvent(uint8_t inStatus, uint8_t inVelocity)
{
    return (inStatus & 0xF0) == 0x80 || ((inStatus & 0xF0) == 0x90 && inVelocity == 0);
}

class ArpEventWriter
{
public:
    // One carried note-off per channel and note at most.
    static constexpr uint32_t kCarryCapacity = 16 * 128;

    // Starts a block on ioQueue: empties it and puts the note-offs carried over first.
    void BeginBlock(Processor::MidiEventQueue& ioQueue);
    // Appends an event unchanged (see the top of this file for a full queue).
    void Emit(const Processor::EngineMidiEvent& inEvent);
    void EmitNoteOn(uint8_t inChannel, uint8_t inNote, uint8_t inVelocity);
    void EmitNoteOff(uint8_t inChannel, uint8_t inNote, uint8_t inVelocity);
    // A note-off for the start of the next block (one per channel and note; the last velocity
    // given wins).
    void DeferNoteOff(uint8_t inChannel, uint8_t inNote, uint8_t inVelocity);

    // Events dropped since construction (note-ons and other events; never note-offs).
    uint64_t GetDroppedCount() const { return mDropped; }
    // Note-offs waiting for the next block.
    uint32_t GetCarriedCount() const { return mCarriedCount; }

private:
    void FlushCarried();

    Processor::MidiEventQueue* mQueue = nullptr;
    // 0: nothing carried; else 0x100 | release velocity. Indexed channel * 128 + note.
    std::array<uint16_t, kCarryCapacity> mCarried{};
    uint32_t mCarriedCount = 0;
    uint64_t mDropped = 0;
};
} // namespace Talvesk::engine
