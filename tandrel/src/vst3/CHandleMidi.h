#pragma once
// Turns the MIDI packets of an AAX block into what a VST3 plug-in takes: notes and polyphonic
// pressure as events, controllers, channel aftertouch and pitch bend as parameter points through
// the plug-in's MIDI controller mapping, program changes as a value of the channel's
// program-change parameter. Runs on the render thread: it looks up tables, writes into
// preallocated lists and counts what it cannot deliver instead of logging it there.
//
// Packets are outside input: a packet shorter than its message, a controller number or a note
// byte of 0x80 and above, and a timestamp outside the block are never passed on as they are
// (the first two are dropped and counted, the timestamp is kept inside the block).
#include <pluginterfaces/vst/vsttypes.h>

#include <atomic>
#include <cstdint>

class AAX_IMIDINode;

namespace Talvesk::Vst3Hosting
{
class EventList;
class ParameterChanges;
} // namespace Talvesk::Vst3Hosting

namespace Talvesk::Tandrel
{
class CFakeHostVST3;
class CVST3Loader;

class CHandleMidi
{
public:
    struct Counters
    {
        std::atomic<uint32_t> mUnmapped{0};      // controller without a mapped parameter
        std::atomic<uint32_t> mNoTables{0};      // controller on a channel without tables
        std::atomic<uint32_t> mMalformed{0};     // data byte of 0x80 and above, short packet
        std::atomic<uint32_t> mDroppedEvents{0}; // event list or parameter changes full
    };

    // Every packet of inNode's buffer, in order, for a block of inBlockSize samples.
    static void PushInputMidiEvents(CFakeHostVST3& inFakeHost, CVST3Loader& inLoader,
                                    AAX_IMIDINode* inNode, Vst3Hosting::EventList* ioEvents,
                                    Vst3Hosting::ParameterChanges& ioChanges, int32_t inBlockSize);
};
} // namespace Talvesk::Tandrel
