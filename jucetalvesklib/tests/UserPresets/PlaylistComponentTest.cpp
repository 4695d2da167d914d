// The playlist editor view: the click and modifier table of its selection, the delete question,
// and the view over the real playlist controller and database: its rows and their heights, the
// row menu and its enabling, deleting three presets, deleting the loaded entry, a refused rename,
// and posted work dropped once the view has gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/UserPresets/PlaylistComponent.h"
#include "jucetalvesklib/src/UserPresets/PlaylistSelection.h"
#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "jucetalvesklib/tests/UserPresets/UserPresetsRecorders.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
using Click = PlaylistSelection::Click;
using RowSet = std::set<int32_t>;
constexpr int32_t S = PlaylistSelection::kSongRows;
constexpr int32_t P = PlaylistSelection::kPresetRows;

TEST(PlaylistSelectionTest, ClicksWithModifiersSelectByTheKindRule)
{
    // Rows: 0 song, 1 preset, 2 preset, 3 song, 4 preset, 5 preset.
    const std::vector<int32_t> kinds = {S, P, P, S, P, P};
    const Click plain{}, shift{true, false, false}, ctrl{false, true, false}, right{false, false, true};
    const struct
    {
        const char* mWhat;
        std::vector<std::pair<int32_t, Click>> mClicks;
        RowSet mRows;
        int32_t mAnchor;
        int32_t mKind;
        bool mLastPlain;
    } cases[] = {
        {"plain", {{1, plain}}, {1}, 1, P, true},
        {"plain on the only selected row keeps it", {{1, plain}, {1, plain}}, {1}, 1, P, true},
        {"shift range over presets skips the song", {{1, plain}, {5, shift}}, {1, 2, 4, 5}, 5, P, false},
        {"shift upwards", {{5, plain}, {2, shift}}, {2, 4, 5}, 2, P, false},
        {"ctrl adds", {{1, plain}, {4, ctrl}}, {1, 4}, 4, P, false},
        {"ctrl removes and drops the anchor", {{1, plain}, {4, ctrl}, {4, ctrl}}, {1}, -1, P, false},
        {"ctrl on a song replaces presets", {{1, plain}, {2, ctrl}, {3, ctrl}}, {3}, 3, S, false},
        {"right on an unselected row keeps the selection", {{1, plain}, {2, ctrl}, {4, right}}, {1, 2}, 4, P, true},
        {"right on nothing selects it", {{4, right}}, {4}, 4, P, true},
        {"ctrl right on a selected row keeps it", {{1, plain}, {1, Click{false, true, true}}}, {1}, 1, P, false},
        // The range reaching a song keeps the presets' kind: delete and copy then act on them.
        {"shift onto a song keeps the kind", {{1, plain}, {3, shift}}, {1, 2}, 3, P, false},
    };
    for (const auto& entry : cases)
    {
        PlaylistSelection selection;
        bool lastPlain = false;
        for (const auto& [row, click] : entry.mClicks)
            lastPlain = selection.ApplyClick(kinds, row, click);
        EXPECT_EQ(selection.GetRows(), entry.mRows) << entry.mWhat;
        EXPECT_EQ(selection.GetAnchor(), entry.mAnchor) << entry.mWhat;
        EXPECT_EQ(selection.GetKind(), entry.mKind) << entry.mWhat;
        EXPECT_EQ(lastPlain, entry.mLastPlain) << entry.mWhat;
    }

    // The row an operation acts on after a right click beside the selection: that row alone.
    PlaylistSelection selection;
    selection.ApplyClick(kinds, 1, plain);
    selection.ApplyClick(kinds, 2, ctrl);
    selection.ApplyClick(kinds, 4, right);
    EXPECT_EQ(selection.OperatedRows(), RowSet{4});
    selection.ApplyClick(kinds, 2, plain);
    EXPECT_EQ(selection.OperatedRows(), RowSet{2});
    // Everything deselected: no kind.
    selection.ApplyClick(kinds, 2, ctrl);
    EXPECT_EQ(selection.GetKind(), PlaylistSelection::kNone);
}

TEST(PlaylistSelectionTest, TheDeleteQuestionCountsAndNamesTheRows)
{
    EXPECT_EQ(DeleteConfirmationText(3, P, "Presets", "Songs"),
              "Are you sure you want to delete 3 Presets ?\n");
    EXPECT_EQ(DeleteConfirmationText(1, S, "Preset", "Song"), "Are you sure you want to delete 1 Song ?\n");
}

