// One playlist's file, folders and rows: registration, the preset copies of its entries, their
// moves and renames, and what names, uuids and paths from a file can and cannot reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
// Drives PlaylistFile objects and compares three places that have to agree: the record in memory,
// the playlist's folders on disk, and the database rows read through Query and Count. Presets are
// written first and Populate is called next, before a playlist is opened and changed. Some changes
// reach folders and rows at once, others are checked after Save. Indices collects the idx values
// of a song's entries in list order, so one comparison shows that they run 0, 1, 2 without gaps.
std::vector<int32_t> Indices(const JsonData::Song& inSong)
{
    std::vector<int32_t> indices;
    for (const JsonData::PlaylistPreset& entry : inSong.presets)
        indices.push_back(entry.idx);
    return indices;
}

class PlaylistFileTest : public PlaylistFixture
{
protected:
    // The name occurs twice, as in Live/Live.json, so renaming a playlist has to change both the
    // folder and the file inside it.
    fs::path FileOf(const std::string& inName) const
    {
        return PlaylistsFolder() / inName / (inName + ".json");
    }
};

TEST_F(PlaylistFileTest, RegistrationTakesThePositionFromTheFileOrPutsTheNewOneLast)
{
    Populate();
    {
        // Opening is enough to register the playlist: First is never saved in this test, yet its
        // row with position 0 is expected further down.
        auto first = Open("First");
        EXPECT_TRUE(first->GetRecord().songs.empty());
        EXPECT_FALSE(fs::exists(FileOf("First"))) << "no file until it is saved";
    }
    // A file whose "name" differs from its file name, of version 1 without "idx".
    ::Talvesk::Test::WriteBytes(FileOf("Second"),
                                R"({"instrument":"Other","name":"Wrong","songs":[{"idx":0,)"
                                R"("name":"A","presets":[]}],"version":1})");
    ::Talvesk::Test::WriteBytes(FileOf("Third"),
                                R"({"idx":7,"instrument":"Kelvane V","name":"Third","songs":[],)"
                                R"("version":2})");
    {
        // Second is opened before Third, when First at 0 is the only one registered, so its place
        // comes out as 1. Third brings its own 7 from the file and keeps it, gap or not.
        auto second = Open("Second");
        auto third = Open("Third");
        ASSERT_TRUE(second->Save(true));
    }
    EXPECT_EQ(Query("SELECT name, idx FROM Playlists_V2 ORDER BY key_id"),
              (Rows{{"First", "0"}, {"Second", "1"}, {"Third", "7"}}));
    // Saving brings the old file up to date: the name follows the file name instead of "Wrong",
    // the instrument "Other" is replaced, the position just given is stored, and version 1 becomes
    // 2. The song A is carried over.
    EXPECT_EQ(ReadText(FileOf("Second")),
              R"({"idx":1,"instrument":"Kelvane V","name":"Second","songs":[{"idx":0,"name":"A",)"
              R"("presets":[]}],"version":2})");
    // The name becomes a folder name, so one that climbs out of the playlists folder or is empty
    // is refused with an exception before there is an object to work with.
    EXPECT_THROW(Open("../Out"), CException);
    EXPECT_THROW(Open(""), CException);
}

