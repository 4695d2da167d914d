// The new-playlist button's decisions over the real playlist model and database: the proposed
// name, creation with its first song, drops, the browser's selection, and late answers.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/UserPresets/NewPlaylistLogic.h"
#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "jucetalvesklib/tests/UserPresets/UserPresetsRecorders.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
// The fixture populates the browser and records popups, but builds no logic object: each test
// makes its own, so it chooses the controller and the object's lifetime. Calling a recorded
// prompt's mConfirm plays the part of the user accepting a name.
class NewPlaylistLogicTest : public PlaylistFixture
{
protected:
    void SetUp() override
    {
        PlaylistFixture::SetUp();
        Populate();
    }
    // The ASSERT leaves this helper only, so after a failed creation the calling test runs on with
    // the failure recorded.
    void Create(std::string inName)
    {
        std::string error;
        ASSERT_TRUE(mPlaylists->CreatePlaylist(inName, error, false, {})) << error;
    }
    // Sums over the songs, so it says nothing about how presets are spread among them. A playlist
    // for which GetSongs fills in nothing counts as 0.
    size_t PresetCount(const std::string& inPlaylist)
    {
        std::vector<PlaylistSong> songs;
        mPlaylists->GetSongs(inPlaylist, songs);
        size_t count = 0;
        for (const PlaylistSong& song : songs)
            count += song.presets.size();
        return count;
    }

    RecordingPopups mPopups;
};

TEST_F(NewPlaylistLogicTest, ProposesTheFirstFreeName)
{
    // The last row has a gap: with only "Playlist 2" taken the answer is "Playlist 1", so the
    // number is neither the count plus one (2) nor the highest plus one (3).
    const struct
    {
        std::vector<std::string> mExisting;
        std::string mProposed;
    } cases[] = {
        {{}, "Playlist 1"},
        {{"Playlist 1", "Playlist 2"}, "Playlist 3"},
        {{"Playlist 2"}, "Playlist 1"},
    };
    for (const auto& c : cases)
    {
        // The rows share one controller, so the previous row's playlists go first. The loop walks
        // a copy of the list, because each deletion changes the one the controller holds.
        for (const PlaylistEntry& entry : std::vector<PlaylistEntry>(mPlaylists->GetPlaylists()))
            mPlaylists->DeletePlaylist(entry.name);
        for (const std::string& name : c.mExisting)
            Create(name);
        NewPlaylistLogic button(mPlaylists, mPopups);
        EXPECT_EQ(button.ProposeName(), c.mProposed);
    }
}

