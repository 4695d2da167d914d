/*
 * Tests the row model behind the assignment list on its own, with a fake MIDI manager and a
 * function that names parameters. A test usually stores a configuration, calls Rebuild to turn its
 * bindings into rows, and then edits or notifies the model and compares rows, selection and
 * configuration. Edits go through the manager, which here records each assignment call so that
 * order and host notification can be checked. News of changed bindings travels the other way: the
 * manager is changed first, then the model is told, and some rows are replaced when the pending
 * replacements are applied.
 */
#include <gtest/gtest.h>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/Midi/MidiAssignmentRows.h"
#include "testsupport/widgets/FakeMidiAssignmentManager.h"

#include <tuple>

namespace Talvesk::JuceTalveskLib::AssignmentRowsTest
{
namespace
{
using WrapperLib::MidiAssignmentConfig;

// Records every assignment call with its host-notification flag.
class RecordingManager : public ::Talvesk::Test::FakeMidiAssignmentManager
{
public:
    using MidiConfigManager::SetMIDICCAssigned;
    // The using declaration keeps the overload with four arguments callable on this class, which
    // this override would otherwise hide. The host flag is recorded and goes no further, while the
    // assignment itself is really carried out, so the tests can check both the calls and the
    // resulting configuration.
    bool SetMIDICCAssigned(int32_t inParamId, int32_t inController, int32_t inChannel,
                           bool inFallback, bool inNotifyHost) override
    {
        mCalls.emplace_back(inParamId, inController, inChannel, inNotifyHost);
        return MidiConfigManager::SetMIDICCAssigned(inParamId, inController, inChannel,
                                                    inFallback);
    }
    // In call order: parameter, controller, channel, host flag. Tests clear it before the step
    // they examine, so that setup calls do not count.
    std::vector<std::tuple<int32_t, int32_t, int32_t, bool>> mCalls;
};

class MidiAssignmentRowsTest : public ::testing::Test
{
protected:
    // A current user configuration with (controller, channel, param) bindings.
    void Current(std::vector<std::tuple<int32_t, int32_t, int32_t>> inBindings)
    {
        // Replaces an earlier "Mine", so a loop can start every case from the same bindings. The
        // rows do not follow by themselves here; the tests call Rebuild afterwards.
        MidiAssignmentConfig config;
        config.SetName("Mine");
        for (const auto& binding : inBindings)
            config.AssignMidiCC(std::get<0>(binding), std::get<1>(binding), std::get<2>(binding),
                                false, false);
        mManager.StoreMidiConfig({"Mine", false}, config, false);
        mManager.SetCurrentMidiConfigName({"Mine", false});
    }
    static std::string Name(int32_t inParamId) { return "P" + std::to_string(inParamId); }