TEST_F(PlaylistFileTest, EntriesAreCopiesInTheirOwnFoldersAtTheirPositions)
{
    const std::string pad = WritePreset("Pad");
    const std::string bass = WritePreset("Bass");
    const std::string keys = WritePreset("Keys");
    const std::string factory = WritePreset("Factory Lead", true);
    const std::string host = WritePreset("Host Pad", false, kSolvarraInstrumentId);
    Populate();
    auto file = Open("Live");
    // A position of -1 appends. The returned reference is to the song inside the file's record, so
    // the inserts below change the record itself.
    JsonData::Song& song = file->AddSong("Intro", -1);
    EXPECT_EQ(song.idx, 0);
    ASSERT_TRUE(file->InsertPreset(pad, song, -1));
    ASSERT_TRUE(file->InsertPreset(bass, song, -1));
    // Pad and Bass were appended as 0 and 1; inserting Keys at 0 pushes them to 1 and 2, and the
    // idx values are renumbered to match the list order.
    ASSERT_TRUE(file->InsertPreset(keys, song, 0));
    EXPECT_EQ(Indices(file->GetRecord().songs[0]), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(file->GetRecord().songs[0].presets[0].name, "Keys");
    // The same preset may be in a song more than once. The song now holds Keys, Pad, Bass, Pad,
    // and the position 7 is taken as the end, which is 3.
    ASSERT_TRUE(file->InsertPreset(pad, file->GetRecord().songs[0], 7));
    EXPECT_EQ(file->GetRecord().songs[0].presets.back().idx, 3) << "past the end appends";

    // A preset that cannot be read adds nothing and leaves no folder.
    ::Talvesk::Test::LogCapture log("internal error\nplaylists warning\n");
    ::Talvesk::Test::WriteBytes(Root() / "broken", "22 serialization::archive 10 x");
    // Tried at position 0, so a half-done insert would show up as a fifth entry or as shifted
    // ones.
    EXPECT_FALSE(file->InsertPreset((Root() / "broken").string(), file->GetRecord().songs[0], 0));
    EXPECT_EQ(file->GetRecord().songs[0].presets.size(), 4u);
    EXPECT_EQ(log.Matching("Preset " + (Root() / "broken").string() + " could not be read").size(),
              1u);

    // The copy is a playlist preset; a factory preset keeps its origin aside.
    ASSERT_TRUE(file->InsertPreset(factory, file->GetRecord().songs[0], -1));
    ASSERT_TRUE(file->InsertPreset(host, file->GetRecord().songs[0], -1));
    const auto& entries = file->GetRecord().songs[0].presets;
    // Entry 1 is the first Pad, a user preset with no origin to remember. Entry 4 is the factory
    // preset, inserted after the four entries above.
    const struct
    {
        size_t mEntry;
        const char* mOriginalPack;
        const char* mOriginalName;
        bool mOriginalFactory;
    } copies[] = {{1, "", "", false}, {4, "Factory Pack", "Factory Lead", true}};
    for (const auto& item : copies)
    {
        PresetData copy;
        const fs::path path = PlaylistsFolder() / "Live" / "Intro" / entries[item.mEntry].uuid /
                              entries[item.mEntry].name;
        // Read back from disk rather than taken from the record, since the changed pack and flags
        // have to be in the copied file itself. The copy lies in a folder named by its uuid, so
        // two entries called Pad do not collide.
        ASSERT_TRUE(PresetData::ReadPresetFile(path.string(), copy, 0)) << path;
        // The factory copy also says "User" here; where it came from survives in the three
        // mOriginal fields.
        EXPECT_EQ(copy.mId.mPack, "User");
        EXPECT_FALSE(copy.mId.mIsFactory);
        EXPECT_FALSE(copy.mId.mIsFavorite);
        EXPECT_EQ(copy.mId.mPlaylistPreset, 1);
        EXPECT_EQ(copy.mId.mOriginalPackName, item.mOriginalPack);
        EXPECT_EQ(copy.mId.mOriginalPresetName, item.mOriginalName);
        EXPECT_EQ(copy.mId.mOriginalFactory, item.mOriginalFactory);
    }
    PresetData single;
    // Entry 5 is the host preset, the last one appended.
    ASSERT_TRUE(PresetData::ReadPresetFile(
        (PlaylistsFolder() / "Live" / "Intro" / entries[5].uuid / "Host Pad").string(), single, 0));
    EXPECT_EQ(single.mId.mInstrumentId, 68u) << "a host preset becomes one of this instrument";
    EXPECT_EQ(log.Matching("[Playlist] Convert preset Host Pad from a (by mistake) Solvarra preset "
                           "to a Kelvane V preset.")
                  .size(),
              1u);
    ASSERT_TRUE(file->Save(true));
    // Six entries in one song: the four from before the broken file, then the factory and the host
    // preset.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Playlist_Presets"), 6);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 1"), 6)
        << "playlist copies stay out of the browser's lists";

    // Removing the middle entry renumbers; the copy and its row go.
    const JsonData::PlaylistPreset middle = entries[1];
    const fs::path middleFolder = PlaylistsFolder() / "Live" / "Intro" / middle.uuid;
    // Removes the entry from the record and leaves the disk alone; DeletePresetFile on the next
    // line takes the copy and its uuid folder. Both are needed. The uuid and name come from a copy
    // of the entry, because the list shifts here and a reference into it would then show the next
    // entry.
    PlaylistFile::RemovePresetEntries(file->GetRecord().songs[0], {middle.uuid});
    file->DeletePresetFile((middleFolder / middle.name).string());
    EXPECT_EQ(Indices(file->GetRecord().songs[0]), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(fs::exists(middleFolder));
    ASSERT_TRUE(file->Save(true));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Playlist_Presets"), 5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 1"), 5);
}

