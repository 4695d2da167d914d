// The preset entries of a playlist: copies made, registered, moved, renamed, removed and checked.
#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/Json/PlaylistFile.h"
#include "jucetalvesklib/src/Json/PlaylistShared.h"
#include "jucetalvesklib/src/Json/StoredPaths.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

// The number of components of inPath below inFolder (both comparable); 0 outside it.
size_t EntryDepthBelow(const std::string& inPath, const std::string& inFolder)
{
    // The depth is the number of slashes in the part below the folder, so it equals the component
    // count when that part starts with one: "/song/uuid/file" gives 3. Both paths must already be
    // in the same comparable form.
    std::string relative;
    if (!IsInsideFolder(inPath, inFolder) || !PathBelowFolder(inPath, inFolder, relative))
        return 0;
    return static_cast<size_t>(std::count(relative.begin(), relative.end(), '/'));
}
} // namespace

// Searches the songs in order, so the first match wins if a uuid occurs twice. The pointer leads
// into a song's preset vector: inserting, erasing or CheckPresets makes it invalid, so it must not
// be kept across such calls.
JsonData::PlaylistPreset* PlaylistFile::FindPresetByUuid(const std::string& inUuid)
{
    for (JsonData::Song& song : mRecord.songs)
        for (JsonData::PlaylistPreset& entry : song.presets)
            if (entry.uuid == inUuid)
                return &entry;
    return nullptr;
}

// The preset is read completely before anything is written, which is why AddExistingPresets can
// pass the same path as source and target. When only the write fails, outPreset already holds the
// converted data although the result is false.
bool PlaylistFile::ConvertPresetToPlaylistPreset(PresetData& outPreset, const std::string& inSource,
                                                 const std::string& inTarget,
                                                 const std::string& inInstrumentName)
{
    if (!PresetData::ReadPresetFile(inSource, outPreset,
                                    kReadCheckAgainstFileSystem | kReadMigrate))
    {
        TLOG_AT("internal", eLogError, "Preset " << inSource << " could not be read");
        return false;
    }
    PresetDataId& id = outPreset.mId;
    // The origin is recorded only while the factory flag is still set. A copy converted a second
    // time has the flag cleared, so its first recorded pack and name are not overwritten with
    // "User".
    if (id.mIsFactory)
    {
        id.mOriginalFactory = true;
        id.mOriginalPackName = id.mPack;
        id.mOriginalPresetName = id.mName;
    }
    id.mPlaylistPreset = 1;
    id.mIsFactory = false;
    id.mIsFavorite = false;
    id.mPack = "User";
    // The playlist belongs to one instrument, so a preset with the Solvarra id is turned into a
    // single plugin preset. Its parts carry ids of their own and need the same marks as the main
    // id before the conversion.
    if (id.mInstrumentId == kSolvarraInstrumentId)
    {
        for (PresetDataId& part : outPreset.mPartIds)
        {
            part.mIsFactory = false;
            part.mPack = "User";
            part.mPlaylistPreset = 1;
        }
        // Logged before the conversion because id refers into outPreset, which the next call
        // changes.
        TLOG_AT(kPlaylistsLogCategory, eLogWarning,
                "[Playlist] Convert preset "
                    << id.mName << " from a (by mistake) Solvarra preset to a " << inInstrumentName
                    << " preset.");
        outPreset.ConvertSolvarraSlotToPluginSingle(1, false);
    }
    if (PresetData::WritePresetFile(inTarget, outPreset))
        return true;
    TLOG_AT("internal", eLogError, "Preset " << inTarget << " could not be written");
    return false;
}

int64_t PlaylistFile::RegisterCopy(const PresetData& inPreset, const std::string& inPath,
                                   bool inOwnTransaction)
{
    // Playlist copies stay out of the browser's lists, as the folder scan stores them.
    PresetDataId id = inPreset.mId;
    // The flag is set on a local copy of the id, so it reaches the database row but neither the
    // caller's preset nor the file already written.
    id.mIsHiddenInBrowser = true;
    return mBrowser.AddPresetToDatabase(id, inPath, 0, inOwnTransaction);
}

