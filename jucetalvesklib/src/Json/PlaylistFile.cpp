// The playlist's file, its registration and mirror, and the operations on whole playlists and
// songs. The entry operations are in PlaylistFileEntries.cpp.
#include "jucetalvesklib/src/Json/PlaylistFile.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/PresetIdentityNames.h"
#include "jucetalvesklib/src/Json/PlaylistShared.h"
#include "jucetalvesklib/src/Json/StoredPaths.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

// Returns the name so that the check can sit inside the constructor's base initialiser, where it
// throws before a path is built from the name or a file is read.
std::string RequireName(const std::string& inName)
{
    if (!PlaylistFile::IsValidName(inName))
        THROW_EXCEPTION("Playlist name \"" << inName << "\" is no file name");
    return inName;
}
} // namespace

bool PlaylistFile::IsValidName(const std::string& inName)
{
    return IsSingleFileNameComponent(inName);
}

std::string PlaylistFile::MakePlaylistsFolder(const std::string& inDatabaseFolder,
                                              const std::string& inInstrumentName)
{
    return MakeComparablePath(inDatabaseFolder + "/" + inInstrumentName + "/" +
                                  std::string(PresetIdentityNames::kPlaylistsName),
                              false);
}

std::string PlaylistFile::MakeFolder(const std::string& inDatabaseFolder,
                                     const std::string& inInstrumentName,
                                     const std::string& inPlaylistName)
{
    // The playlist name is added after the path was normalised and goes in as it stands, so
    // callers check it with IsValidName first.
    return MakePlaylistsFolder(inDatabaseFolder, inInstrumentName) + "/" + inPlaylistName;
}

// The JsonFile base reads the file before the members below exist, so the path is built with the
// static MakeFolder and not with GetFolder. Register needs both the record and the instrument key
// and therefore runs last. A playlist "Live" is read from "Live/Live.json" in the instrument's
// playlists folder.
PlaylistFile::PlaylistFile(const std::string& inPlaylistName, const std::string& inInstrumentName,
                           PresetBrowserController& inBrowserController)
    : JsonFile(&inBrowserController, &inBrowserController.GetModel(),
               MakeFolder(inBrowserController.GetModel().GetDatabaseFolder(), inInstrumentName,
                          RequireName(inPlaylistName)) +
                   "/" + inPlaylistName + ".json"),
      mBrowser(inBrowserController), mInstrumentName(inInstrumentName),
      mInstrumentKeyText(std::to_string(GetInstrumentIdFromFullName(inInstrumentName))),
      mDatabaseFolder(inBrowserController.GetModel().GetDatabaseFolder())
{
    // The base name of the file is the playlist's name, whatever the file holds.
    mName = inPlaylistName;
    Register();
}

std::string PlaylistFile::GetFolder() const
{
    // Follows the record's name, so during Rename the answer changes as soon as mRecord.name is
    // set.
    return MakeFolder(mDatabaseFolder, mInstrumentName, mRecord.name);
}

std::string PlaylistFile::GetSongFolder(const std::string& inSongName) const
{
    return GetFolder() + "/" + inSongName;
}

std::string PlaylistFile::GetEntryFile(const std::string& inSongName, const std::string& inUuid,
                                       const std::string& inName) const
{
    return GetSongFolder(inSongName) + "/" + inUuid + "/" + inName;
}

// The path is resolved before the comparison, and one that cannot be resolved counts as foreign.
bool PlaylistFile::IsOwnCopy(const std::string& inFullPath) const
{
    std::string resolved;
    return ResolveComparablePath(inFullPath, resolved) && IsInsideFolder(resolved, GetFolder());
}

// Empty when the stored path cannot be resolved or leads outside this playlist's folder. Delete,
// DeleteSong and Duplicate skip such entries, so a preset elsewhere that an entry points to is
// neither deleted through it nor copied.
std::string PlaylistFile::GetOwnCopyPath(const JsonData::PlaylistPreset& inEntry) const
{
    std::string full;
    std::string stored;
    if (!ResolveStoredPath(mDatabaseFolder, inEntry.path, full, stored) || !IsOwnCopy(full))
        return {};
    return full;
}

// The two results are meaningful only when this returns true; outComparable may already be set
// when a later test fails.
bool PlaylistFile::Relative(const std::string& inFullPath, std::string& outComparable,
                            std::string& outStored) const
{
    return ResolveComparablePath(inFullPath, outComparable) &&
           IsInsideFolder(outComparable, mDatabaseFolder) &&
           PathBelowFolder(outComparable, mDatabaseFolder, outStored);
}