    RecordingManager mManager;
    // Built on mManager, so it must be declared after it. The second argument selects controller
    // edit mode, which is off here.
    MidiAssignmentRows mRows{mManager, false, &MidiAssignmentRowsTest::Name};
};

TEST_F(MidiAssignmentRowsTest, RowsInChannelThenControllerOrderWithTheirCellTexts)
{
    Current({{129, 15, 4}, {7, 1, 3}, {20, 0, 2}, {3, 1, 5}});
    mRows.Rebuild();
    ASSERT_EQ(mRows.size(), 4u);
    // Pairs of channel and controller, the reverse of the order in the bindings above. Channel 1
    // holds controllers 3 and 7, which shows that the controller number decides within a channel.
    const std::vector<std::pair<int32_t, int32_t>> order{{0, 20}, {1, 3}, {1, 7}, {15, 129}};
    for (size_t i = 0; i < order.size(); ++i)
    {
        EXPECT_EQ(mRows.GetRows()[i].mChannel, order[i].first);
        EXPECT_EQ(mRows.GetRows()[i].mController, order[i].second);
    }
    // Channel 16 is shown 1-based; the pitch-bend number lives in the controller cell.
    EXPECT_EQ(mRows.GetCellText(3, 0), "16");
    EXPECT_EQ(mRows.GetCellText(3, 1), "");
    EXPECT_EQ(mRows.GetRows()[3].mController, 129);
    EXPECT_EQ(mRows.GetCellText(3, 2), "P4");
    EXPECT_EQ(mRows.GetCellText(3, 3), "");
    EXPECT_EQ(mRows.GetCellText(3, 4), "");
    EXPECT_EQ(mRows.GetCellText(9, 0), "");
    // A row past the end gives an empty text, as just checked with row 9, but a column outside 0
    // to 4 throws even for an existing row.
    for (int column : {-1, 5})
        EXPECT_THROW(
            {
                try
                {
                    mRows.GetCellText(0, column);
                }
                catch (const CException& e)
                {
                    // rfind with start position 0 can match at the very beginning alone, so this
                    // checks the prefix and leaves the rest of the message open.
                    EXPECT_EQ(std::string(e.what()).rfind(
                                  "Out of bound column index in MidiAssignmentResultList", 0),
                              0u);
                    // Thrown again so that the surrounding EXPECT_THROW still sees the exception
                    // and its type.
                    throw;
                }
            },
            CException);
}

TEST_F(MidiAssignmentRowsTest, ControllerCellCommitsClampAndMoveTheBinding)
{
    struct Case
    {
        const char* mText;
        int32_t mController;
    };
    // Numbers above 127 become 127 and an empty text becomes 0. The 42 is a number that parameter
    // 9 already uses on the same channel.
    const Case cases[] = {{"200", 127}, {"", 0}, {"42", 42}, {"999", 127}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mText);
        Current({{7, 2, 3}, {42, 2, 9}});
        mRows.Rebuild();
        // The limits are kept in steps of 1/127: 0.25 * 127 = 31.75 becomes 32, and 0.5 * 127 =
        // 63.5 becomes 64. Hence the fractions expected below.
        mManager.SetMIDICCRange(0.25f, 0.5f, 7, 2, false);
        const int32_t row = mRows.FindRow(7, 2);
        EXPECT_EQ(mRows.CommitControllerText(row, c.mText), c.mController);
        const MidiAssignmentConfig& config = mManager.GetCurrentMidiConfig(false);
        EXPECT_EQ(config.GetMidiCCParamId(c.mController, 2), 3);
        EXPECT_FALSE(config.HasMidiCCEntry(7, 2));
        // The range travels with the binding.
        EXPECT_FLOAT_EQ(config.GetMidiCCMin(c.mController, 2), 32.0f / 127.0f);
        EXPECT_FLOAT_EQ(config.GetMidiCCMax(c.mController, 2), 64.0f / 127.0f);
        // The edited row keeps its index and shows the new number at once, without a Rebuild.
        EXPECT_EQ(mRows.GetRows()[static_cast<size_t>(row)].mController, c.mController);
        // Parameter 9 held controller 42: it lost its binding when 3 moved there.
        if (c.mController == 42)
        {
            EXPECT_TRUE(config.GetControllersOfParam(9, false).empty());
        }
    }
}

TEST_F(MidiAssignmentRowsTest, ChannelCellMovesTheBindingAndItsRange)
{
    Current({{7, 0, 3}});
    mRows.Rebuild();
    mManager.SetMIDICCRange(0.5f, 1.0f, 7, 0, false);
    mManager.mCalls.clear();
    mRows.CommitChannel(0, 0); // no change
    EXPECT_TRUE(mManager.mCalls.empty());
    mRows.CommitChannel(0, 5);
    const MidiAssignmentConfig& config = mManager.GetCurrentMidiConfig(false);
    EXPECT_EQ(config.GetMidiCCParamId(7, 5), 3);
    EXPECT_FALSE(config.HasMidiCCEntry(7, 0));
    EXPECT_FLOAT_EQ(config.GetMidiCCMin(7, 5), 64.0f / 127.0f);
    EXPECT_EQ(mRows.GetRows()[0].mChannel, 5);
    // Unassign without telling the host, then assign with it.
    ASSERT_EQ(mManager.mCalls.size(), 2u);
    // Controller and channel -1 remove the binding. The host hears of the move once, through the
    // second call, and not of the moment in between.
    EXPECT_EQ(mManager.mCalls[0], std::make_tuple(3, -1, -1, false));
    EXPECT_EQ(mManager.mCalls[1], std::make_tuple(3, 7, 5, true));
}

TEST_F(MidiAssignmentRowsTest, ContextMenuTable)
{
    Current({{7, 0, 3}, {8, 0, 4}});
    // Set before Rebuild. Controller 7 becomes row 0 and stays absolute; controller 8 becomes row
    // 1 and is relative.
    mManager.SetMIDICCRelative(true, 8, 0, false);
    mRows.Rebuild();
    struct Case
    {
        const char* mWhat;
        std::vector<int32_t> mSelection;
        int32_t mRow;
        bool mRelativeTicked;
        bool mChangeParameter;
    };
    const Case cases[] = {
        {"one absolute row", {0}, 0, false, true},
        {"one relative row", {1}, 1, true, true},
        {"two rows", {0, 1}, 0, false, false},
    };
    // With both rows selected the tick matches row 0, the row passed in, although row 1 is
    // relative. Item 4, the parameter change, is left out of the menu for a multiple selection
    // instead of being disabled.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        mRows.SetSelection(c.mSelection);
        const MenuModel menu = mRows.BuildContextMenu(c.mRow);
        ASSERT_NE(menu.FindItem(1), nullptr);
        EXPECT_EQ(menu.FindItem(1)->mText, "Absolute");
        EXPECT_EQ(menu.FindItem(1)->mTicked, !c.mRelativeTicked);
        EXPECT_EQ(menu.FindItem(2)->mText, "Relative");
        EXPECT_EQ(menu.FindItem(2)->mTicked, c.mRelativeTicked);
        EXPECT_EQ(menu.FindItem(3)->mText, "Delete");
        EXPECT_TRUE(menu.FindItem(3)->mEnabled);
        EXPECT_EQ(menu.FindItem(4) != nullptr, c.mChangeParameter);
    }
    // A learn placeholder offers no parameter change.
    mRows.SetSelection({0});
    // Parameter 9 has no row, so a placeholder is appended at index 2 and takes over the selection
    // from row 0.
    mRows.OnLearnTargetChanged(9, false);
    ASSERT_EQ(mRows.GetSelection(), std::vector<int32_t>{2});
    EXPECT_EQ(mRows.BuildContextMenu(2).FindItem(4), nullptr);

