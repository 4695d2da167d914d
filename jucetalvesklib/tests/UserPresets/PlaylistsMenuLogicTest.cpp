// The playlists menu's decisions over the real playlist model and database: hover opening on a
// stepped clock, drop positions and row moves, clicks, the row menu and its flows, drops of
// presets by description, and continuations dropped once the menu has gone.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/UserPresets/PlaylistsMenuLogic.h"
#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "jucetalvesklib/tests/UserPresets/UserPresetsRecorders.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/ManualClock.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
// Runs the menu's logic without widgets: mView records what it is asked to show and keeps the
// callbacks, which the tests call in place of a user, and mClock moves when a test steps it. Three
// playlists without presets are the starting point.
class PlaylistsMenuLogicTest : public PlaylistFixture
{
protected:
    void SetUp() override
    {
        PlaylistFixture::SetUp();
        Populate();
        for (std::string name : {"Alpha", "Beta", "Gamma"})
        {
            std::string error;
            ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, false, {})) << error;
        }
        mMenu = std::make_unique<PlaylistsMenuLogic>(mPlaylists, &mManager, mView, mClock);
        mMenu->Attach();
        ::Talvesk::Test::PumpMessages(20);
        // Work posted during set-up has run by now and cannot turn up in the middle of a test.
        // Rebuild() fetches the rows, so it has to come before Layout() places them.
        mMenu->Rebuild(true);
        // Rows of 20 pixels, 2 apart: 0-20, 22-42, 44-64.
        mHeight = mMenu->Layout(200, 1.0f, 20, 2, 0);
    }
    void TearDown() override
    {
        // The menu takes itself off the controller when destroyed, so it goes before the base
        // fixture is torn down.
        mMenu.reset();
        PlaylistFixture::TearDown();
    }
    // Asks the controller, not the view, so checks on order and names show what the model really
    // holds.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const PlaylistEntry& entry : mPlaylists->GetPlaylists())
            names.push_back(entry.name);
        return names;
    }

    ::Talvesk::Test::ManualClock mClock;
    // The menu keeps using the view and the clock it was given, so both are declared before it and
    // destroyed after it.
    RecordingMenuView mView;
    std::unique_ptr<PlaylistsMenuLogic> mMenu;
    int32_t mHeight = 0;
    // Starts without presets; a test that drags some fills mPresets first.
    FileDragSource mSource;
};

TEST_F(PlaylistsMenuLogicTest, RegistersWithTheControllerAndRowsFollowItsPlaylists)
{
    EXPECT_EQ(mPlaylists->GetPlaylistsMenu(), mMenu.get());
    ASSERT_EQ(mView.mRows.size(), 3u);
    EXPECT_EQ(mView.mRows[2].name, "Gamma");
    // Three rows of 20 and two gaps of 2; there is no gap after the last row.
    EXPECT_EQ(mHeight, 64);
    mMenu.reset();
    EXPECT_EQ(mPlaylists->GetPlaylistsMenu(), nullptr);
}

TEST_F(PlaylistsMenuLogicTest, EmptyMenuKeepsOneRowHeight)
{
    for (std::string name : {"Alpha", "Beta", "Gamma"})
        mPlaylists->DeletePlaylist(name);
    // Deleting changes the playlists, and the rows are then fetched again before they are laid
    // out.
    mMenu->Rebuild(true);
    // One row of 20 at zoom 1.5 gives 30.
    EXPECT_EQ(mMenu->Layout(200, 1.5f, 20, 2, 0), 30);
    EXPECT_EQ(mMenu->GetDropIndex({5, 5}), -2);
}

TEST_F(PlaylistsMenuLogicTest, TheSpacingIsZoomedBeforeItIsTruncated)
{
    // Spacing 2.5 at zoom 2 gives 5, so the second row starts at 40 + 5 = 45 and the height is 3 *
    // 40 + 2 * 5 = 130. Truncated first, the spacing would be 4 and the row would start at 44. At
    // 1.5 * 0.5 = 0.75 the gap disappears.
    const struct
    {
        float mZoom;
        float mSpacing;
        int32_t mSecondRowY;
        int32_t mHeight;
    } cases[] = {
        {2.0f, 2.5f, 45, 130},
        {1.0f, 2.5f, 22, 64},
        {1.5f, 0.5f, 30, 90},
        {2.0f, 0.0f, 40, 120},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(mMenu->Layout(200, c.mZoom, 20, c.mSpacing, 0), c.mHeight) << c.mZoom << " " << c.mSpacing;
        ASSERT_EQ(mMenu->GetRowBounds().size(), 3u);
        EXPECT_EQ(mMenu->GetRowBounds()[1].getY(), c.mSecondRowY) << c.mZoom << " " << c.mSpacing;
    }
}

