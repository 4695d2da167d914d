/*
 * Checks a note grid of rows by steps through its editing calls, its model updates and its signals
 * and slots. Tests build a roll with Make, feed it by edits such as AddNote or by model values
 * followed by UpdateViewFromModel, then read the grid back or look at what reached the model.
 * Grids are row-major, so cell (row, step) sits at row x steps + step, and a note is stored as its
 * length in its start cell. Row prints that length at the start and dots elsewhere: "14......" is
 * a 1-step note at step 0 and a 4-step note at step 1.
 */
#include "jucetalvesklib/tests/widgets/rolls/PianoRollFixture.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace PianoRollFixture;

// The cases share one generator and change it as they go, so their order matters: a block set up
// for one case is still there for the next unless it is erased.
TEST_F(PianoRollTest, CreationRefusesMissingRolesWrongSizesAndEmptyGrids)
{
    // Just PositionPointerInStep is missing here, yet the message lists the four mandatory names
    // together.
    EXPECT_THAT([&] { Make({"IsRunning", "PositionPointerCurrentStep", "SequencerState"}); },
                ::testing::ThrowsMessage<CException>(::testing::HasSubstr(
                    "Piano Roll : unable to find mandatory parameter(s) : IsRunning, PositionPointerCurrentStep, "
                    "PositionPointerInStep, SequencerState")));
    // The default grid of 4 rows x 8 steps has 32 cells, which is 128 bytes of floats; 31 values
    // are one float short.
    DataRole(PianoRoll::kParam1, 31);
    EXPECT_THAT([&] { Make(kRoles); }, ::testing::ThrowsMessage<CException>(::testing::HasSubstr(
                                              "Piano Roll : Parameter SequencerParam1State expected size is 128")));
    // Takes the short block away again, so that it can't be the cause of a later refusal.
    mGenerator.mData.erase(Id(PianoRoll::kParam1));
    // Naming the polyrhythm role makes the track length role mandatory too, while a roll without
    // polyrhythm can be built without it.
    EXPECT_THAT([&] { Make({"IsRunning", "PositionPointerCurrentStep", "PositionPointerInStep", "SequencerState",
                            "SequencerPolyrhythm"}); },
                ::testing::ThrowsMessage<CException>(
                    ::testing::HasSubstr("Piano Roll Polyrhythm : Parameter TrackLength mandatory")));
    // With polyrhythm the per-row roles are blocks of rows x 4 bytes, checked in order.
    DataRole(PianoRoll::kTrackLength, 4);
    // The track lengths now have their 4 x 4 = 16 bytes and pass, so the refusal moves on to the
    // current step, the next per-row role to be checked.
    EXPECT_THAT([&] { Make(kAllRoles); },
                ::testing::ThrowsMessage<CException>(
                    ::testing::HasSubstr("Piano Roll : Parameter PositionPointerCurrentStep expected size is 16")));
    EXPECT_THAT([&] { Make({"IsRunning", "PositionPointerCurrentStep", "PositionPointerInStep", "SequencerState",
                            "Tempo"}); },
                ::testing::ThrowsMessage<CException>(::testing::HasSubstr(" : unsupported parameter Tempo")));
    // A grid without rows or steps has no cell to edit.
    EXPECT_THROW(Make(kMandatory, 0, 8), CException);
    EXPECT_THROW(Make(kMandatory, 4, 0), CException);
    // This roll also breaks the polyphony rule of the next case. Getting the multiselect message
    // shows that this check comes first.
    EXPECT_THAT([&] { Make(kMandatory, 4, 8, "free-draw='1' multi-select='true'"); },
                ::testing::ThrowsMessage<CException>(
                    ::testing::HasSubstr("roll : can't have both free-draw mode and multiselect")));
    // No polyphony limit is given, and without one the roll counts as polyphonic, so free-draw
    // alone is refused.
    EXPECT_THAT([&] { Make(kMandatory, 4, 8, "free-draw='1'"); },
                ::testing::ThrowsMessage<CException>(
                    ::testing::HasSubstr("roll : can't be both polyphonic and free-draw mode")));
}