// Works from the outside in: the file is written first, then the row, and the record last. An
// invalid name or a failed conversion returns before the row or the record has changed.
bool PlaylistFile::InsertPreset(const std::string& inSource, JsonData::Song& ioSong,
                                int32_t inPosition)
{
    const std::string name = fs::path(inSource).filename().string();
    if (!IsValidName(name))
        return false;
    // A new uuid gives each copy a folder of its own, so the same preset can be in a song several
    // times without its files colliding.
    const std::string uuid = MakeEntryUuid();
    const std::string target = GetEntryFile(ioSong.name, uuid, name);
    PresetData preset;
    if (!ConvertPresetToPlaylistPreset(preset, inSource, target, mInstrumentName))
        return false;
    RegisterCopy(preset, target, true);
    const int32_t count = static_cast<int32_t>(ioSong.presets.size());
    // With three entries, positions 0 to 3 are taken as given, while -1 or 7 becomes 3 and
    // appends.
    const int32_t position = inPosition >= 0 && inPosition <= count ? inPosition : count;
    JsonData::PlaylistPreset entry{name, uuid, mModel->MakeRelativePresetPath(target), position};
    ioSong.presets.insert(ioSong.presets.begin() + position, std::move(entry));
    // An appended entry already carries the right number; only an insertion further up shifts the
    // entries behind it.
    if (position != count)
        RenumberEntries(ioSong.presets);
    return true;
}

// inPosition counts only when the named song exists. For an unknown name the preset is appended to
// the last song, since a position meant for another song says nothing about this one. inNameSong
// is called only when the playlist has no songs at all.
bool PlaylistFile::AddPresetToSong(const std::string& inSource, const std::string& inSongName,
                                   int32_t inPosition, const SongNamer& inNameSong)
{
    if (JsonData::Song* song = FindSong(inSongName))
        return InsertPreset(inSource, *song, inPosition);
    if (mRecord.songs.empty())
        AddSong(inNameSong ? inNameSong() : "Song 1", -1);
    return InsertPreset(inSource, mRecord.songs.back(), -1);
}

void PlaylistFile::AddPresets(const std::vector<std::string>& inSources,
                              const SongNamer& inNameSong)
{
    for (std::string source : inSources)
    {
        // Outside Windows a backslash is an ordinary character, so without this the whole path
        // would be taken as the file name by InsertPreset. The loop variable is a copy for this
        // reason.
        std::replace(source.begin(), source.end(), '\\', '/');
        // Tested inside the loop, so an empty list of sources creates no song. A source that
        // cannot be copied is skipped and the rest still go in.
        if (mRecord.songs.empty())
            AddSong(inNameSong ? inNameSong() : "Song 1", -1);
        InsertPreset(source, mRecord.songs.back(), -1);
    }
}

// Adopts files that are already in place: each one is converted where it lies, then listed. The
// result can be true without a single new entry, when only the song had to be created.
bool PlaylistFile::AddExistingPresets(
    const std::string& inSongName,
    const std::vector<std::pair<std::string, std::string>>& inPresets)
{
    bool added = false;
    JsonData::Song* song = FindSong(inSongName);
    if (song == nullptr)
    {
        song = &AddSong(inSongName, -1);
        added = true;
    }
    const std::string songName = song->name;
    for (const auto& [uuid, fullPath] : inPresets)
    {
        std::string comparable;
        std::string stored;
        const std::string name = fs::path(fullPath).filename().string();
        // The path must be exactly the one the layout gives for this song, uuid and file name. A
        // file lying in another song's folder or directly in the song folder is refused, so the
        // record never lists a copy that its own layout would not find.
        if (!IsEntryUuid(uuid) || !IsValidName(name) || !Relative(fullPath, comparable, stored) ||
            comparable != MakeComparablePath(GetEntryFile(songName, uuid, name), false))
        {
            TLOG_AT(kPlaylistsLogCategory, eLogError,
                    "Playlist " << mRecord.name << ": " << fullPath << " is no entry of song "
                                << songName);
            continue;
        }
        // Searched by stored path through all songs, not just this one, so a repeated call or a
        // repeated pair adds no second entry.
        bool known = false;
        for (const JsonData::Song& other : mRecord.songs)
            for (const JsonData::PlaylistPreset& entry : other.presets)
                known = known || entry.path == stored;
        PresetData preset;
        if (known)
        {
            // A listed copy is left as it is, except when it holds a Solvarra preset in a playlist
            // of another instrument; then the file is converted in place. The record does not
            // change, so added stays as it was.
            PresetDataId id;
            if (PresetData::ReadPresetId(comparable, id, 0) &&
                id.mInstrumentId == kSolvarraInstrumentId &&
                GetInstrumentFullName(static_cast<int32_t>(kSolvarraInstrumentId), true) !=
                    mInstrumentName)
                ConvertPresetToPlaylistPreset(preset, comparable, comparable, mInstrumentName);
            continue;
        }
        if (!ConvertPresetToPlaylistPreset(preset, comparable, comparable, mInstrumentName))
            continue;
        song = FindSong(songName);
        // The size before the push is the new entry's position: the first copy of an empty song
        // gets 0, the third gets 2.
        song->presets.push_back({name, uuid, stored, static_cast<int32_t>(song->presets.size())});
        added = true;
    }
    return added;
}