    // Relative for every selected row.
    mRows.SetSelection({0, 1});
    // Row 0 was absolute and row 1 relative. Checking row 0 after this call and row 1 after the
    // next one looks at a row that really had to change each time.
    mRows.ApplyContextItem(MidiAssignmentRows::kRelative);
    EXPECT_TRUE(mManager.GetCurrentMidiConfig(false).IsMidiCCRelative(7, 0));
    mRows.ApplyContextItem(MidiAssignmentRows::kAbsolute);
    EXPECT_FALSE(mManager.GetCurrentMidiConfig(false).IsMidiCCRelative(8, 0));
}

TEST_F(MidiAssignmentRowsTest, DeletionGoesDescendingAndTellsTheHost)
{
    Current({{1, 0, 10}, {2, 0, 11}, {3, 0, 12}});
    mRows.Rebuild();
    mRows.SetSelection({0, 2});
    mManager.mCalls.clear();
    EXPECT_TRUE(mRows.DeleteSelected());
    ASSERT_EQ(mManager.mCalls.size(), 2u);
    // Row 2 (parameter 12) goes before row 0 (parameter 10). Removing from the end keeps the
    // smaller selected indexes valid.
    EXPECT_EQ(mManager.mCalls[0], std::make_tuple(12, -1, 0, true));
    EXPECT_EQ(mManager.mCalls[1], std::make_tuple(10, -1, 0, true));
    ASSERT_EQ(mRows.size(), 1u);
    EXPECT_EQ(mRows.GetRows()[0].mParamId, 11);
    EXPECT_TRUE(mRows.GetSelection().empty());
    // Not rebuilt and therefore without rows or selection, so there is nothing to delete.
    MidiAssignmentRows empty(mManager, false, {});
    EXPECT_FALSE(empty.DeleteSelected());
}