TEST_F(PianoRollTest, MandatoryRolesOnlyKeepNoParameterGrids)
{
    auto roll = Make(kMandatory);
    // A parameter grid exists only when its role was given; code that indexes GetParam1 or
    // GetParam2 must expect an empty vector.
    EXPECT_TRUE(roll->GetParam1().empty());
    EXPECT_TRUE(roll->GetParam2().empty());
    EXPECT_TRUE(roll->AddNote(1, 2));
    roll->WriteToModel();
    EXPECT_EQ(DataWrites(PianoRoll::kState), 1u);
    std::vector<float> expected(32, 0.0f);
    // Row 1, step 2 of 8 steps is index 1 x 8 + 2 = 10, and a new note is 1 step long.
    expected[10] = 1.0f;
    EXPECT_EQ(Written(PianoRoll::kState), expected);
    // The counts are unsigned, so a sum of 0 means that neither parameter was written.
    EXPECT_EQ(DataWrites(PianoRoll::kParam1) + DataWrites(PianoRoll::kParam2), 0u);
}

TEST_F(PianoRollTest, PolyphonyLimitOfOneNotePerStep)
{
    // The limit counts notes in one step across the rows, so one note in step 3 blocks that step
    // for the other rows.
    auto roll = Make(kMandatory, 4, 8, "max-steps-per-column='1'");
    EXPECT_TRUE(roll->AddNote(0, 3));
    // Refused on the limit: false, nothing changes.
    EXPECT_FALSE(roll->AddNote(2, 3));
    EXPECT_EQ(Row(*roll, 2), "........");
    // Vertically inside its own step is allowed.
    EXPECT_TRUE(roll->MoveNote(0, 3, 2, 3, false, 0.0f));
    // The arguments are source row and step, target row and step, copy, and length. Length 0 means
    // that the stored length is used.
    EXPECT_EQ(Row(*roll, 0), "........");
    EXPECT_EQ(Row(*roll, 2), "...1....");
    // Onto another step that has a note: handled, no change.
    EXPECT_TRUE(roll->AddNote(1, 5));
    // Step 5 is already taken by row 1, so the note stays at (2, 3). The result is still true:
    // false is not the sign of an unchanged grid here.
    EXPECT_TRUE(roll->MoveNote(2, 3, 3, 5, false, 0.0f));
    EXPECT_EQ(Row(*roll, 2), "...1....");
    EXPECT_EQ(Row(*roll, 3), "........");
    // Outside the grid: false.
    EXPECT_FALSE(roll->AddNote(4, 0));
    EXPECT_FALSE(roll->AddNote(0, -1));
}

TEST_F(PianoRollTest, GridOperationsOnNotes)
{
    auto roll = Make(kRoles);
    struct Case
    {
        // Printed with a failing check, since the loop below runs the cases through the same two
        // lines.
        const char* mName;
        std::map<std::pair<int, int>, float> mNotes;
        std::function<bool(PianoRoll&)> mOperation;
        bool mResult;
        std::string mRow1;
    };
    // In the first case the notes cover steps 0 to 2 and 3 to 4. Moving the second start to 1
    // keeps its end at 4, so it becomes 4 long, and the first is cut to the 1 step before it. In
    // the fourth case 3 steps from step 6 would need step 8, so the note stays and the result is
    // true. In the fifth, the 4-step note is cut to 2 by the note landing on step 2, and its tail
    // at step 3 is not kept as a note of its own.
    const std::vector<Case> cases = {
        {"extending left over a note at step 0 cuts it", {{{1, 0}, 3.0f}, {{1, 3}, 2.0f}},
         [](PianoRoll& r) { return r.MoveNoteStart(1, 3, 1); }, true, "14......"},
        {"shortening from the left", {{{1, 2}, 4.0f}}, [](PianoRoll& r) { return r.MoveNoteStart(1, 2, 4); }, true,
         "....2..."},
        {"moving onto another note's start deletes it", {{{1, 1}, 1.0f}, {{1, 5}, 2.0f}},
         [](PianoRoll& r) { return r.MoveNote(1, 1, 1, 5, false, 0.0f); }, true, ".....1.."},
        {"a 3-step note to the last step but one stays", {{{1, 1}, 3.0f}},
         [](PianoRoll& r) { return r.MoveNote(1, 1, 1, 6, false, 0.0f); }, true, ".3......"},
        {"moving onto the inside of a note cuts it", {{{1, 0}, 4.0f}, {{2, 6}, 1.0f}},
         [](PianoRoll& r) { return r.MoveNote(2, 6, 1, 2, false, 0.0f); }, true, "2.1....."},
        {"copying keeps the source", {{{1, 1}, 2.0f}}, [](PianoRoll& r) { return r.MoveNote(1, 1, 1, 4, true, 0.0f); },
         true, ".2..2..."},
        {"setting the end", {{{1, 1}, 1.0f}}, [](PianoRoll& r) { return r.SetNoteEnd(1, 1, 4); }, true, ".4......"},
        {"an end before the start is refused", {{{1, 3}, 1.0f}}, [](PianoRoll& r) { return r.SetNoteEnd(1, 3, 2); },
         false, "...1...."},
        {"an end outside the grid is refused", {{{1, 3}, 1.0f}}, [](PianoRoll& r) { return r.SetNoteEnd(1, 3, 8); },
         false, "...1...."},
        {"removing from inside a note", {{{1, 2}, 3.0f}}, [](PianoRoll& r) { return r.RemoveNote(1, 4, true); }, true,
         "........"},
        {"removing outside the grid", {{{1, 2}, 3.0f}}, [](PianoRoll& r) { return r.RemoveNote(1, 8, true); }, false,
         "..3....."},
    };
    for (const Case& c : cases)
    {
        // Replaces the whole grid, so a case doesn't see the notes left by the one before it.
        Notes(*roll, c.mNotes);
        EXPECT_EQ(c.mOperation(*roll), c.mResult) << c.mName;
        EXPECT_EQ(Row(*roll, 1), c.mRow1) << c.mName;
    }
    // The covering note is the nearest start whose length reaches the cell.
    Notes(*roll, {{{1, 1}, 3.0f}, {{1, 5}, 1.0f}});
    // The note from step 1 with length 3 covers 1 to 3, so step 4 has none. Step 8 is outside the
    // row and gives -1 like an empty cell.
    const std::vector<std::pair<int, int>> starts = {{0, -1}, {1, 1}, {3, 1}, {4, -1}, {5, 5}, {6, -1}, {8, -1}};
    for (const auto& [step, start] : starts)
        EXPECT_EQ(roll->FindNoteStart(1, step), start) << step;
    EXPECT_EQ(roll->FindNoteStart(-1, 1), -1);
}