// Brings the record in line with the place it was opened from and makes sure the playlist and its
// songs are entered in the database. Opening a playlist can therefore add rows, while the JSON
// file is not written here.
void PlaylistFile::Register()
{
    if (!HasDocument())
        mRecord = JsonData::Playlist{2, mName, mInstrumentName, 0, {}};
    // Taken before the version is overwritten, because the choice of the index below depends on
    // what the file held.
    const int32_t readVersion = mRecord.version;
    mRecord.version = 2;
    mRecord.name = mName;
    mRecord.instrument = mInstrumentName;
    DropInvalidRecordParts();
    mKey = mModel->GetPlaylistKey(mName, mInstrumentKeyText);
    // An existing row is left alone, with its index; what follows is for a playlist the database
    // does not know yet.
    if (mKey.empty())
    {
        // A new playlist, or one from a version 1 file without an index, goes to the end. With
        // three playlists of this instrument in the table, the count gives index 3.
        if (!HasDocument() || readVersion < 2)
        {
            int64_t instrument = 0;
            ParseKeyText(mInstrumentKeyText, instrument);
            mRecord.idx = mModel->GetDatabase().queryInt(
                SqlStatement("SELECT count(*) FROM Playlists_V2 WHERE instrument_key = ")
                    .Bind(instrument));
        }
        mModel->InsertPlaylist(mName, mInstrumentKeyText, mRecord.idx);
        // The song rows below need the key of the row just inserted.
        mKey = mModel->GetPlaylistKey(mName, mInstrumentKeyText);
    }
    for (const JsonData::Song& song : mRecord.songs)
        mModel->InsertSong(mKey, song.name, song.idx);
}

// Song names, uuids and entry names become parts of paths, and songs are looked up by name, so
// unusable or repeated ones are taken out before the record is used. The first of several equals
// stays.
void PlaylistFile::DropInvalidRecordParts()
{
    std::set<std::string> songNames;
    std::set<std::string> uuids;
    auto& songs = mRecord.songs;
    songs.erase(std::remove_if(songs.begin(), songs.end(),
                               [&](const JsonData::Song& inSong)
                               {
                                   // The insert runs only for a valid name and yields false for a
                                   // repeat. From "A", "B", "A" the last one goes, together with
                                   // its entries.
                                   if (IsValidName(inSong.name) &&
                                       songNames.insert(inSong.name).second)
                                       return false;
                                   TLOG_AT(kPlaylistsLogCategory, eLogError,
                                           "Playlist " << mName << ": song \"" << inSong.name
                                                       << "\" dropped (no folder name, or twice)");
                                   return true;
                               }),
                songs.end());
    for (JsonData::Song& song : songs)
    {
        auto& entries = song.presets;
        const size_t before = entries.size();
        entries.erase(
            std::remove_if(entries.begin(), entries.end(),
                           [&](const JsonData::PlaylistPreset& inEntry)
                           {
                               // The uuid set spans all songs, so a uuid is kept once in the whole
                               // playlist and not once per song.
                               if (IsEntryUuid(inEntry.uuid) && IsValidName(inEntry.name) &&
                                   uuids.insert(inEntry.uuid).second)
                                   return false;
                               TLOG_AT(kPlaylistsLogCategory, eLogError,
                                       "Playlist " << mName << ": entry \"" << inEntry.uuid << "/"
                                                   << inEntry.name << "\" dropped");
                               return true;
                           }),
            entries.end());
        // Closes the gaps only where something was dropped: indices 0, 1, 2 without the middle one
        // become 0, 1. Otherwise the stored indices stay, even if they are uneven.
        if (entries.size() != before)
            for (size_t i = 0; i < entries.size(); ++i)
                entries[i].idx = static_cast<int32_t>(i);
    }
}

bool PlaylistFile::Save(bool inSyncDatabase)
{
    if (inSyncDatabase && !SyncToDatabase())
    {
        TLOG_AT(kPlaylistsLogCategory, eLogError,
                "Playlist " << mRecord.name << " not saved: its database rows were refused");
        return false;
    }
    TLOG(kPlaylistsLogCategory, eLogInfo, "Saving playlist " << mRecord.name);
    // The transaction in SyncToDatabase has ended by now, so a false from here does not take the
    // rows back.
    return WriteFile();
}