// Changes the list only. Files and rows stay, so a caller that wants them gone also needs
// DeletePresetFile. Uuids that the song does not have are ignored.
void PlaylistFile::RemovePresetEntries(JsonData::Song& ioSong,
                                       const std::vector<std::string>& inUuids)
{
    const std::set<std::string> removed(inUuids.begin(), inUuids.end());
    auto& entries = ioSong.presets;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const JsonData::PlaylistPreset& inEntry)
                                 { return removed.count(inEntry.uuid) != 0; }),
                  entries.end());
    RenumberEntries(entries);
}

void PlaylistFile::DeletePresetFile(const std::string& inFullPath)
{
    const std::string path = MakeComparablePath(inFullPath, false);
    const std::string folder = GetFolder();
    // A playlist deletes only its own copies, whatever path its file was given.
    if (!IsOwnCopy(path))
    {
        TLOG_AT(kPlaylistsLogCategory, eLogWarning,
                "Playlist " << mRecord.name << " does not delete " << inFullPath
                            << ": no copy of its own");
        return;
    }
    // The row is looked up by the form made with true, while the file is addressed by the form
    // made with false. The record's entry is not touched here; RemovePresetEntries takes that out.
    mBrowser.DeletePreset(mModel->GetPresetKeyFromPath(MakeComparablePath(path, true)), path);
    // The entry's folder goes with it: <playlist>/<song>/<uuid>/<file>.
    if (EntryDepthBelow(path, folder) == 3)
    {
        std::error_code error;
        fs::remove_all(fs::path(path).parent_path(), error);
    }
}

// Turns the flat item list into songs: a header opens a song and the presets after it belong to
// it. Header A, two presets, header B, one preset gives A index 0 with entries 0 and 1, and B
// index 1 with entry 0. Songs and entries that are not in the list drop out of the record, but
// their files are not deleted here.
void PlaylistFile::SetSongsFromItems(const std::vector<UserPresets::PlaylistItem>& inItems)
{
    std::vector<JsonData::Song> songs;
    int32_t songCounter = -1;
    int32_t entryCounter = -1;
    for (const UserPresets::PlaylistItem& item : inItems)
    {
        if (item.isSongHeader)
        {
            songs.push_back({item.song.name, ++songCounter, {}});
            entryCounter = -1;
            continue;
        }
        // Presets ahead of the first header have no song to go to and are left out.
        if (songs.empty())
            continue;
        // The copy's file name is the entry's name, whatever the preset calls itself.
        const std::string name = fs::path(item.preset.filePath).filename().string();
        JsonData::PlaylistPreset entry{name, item.preset.uuid,
                                       mModel->MakeRelativePresetPath(item.preset.filePath),
                                       ++entryCounter};
        if (!IsEntryUuid(entry.uuid) || !IsValidName(entry.name))
        {
            TLOG_AT(kPlaylistsLogCategory, eLogError,
                    "Playlist " << mRecord.name << ": item " << item.preset.filePath << " dropped");
            // Gives the number back, so the next valid item takes it and the song's numbering has
            // no gap.
            --entryCounter;
            continue;
        }
        // Must come before the push, because the move rewrites entry.path to the new place. A
        // refused move only logs, and the entry then joins the song with its old path.
        MovePresetFileToSong(entry, songs.back());
        songs.back().presets.push_back(std::move(entry));
    }
    mRecord.songs = std::move(songs);
}