TEST_F(PianoRollTest, ParameterDragsStartFromThePressAndStayInTheRow)
{
    auto roll = Make(kRoles);
    // A note whose stored length reaches past its row, as a model may send it.
    Notes(*roll, {{{1, 5}, 6.0f}, {{2, 1}, 2.0f}});
    // From step 5 the row has 8 - 5 = 3 steps left, so 6 becomes 3.
    EXPECT_FLOAT_EQ(roll->NoteAt(1, 5), 3.0f);
    // No note starts at (2, 2): true, nothing changes.
    EXPECT_TRUE(roll->AdjustParam1(2, 2, 0.5f));
    EXPECT_FLOAT_EQ(roll->GetParam1()[2 * 8 + 2], 0.0f);
    // Both calls belong to one drag and give offsets from the value at the press. The second
    // replaces the first: the result is 0.5, not 0.25 + 0.5 = 0.75.
    EXPECT_TRUE(roll->AdjustParam1(1, 5, 0.25f));
    EXPECT_TRUE(roll->AdjustParam1(1, 5, 0.5f));
    const std::vector<float>& p1 = roll->GetParam1();
    // Indices 12 to 16 are steps 4 to 7 of row 1 and step 0 of row 2. The value fills the cells
    // the note covers and must not spill into the next row.
    EXPECT_EQ(std::vector<float>(p1.begin() + 12, p1.begin() + 17), (std::vector<float>{0, 0.5f, 0.5f, 0.5f, 0}));
    EXPECT_TRUE(roll->AdjustParam2(2, 1, 2.0f));
    // 0 + 2.0 is held at 1.0, in both cells of the 2-step note; index 19 is the first cell after
    // it.
    EXPECT_FLOAT_EQ(roll->GetParam2()[17], 1.0f);
    EXPECT_FLOAT_EQ(roll->GetParam2()[18], 1.0f);
    EXPECT_FLOAT_EQ(roll->GetParam2()[19], 0.0f);
    EXPECT_FALSE(roll->AdjustParam2(2, 8, 0.1f));
}