// Rebuilds the playlist's entry rows from the record: the old ones are deleted, the new ones
// collected and then inserted in batches. It works from the record in memory, so it can run before
// the file is written.
bool PlaylistFile::SyncToDatabase()
{
    const std::map<std::string, std::string> keys = CheckPresets();
    int64_t playlistKey = 0;
    if (!ParseKeyText(mKey, playlistKey))
    {
        TLOG_AT(kPlaylistsLogCategory, eLogError,
                "Playlist " << mRecord.name << " has no database row");
        return false;
    }
    Database& database = mModel->GetDatabase();
    // The early returns below leave without reaching Commit, so a failed statement is not followed
    // by a commit of half the rows.
    ScopedTransaction transaction(database);
    if (database.execute(
            SqlStatement("DELETE FROM Playlist_Presets WHERE playlist_key = ").Bind(playlistKey)) !=
        0)
        return false;
    std::vector<std::vector<SqlValue>> rows;
    std::set<int64_t> presetKeys;
    for (const JsonData::Song& song : mRecord.songs)
    {
        // The song rows follow the record too: a song the record gained has its row.
        mModel->InsertSong(mKey, song.name, song.idx);
        mModel->SetSongIndex(mKey, song.name, song.idx);
        // A song without entries needs no key, so a failed key lookup stops the sync only where
        // entries depend on it.
        if (song.presets.empty())
            continue;
        int64_t songKey = 0;
        if (!ParseKeyText(mModel->GetSongKey(mKey, song.name), songKey))
            return false;
        for (const JsonData::PlaylistPreset& entry : song.presets)
        {
            const auto found = keys.find(entry.path);
            int64_t presetKey = 0;
            // An entry for whose path CheckPresets gave no usable key gets no row, but it stays in
            // the record and does not fail the sync.
            if (found == keys.end() || !ParseKeyText(found->second, presetKey))
                continue;
            // The set spans all songs, so a preset gets one row per playlist and the first place
            // it is listed wins.
            if (!presetKeys.insert(presetKey).second)
            {
                TLOG_AT(kPlaylistsLogCategory, eLogError,
                        "Playlist " << mRecord.name << ": " << entry.path << " listed twice");
                continue;
            }
            rows.push_back({presetKey, playlistKey, songKey, int64_t{entry.idx}, entry.uuid});
        }
    }
    // Splits the rows over several statements. With a batch of two, five rows would go out as 2, 2
    // and 1. Without rows the loop does not run, so no INSERT with an empty VALUES list is sent.
    for (size_t first = 0; first < rows.size(); first += kRowsPerInsert)
    {
        SqlStatement insert(
            "INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, idx, uuid) VALUES ");
        for (size_t i = first; i < std::min(rows.size(), first + kRowsPerInsert); ++i)
        {
            insert << (i == first ? "(" : ", (");
            for (size_t column = 0; column < rows[i].size(); ++column)
            {
                if (column != 0)
                    insert << ", ";
                // A column holds either text or an int64_t; another alternative of the variant
                // would make std::get throw.
                if (const auto* text = std::get_if<std::string>(&rows[i][column]))
                    insert.Bind(*text);
                else
                    insert.Bind(std::get<int64_t>(rows[i][column]));
            }
            insert << ")";
        }
        if (database.execute(insert) != 0)
            return false;
    }
    // If this object began no transaction, a failed Commit is no error, since the statements above
    // have already succeeded.
    return transaction.Commit() || !transaction.HasBegun();
}

// --- Songs ---------------------------------------------------------------------------------------

JsonData::Song* PlaylistFile::FindSong(const std::string& inName)
{
    // The pointer leads into mRecord.songs and is good only until a song is added or erased.
    for (JsonData::Song& song : mRecord.songs)
        if (song.name == inName)
            return &song;
    return nullptr;
}

JsonData::Song& PlaylistFile::AddSong(const std::string& inName, int32_t inIndex)
{
    if (!IsValidName(inName))
        throw std::invalid_argument("Song name \"" + inName + "\" is no file name");
    JsonData::Song song;
    song.name = inName;
    // A negative index means the end: with three songs, -1 gives 3.
    song.idx = inIndex >= 0 ? inIndex : static_cast<int32_t>(mRecord.songs.size());
    // The throwing form comes first, so if the folder cannot be made, neither the record nor the
    // database has changed.
    fs::create_directories(GetSongFolder(inName));
    mRecord.songs.push_back(std::move(song));
    mModel->InsertSong(mKey, inName, mRecord.songs.back().idx);
    // Valid only until the next song is added. The JSON file learns of the song when the caller
    // saves.
    return mRecord.songs.back();
}