TEST_F(MidiAssignmentRowsTest, ControllerEditModeListsEditableEntriesAndRefusesDeletion)
{
    MidiAssignmentConfig layout;
    layout.SetName("Wistral");
    layout.mFactory = true;
    layout.AssignMidiCC(20, 0, 100, false, false);
    layout.SetMidiCCEditable(20, 0, true);
    // Controller 21 is not marked as editable, which is why one row is expected instead of two.
    layout.AssignMidiCC(21, 0, 101, false, false);
    mManager.StoreMidiConfig({"Wistral", true}, layout, true);
    mManager.SetCurrentFallbackMidiConfigName("Wistral");
    MidiAssignmentRows rows(mManager, true, {});
    rows.Rebuild();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.GetRows()[0].mController, 20);
    rows.SetSelection({0});
    // Delete stays in the menu but is disabled, and DeleteSelected also refuses when called
    // directly, without a call to the manager.
    EXPECT_FALSE(rows.BuildContextMenu(0).FindItem(3)->mEnabled);
    mManager.mCalls.clear();
    EXPECT_FALSE(rows.DeleteSelected());
    EXPECT_TRUE(mManager.mCalls.empty());
    EXPECT_EQ(mManager.GetCurrentMidiConfig(true).GetMidiCCParamId(20, 0), 100);
}

TEST_F(MidiAssignmentRowsTest, LearnPlaceholderAndHiding)
{
    Current({{7, 0, 3}});
    mRows.Rebuild();
    // Learning has to be active beforehand, otherwise the check after OnHidden would prove
    // nothing.
    mManager.SetMidiLearnActive(true);
    // Starting learn for a parameter without a row: "-", "-", its name, empty range cells.
    EXPECT_EQ(mRows.OnLearnTargetChanged(8, false), -1);
    ASSERT_EQ(mRows.size(), 2u);
    EXPECT_EQ(mRows.GetCellText(1, 0), "-");
    EXPECT_EQ(mRows.GetCellText(1, 1), "-");
    EXPECT_EQ(mRows.GetCellText(1, 2), "P8");
    EXPECT_EQ(mRows.GetCellText(1, 3), "");
    EXPECT_EQ(mRows.GetSelection(), std::vector<int32_t>{1});
    // A parameter with a row is selected and scrolled to, unless a row click is in progress.
    EXPECT_EQ(mRows.OnLearnTargetChanged(3, false), 0);
    // The placeholder of parameter 8 disappears once the learn target moves on to a parameter that
    // has its own row.
    EXPECT_EQ(mRows.size(), 1u);
    // During a row click the row is still selected, but -1 is returned in place of its index, so
    // there is nothing to scroll to.
    EXPECT_EQ(mRows.OnLearnTargetChanged(3, true), -1);
    EXPECT_EQ(mRows.GetSelection(), std::vector<int32_t>{0});

    mRows.OnLearnTargetChanged(8, false);
    mRows.OnHidden();
    EXPECT_FALSE(mManager.IsMidiLearnActive());
    EXPECT_EQ(mManager.GetMidiLearnTargetParamId(), -1);
    EXPECT_EQ(mRows.size(), 1u);
    EXPECT_TRUE(mRows.GetSelection().empty());
}