TEST_F(NewPlaylistLogicTest, AClickMakesAnEmptyPlaylistWithSong1)
{
    NewPlaylistLogic button(mPlaylists, mPopups);
    button.OnClicked();
    ASSERT_EQ(mPopups.mPrompts.size(), 1u);
    const TextPromptRequest& prompt = mPopups.mPrompts[0];
    EXPECT_EQ(prompt.mTitle, "New Playlist");
    EXPECT_EQ(prompt.mIconText, "\xEE\xAC\xAB");
    EXPECT_EQ(prompt.mText, "Playlist 1");
    EXPECT_EQ(prompt.mMaxLength, 32u);
    EXPECT_EQ(prompt.mAllowedCharacters,
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'");
    // The playlist is made here and not by the click, under the confirmed name and not the
    // proposed one. True lets the prompt close.
    EXPECT_TRUE(prompt.mConfirm("Gig"));
    EXPECT_TRUE(mPlaylists->PlaylistExists("Gig"));
    EXPECT_EQ(SongNames("Gig"), (std::vector<std::string>{"Song 1"}));
    EXPECT_TRUE(mPopups.mInfos.empty());

    // An existing name: the error, and the prompt stays open.
    button.OnClicked();
    // Only "Gig" is taken, so the proposal is the same as before.
    EXPECT_EQ(mPopups.mPrompts.back().mText, "Playlist 1");
    EXPECT_FALSE(mPopups.mPrompts.back().mConfirm("Gig"));
    EXPECT_EQ(mPopups.mInfos, (std::vector<std::string>{"Error: Playlist already exists."}));
    // A taken name is refused here, not given a number.
    EXPECT_FALSE(mPlaylists->PlaylistExists("Gig (1)"));
}

TEST_F(NewPlaylistLogicTest, ADropOfThreePresetsMakesAPlaylistOfThem)
{
    FileDragSource source;
    source.mPresets = Dragged({WritePreset("Pad"), WritePreset("Bass"), WritePreset("Lead")});
    NewPlaylistLogic button(mPlaylists, mPopups);
    EXPECT_TRUE(button.IsInterestedIn(&source));
    EXPECT_FALSE(button.IsInterestedIn(nullptr));

    // Dropped after leaving the button: nothing.
    button.OnDragEnter();
    button.OnDragExit();
    button.OnDrop(&source);
    EXPECT_TRUE(mPopups.mPrompts.empty());

    // Entering again makes the same source welcome after the exit above. The drop ends the hover
    // by itself, with no exit call.
    button.OnDragEnter();
    button.OnDrop(&source);
    EXPECT_FALSE(button.IsDragHover());
    ASSERT_EQ(mPopups.mPrompts.size(), 1u);
    EXPECT_TRUE(mPopups.mPrompts[0].mConfirm("Dropped"));
    EXPECT_EQ(PresetCount("Dropped"), 3u);
    // The button adds no song of its own.
    EXPECT_EQ(SongNames("Dropped").size(), 1u);
}

TEST_F(NewPlaylistLogicTest, FromTheBrowserSelectionOrTheCurrentPreset)
{
    const std::string pad = WritePreset("Pad");
    const std::string bass = WritePreset("Bass");
    // This path is never written, so the selection holds one file that cannot be read.
    const std::string missing = (Root() / "Kelvane V" / "User" / "My Bank" / "Gone").string();
    PresetData current;
    current.mId.mName = "Current";
    // The data is named "Current" while the path is Pad's, so a result shows whether it came from
    // this pair or was read from a file.
    const auto currentPreset = std::make_optional(std::make_pair(current, pad));

    // Three paths go in and two presets come out: the missing file is left out and the others keep
    // their order.
    const DraggedPresets three = NewPlaylistLogic::PresetsFromBrowser({pad, missing, bass}, currentPreset);
    ASSERT_EQ(three.size(), 2u);
    EXPECT_EQ(three[0].second, pad);
    EXPECT_EQ(three[1].second, bass);

    // With a single path selected the current preset wins: Bass is asked for, but the pair from
    // above comes back.
    const DraggedPresets one = NewPlaylistLogic::PresetsFromBrowser({bass}, currentPreset);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].first.mId.mName, "Current");
    EXPECT_EQ(one[0].second, pad);
    EXPECT_TRUE(NewPlaylistLogic::PresetsFromBrowser({}, std::nullopt).empty());

    NewPlaylistLogic button(mPlaylists, mPopups);
    // Two paths are enough for the selection to win: the playlist gets 2 presets, where the
    // current preset alone would give 1.
    button.OnNewPlaylistFromToolbar({pad, bass}, currentPreset);
    ASSERT_EQ(mPopups.mPrompts.size(), 1u);
    EXPECT_TRUE(mPopups.mPrompts[0].mConfirm("Selection"));
    EXPECT_EQ(PresetCount("Selection"), 2u);
}

TEST_F(NewPlaylistLogicTest, WithoutAControllerOrAfterTheButtonWentNothingIsMade)
{
    NewPlaylistLogic none(nullptr, mPopups);
    none.OnClicked();
    none.OnNewPlaylistFromToolbar({}, std::nullopt);
    EXPECT_TRUE(mPopups.mPrompts.empty());
    EXPECT_EQ(none.ProposeName(), "");

    auto button = std::make_unique<NewPlaylistLogic>(mPlaylists, mPopups);
    button->OnClicked();
    // The callback is copied out and outlives the logic object. Called late, it returns true so
    // that the prompt closes, yet makes nothing, although the controller is still there.
    auto confirm = mPopups.mPrompts.back().mConfirm;
    button.reset();
    EXPECT_TRUE(confirm("Late"));
    EXPECT_FALSE(mPlaylists->PlaylistExists("Late"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