void PlaylistFile::RenameSong(const std::string& inOldName, const std::string& inNewName)
{
    if (!IsValidName(inNewName) || !IsValidName(inOldName))
        throw std::invalid_argument("Song name \"" + inNewName + "\" is no file name");
    const fs::path oldFolder = GetSongFolder(inOldName);
    const fs::path newFolder = GetSongFolder(inNewName);
    JsonData::Song* song = FindSong(inOldName);
    // The rows keep the paths as they were stored, taken before the move.
    std::vector<std::string> oldPaths;
    if (song)
        for (const JsonData::PlaylistPreset& entry : song->presets)
            oldPaths.push_back(MakeComparablePath(oldFolder / entry.uuid / entry.name, true));
    std::error_code error;
    // A song without a folder is renamed in the record and the database alone.
    if (fs::exists(oldFolder, error))
    {
        // An existing target is refused before anything was changed, so two songs' folders are
        // never merged.
        if (fs::exists(newFolder, error))
            throw fs::filesystem_error("Cannot rename song", oldFolder, newFolder,
                                       std::make_error_code(std::errc::file_exists));
        fs::rename(oldFolder, newFolder);
    }
    if (song)
    {
        song->name = inNewName;
        for (size_t i = 0; i < song->presets.size(); ++i)
        {
            JsonData::PlaylistPreset& entry = song->presets[i];
            const std::string newPath =
                MakeComparablePath(newFolder / entry.uuid / entry.name, true);
            // The old and new paths are matched by position, so the entries must keep their number
            // and order between the two loops.
            mModel->UpdatePresetFilePath(oldPaths[i], newPath);
            entry.path = mModel->MakeRelativePresetPath(newPath);
        }
    }
    mModel->RenameSong(mKey, inOldName, inNewName);
}

void PlaylistFile::DeleteSong(const std::string& inName)
{
    auto song = std::find_if(mRecord.songs.begin(), mRecord.songs.end(),
                             [&](const JsonData::Song& inSong) { return inSong.name == inName; });
    if (song == mRecord.songs.end())
        return;
    // The copies go one by one through DeletePresetFile before the folder is removed as a whole;
    // once the song is erased, their paths are no longer known.
    for (const JsonData::PlaylistPreset& entry : song->presets)
        if (const std::string path = GetOwnCopyPath(entry); !path.empty())
            DeletePresetFile(path);
    int64_t key = 0;
    if (ParseKeyText(mKey, key))
    {
        SqlStatement statement("DELETE FROM Playlist_Songs WHERE name = ");
        statement.Bind(inName) << " AND playlist_key = ";
        statement.Bind(key);
        mModel->GetDatabase().execute(statement);
    }
    std::error_code error;
    // A folder that cannot be removed is logged, and the song still leaves the record.
    fs::remove_all(GetSongFolder(inName), error);
    if (error)
        TLOG_AT(kPlaylistsLogCategory, eLogError,
                "Song folder " << GetSongFolder(inName) << " not removed: " << error.message());
    // Saved first, because erase invalidates the iterator.
    const int32_t removed = song->idx;
    mRecord.songs.erase(song);
    // Closes the gap: removing index 1 from 0, 1, 2, 3 leaves 0, 1, 2.
    for (JsonData::Song& other : mRecord.songs)
        if (other.idx > removed)
            --other.idx;
}

// --- Whole playlists -----------------------------------------------------------------------------

