// The playlists and tags as the preset browser reaches them through the installed seam: the
// "My Playlists" group of the browse tree follows the playlist list through its edits, the
// browser's playlist and song choices, the browsed entry and its screen text, the playlists menu,
// and the tag operations the browser asks for.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/Json/TagFile.h"
#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "testsupport/MessagePump.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
class BrowserPlaylistsTest : public PlaylistFixture
{
protected:
    IBrowserPlaylists& Seam() { return *mBrowser->GetPlaylists(); }

    // The names under "My Playlists"; nullopt when the tree has no such group.
    std::optional<std::vector<std::string>> GroupEntries()
    {
        for (const auto& child : mBrowser->GetBrowseRoot().mChildren)
            if (child->mKind == BrowseNode::kPlaylists)
            {
                EXPECT_EQ(child->mName, "My Playlists");
                std::vector<std::string> names;
                for (const auto& entry : child->mChildren)
                {
                    EXPECT_EQ(entry->mKind, BrowseNode::kPlaylist);
                    names.push_back(entry->mName);
                }
                return names;
            }
        return std::nullopt;
    }
    void Create(std::string inName, const std::vector<std::string>& inPresets = {})
    {
        std::string error;
        ASSERT_TRUE(mPlaylists->CreatePlaylist(inName, error, false, Dragged(inPresets))) << error;
    }
};

TEST_F(BrowserPlaylistsTest, MyPlaylistsFollowsThePlaylistListThroughItsEdits)
{
    Populate();
    mBrowser->BuildBrowseTree();
    EXPECT_EQ(GroupEntries(), std::nullopt) << "no playlist, no group";
    Create("Live");
    Create("Studio");
    using Names = std::vector<std::string>;
    EXPECT_EQ(GroupEntries(), (Names{"Live", "Studio"}));
    EXPECT_EQ(Seam().GetPlaylistNames(), (Names{"Live", "Studio"}));
    std::string error;
    ASSERT_TRUE(mPlaylists->RenamePlaylist("Studio", "Tour", error)) << error;
    EXPECT_EQ(GroupEntries(), (Names{"Live", "Tour"}));
    ASSERT_TRUE(mPlaylists->DuplicatePlaylist("Live", "Live Copy", error)) << error;
    EXPECT_EQ(GroupEntries(), (Names{"Live", "Tour", "Live Copy"}));
    mPlaylists->MovePlaylist(2, 0);
    mPlaylists->ReloadPlaylists();
    ASSERT_EQ(Seam().GetPlaylistNames(), (Names{"Live", "Live Copy", "Tour"}));
    EXPECT_EQ(GroupEntries(), (Names{"Live", "Live Copy", "Tour"}));
    // The cursor on the group's last entry while that playlist goes.
    mBrowser->SetCurrentFilterCategory(BrowseNode::kPlaylists);
    mBrowser->BrowseStep({2, 0.f}, true);
    ASSERT_EQ(mBrowser->GetBrowseStatus().mItemText, "Tour");
    ASSERT_TRUE(mPlaylists->DeletePlaylist("Tour"));
    EXPECT_EQ(GroupEntries(), (Names{"Live", "Live Copy"}));
    ASSERT_NE(mBrowser->GetBrowseCursor(), nullptr);
    EXPECT_EQ(mBrowser->GetBrowseStatus().mItemText, "Live Copy");
    // The last ones go with the cursor inside the group: the group goes, the cursor stays valid.
    ASSERT_TRUE(mPlaylists->DeletePlaylist("Live"));
    ASSERT_TRUE(mPlaylists->DeletePlaylist("Live Copy"));
    EXPECT_EQ(GroupEntries(), std::nullopt);
    EXPECT_EQ(mBrowser->GetBrowseCursor(), &mBrowser->GetBrowseRoot());
    mBrowser->GetBrowseStatus();
    // A tree built again over existing playlists has the group at once.
    Create("Encore");
    mBrowser->BuildBrowseTree();
    EXPECT_EQ(GroupEntries(), (Names{"Encore"}));
}

// A browser opened on a database that holds playlists lists them once it takes the playlists.
TEST_F(BrowserPlaylistsTest, ABrowserOpenedOnStoredPlaylistsListsThemAtOnce)
{
    Populate();
    Create("Live");
    Create("Studio");
    CloseBrowser();
    fs::create_directories(Root());
    mBrowser = std::make_unique<::Talvesk::Test::LoadRecordingBrowser>(DatabasePath(), mManager);
    auto playlists = std::make_unique<BrowserPlaylists>(*mBrowser, &mManager);
    mPlaylists = &playlists->GetController();
    mTags = &playlists->GetTagsModel();
    mBrowser->SetPlaylists(std::move(playlists));
    using Names = std::vector<std::string>;
    EXPECT_EQ(Seam().GetPlaylistNames(), (Names{"Live", "Studio"}));
    EXPECT_EQ(GroupEntries(), (Names{"Live", "Studio"}));
    mBrowser->BuildBrowseTree();
    EXPECT_EQ(GroupEntries(), (Names{"Live", "Studio"}));
}

