// The free piano roll over fake parameters: creation from the description and its refusals, the
// parameters it follows, the block it pushes, a scripted table of pointer gestures and commands
// checked on the pushed blocks, keyboard nudges, and a picture.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/rolls/FreeRollRig.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "testsupport/wrapper/FakeUndoSystem.h"

namespace Talvesk::JuceTalveskLib::Widgets::Test
{
namespace FreePianoRollTests
{
namespace UI = DeclarativeUI;
using ::Talvesk::Test::MouseSynth;

// Default button state for the simulated mouse. Gestures OR a keyboard modifier onto it, as in
// kLeft | kAlt, because a drag without the left button would not be a left drag.
constexpr int kLeft = MouseSynth::kLeft;
constexpr int kCtrl = juce::ModifierKeys::ctrlModifier;
constexpr int kAlt = juce::ModifierKeys::altModifier;
constexpr int kShift = juce::ModifierKeys::shiftModifier;

// Sig must be spelled exactly as the slot was registered, such as void(int) for "transpose":
// any_cast compares types exactly and throws on a mismatch. An unknown name fails the ASSERT,
// which leaves only this helper, so the calling test carries on with its next statement.
template <typename Sig, typename... A> void CallSlot(UI::Slots& ioOwner, const std::string& inName, A... inArgs)
{
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(ioOwner.GetSlot(inName, entry)) << inName;
    boost::any_cast<UI::SlotFunction<Sig>>(entry.mValue)(inArgs...);
}

// Sends a key with text character 0 and drops the result. Tests that check whether a key was
// handled call keyPressed themselves.
void Key(FreeRoll& ioRoll, int inCode, int inModifiers = 0)
{
    ioRoll.keyPressed(juce::KeyPress(inCode, juce::ModifierKeys(inModifiers), 0));
}

// What a pushed note must be.
struct Want
{
    // Beats, like mLength. The defaults below describe an unselected note of velocity 100, so a
    // row such as {5, 1, 62} in a table also asserts that the note is not selected.
    float mStart;
    float mLength;
    int mPitch;
    int mVelocity = 100;
    bool mSelected = false;
};

// Compares by position, so the expected notes have to be listed in the order of the pushed block.
// inName ends up in each failure message, which is the only way to tell which row of a table
// failed.
void ExpectNotes(const std::vector<FreeNote>& inGot, const std::vector<Want>& inWant, const std::string& inName)
{
    // The sizes must match before the loop indexes both vectors; on a mismatch the helper returns
    // here instead of reading past the end of inGot.
    ASSERT_EQ(inGot.size(), inWant.size()) << inName;
    for (size_t i = 0; i < inWant.size(); ++i)
    {
        // Starts and lengths come out of pixel and float arithmetic, 4.05 for example, so they get
        // a tolerance. Pitch, velocity and selection are compared exactly.
        EXPECT_NEAR(inGot[i].mStart, inWant[i].mStart, 1e-4) << inName << " note " << i;
        EXPECT_NEAR(inGot[i].mLength, inWant[i].mLength, 1e-4) << inName << " note " << i;
        EXPECT_EQ(inGot[i].mPitch, inWant[i].mPitch) << inName << " note " << i;
        EXPECT_EQ(inGot[i].mVelocity, inWant[i].mVelocity) << inName << " note " << i;
        EXPECT_EQ(inGot[i].IsSelected(), inWant[i].mSelected) << inName << " note " << i;
    }
}

class FreePianoRollTest : public ::testing::Test
{
protected:
    // Held by the fixture so that JUCE is up before a test body runs and goes down only after the
    // body's locals, the rolls among them, have been destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
};

// ---- creation ------------------------------------------------------------------------------

std::string RollXml(const std::string& inAttributes, const std::string& inParams = {})
{
    // inParams replaces the default set as a whole and is not added to it. That is how a test
    // builds a roll that lacks a parameter; an empty string means the six defaults.
    const std::string params = inParams.empty() ? "<multiple_params param=\"Run\" title=\"IsRunning\"/>"
                                                  "<multiple_params param=\"Pos\" title=\"CurentPosition\"/>"
                                                  "<multiple_params param=\"Notes\" title=\"Data\"/>"
                                                  "<multiple_params param=\"Len\" title=\"TrackLength\"/>"
                                                  "<multiple_params param=\"Scale\" title=\"Scale\"/>"
                                                  "<multiple_params param=\"Mode\" title=\"ScaleMode\"/>"
                                                : inParams;
    return UI::Description(UI::Components("<freepianoroll title=\"Roll\" x=\"0\" y=\"0\" w=\"320\" h=\"120\" " +
                                          inAttributes + ">" + params + "</freepianoroll>"));
}

// Fills generator slots 1 to 6 under the names that RollXml binds. The block size is an argument
// because the roll refuses any size other than the one for its number of notes: 12292 bytes for
// 1024 notes passes, 12291 does not.
void FillParams(UI::UIBuilderRig& ioRig, size_t inDataSize = 12292)
{
    ioRig.mGenerator.mParams[1] = {"Run", {}, 0, 0.0f};
    ioRig.mGenerator.mParams[2] = {"Pos", {}, 0, 0.0f};
    ioRig.mGenerator.mParams[3] = {"Notes", {}, 0, 0.0f, std::vector<uint8_t>(inDataSize, 0)};
    ioRig.mGenerator.mParams[4] = {"Len", std::vector<std::string>(16, "l"), 7, 0.0f};
    // Eighteen entries, so the highest valid scale index is 17.
    ioRig.mGenerator.mParams[5] = {"Scale", std::vector<std::string>(18, "s"), 0, 0.0f};
    ioRig.mGenerator.mParams[6] = {"Mode", std::vector<std::string>(4, "m"), 0, 0.0f};
}

TEST_F(FreePianoRollTest, BuiltFromItsElementWithItsShapeAndColours)
{
    RegisterWidgets();
    UI::UIBuilderRig rig;
    FillParams(rig);
    // Stops the test if the build fails, since the lookup below would have no roll to find; the
    // builder's own error text goes into the failure message.
    ASSERT_TRUE(rig.BuildText(RollXml("rows-count=\"24\" min-midi-note=\"48\" track-max-length=\"16\" "
                                      "bg-dark=\"ff102030\" cursor-color=\"ff00ff00\"")))
        << rig.mBuilder->GetLastError();
    // Gives null both when nothing is called "Roll" and when the component found is of another
    // type, so the ASSERT after it covers both.
    auto* roll = dynamic_cast<FreeRoll*>(rig.Find("Roll"));
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->GetRollShape().mRows, 24);
    EXPECT_EQ(roll->GetRollShape().mMinNote, 48);
    EXPECT_EQ(roll->GetRollShape().mMaxLength, 16);
    EXPECT_EQ(roll->GetColours().mBgDark, juce::Colour(0xff102030));
    EXPECT_EQ(roll->GetColours().mCursor, juce::Colour(0xff00ff00));
    // Neither this colour nor the playback line is named in the XML above, so these two lines
    // check that giving some colours leaves the others at their defaults.
    EXPECT_EQ(roll->GetColours().mBgLight, juce::Colour(0xff545454));
    EXPECT_EQ(roll->GetColours().mPlaybackLine, juce::Colour(0xffff4040));
    EXPECT_TRUE(roll->getWantsKeyboardFocus());

