#pragma once
// MIDI events inside the engine: the adapter fills one queue per block from the plug-in's
// packets, the note modules read it, and the engine writes its own MIDI output into a second one.
// Fixed arrays only: the queues live inside the engine object and are reset, never resized.
#include <cstddef>
#include <cstdint>

namespace Talvesk::Processor
{
// Type of a three-byte channel message; the only type converted to output packets.
inline constexpr uint32_t kMidiEventChannelMessage = 1;

struct EngineMidiEvent
{
    uint32_t type = 0;
    uint32_t sampleOffset = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    uint8_t unused[13] = {};
};
static_assert(sizeof(EngineMidiEvent) == 24);
static_assert(offsetof(EngineMidiEvent, status) == 8);

struct MidiEventQueue
{
    static constexpr uint32_t kCapacity = 256;

    // The entries are left unwritten until pushed: only the first count are ever read, and a
    // queue that holds few events then keeps most of its 6 KB out of memory (an engine holds
    // several, each instance one engine).
    MidiEventQueue() noexcept {}

    uint32_t count = 0;
    union
    {
        EngineMidiEvent events[kCapacity];
    };

    // Number of valid entries; a count written past the capacity never reads beyond the array.
    uint32_t Size() const { return count < kCapacity ? count : kCapacity; }
    bool IsFull() const { return count >= kCapacity; }
    void Clear() { count = 0; }

    // False when the queue is full: the event is not stored.
    bool Push(const EngineMidiEvent& inEvent)
    {
        if (IsFull())
            return false;
        events[count++] = inEvent;
        return true;
    }
    bool PushChannelMessage(uint8_t inStatus, uint8_t inData1, uint8_t inData2,
                            uint32_t inSampleOffset = 0)
    {
        EngineMidiEvent event;
        event.type = kMidiEventChannelMessage;
        event.sampleOffset = inSampleOffset;
        event.status = inStatus;
        event.data1 = inData1;
        event.data2 = inData2;
        return Push(event);
    }
};
static_assert(sizeof(MidiEventQueue) == 4 + 24 * 256);
} // namespace Talvesk::Processor
