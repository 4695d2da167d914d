/*
 * Checks what happens when a block brings more events than a MidiEventQueue holds.
 * PushNoteEventKeepingNoteOffs makes room for a note-off by giving up other events and counts each
 * loss in NoteEventDrops, and Describe turns the end of the queue into text for comparison. The
 * last test sends such an overfull block through the voice manager and expects silence afterwards.
 */
#include "processorsdk/tests/engine/voices/RecordingVoiceOwner.h"
#include "processorsdk/tools/engine/VoiceManagerEventQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Talvesk::engine::Test
{
namespace
{
using Processor::EngineMidiEvent;
using Processor::MidiEventQueue;

// The queue as text: "+n" note-on, "-n" note-off, "*n" anything else.
std::string Describe(const MidiEventQueue& inQueue, uint32_t inFrom)
{
    std::string text;
    for (uint32_t i = inFrom; i < inQueue.Size(); ++i)
    {
        const EngineMidiEvent& e = inQueue.events[i];
        // A note-on with velocity 0 is shown as "-", since it counts as a note-off; the second
        // case below relies on this.
        const char kind = IsNoteOnEvent(e) ? '+' : IsNoteOffEvent(e) ? '-' : '*';
        text += (text.empty() ? "" : " ") + std::string(1, kind) + std::to_string(e.data1);
    }
    return text;
}

TEST(VoicesEventQueue, NoteOffsTakeThePlaceOfTheNewestNoteOnWhenFull)
{
    struct Case
    {
        const char* name;
        // The last four entries of a full queue (the others are note-offs of note 0).
        std::vector<EngineMidiEvent> tail;
        EngineMidiEvent pushed;
        bool stored;
        const char* expectedTail;
        // The values stand in the order noteOns, noteOffs, others.
        NoteEventDrops expectedDrops;
    };
    const EngineMidiEvent polyTouch = NoteEvent(0xA0, 9, 50);
    // In the first case the tail +1 +2 -3 -4 is full when -5 arrives: +2 goes, -3 and -4 move up
    // one place, and -5 takes the end.
    const std::vector<Case> cases = {
        {"the newest note-on goes, order kept",
         {NoteOnEvent(1), NoteOnEvent(2), NoteOffEvent(3), NoteOffEvent(4)},
         NoteOffEvent(5),
         true,
         "+1 -3 -4 -5",
         {1, 0, 0}},
        {"a velocity-0 note-on counts as a note-off",
         {NoteOnEvent(1), NoteOffEvent(2), NoteOnEvent(3), NoteOffEvent(4)},
         NoteOnEvent(5, 0, 0),
         true,
         "+1 -2 -4 -5",
         {1, 0, 0}},
        {"without note-ons another event goes",
         {NoteOffEvent(1), polyTouch, NoteOffEvent(3), NoteOffEvent(4)},
         NoteOffEvent(5),
         true,
         "-1 -3 -4 -5",
         {0, 0, 1}},
        {"a queue of note-offs only keeps them and drops the newcomer",
         {NoteOffEvent(1), NoteOffEvent(2), NoteOffEvent(3), NoteOffEvent(4)},
         NoteOffEvent(5),
         false,
         "-1 -2 -3 -4",
         {0, 1, 0}},
        {"a note-on that does not fit is dropped",
         {NoteOnEvent(1), NoteOnEvent(2), NoteOffEvent(3), NoteOffEvent(4)},
         NoteOnEvent(5),
         false,
         "+1 +2 -3 -4",
         {1, 0, 0}},
        {"another event that does not fit is dropped",
         {NoteOnEvent(1), NoteOnEvent(2), NoteOffEvent(3), NoteOffEvent(4)},
         polyTouch,
         false,
         "+1 +2 -3 -4",
         {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MidiEventQueue queue;
        // The filler has to be note-offs. A note-on among it could be given up in place of one
        // from the tail, and the expected text would no longer show which event went.
        while (queue.Size() < MidiEventQueue::kCapacity - c.tail.size())
            queue.Push(NoteOffEvent(0));
        for (const EngineMidiEvent& e : c.tail)
            queue.Push(e);
        NoteEventDrops drops;
        EXPECT_EQ(PushNoteEventKeepingNoteOffs(queue, c.pushed, drops), c.stored);
        EXPECT_EQ(queue.Size(), MidiEventQueue::kCapacity);
        EXPECT_EQ(Describe(queue, MidiEventQueue::kCapacity - 4), c.expectedTail);
        EXPECT_EQ(drops.noteOns, c.expectedDrops.noteOns);
        EXPECT_EQ(drops.noteOffs, c.expectedDrops.noteOffs);
        EXPECT_EQ(drops.others, c.expectedDrops.others);
    }
    // With room in the queue the event is simply stored and no counter moves.
    MidiEventQueue roomy;
    NoteEventDrops none;
    EXPECT_TRUE(PushNoteEventKeepingNoteOffs(roomy, NoteOnEvent(60), none));
    EXPECT_EQ(roomy.Size(), 1u);
    EXPECT_EQ(none.noteOns + none.noteOffs + none.others, 0u);
}

// A block with more events than the list holds: 200 chord notes struck, then all released.
// Every note-off arrives, so the voices that did start all end.
TEST(VoicesEventQueue, AnOverfullBlockLeavesNoVoiceHanging)
{
    MidiEventQueue block;
    NoteEventDrops drops;
    for (uint8_t n = 0; n < 100; ++n)
    {
        // Two channels double the 100 notes to 200 note-ons, followed by 200 note-offs.
        PushNoteEventKeepingNoteOffs(block, NoteOnEvent(n, 0), drops);
        PushNoteEventKeepingNoteOffs(block, NoteOnEvent(n, 1), drops);
    }
    for (uint8_t n = 0; n < 100; ++n)
    {
        PushNoteEventKeepingNoteOffs(block, NoteOffEvent(n, 0), drops);
        PushNoteEventKeepingNoteOffs(block, NoteOffEvent(n, 1), drops);
    }
    EXPECT_EQ(drops.noteOffs, 0u);
    // The 200 note-offs all stay, so 200 - 144 = 56 note-ons remain and the queue ends with 256
    // entries. The newest go first, which leaves notes 0 to 27 on both channels.
    EXPECT_EQ(drops.noteOns, 144u);
    RecordingVoiceOwner owner;
    owner.SetReleaseBlocks(1);
    // DispatchNoteEvents is called directly here, so the stamp that Block would advance is
    // advanced by hand.
    ++owner.stampCounter;
    DispatchNoteEvents(owner, block);
    owner.UpdateVoices();
    // One block renders the release tail of 1 down to 0 and the next update can end the voices;
    // four leave a margin.
    for (int i = 0; i < 4; ++i)
        owner.Block({});
    EXPECT_FALSE(owner.AnySounding());
    EXPECT_EQ(owner.activeVoices.size(), 0u);
    EXPECT_EQ(owner.heldCount, 0u);
}
} // namespace
} // namespace Talvesk::engine::Test
