// Preset files missing at one start (a bank on a disk not mounted yet, a sync client that
// delivers late): their tags and playlist entries wait for them, the tag and playlist files stay
// as the user left them, and the memberships are back when the files are.
#include <gtest/gtest.h>

#include <functional>

#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
class PresetsMissingAtStartTest : public PlaylistFixture
{
protected:
    fs::path TagPath(const std::string& inName) const
    {
        return Root() / "Shared" / "Tags" / (inName + ".json");
    }
    fs::path PlaylistPath(const std::string& inName) const
    {
        return PlaylistsFolder() / inName / (inName + ".json");
    }
    void Restart()
    {
        CloseBrowser();
        OpenBrowser();
        Populate();
    }
    // Every tag link and playlist entry, as the browser and the playlist views read them.
    std::vector<std::string> Memberships()
    {
        std::vector<std::string> kept;
        for (const auto& row : Query("SELECT t.name, pi.file_path FROM Preset_Tags_V2 pt JOIN "
                                     "Tags_V2 t ON t.key_id = pt.tag_key JOIN Preset_Id pi ON "
                                     "pi.key_id = pt.preset_key ORDER BY 1, 2"))
            kept.push_back("tag " + row[0] + ": " + row[1]);
        std::vector<PlaylistSong> songs;
        mPlaylists->GetSongs("Live", songs);
        for (const PlaylistSong& song : songs)
            for (const PlaylistPresetInfo& entry : song.presets)
                kept.push_back("Live/" + song.name + "/" + entry.uuid + "/" + entry.name +
                               (entry.available ? "" : " unavailable"));
        return kept;
    }
};

TEST_F(PresetsMissingAtStartTest, TagsAndPlaylistEntriesWaitForTheirFiles)
{
    struct Case
    {
        const char* mWhat;
        // What is away for one start.
        std::function<fs::path()> mAway;
        // Memberships that start shows; the rest are those of before.
        std::vector<std::string> (*mWhileAway)(const std::vector<std::string>& inBefore);
    };
    const std::vector<Case> cases = {
        {"the bank's folder", [&] { return Root() / "Kelvane V" / "User" / "My Bank"; },
         [](const std::vector<std::string>& inBefore)
         {
             // The tag's link waits for its preset; the playlist's own copy is there.
             return std::vector<std::string>{inBefore[1]};
         }},
        {"a playlist entry's folder",
         [&]
         {
             std::vector<PlaylistSong> songs;
             mPlaylists->GetSongs("Live", songs);
             return fs::path(songs.at(0).presets.at(0).filePath).parent_path();
         },
         [](const std::vector<std::string>& inBefore)
         {
             std::vector<std::string> shown = inBefore;
             shown[1] += " unavailable";
             return shown;
         }},
        {"the playlist's folder", [&] { return PlaylistsFolder() / "Live"; },
         [](const std::vector<std::string>& inBefore)
         { return std::vector<std::string>{inBefore[0]}; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        CloseBrowser();
        fs::remove_all(Root());
        fs::remove_all(mFolder.Path() / "away");
        OpenBrowser();
        const std::string pad = WritePreset("Pad");
        const std::string lead = WritePreset("Lead");
        Populate();
        ASSERT_TRUE(mTags->AddPresetsToTag({pad}, TagNamed("Red")));
        std::string name = "Live";
        std::string error;
        ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, true, Dragged({lead}))) << error;
        const std::vector<std::string> before = Memberships();
        ASSERT_EQ(before.size(), 2u) << "Pad's tag, an entry of Live";
        const std::string tagFile = ReadText(TagPath("Red"));
        const std::string playlistFile = ReadText(PlaylistPath("Live"));
        ASSERT_NE(tagFile.find("/Kelvane V/User/My Bank/Pad"), std::string::npos);

        const fs::path away = c.mAway();
        fs::rename(away, mFolder.Path() / "away");
        Restart();
        EXPECT_EQ(Memberships(), c.mWhileAway(before));
        EXPECT_EQ(ReadText(TagPath("Red")), tagFile) << "the start rewrites no tag file";
        if (fs::exists(PlaylistPath("Live")))
        {
            EXPECT_EQ(ReadText(PlaylistPath("Live")), playlistFile)
                << "the start rewrites no playlist file";
        }

        fs::rename(mFolder.Path() / "away", away);
        Restart();
        EXPECT_EQ(Memberships(), before);
        EXPECT_EQ(ReadText(TagPath("Red")), tagFile);
        EXPECT_EQ(ReadText(PlaylistPath("Live")), playlistFile);
        ExpectConsistent(c.mWhat);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
