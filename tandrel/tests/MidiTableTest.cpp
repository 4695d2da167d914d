// What the hosted VST3 plug-in receives for each MIDI message of the AAX input node: note events,
// parameter points through its MIDI mapping, program changes by step count, and nothing for
// malformed or unmapped messages. The fake records every event and point its process gets.
#include "tandrel/tests/TandrelRig.h"

#include <pluginterfaces/vst/ivstevents.h>

#include <gmock/gmock.h>

namespace Talvesk::Tandrel::Test
{
namespace
{
using Steinberg::Vst::Event;
// Twice the 256-sample piece in which the plug-in gets its audio, so each Render(kBlock) below
// must be recorded as two blocks. The literal 256 in the offset checks depends on the same split.
constexpr int32_t kBlock = 512;

// What one message must produce. Both lists empty, written {} in the table, means the message has
// to be dropped without a trace.
struct Expected
{
    std::vector<Fake::RecordedEvent> mEvents;
    std::vector<Fake::RecordedPoint> mPoints;
};

// inOffset counts from the start of the whole 512-sample block, not of a piece. The timestamp 5000
// is held to 511, which the fake records as block 1, offset 255: 1 * 256 + 255 = 511.
Fake::RecordedEvent Note(int32_t inType, int32_t inChannel, int32_t inPitch, float inValue,
                         int32_t inOffset)
{
    // The last two fields stay zero because the checks below never read them from the expected
    // record.
    return {inType, inChannel, inPitch, inValue, inOffset, 0, 0};
}

Fake::RecordedPoint Point(uint32_t inId, int32_t inOffset, double inValue)
{
    return {inId, inOffset, inValue, 0};
}

// Sends one message per case through the same instance and compares everything the fake recorded,
// so an extra event or point fails a case just as a missing one does.
TEST(TandrelMidiTableTest, EachStatusReachesThePlugInAsTheTableSays)
{
    const struct
    {
        const char* mName;
        // The low four bits of a channel message's status are its channel: 0xB3 is a controller on
        // channel 3, which is mapped for controller 7, while 0xB0 is channel 0, which is not.
        uint8_t mStatus, mData1, mData2;
        // The length is given apart from the data bytes, so a note on can carry both bytes and
        // still be refused for claiming only 2.
        uint32_t mLength, mTimestamp;
        // Values are normalized. Pitch bend joins two 7-bit halves, low one first: 0x00 and 0x40
        // give 64 * 128 = 8192 of 16383. A program number is divided by the parameter's 4 steps: 2
        // gives 0.5, 4 gives 1.0, and 5 is dropped rather than clamped.
        Expected mExpected;
    } cases[] = {
        {"note on",
         0x90,
         60,
         100,
         3,
         10,
         {{Note(Event::kNoteOnEvent, 0, 60, 100 / 127.0f, 10)}, {}}},
        {"note on with velocity 0 stays a note on",
         0x95,
         61,
         0,
         3,
         0,
         {{Note(Event::kNoteOnEvent, 5, 61, 0.0f, 0)}, {}}},
        {"note off",
         0x83,
         62,
         64,
         3,
         20,
         {{Note(Event::kNoteOffEvent, 3, 62, 64 / 127.0f, 20)}, {}}},
        {"poly pressure masks its bytes",
         0xA1,
         0xC5,
         0xFF,
         3,
         30,
         {{Note(Event::kPolyPressureEvent, 1, 0x45, 1.0f, 30)}, {}}},
        {"controller mapped on its channel",
         0xB3,
         7,
         64,
         3,
         40,
         {{}, {Point(Fake::kChannel3Volume, 40, 64 / 127.0)}}},
        {"controller mapped on every channel",
         0xB0,
         1,
         127,
         3,
         0,
         {{}, {Point(Fake::kModWheelTarget, 0, 1.0)}}},
        {"controller 7 unmapped on channel 0", 0xB0, 7, 64, 3, 0, {}},
        {"controller number of 0x80 and above", 0xB0, 0x81, 10, 3, 0, {}},
        {"controller value of 0x80 and above", 0xB0, 1, 0x90, 3, 0, {}},
        {"channel aftertouch",
         0xD2,
         0xC0,
         0,
         2,
         50,
         {{}, {Point(Fake::kAfterTouchTarget, 50, 64 / 127.0)}}},
        {"pitch bend centre",
         0xE0,
         0x00,
         0x40,
         3,
         60,
         {{}, {Point(Fake::kPitchBendTarget, 60, 8192 / 16383.0)}}},
        {"pitch bend masks its bytes",
         0xE0,
         0xFF,
         0xFF,
         3,
         0,
         {{}, {Point(Fake::kPitchBendTarget, 0, 1.0)}}},
        {"program change within the steps",
         0xC0,
         2,
         0,
         2,
         70,
         {{}, {Point(Fake::kProgramId, 70, 0.5)}}},
        {"program change at the last step",
         0xC0,
         4,
         0,
         2,
         0,
         {{}, {Point(Fake::kProgramId, 0, 1.0)}}},
        {"program change past the steps", 0xC0, 5, 0, 2, 0, {}},
        {"note with a data byte of 0x80 and above", 0x90, 0x85, 100, 3, 0, {}},
        {"note packet too short", 0x90, 60, 100, 2, 0, {}},
        {"system message", 0xF8, 0, 0, 1, 0, {}},
        {"timestamp past the block",
         0x90,
         64,
         127,
         3,
         5000,
         {{Note(Event::kNoteOnEvent, 0, 64, 1.0f, kBlock - 1)}, {}}},
    };
    HostedFake fake;
    ASSERT_TRUE(fake.mInstance && fake.mRecording);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // The recording adds up over renders, so without this the counts would include the cases
        // before.
        fake.mRecording.ClearBlocks();
        fake->QueueMidi(c.mTimestamp, c.mStatus, c.mData1, c.mData2, c.mLength);
        fake->Render(kBlock);
        const Fake::Recording& got = *fake.mRecording;
        ASSERT_EQ(got.mBlocks, 2); // the block in two pieces of 256
        // An ASSERT, because the loop runs to the recorded count and indexes the expected list
        // with it; a surplus event would read past its end.
        ASSERT_EQ(got.mEventCount, static_cast<int32_t>(c.mExpected.mEvents.size()));
        for (int32_t i = 0; i < got.mEventCount; ++i)
        {
            const Fake::RecordedEvent& want = c.mExpected.mEvents[static_cast<size_t>(i)];
            const Fake::RecordedEvent& event = got.mEvents[i];
            EXPECT_EQ(event.mType, want.mType);
            EXPECT_EQ(event.mChannel, want.mChannel);
            EXPECT_EQ(event.mPitch, want.mPitch);
            EXPECT_FLOAT_EQ(event.mValue, want.mValue);
            // Each piece holds its own events, at offsets within it.
            EXPECT_EQ(event.mBlock * 256 + event.mOffset, want.mOffset);
        }
        ASSERT_EQ(got.mPointCount, static_cast<int32_t>(c.mExpected.mPoints.size()));
        for (int32_t i = 0; i < got.mPointCount; ++i)
        {
            const Fake::RecordedPoint& want = c.mExpected.mPoints[static_cast<size_t>(i)];
            EXPECT_EQ(got.mPoints[i].mId, want.mId);
            EXPECT_EQ(got.mPoints[i].mBlock * 256 + got.mPoints[i].mOffset, want.mOffset);
            EXPECT_DOUBLE_EQ(got.mPoints[i].mValue, want.mValue);
        }
    }
}

// MIDI reaches the processor as points during Render, but the controller hears of it only at
// TimerWakeup, with the last value for each parameter.
TEST(TandrelMidiTableTest, MidiDrivenValuesReachTheControllerAtTheTimerOncePerParameter)
{
    HostedFake fake;
    ASSERT_TRUE(fake.mInstance && fake.mRecording);
    // The GUI's timer reaches the host once a container was given, even one without a window.
    fake->OpenEditor(AAX_eViewContainer_Type_NULL, nullptr);
    fake.mRecording.ClearBlocks();

    fake->QueueMidi(0, 0xB3, 7, 20);
    fake->QueueMidi(5, 0xB3, 7, 90);
    fake->QueueMidi(6, 0xE0, 0x00, 0x40);
    fake->Render(256);
    fake->TimerWakeup();
    using Set = std::pair<uint32_t, double>;
    // The volume was queued as 20 and then 90, and only 90 arrives. ElementsAre also fixes the
    // order: pitch bend comes first although it was queued last.
    EXPECT_THAT(fake.mRecording.ControllerSets(),
                ::testing::ElementsAre(Set{Fake::kPitchBendTarget, 8192 / 16383.0},
                                       Set{Fake::kChannel3Volume, 90 / 127.0}));

    // Three hundred values before a tick: the first 128 are kept, the rest dropped.
    fake.mRecording.ClearBlocks();
    // The values count up modulo 128 across the blocks, so the 128th, at step 27 of the second
    // block, is 127. Had the later ones been kept, the last would be 299 % 128 = 43.
    for (int32_t block = 0; block < 3; ++block)
    {
        for (uint32_t i = 0; i < 100; ++i)
            fake->QueueMidi(i, 0xB0, 1, static_cast<uint8_t>((block * 100 + i) % 128));
        fake->Render(256);
    }
    fake->TimerWakeup();
    EXPECT_THAT(fake.mRecording.ControllerSets(),
                ::testing::ElementsAre(Set{Fake::kModWheelTarget, 127 / 127.0}));
    fake->CloseEditor();
}

TEST(TandrelMidiTableTest, TheBlockAfterAStateRestoreProcessesNoQueuedChanges)
{
    HostedFake fake;
    ASSERT_TRUE(fake.mInstance && fake.mRecording);
    std::vector<AAXHost::CInstance::Chunk> chunks;
    std::string error;
    ASSERT_EQ(fake->SaveChunks(chunks, error), AAX_SUCCESS) << error;
    // Moves parameter 1 after the save, so that a change is made before the restore as well as
    // after it.
    ASSERT_EQ(fake->SetParameter("1", 0.75), AAX_SUCCESS);
    ASSERT_EQ(fake->Effect().SetChunk(chunks[1].mId, reinterpret_cast<const AAX_SPlugInChunk*>(
                                                         chunks[1].mRecord.data())),
              AAX_SUCCESS);
    fake.mRecording.ClearBlocks();
    fake->QueueMidi(0, 0xB0, 1, 64);
    fake->QueueMidi(1, 0x90, 60, 100);
    fake->Render(128);
    EXPECT_EQ(fake.mRecording->mPointCount, 0);
    EXPECT_EQ(fake.mRecording->mEventCount, 1); // notes are no parameter changes
    fake->QueueMidi(0, 0xB0, 1, 64);
    fake->Render(128);
    // The recording was not cleared between the renders, so a total of 1 means the second
    // controller value arrived and the first was discarded, not delayed.
    EXPECT_EQ(fake.mRecording->mPointCount, 1);
}

TEST(TandrelMidiTableTest, RestartsOfThePlugInAreAnsweredByTheirFlags)
{
    HostedFake fake;
    ASSERT_TRUE(fake.mInstance && fake.mRecording);
    EXPECT_EQ(fake.mRecording.Restart(0), Steinberg::kResultFalse);
    fake->ClearAutomationEvents();
    // Values changed (4) and controller assignments changed (32): every published value goes to
    // the AAX side, and the MIDI tables are read again.
    EXPECT_EQ(fake.mRecording.Restart(36), Steinberg::kResultOk);
    size_t sets = 0;
    // rfind with position 0 can match only at the start of the string, so this counts the lines
    // beginning with "set " and skips touches and releases.
    for (const std::string& event : fake->AutomationEvents())
        sets += event.rfind("set ", 0) == 0;
    EXPECT_EQ(sets, static_cast<size_t>(Fake::kParameterCount - 2));
    fake->QueueMidi(0, 0xB3, 7, 127);
    fake->Render(64);
    // Exactly one point: the MIDI tables still map controller 7 on channel 3 after being read
    // again, and the values published by the restart did not come back to the processor as points.
    ASSERT_EQ(fake.mRecording->mPointCount, 1);
    EXPECT_EQ(fake.mRecording->mPoints[0].mId, Fake::kChannel3Volume);
}

// The fake's edit must appear on the AAX side as a complete gesture in this order, and the
// parameter ID "2" there is the plug-in's own ID 2 as text.
TEST(TandrelMidiTableTest, AnEditInTheHostedEditorIsTouchValueAndReleaseAndIsNotEchoed)
{
    HostedFake fake;
    ASSERT_TRUE(fake.mInstance && fake.mRecording);
    fake->ClearAutomationEvents();
    fake.mRecording.ClearBlocks();
    fake.mRecording.Edit(2, 0.25);
    EXPECT_THAT(fake->AutomationEvents(),
                ::testing::ElementsAre("touch 2", "set 2 0.25", "release 2"));
    EXPECT_DOUBLE_EQ(fake->GetParameter("2"), 0.25);
    // The host's echo of the value went to no one; the processor gets the value once.
    EXPECT_TRUE(fake.mRecording.ControllerSets().empty());
    fake->Render(64);
    ASSERT_EQ(fake.mRecording->mPointCount, 1);
    EXPECT_EQ(fake.mRecording->mPoints[0].mId, 2u);
    EXPECT_DOUBLE_EQ(fake.mRecording->mPoints[0].mValue, 0.25);
    // After the gesture AAX-side changes reach the plug-in again.
    ASSERT_EQ(fake->SetParameter("2", 0.5), AAX_SUCCESS);
    // Nothing was cleared since the edit, so this single entry also shows that rendering sent the
    // edited 0.25 to the processor without setting it on the controller.
    EXPECT_THAT(fake.mRecording.ControllerSets(),
                ::testing::ElementsAre(std::pair<uint32_t, double>{2, 0.5}));
}
} // namespace
} // namespace Talvesk::Tandrel::Test
