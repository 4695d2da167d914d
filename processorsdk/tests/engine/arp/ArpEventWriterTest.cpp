/*
 * Checks how ArpEventWriter fills a MidiEventQueue of fixed capacity and what gives way once it is
 * full. BeginBlock hands the writer a queue, and later emits go to that queue without naming it
 * again. In a full block, note-ons and other messages are dropped, while a note-off evicts a
 * queued note-on or, if there is none, waits for the next BeginBlock. Results are compared as the
 * text lines test::Describe makes of the queue.
 */
#include "processorsdk/tools/engine/ArpEventWriter.h"

#include "processorsdk/tests/engine/arp/NoteEventTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Talvesk::engine
{
namespace
{
using Processor::MidiEventQueue;
using Strings = std::vector<std::string>;

class ArpEventWriterTest : public ::testing::Test
{
protected:
    // Fills the block with note-ons of notes 0..255 (mod 128) on channels 0 and 1.
    void FillWithNoteOns()
    {
        // Needs a BeginBlock just before it, so that the queue is empty. Index 133, for example,
        // becomes note 5 on channel 1.
        for (uint32_t i = 0; i < MidiEventQueue::kCapacity; ++i)
            mWriter.EmitNoteOn(static_cast<uint8_t>(i / 128), static_cast<uint8_t>(i % 128), 90);
        ASSERT_TRUE(mQueue.IsFull());
    }
    Strings Last(size_t inCount) const
    {
        const Strings all = test::Describe(mQueue);
        // inCount must not exceed the number of queued events, or the start iterator would lie
        // before the beginning.
        return Strings(all.end() - static_cast<std::ptrdiff_t>(inCount), all.end());
    }
    bool Holds(const std::string& inText) const
    {
        const Strings all = test::Describe(mQueue);
        // Matches whole lines, so "on 5 90" (channel 0, printed without a suffix) is not found in
        // "on 5 90 ch1".
        return std::find(all.begin(), all.end(), inText) != all.end();
    }

    MidiEventQueue mQueue;
    ArpEventWriter mWriter;
};

TEST_F(ArpEventWriterTest, AppendsInOrderAndStartsEachBlockEmpty)
{
    mWriter.BeginBlock(mQueue);
    mWriter.EmitNoteOn(2, 60, 100);
    mWriter.EmitNoteOff(2, 60, 7);
    Processor::EngineMidiEvent controller;
    controller.type = 2;
    controller.status = 0xB0;
    controller.data1 = 7;
    controller.data2 = 99;
    mWriter.Emit(controller);
    EXPECT_EQ(test::Describe(mQueue), (Strings{"on 60 100 ch2", "off 60 7 ch2", "msg b0 7 99"}));
    EXPECT_EQ(mQueue.events[0].type, Processor::kMidiEventChannelMessage);
    // Emit keeps the caller's type, whereas EmitNoteOn sets the channel message type itself.
    EXPECT_EQ(mQueue.events[2].type, 2u);
    mWriter.BeginBlock(mQueue);
    EXPECT_EQ(mQueue.Size(), 0u);
    EXPECT_EQ(mWriter.GetDroppedCount(), 0u);
}

TEST_F(ArpEventWriterTest, FullBlockDropsNoteOnsAndOtherEvents)
{
    mWriter.BeginBlock(mQueue);
    FillWithNoteOns();
    mWriter.EmitNoteOn(3, 10, 90);
    Processor::EngineMidiEvent pressure;
    pressure.status = 0xA0;
    mWriter.Emit(pressure);
    EXPECT_EQ(mWriter.GetDroppedCount(), 2u);
    EXPECT_EQ(mQueue.Size(), MidiEventQueue::kCapacity);
    EXPECT_FALSE(Holds("on 10 90 ch3"));
}

TEST_F(ArpEventWriterTest, NoteOffTakesThePlaceOfAQueuedNoteOn)
{
    struct Case
    {
        uint8_t status;
        uint8_t note;
        uint8_t velocity;
        std::string removed; // the note-on that gives way
        std::string added;
    };
    const Case cases[] = {
        // Its own note-on goes first, wherever it is.
        {0x80, 5, 0, "on 5 90", "off 5 0"},
        {0x81, 5, 33, "on 5 90 ch1", "off 5 33 ch1"},
        // A note-on with velocity 0 is a note-off too.
        {0x90, 6, 0, "on 6 90", "off 6 0"},
        // No note-on of its own: the latest one gives way.
        {0x83, 40, 0, "on 127 90 ch1", "off 40 0 ch3"},
    };
    for (const Case& c : cases)
    {
        mWriter.BeginBlock(mQueue);
        FillWithNoteOns();
        // Read after the fill and compared as a difference, since one writer serves all the cases.
        const uint64_t dropped = mWriter.GetDroppedCount();
        Processor::EngineMidiEvent event;
        event.status = c.status;
        event.data1 = c.note;
        event.data2 = c.velocity;
        mWriter.Emit(event);
        EXPECT_EQ(mQueue.Size(), MidiEventQueue::kCapacity);
        EXPECT_FALSE(Holds(c.removed)) << c.removed;
        // The note-off goes to the end of the queue, not into the freed slot, so it stays behind
        // events emitted earlier.
        EXPECT_EQ(Last(1), Strings{c.added});
        // The evicted note-on counts as dropped.
        EXPECT_EQ(mWriter.GetDroppedCount(), dropped + 1);
        EXPECT_EQ(mWriter.GetCarriedCount(), 0u);
    }
}

TEST_F(ArpEventWriterTest, NoteOffsBeyondAFullBlockOpenTheNextOne)
{
    mWriter.BeginBlock(mQueue);
    for (uint32_t i = 0; i < MidiEventQueue::kCapacity; ++i)
        mWriter.EmitNoteOff(static_cast<uint8_t>(i / 128), static_cast<uint8_t>(i % 128), 0);
    mWriter.EmitNoteOff(9, 70, 12);
    mWriter.EmitNoteOff(9, 70, 13); // the same note once more: one note-off is enough
    mWriter.EmitNoteOff(4, 2, 0);
    EXPECT_EQ(mWriter.GetCarriedCount(), 2u);
    EXPECT_EQ(mWriter.GetDroppedCount(), 0u);

    mWriter.BeginBlock(mQueue);
    mWriter.EmitNoteOn(0, 60, 100);
    // Carried note-offs come out by channel, then note, not in order of emission: channel 4
    // precedes channel 9. The repeated one keeps its latest velocity, 13.
    EXPECT_EQ(test::Describe(mQueue), (Strings{"off 2 0 ch4", "off 70 13 ch9", "on 60 100"}));
    EXPECT_EQ(mWriter.GetCarriedCount(), 0u);
}

TEST_F(ArpEventWriterTest, CarriedNoteOffsSpreadOverBlocks)
{
    mWriter.BeginBlock(mQueue);
    // Each note is queued twice here; only carried note-offs are merged, so the block still fills
    // up.
    for (uint32_t i = 0; i < MidiEventQueue::kCapacity; ++i)
        mWriter.EmitNoteOff(15, static_cast<uint8_t>(i % 128), 0);
    for (uint32_t channel = 0; channel < 3; ++channel)
        for (uint32_t note = 0; note < 128; ++note)
            mWriter.EmitNoteOff(static_cast<uint8_t>(channel), static_cast<uint8_t>(note), 0);
    EXPECT_EQ(mWriter.GetCarriedCount(), 384u);
    mWriter.BeginBlock(mQueue);
    EXPECT_EQ(mQueue.Size(), 256u);
    mWriter.BeginBlock(mQueue);
    EXPECT_EQ(mQueue.Size(), 128u);
    // Channels 0 and 1 took the 256 places of the previous block, leaving the 128 notes of channel
    // 2.
    EXPECT_EQ(test::Describe(mQueue).front(), "off 0 0 ch2");
    mWriter.BeginBlock(mQueue);
    EXPECT_EQ(mQueue.Size(), 0u);
}
} // namespace
} // namespace Talvesk::engine