void PlaylistFile::MovePresetFileToSong(JsonData::PlaylistPreset& ioEntry,
                                        const JsonData::Song& inSong)
{
    const std::string current = GetOwnCopyPath(ioEntry);
    if (current.empty() || !IsValidName(inSong.name))
    {
        TLOG_AT(kPlaylistsLogCategory, eLogError,
                "Playlist " << mRecord.name << ": " << ioEntry.path
                            << " is no copy of its own and is not moved");
        return;
    }
    // The target follows from the song, the uuid and the entry's name, so an entry that only
    // changed its position within the same song gives the same path and needs no move.
    const std::string expected =
        MakeComparablePath(GetEntryFile(inSong.name, ioEntry.uuid, ioEntry.name), false);
    if (current == expected)
        return;
    // A copy missing for now moves with its entry: it is looked for in its new place.
    std::error_code missing;
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and is moved like a file.
    if (!fs::exists(fs::symlink_status(current, missing)))
    {
        ioEntry.path = mModel->MakeRelativePresetPath(expected);
        return;
    }
    const std::string stored = MakeComparablePath(current, true);
    // A rename does not create missing folders, and the target song may not have one yet.
    fs::create_directories(fs::path(expected).parent_path());
    // This form throws on failure. The entry's path and the row are updated only afterwards, so
    // they still name the old place if the file did not move.
    fs::rename(current, expected);
    const fs::path oldFolder = fs::path(current).parent_path();
    // The old folder goes only when the file really left it. If just the file name differed, both
    // parents are the same folder and removing it would delete the copy that was just moved.
    if (EntryDepthBelow(current, GetFolder()) == 3 && oldFolder != fs::path(expected).parent_path())
    {
        std::error_code error;
        fs::remove_all(oldFolder, error);
    }
    ioEntry.path = mModel->MakeRelativePresetPath(expected);
    mModel->UpdatePresetFilePath(stored, MakeComparablePath(expected, true));
}

// Only the file within the entry's folder gets the new name; the uuid and the folder stay. The
// name includes the extension, since it is used as the file name unchanged.
bool PlaylistFile::RenamePreset(const std::string& inUuid, const std::string& inNewName)
{
    JsonData::PlaylistPreset* entry = FindPresetByUuid(inUuid);
    if (entry == nullptr)
        return false;
    if (!IsValidName(inNewName))
        throw std::invalid_argument("Preset name \"" + inNewName + "\" is no file name");
    const std::string current = GetOwnCopyPath(*entry);
    if (current.empty())
        throw std::invalid_argument("Preset " + entry->path + " is no copy of this playlist");
    const fs::path folder = fs::path(current).parent_path();
    // The row is found by its old path, so this is built before entry->name is overwritten.
    const std::string oldPath = MakeComparablePath(folder / entry->name, true);
    const fs::path newPath = folder / inNewName;
    // Throws on failure, with the record and the row still unchanged.
    fs::rename(folder / entry->name, newPath);
    PresetDataId id;
    PresetData::ReadPresetId(newPath.string(), id, kReadCheckAgainstFileSystem);
    entry->path = mModel->MakeRelativePresetPath(newPath.string());
    entry->name = inNewName;
    mModel->UpdatePresetNameAndPath(oldPath, inNewName, MakeComparablePath(newPath, true));
    return true;
}