TEST_F(BrowserPlaylistsTest, TheBrowserChoosesPlaylistAndSongAndReadsTheBrowsedEntry)
{
    const std::string pad = WritePreset("Pad");
    const std::string bass = WritePreset("Bass");
    const std::string keys = WritePreset("Keys");
    Populate();
    Create("Club", {pad});
    Create("Gig", {pad});
    std::string error;
    ASSERT_TRUE(mPlaylists->AddSong("Gig", "Second", error, false)) << error;
    ASSERT_TRUE(mPlaylists->AddPresetToPlaylistSong(bass, "Gig", "Second"));
    ASSERT_TRUE(mPlaylists->AddPresetToPlaylistSong(keys, "Gig", "Second"));

    EXPECT_FALSE(mBrowser->SelectPlaylistAtIndex(2));
    EXPECT_FALSE(mBrowser->SelectPlaylistAtIndex(-1));
    ASSERT_TRUE(mBrowser->SelectPlaylistAtIndex(1));
    EXPECT_EQ(mPlaylists->GetCurrentPlaylistName(), "Gig");
    EXPECT_EQ(Seam().GetSongCount(), 2);
    EXPECT_EQ(mPlaylists->GetSongCursor(), -1);
    const struct
    {
        int32_t mIndex;
        bool mTaken;
        int32_t mCursor;
    } songs[] = {{1, true, 1}, {2, false, 1}, {-1, false, 1}, {0, true, 0}};
    for (const auto& song : songs)
    {
        EXPECT_EQ(mBrowser->SetSongCursor(song.mIndex), song.mTaken) << song.mIndex;
        EXPECT_EQ(mPlaylists->GetSongCursor(), song.mCursor) << song.mIndex;
    }

    // Items: 0 song 1, 1 Pad, 2 Second, 3 Bass, 4 Keys.
    ASSERT_EQ(Seam().GetItemCount(), 5);
    ASSERT_TRUE(Seam().SelectItem(3, true));
    Seam().SetBrowsedItem(4, false);
    EXPECT_EQ(Seam().GetBrowsedItemIndex(), 4);
    BrowseStatus status = Seam().GetBrowsedItemStatus();
    EXPECT_EQ(status.mItemText, "2 Keys");
    EXPECT_FALSE(status.mIsLoaded);
    EXPECT_EQ(Seam().GetBrowsedPreset().mName, "Keys");
    // The browsed entry follows the current one: "*" marks the loaded entry.
    Seam().BrowseCurrentItem();
    EXPECT_EQ(Seam().GetBrowsedItemIndex(), 3);
    status = Seam().GetBrowsedItemStatus();
    EXPECT_EQ(status.mItemText, "1 *Bass");
    EXPECT_TRUE(status.mIsLoaded);
    // A song header has no status and no preset.
    Seam().SetBrowsedItem(2, false);
    EXPECT_EQ(Seam().GetBrowsedItemStatus().mItemText, "");
    EXPECT_FALSE(Seam().GetBrowsedItemStatus().mIsLoaded);
    EXPECT_EQ(Seam().GetBrowsedPreset().mName, "");

    RecordingMenu menu;
    mPlaylists->SetPlaylistsMenu(&menu);
    Seam().SetMenuSelection(1);
    Seam().SetMenuSelection(-1);
    EXPECT_EQ(menu.mCalls, (std::vector<std::string>{"index 1", "index -1"}));
    ::Talvesk::Test::PumpMessages(20);
    menu.mCalls.clear();
    mPlaylists->SetMenuShowingCurrent(true);
    ASSERT_TRUE(Seam().IsActive());
    Seam().Deactivate();
    EXPECT_FALSE(Seam().IsActive());
    ::Talvesk::Test::PumpMessages(20);
    EXPECT_FALSE(menu.mCalls.empty()) << "leaving the playlist updates the menu";
    mPlaylists->SetPlaylistsMenu(nullptr);
}

TEST_F(BrowserPlaylistsTest, TagsFollowTheBrowsersRequests)
{
    const std::string pad = WritePreset("Pad");
    Populate();
    RecordingTagsView view;
    mTags->SetView(&view);
    mTags->SetEditMode(true);
    mTags->Reload();
    const TagEntry red = mTags->GetEntries().at(*mTags->IndexOf("Red"));
    ASSERT_TRUE(mTags->AddPresetsToTag({pad}, red));
    ::Talvesk::Test::PumpMessages(20);
    view.mCalls.clear();

    // The tag list view shows the tag the browse tree points at.
    Seam().SelectTagInList("Orange");
    EXPECT_EQ(mTags->GetCurrentTagName(), "Orange");
    Seam().SelectTagInList("Orange");
    Seam().SelectTagInList("");
    EXPECT_EQ(mTags->GetCurrentTagName(), "");
    ::Talvesk::Test::PumpMessages(20);
    EXPECT_EQ(view.mCalls, (std::vector<bool>{false, false})) << "one refresh per change";
    view.mCalls.clear();
    mTags->SetEditMode(false);
    Seam().ReloadTags();
    EXPECT_EQ(mTags->GetEntries().size(), 3u) << "the menu tags";
    ::Talvesk::Test::PumpMessages(20);
    EXPECT_EQ(view.mCalls, (std::vector<bool>{true}));

    // A tagged file that moved: its tag's file names the new place, the old one no more.
    const fs::path moved = fs::path(pad).parent_path() / "Pad Moved";
    fs::rename(pad, moved);
    const std::string movedText = MakeComparablePath(moved, true);
    mBrowser->GetModel().UpdatePresetFilePath(pad, movedText);
    Seam().ReplacePresetPathInTag("Red", pad, movedText);
    const std::string file = ReadText(TagFile::MakePath(RootText(), "Red"));
    EXPECT_NE(file.find("Pad Moved"), std::string::npos) << file;
    EXPECT_EQ(file.find("/Pad\""), std::string::npos) << file;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Tags_V2 pt JOIN Preset_Id pi ON pi.key_id = "
                    "pt.preset_key WHERE pi.name = 'Pad Moved' OR pi.file_path LIKE '%Pad Moved'"),
              1);
    // A tag that does not exist changes nothing and throws nothing.
    Seam().ReplacePresetPathInTag("Nope", movedText, pad);
    mTags->SetView(nullptr);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