TEST_F(PianoRollTest, ModelUpdatesOfPositionsAndTrackLengths)
{
    mGenerator.mItems[Id(PianoRoll::kTrackLength)].assign(16, "x");
    // With 17 steps the value 0.5 falls on a whole step: 0.5 x (17 - 1) = 8.
    auto roll = Make(kRoles, 4, 17);
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int)>(*roll, "CurrentStepChanged"));
    Controller(PianoRoll::kCurrentStep).mValue = 0.5f;
    roll->UpdateViewFromModel(Id(PianoRoll::kCurrentStep));
    roll->UpdateViewFromModel(Id(PianoRoll::kCurrentStep));
    // The second update brings the same step and must not signal again.
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"CurrentStepChanged(8)"}));
    // Without polyrhythm a single value stands for the 4 rows.
    EXPECT_EQ(roll->GetCurrentSteps(), std::vector<float>(4, 8.0f));

    // The 8th of 16 values (index 7) gives every row 8 steps; back from 8 of 16 steps is 7/15.
    for (size_t role : {PianoRoll::kState, PianoRoll::kParam1, PianoRoll::kParam2})
        mGenerator.mData.erase(Id(role));
    // The blocks erased above belonged to 4 x 17 cells. With 4 x 16 they would have the wrong
    // size, and creation refuses that.
    roll = Make(kRoles, 4, 16);
    Controller(PianoRoll::kTrackLength).mValue = 7.0f / 15.0f;
    roll->UpdateViewFromModel(Id(PianoRoll::kTrackLength));
    EXPECT_EQ(roll->GetTrackLengths(), std::vector<float>(4, 8.0f));
    roll->WriteToModel();
    // Writing must be the exact reverse of reading, or the value would drift with repeated round
    // trips.
    EXPECT_FLOAT_EQ(Controller(PianoRoll::kTrackLength).mValue, 7.0f / 15.0f);
    // 0 is accepted, more than the steps refused.
    EXPECT_TRUE(roll->SetTrackLength(0, 0));
    EXPECT_FALSE(roll->SetTrackLength(0, 18));
    EXPECT_FALSE(roll->SetTrackLength(4, 3));
}

TEST_F(PianoRollTest, PolyrhythmOffTakesTheLongestTrackAndWritesItBack)
{
    for (size_t role : {PianoRoll::kTrackLength, PianoRoll::kCurrentStep, PianoRoll::kInStep})
        DataRole(role, 4);
    auto roll = Make(kAllRoles);
    // The per-row lengths set below need polyrhythm to be on first.
    Controller(PianoRoll::kPolyrhythm).mValue = 1.0f;
    roll->UpdateViewFromModel(Id(PianoRoll::kPolyrhythm));
    ASSERT_TRUE(roll->IsPolyrhythm());
    roll->SetTrackLength(2, 5);
    roll->SetTrackLength(1, 3);
    // Rows that were not set keep the full 8 steps.
    EXPECT_EQ(roll->GetTrackLengths(), (std::vector<float>{8, 3, 5, 8}));
    // Row 0 has to be shortened as well, or its 8 would stay the longest. The lengths are now 6,
    // 3, 5 and 2, so 6 wins.
    roll->SetTrackLength(0, 6);
    roll->SetTrackLength(3, 2);
    // Any value that counts as off will do; it need not be exactly 0.
    Controller(PianoRoll::kPolyrhythm).mValue = 0.2f;
    roll->UpdateViewFromModel(Id(PianoRoll::kPolyrhythm));
    EXPECT_EQ(roll->GetTrackLengths(), std::vector<float>(4, 6.0f));
    // No WriteToModel call comes before this: switching polyrhythm off writes the lengths by
    // itself.
    EXPECT_EQ(Written(PianoRoll::kTrackLength), std::vector<float>(4, 6.0f));
}

TEST_F(PianoRollTest, ModelBlocksOfAnotherSizeAreNeverCopiedPastTheGrid)
{
    auto roll = Make(kRoles);
    // Longer than the grid: only the grid's part is taken.
    std::vector<float> longer(64, 0.0f);
    longer[3] = 2.0f;
    // Index 40 lies past the 32 cells, so copying by the block's size instead of the grid's would
    // write out of bounds.
    longer[40] = 1.0f;
    Controller(PianoRoll::kState).mData = Block(longer);
    roll->UpdateViewFromModel(Id(PianoRoll::kState));
    EXPECT_EQ(Row(*roll, 0), "...2....");
    // Shorter: the rest stays as it was.
    Controller(PianoRoll::kParam1).mData = Block({0.5f, 0.25f});
    roll->UpdateViewFromModel(Id(PianoRoll::kParam1));
    EXPECT_FLOAT_EQ(roll->GetParam1()[1], 0.25f);
    // A short block must not shrink the grid, because cells are looked up by row x steps + step.
    EXPECT_EQ(roll->GetParam1().size(), 32u);
    // Lengths that are no number or below 0 hold no note.
    Notes(*roll, {{{0, 0}, std::nanf("")}, {{0, 2}, -3.0f}, {{0, 6}, 9.0f}});
    EXPECT_EQ(Row(*roll, 0), "......2.");
}