void PlaylistFile::Rename(const std::string& inNewName)
{
    // The folder is moved first, then the file written, then the database changed, so a failed
    // write can be undone before a row was touched.
    if (!IsValidName(inNewName))
        throw std::invalid_argument("Playlist name \"" + inNewName + "\" is no file name");
    const fs::path oldFolder = GetFolder();
    const fs::path newFolder = MakeFolder(mDatabaseFolder, mInstrumentName, inNewName);
    // With an unchanged name the move must be skipped, as the test for an existing target would
    // find the playlist's own folder.
    const bool sameFolder = oldFolder == newFolder;
    std::vector<std::string> oldPaths;
    for (const JsonData::Song& song : mRecord.songs)
        for (const JsonData::PlaylistPreset& entry : song.presets)
            oldPaths.push_back(
                MakeComparablePath(oldFolder / song.name / entry.uuid / entry.name, true));
    std::error_code error;
    bool moved = false;
    if (!sameFolder && fs::exists(oldFolder, error))
    {
        if (fs::exists(newFolder, error))
            throw fs::filesystem_error("Cannot rename playlist", oldFolder, newFolder,
                                       std::make_error_code(std::errc::file_exists));
        fs::rename(oldFolder, newFolder);
        moved = true;
    }
    // The file under its new name first, the old one only once the new one is there.
    const JsonData::Playlist previous = mRecord;
    const std::string previousPath = mPath;
    mRecord.name = inNewName;
    // The entries' stored paths contain the playlist's name, so they have to be changed before the
    // record is written.
    for (JsonData::Song& song : mRecord.songs)
        for (JsonData::PlaylistPreset& entry : song.presets)
            entry.path = mModel->MakeRelativePresetPath(
                (newFolder / song.name / entry.uuid / entry.name).string());
    SetPath((newFolder / (inNewName + ".json")).string());
    mName = inNewName;
    if (!WriteFile())
    {
        mRecord = previous;
        SetPath(previousPath);
        mName = previous.name;
        // Moves back without throwing, so that the caller gets the error about the failed write
        // and not one about the folder.
        if (moved)
            fs::rename(newFolder, oldFolder, error);
        throw std::runtime_error("Playlist " + inNewName + " could not be written");
    }
    // After the move the old file lies in the new folder under its old name: renaming "A" to "B"
    // leaves "B/A.json" beside "B/B.json". With an unchanged name both are the same file, and
    // removing it would delete what was just written.
    if (!sameFolder || previousPath != mPath)
        fs::remove(newFolder / (previous.name + ".json"), error);
    int64_t key = 0;
    if (ParseKeyText(mKey, key))
    {
        SqlStatement statement("UPDATE Playlists_V2 SET name = ");
        statement.Bind(inNewName) << " WHERE key_id = ";
        statement.Bind(key);
        mModel->GetDatabase().execute(statement);
    }
    // Runs on across the songs, in the order in which oldPaths was filled; changing either loop
    // alone would pair the wrong paths.
    size_t i = 0;
    for (const JsonData::Song& song : mRecord.songs)
        for (const JsonData::PlaylistPreset& entry : song.presets)
            mModel->UpdatePresetFilePath(
                oldPaths[i++],
                MakeComparablePath(newFolder / song.name / entry.uuid / entry.name, true));
}

void PlaylistFile::SetIndex(int32_t inIndex)
{
    // Changed even if there is no database row; the file follows when the caller saves.
    mRecord.idx = inIndex;
    int64_t key = 0;
    if (!ParseKeyText(mKey, key))
        return;
    SqlStatement statement("UPDATE Playlists_V2 SET idx = ");
    statement.Bind(int64_t{inIndex}) << " WHERE key_id = ";
    statement.Bind(key);
    mModel->GetDatabase().execute(statement);
}

// Gives the copy its own preset files under fresh uuids, so the two playlists share no entry
// folder. The copy is returned without a call to Save, which is left to the caller.
std::unique_ptr<PlaylistFile> PlaylistFile::Duplicate(const std::string& inNewName)
{
    auto copy = std::make_unique<PlaylistFile>(inNewName, mInstrumentName, mBrowser);
    ScopedTransaction transaction(mModel->GetDatabase());
    for (const JsonData::Song& song : mRecord.songs)
    {
        JsonData::Song& songCopy = copy->AddSong(song.name, song.idx);
        for (const JsonData::PlaylistPreset& entry : song.presets)
        {
            const std::string source = GetOwnCopyPath(entry);
            // An entry without a copy of its own, or one that cannot be converted, is left out.
            // The others keep their index, so the copy may have gaps.
            if (source.empty())
                continue;
            const std::string uuid = MakeEntryUuid();
            const std::string target = copy->GetEntryFile(song.name, uuid, entry.name);
            PresetData preset;
            if (!ConvertPresetToPlaylistPreset(preset, source, target, mInstrumentName))
                continue;
            copy->RegisterCopy(preset, target, false);
            songCopy.presets.push_back(
                {entry.name, uuid, mModel->MakeRelativePresetPath(target), entry.idx});
        }
    }
    transaction.Commit();
    return copy;
}

// The preset files go first, while the record still names them, then the database entry, then the
// folder with the JSON file. Saving this object afterwards would create the folder again.
void PlaylistFile::Delete()
{
    for (const JsonData::Song& song : mRecord.songs)
        for (const JsonData::PlaylistPreset& entry : song.presets)
            if (const std::string path = GetOwnCopyPath(entry); !path.empty())
                DeletePresetFile(path);
    mModel->DeletePlaylist(mKey);
    std::error_code error;
    fs::remove_all(GetFolder(), error);
    if (error)
        TLOG_AT(kPlaylistsLogCategory, eLogError,
                "Playlist folder " << GetFolder() << " not removed: " << error.message());
}
} // namespace Talvesk::JuceTalveskLib