TEST_F(PlaylistFileTest, CopiesDeletedByHandOrMovedBetweenSongsAreFollowed)
{
    const std::string pad = WritePreset("Pad");
    const std::string bass = WritePreset("Bass");
    const std::string keys = WritePreset("Keys");
    Populate();
    auto file = Open("Live");
    // The playlist has no song yet, so the callback supplies the name of the one that receives the
    // presets.
    file->AddPresets({pad, bass, keys}, [] { return "Song 1"; });
    file->AddSong("Outro", -1);
    ASSERT_TRUE(file->Save(true));
    const JsonData::PlaylistPreset bassEntry = file->GetRecord().songs[0].presets[1];

    // A copy deleted by hand (or not there yet): the entry keeps its place, for the copy may come
    // back; only its stale row goes.
    fs::remove_all(PlaylistsFolder() / "Live" / "Song 1" / bassEntry.uuid);
    ::Talvesk::Test::LogCapture log("playlists warning\n");
    // A missing copy is no reason for Save to fail; it logs a warning and goes on.
    ASSERT_TRUE(file->Save(true));
    EXPECT_EQ(Indices(file->GetRecord().songs[0]), (std::vector<int32_t>{0, 1, 2}));
    // Before the folder was removed there were two rows named Bass, the original in the user bank
    // and the playlist's copy.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE name = 'Bass'"), 1)
        << "the original only";
    EXPECT_EQ(log.Matching("[PlaylistFile::CheckPresets] Couldn't find preset key or file").size(),
              1u);
    // The model shows it in its place, unavailable.
    std::vector<PlaylistSong> songs;
    ASSERT_TRUE(mPlaylists->GetSongs("Live", songs));
    ASSERT_EQ(songs.at(0).presets.size(), 3u);
    EXPECT_EQ(songs[0].presets[1].uuid, bassEntry.uuid);
    EXPECT_FALSE(songs[0].presets[1].available);
    EXPECT_EQ(songs[0].presets[1].typeName, "Unavailable");
    EXPECT_TRUE(songs[0].presets[0].available);
    EXPECT_TRUE(songs[0].presets[2].available);

    // An item moved under the other song header: its folder and row follow; the unavailable
    // entry stays where the items put it.
    std::vector<PlaylistItem> items;
    PlaylistItem header;
    header.isSongHeader = true;
    header.song = songs[0];
    items.push_back(header);
    for (const size_t kept : {0u, 1u})
    {
        PlaylistItem item;
        item.preset = songs[0].presets[kept];
        items.push_back(item);
    }
    // The header object is used again; push_back has stored a copy, so the first header in the
    // list still names Song 1.
    header.song = songs[1];
    items.push_back(header);
    PlaylistItem moved;
    moved.preset = songs[0].presets[2];
    items.push_back(moved);
    // Keys is listed under Outro but its copy still lies in the folder of Song 1, so the songs are
    // taken over from the items first and folders and rows are checked after the Save.
    file->SetSongsFromItems(items);
    ASSERT_TRUE(file->Save(true));
    ASSERT_EQ(file->GetRecord().songs[0].presets.size(), 2u);
    EXPECT_EQ(file->GetRecord().songs[0].presets[1].uuid, bassEntry.uuid);
    const JsonData::PlaylistPreset& keysEntry = file->GetRecord().songs[1].presets.at(0);
    EXPECT_TRUE(
        fs::is_regular_file(PlaylistsFolder() / "Live" / "Outro" / keysEntry.uuid / "Keys"));
    EXPECT_FALSE(fs::exists(PlaylistsFolder() / "Live" / "Song 1" / keysEntry.uuid));
    // Goes from the entry's uuid through Playlist_Presets to the preset's row. That row holds the
    // full path with the root in front, whereas an entry's own path starts below the root.
    EXPECT_EQ(Query("SELECT file_path FROM Preset_Id pi INNER JOIN Playlist_Presets pp ON "
                    "pp.preset_key = pi.key_id WHERE pp.uuid = '" +
                    keysEntry.uuid + "'"),
              (Rows{{RootText() + "/Kelvane V/Playlists/Live/Outro/" + keysEntry.uuid + "/Keys"}}));

    ::Talvesk::Test::LogCapture uuids("playlists error\n");
    // An unknown uuid gives false and a logged error, not an exception.
    EXPECT_FALSE(file->UpdateUUID("Outro", "0000-0000-0000-0000", "1111-1111-1111-1111"));
    EXPECT_EQ(
        uuids.Matching("[PlaylistFile::UpdateUUID] Preset not found : 0000-0000-0000-0000").size(),
        1u);
    // The uuid is also the folder name, so changing it has to move the copy.
    EXPECT_TRUE(file->UpdateUUID("Outro", keysEntry.uuid, "1111-1111-1111-1111"));
    EXPECT_TRUE(
        fs::is_regular_file(PlaylistsFolder() / "Live" / "Outro" / "1111-1111-1111-1111" / "Keys"));
}

