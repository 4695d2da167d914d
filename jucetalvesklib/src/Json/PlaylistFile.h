#pragma once
// One user playlist: its JSON file, the folder tree that holds its own copy of every preset it
// lists, and its rows in the preset database (Playlists_V2, Playlist_Songs, Playlist_Presets).
//
//   <database folder>/<instrument>/Playlists/<playlist>/<playlist>.json
//   <database folder>/<instrument>/Playlists/<playlist>/<song>/<entry uuid>/<preset file>
//
// The names of playlists and songs and the uuids of entries become folders, so a name must be
// one file-name component and a uuid must have the uuid pattern: what a file or an archive holds
// otherwise is dropped when it is read (logged). An entry only ever touches its playlist's own
// copies: a stored path that leads anywhere else is never moved, renamed or deleted.
//
// Operations change the record, the folders and the rows; the caller saves afterwards
// (Save(true) when entries changed, so that Playlist_Presets follows). Folder moves that fail
// throw std::filesystem::filesystem_error before anything else changed.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/Json/JsonFile.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/UserPresets/PlaylistRecords.h"

namespace Talvesk::JuceTalveskLib
{
class PlaylistFile : public JsonFile<JsonData::Playlist>
{
public:
    // Names a new song when a preset goes into a playlist that has none.
    using SongNamer = std::function<std::string()>;

    // Reads the file and registers the playlist and its songs in the database. Throws
    // CException when inPlaylistName is no single file-name component.
    PlaylistFile(const std::string& inPlaylistName, const std::string& inInstrumentName,
                 PresetBrowserController& inBrowserController);

    // The playlists folder of an instrument, and a playlist's folder, in comparable form.
    static std::string MakePlaylistsFolder(const std::string& inDatabaseFolder,
                                           const std::string& inInstrumentName);
    static std::string MakeFolder(const std::string& inDatabaseFolder,
                                  const std::string& inInstrumentName,
                                  const std::string& inPlaylistName);
    // A name a playlist, song or entry file may have: one file-name component.
    static bool IsValidName(const std::string& inName);

    const std::string& GetKey() const { return mKey; }
    const std::string& GetInstrumentName() const { return mInstrumentName; }
    const std::string& GetInstrumentKeyText() const { return mInstrumentKeyText; }
    const std::string& GetDatabaseFolder() const { return mDatabaseFolder; }
    std::string GetFolder() const;
    std::string GetSongFolder(const std::string& inSongName) const;
    std::string GetEntryFile(const std::string& inSongName, const std::string& inUuid,
                             const std::string& inName) const;
    // The normalised full path of an entry's copy; empty when its stored path is not a copy of
    // this playlist.
    std::string GetOwnCopyPath(const JsonData::PlaylistPreset& inEntry) const;
    bool IsOwnCopy(const std::string& inFullPath) const;

    bool Save(bool inSyncDatabase) override;
    bool SyncToDatabase() override;

    // --- Playlists and songs ------------------------------------------------------------------
    // Throws std::invalid_argument for an invalid name.
    JsonData::Song& AddSong(const std::string& inName, int32_t inIndex = -1);
    JsonData::Song* FindSong(const std::string& inName);
    void RenameSong(const std::string& inOldName, const std::string& inNewName);
    void DeleteSong(const std::string& inName);
    // Moves the folder, writes the file under the new name and only then removes the old file,
    // then renames the row. Throws for an invalid or taken name and a failed move or write
    // (the folder is moved back).
    void Rename(const std::string& inNewName);
    void SetIndex(int32_t inIndex);
    // A new playlist of this instrument with a copy of every entry under a new uuid; entries
    // whose preset cannot be read or written are left out. Not saved.
    std::unique_ptr<PlaylistFile> Duplicate(const std::string& inNewName);
    void Delete();

    // --- Entries ------------------------------------------------------------------------------
    JsonData::PlaylistPreset* FindPresetByUuid(const std::string& inUuid);
    // Reads inSource, marks it as a playlist copy (factory origin kept aside, bank "User") and
    // writes it to inTarget (which may be inSource).
    static bool ConvertPresetToPlaylistPreset(PresetData& outPreset, const std::string& inSource,
                                              const std::string& inTarget,
                                              const std::string& inInstrumentName);
    // A copy of inSource at inPosition of the song (appended when out of 0..count); registered
    // in the database. False when the preset could not be copied.
    bool InsertPreset(const std::string& inSource, JsonData::Song& ioSong, int32_t inPosition);
    bool AddPresetToSong(const std::string& inSource, const std::string& inSongName,
                         int32_t inPosition, const SongNamer& inNameSong);
    // Appended to the last song (a new one when there is none).
    void AddPresets(const std::vector<std::string>& inSources, const SongNamer& inNameSong);
    // Copies that already lie in this playlist's folder: (uuid, full path). No database row is
    // added; the caller's scan registers the files. Whether the record gained a song or an entry.
    bool AddExistingPresets(const std::string& inSongName,
                            const std::vector<std::pair<std::string, std::string>>& inPresets);
    static void RemovePresetEntries(JsonData::Song& ioSong,
                                    const std::vector<std::string>& inUuids);
    // Deletes a copy of this playlist (file, rows, entry folder); anything else is left alone.
    void DeletePresetFile(const std::string& inFullPath);
    void SetSongsFromItems(const std::vector<UserPresets::PlaylistItem>& inItems);
    void MovePresetFileToSong(JsonData::PlaylistPreset& ioEntry, const JsonData::Song& inSong);
    // False when no entry has the uuid; throws for an invalid name or a failed move.
    bool RenamePreset(const std::string& inUuid, const std::string& inNewName);
    bool UpdateUUID(const std::string& inSongName, const std::string& inOldUuid,
                    const std::string& inNewUuid);
    // Stored path to preset key of every entry whose copy and row are there; an entry whose copy
    // is missing stays in its place (its stale row goes), one that is no copy of this playlist
    // is dropped and its song renumbered.
    std::map<std::string, std::string> CheckPresets();
    // Every entry's stored path made from this playlist's layout (after an import).
    void RecomputeStoredPaths();

private:
    void Register();
    void DropInvalidRecordParts();
    // The comparable form of a full path and its stored form; false outside the database folder.
    bool Relative(const std::string& inFullPath, std::string& outComparable,
                  std::string& outStored) const;
    int64_t RegisterCopy(const PresetData& inPreset, const std::string& inPath,
                         bool inOwnTransaction);

    PresetBrowserController& mBrowser;
    std::string mKey;
    std::string mInstrumentName;
    std::string mInstrumentKeyText;
    std::string mDatabaseFolder;
};
} // namespace Talvesk::JuceTalveskLib