    // A second rig without attributes shows the default shape: 128 rows from note 0, which is the
    // whole MIDI range, and 32 beats.
    UI::UIBuilderRig defaults;
    FillParams(defaults);
    ASSERT_TRUE(defaults.BuildText(RollXml(""))) << defaults.mBuilder->GetLastError();
    auto* plain = dynamic_cast<FreeRoll*>(defaults.Find("Roll"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetRollShape().mRows, 128);
    EXPECT_EQ(plain->GetRollShape().mMinNote, 0);
    EXPECT_EQ(plain->GetRollShape().mMaxLength, 32);
}

TEST_F(FreePianoRollTest, RefusesShapesOutsideTheRowsAndBlocksOfAnotherSize)
{
    RegisterWidgets();
    struct Case
    {
        std::string mAttributes;
        size_t mDataSize;
        std::string mError;
    };
    // Each row breaks one rule and satisfies the others, so the expected text can come only from
    // that rule. With 100 rows, a lowest note of 29 would need pitches up to 128, one too many,
    // while 28 ends exactly at 127; the row with length -1 therefore uses 28.
    const Case cases[] = {
        {"rows-count=\"0\"", 12292, "Number of rows should be between 1 and 128 to be a valid piano roll"},
        {"rows-count=\"129\"", 12292, "Number of rows should be between 1 and 128 to be a valid piano roll"},
        {"rows-count=\"100\" min-midi-note=\"29\"", 12292, "Minimum midi note should be smaller than 128 - 100"},
        {"rows-count=\"100\" min-midi-note=\"28\" track-max-length=\"-1\"", 12292,
         "Track length note should positive or null"},
        {"min-midi-note=\"-1\" rows-count=\"12\"", 12292, "Minimum midi note should positive or null"},
        // A maximum length of 0 would divide every position by zero.
        {"track-max-length=\"0\"", 12292, "Track length should be at least 1 beat"},
        {"", 12291,
         "data param must be size of 12292 because you have specified 1024 notes, you can change it with the "
         "attribute 'nb-notes'."},
    };
    for (const Case& c : cases)
    {
        // A new builder for each case, so that the error text read below cannot be left over from
        // the case before.
        UI::UIBuilderRig rig;
        FillParams(rig, c.mDataSize);
        EXPECT_FALSE(rig.BuildText(RollXml(c.mAttributes))) << c.mAttributes;
        // Matches a part of the message, which leaves the builder free to put context around the
        // widget's own text.
        EXPECT_THAT(rig.mBuilder->GetLastError(), ::testing::HasSubstr(c.mError)) << c.mAttributes;
    }
    // The boundaries themselves are accepted.
    for (const std::string& attributes : {std::string("rows-count=\"1\" track-max-length=\"1\""),
                                          std::string("rows-count=\"128\""),
                                          std::string("rows-count=\"100\" min-midi-note=\"28\"")})
    {
        UI::UIBuilderRig rig;
        FillParams(rig);
        EXPECT_TRUE(rig.BuildText(RollXml(attributes))) << attributes << rig.mBuilder->GetLastError();
    }
    // Binds only "Run", although the generator still offers all six parameters: the refusal comes
    // from the description, not from missing parameter data.
    UI::UIBuilderRig noData;
    FillParams(noData);
    EXPECT_FALSE(noData.BuildText(RollXml("", "<multiple_params param=\"Run\" title=\"IsRunning\"/>")));
    EXPECT_THAT(noData.mBuilder->GetLastError(), ::testing::HasSubstr("Missing required parameter"));
}

// ---- parameters ----------------------------------------------------------------------------

TEST_F(FreePianoRollTest, FollowsTheParametersAndLoadsBlocksAsTheyAre)
{
    FreeRollRig rig;
    FreeRoll& roll = *rig.mRoll;
    // The running flag arrives as a float and switches at one half: 0.5 counts as playing, 0.49 as
    // stopped.
    rig.Controller(1).mValue = 0.5f;
    roll.UpdateViewFromModel(1);
    EXPECT_TRUE(roll.IsPlaying());
    rig.Controller(1).mValue = 0.49f;
    roll.UpdateViewFromModel(1);
    EXPECT_FALSE(roll.IsPlaying());
    // The position is a fraction of the roll's length in beats: 0.25 of 32 beats is beat 8.
    rig.Controller(2).mValue = 0.25f;
    roll.UpdateViewFromModel(2);
    EXPECT_FLOAT_EQ(roll.GetPosition(), 8.0f);
    rig.SetTrackLength(16);
    EXPECT_EQ(roll.GetTrackLength(), 16);

    // Loading never quantises; selection bits are cleared and the range reset.
    rig.SetDiscrete(5, 1);
    // Pitches 61 and 66 both lie outside C major, so a load that quantised would show up in the
    // check for 61 below. The first note also carries the selected flag, to prove that it is
    // dropped.
    rig.Load({MakeNote(1.0f, 1.0f, 61, 90, kFreeNoteSelected), MakeNote(3.0f, 2.0f, 66, 80)});
    ASSERT_EQ(roll.GetCommitted().Size(), 2u);
    EXPECT_EQ(roll.GetCommitted()[0].mPitch, 61);
    EXPECT_FALSE(roll.GetCommitted()[0].IsSelected());
    EXPECT_EQ(roll.GetRange(), FreeRange{});
    // Changing the mode afterwards quantises from the loaded pitches and pushes.
    const size_t before = rig.PushCount();
    rig.SetDiscrete(6, 3);
    EXPECT_EQ(rig.PushCount(), before + 1);
    // Mode 3 takes both notes up to the next pitch of the scale, 61 to 62 and 66 to 67. Starts,
    // lengths and velocities stay as loaded.
    ExpectNotes(rig.Pushed(), {{1.0f, 1.0f, 62, 90}, {3.0f, 2.0f, 67, 80}}, "mode 3 in C major");
    // A scale index past the table is the last scale.
    rig.SetDiscrete(5, 30);
    EXPECT_EQ(roll.GetScale(), 17);

    // An empty block: an empty roll with the cursor at 0.
    rig.Load({});
    EXPECT_EQ(roll.GetCommitted().Size(), 0u);
    EXPECT_EQ(roll.GetRange(), FreeRange{});
}

TEST_F(FreePianoRollTest, PushesTheWholeBlockKeepingTheRecordsBehindTheCount)
{
    FreeRollRig rig;
    auto& data = rig.Controller(3).mData;
    // Covers the block with a changing byte pattern first. Only two notes are written over it, so
    // a push that zeroed or dropped the records behind them would differ from the block that was
    // loaded.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 13 + 1);
    FreeNotes notes;
    notes.Append(MakeNote(0.5f, 1.0f, 60, 1, kFreeNoteHovered, 2));
    notes.Append(MakeNote(4.0f, 0.1f, 71, 127, 0, 16));
    FreeNoteBlock::Write(notes, data.data(), data.size());
    // Has to be a copy: data is a reference into the controller, and comparing the push with it
    // afterwards could compare the block with its own rewritten contents.
    const std::vector<uint8_t> sent = data;
    rig.mRoll->UpdateViewFromModel(3);
    // Used as a command that pushes without changing a note here, so the pushed block must equal
    // the loaded one byte for byte.
    CallSlot<void()>(*rig.mRoll, "applyscale");
    ASSERT_EQ(rig.PushCount(), 1u);
    EXPECT_EQ(rig.Pushes().back(), sent);
    // The write is one gesture of the data parameter.
    EXPECT_THAT(rig.Controller(3).mLog, ::testing::ElementsAre("begin", "data", "end"));
}

// ---- gestures and commands -----------------------------------------------------------------

struct GestureCase
{
    std::string mName;
    FreeRoll::RollShape mShape;
    std::vector<FreeNote> mNotes;
    int32_t mTrackLength;
    // Runs after the track length and the notes have been loaded. It may also change parameters or
    // hold expectations of its own, for state that the pushed notes do not show.
    std::function<void(FreeRollRig&)> mScript;
    std::vector<Want> mWant;
    // The value written to "TrackLength"; -1 for none.
    float mTrackLengthValue = -1.0f;
};

TEST_F(FreePianoRollTest, GesturesPushTheNotesTheyMake)
{
    // Twelve rows from 60 give pitches 60 to 71. In a view of 320 by 120 pixels a beat and a row
    // are 10 pixels each, which the helpers below and the raw pixel points in the table rely on.
    const FreeRoll::RollShape shape{12, 60, 32};
    const auto note = [](float inStart, float inLength, int inPitch) { return MakeNote(inStart, inLength, inPitch); };
    // Press and drag take separate modifiers because the roll treats them differently: Alt held
    // from the press changes velocity, while Alt held only during the drag moves the note off the
    // beat grid. Ctrl during the drag makes a copy.
    const auto drag = [](juce::Point<float> inFrom, juce::Point<float> inTo, int inModifiers = kLeft,
                         int inDownModifiers = kLeft)
    {
        // Captures by value, since the returned script runs in the loop below, long after the
        // arguments of drag are gone.
        return [=](FreeRollRig& ioRig)
        {
            ioRig.mMouse->Down(inFrom, inDownModifiers);
            ioRig.mMouse->Drag(inTo, inModifiers);
            ioRig.mMouse->Up(inTo, inModifiers);
        };
    };
    // Gives the middle of a row, counted from the bottom. at(2.5f, 2) is x 25 and y 120 - 25 = 95,
    // the centre of a one-beat note at beat 2 with pitch 62.
    const auto at = [](float inBeat, float inRow) { return juce::Point<float>(inBeat * 10.0f, 120.0f - (inRow + 0.5f) * 10.0f); };
    // A move adds the difference between the two points: from at(2.5f, 2) to at(5.5f, 4) is 3
    // beats and 2 rows, so beat 2 and pitch 62 become 5 and 64. Limits apply to the whole note,
    // which is why a one-beat note dragged far right stops at 31 and not at 32. Edge drags press
    // at x 21 or 29, one pixel inside a note that spans 20 to 30.
    const GestureCase cases[] = {
        {"double-click adds a one-beat note at the beat", shape, {}, 16,
         [&](FreeRollRig& ioRig) { ioRig.mMouse->DoubleClick(at(3.4f, 2)); }, {{3, 1, 62, 100, true}}},
        {"double-click replaces a note of that pitch in the beat", shape, {note(3.5f, 0.25f, 62)}, 16,
         [&](FreeRollRig& ioRig) { ioRig.mMouse->DoubleClick(at(3.1f, 2)); }, {{3, 1, 62, 100, true}}},
        {"double-click outside the scale adds nothing", shape, {}, 16,
         [&](FreeRollRig& ioRig)
         {
             // Selects C major. Row 1 is pitch 61, which is not in it, so the double-click has
             // nowhere to put a note.
             ioRig.SetDiscrete(5, 1);
             ioRig.mMouse->DoubleClick(at(3.4f, 1));
         },
         {}},
        {"double-click on a note removes it", shape, {note(2, 1, 62), note(5, 1, 62)}, 16,
         [&](FreeRollRig& ioRig) { ioRig.mMouse->DoubleClick(at(2.5f, 2)); }, {{5, 1, 62}}},
        {"double-click at the top edge adds to the top row", {12, 116, 32}, {}, 16,
         [&](FreeRollRig& ioRig) { ioRig.mMouse->DoubleClick({34.0f, 0.0f}); }, {{3, 1, 127, 100, true}}},
        {"move by whole beats and rows", shape, {note(2, 1, 62)}, 16, drag(at(2.5f, 2), at(5.5f, 4)),
         {{5, 1, 64, 100, true}}},
        {"move stops at beat 0 and the bottom row", shape, {note(2, 1, 62)}, 16, drag(at(2.5f, 2), at(-5.5f, -3)),
         {{0, 1, 60, 100, true}}},
        {"move stops at L and the top row", shape, {note(2, 1, 62)}, 16, drag(at(2.5f, 2), at(40.5f, 20)),
         {{31, 1, 71, 100, true}}},
        // Raw 126 shows as 120 in scale 13 (0 7) rounding down: a move of 7 rows would take the
        // raw pitch past 127. It stops at 127, which the scale keeps.
        {"raw pitches stay in 0..127 at the top", {12, 116, 32}, {note(2, 1, 126)}, 16,
         [&](FreeRollRig& ioRig)
         {
             ioRig.SetDiscrete(5, 13);
             // The press is on row 4, pitch 116 + 4 = 120, because that is where the note is
             // shown; its raw pitch 126 would be row 10. Seven rows up would make the raw pitch
             // 133.
             drag(at(2.5f, 4), at(2.5f, 11))(ioRig);
             // Checked inside the script because Want holds only the shown pitch, and 127 there
             // would not reveal a raw pitch beyond the range.
             EXPECT_EQ(ioRig.mRoll->GetCommitted()[0].mRawPitch, 127);
         },
         {{2, 1, 127, 100, true}}},
        {"a moved note truncates an unselected one it lands in", shape, {note(0, 1, 62), note(4, 4, 62)}, 16,
         drag(at(0.5f, 2), at(6.5f, 2)), {{4, 2, 62}, {6, 1, 62, 100, true}}},
        {"a moved note removes one starting within 0.1 beat", shape, {note(0, 1, 62), note(4, 4, 62)}, 16,
         drag(at(0.5f, 2), at(4.55f, 2), kLeft | kAlt), {{4.05f, 1, 62, 100, true}}},
        {"Ctrl-drag moves a copy and leaves the source", shape, {note(2, 1, 62)}, 16,
         drag(at(2.5f, 2), at(6.5f, 2), kLeft | kCtrl), {{2, 1, 62}, {6, 1, 62, 100, true}}},
        {"velocity drag up stops at 127", shape, {note(2, 1, 62)}, 16,
         drag(at(2.5f, 2), at(2.5f, 2) - juce::Point<float>(0, 120), kLeft | kAlt, kLeft | kAlt),
         {{2, 1, 62, 127, true}}},
        {"velocity drag down stops at 1", shape, {note(2, 1, 62)}, 16,
         drag(at(2.5f, 2), at(2.5f, 2) + juce::Point<float>(0, 120), kLeft | kAlt, kLeft | kAlt),
         {{2, 1, 62, 1, true}}},
        {"a lasso selects the notes it covers", shape, {note(2, 1, 62), note(5, 1, 64), note(10, 1, 70)}, 16,
         drag(at(1, 1), at(7, 5)), {{2, 1, 62, 100, true}, {5, 1, 64, 100, true}, {10, 1, 70}}},
        {"a lasso over selected notes deselects them", shape, {note(2, 1, 62), note(5, 1, 64), note(10, 1, 70)}, 16,
         [&](FreeRollRig& ioRig)
         {
             // Selects all three notes first. The lasso then covers beats 1 to 7 and rows 1 to 5,
             // which flips the first two, while the note at beat 10 stays selected.
             Key(*ioRig.mRoll, 'A', kCtrl);
             // Shift keeps the selection at the press.
             drag(at(1, 1), at(7, 5), kLeft | kShift, kLeft | kShift)(ioRig);
         },
         {{2, 1, 62}, {5, 1, 64}, {10, 1, 70, 100, true}}},
        {"a left edge stops 0.1 beat before the end", shape, {note(2, 1, 62)}, 16, drag({21, 95}, at(5, 2)),
         {{2.9f, 0.1f, 62, 100, true}}},
        {"a left edge stops at beat 0", shape, {note(2, 1, 62)}, 16, drag({21, 95}, at(-3, 2)),
         {{0, 3, 62, 100, true}}},
        {"a right edge stops at L", shape, {note(2, 1, 62)}, 16, drag({29, 95}, at(40, 2)),
         {{2, 30, 62, 100, true}}},
        {"a right edge keeps 0.1 beat", shape, {note(2, 1, 62)}, 16, drag({29, 95}, at(0, 2)),
         {{2, 0.1f, 62, 100, true}}},
        {"duplicate without selection doubles a 16-beat track at L 32", shape, {note(1, 2, 62), note(5, 1, 64)}, 16,
         [](FreeRollRig& ioRig) { Key(*ioRig.mRoll, 'D', kCtrl); },
         {{1, 2, 62}, {5, 1, 64}, {17, 2, 62}, {21, 1, 64}}, 1.0f},
        {"duplicate at L 16 keeps the track and drops copies from beat 16", {12, 60, 16},
         {note(1, 2, 62), note(5, 1, 64)}, 16, [](FreeRollRig& ioRig) { CallSlot<void()>(*ioRig.mRoll, "duplicate"); },
         {{1, 2, 62}, {5, 1, 64}}, 1.0f},
        {"duplicate of a selection pastes it behind itself", shape, {note(1, 2, 62), note(5, 1, 64)}, 16,
         [&](FreeRollRig& ioRig)
         {
             // Selects the note from beat 1 to 3. Its copy starts where it ends, at beat 3, and
             // the track keeps its 16 beats.
             ioRig.mMouse->Click(at(2, 2));
             Key(*ioRig.mRoll, 'D', kCtrl);
         },
         {{1, 2, 62}, {3, 2, 62, 100, true}, {5, 1, 64}}, 15.0f / 31.0f},
        {"legato stretches each note to the next and the last to the track end", shape,
         {note(1, 1, 62), note(4, 1, 64), note(6, 0.5f, 60)}, 8,
         [](FreeRollRig& ioRig) { CallSlot<void()>(*ioRig.mRoll, "legato"); },
         {{1, 3, 62, 100, true}, {4, 2, 64, 100, true}, {6, 2, 60, 100, true}}, 7.0f / 31.0f},
        {"transpose moves every note when all stay in the rows", shape, {note(1, 1, 62), note(2, 1, 70)}, 16,
         [](FreeRollRig& ioRig) { CallSlot<void(int)>(*ioRig.mRoll, "transpose", 1); }, {{1, 1, 63}, {2, 1, 71}}},
        {"transpose is refused when a note would leave the rows", shape, {note(1, 1, 62), note(2, 1, 70)}, 16,
         [](FreeRollRig& ioRig) { CallSlot<void(int)>(*ioRig.mRoll, "transpose", 2); }, {{1, 1, 62}, {2, 1, 70}}},
        {"cut and paste at the cursor", shape, {note(1, 1, 62), note(5, 1, 64)}, 16,
         [&](FreeRollRig& ioRig)
         {
             ioRig.mMouse->Click(at(1.5f, 2));
             Key(*ioRig.mRoll, 'X', kCtrl);
             // Row 0 is empty at beat 9, so this click only places the cursor. The paste takes its
             // start from there and not from beat 1, where the note was cut.
             ioRig.mMouse->Click(at(9, 0));
             Key(*ioRig.mRoll, 'V', kCtrl);
         },
         {{5, 1, 64}, {9, 1, 62, 100, true}}},
        // The range follows a nudge before beat 0; the paste stays at 0 and replaces the note there.
        {"a paste never lands before beat 0", shape, {note(1, 1, 62)}, 16,
         [&](FreeRollRig& ioRig)
         {
             ioRig.mMouse->Click(at(1.5f, 2));
             Key(*ioRig.mRoll, 'C', kCtrl);
             // With Shift the copied note stays selected while the cursor goes to beat 0, so the
             // left key still has a note to move, from beat 1 to beat 0.
             ioRig.mMouse->Click(at(0.2f, 5), kLeft | kShift);
             Key(*ioRig.mRoll, juce::KeyPress::leftKey);
             Key(*ioRig.mRoll, 'V', kCtrl);
         },
         {{0, 1, 62, 100, true}}},
        {"clear empties the roll", shape, {note(1, 1, 62)}, 16,
         [](FreeRollRig& ioRig) { CallSlot<void()>(*ioRig.mRoll, "clear"); }, {}},
    };
    for (const GestureCase& c : cases)
    {
        // Each case gets its own rig, so no selection, clipboard or cursor carries over from one
        // row to the next.
        FreeRollRig rig(c.mShape);
        rig.SetTrackLength(c.mTrackLength);
        rig.Load(c.mNotes);
        c.mScript(rig);
        // Without a push there is no block to check, so the test ends here rather than compare
        // nothing.
        ASSERT_GT(rig.PushCount(), 0u) << c.mName;
        ExpectNotes(rig.Pushed(), c.mWant, c.mName);
        // Rows that leave the default -1 skip this check. A track of n beats is written as (n - 1)
        // / (L - 1): 16 beats give 15/31 at L 32 but 1 at L 16, and 8 beats give 7/31.
        if (c.mTrackLengthValue >= 0.0f)
        {
            EXPECT_FLOAT_EQ(rig.TrackLengthWritten(), c.mTrackLengthValue) << c.mName;
        }
        // Whatever the gesture, pitches stay in the rows.
        for (const FreeNote& pushed : rig.Pushed())
        {
            EXPECT_GE(pushed.mPitch, c.mShape.mMinNote) << c.mName;
            EXPECT_LT(pushed.mPitch, c.mShape.mMinNote + c.mShape.mRows) << c.mName;
        }
    }
}

TEST_F(FreePianoRollTest, PasteFillsOnlyTheFreeSlots)
{
    FreeRollRig rig;
    std::vector<FreeNote> clip;
    for (int i = 0; i < 8; ++i)
        clip.push_back(MakeNote(static_cast<float>(i), 1.0f, 62 + i));
    // Loaded only to fill the clipboard. The copied notes have to survive the second load, which
    // replaces everything in the roll.
    rig.Load(clip);
    Key(*rig.mRoll, 'A', kCtrl);
    Key(*rig.mRoll, 'C', kCtrl);
    std::vector<FreeNote> full;
    // 1020 notes leave 4 of the 1024 slots free. They start 0.0145 beat apart and last 0.01, so
    // none overlap, and the last one ends before beat 15, well clear of the paste at beat 20.
    for (int i = 0; i < 1020; ++i)
        full.push_back(MakeNote(static_cast<float>(i) * 0.0145f, 0.01f, 60 + i % 12, 50));
    rig.Load(full);
    rig.mMouse->Click(rig.At(20, 0));
    Key(*rig.mRoll, 'V', kCtrl);
    const std::vector<FreeNote> pushed = rig.Pushed();
    ASSERT_EQ(pushed.size(), 1024u);
    std::vector<Want> pasted;
    std::vector<FreeNote> late;
    // The loaded notes end long before beat 20, so the start alone separates the pasted ones. The
    // clipboard began at beat 0, so its first four notes land on beats 20 to 23 with pitches 62 to
    // 65.
    for (const FreeNote& note : pushed)
        if (note.mStart >= 20.0f)
            late.push_back(note);
    ExpectNotes(late, {{20, 1, 62, 100, true}, {21, 1, 63, 100, true}, {22, 1, 64, 100, true}, {23, 1, 65, 100, true}},
                "the first four of the clipboard");
}

// A track-length index outside the list (none, or a stray host value) reads as 0..L: repeated
// duplicates used to double a negative length until it overflowed.
TEST_F(FreePianoRollTest, TrackLengthIndexOutsideTheListIsClampedBeforeEdits)
{
    struct Case
    {
        int32_t mIndex;
        int32_t mLength;
    };
    // Index i stands for i + 1 beats, so 0 is one beat and 31 is the full 32. Anything below 0
    // reads as 0 beats and anything above 31 as 32.
    for (const Case c : {Case{-2, 0}, Case{-1, 0}, Case{0, 1}, Case{31, 32}, Case{32, 32}, Case{70, 32}})
    {
        FreeRollRig rig(FreeRoll::RollShape{12, 60, 32});
        rig.Load({MakeNote(1.0f, 1.0f, 62)});
        rig.SetDiscrete(4, c.mIndex);
        EXPECT_EQ(rig.mRoll->GetTrackLength(), c.mLength) << c.mIndex;
        // Forty rounds are enough to expose doubling without a limit: a 32-bit length of 1 leaves
        // its range after 31 doublings.
        for (int i = 0; i < 40; ++i)
            CallSlot<void()>(*rig.mRoll, "duplicate");
        CallSlot<void()>(*rig.mRoll, "legato");
        EXPECT_GE(rig.mRoll->GetTrackLength(), 0) << c.mIndex;
        EXPECT_LE(rig.mRoll->GetTrackLength(), 32) << c.mIndex;
        const float written = rig.TrackLengthWritten();
        // -1 means that no track length was written. If one was, it must be a normalised value
        // between 0 and 1.
        if (written != -1.0f)
        {
            EXPECT_GE(written, 0.0f) << c.mIndex;
            EXPECT_LE(written, 1.0f) << c.mIndex;
        }
    }
}

TEST_F(FreePianoRollTest, ArrowNudgesStepAlternatelyOntoTheGridAndTheNotesFraction)
{
    FreeRollRig rig;
    rig.SetTrackLength(16);
    rig.Load({MakeNote(2.3f, 1.0f, 62), MakeNote(10.0f, 1.0f, 65)});
    // Beat 2.8 is inside the note from 2.3 to 3.3, so the click selects it and makes it the
    // anchor. The note at beat 10 stays unselected and must not move.
    rig.mMouse->Click(rig.At(2.8f, 2));
    ASSERT_EQ(rig.mRoll->GetAnchor(), 0);
    const juce::KeyPress right(juce::KeyPress::rightKey);
    const juce::KeyPress left(juce::KeyPress::leftKey);
    struct Step
    {
        juce::KeyPress mKey;
        float mStart;
        float mLength;
        int mPitch;
    };
    // The steps build on each other. Right from 2.3 goes to the next whole beat, 3.0, then to the
    // next beat plus the note's own fraction, 3.3, then to 4.0; left walks the same stops back.
    // Alt moves by 0.025 beat, Shift with right adds a beat to the length, and Shift with up from
    // 63 would reach 75 but ends at 71.
    const Step steps[] = {
        {right, 3.0f, 1.0f, 62},
        {right, 3.3f, 1.0f, 62},
        {right, 4.0f, 1.0f, 62},
        {left, 3.3f, 1.0f, 62},
        {left, 3.0f, 1.0f, 62},
        {juce::KeyPress(juce::KeyPress::leftKey, juce::ModifierKeys::altModifier, 0), 2.975f, 1.0f, 62},
        {juce::KeyPress(juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0), 2.975f, 2.0f, 62},
        {juce::KeyPress(juce::KeyPress::upKey), 2.975f, 2.0f, 63},
        // An octave up stops at the top row.
        {juce::KeyPress(juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0), 2.975f, 2.0f, 71},
    };
    for (const Step& step : steps)
    {
        EXPECT_TRUE(rig.mRoll->keyPressed(step.mKey));
        const std::vector<FreeNote> pushed = rig.Pushed();
        // Both notes are indexed below, so a lost or doubled note has to stop the test first.
        ASSERT_EQ(pushed.size(), 2u);
        EXPECT_NEAR(pushed[0].mStart, step.mStart, 1e-4) << step.mKey.getTextDescription();
        EXPECT_NEAR(pushed[0].mLength, step.mLength, 1e-4) << step.mKey.getTextDescription();
        EXPECT_EQ(pushed[0].mPitch, step.mPitch) << step.mKey.getTextDescription();
        // Compared exactly on purpose: the unselected note must not be recalculated at all.
        EXPECT_EQ(pushed[1].mStart, 10.0f);
    }
    // The nudges are not committed until the next command; a click drops nothing.
    EXPECT_TRUE(rig.mRoll->IsEditCopyActive());
    // The committed notes still hold the start from before the first nudge, although every nudge
    // was pushed. Pushed and committed notes differ for as long as the edit copy is active.
    EXPECT_NEAR(rig.mRoll->GetCommitted()[0].mStart, 2.3f, 1e-5);
    EXPECT_FALSE(rig.mRoll->keyPressed(juce::KeyPress('q')));
    // The same letter with Ctrl selects all notes; without it the key is left unhandled, as the
    // false result shows.
    EXPECT_FALSE(rig.mRoll->keyPressed(juce::KeyPress('a')));
}

TEST_F(FreePianoRollTest, EachEditIsOneUndoStepAndOneGesture)
{
    // Counts the steps and reports whether one is open, so that code which asks before it begins a
    // step gets a true answer.
    struct CountingUndo : ::Talvesk::Test::FakeUndoSystem
    {
        void BeginTransaction(const std::string&, bool) override
        {
            ++mBegun;
            mOpen = true;
        }
        void EndTransaction(bool) override
        {
            ++mEnded;
            mOpen = false;
        }
        bool IsTransactionOpen() const override { return mOpen; }
        int mBegun = 0;
        int mEnded = 0;
        bool mOpen = false;
    } undo;
    // undo is declared before the rig and so outlives it, which the callback needs because it
    // hands out the address of that local.
    FreeRollRig rig({12, 60, 32}, [&undo]() -> WrapperLib::IUndoSystem* { return &undo; });
    rig.SetTrackLength(16);
    rig.Load({MakeNote(1, 2, 62)});
    // Clears whatever the setup has counted, so the numbers below belong to the edits alone.
    undo.mBegun = undo.mEnded = 0;
    // Duplicate writes the block (more than once) and the track length: one step.
    CallSlot<void()>(*rig.mRoll, "duplicate");
    EXPECT_EQ(undo.mBegun, 1);
    EXPECT_EQ(undo.mEnded, 1);
    // Every gesture begun on the block and on the track length must have ended as well; one left
    // open would show here as a count above 0.
    EXPECT_EQ(rig.Controller(3).mOpenGestures, 0);
    EXPECT_EQ(rig.Controller(4).mOpenGestures, 0);
    EXPECT_GT(rig.PushCount(), 1u);
    // Row 3 at beat 8 is empty, as the duplicated notes are all on row 2, so this double-click
    // adds a note and accounts for exactly one more step.
    rig.mMouse->DoubleClick(rig.At(8.5f, 3));
    // The click before it writes nothing and opens no step.
    EXPECT_EQ(undo.mBegun, 2);
    EXPECT_EQ(undo.mEnded, 2);
}

// ---- drawing -------------------------------------------------------------------------------

TEST_F(FreePianoRollTest, DrawsRowsNotesCursorAndTrackEnd)
{
    FreeRollRig rig({12, 60, 32});
    rig.SetDiscrete(5, 1);
    rig.SetTrackLength(32);
    // The first note covers x 20 to 60 on row 4, y 70 to 80. The second has length 0, to show that
    // such a note is still drawn.
    rig.Load({MakeNote(2.0f, 4.0f, 64, 127), MakeNote(10.0f, 0.0f, 67, 1)});
    // Puts the cursor on beat 20, x 200, from a click at 20.2. Row 0 has no note there, so the
    // loaded notes stay as they are.
    rig.mMouse->Click(rig.At(20.2f, 0));
    juce::Image image(juce::Image::ARGB, 320, 120, true);
    {
        // The inner scope destroys the Graphics before any pixel is read, so that drawing the
        // context may still hold back has reached the image.
        juce::Graphics graphics(image);
        rig.mRoll->Draw(graphics);
    }
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "free_piano_roll.png"));
    const auto px = [&](int inX, int inY) { return image.getPixelAt(inX, inY); };
    // Row of pitch 61 (black, outside C major): dark bar colour darkened; row of pitch 60 (in
    // the scale) tinted 25 % towards the notes colour. Bar 0 is dark, bar 1 light.
    const juce::Colour dark(0xff4c4c4c);
    const juce::Colour tinted = dark.interpolatedWith(juce::Colour(0xff202020), 0.25f);
    // The product is cut to a whole number, not rounded: 0x4c is 76, and 76 * 0.8333333 = 63.3
    // becomes 63.
    EXPECT_EQ(px(15, 105), juce::Colour(static_cast<uint8_t>(0x4c * 0.8333333f), static_cast<uint8_t>(0x4c * 0.8333333f),
                                        static_cast<uint8_t>(0x4c * 0.8333333f)));
    EXPECT_EQ(px(15, 115), tinted);
    // x 55 is in beat 5 and so in bar 1, on the same row as the pixel checked before it. Only the
    // background below the tint differs.
    EXPECT_EQ(px(55, 115), juce::Colour(0xff545454).interpolatedWith(juce::Colour(0xff202020), 0.25f));
    // The loud note is filled with the velocity colour; the zero-length note is 0.1 beat wide.
    EXPECT_EQ(px(40, 75), rig.mRoll->GetColourForVelocity(1.0f));
    // A tenth of a beat is one pixel here, so column 100 belongs to the note and column 101 no
    // longer does.
    EXPECT_EQ(px(100, 45), juce::Colour(0xff000000));
    EXPECT_NE(px(101, 45), juce::Colour(0xff000000));
    // Cursor at beat 20, 3 pixels wide.
    EXPECT_EQ(px(200, 60), juce::Colour(0xffffffff));
    EXPECT_NE(px(203, 60), juce::Colour(0xffffffff));
    // A full track draws its end line 2 pixels inside the right edge.
    EXPECT_EQ(px(318, 60), juce::Colour(0xffffffff));
}
} // namespace FreePianoRollTests
} // namespace Talvesk::JuceTalveskLib::Widgets::Test