// Renames the entry's folder, then brings its path, uuid and row into line. The entry is searched
// in the whole playlist, but the folder is built from inSongName, so that must be the song that
// holds it.
bool PlaylistFile::UpdateUUID(const std::string& inSongName, const std::string& inOldUuid,
                              const std::string& inNewUuid)
{
    JsonData::PlaylistPreset* entry = FindPresetByUuid(inOldUuid);
    if (entry == nullptr)
    {
        TLOG_AT(kPlaylistsLogCategory, eLogError,
                "[PlaylistFile::UpdateUUID] Preset not found : " << inOldUuid);
        return false;
    }
    // A uuid already in use is refused because FindPresetByUuid would then reach only one of the
    // two entries. Passing the old uuid as the new one is refused by the same test.
    if (!IsValidName(inSongName) || !IsEntryUuid(inNewUuid) || FindPresetByUuid(inNewUuid))
    {
        TLOG_AT(kPlaylistsLogCategory, eLogError,
                "[PlaylistFile::UpdateUUID] Refused : " << inSongName << "/" << inNewUuid);
        return false;
    }
    const fs::path songFolder = GetSongFolder(inSongName);
    const fs::path oldFolder = songFolder / inOldUuid;
    const fs::path newFolder = songFolder / inNewUuid;
    const std::string oldPath = MakeComparablePath(oldFolder / entry->name, true);
    std::error_code error;
    // With an error code the rename reports failure through the result instead of throwing, unlike
    // RenamePreset. Entry and row are not yet changed at this point.
    fs::rename(oldFolder, newFolder, error);
    if (error)
    {
        TLOG_AT(kPlaylistsLogCategory, eLogError,
                "[PlaylistFile::UpdateUUID] Failed to rename  : "
                    << oldFolder.generic_string() << " to " << newFolder.generic_string()
                    << error.message());
        return false;
    }
    const std::string newPath = (newFolder / entry->name).string();
    entry->path = mModel->MakeRelativePresetPath(newPath);
    entry->uuid = inNewUuid;
    mModel->UpdatePresetFilePath(oldPath, MakeComparablePath(newPath, true));
    return true;
}

std::map<std::string, std::string> PlaylistFile::CheckPresets()
{
    std::map<std::string, std::string> keys;
    for (JsonData::Song& song : mRecord.songs)
    {
        const size_t before = song.presets.size();
        std::vector<JsonData::PlaylistPreset> kept;
        for (JsonData::PlaylistPreset& entry : song.presets)
        {
            // Empty for a path outside this playlist's copies. Such an entry is not moved to kept,
            // and neither its file nor a row is touched.
            const std::string full = GetOwnCopyPath(entry);
            if (full.empty())
            {
                TLOG_AT(
                    kPlaylistsLogCategory, eLogError,
                    "[PlaylistFile::CheckPresets] Not a copy of this playlist : " << entry.path);
                continue;
            }
            const std::string key = mModel->GetPresetKeyFromPath(MakeComparablePath(full, true));
            std::error_code error;
            entry.path = mModel->MakeRelativePresetPath(full);
            // Both the row and the file are needed for a place in the map. A file without a row
            // keeps its entry too, but callers will not find it among the keys.
            if (key.empty() || !fs::is_regular_file(full, error))
            {
                // A copy missing for now (its folder not there yet, a sync that comes late)
                // keeps its entry; only its stale row goes.
                TLOG_AT(kPlaylistsLogCategory, eLogWarning,
                        "[PlaylistFile::CheckPresets] Couldn't find preset key or file, entry "
                        "kept : "
                            << full);
                // An empty key means there is no row to remove.
                if (!key.empty())
                    mBrowser.DeletePreset(key, full);
            }
            else
                keys[entry.path] = key;
            // Entries are moved out one by one and the vector is replaced afterwards, so pointers
            // to entries taken before this call are no longer valid.
            kept.push_back(std::move(entry));
        }
        song.presets = std::move(kept);
        // Numbers need closing up only when an entry was dropped; kept entries stay in their
        // order.
        if (song.presets.size() != before)
            RenumberEntries(song.presets);
    }
    return keys;
}

// Rewrites strings in the record only: no file is moved and no row is changed. The copies must
// therefore already lie where GetEntryFile places them, under this playlist's current name.
void PlaylistFile::RecomputeStoredPaths()
{
    for (JsonData::Song& song : mRecord.songs)
        for (JsonData::PlaylistPreset& entry : song.presets)
            entry.path =
                mModel->MakeRelativePresetPath(GetEntryFile(song.name, entry.uuid, entry.name));
}
} // namespace Talvesk::JuceTalveskLib