TEST_F(MidiAssignmentRowsTest, AssignmentNotificationsKeepOneReplacementPerRow)
{
    Current({{7, 0, 3}, {8, 0, 4}});
    mRows.Rebuild();
    // A learned binding of a placeholder's parameter, and a change of another row, within one
    // timer period: both rows are replaced.
    mRows.OnLearnTargetChanged(9, false);
    // The manager gets the binding first; the notification then tells the model which entry
    // changed.
    mManager.SetMIDICCAssigned(9, 30, 1, false);
    EXPECT_EQ(mRows.OnAssignmentChanged(9, 30, 1), -1);
    // Controller 8 on channel 0 belonged to parameter 4, so row 1 has to change its parameter to
    // 5.
    mManager.SetMIDICCAssigned(5, 8, 0, false);
    EXPECT_EQ(mRows.OnAssignmentChanged(5, 8, 0), -1);
    // One entry for row 1 and one for the placeholder in row 2; the second does not overwrite the
    // first.
    EXPECT_EQ(mRows.GetPendingReplacementCount(), 2u);
    EXPECT_TRUE(mRows.ApplyPendingReplacements());
    ASSERT_EQ(mRows.size(), 3u);
    EXPECT_EQ(mRows.GetRows()[1].mParamId, 5);
    EXPECT_EQ(mRows.GetRows()[2].mParamId, 9);
    EXPECT_EQ(mRows.GetRows()[2].mController, 30);
    EXPECT_EQ(mRows.GetCellText(2, 0), "2");
    // Applying empties the queue, so a second call has nothing to replace and returns false.
    EXPECT_FALSE(mRows.ApplyPendingReplacements());

    // A new binding appends a selected row; a lost one keeps its row until it is cleaned up.
    mManager.SetMIDICCAssigned(6, 40, 0, false);
    // The result is the index of the appended row. Both replacements above returned -1, since no
    // row was added.
    EXPECT_EQ(mRows.OnAssignmentChanged(6, 40, 0), 3);
    EXPECT_EQ(mRows.GetSelection(), std::vector<int32_t>{3});
    // Parameter -1 reports that controller 40 on channel 0 has lost its binding. The row remains,
    // marked for removal, shows "-" and leaves the selection.
    EXPECT_EQ(mRows.OnAssignmentChanged(-1, 40, 0), -1);
    EXPECT_TRUE(mRows.GetRows()[3].mRemovalPending);
    EXPECT_EQ(mRows.GetCellText(3, 0), "-");
    EXPECT_TRUE(mRows.GetSelection().empty());
    // A replacement whose row went meanwhile is dropped.
    mRows.OnAssignmentChanged(6, 41, 0);
    mRows.OnHidden();
    EXPECT_FALSE(mRows.ApplyPendingReplacements());
}

TEST_F(MidiAssignmentRowsTest, ChangeParameterMovesTheControlToTheChosenParameter)
{
    Current({{7, 0, 3}, {8, 0, 4}});
    mRows.Rebuild();
    // Row 0 keeps controller 7 on channel 0 and changes its parameter from 3 to 5.
    mRows.ChangeParameter(0, 5);
    const MidiAssignmentConfig& config = mManager.GetCurrentMidiConfig(false);
    EXPECT_EQ(config.GetMidiCCParamId(7, 0), 5);
    EXPECT_EQ(mRows.GetRows()[0].mParamId, 5);
    // Choosing a parameter that another row shows removes that row.
    mRows.ChangeParameter(0, 4);
    EXPECT_EQ(config.GetMidiCCParamId(7, 0), 4);
    // Parameter 4 gives up controller 8 when it takes over controller 7, so its old row has
    // nothing left to show.
    EXPECT_FALSE(config.HasMidiCCEntry(8, 0));
    EXPECT_EQ(mRows.size(), 1u);
}

TEST(MidiParameterChoiceTest, OnlyAssignableParametersNumberedFromOne)
{
    // The callback tells for each id whether it can be assigned and supplies two pieces of text,
    // which are joined into the menu entry.
    const MidiParameterChoice choice = BuildMidiParameterChoice(
        {10, 11, 12}, [](int32_t inId)
        { return MidiParameterInfo{inId != 11, "Osc ", "Level " + std::to_string(inId)}; });
    ASSERT_EQ(choice.mMenu.mItems.size(), 2u);
    EXPECT_EQ(choice.mMenu.FindItem(1)->mText, "Osc Level 10");
    EXPECT_EQ(choice.mMenu.FindItem(2)->mText, "Osc Level 12");
    // Parameter 11 is skipped without using up a number, so item 2 leads to parameter 12. Numbers
    // outside 1 to 2 give -1.
    EXPECT_EQ(choice.IdOf(2), 12);
    EXPECT_EQ(choice.IdOf(0), -1);
    EXPECT_EQ(choice.IdOf(3), -1);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::AssignmentRowsTest