TEST_F(PlaylistsMenuLogicTest, HoveringPresetsOpenThePlaylistAt400Ms)
{
    mSource.mPresets = Dragged({WritePreset("Pad")});
    mMenu->OnDragEnter();
    // y 30 lies in the second row, 22 to 42, which is Beta.
    mMenu->OnDragMove(false, &mSource, {10, 30});
    EXPECT_EQ(mMenu->GetHover(), 1);
    EXPECT_TRUE(mView.mCopyCursor);
    // A hovered row is drawn as selected although its playlist is not open yet.
    EXPECT_TRUE(mMenu->IsItemSelected(1));
    // One millisecond short of the wait, so the limit is checked from both sides.
    mClock.Step(399);
    EXPECT_EQ(mPlaylists->GetCurrentPlaylistName(), "");
    mClock.Step(1);
    EXPECT_EQ(mPlaylists->GetCurrentPlaylistName(), "Beta");
    EXPECT_EQ(mMenu->GetHoverOpened(), 1);
    // The timer stops once it has opened the row; it would otherwise fire again during a long
    // hover.
    EXPECT_FALSE(mMenu->GetHoverTimer().IsRunning());

    // Over the opened row again: nothing restarts.
    mMenu->OnDragMove(false, &mSource, {10, 35});
    EXPECT_FALSE(mMenu->GetHoverTimer().IsRunning());

    // Moving on to another row restarts the wait there.
    mMenu->OnDragMove(false, &mSource, {10, 5});
    // 200 ms on Alpha and 399 ms on Gamma make 599 ms together, yet nothing opens: time spent on
    // one row does not count for the next.
    mClock.Step(200);
    mMenu->OnDragMove(false, &mSource, {10, 50});
    mClock.Step(399);
    EXPECT_EQ(mPlaylists->GetCurrentPlaylistName(), "Beta");
    mClock.Step(1);
    EXPECT_EQ(mPlaylists->GetCurrentPlaylistName(), "Gamma");

    // Off the rows: the timer stops and the hover goes.
    mMenu->OnDragMove(false, &mSource, {10, 30});
    // The rows end at 64, so y 90 is below them. The wait begun over Beta just before must not
    // finish.
    mMenu->OnDragMove(false, &mSource, {10, 90});
    EXPECT_FALSE(mMenu->GetHover());
    mClock.Step(1000);
    EXPECT_EQ(mPlaylists->GetCurrentPlaylistName(), "Gamma");

    mMenu->OnDragMove(false, &mSource, {10, 30});
    // Leaving the menu ends the wait just as leaving the rows does, and the copy cursor goes as
    // well.
    mMenu->OnDragExit();
    EXPECT_FALSE(mView.mCopyCursor);
    mClock.Step(1000);
    EXPECT_EQ(mPlaylists->GetCurrentPlaylistName(), "Gamma");
}

TEST_F(PlaylistsMenuLogicTest, DropIndexByBands)
{
    // -1 means before the first row, n means after row n, and -2 means no place to drop. The
    // middles of the rows are at 10, 32 and 54, and a middle belongs to the lower half: y 31 gives
    // 0, y 32 gives 1.
    const struct
    {
        juce::Point<int> mAt;
        int32_t mIndex;
    } cases[] = {
        {{5, 5}, -1},   // upper half of the first row
        {{5, 10}, 0},   // its middle counts as the lower half
        {{5, 15}, 0},
        {{5, 21}, 0},   // the gap belongs to the next row's band, above its middle
        {{5, 31}, 0},
        {{5, 32}, 1},
        {{5, 63}, 2},
        {{5, 64}, 2},   // at the menu's bottom
        {{5, 200}, 2},  // below the last row
        {{250, 30}, -2}, // beside the rows
    };
    for (const auto& c : cases)
        EXPECT_EQ(mMenu->GetDropIndex(c.mAt), c.mIndex) << c.mAt.toString();
}

