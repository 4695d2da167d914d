/*
 * Feeds MIDI to a chord generator one 64-frame block at a time and compares the events that come
 * out, written as text, with the notes expected. Tests queue note events and flip switches, then
 * call the fixture's Run(), which processes the block, empties the input queue and adds the output
 * to a running model of the notes still sounding. A switch takes effect in the next block, so a
 * test runs a block between two changes whose effects it wants to see apart. The later tests cover
 * recording a chord, event bursts larger than one block can hold, and allocation on the block
 * path.
 */
#include "processorsdk/tools/engine/ChordGenerator.h"

#include "processorsdk/tests/engine/arp/NoteEventTestSupport.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace Talvesk::engine
{
namespace
{
using Processor::MidiEventQueue;
using test::PushNoteOff;
using test::PushNoteOn;
using Strings = std::vector<std::string>;

class ChordGeneratorTest : public ::testing::Test
{
protected:
    // The context keeps a pointer to the fixture's own input queue, so PushNoteOn and the other
    // helpers fill what the next block reads. One empty block runs here, so that whatever the
    // first block after Initialize does is over before a test compares events.
    void SetUp() override
    {
        mChord.Initialize(48000.0f, 64);
        mContext.numFrames = 64;
        mContext.midiIn = &mInput;
        EXPECT_TRUE(Run().empty());
    }

    // One block over the queued input; the input is emptied afterwards.
    Strings Run()
    {
        dsp::RunModuleBlock(mChord, mContext);
        mInput.Clear();
        // The model gathers output over all blocks of a test, so each block's output has to pass
        // through here once. A block run by other means would leave the sounding notes out of
        // date.
        mSounding.Apply(mChord.GetOutput());
        return test::Describe(mChord.GetOutput());
    }

    // Writes a switch by its normalised value, 1 for on and 0 for off. The generator acts on it
    // when the next block runs, not here.
    void SetSwitch(uint32_t inParam, bool inOn)
    {
        mChord.SetParamNormalized(inParam, inOn ? 1.0f : 0.0f);
    }
    // "ChordKey" n for each n of inKeys on, every other one off.
    void SetChordKeys(std::initializer_list<int> inKeys)
    {
        // Numbers count from 1 while intervals count from 0 semitones: ChordKey n is n - 1
        // semitones above the played key. {1, 5, 8} thus means 0, 4 and 7, which on key 60 gives
        // 60, 64 and 67.
        for (uint32_t n = 1; n <= ChordGenerator::kIntervalCount; ++n)
            SetSwitch(ChordGenerator::eParamChordKey1 + n - 1, false);
        for (const int n : inKeys)
            SetSwitch(ChordGenerator::eParamChordKey1 + static_cast<uint32_t>(n) - 1, true);
    }
    // Sets the chord, turns chords on and lets one block take both in. That block must emit
    // nothing, so call this with no key held whose chord notes the change would stop.
    void ChordOn(std::initializer_list<int> inKeys)
    {
        SetChordKeys(inKeys);
        SetSwitch(ChordGenerator::eParamChordOn, true);
        EXPECT_TRUE(Run().empty());
    }
    // Reads the chord the generator plays from, in semitones above the key. KeysSwitchedOn reads
    // the switches instead; recording has to update both, so its tests compare both.
    std::vector<int> Intervals() const
    {
        std::vector<int> intervals;
        for (uint32_t i = 0; i < mChord.GetIntervalCount(); ++i)
            intervals.push_back(mChord.GetInterval(i));
        return intervals;
    }
    std::vector<int> KeysSwitchedOn()
    {
        std::vector<int> keys;
        for (uint32_t n = 1; n <= ChordGenerator::kIntervalCount; ++n)
            if (mChord.GetParamNormalized(ChordGenerator::eParamChordKey1 + n - 1) > 0.5f)
                keys.push_back(static_cast<int>(n));
        return keys;
    }

    ChordGenerator mChord;
    MidiEventQueue mInput;
    dsp::ModuleProcessContext mContext;
    test::SoundingNotes mSounding;
};

TEST_F(ChordGeneratorTest, ParametersAndName)
{
    // One switch for chords, one for recording and 25 chord keys make 27, so ChordKey1 sits at
    // index 2 and ChordKey25 at index 26.
    ASSERT_EQ(mChord.GetNumParams(), 27u);
    const char* expected[] = {"ChordOn", "RecordMode", "ChordKey1", "ChordKey2", "ChordKey25"};
    const uint32_t indices[] = {0, 1, 2, 3, 26};
    for (size_t i = 0; i < 5; ++i)
    {
        char text[64];
        dsp::ParamNameBuffer name(text, sizeof(text));
        mChord.GetParameterName(indices[i], name);
        EXPECT_EQ(std::string(name.View()), std::string("ChordGenerator_") + expected[i]);
        EXPECT_EQ(mChord.GetParam(indices[i]).GetValueCount(), 2.0f);
        EXPECT_EQ(mChord.GetParamNormalized(indices[i]), 0.0f);
    }
    // Every record a two-value switch starting at 0; the keys numbered 1 to 25 from index 2.
    auto get = [&](uint32_t i) -> const dsp::ModuleParam& { return mChord.GetParam(i); };
    for (uint32_t i = 0; i < 27; ++i)
    {
        // For index 2 this gives "ChordKey1". For indices 0 and 1 the text is meaningless, which
        // is why the record passes a null name there; those two names are checked in the loop
        // above. The string has to outlive the ExpectParams call, since the record holds a pointer
        // into it.
        const std::string key = "ChordKey" + std::to_string(i - 1);
        const Talvesk::Test::ExpectedParam record[] = {{.index = i,
                                                        .name = i >= 2 ? key.c_str() : nullptr,
                                                        .kind = dsp::ModuleParam::eKindDiscrete,
                                                        .min = 0.0f,
                                                        .max = 1.0f,
                                                        .plain = 0.0f}};
        Talvesk::Test::ExpectParams(get, record);
    }
    Talvesk::Test::ExpectBuiltFromTable(get, kChordGeneratorParams);
}

TEST_F(ChordGeneratorTest, KeysPlayTheStoredChordBelowTheTopNote)
{
    struct Case
    {
        std::initializer_list<int> chordKeys;
        int key;
        Strings notesOn;
        Strings notesOff;
    };
    // Notes past 127 are left out, not folded back: key 124 with {1, 5, 8} would add 128 and 131,
    // so 124 sounds alone. Key 103 with 24 semitones lands exactly on 127 and still plays, while
    // key 110 would reach 134 and loses that note.
    const Case cases[] = {
        {{1, 5, 8},
         60,
         {"on 60 90", "on 64 90", "on 67 90"},
         {"off 60 30", "off 64 30", "off 67 30"}},
        {{1, 5, 8}, 124, {"on 124 90"}, {"off 124 30"}},
        {{1}, 60, {"on 60 90"}, {"off 60 30"}},
        // ChordKey1 off: the key itself still sounds.
        {{5, 8}, 48, {"on 48 90", "on 52 90", "on 55 90"}, {"off 48 30", "off 52 30", "off 55 30"}},
        {{1, 13, 25},
         103,
         {"on 103 90", "on 115 90", "on 127 90"},
         {"off 103 30", "off 115 30", "off 127 30"}},
        {{1, 13, 25}, 110, {"on 110 90", "on 122 90"}, {"off 110 30", "off 122 30"}},
    };
    for (const Case& c : cases)
    {
        ChordOn(c.chordKeys);
        PushNoteOn(mInput, c.key, 90);
        EXPECT_EQ(Run(), c.notesOn) << "key " << c.key;
        PushNoteOff(mInput, c.key, 30);
        // The release velocity 30 of the key goes to each note of its chord, as the velocity 90
        // did when the key was pressed.
        EXPECT_EQ(Run(), c.notesOff) << "key " << c.key;
        EXPECT_EQ(mSounding.Count(), 0u);
    }
}

TEST_F(ChordGeneratorTest, AllTwentyFiveIntervals)
{
    std::initializer_list<int> all = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                      14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    ChordOn(all);
    std::vector<int> expected;
    for (int i = 0; i <= 24; ++i)
        expected.push_back(i);
    EXPECT_EQ(Intervals(), expected);
    // Key 36 plus 24 semitones puts the top of the chord at note 60, checked below.
    PushNoteOn(mInput, 36);
    EXPECT_EQ(Run().size(), 25u);
    EXPECT_EQ(mSounding.Count(), 25u);
    EXPECT_TRUE(mSounding.IsSounding(60));
}

TEST_F(ChordGeneratorTest, WithoutChordEventsPassThroughUnchanged)
{
    // The chord keys are set but ChordOn stays off, so the stored chord must not touch the events.
    SetChordKeys({1, 5, 8});
    EXPECT_TRUE(Run().empty());
    PushNoteOn(mInput, 60, 77, 2);
    mInput.PushChannelMessage(0xB1, 1, 64);
    mInput.PushChannelMessage(0xA0, 60, 12);
    mInput.PushChannelMessage(0x90, 61, 0); // a note-off written as a note-on
    PushNoteOff(mInput, 60, 5, 2);
    EXPECT_EQ(Run(),
              (Strings{"on 60 77 ch2", "msg b1 1 64", "msg a0 60 12", "off 61 0", "off 60 5 ch2"}));
    // The text form calls the event with velocity 0 an "off", so the raw status byte is checked
    // too: the event must leave as the note-on message it arrived as.
    EXPECT_EQ(mChord.GetOutput().events[3].status, 0x90);
}

TEST_F(ChordGeneratorTest, OtherEventsPassThroughWhilePlayingChords)
{
    ChordOn({1, 8});
    PushNoteOn(mInput, 50);
    mInput.PushChannelMessage(0xE0, 0, 64);
    // The pitch bend goes out once, after the whole chord of the key that came before it, so input
    // order holds between events.
    EXPECT_EQ(Run(), (Strings{"on 50 100", "on 57 100", "msg e0 0 64"}));
}

TEST_F(ChordGeneratorTest, SwitchingAnIntervalOffStopsItsNotesOnly)
{
    ChordOn({1, 5, 8});
    PushNoteOn(mInput, 60);
    Run();
    // ChordKey1 + 4 is ChordKey5, the interval of 4 semitones, which is note 64 for the held key
    // 60.
    SetSwitch(ChordGenerator::eParamChordKey1 + 4, false);
    EXPECT_EQ(Run(), Strings{"off 64 0"});
    EXPECT_EQ(mSounding.Notes(), (std::vector<int>{60, 67}));
    EXPECT_EQ(Intervals(), (std::vector<int>{0, 7}));

    // Switching it on again applies to keys pressed from then on.
    SetSwitch(ChordGenerator::eParamChordKey1 + 4, true);
    EXPECT_TRUE(Run().empty());
    PushNoteOff(mInput, 60);
    // A release covers the intervals switched on at that moment, not the notes that were started.
    // 64 therefore gets a second note-off although it has been silent since the interval was
    // removed.
    EXPECT_EQ(Run(), (Strings{"off 60 0", "off 64 0", "off 67 0"}));
    EXPECT_EQ(mSounding.Count(), 0u);
}

TEST_F(ChordGeneratorTest, RemovedIntervalSparesNotesThatAreHeldKeys)
{
    ChordOn({1, 5});
    PushNoteOn(mInput, 60);
    PushNoteOn(mInput, 64);
    // Note 64 starts twice, once as the 4-semitone note of key 60 and once as a key of its own.
    // Removing the interval would stop 60 + 4 = 64 and 64 + 4 = 68.
    EXPECT_EQ(Run(), (Strings{"on 60 100", "on 64 100", "on 64 100", "on 68 100"}));
    SetSwitch(ChordGenerator::eParamChordKey1 + 4, false);
    // 64 is a key of its own: only 68 stops.
    EXPECT_EQ(Run(), Strings{"off 68 0"});
}

TEST_F(ChordGeneratorTest, SharedChordNoteStopsWithEitherKey)
{
    ChordOn({1, 8});
    PushNoteOn(mInput, 60);
    PushNoteOn(mInput, 53);
    EXPECT_EQ(Run(), (Strings{"on 60 100", "on 67 100", "on 53 100", "on 60 100"}));
    PushNoteOff(mInput, 53);
    // Notes are not counted per key. Key 53 plays 53 and 53 + 7 = 60, so its release stops 60 even
    // though key 60 is still down; 67, which belongs to key 60 alone, goes on. Removing an
    // interval behaves differently and spares held keys.
    EXPECT_EQ(Run(), (Strings{"off 53 0", "off 60 0"}));
    EXPECT_FALSE(mSounding.IsSounding(60));
    EXPECT_TRUE(mSounding.IsSounding(67));
}

TEST_F(ChordGeneratorTest, TurningChordsOnAndOffWhileKeysAreHeld)
{
    SetChordKeys({1, 5, 8});
    Run();
    PushNoteOn(mInput, 60);
    EXPECT_EQ(Run(), Strings{"on 60 100"});
    // Keys held when chords turn on keep their single note.
    SetSwitch(ChordGenerator::eParamChordOn, true);
    EXPECT_TRUE(Run().empty());
    PushNoteOn(mInput, 48);
    EXPECT_EQ(Run(), (Strings{"on 48 100", "on 52 100", "on 55 100"}));
    // Off: the chord notes of held keys stop, the keys' own notes keep sounding.
    SetSwitch(ChordGenerator::eParamChordOn, false);
    // Chord notes are stopped key by key from the lowest, here 48 and then 60. Key 60 was pressed
    // before chords were on, so 64 and 67 never sounded, yet they get note-offs like the others.
    EXPECT_EQ(Run(), (Strings{"off 52 0", "off 55 0", "off 64 0", "off 67 0"}));
    EXPECT_EQ(mSounding.Notes(), (std::vector<int>{48, 60}));
    PushNoteOff(mInput, 48);
    PushNoteOff(mInput, 60);
    EXPECT_EQ(Run(), (Strings{"off 48 0", "off 60 0"}));
    EXPECT_EQ(mSounding.Count(), 0u);
}

TEST_F(ChordGeneratorTest, RecordingSetsTheChordFromItsLowestNote)
{
    ChordOn({1, 5, 8});
    SetSwitch(ChordGenerator::eParamRecordMode, true);
    EXPECT_TRUE(Run().empty());
    // A recording is heard as played; its first note clears the old chord off that key first.
    PushNoteOn(mInput, 55, 80);
    PushNoteOn(mInput, 48, 81);
    PushNoteOn(mInput, 64, 82);
    // The first recorded key is 55, so the old chord on it, 55, 59 and 62, is cleared first. Were
    // those note-offs to follow the note-on, they would cut off the note just played. The three
    // notes then keep their own velocities and get no chord.
    EXPECT_EQ(Run(),
              (Strings{"off 55 0", "off 59 0", "off 62 0", "on 55 80", "on 48 81", "on 64 82"}));
    PushNoteOff(mInput, 55);
    PushNoteOff(mInput, 48);
    PushNoteOff(mInput, 64);
    EXPECT_EQ(Run(), (Strings{"off 55 0", "off 48 0", "off 64 0"}));

    SetSwitch(ChordGenerator::eParamRecordMode, false);
    EXPECT_TRUE(Run().empty());
    // The lowest note is the root, not the first one played: measured from 48, the notes 48, 55
    // and 64 give 0, 7 and 16. The switches that match are one higher, 1, 8 and 17.
    EXPECT_EQ(Intervals(), (std::vector<int>{0, 7, 16}));
    EXPECT_EQ(KeysSwitchedOn(), (std::vector<int>{1, 8, 17}));
    // Written without change flags: the next block does not edit the chord again.
    EXPECT_FALSE(mChord.IsParamChanged(ChordGenerator::eParamChordKey1 + 7));
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(Intervals(), (std::vector<int>{0, 7, 16}));

    PushNoteOn(mInput, 40);
    EXPECT_EQ(Run(), (Strings{"on 40 100", "on 47 100", "on 56 100"}));
}

TEST_F(ChordGeneratorTest, RecordingStopsAtTwentyFourSemitones)
{
    struct Case
    {
        std::vector<int> played;
        std::vector<int> intervals;
        std::vector<int> keys;
    };
    // An interval of exactly 24 still counts, as 64 - 40 shows. In {40, 52, 65, 70} the note 65 is
    // 25 above the root, so the scan ends with 0 and 12. A single recorded note is a valid chord
    // of just the key itself.
    const Case cases[] = {
        // 30 semitones between the two lowest notes: the chord stays as it was.
        {{40, 70}, {0, 4, 7}, {1, 5, 8}},
        {{40}, {0}, {1}},
        {{40, 64}, {0, 24}, {1, 25}},
        // The first note beyond two octaves ends the scan.
        {{40, 52, 65, 70}, {0, 12}, {1, 13}},
        {{100, 101, 102, 124}, {0, 1, 2, 24}, {1, 2, 3, 25}},
    };
    for (const Case& c : cases)
    {
        // Each case starts again from the chord 0, 4, 7, so the case that leaves the chord alone
        // can be told from one that writes it.
        ChordOn({1, 5, 8});
        SetSwitch(ChordGenerator::eParamRecordMode, true);
        Run();
        for (const int note : c.played)
            PushNoteOn(mInput, note);
        Run();
        // The keys go up before recording is switched off, so the recorded notes must outlast the
        // keys that played them.
        for (const int note : c.played)
            PushNoteOff(mInput, note);
        Run();
        SetSwitch(ChordGenerator::eParamRecordMode, false);
        Run();
        EXPECT_EQ(Intervals(), c.intervals) << "first note " << c.played[0];
        EXPECT_EQ(KeysSwitchedOn(), c.keys) << "first note " << c.played[0];
    }
}

TEST_F(ChordGeneratorTest, RecordingStopsChordNotesStillSounding)
{
    ChordOn({1, 8});
    PushNoteOn(mInput, 60);
    Run();
    SetSwitch(ChordGenerator::eParamRecordMode, true);
    EXPECT_TRUE(Run().empty());
    // The first recorded note stops every chord note of the held keys, the keys' own included.
    PushNoteOn(mInput, 50);
    // The new key 50 counts as held when the clearing runs, so its chord 50 and 57 is stopped
    // along with 60 and 67 of key 60. The note-on comes last and is the one note left sounding,
    // though key 60 is still down.
    EXPECT_EQ(Run(), (Strings{"off 50 0", "off 57 0", "off 60 0", "off 67 0", "on 50 100"}));
    EXPECT_EQ(mSounding.Notes(), std::vector<int>{50});
}

TEST_F(ChordGeneratorTest, RecordedKeysStillDownReleaseTheirChord)
{
    SetSwitch(ChordGenerator::eParamChordOn, true);
    SetSwitch(ChordGenerator::eParamRecordMode, true);
    Run();
    PushNoteOn(mInput, 48);
    PushNoteOn(mInput, 52);
    Run();
    SetSwitch(ChordGenerator::eParamRecordMode, false);
    Run();
    // The end of a recording forgets which keys are down, even though the player has not let go of
    // them. Their note-offs still have to get through when they arrive later.
    EXPECT_FALSE(mChord.IsKeyDown(48));
    // The recorded keys are released after the recording ended.
    PushNoteOff(mInput, 48);
    PushNoteOff(mInput, 52);
    Run();
    EXPECT_EQ(mSounding.Count(), 0u);
}

TEST_F(ChordGeneratorTest, ChordNotesFollowTheKeyChannel)
{
    ChordOn({1, 4, 8});
    PushNoteOn(mInput, 60, 100, 3);
    PushNoteOn(mInput, 70, 100, 9);
    // The intervals are 0, 3 and 7, so key 60 gives 60, 63 and 67 on channel 3 and key 70 gives
    // 70, 73 and 77 on channel 9.
    EXPECT_EQ(Run(), (Strings{"on 60 100 ch3", "on 63 100 ch3", "on 67 100 ch3", "on 70 100 ch9",
                              "on 73 100 ch9", "on 77 100 ch9"}));
    // A removed interval and a chord turned off stop their notes on the key's own channel.
    SetSwitch(ChordGenerator::eParamChordKey1 + 3, false);
    EXPECT_EQ(Run(), (Strings{"off 63 0 ch3", "off 73 0 ch9"}));
    SetSwitch(ChordGenerator::eParamChordOn, false);
    EXPECT_EQ(Run(), (Strings{"off 67 0 ch3", "off 77 0 ch9"}));
    PushNoteOff(mInput, 60, 0, 3);
    PushNoteOff(mInput, 70, 0, 9);
    Run();
    EXPECT_EQ(mSounding.Count(), 0u);
}

TEST_F(ChordGeneratorTest, InitialiseStopsEveryChordNote)
{
    ChordOn({1, 5});
    PushNoteOn(mInput, 60);
    Run();
    // Initialize itself emits nothing here; the note-offs come out with the next block.
    mChord.Initialize(48000.0f, 64);
    // Forced: the held key's own note stops too.
    EXPECT_EQ(Run(), (Strings{"off 60 0", "off 64 0"}));
    EXPECT_EQ(mSounding.Count(), 0u);
}

// Eleven keys of a 25-note chord are 275 note events in one block: more than the queue holds.
TEST_F(ChordGeneratorTest, ReleasingAWideChordReleasesEveryVoice)
{
    std::initializer_list<int> all = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                      14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    ChordOn(all);
    // Pressed from the top: the note-ons that do not fit are those of the lowest key; released
    // from the bottom: the note-offs that do not fit are those of the highest key, whose top
    // notes no other key plays.
    const int keys[] = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        PushNoteOn(mInput, *key);
    EXPECT_EQ(Run().size(), 256u);
    // Ten keys fill 250 of the 256 places, which leaves 6 for key 0, pressed last. Its other 19
    // note-ons are dropped and not sent later.
    EXPECT_EQ(mChord.GetDroppedEventCount(), 275u - 256u);
    EXPECT_GT(mSounding.Count(), 0u);

    for (const int key : keys)
        PushNoteOff(mInput, key);
    const Strings released = Run();
    EXPECT_EQ(released.size(), 256u);
    // Key 50 plays 50 to 74 and is released last. Only 6 of its 25 note-offs fit in this block, so
    // its top note still sounds.
    EXPECT_TRUE(mSounding.IsSounding(74));
    // What did not fit comes first in the next block.
    const Strings carried = Run();
    EXPECT_FALSE(carried.empty());
    for (const std::string& event : carried)
        EXPECT_EQ(event.rfind("off ", 0), 0u) << event;
    EXPECT_EQ(mSounding.Count(), 0u) << "still sounding: " << mSounding.Notes().size();
    // The carried note-offs go out once; a further block has nothing left to send.
    EXPECT_TRUE(Run().empty());
}

TEST_F(ChordGeneratorTest, NoteOffsTakeThePlaceOfNoteOnsInAFullBlock)
{
    std::initializer_list<int> all = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                      14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    ChordOn(all);
    // Pressed and released in the same block: 11 x 25 note-ons, then 25 note-offs of key 0.
    const int keys[] = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
    for (const int key : keys)
        PushNoteOn(mInput, key);
    PushNoteOff(mInput, 0);
    const Strings events = Run();
    ASSERT_EQ(events.size(), 256u);
    int offs = 0;
    for (const std::string& event : events)
        offs += event.rfind("off ", 0) == 0 ? 1 : 0;
    // All 25 note-offs must be in the block although the note-ons alone would overfill it, which
    // leaves room for 231 note-ons.
    EXPECT_EQ(offs, 25);
    // Other keys also start notes from 5 upwards, but the note-offs of key 0 come after them and
    // end a note whichever key began it.
    for (int note = 0; note <= 24; ++note)
        EXPECT_FALSE(mSounding.IsSounding(note)) << note;
    for (const int key : keys)
        PushNoteOff(mInput, key);
    // Note-offs for eleven keys can come to 275, more than one block takes, so a second block lets
    // the rest out.
    Run();
    Run();
    EXPECT_EQ(mSounding.Count(), 0u);
}

TEST_F(ChordGeneratorTest, BlocksDoNotAllocate)
{
    if (!::Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable";
    ChordOn({1, 4, 8, 11});
    ::Talvesk::Test::ScopedAllocationCheck check;
    for (int round = 0; round < 4; ++round)
    {
        PushNoteOn(mInput, 40 + round);
        // Runs the module directly instead of through Run(), whose strings and vectors would
        // allocate and spoil the count.
        dsp::RunModuleBlock(mChord, mContext);
        mInput.Clear();
        // Switches ChordKey3, 2 semitones, while a key is down: off in even rounds and on in odd
        // ones. The next block then has to edit the chord and release the key, so that path is
        // counted too.
        mChord.SetParamNormalized(ChordGenerator::eParamChordKey1 + 2, round % 2 ? 1.0f : 0.0f);
        PushNoteOff(mInput, 40 + round);
        dsp::RunModuleBlock(mChord, mContext);
        mInput.Clear();
    }
    EXPECT_EQ(check.Count(), 0u);
}
} // namespace
} // namespace Talvesk::engine
