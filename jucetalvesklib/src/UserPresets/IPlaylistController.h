#pragma once
// The playlist model behind every playlist view of the preset browser: the instrument's
// playlists, the current playlist as songs and as a flat item list (each song header followed by
// its entries), the current, focused and copied items, the registered views and the playlists
// menu. Reads come from the preset database; every edit goes through the playlist's
// PlaylistFile, which rewrites its JSON file and mirrors it into the database.
//
// Message thread only. Updates of the menu are posted to the message thread and run after the
// current operation; a posted task holds a token of the controller and does nothing once the
// controller is gone.
//
// Operations the user triggers answer false with a message for the user in an out-parameter
// string when they change nothing, and also when a save was refused (the database mirror or the
// file could not be written).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/PresetBrowser/SqlStatement.h"
#include "jucetalvesklib/src/UserPresets/IPlaylistsMenu.h"
#include "jucetalvesklib/src/UserPresets/PlaylistRecords.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
class PlaylistFile;
class PresetBrowserController;
class PresetBrowserModel;
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib::UserPresets
{
// Presets dragged onto a playlist: the record and its file path; only the path is used.
using DraggedPresets = std::vector<std::pair<PresetData, std::string>>;

class IPlaylistController
{
public:
    class IView
    {
    public:
        virtual ~IView() = default;
        virtual void OnItemsChanged() = 0;
        virtual void OnCurrentItemChanged(int32_t inCurrentItem) = 0;
        virtual void ShowItem(int32_t inIndex) = 0;
        virtual void OnFocusedItemChanged(int32_t inFocusedItem) = 0;
    };

    IPlaylistController(PresetBrowserModel* inModel, IPresetManager* inPresetManager,
                        PresetBrowserController* inBrowserController);
    IPlaylistController(const IPlaylistController&) = delete;
    IPlaylistController& operator=(const IPlaylistController&) = delete;

    // --- The virtual interface, in slot order --------------------------------------------------
    virtual ~IPlaylistController();
    virtual std::string GetPlaylistWord(bool inPlural) const;
    virtual std::string GetSongWord(bool inPlural) const;
    virtual std::string GetPlaylistFileExtension() const;
    // Appends the songs of the playlist (with their presets) to ioSongs; false for an empty name
    // or a failed statement.
    // The songs with their entries as the database mirrors them, and in their places the
    // entries of the playlist's file whose copies are missing (marked unavailable).
    virtual bool GetSongs(const std::string& inPlaylistName, std::vector<PlaylistSong>& ioSongs);
    virtual bool UsesFixedLayout() const { return false; }
    virtual std::optional<int32_t> GetMaxSongCount() const { return std::nullopt; }
    virtual std::optional<int32_t> GetMaxPresetsPerSong() const { return std::nullopt; }
    // "3 Songs - Last updated on 05/02/2024 - 17:08"; without the date when none is stored.
    virtual std::string GetCurrentPlaylistInfo();
    virtual void OnPlaylistModified(const std::string& inPlaylistName);
    virtual void ReloadPlaylists();
    virtual bool CreatePlaylist(std::string& ioName, std::string& outError, bool inAutoRename,
                                const DraggedPresets& inPresets);
    virtual bool DuplicatePlaylist(const std::string& inSourceName, const std::string& inNewName,
                                   std::string& outError);
    virtual bool SetCurrentPlaylistName(const std::string& inName);
    virtual void MovePlaylist(int32_t inPlaylistIndex, int32_t inTargetPosition);
    virtual bool MovePresets(const std::string& inPlaylistName, std::vector<PlaylistItem>& ioItems,
                             const std::vector<PlaylistPresetInfo>& inMoved,
                             int32_t inTargetPosition);
    virtual bool MoveSongs(const std::string& inPlaylistName, std::vector<PlaylistSong>& ioSongs,
                           const std::vector<PlaylistSong>& inMoved, int32_t inTargetPosition);
    virtual void ForwardToBrowser() {}
    virtual void OnEmptyHook() {}
    virtual bool AddSong(const std::string& inPlaylistName, const std::string& inSongName,
                         std::string& outError, bool inAutoRename);
    virtual bool RenameSong(const std::string& inPlaylistName, const std::string& inOldName,
                            const std::string& inNewName, std::string& outError);
    virtual bool RenamePreset(const std::string& inPlaylistName, const std::string& inOldName,
                              const std::string& inUuid, const std::string& inNewName,
                              std::string& outError);
    virtual bool RenamePlaylist(const std::string& inOldName, const std::string& inNewName,
                                std::string& outError);
    virtual bool DeletePlaylist(const std::string& inName);
    virtual bool RemoveSongs(const std::string& inPlaylistName,
                             const std::vector<std::string>& inSongNames);
    virtual bool AddPresets(const DraggedPresets& inPresets, const std::string& inPlaylistName,
                            int32_t inTargetPosition);
    virtual bool PasteCopiedElements(int32_t inPosition, const std::string& inPlaylistName) = 0;
    virtual bool RemovePresets(const std::set<int32_t>& inItemIndices);
    virtual bool SelectItem(int32_t inIndex, bool inMarkOnly) = 0;
    virtual bool Export(const std::string& inPlaylistName, const std::string& inArchivePath,
                        const std::string& inEntryRoot) = 0;
    virtual void OnSecondEmptyHook() {}
    virtual std::vector<PlaylistPresetInfo> GetPresetsOfSong(const std::string& inPlaylistName,
                                                             int32_t inSongKey);
    virtual std::vector<PlaylistPresetInfo> QueryPresets(const SqlStatement& inStatement);
    void AddUnavailableEntries(const std::string& inPlaylistName,
                               std::vector<PlaylistSong>& ioSongs);

    // --- Records and lookups -------------------------------------------------------------------
    std::string GetPresetWord(bool inPlural) const { return inPlural ? "Presets" : "Preset"; }
    void RemoveView(IView* inView);
    void AddView(IView* inView);
    // The first "Song n" (n from 1) the current playlist has no song of.
    std::string MakeUniqueSongName();
    void BuildItems(const std::string& inPlaylistName, std::vector<PlaylistSong>& outSongs,
                    std::vector<PlaylistItem>& outItems);
    void RefreshItems();
    void RefreshIfCurrentListed();
    void LoadPlaylistList();
    // A copy of playlist inPosition; the "not found" entry (logged) out of range.
    PlaylistEntry GetPlaylist(int32_t inPosition) const;
    bool PlaylistExists(const std::string& inName);
    bool ValidatePlaylistName(std::string& ioName, std::string& outError, bool inAutoRename);
    bool ValidateSongName(const std::string& inPlaylistName, std::string& ioName,
                          std::string& outError, bool inAutoRename);
    bool MoveLastItems(const std::string& inPlaylistName, int32_t inCount, int32_t inTarget);
    void CopyItems(const std::set<int32_t>& inItemIndices);
    std::vector<PlaylistPresetInfo> GetPresetsOfItems(const std::set<int32_t>& inItemIndices) const;
    std::vector<PlaylistSong> GetSongsOfItems(const std::set<int32_t>& inItemIndices) const;
    // Clears the "menu shows the current playlist" flag and posts a menu rebuild: what leaving
    // the playlist view does.
    void ExitPlaylists();

    // --- Navigation over the item list ----------------------------------------------------------
    void SetFocusedItem(int32_t inIndex, bool inSkipSongHeader);
    void ShowItem(int32_t inIndex);
    // False when nothing was selected.
    bool SelectNextPreset();
    bool SelectPreviousPreset();
    bool SelectItemByUuid(const std::string& inUuid);
    PlaylistSong GetSongOfItem(int32_t inIndex) const;

    // --- State ---------------------------------------------------------------------------------
    IPlaylistsMenu* GetPlaylistsMenu() const { return mPlaylistsMenu; }
    // The menu registers itself; null when it goes.
    void SetPlaylistsMenu(IPlaylistsMenu* inMenu) { mPlaylistsMenu = inMenu; }
    bool IsMenuShowingCurrent() const { return mMenuShowsCurrent; }
    void SetMenuShowingCurrent(bool inShowing) { mMenuShowsCurrent = inShowing; }
    const std::vector<IView*>& GetViews() const { return mViews; }
    const std::vector<PlaylistEntry>& GetPlaylists() const { return mPlaylists; }
    const std::vector<PlaylistSong>& GetSongsOfCurrent() const { return mSongs; }
    const std::vector<PlaylistItem>& GetItems() const { return mItems; }
    const std::vector<PlaylistItem>& GetCopiedItems() const { return mCopiedItems; }
    const std::string& GetCopiedFromPlaylist() const { return mCopiedFromPlaylist; }
    int32_t GetCurrentItem() const { return mCurrentItem; }
    int32_t GetFocusedItem() const { return mFocusedItem; }
    const std::string& GetCurrentItemUuid() const { return mCurrentItemUuid; }
    const std::string& GetCurrentPlaylistName() const { return mCurrentPlaylist; }
    const std::string& GetInstrumentName() const { return mInstrumentName; }
    const std::string& GetInstrumentKeyText() const { return mInstrumentKeyText; }
    PresetBrowserController* GetBrowserController() const { return mBrowserController; }
    PresetBrowserModel* GetModel() const { return mModel; }
    // Alive while the controller is: a task posted from elsewhere checks it before it runs.
    std::weak_ptr<int> GetAliveToken() const { return mAliveToken; }

protected:
    // Posts inTask to the message thread; it runs only while this controller exists. The
    // answer of the post.
    bool PostToMessageThread(std::function<void()> inTask);
    // The menu update that follows a change of the playlist list.
    bool PostMenuRebuild(bool inRecreateItems);
    // The key text of the name checks (the instrument's catalogue key).
    std::string ExistenceKeyText() const;

    PresetBrowserModel* mModel;
    IPresetManager* mPresetManager;
    PresetBrowserController* mBrowserController;
    IPlaylistsMenu* mPlaylistsMenu = nullptr;
    std::vector<IView*> mViews;
    std::vector<PlaylistEntry> mPlaylists;
    std::vector<PlaylistSong> mSongs;
    std::vector<PlaylistItem> mItems;
    std::vector<PlaylistItem> mCopiedItems;
    std::string mCopiedFromPlaylist;
    int32_t mCurrentItem = -1;
    int32_t mFocusedItem = -1;
    std::string mCurrentItemUuid;
    std::string mInstrumentKeyText;
    std::string mInstrumentName;
    bool mMenuShowsCurrent = false;
    std::string mCurrentPlaylist;
    bool mRefreshSuspended = false;

private:
    // Alive while the controller is; posted tasks hold a weak reference.
    std::shared_ptr<int> mAliveToken = std::make_shared<int>(0);
};
} // namespace Talvesk::JuceTalveskLib::UserPresets
