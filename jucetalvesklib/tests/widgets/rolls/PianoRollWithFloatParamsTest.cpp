/*
 * Checks a piano roll whose notes live in single float parameters instead of data blocks: a pitch,
 * a length and a velocity for each slot of a step, and one on/off state per step.
 * FloatRollIndexTable lays the roles out in one list, and the fixture gives role k the id 100 + k,
 * so tests can reach a slot's parameter by arithmetic. Model values go in through Set and Slot,
 * which tell the roll at once; edits go the other way when WriteToModel is called. Row 0 is the
 * highest pitch, so a pitch p is shown in row 127 - p.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/rolls/PianoRollWithFloatParams.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Table = FloatRollIndexTable;

// Within a kind the slot runs fastest and the step slowest, which is the order that the fixture's
// Id relies on.
TEST(FloatRollIndexTableTest, RoleListAndTableOfTwoStepsByTwoSlots)
{
    const std::vector<std::string> names = Table::RoleNames(2, 2);
    EXPECT_EQ(names, (std::vector<std::string>{"IsRunning", "PositionPointerCurrentStep", "PositionPointerInStep",
                                               "Pitch_S0_I0", "Pitch_S0_I1", "Pitch_S1_I0", "Pitch_S1_I1",
                                               "Length_S0_I0", "Length_S0_I1", "Length_S1_I0", "Length_S1_I1",
                                               "Velocity_S0_I0", "Velocity_S0_I1", "Velocity_S1_I0", "Velocity_S1_I1",
                                               "StepState_S0", "StepState_S1", "TrackLength", "OnOff"}));
    const Table table = Table::Make(2, 2);
    // First index of each kind: three single roles, then pitch, length and velocity with 2 x 2 = 4
    // roles each (3, 7, 11), the states from 15, one per step, then 17 and 18.
    EXPECT_EQ(table.mEntries, (std::array<uint32_t, 9>{0, 1, 2, 3, 7, 11, 15, 17, 18}));
}

// S = 4 steps, n = 2 slots, 128 pitches; role k is parameter id 100 + k.
class PianoRollWithFloatParamsTest : public ::testing::Test
{
protected:
    // Steps and slots differ in number, so mixing them up in an index gives a wrong id instead of
    // passing by chance.
    static constexpr int32_t kSteps = 4;
    static constexpr int32_t kSlots = 2;

    // The item lists must be filled before a roll is made: 128 entries give pitch and length their
    // index range, and the track length has one entry per step.
    PianoRollWithFloatParamsTest() : mTable(Table::Make(kSteps, kSlots)), mNames(Table::RoleNames(kSteps, kSlots))
    {
        for (int32_t k = 0; k < kSteps; ++k)
            for (int32_t j = 0; j < kSlots; ++j)
            {
                mGenerator.mItems[Id(Table::kFirstPitch, k, j)].assign(128, "p");
                mGenerator.mItems[Id(Table::kFirstLength, k, j)].assign(128, "l");
            }
        mGenerator.mItems[100 + static_cast<int32_t>(mTable[Table::kTrackLength])].assign(kSteps, "t");
    }
    // Fits the three kinds that have slots. With 4 steps and 2 slots the lengths start at role 11,
    // so step 1, slot 0 is 100 + 11 + 1 x 2 + 0 = 113.
    int32_t Id(Table::Entry inKind, int32_t inStep, int32_t inSlot) const
    {
        return 100 + static_cast<int32_t>(mTable[inKind]) + inStep * kSlots + inSlot;
    }
    // States have no slots, so the step is added without a factor: step 1 is 100 + 27 + 1 = 128.
    int32_t StateId(int32_t inStep) const { return 100 + static_cast<int32_t>(mTable[Table::kFirstStepState]) + inStep; }
    // Builds a roll with the full role list, leaving out the role at inDropRole; the default
    // matches no index and drops nothing. The roll keeps a pointer to mGenerator, so it must not
    // outlive the fixture.
    std::unique_ptr<PianoRollWithFloatParams> Make(size_t inDropRole = SIZE_MAX)
    {
        UI::ParamRoleDescription description;
        description.mRoleNames = mNames;
        description.mGenerator = &mGenerator;
        for (size_t k = 0; k < mNames.size(); ++k)
            if (k != inDropRole)
            {
                // Titles and ids are parallel lists and must grow together. A dropped role leaves
                // a gap in the ids, so the other roles keep theirs.
                description.mTitles.push_back(mNames[k]);
                description.mIds.push_back(100 + static_cast<int32_t>(k));
            }
        return std::make_unique<PianoRollWithFloatParams>("roll", std::move(description), 128, kSteps, kSlots, false,
                                                          mTable);
    }
    // A slot's parameters as the model sends them, told to the roll.
    void Slot(PianoRollWithFloatParams& ioRoll, int32_t inStep, int32_t inSlot, int32_t inPitch, int32_t inLengthIndex,
              float inVelocity)
    {
        // Each Set updates the roll at once, so velocity and length are already in place when the
        // pitch arrives.
        Set(ioRoll, Id(Table::kFirstVelocity, inStep, inSlot), inVelocity);
        Set(ioRoll, Id(Table::kFirstLength, inStep, inSlot), static_cast<float>(inLengthIndex) / 128.0f);
        Set(ioRoll, Id(Table::kFirstPitch, inStep, inSlot), static_cast<float>(inPitch) / 128.0f);
    }
    void Set(PianoRollWithFloatParams& ioRoll, int32_t inId, float inValue)
    {
        // The value must be stored before the roll is told, because the update reads it from the
        // model.
        mGenerator.Latest(inId).mValue = inValue;
        ioRoll.UpdateViewFromModel(inId);
    }
    float Value(int32_t inId) { return mGenerator.Latest(inId).mValue; }

    // Declared first so that JUCE is set up before the other members and shut down after them.
    juce::ScopedJuceInitialiser_GUI mJuce;
    Table mTable;
    std::vector<std::string> mNames;
    ActionTest::Generator mGenerator;
};

TEST_F(PianoRollWithFloatParamsTest, TheFirstNineRolesAreMandatory)
{
    // Role 5 is Pitch_S1_I0. One missing slot is enough for a refusal, and the message names the
    // kinds, not the slot.
    EXPECT_THAT([&] { Make(5); },
                ::testing::ThrowsMessage<CException>(::testing::HasSubstr(
                    "Piano Roll : unable to find mandatory parameter : IsRunning, PositionPointerCurrentStep, "
                    "PositionPointerInStep, Pitch_S_x_Ix, Length_S_x_Ix, and Velocity_S_x_Ix")));
    // The last role, OnOff, is optional.
    EXPECT_NO_THROW(Make(mNames.size() - 1));
}

TEST_F(PianoRollWithFloatParamsTest, StepsAreRebuiltFromTheirSlots)
{
    auto roll = Make();
    // The step must be on, or its slots would show no notes.
    Set(*roll, StateId(1), 1.0f);
    Slot(*roll, 1, 0, 60, 2, 0.5f);
    // Length index 0 is a note of 1 step, as index 2 above is one of 3.
    Slot(*roll, 1, 1, 200, 0, 0.5f);
    // Pitch 60 is row 67, 3 steps long; pitch index 127 (from 200 / 128) is row 0.
    EXPECT_FLOAT_EQ(roll->NoteAt(67, 1), 3.0f);
    // Parameter 1 holds the pitch value as the model sent it, and parameter 2 the velocity.
    EXPECT_FLOAT_EQ(roll->GetParam1()[67 * kSteps + 1], 60.0f / 128.0f);
    EXPECT_FLOAT_EQ(roll->GetParam2()[67 * kSteps + 1], 0.5f);
    EXPECT_FLOAT_EQ(roll->NoteAt(0, 1), 1.0f);
    // A length index past the grid ends the note with the row (the step's own 3 cells).
    Slot(*roll, 1, 0, 60, 127, 0.5f);
    EXPECT_FLOAT_EQ(roll->NoteAt(67, 1), 3.0f);
    // A step state of 0.5 or less empties the column; pitch reset puts parameter 1 at 1.0.
    Set(*roll, StateId(1), 0.5f);
    for (int32_t r = 0; r < 128; ++r)
    {
        // ASSERT stops at the first wrong row instead of reporting up to 128 of them.
        ASSERT_FLOAT_EQ(roll->NoteAt(r, 1), 0.0f) << r;
        ASSERT_FLOAT_EQ(roll->GetParam1()[static_cast<size_t>(r * kSteps + 1)], 1.0f) << r;
    }
}

TEST_F(PianoRollWithFloatParamsTest, NotesAreWrittenFromTheLowestPitchUp)
{
    auto roll = Make();
    // The higher pitch is added first on purpose: slot order must come from the pitch, not from
    // the order of the edits.
    ASSERT_TRUE(roll->AddNote(127 - 60, 2));
    ASSERT_TRUE(roll->AddNote(127 - 40, 2));
    // The end step is included, so a note from step 2 to step 3 is 2 steps long.
    ASSERT_TRUE(roll->SetNoteEnd(127 - 60, 2, 3));
    // The polyphony limit is the slot count.
    EXPECT_FALSE(roll->AddNote(10, 2));
    roll->WriteToModel();
    // Slot 0 gets pitch 40 although it was added second.
    EXPECT_FLOAT_EQ(Value(Id(Table::kFirstPitch, 2, 0)), 40.0f / 128.0f);
    EXPECT_FLOAT_EQ(Value(Id(Table::kFirstPitch, 2, 1)), 60.0f / 128.0f);
    // A length of 1 step is 1/127, of 2 steps 3/127.
    EXPECT_FLOAT_EQ(Value(Id(Table::kFirstLength, 2, 0)), 1.0f / 127.0f);
    EXPECT_FLOAT_EQ(Value(Id(Table::kFirstLength, 2, 1)), 3.0f / 127.0f);
    EXPECT_FLOAT_EQ(Value(StateId(2)), 1.0f);
    // The other steps' slots have no note: pitch 1.0, state 0.
    for (int32_t k : {0, 1, 3})
    {
        // A pitch of 1.0 marks an empty slot.
        EXPECT_FLOAT_EQ(Value(Id(Table::kFirstPitch, k, 0)), 1.0f) << k;
        EXPECT_FLOAT_EQ(Value(StateId(k)), 0.0f) << k;
    }
    // Unchanged values are not written again.
    const size_t writes = mGenerator.Writes().size();
    roll->WriteToModel();
    EXPECT_EQ(mGenerator.Writes().size(), writes);
}

TEST_F(PianoRollWithFloatParamsTest, LengthCodesOfWholeAndHalfSteps)
{
    // A length L is stored as 2L - 1 out of 127, which leaves room for half steps: 4 steps give 7
    // / 127, and half a step gives 0.
    const auto code = [](float inLength)
    { return static_cast<float>(static_cast<int32_t>(2.0f * inLength - 1.0f)) / 127.0f; };
    auto roll = Make();
    roll->AddNote(0, 0);
    roll->SetNoteEnd(0, 0, 3);
    roll->WriteToModel();
    EXPECT_FLOAT_EQ(Value(Id(Table::kFirstLength, 0, 0)), code(4.0f));
    // 2 x 64 - 1 = 127, so 64 steps is the longest length that stays within 0 to 1.
    EXPECT_FLOAT_EQ(code(64.0f), 1.0f);
    // In half steps, index 0 reads back as half a step.
    UI::SShared shared;
    ::Talvesk::Test::XmlSnippet node("<pianoroll length-in-half-steps='1'/>");
    // Switches the same roll over to half steps. Before this, index 0 reads as a whole step.
    roll->ReadAttributes(node.Root(), nullptr, shared);
    Set(*roll, StateId(3), 1.0f);
    Slot(*roll, 3, 0, 127, 0, 0.7f);
    EXPECT_FLOAT_EQ(roll->NoteAt(0, 3), 0.5f);
}

TEST_F(PianoRollWithFloatParamsTest, NoteSlotsAreReportedAndSelected)
{
    auto roll = Make();
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int, int)>(*roll, "CurentNoteChanged"));
    Set(*roll, StateId(0), 1.0f);
    Slot(*roll, 0, 0, 50, 0, 0.5f);
    Slot(*roll, 0, 1, 70, 0, 0.5f);
    // Drops what the model updates above have signalled, so the list below starts with the
    // selection.
    probe.Clear();
    // The note of slot 1 (pitch 70, row 57) has one note below it.
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(roll->GetSlot("SetEditedNote", entry));
    const auto select = boost::any_cast<UI::SlotFunction<void(int, int)>>(entry.mValue);
    select(0, 1);
    // Step 0, slot 1 leads to pitch 70 and so to row 127 - 70 = 57.
    EXPECT_EQ(roll->GetEditedCell(), (PianoRoll::Cell{57, 0}));
    roll->EmitEditedStepInfo();
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"CurentNoteChanged(-1,-1)", "CurentNoteChanged(0,1)"}));
    // Slots outside the step or without a pitch on the rows change nothing.
    select(9, 0);
    // A refused selection keeps the old cell; clearing it takes the explicit -1, -1 below.
    select(0, 5);
    EXPECT_EQ(roll->GetEditedCell(), (PianoRoll::Cell{57, 0}));
    select(-1, -1);
    EXPECT_EQ(roll->GetEditedCell(), (PianoRoll::Cell{}));
    // The note that disappears from the model takes the edited cell with it.
    select(0, 0);
    // Switching the step off removes its notes, and an edited cell left behind would point at a
    // note that is gone.
    Set(*roll, StateId(0), 0.0f);
    EXPECT_EQ(roll->GetEditedCell(), (PianoRoll::Cell{}));
}

TEST_F(PianoRollWithFloatParamsTest, TheDataBlockSlotsDoNothingOverFloatParameters)
{
    auto roll = Make();
    roll->AddNote(3, 1);
    UI::SignalSlotEntry entry;
    // The slots can still be looked up and called, so existing connections hold; they just have no
    // effect here.
    ASSERT_TRUE(roll->GetSlot("CurrentEditedLengthChanged", entry));
    boost::any_cast<UI::SlotFunction<void(int, float)>>(entry.mValue)(0, 0.5f);
    ASSERT_TRUE(roll->GetSlot("Param1TrackChanged", entry));
    boost::any_cast<UI::SlotFunction<void(double, int)>>(entry.mValue)(0.25, 3);
    for (const auto& call : mGenerator.mCalls)
        EXPECT_NE(call.mWhat, "data");
    // Half of the 4 steps would have made the note 2 long, so a length of 1 shows that the call
    // was ignored.
    EXPECT_FLOAT_EQ(roll->NoteAt(3, 1), 1.0f);
    // The colour follows the velocity through the saturation, keeping the steps' alpha.
    const juce::Colour base = roll->GetSettings().mSteps;
    // Full velocity gives the step colour unchanged.
    EXPECT_EQ(roll->GetNoteColour(1.0f).getARGB(), base.getARGB());
    EXPECT_EQ(FloatRollNoteColour(juce::Colour(0x80FF0000u), 0.0f).getAlpha(), 0x80);
    // Velocity 0 leaves 0.4 of the saturation, not a grey. The tolerance allows for the 8-bit
    // colour channels.
    EXPECT_NEAR(FloatRollNoteColour(juce::Colour(0xFFFF0000u), 0.0f).getSaturation(), 0.4f, 0.01f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