TEST_F(PlaylistsMenuLogicTest, RowDragStartsBeyondSixPixelsAndMovesOnDrop)
{
    // Exactly 6 pixels is still a click; the drag starts when the rounded distance is greater.
    EXPECT_FALSE(mMenu->BeginRowDrag(2, {0, 0}, {6, 0}, false));
    EXPECT_FALSE(mMenu->BeginRowDrag(2, {0, 0}, {4, 4}, false)); // 5.66 rounds to 6
    EXPECT_FALSE(mMenu->BeginRowDrag(2, {0, 0}, {7, 0}, true));  // another drag runs
    EXPECT_TRUE(mMenu->BeginRowDrag(2, {0, 0}, {7, 0}, false));

    // A drag of the menu's own row is accepted without a source, since the menu remembers the row
    // from BeginRowDrag().
    EXPECT_TRUE(mMenu->IsInterestedIn(true, nullptr));
    mMenu->OnDragMove(true, nullptr, {5, 5});
    // The line marks where the row would go: at 0 for before the first row, and below at 42, the
    // lower edge of the second, for after it.
    EXPECT_EQ(mView.mLine, 0);
    mMenu->OnDragMove(true, nullptr, {5, 35});
    EXPECT_EQ(mView.mLine, 42);
    // The drop position is worked out again from the point given: y 5 means before the first row,
    // so Gamma moves to the front.
    mMenu->OnDrop(true, "DRAG_PLAYLISTS_IN_MENU", nullptr, {5, 5});
    EXPECT_FALSE(mView.mLine);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Gamma", "Alpha", "Beta"}));

    // The order has changed, so the rows are fetched and laid out again; row 0 is now Gamma.
    mMenu->Rebuild(true);
    mMenu->Layout(200, 1.0f, 20, 2, 64);
    ASSERT_TRUE(mMenu->BeginRowDrag(0, {0, 0}, {0, 7}, false));
    // Far below the rows counts as after the last one, which takes Gamma back to the end.
    mMenu->OnDrop(true, "DRAG_PLAYLISTS_IN_MENU", nullptr, {5, 300});
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

TEST_F(PlaylistsMenuLogicTest, ClicksOpenUnlessMovedOrRight)
{
    mMenu->SetCurrentIndex(2);
    EXPECT_TRUE(mMenu->IsItemSelected(2));
    // A click that moved opens nothing but still clears the current index.
    mMenu->OnRowClicked(1, {false, true});
    EXPECT_EQ(mMenu->GetCurrentIndex(), -1);
    EXPECT_EQ(mPlaylists->GetCurrentPlaylistName(), "");
    mMenu->OnRowClicked(1, {false, false});
    // The playlist is open at once; the menu's own state follows with the posted message, hence
    // the pump before the next check.
    EXPECT_EQ(mPlaylists->GetCurrentPlaylistName(), "Beta");
    ::Talvesk::Test::PumpMessages(20);
    EXPECT_TRUE(mPlaylists->IsMenuShowingCurrent());
    EXPECT_TRUE(mMenu->IsItemSelected(1));
    EXPECT_FALSE(mMenu->IsItemSelected(0));
    EXPECT_EQ(mView.mSignals.back(), "OpenPlaylistsView");

    // A right click leaves the open playlist alone, ends the hover look of its row and opens the
    // row's menu.
    mMenu->OnRowClicked(0, {true, false});
    EXPECT_EQ(mPlaylists->GetCurrentPlaylistName(), "Beta");
    EXPECT_EQ(mView.mExits, (std::vector<int32_t>{0}));
    ASSERT_EQ(mView.mMenus.size(), 1u);
    std::vector<std::string> texts;
    for (const MenuItem& item : mView.mMenus[0].mItems)
        texts.push_back(std::to_string(item.mId) + " " + item.mText);
    EXPECT_EQ(texts, (std::vector<std::string>{"1 Rename", "2 Duplicate", "3 Delete", "4 Export"}));

    // Out of range: the controller's empty record opens nothing.
    mMenu->SelectItem(7);
    EXPECT_EQ(mPlaylists->GetCurrentPlaylistName(), "Beta");
}

TEST_F(PlaylistsMenuLogicTest, RenameAndDuplicatePrompts)
{
    mMenu->ShowItemMenu(0);
    // Plays the user's choice in the row menu; the prompt is what the menu's answer leads to.
    mView.mMenuDone(PlaylistsMenuLogic::kRename);
    ASSERT_EQ(mView.mPrompts.size(), 1u);
    const TextPromptRequest& rename = mView.mPrompts[0];
    EXPECT_EQ(rename.mTitle, "Rename Playlist");
    EXPECT_EQ(rename.mIconText, "\xEE\xA7\xBE");
    EXPECT_EQ(rename.mText, "Alpha");
    EXPECT_EQ(rename.mMaxLength, 32u);
    EXPECT_EQ(rename.mAllowedCharacters,
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'");
    // True comes back although the name is taken: the refusal shows as an info text, and the
    // playlist keeps its name.
    EXPECT_TRUE(rename.mConfirm("Beta"));
    EXPECT_EQ(mView.mInfos, (std::vector<std::string>{"Error: This playlist already exists"}));
    // The same prompt can be confirmed again with another name after a refusal.
    EXPECT_TRUE(rename.mConfirm("Omega"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Omega", "Beta", "Gamma"}));

    mMenu->ShowItemMenu(1);
    mView.mMenuDone(PlaylistsMenuLogic::kDuplicate);
    const TextPromptRequest& duplicate = mView.mPrompts.back();
    EXPECT_EQ(duplicate.mTitle, "Duplicate Playlist");
    // Duplicating under the playlist's own name has its own error text, different from that for a
    // rename to a name in use.
    EXPECT_TRUE(duplicate.mConfirm("Beta"));
    EXPECT_EQ(mView.mInfos.back(), "Error: You must select a different name");
    EXPECT_TRUE(duplicate.mConfirm("Beta copy"));
    EXPECT_TRUE(mPlaylists->PlaylistExists("Beta copy"));

    const int refreshes = mView.mRefreshes;
    mMenu->ShowItemMenu(1);
    // 0 stands for a menu closed without a choice: the view is refreshed and no prompt opens.
    mView.mMenuDone(0);
    EXPECT_EQ(mView.mRefreshes, refreshes + 1);
}

TEST_F(PlaylistsMenuLogicTest, DeletingTheOpenPlaylistShowsAllSounds)
{
    // Opens Beta, so deleting Alpha concerns a playlist that is not open.
    mMenu->SelectItem(1);
    mMenu->ShowItemMenu(0);
    mView.mMenuDone(PlaylistsMenuLogic::kDelete);
    ASSERT_EQ(mView.mMessages.size(), 1u);
    const MessagePopupRequest& alpha = mView.mMessages[0];
    EXPECT_EQ(alpha.mType, 1);
    EXPECT_EQ(alpha.mMessage, "Are you sure you want to delete Alpha ?");
    EXPECT_EQ(alpha.mFirstButton, "Ok");
    EXPECT_EQ(alpha.mSecondButton, "Cancel");
    EXPECT_TRUE(alpha.mFirstButtonVisible && alpha.mSecondButtonVisible);
    // Opening Beta has sent signals of its own; they are removed so that the empty list below
    // speaks for the deletion.
    mView.mSignals.clear();
    // Plays the Ok button. The playlist is not deleted before this.
    alpha.mOnFirst();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Beta", "Gamma"}));
    EXPECT_TRUE(mView.mSignals.empty());

    // Acts on the open playlist, Beta, with no row given. Its deletion leaves nothing to show, so
    // the view goes to all sounds.
    mMenu->OnDeleteCurrentPlaylist();
    EXPECT_EQ(mView.mMessages.back().mMessage, "Are you sure you want to delete Beta ?");
    mView.mMessages.back().mOnFirst();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Gamma"}));
    EXPECT_EQ(mView.mSignals, (std::vector<std::string>{"OpenAllSoundsView"}));
}

TEST_F(PlaylistsMenuLogicTest, ExportFlow)
{
    mMenu->ShowItemMenu(0);
    mView.mMenuDone(PlaylistsMenuLogic::kExport);
    // The waiting popup is already up while the file chooser is open, so every way out of the
    // chooser has to deal with it. Its button is hidden.
    ASSERT_EQ(mView.mMessages.size(), 1u);
    EXPECT_EQ(mView.mMessages[0].mType, 6);
    EXPECT_EQ(mView.mMessages[0].mTitle, "Export Playlist");
    EXPECT_EQ(mView.mMessages[0].mMessage, "Exporting, please wait . . .");
    EXPECT_EQ(mView.mMessages[0].mFirstButton, "Please wait");
    EXPECT_FALSE(mView.mMessages[0].mFirstButtonVisible);
    ASSERT_EQ(mView.mChoosers.size(), 1u);
    const FileChooserRequest& chooser = mView.mChoosers[0];
    EXPECT_EQ(chooser.mTitle, "Export Playlist Alpha");
    EXPECT_EQ(chooser.mPatterns, "*.tplst");
    EXPECT_EQ(chooser.mInitial.getFileName(), "Alpha");
    // The flags are tested one by one, so others may be set as well.
    EXPECT_TRUE(chooser.mFlags & juce::FileBrowserComponent::saveMode);
    EXPECT_TRUE(chooser.mFlags & juce::FileBrowserComponent::warnAboutOverwriting);

    // Cancelled: only the waiting popup goes.
    mView.mChooserDone("");
    // An empty path stands for a cancelled chooser.
    EXPECT_FALSE(mView.mMessageShown);
    EXPECT_EQ(mView.mMessages.size(), 1u);

    // Starts the export by name, without going through the row menu.
    mMenu->Export("Alpha");
    const std::string archive = (mFolder.Path() / "Alpha.tplst").string();
    mView.mChooserDone(archive);
    EXPECT_FALSE(mView.mMessageShown);
    EXPECT_TRUE(fs::is_regular_file(archive));

    mMenu->Export("Alpha");
    // The folder does not exist, so the archive cannot be written. The waiting popup is then
    // followed by an error message, which stays up.
    mView.mChooserDone((mFolder.Path() / "no" / "such" / "x.tplst").string());
    EXPECT_TRUE(mView.mMessageShown);
    EXPECT_EQ(mView.mMessages.back().mType, 4);
    EXPECT_EQ(mView.mMessages.back().mMessage, "An error occurred while exporting the bank.");
}

TEST_F(PlaylistsMenuLogicTest, AnswersAfterTheMenuWentAreDropped)
{
    mMenu->ShowItemMenu(0);
    // The callbacks are copied out of the view, so they can be called when the menu that made them
    // is gone.
    auto menuDone = mView.mMenuDone;
    mMenu->ConfirmDelete("Alpha");
    auto deleteOk = mView.mMessages.back().mOnFirst;
    mMenu->PromptRename("Beta");
    auto renameOk = mView.mPrompts.back().mConfirm;
    mMenu->Export("Gamma");
    auto chooserDone = mView.mChooserDone;
    mMenu.reset();

    // With the menu alive this choice would ask for confirmation; the message count at the end
    // shows that it did not.
    menuDone(PlaylistsMenuLogic::kDelete);
    deleteOk();
    // The answer is still true, but no playlist is renamed.
    EXPECT_TRUE(renameOk("Omega"));
    chooserDone((mFolder.Path() / "Gamma.tplst").string());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_FALSE(fs::exists(mFolder.Path() / "Gamma.tplst"));
    // The two messages are the delete question and the export's waiting popup, both from before
    // the reset.
    EXPECT_EQ(mView.mMessages.size(), 2u);
}

TEST_F(PlaylistsMenuLogicTest, PresetRowsDroppedOnARowAreAppendedAndCounted)
{
    mSource.mPresets = Dragged({WritePreset("Pad"), WritePreset("Bass")});
    EXPECT_TRUE(mMenu->IsInterestedIn(false, &mSource));
    FileDragSource empty;
    // A source without presets is refused, just like no source at all.
    EXPECT_FALSE(mMenu->IsInterestedIn(false, &empty));
    EXPECT_FALSE(mMenu->IsInterestedIn(false, nullptr));

    // Without a hover nothing is added.
    mMenu->OnDrop(false, "ROW_PRESET_DRAG", &mSource, {10, 30});
    std::vector<PlaylistSong> songs;
    mPlaylists->GetSongs("Beta", songs);
    size_t before = 0;
    for (const PlaylistSong& song : songs)
        before += song.presets.size();
    // The target is the row hovered during the drag, not the point of the drop: y 30 lies on Beta,
    // yet nothing arrives.
    EXPECT_EQ(before, 0u);

    mMenu->OnDragMove(false, &mSource, {10, 30});
    mMenu->OnDrop(false, "ROW_PRESET_DRAG", &mSource, {10, 30});
    // Emptied so that the second count covers the second answer alone.
    songs.clear();
    mPlaylists->GetSongs("Beta", songs);
    size_t after = 0;
    for (const PlaylistSong& song : songs)
        after += song.presets.size();
    // Both presets arrive through the same call as before; the difference is the OnDragMove() that
    // set the hover.
    EXPECT_EQ(after, 2u);
    std::vector<std::string> drops;
    for (const auto& event : mManager.mEvents)
        if (event.mEvent == "DropInPlaylist")
            drops.push_back(event.mCategory);
    // One event per preset, not one per drop.
    EXPECT_EQ(drops, (std::vector<std::string>{"Preset", "Preset"}));
    // A drop ends the hover and its wait, so Beta does not open 400 ms later.
    EXPECT_FALSE(mMenu->GetHover());
    EXPECT_FALSE(mMenu->GetHoverTimer().IsRunning());

    // Another description adds nothing.
    mMenu->OnDragMove(false, &mSource, {10, 50});
    // Gamma is hovered this time, so it is the unknown description that keeps the presets out.
    mMenu->OnDrop(false, "SOMETHING_ELSE", &mSource, {10, 50});
    songs.clear();
    mPlaylists->GetSongs("Gamma", songs);
    for (const PlaylistSong& song : songs)
        EXPECT_TRUE(song.presets.empty());
}

TEST_F(PlaylistsMenuLogicTest, PlaylistViewDropOnASonglessPlaylistMakesASongFirst)
{
    // Takes out whatever songs the playlist has, so that the drop finds none to add to.
    for (const std::string& song : SongNames("Gamma"))
        mPlaylists->RemoveSongs("Gamma", {song});
    ASSERT_TRUE(SongNames("Gamma").empty());
    mSource.mPresets = Dragged({WritePreset("Pad")});
    mMenu->OnDragMove(false, &mSource, {10, 50});
    mMenu->OnDrop(false, "DRAG_PRESETS_FROM_PLAYLISTS", &mSource, {10, 50});
    // A preset needs a song to belong to, so one is made, with the default name "Song 1".
    EXPECT_EQ(SongNames("Gamma"), (std::vector<std::string>{"Song 1"}));
}

TEST_F(PlaylistsMenuLogicTest, SlotsActOnTheCurrentPlaylist)
{
    mMenu->SelectItem(2);
    ::Talvesk::Test::PumpMessages(20);
    // The slots below take no name and act on the current playlist, so it is first made sure that
    // the menu is showing it.
    ASSERT_TRUE(mPlaylists->IsMenuShowingCurrent());
    mMenu->OnRenameCurrentPlaylist();
    EXPECT_EQ(mView.mPrompts.back().mText, "Gamma");
    mMenu->OnExportCurrentPlaylist();
    EXPECT_EQ(mView.mChoosers.back().mTitle, "Export Playlist Gamma");

    const int layouts = mView.mLayouts;
    mMenu->OnExitPlaylists();
    // Leaving takes effect at once and the row loses its selected look; the new layout follows
    // with the posted message.
    EXPECT_FALSE(mPlaylists->IsMenuShowingCurrent());
    EXPECT_FALSE(mMenu->IsItemSelected(2));
    ::Talvesk::Test::PumpMessages(20);
    EXPECT_GT(mView.mLayouts, layouts);

    mMenu->OnDragMove(false, &mSource, {10, 30});
    // The end of a drag clears the hover and the insertion line even when neither a drop nor an
    // exit came first.
    mMenu->OnDragEnded();
    EXPECT_FALSE(mMenu->GetHover());
    EXPECT_FALSE(mView.mLine);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