class PlaylistComponentTest : public PlaylistFixture
{
protected:
    void SetUp() override
    {
        PlaylistFixture::SetUp();
        for (const char* name : {"Pad", "Bass", "Keys", "Lead"})
            mPaths.push_back(WritePreset(name));
        Populate();
        std::string name = "Live";
        std::string error;
        ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, true, Dragged({mPaths[0], mPaths[1]})));
        ASSERT_TRUE(mPlaylists->AddSong("Live", "Intro", error, false));
        ASSERT_TRUE(mPlaylists->AddPresets(Dragged({mPaths[2], mPaths[3]}), "Live", -1));
        ASSERT_TRUE(mPlaylists->SetCurrentPlaylistName("Live") || mPlaylists->GetCurrentPlaylistName() == "Live");
        mView = std::make_unique<PlaylistComponent>("Editor", mPlaylists);
        mView->setBounds(0, 0, 300, 10);
        mView->SetPopups(&mPopups);
        mView->SetPoster([this](std::function<void()> inTask) { mPosted.push_back(std::move(inTask)); });
        mView->RebuildItems();
    }
    void TearDown() override
    {
        mView.reset();
        PlaylistFixture::TearDown();
    }
    std::vector<std::string> RowTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& row : mView->GetItems())
        {
            if (auto* song = dynamic_cast<const SongDetailComponent*>(row.get()))
                texts.push_back("song " + song->GetSong().name);
            else
                texts.push_back(dynamic_cast<const PresetsDetailComponent&>(*row).GetEntry().name);
        }
        return texts;
    }
    void RunPosted()
    {
        auto tasks = std::move(mPosted);
        mPosted.clear();
        for (auto& task : tasks)
            task();
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    std::vector<std::string> mPaths;
    RecordingPopups mPopups;
    std::vector<std::function<void()>> mPosted;
    std::unique_ptr<PlaylistComponent> mView;
    ::Talvesk::Test::ScriptedMenu mMenus;
};