TEST_F(PianoRollTest, EditedStepSignalsAndSlots)
{
    auto roll = Make(kRoles);
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(*roll, "CurrentEditedStepInfo"));
    ASSERT_TRUE(probe.Watch<void(int)>(*roll, "CurrentEditedNoteOn"));
    ASSERT_TRUE(probe.Watch<void(double)>(*roll, "CurrentEditedLength"));
    roll->EmitEditedStepInfo();
    // The length signal is watched too, so its absence from this list is part of the check.
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"CurrentEditedStepInfo([0,0])", "CurrentEditedNoteOn(0)"}));
    probe.Clear();

    Notes(*roll, {{{2, 6}, 2.0f}});
    MouseSynth mouse(*roll);
    // Puts the pointer on the note at row 2, step 6, the cell that the length slot edits next.
    mouse.Move({65.0f, 25.0f});
    // The slot's length is a fraction of the row: 0.5 of 8 steps from step 6 ends with the row.
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(roll->GetSlot("CurrentEditedLengthChanged", entry));
    // The cast must name the stored signature exactly; boost::any_cast throws on any other type.
    boost::any_cast<UI::SlotFunction<void(int, float)>>(entry.mValue)(0, 0.5f);
    EXPECT_EQ(Row(*roll, 2), "......2.");
    // Index 22 is 2 x 8 + 6. The slot sends the edit to the model itself, without a call of
    // WriteToModel.
    EXPECT_EQ(Written(PianoRoll::kState)[22], 2.0f);
    ASSERT_TRUE(roll->GetSlot("Param1TrackChanged", entry));
    const auto track = boost::any_cast<UI::SlotFunction<void(double, int)>>(entry.mValue);
    track(0.75, 3);
    // The value goes to the 8 cells of row 3, indices 24 to 31, whether they hold notes or not.
    EXPECT_EQ(std::vector<float>(roll->GetParam1().begin() + 24, roll->GetParam1().end()), std::vector<float>(8, 0.75f));
    // A row outside the grid changes nothing and sends nothing.
    const size_t writes = DataWrites(PianoRoll::kParam1);
    track(0.5, 4);
    track(0.5, -1);
    EXPECT_EQ(DataWrites(PianoRoll::kParam1), writes);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace PianoRollFixture;

TEST_F(PianoRollTest, PlaybackValuesAndLengthsOutsideTheGridAreTamed)
{
    auto roll = Make(kRoles);
    // The two model values and what the roll must keep of them. Comparisons with a NaN are false,
    // so a plain clamp would pass it through; the last case demands the lower bounds instead.
    struct Case
    {
        float mStep;
        float mInStep;
        float mExpectedStep;
        float mExpectedInStep;
    };
    // Float roles: the step is value x (steps - 1), kept within -1 .. 7; the position 0 .. 1.
    const Case cases[] = {{0.5f, 0.25f, 3.5f, 0.25f},
                          {1e30f, 4.0f, 7.0f, 1.0f},
                          {-1e30f, -2.0f, -1.0f, 0.0f},
                          {std::nanf(""), std::nanf(""), -1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        Controller(PianoRoll::kCurrentStep).mValue = c.mStep;
        roll->UpdateViewFromModel(Id(PianoRoll::kCurrentStep));
        Controller(PianoRoll::kInStep).mValue = c.mInStep;
        roll->UpdateViewFromModel(Id(PianoRoll::kInStep));
        // The fraction is kept: 0.5 x 7 = 3.5 is not rounded to a step.
        EXPECT_FLOAT_EQ(roll->GetCurrentSteps().front(), c.mExpectedStep) << c.mStep;
        EXPECT_FLOAT_EQ(roll->GetPositionsInStep().front(), c.mExpectedInStep) << c.mInStep;
    }
    // A given length past the row moves nothing.
    Notes(*roll, {{{1, 1}, 2.0f}});
    // From step 3 only 5 steps are left. The call counts as handled, and source and target rows
    // stay as they were.
    EXPECT_TRUE(roll->MoveNote(1, 1, 2, 3, false, 1e20f));
    EXPECT_EQ(Row(*roll, 1), ".2......");
    EXPECT_EQ(Row(*roll, 2), "........");
    // No number is no given length: the stored one moves.
    EXPECT_TRUE(roll->MoveNote(1, 1, 2, 3, false, std::nanf("")));
    EXPECT_EQ(Row(*roll, 2), "...2....");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
