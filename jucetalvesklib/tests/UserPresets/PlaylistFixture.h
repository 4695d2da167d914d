/*
 * Gives a test a browser controller on a database in its own temporary folder and compares three
 * views of the same playlists: the JSON records, the database rows and the copied preset files.
 * SetUp opens the browser without populating it, so a test calls Populate once the files it needs
 * are on disk. RebuildDatabase deletes the database and goes the same way again, which leaves the
 * files as the sole source of the new rows. mPlaylists and mTags point into the object handed over
 * to the browser, so they hold just between OpenBrowser and CloseBrowser. ExpectConsistent then
 * walks the database, the records and the folders together.
 */
#pragma once
// A presets root in a fresh folder with its "db.db3", the browser controller on it (loads
// recorded), the playlists and tags installed, preset files to drop onto playlists, and readers
// of the database and of the playlists' folders for the checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Json/PlaylistFile.h"
#include "jucetalvesklib/src/Json/StoredPaths.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/UserPresets/BrowserPlaylists.h"
#include "jucetalvesklib/src/UserPresets/IPlaylistsMenu.h"
#include "jucetalvesklib/src/UserPresets/PlaylistController.h"
#include "jucetalvesklib/src/UserPresets/TagsModel.h"
#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/db/PlaylistNeighbours.h"
#include "testsupport/db/PresetLibraryGenerator.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// Binary mode keeps line endings as they are on disk. A file that cannot be opened gives an empty
// string, the same as an empty file, so a check for existence has to be made apart from this.
inline std::string ReadText(const fs::path& inPath)
{
    std::ifstream in(inPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The playlists menu and the tags list, recording what the models ask of them.
struct RecordingMenu : IPlaylistsMenu
{
    void Rebuild(bool inRecreate) override { mCalls.push_back(inRecreate ? "rebuild" : "refresh"); }
    void SetCurrentIndex(int32_t inIndex) override
    {
        mCalls.push_back("index " + std::to_string(inIndex));
    }
    void OpenPlaylistsView() override { mCalls.push_back("open"); }
    // One list for the three methods, so a test can check the order between them, for example
    // "rebuild" followed by "index 0".
    std::vector<std::string> mCalls;
};

// Keeps the flag of each Rebuild in call order; the size of the list is the number of rebuilds.
struct RecordingTagsView : ITagsView
{
    void Rebuild(bool inRecreate) override { mCalls.push_back(inRecreate); }
    std::vector<bool> mCalls;
};

class PlaylistFixture : public ::testing::Test
{
protected:
    void SetUp() override { OpenBrowser(); }
    void TearDown() override { CloseBrowser(); }

    fs::path Root() const { return mFolder.Path() / "Presets"; }
    // The root in the comparable form, which is also the form WritePreset returns and
    // ExpectConsistent expects in a row's filePath.
    std::string RootText() const { return MakeComparablePath(Root(), true); }
    std::string DatabasePath() const { return (Root() / "db.db3").string(); }
    fs::path PlaylistsFolder() const { return Root() / "Kelvane V" / "Playlists"; }

    // A browser on the database, the playlists installed (without the legacy migration).
    void OpenBrowser()
    {
        // The folder has to exist before the database file can be created in it. An existing
        // folder is no error, which RebuildDatabase depends on.
        fs::create_directories(Root());
        mBrowser =
            std::make_unique<::Talvesk::Test::LoadRecordingBrowser>(DatabasePath(), mManager);
        auto playlists = std::make_unique<BrowserPlaylists>(*mBrowser, &mManager);
        // Both pointers are taken before the move below, because playlists is null afterwards.
        // Moving the unique_ptr leaves the object at its address, so they stay valid.
        mPlaylists = &playlists->GetController();
        mTags = &playlists->GetTagsModel();
        mBrowser->SetPlaylists(std::move(playlists));
        // Installed last, since the hooks are built from *mPlaylists.
        mBrowser->SetPopulationHooks(
            std::make_unique<PlaylistPopulationHooks>(*mBrowser, *mPlaylists, std::string()));
    }
    void CloseBrowser()
    {
        // The pointers are cleared along with the object they point into. Closing twice does no
        // harm, as reset on an empty pointer does nothing.
        mPlaylists = nullptr;
        mTags = nullptr;
        mBrowser.reset();
    }
    // The database built again from the files alone, as after a lost "db.db3".
    void RebuildDatabase()
    {
        // The browser has to let go of the database before its files are deleted; on Windows an
        // open file could not be removed.
        CloseBrowser();
        fs::remove(DatabasePath());
        // SQLite's write-ahead log and its shared-memory index lie beside the database and have to
        // go with it, or remains of the old one would sit next to the new file. Removing a file
        // that is not there is no error.
        fs::remove(DatabasePath() + "-wal");
        fs::remove(DatabasePath() + "-shm");
        OpenBrowser();
        Populate();
    }
    void Populate()
    {
        // The order counts: the controller reloads its list after Init has populated the database
        // from the files.
        mBrowser->Init(false);
        mPlaylists->ReloadPlaylists();
    }

    // A preset file of this instrument in a user bank (factory with inFactory).
    std::string WritePreset(const std::string& inName, bool inFactory = false,
                            uint32_t inInstrument = 68)
    {
        // The seed follows from the number of presets written so far, 7 for the first and 8 for
        // the second, so the content differs between presets but is the same on each run.
        std::mt19937 random(static_cast<uint32_t>(mPresets.size() + 7));
        PresetData record = ::Talvesk::Test::MakeGeneratedRecord(mPresets.size(), random, false);
        record.mId.mName = inName;
        record.mId.mIsFactory = inFactory;
        record.mId.mPack = inFactory ? "Factory Pack" : "My Bank";
        record.mId.mInstrumentId = inInstrument;
        // A multi preset needs a part to refer to: one of instrument 68, named after the preset
        // and in the same pack. Just the reference is stored, no file is written for the part.
        if (inInstrument == kSolvarraInstrumentId)
        {
            record.mId.mMode = kModeMulti;
            record.mId.mInstrumentPart1 = 68;
            PresetDataId part;
            part.mName = inName + " part";
            part.mInstrumentId = 68;
            part.mIsFactory = inFactory;
            part.mPack = record.mId.mPack;
            record.mPartIds.push_back(part);
        }
        // WritePreset("Pad") gives "Presets/Kelvane V/User/My Bank/Pad", and with inFactory
        // "Presets/Kelvane V/Factory/Factory Pack/Pad". The instrument folder is the same for each
        // inInstrument.
        const fs::path path =
            Root() / "Kelvane V" / (inFactory ? "Factory" : "User") / record.mId.mPack / inName;
        fs::create_directories(path.parent_path());
        // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void.
        // After a failed write the path is still returned.
        EXPECT_TRUE(PresetData::WritePresetFile(path.string(), record));
        // Keeps the path as the file system spells it, while the caller gets the comparable form.
        // The size of this list also sets the seed of the next preset.
        mPresets.push_back(path.string());
        return MakeComparablePath(path, true);
    }
    // Each path is paired with a default record, so whatever takes the drop has to rely on the
    // path for the preset's content.
    DraggedPresets Dragged(const std::vector<std::string>& inPaths)
    {
        DraggedPresets dragged;
        for (const std::string& path : inPaths)
            dragged.emplace_back(PresetData(), path);
        return dragged;
    }

    Rows Query(const std::string& inSql)
    {
        return DatabaseTest::QueryRows(mBrowser->GetModel().GetDatabase(), inSql);
    }
    int64_t Count(const std::string& inSql)
    {
        return mBrowser->GetModel().GetDatabase().queryInt(inSql);
    }
    std::unique_ptr<PlaylistFile> Open(const std::string& inName)
    {
        return std::make_unique<PlaylistFile>(inName, "Kelvane V", *mBrowser);
    }
    // The song names of a playlist in item order.
    std::vector<std::string> SongNames(const std::string& inPlaylist)
    {
        std::vector<PlaylistSong> songs;
        // The result is not checked here; a failed read shows as a list of names that differs from
        // the expected one.
        mPlaylists->GetSongs(inPlaylist, songs);
        std::vector<std::string> names;
        for (const PlaylistSong& song : songs)
            names.push_back(song.name);
        return names;
    }
    // A tag as the tags model lists it in edit mode, where every tag shows.
    TagEntry TagNamed(const std::string& inName)
    {
        // inName has to be a listed tag, as the index found is dereferenced directly. The entry is
        // copied before the second Reload renews the list, and edit mode is off afterwards
        // whatever it was before.
        mTags->SetEditMode(true);
        mTags->Reload();
        const TagEntry entry = mTags->GetEntries().at(*mTags->IndexOf(inName));
        mTags->SetEditMode(false);
        mTags->Reload();
        return entry;
    }
    std::vector<std::string> PlaylistNames()
    {
        std::vector<std::string> names;
        // Joins name and index, as in "Live (1)@1", so one comparison covers the names, their
        // order and their stored positions.
        for (const PlaylistEntry& entry : mPlaylists->GetPlaylists())
            names.push_back(entry.name + "@" + std::to_string(entry.index));
        return names;
    }

    // Files, folders and the three mirror tables of every playlist of the instrument agree:
    // the record's songs and entries are the database's, every entry's copy lies at its place
    // and has its Preset_Id row, and the playlist's folder holds nothing else.
    void ExpectConsistent(const std::string& inWhen)
    {
        // Names the caller's step in each failure message below. A failed ASSERT leaves just this
        // function, and the calling test goes on.
        SCOPED_TRACE(inWhen);
        const Rows playlists =
            Query("SELECT name, idx FROM Playlists_V2 WHERE instrument_key = 68 ORDER BY idx");
        std::set<std::string> folders;
        // Throws if the playlists folder does not exist, so at least one playlist must have been
        // written before this check.
        for (const fs::directory_entry& entry : fs::directory_iterator(PlaylistsFolder()))
            folders.insert(entry.path().filename().string());
        std::set<std::string> listed;
        for (size_t position = 0; position < playlists.size(); ++position)
        {
            const std::string& name = playlists[position][0];
            listed.insert(name);
            // Positions run from 0 without gaps or duplicates: the second row by idx must hold 1.
            EXPECT_EQ(playlists[position][1], std::to_string(position)) << name;
            ASSERT_TRUE(fs::is_regular_file(PlaylistsFolder() / name / (name + ".json"))) << name;
            JsonData::Playlist record;
            nlohmann::json document;
            // The record is parsed straight from the disk, so it is compared with the controller's
            // songs as an independent source.
            ASSERT_EQ(PlaylistJsonFile::ParseJsonFile(
                          (PlaylistsFolder() / name / (name + ".json")).string(), document, record),
                      PlaylistJsonFile::EReadResult::eRead);
            EXPECT_EQ(record.name, name);
            EXPECT_EQ(record.idx, static_cast<int32_t>(position)) << name;
            std::vector<PlaylistSong> songs;
            ASSERT_TRUE(mPlaylists->GetSongs(name, songs));
            // The sizes are asserted, here and for the presets below, because the loops index both
            // lists with one counter.
            ASSERT_EQ(songs.size(), record.songs.size()) << name;
            std::set<std::string> expectedPaths;
            for (size_t s = 0; s < songs.size(); ++s)
            {
                const JsonData::Song& song = record.songs[s];
                EXPECT_EQ(songs[s].name, song.name);
                EXPECT_EQ(songs[s].index, song.idx);
                EXPECT_EQ(song.idx, static_cast<int32_t>(s));
                // The song's folder is expected even when the song has no presets.
                expectedPaths.insert((PlaylistsFolder() / name / song.name).string());
                ASSERT_EQ(songs[s].presets.size(), song.presets.size()) << name << "/" << song.name;
                for (size_t e = 0; e < song.presets.size(); ++e)
                {
                    const JsonData::PlaylistPreset& entry = song.presets[e];
                    const PlaylistPresetInfo& row = songs[s].presets[e];
                    EXPECT_EQ(entry.idx, static_cast<int32_t>(e));
                    EXPECT_EQ(row.index, entry.idx);
                    EXPECT_EQ(row.uuid, entry.uuid);
                    EXPECT_TRUE(IsEntryUuid(entry.uuid)) << entry.uuid;
                    // An entry's copy lies in a folder of its own, as in
                    // "Playlists/Live/Verse/<uuid>/Pad", so the same preset can stand in a song
                    // twice without a clash of file names.
                    const fs::path copy =
                        PlaylistsFolder() / name / song.name / entry.uuid / entry.name;
                    // The record stores the path from the presets root, with a leading "/", while
                    // the row below holds the full path. That way the record does not depend on
                    // where the root lies.
                    EXPECT_EQ(entry.path, "/Kelvane V/Playlists/" + name + "/" + song.name + "/" +
                                              entry.uuid + "/" + entry.name);
                    EXPECT_EQ(row.filePath, MakeComparablePath(copy, true));
                    EXPECT_TRUE(fs::is_regular_file(copy)) << copy;
                    // The entry's folder is listed as well as the file, because the recursive walk
                    // below reports folders too.
                    expectedPaths.insert(copy.parent_path().string());
                    expectedPaths.insert(copy.string());
                }
            }
            // All that lies under the playlist's folder except its own JSON file. Comparing whole
            // sets finds a leftover folder of a removed entry as well as a missing copy.
            std::set<std::string> present;
            for (const fs::directory_entry& entry :
                 fs::recursive_directory_iterator(PlaylistsFolder() / name))
                if (entry.path().filename() != name + ".json")
                    present.insert(entry.path().string());
            EXPECT_EQ(present, expectedPaths) << name;
        }
        // Fails for a folder without a row as well as for a row without a folder.
        EXPECT_EQ(folders, listed);
        // No row of a playlist, song or entry without its playlist.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Playlist_Songs WHERE playlist_key NOT IN (SELECT "
                        "key_id FROM Playlists_V2)"),
                  0);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Playlist_Presets WHERE song_key NOT IN (SELECT "
                        "key_id FROM Playlist_Songs)"),
                  0);
    }

    ::Talvesk::Test::TempDir mFolder{"kv-playlists"};
    ::Talvesk::Test::PlaylistPresetManager mManager;
    // Declared after mFolder and mManager and so destroyed before them; the playlists object in it
    // was given the address of mManager.
    std::unique_ptr<::Talvesk::Test::LoadRecordingBrowser> mBrowser;
    PlaylistController* mPlaylists = nullptr;
    TagsModel* mTags = nullptr;
    std::vector<std::string> mPresets;
};
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