TEST_F(PlaylistComponentTest, RowsFollowTheItemsWithTheirNamesAndHeights)
{
    ASSERT_EQ(RowTexts(), (std::vector<std::string>{"song Song 1", "Pad", "Bass", "song Intro", "Keys", "Lead"}));
    for (size_t i = 0; i < mView->GetItems().size(); ++i)
    {
        const auto& row = mView->GetItems()[i];
        EXPECT_EQ(row->getName().toStdString(), "Editor_Item_" + std::to_string(i));
        EXPECT_EQ(row->getHeight(), 85) << "item-h absent, zoom 1";
        EXPECT_EQ(row->getY(), static_cast<int>(i) * 85);
    }
    EXPECT_EQ(mView->getHeight(), 6 * 85);
    const float font = mView->GetCurrentDrawable().GetTextDrawable().GetFontSize();
    EXPECT_FLOAT_EQ(mView->GetItems()[0]->GetCurrentDrawable().GetTextDrawable().GetFontSize(), font * 1.3f);
    EXPECT_FLOAT_EQ(mView->GetItems()[1]->GetCurrentDrawable().GetTextDrawable().GetFontSize(), font);
    // Drawn on black with white names and green indices and types: a preset row paints its
    // index and type in the grey colour and its name in the text colour, a song row its name.
    mView->GetCurrentDrawable().SetBackgroundColour(juce::Colours::black);
    mView->GetCurrentDrawable().GetTextDrawable().SetTextColour(juce::Colours::white);
    const ::Talvesk::Test::XmlSnippet grey("<playlistcomponent text-color-grey='FF00FF00'/>");
    ::Talvesk::Test::HarnessBuilder builder;
    UserPresetsViewBase::ReadAttributes(*mView, *grey.Root(), builder.GetShared());
    mView->RebuildItems();
    const juce::Image image = mView->createComponentSnapshot(mView->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(::Talvesk::Test::WritePicture(image, "PlaylistComponentRows.png"));
    const auto count = [&](juce::Rectangle<int> inArea, juce::Colour inColour)
    {
        int found = 0;
        for (int y = inArea.getY(); y < inArea.getBottom(); ++y)
            for (int x = inArea.getX(); x < inArea.getRight(); ++x)
                found += image.getPixelAt(x, y) == inColour ? 1 : 0;
        return found;
    };
    const int first = 60; // "9999" and 20 pixels fit within it at this font
    EXPECT_GT(count({0, 85, first - 10, 85}, juce::Colours::lime), 0) << "the index in grey";
    EXPECT_GT(count({first, 85, 80, 85}, juce::Colours::white), 0) << "the name";
    EXPECT_EQ(count({0, 0, 300, 85}, juce::Colours::lime), 0) << "a song row has no grey text";

    // No current playlist: no rows, and the list is 10 pixels high.
    mPlaylists->SetCurrentPlaylistName("");
    mView->RebuildItems();
    EXPECT_TRUE(mView->GetItems().empty());
    EXPECT_EQ(mView->getHeight(), 10);
}

TEST_F(PlaylistComponentTest, TheRowMenuIsEnabledByTheSelectionAndTheClipboard)
{
    const auto ids = [](const MenuModel& inMenu)
    {
        std::vector<std::pair<int32_t, bool>> entries;
        for (const MenuItem& item : inMenu.mItems)
            entries.emplace_back(item.mId, item.mEnabled);
        return entries;
    };
    mView->ClickRow(1, Click{}, false);
    mView->ClickRow(4, Click{false, true, false}, false);
    // A right click on a selected row keeps the selection, which the copy then takes.
    mView->ClickRow(4, Click{false, false, true}, false);
    ASSERT_EQ(mMenus.OpenCount(), 1u);
    EXPECT_EQ(ids(mMenus.Last()), (std::vector<std::pair<int32_t, bool>>{
                                      {2, true}, {1, true}, {3, false}, {4, true}, {5, true}}));
    // Copy, then the menu of a song row: no copy or duplicate entries, paste enabled.
    ASSERT_TRUE(mMenus.Choose(1));
    EXPECT_EQ(mPlaylists->GetCopiedItems().size(), 2u);
    mView->ClickRow(3, Click{}, false);
    mView->ClickRow(3, Click{false, false, true}, false);
    EXPECT_EQ(ids(mMenus.Last()), (std::vector<std::pair<int32_t, bool>>{{2, true}, {3, true}, {4, true}}));
    ASSERT_TRUE(mMenus.Choose(3));
    ASSERT_EQ(mPosted.size(), 1u) << "the paste is posted";
    RunPosted();
    EXPECT_EQ(RowTexts().size(), 8u) << "the two copied presets pasted";
}

TEST_F(PlaylistComponentTest, DeletingThreePresetsAsksAndRemovesThem)
{
    mView->ClickRow(1, Click{}, false);
    mView->ClickRow(2, Click{false, true, false}, false);
    mView->ClickRow(5, Click{false, true, false}, false);
    mView->ConfirmDeleteSelection();
    ASSERT_EQ(mPopups.mMessages.size(), 1u);
    const MessagePopupRequest& question = mPopups.mMessages[0];
    EXPECT_EQ(question.mType, 1);
    EXPECT_EQ(question.mMessage, "Are you sure you want to delete 3 Presets ?\n");
    EXPECT_EQ(question.mFirstButton, "Ok");
    EXPECT_EQ(question.mSecondButton, "Cancel");
    ASSERT_TRUE(question.mOnFirst);
    question.mOnFirst();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"song Song 1", "song Intro", "Keys"}));

    // One song.
    mView->ClickRow(1, Click{}, false);
    mView->ConfirmDeleteSelection();
    EXPECT_EQ(mPopups.mMessages.back().mMessage, "Are you sure you want to delete 1 Song ?\n");
    mPopups.mMessages.back().mOnFirst();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"song Song 1"}));
}

