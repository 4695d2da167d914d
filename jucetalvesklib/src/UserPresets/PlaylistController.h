#pragma once
// The one concrete playlist model, owned by the preset browser: selecting an entry loads its
// preset; pasting copies files under new uuids; the edit operations of the browser and the
// console; the clean-up of database playlists whose folder is gone; export and import of
// ".tplst" archives; and the song-wise and focus-wise navigation of the live view and the
// hardware screens.
//
// An import runs on a worker of its own, one at a time, and reports through a callback on the
// message thread: nothing waits on the message thread and no message loop runs inside a call.
// The worker touches only what never changes after creation (the model, the browser, the
// instrument) and has its own database connection; the destructor stops and joins it.
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "jucetalvesklib/src/UserPresets/IPlaylistController.h"
#include "jucetalvesklib/src/UserPresets/PlaylistLegacyImporter.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
struct PresetFileAtPosition
{
    std::string path;
    int32_t position = -1;
};

class PlaylistController : public IPlaylistController
{
public:
    // The result of an import, on the message thread.
    using ImportDone = std::function<void(bool inImported)>;

    // Throws std::runtime_error without a browser controller. The playlist list stays empty
    // until ReloadPlaylists, which the browser's SetPlaylists calls.
    PlaylistController(PresetBrowserModel* inModel, IPresetManager* inPresetManager,
                       PresetBrowserController* inBrowserController);
    ~PlaylistController() override;

    void ReloadPlaylists() override;
    bool SetCurrentPlaylistName(const std::string& inName) override;
    void ForwardToBrowser() override;
    bool PasteCopiedElements(int32_t inPosition, const std::string& inPlaylistName) override;
    bool SelectItem(int32_t inIndex, bool inMarkOnly) override;
    bool Export(const std::string& inPlaylistName, const std::string& inArchivePath,
                const std::string& inEntryRoot) override;

    // The four edits of the browser and the console; false when nothing was saved.
    virtual bool AddPresetsToPlaylist(const std::vector<std::string>& inPaths,
                                      const std::string& inPlaylistName);
    virtual bool AddPresetToPlaylistSong(const std::string& inPath,
                                         const std::string& inPlaylistName,
                                         const std::string& inSongName);
    virtual bool InsertPresetsIntoPlaylistSong(const std::vector<PresetFileAtPosition>& inPresets,
                                               const std::string& inPlaylistName,
                                               const std::string& inSongName);
    virtual bool RemovePresetsFromPlaylist(const std::string& inPlaylistName,
                                           const std::vector<PlaylistPresetInfo>& inPresets);

    // --- Database population (its thread) ------------------------------------------------------
    // Deletes the rows of the database playlists, of every instrument, whose folder is gone.
    void RemoveMissingPlaylists();
    // Writes one playlist per name: each legacy playlist with presets a song, each preset an
    // entry (its copy already in the song's folder). Files only: the scan registers the copies.
    void
    WriteImportedPlaylists(const std::map<std::string, std::vector<LegacyPlaylist>>& inPlaylists);

    // --- Import and export ---------------------------------------------------------------------
    // Starts the import of a ".tplst" archive (current or legacy format); false when another
    // import runs (nothing started). inDone comes on the message thread, after the playlists
    // were reloaded, unless the controller went first.
    bool Import(const std::string& inArchivePath, ImportDone inDone);
    bool IsImporting() const { return mImportRunning.load(); }
    // Waits for a running import, whose result is then not reported; no later import starts.
    void StopImport();
    // The import itself, on the calling thread (the worker's; tests).
    bool ImportInNewThread(const std::string& inArchivePath);
    bool ImportLegacy(const std::string& inPlaylistName, const std::string& inUnpackedFolder);
    bool ProcessPresetsFromImport();

    // --- Song and focus navigation ---------------------------------------------------------------
    bool SelectSongPreset(int32_t inSongPosition, int32_t inPresetPosition, bool inMarkOnly);
    void SelectNextOrPreviousSong(bool inForward);
    bool SelectPresetFromSongCursor(int32_t inOffset);
    void SelectFocusedItem();
    void FocusNextPreset();
    void FocusPreviousPreset();
    void FocusNextSong();
    void FocusPreviousSong();
    void FocusFirstPresetUnlessCurrent();
    std::string GetCurrentSongName() const;
    PlaylistSongAndPresetNames GetCurrentSongAndPresetNames() const;
    std::string FormatPresetEntryName(const PlaylistPresetInfo& inEntry, bool inWithNumber) const;
    std::string FormatFocusedEntryName(bool inWithNumber) const;

    int32_t GetSongCursor() const { return mSongCursor; }
    void SetSongCursor(int32_t inCursor) { mSongCursor = inCursor; }

    // The presets root (the database folder) that imports copy below.
    const std::string& GetDatabaseFolder() const;

private:
    int32_t HeaderOfSong(int32_t inSongPosition) const;
    bool IsPresetItem(int32_t inIndex) const;
    // Opens, edits and saves a playlist with the database pass; false when it was not saved.
    template <typename Edit> bool EditAndSave(const std::string& inPlaylistName, Edit&& inEdit);
    // The import's steps after the archive was unpacked into inScratch.
    bool ImportUnpacked(const std::string& inArchivePath, const std::string& inScratch,
                        const std::string& inTop);
    // The playlist file of a fresh import, saved with its database pass; its rows and folder go
    // when that fails.
    bool RegisterImportedPlaylist(const std::string& inPlaylistName);

    int32_t mSongCursor = -1;
    std::thread mImportThread;
    std::atomic<bool> mImportRunning{false};
    std::atomic<bool> mStopImport{false};
};
} // namespace Talvesk::JuceTalveskLib::UserPresets
