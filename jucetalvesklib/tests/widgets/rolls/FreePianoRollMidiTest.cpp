// MIDI-file import into the free piano roll from files written here with the toolkit's writer:
// merged tracks, channels, skipped events, the capacity, octave fitting, the failure texts and
// the message popup found once and let go when the GUI is rebuilt.
#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/tests/widgets/rolls/FreeRollRig.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeMessagePopup.h"

namespace Talvesk::JuceTalveskLib::Widgets::Test
{
namespace FreePianoRollMidiTests
{
namespace UI = DeclarativeUI;
// Writes small MIDI files into a temporary folder, imports them with LoadMidiFile and compares the
// notes the roll pushes out. Track turns beats into timed events and WriteMidi turns tracks into a
// file, both on this same tick scale, so positions in the tests can be read as beats. Each
// FreeRollRig is given its number of rows, lowest pitch and length L in beats. Failures are seen
// through a fake popup under a root component, which the roll reaches after InitAfterAllGUILoaded.
constexpr int kTicks = 480;

// A note on a channel from beat to beat.
struct MidiNote
{
    int mChannel;
    int mPitch;
    double mOn;
    // A negative value means that no note-off is written.
    double mOff;
    int mVelocity = 100;
};

juce::MidiMessageSequence Track(const std::vector<MidiNote>& inNotes)
{
    juce::MidiMessageSequence track;
    for (const MidiNote& note : inNotes)
    {
        // Beats become ticks here: 15.5 beats are 7440 ticks.
        track.addEvent(juce::MidiMessage::noteOn(note.mChannel, note.mPitch, static_cast<juce::uint8>(note.mVelocity)),
                       note.mOn * kTicks);
        if (note.mOff >= 0.0)
            track.addEvent(juce::MidiMessage::noteOff(note.mChannel, note.mPitch), note.mOff * kTicks);
    }
    // A MIDI file stores the gaps between events, so they have to be in time order.
    track.sort();
    return track;
}

std::string WriteMidi(const ::Talvesk::Test::TempDir& inDir, const std::string& inName,
                      const std::vector<juce::MidiMessageSequence>& inTracks)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote(kTicks);
    for (const auto& track : inTracks)
        file.addTrack(track);
    const std::filesystem::path path = inDir.Path() / inName;
    juce::File target(path.string());
    // The stream appends to a file that is there.
    target.deleteFile();
    // The stream is a local, so it is flushed and closed on return, before the caller imports the
    // file.
    juce::FileOutputStream stream(target);
    EXPECT_TRUE(stream.openedOk());
    EXPECT_TRUE(file.writeTo(stream));
    return path.string();
}

// Defined at the end, with the table of wanted notes.
void ExpectNotesFromFile(const std::vector<FreeNote>& inNotes);

class FreePianoRollMidiTest : public ::testing::Test
{
protected:
    // Comes first because the rolls and popups made in the tests need JUCE running.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mDir{"kv-free-roll-midi"};
};

TEST_F(FreePianoRollMidiTest, MergesTracksKeepingChannelsAndSkipsWhatMakesNoNote)
{
    // Rows 48 to 71 over 16 beats. All pitches in the file fit, so no octave shift disturbs the
    // comparison.
    FreeRollRig rig({24, 48, 16});
    // This note has to be gone afterwards: an import replaces the notes instead of adding to them.
    rig.Load({MakeNote(1, 1, 60)});
    // A note-on without its note-off, one of velocity 0 and one ending at L make no note.
    const std::string path = WriteMidi(
        mDir, "merged.mid",
        {Track({{1, 60, 0.0, 1.0, 90}, {1, 62, 2.0, 2.5}, {3, 64, 15.5, 16.0}, {3, 65, 3.0, -1.0}}),
         Track({{10, 67, 1.0, 3.0, 127}, {16, 55, 0.5, 1.5}})});
    rig.mRoll->LoadMidiFile(path);
    ExpectNotesFromFile(rig.Pushed());
}

TEST_F(FreePianoRollMidiTest, FitsMelodiesIntoTheRowsByWholeOctaves)
{
    struct Case
    {
        const char* mName;
        std::vector<int> mPitches;
        std::vector<int> mWant;
    };
    // Rows 60..71 (m 60, R 12).
    const Case cases[] = {
        {"two octaves below is raised by 24", {36, 38, 40}, {60, 62, 64}},
        {"three octaves above is lowered by 36", {96, 98, 100}, {60, 62, 64}},
        {"already inside stays", {61, 70}, {61, 70}},
        {"wider than the rows: not moved, the notes outside removed", {36, 64, 80}, {64}},
        {"a tenth below is raised by one octave", {50, 58}, {62, 70}},
        {"raised only when every note fits, then the notes outside removed", {40, 59}, {}},
    };
    for (const Case& c : cases)
    {
        FreeRollRig rig({12, 60, 32});
        std::vector<MidiNote> notes;
        // One note per beat, each half a beat long, so the pushed order matches the listed
        // pitches.
        for (size_t i = 0; i < c.mPitches.size(); ++i)
            notes.push_back({1, c.mPitches[i], static_cast<double>(i), static_cast<double>(i) + 0.5});
        // The same file name serves each case, which works because WriteMidi deletes the old file
        // first.
        rig.mRoll->LoadMidiFile(WriteMidi(mDir, "fit.mid", {Track(notes)}));
        std::vector<int> got;
        for (const FreeNote& note : rig.Pushed())
        {
            got.push_back(note.mPitch);
            // The raw pitch moves along with the shift, so both stay equal.
            EXPECT_EQ(note.mRawPitch, note.mPitch) << c.mName;
        }
        EXPECT_EQ(got, c.mWant) << c.mName;
    }
}

TEST_F(FreePianoRollMidiTest, KeepsTheFirst1024NotesAndDropsThoseEndingAtL)
{
    FreeRollRig rig({12, 60, 32});
    std::vector<MidiNote> notes;
    // Notes start 10 ticks apart and last 5. The last of the 1100 starts at tick 10990, about beat
    // 22.9, well before L at 32, so the capacity alone limits the result. Pitches stay within the
    // 12 rows.
    for (int i = 0; i < 1100; ++i)
        notes.push_back({1 + i % 16, 60 + i % 12, i * 10.0 / kTicks, (i * 10.0 + 5.0) / kTicks});
    rig.mRoll->LoadMidiFile(WriteMidi(mDir, "many.mid", {Track(notes)}));
    const std::vector<FreeNote> pushed = rig.Pushed();
    ASSERT_EQ(pushed.size(), 1024u);
    // Index 1023 starts at 10230 / 480 = 21.3125 beats, so the earliest notes are the ones kept.
    EXPECT_FLOAT_EQ(pushed.back().mStart, 1023 * 10.0f / kTicks);
    EXPECT_EQ(pushed.back().mChannel, 1 + 1023 % 16);

    FreeRollRig late({12, 60, 32});
    // One note ends exactly at 32 and the other beyond it; neither is kept.
    late.mRoll->LoadMidiFile(WriteMidi(mDir, "late.mid", {Track({{1, 60, 30.0, 32.0}, {1, 62, 31.0, 33.0}})}));
    EXPECT_TRUE(late.Pushed().empty());
    EXPECT_EQ(late.mRoll->GetCommitted().Size(), 0u);
}

// The editor root of a built GUI, with the shared popup below it.
struct PopupRig
{
    PopupRig()
    {
        root.setSize(400, 300);
        shared.mRootComponent = &root;
        // The root has to be set in shared before this call. No popup exists yet, so the roll must
        // look for it when it has something to show.
        rolls.mRoll->InitAfterAllGUILoaded(shared);
    }
    ::Talvesk::Test::FakeMessagePopup& AddPopup()
    {
        auto* popup = new ::Talvesk::Test::FakeMessagePopup();
        // Added without being made visible, and to both the JUCE children and the component's own
        // child list.
        root.addChildComponent(popup);
        root.AddChild(popup);
        return *popup;
    }
    // Declared before the root, so the roll is destroyed last, after the root and the popups below
    // it.
    FreeRollRig rolls;
    UI::SmartComponent root{"Root"};
    UI::SShared shared;
};

TEST_F(FreePianoRollMidiTest, FailuresShowTheirTextAndLeaveTheNotes)
{
    PopupRig rig;
    ::Talvesk::Test::FakeMessagePopup& popup = rig.AddPopup();
    // One note that must survive each failed import below.
    rig.rolls.Load({MakeNote(1, 1, 62)});
    std::filesystem::create_directory(mDir.Path() / "folder");
    const std::string garbage = mDir.WriteFile("garbage.mid", "MThd not really").string();
    // A valid header of SMPTE timing (25 frames, 40 subframes) and one of 0 ticks per quarter.
    const auto header = [&](const std::string& inName, unsigned char inHigh, unsigned char inLow)
    {
        // The lengths are given explicitly because the literals contain zero bytes, at which a
        // plain conversion would stop. The result is a header for one track, the two timing bytes,
        // and a track holding just its end marker.
        const std::string bytes = std::string("MThd\0\0\0\6\0\0\0\1", 12) + std::string(1, static_cast<char>(inHigh)) +
                                  std::string(1, static_cast<char>(inLow)) + std::string("MTrk\0\0\0\4\0\xFF\x2F\0", 12);
        return mDir.WriteFile(inName, bytes).string();
    };
    const std::string smpte = header("smpte.mid", 0xE7, 40);
    const std::string zero = header("zero.mid", 0, 0);
    // 0x01E0 is 480 ticks per quarter, so this file is valid but has no notes.
    const std::string ok = header("ok.mid", 1, 0xE0);
    const std::string folder = (mDir.Path() / "folder").string();
    const std::string missing = (mDir.Path() / "missing.mid").string();
    const std::string prefix = "An error occured when trying to open the file ";
    struct Case
    {
        std::string mPath;
        std::string mText;
    };
    // An empty path, a folder and a relative path are all reported like a missing file; content
    // that can't be used gets the other text.
    const Case cases[] = {
        {"", prefix + ". The file may be missing."},
        {missing, prefix + missing + ". The file may be missing."},
        {folder, prefix + folder + ". The file may be missing."},
        {"relative.mid", prefix + "relative.mid. The file may be missing."},
        {garbage, prefix + garbage + ". The file is not a valid MIDI file."},
        {smpte, prefix + smpte + ". The file is not a valid MIDI file."},
        {zero, prefix + zero + ". The file is not a valid MIDI file."},
    };
    int shown = 0;
    for (const Case& c : cases)
    {
        // Taken anew for each case, so a failed import that pushes even unchanged notes is
        // noticed.
        const size_t pushes = rig.rolls.PushCount();
        rig.rolls.mRoll->LoadMidiFile(c.mPath);
        // Counting up per case requires exactly one message for each failure.
        EXPECT_EQ(popup.mShowCount, ++shown) << c.mPath;
        EXPECT_EQ(popup.mType, 4) << c.mPath;
        EXPECT_EQ(popup.mMessage, c.mText);
        EXPECT_TRUE(popup.mMessageVisible);
        // Stops here if nothing was fitted, since back() on an empty list is undefined.
        ASSERT_FALSE(popup.mFitted.empty());
        EXPECT_EQ(popup.mFitted.back(), c.mText);
        EXPECT_EQ(rig.rolls.PushCount(), pushes) << "the notes stay: " << c.mPath;
        ASSERT_EQ(rig.rolls.mRoll->GetCommitted().Size(), 1u);
    }
    // A file that cannot be read.
    const std::string locked = mDir.WriteFile("locked.mid", "x").string();
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Removing the permissions does not stop a privileged user from reading, so the test first
    // tries to open the file itself.
    if (juce::FileInputStream(juce::File(locked)).openedOk())
        GTEST_LOG_(INFO) << "running with rights that read any file: the unreadable case is not reachable";
    else
    {
        rig.rolls.mRoll->LoadMidiFile(locked);
        EXPECT_EQ(popup.mMessage, prefix + locked + ". The file may be corrupted.");
    }
    // A file without notes clears the roll without a message.
    const int before = popup.mShowCount;
    rig.rolls.mRoll->LoadMidiFile(ok);
    EXPECT_EQ(popup.mShowCount, before);
    EXPECT_EQ(rig.rolls.mRoll->GetCommitted().Size(), 0u);
}

TEST_F(FreePianoRollMidiTest, ThePopupIsFoundOnceAndLetGoWhenTheGuiIsRebuilt)
{
    PopupRig rig;
    const std::string missing = (mDir.Path() / "missing.mid").string();
    // No popup yet: nothing shown, nothing kept.
    rig.rolls.mRoll->LoadMidiFile(missing);
    auto* first = &rig.AddPopup();
    rig.rolls.mRoll->LoadMidiFile(missing);
    EXPECT_EQ(first->mShowCount, 1);
    // A second popup of that name is not looked up: the first one is reused.
    rig.root.RemoveChild(first);
    auto* second = &rig.AddPopup();
    rig.root.AddChild(first);
    rig.rolls.mRoll->LoadMidiFile(missing);
    EXPECT_EQ(first->mShowCount, 2);
    EXPECT_EQ(second->mShowCount, 0);
    // The GUI is rebuilt: the kept popup is gone and the new one is found.
    rig.root.DeleteChild(first);
    rig.rolls.mRoll->LoadMidiFile(missing);
    EXPECT_EQ(second->mShowCount, 1);
    // A roll without a built GUI shows nothing.
    FreeRollRig lone;
    // InitAfterAllGUILoaded was not called for this roll, so there is no root to search; the call
    // just has to return normally.
    lone.mRoll->LoadMidiFile(missing);
}

void ExpectNotesFromFile(const std::vector<FreeNote>& inNotes)
{
    // Sorted by start; the note-on without a note-off and the note ending at L are gone.
    struct Want
    {
        float mStart;
        float mLength;
        int mPitch;
        int mVelocity;
        int mChannel;
    };
    // The order mixes the two tracks by start time: pitches 55 and 67 come from the second track.
    // Lengths are note-off minus note-on, so 67 from beat 1 to 3 gives 2.
    const Want want[] = {
        {0.0f, 1.0f, 60, 90, 1},
        {0.5f, 1.0f, 55, 100, 16},
        {1.0f, 2.0f, 67, 127, 10},
        {2.0f, 0.5f, 62, 100, 1},
    };
    // Ends this function on a wrong count, so the loop can't index past the notes.
    ASSERT_EQ(inNotes.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i)
    {
        EXPECT_FLOAT_EQ(inNotes[i].mStart, want[i].mStart) << i;
        EXPECT_FLOAT_EQ(inNotes[i].mLength, want[i].mLength) << i;
        EXPECT_EQ(inNotes[i].mPitch, want[i].mPitch) << i;
        EXPECT_EQ(inNotes[i].mVelocity, want[i].mVelocity) << i;
        EXPECT_EQ(inNotes[i].mChannel, want[i].mChannel) << i;
        EXPECT_EQ(inNotes[i].mFlags, 0) << i;
    }
}
} // namespace FreePianoRollMidiTests
} // namespace Talvesk::JuceTalveskLib::Widgets::Test