// "Delete Preset" of the preset bar asks about the loaded entry only: the rows the user clicked
// are not what it deletes, and an entry of another playlist offers nothing of this one.
TEST_F(PlaylistComponentTest, DeletingTheLoadedEntryAsksAboutItAlone)
{
    std::string error;
    std::string other = "Other";
    ASSERT_TRUE(mPlaylists->CreatePlaylist(other, error, true, Dragged({mPaths[2]})));
    const std::vector<std::string> rows{"song Song 1", "Pad", "Bass", "song Intro", "Keys", "Lead"};
    struct Case
    {
        const char* mWhat;
        const char* mLoadedPlaylist; // "" for no loaded entry
        int32_t mLoadedRow;
        const char* mQuestion; // "" for none
        std::vector<std::string> mRowsAfterOk;
    };
    const Case cases[] = {
        {"an entry of another playlist", "Other", 1, "", rows},
        {"no loaded entry", "", -1, "", rows},
        // Last: its Ok changes the rows.
        {"the loaded entry of this playlist", "Live", 2, "Are you sure you want to delete 1 Preset ?\n",
         {"song Song 1", "Pad", "song Intro", "Keys", "Lead"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        mPopups.mMessages.clear();
        if (*c.mLoadedPlaylist != '\0')
        {
            mPlaylists->SetCurrentPlaylistName(c.mLoadedPlaylist);
            ASSERT_TRUE(mPlaylists->SelectItem(c.mLoadedRow, true));
        }
        else
            ASSERT_TRUE(mPlaylists->SelectItem(-1, true));
        mPlaylists->SetCurrentPlaylistName("Live");
        ASSERT_EQ(RowTexts(), rows);
        // The user clicked a song header of this playlist.
        mView->ClickRow(3, Click{}, false);
        mView->DeleteCurrentPreset();
        if (*c.mQuestion == '\0')
        {
            EXPECT_TRUE(mPopups.mMessages.empty());
            // With a loaded entry elsewhere the clicked header is let go; without one, nothing
            // happens at all.
            const bool emptied = *c.mLoadedPlaylist != '\0';
            EXPECT_EQ(mView->GetSelection().GetRows().empty(), emptied);
            EXPECT_EQ(mView->GetItems()[3]->GetToggleState(), !emptied);
            continue;
        }
        ASSERT_EQ(mPopups.mMessages.size(), 1u);
        EXPECT_EQ(mPopups.mMessages[0].mMessage, c.mQuestion);
        mPopups.mMessages[0].mOnFirst();
        EXPECT_EQ(RowTexts(), c.mRowsAfterOk);
    }
}

TEST_F(PlaylistComponentTest, ARefusedRenameShowsTheControllersError)
{
    const auto& song = dynamic_cast<const SongDetailComponent&>(*mView->GetItems()[3]);
    mView->ShowRenameSongPopup(song);
    ASSERT_EQ(mPopups.mPrompts.size(), 1u);
    const TextPromptRequest& prompt = mPopups.mPrompts[0];
    EXPECT_EQ(prompt.mTitle, "Rename Song");
    EXPECT_EQ(prompt.mText, "Intro");
    EXPECT_EQ(prompt.mIconText, "\xEE\xA7\xBE");
    EXPECT_EQ(prompt.mMaxLength, 32u);
    EXPECT_TRUE(prompt.mConfirm("Song 1")) << "the popup closes";
    ASSERT_EQ(mPopups.mInfos.size(), 1u);
    EXPECT_EQ(mPopups.mInfos[0].rfind("Error: ", 0), 0u) << mPopups.mInfos[0];
    EXPECT_EQ(RowTexts()[3], "song Intro") << "the old name stays";

    // Accepted: the rows follow.
    mView->ShowRenameSongPopup(dynamic_cast<const SongDetailComponent&>(*mView->GetItems()[3]));
    EXPECT_TRUE(mPopups.mPrompts.back().mConfirm("Chorus"));
    EXPECT_EQ(RowTexts()[3], "song Chorus");

    // New song: the proposed name and the add icon.
    mView->ShowNewSongPopup();
    EXPECT_EQ(mPopups.mPrompts.back().mTitle, "New Song");
    EXPECT_EQ(mPopups.mPrompts.back().mText, "Song 2");
    EXPECT_EQ(mPopups.mPrompts.back().mIconText, "\xEE\xAC\xAB");
}

TEST_F(PlaylistComponentTest, WorkPostedForAViewThatWentIsDropped)
{
    mView->ClickRow(1, Click{}, false);
    mView->Duplicate();
    auto& row = *mView->GetItems()[4];
    mView->OnDoubleClick(row, ::Talvesk::Test::MouseSynth(row).Make({1.f, 1.f}, 0, 2));
    ASSERT_EQ(mPosted.size(), 2u);
    const size_t items = mPlaylists->GetItems().size();
    mView.reset();
    RunPosted();
    EXPECT_EQ(mPlaylists->GetItems().size(), items) << "no duplicate";
    EXPECT_TRUE(mPopups.mPrompts.empty()) << "no rename prompt";
    EXPECT_TRUE(mPlaylists->GetViews().empty()) << "the view left the controller";
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