TEST_F(PlaylistFileTest, SongsAreAddedRenamedAndDeletedWithTheirFolders)
{
    const std::string pad = WritePreset("Pad");
    Populate();
    auto file = Open("Live");
    file->AddSong("A", -1);
    file->AddSong("B", -1);
    file->AddSong("C", -1);
    EXPECT_EQ(file->AddSong("D", -1).idx, 3);
    // FindSong returns a pointer to the song in the record, looked up by its current name.
    ASSERT_TRUE(file->InsertPreset(pad, *file->FindSong("B"), -1));
    // Kept as a string because the song can no longer be found as "B" after the rename.
    const std::string uuid = file->FindSong("B")->presets[0].uuid;
    // No Save is called in this test: the rename itself has to move the folder, rewrite the
    // entry's path and update the database row.
    file->RenameSong("B", "Bridge");
    EXPECT_TRUE(fs::is_regular_file(PlaylistsFolder() / "Live" / "Bridge" / uuid / "Pad"));
    EXPECT_EQ(file->FindSong("Bridge")->presets[0].path,
              "/Kelvane V/Playlists/Live/Bridge/" + uuid + "/Pad");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE file_path = '" + RootText() +
                    "/Kelvane V/Playlists/Live/Bridge/" + uuid + "/Pad'"),
              1);
    // The failed rename must leave Bridge under its name, since the next step deletes it by that
    // name.
    EXPECT_THROW(file->RenameSong("Bridge", "C"), std::filesystem::filesystem_error)
        << "onto another song's folder";
    file->DeleteSong("Bridge");
    std::vector<int32_t> indices;
    for (const JsonData::Song& song : file->GetRecord().songs)
        indices.push_back(song.idx);
    // A, C and D remain; their positions 0, 2 and 3 close up to 0, 1 and 2.
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_FALSE(fs::exists(PlaylistsFolder() / "Live" / "Bridge"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 1"), 0);
    // A song name becomes a folder as well, so it is held to the same rule as a playlist name,
    // though the exception type differs.
    EXPECT_THROW(file->AddSong("../x", -1), std::invalid_argument);
}

TEST_F(PlaylistFileTest, RenameWritesTheNewFileBeforeTheOldOneGoes)
{
    const std::string pad = WritePreset("Pad");
    Populate();
    {
        auto file = Open("Live");
        file->AddPresets({pad}, [] { return "Song 1"; });
        ASSERT_TRUE(file->Save(true));
        // Renamed after a first save, so there is an old folder, an old file and a row to be
        // carried over. One row named Stage must result, not a second one beside Live.
        file->Rename("Stage");
        ASSERT_TRUE(file->Save(false));
    }
    EXPECT_FALSE(fs::exists(PlaylistsFolder() / "Live"));
    EXPECT_TRUE(fs::is_regular_file(FileOf("Stage")));
    EXPECT_FALSE(fs::exists(PlaylistsFolder() / "Stage" / "Live.json"));
    EXPECT_EQ(Query("SELECT name FROM Playlists_V2"), (Rows{{"Stage"}}));

    // A new file that cannot be written: the folder moves back and the old file stays.
    auto file = Open("Stage");
    // Sets up the failure: a song's folder lies inside the playlist's folder, so after a move to
    // "Take" the folder Take/Take.json stands exactly where the new file has to be written.
    file->AddSong("Take.json", -1);
    const std::string before = ReadText(FileOf("Stage"));
    // By the time the write fails the folder has already been moved, so the rename has to undo
    // that step before it throws. The checks below cover file, folder, row and record in turn.
    EXPECT_THROW(file->Rename("Take"), std::runtime_error);
    EXPECT_EQ(ReadText(FileOf("Stage")), before);
    EXPECT_FALSE(fs::exists(PlaylistsFolder() / "Take"));
    EXPECT_EQ(Query("SELECT name FROM Playlists_V2"), (Rows{{"Stage"}}));
    EXPECT_EQ(file->GetRecord().name, "Stage");
}

TEST_F(PlaylistFileTest, NamesUuidsAndPathsFromAFileReachNothingOutsideThePlaylist)
{
    const std::string pad = WritePreset("Pad");
    Populate();
    // Another playlist's copy, and a file beside the presets root.
    auto other = Open("Other");
    other->AddPresets({pad}, [] { return "S"; });
    ASSERT_TRUE(other->Save(true));
    // A copy of the entry, whose uuid is then placed in the hostile file.
    const JsonData::PlaylistPreset foreign = other->GetRecord().songs[0].presets[0];
    const fs::path foreignCopy = PlaylistsFolder() / "Other" / "S" / foreign.uuid / "Pad";
    const fs::path victim = mFolder.Path() / "victim";
    ::Talvesk::Test::WriteBytes(victim, "keep");
    ::Talvesk::Test::WriteBytes(
        FileOf("Hostile"),
        R"({"idx":1,"instrument":"Kelvane V","name":"Hostile","songs":[)"
        R"({"idx":0,"name":"../../..","presets":[]},)"
        R"({"idx":1,"name":"S","presets":[)"
        R"({"idx":0,"name":"Pad","path":"/Kelvane V/Playlists/Other/S/)" +
            foreign.uuid + R"(/Pad","uuid":")" + foreign.uuid +
            R"("},)"
            R"({"idx":1,"name":"victim","path":"/../victim","uuid":"../../../.."},)"
            R"({"idx":2,"name":"../victim","path":"/../victim","uuid":"aaaa-aaaa-aaaa-aaaa"}]}],)"
            R"("version":2})");
    ::Talvesk::Test::LogCapture log("playlists error\n");
    {
        auto hostile = Open("Hostile");
        ASSERT_EQ(hostile->GetRecord().songs.size(), 1u) << "a song that is no folder name";
        // Three entries go in and one stays. The second has a uuid that is a path, the third a
        // proper uuid but a name that climbs upwards. The first is well formed and passes,
        // although its path points into the playlist Other.
        ASSERT_EQ(hostile->GetRecord().songs[0].presets.size(), 1u) << "entries that are no uuid";
        // Both playlists have a song S with the same uuid in it, so the folders differ in the
        // playlist name alone. Deleting must go by this playlist's own folder and not by the path
        // stored in the entry.
        hostile->DeleteSong("S");
        ASSERT_TRUE(hostile->Save(true));
        hostile->Delete();
    }
    EXPECT_TRUE(fs::is_regular_file(foreignCopy)) << "another playlist's copy is never deleted";
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_FALSE(fs::exists(PlaylistsFolder() / "Hostile"));
    // Opened anew from its file, Other must still save and list its entry after Hostile has gone.
    auto reopened = Open("Other");
    ASSERT_TRUE(reopened->Save(true));
    EXPECT_EQ(reopened->GetRecord().songs[0].presets.size(), 1u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
