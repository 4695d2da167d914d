/*
 * Selects and loads playlist entries, pastes copied ones and applies the edits of the browser and
 * console on top of the base controller's item list. An edit opens the named playlist's file
 * inside a guarded call, changes its record and saves it once. Save(true) goes with the edits made
 * here, Save(false) with the import writer, whose copies are registered by a later scan. A paste
 * copies and registers the files first and writes the playlist that names them last. Selection
 * shares mCurrentItem, mCurrentItemUuid and mRefreshSuspended with the base, the flag turning away
 * a selection that starts inside another.
 */
#include "jucetalvesklib/src/UserPresets/PlaylistController.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/Json/PlaylistFile.h"
#include "jucetalvesklib/src/Json/PlaylistShared.h"
#include "jucetalvesklib/src/Json/StoredPaths.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/IOutputHWManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/UserPresets/PlaylistEditGuard.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
namespace
{
namespace fs = std::filesystem;

// Runs in the constructor's initializer list, so a missing browser throws before the base is
// built. The code below therefore uses mBrowserController without a null test, while
// mPresetManager may be null and is tested before use.
PresetBrowserController* RequireBrowser(PresetBrowserController* inBrowser)
{
    if (inBrowser == nullptr)
        throw std::runtime_error(
            "Creating a PlaylistController without a PresetBrowserController is not allowed !");
    return inBrowser;
}
} // namespace

PlaylistController::PlaylistController(PresetBrowserModel* inModel, IPresetManager* inPresetManager,
                                       PresetBrowserController* inBrowserController)
    : IPlaylistController(inModel, inPresetManager, RequireBrowser(inBrowserController))
{
}

PlaylistController::~PlaylistController()
{
    // The worker uses this object, and destroying a std::thread that is still joinable ends the
    // program, so the join has to come before the members go.
    StopImport();
}

void PlaylistController::StopImport()
{
    // Set before the join: a worker that has not begun its import skips it, and a result already
    // posted to the message thread returns without reporting. An import under way is not cut
    // short, so the join lasts until it ends. Nothing resets the flag, which is why Import refuses
    // from here on.
    mStopImport = true;
    if (mImportThread.joinable())
        mImportThread.join();
}

const std::string& PlaylistController::GetDatabaseFolder() const
{
    return mModel->GetDatabaseFolder();
}

void PlaylistController::ReloadPlaylists()
{
    // Base first, so that the browser's filter entries are updated after the playlist list has
    // been read again.
    IPlaylistController::ReloadPlaylists();
    mBrowserController->UpdatePlaylistFilterEntries();
}

bool PlaylistController::SetCurrentPlaylistName(const std::string& inName)
{
    // Counted before the base has answered, so a name that the base turns down is in the
    // statistics as well.
    if (mPresetManager)
        mPresetManager->AddStatsEventContent("Playlist", "Set", nlohmann::json(inName), 1);
    return IPlaylistController::SetCurrentPlaylistName(inName);
}

void PlaylistController::ForwardToBrowser()
{
    if (mPresetManager)
        if (IOutputHWManager* hardware = mPresetManager->GetOutputHWManager())
            hardware->RefreshPlaylist();
}

bool PlaylistController::IsPresetItem(int32_t inIndex) const
{
    // The range is tested before the item is read, so -1 for no item and an index left over from a
    // longer list give false.
    return inIndex >= 0 && inIndex < static_cast<int32_t>(mItems.size()) &&
           !mItems[static_cast<size_t>(inIndex)].isSongHeader;
}

bool PlaylistController::PasteCopiedElements(int32_t inPosition, const std::string& inPlaylistName)
{
    if (mCopiedItems.empty())
        return false;
    std::vector<PlaylistSong> songs;
    std::vector<PlaylistItem> targetItems;
    std::string target = inPlaylistName;
    // A named target is read into items of its own, so pasting into another playlist leaves the
    // displayed items alone. With an empty name the target is the current playlist, which must
    // then exist.
    if (!target.empty())
        BuildItems(target, songs, targetItems);
    else
    {
        if (mCurrentPlaylist.empty())
            return false;
        targetItems = mItems;
        target = mCurrentPlaylist;
    }
    if (!PlaylistFile::IsValidName(target))
        return false;
    // The insertion point first: a paste that cannot take place leaves no copies behind, which
    // the next folder scan would take for entries.
    const int32_t first = std::max(inPosition, 0);
    // The number of items that stay in front of the pasted ones. Position -2 means the end of the
    // list; otherwise the paste goes behind the row at inPosition, so position 3 gives 4, and -1
    // is treated like row 0. In an empty playlist only -2 passes the next test, since row 0 needs
    // one item to stand behind.
    const int32_t count = inPosition == -2 ? static_cast<int32_t>(targetItems.size()) : first + 1;
    if (static_cast<int32_t>(targetItems.size()) < count)
        return false;
    // Uuids and paths are rewritten in a copy, so the copied items keep naming their source files
    // and can be pasted again.
    std::vector<PlaylistItem> pasted = mCopiedItems;
    const std::string playlistFolder =
        PlaylistFile::MakeFolder(GetDatabaseFolder(), mInstrumentName, target);
    for (PlaylistItem& item : pasted)
    {
        PlaylistPresetInfo& entry = item.preset;
        const std::string id = MakeEntryUuid();
        const std::string name = fs::path(entry.filePath).filename().string();
        // Both names become parts of the target path, so they must be plain names before a folder
        // is made from them.
        if (!PlaylistFile::IsValidName(entry.songName) || !PlaylistFile::IsValidName(name))
            return false;
        const fs::path folder = fs::path(playlistFolder) / entry.songName / id;
        const fs::path file = folder / name;
        try
        {
            fs::create_directories(folder);
            // With copy_options::none an existing target file is an error and is not overwritten.
            fs::copy_file(entry.filePath, file, fs::copy_options::none);
        }
        catch (const fs::filesystem_error& inError)
        {
            TLOG(kPlaylistsLogCategory, eLogError,
                 "[PlaylistController::PasteCopiedElements] Failed to copy file : "
                     << entry.filePath << " to " << file.generic_string() << " : "
                     << inError.what());
            // This remove takes away a file or an empty folder, not a folder with content, and the
            // error_code form keeps a failed clean-up from throwing out of the handler.
            std::error_code ignored;
            fs::remove(folder, ignored);
            return false;
        }
        // Changed after the copy, because until then entry.filePath names the source file. The
        // identity below is read from the new copy and marked hidden before it is registered.
        entry.uuid = id;
        entry.filePath = file.generic_string();
        PresetDataId identity;
        PresetData::ReadPresetId(entry.filePath, identity,
                                 kReadCheckAgainstFileSystem | kReadMigrate);
        identity.mIsHiddenInBrowser = true;
        mBrowserController->AddPresetToDatabase(identity, entry.filePath, 0, true);
    }
    // With count 3 in a list of five items, two pasted entries become items 3 and 4 and the old
    // items 3 and 4 move to 5 and 6.
    targetItems.insert(targetItems.begin() + count, pasted.begin(), pasted.end());
    std::string error;
    // The songs are rebuilt from the complete item list, old and pasted together, so targetItems
    // must hold the whole playlist here.
    return RunGuardedEdit(error, "Pasting presets",
                          [&]
                          {
                              PlaylistFile file(target, mInstrumentName, *mBrowserController);
                              file.SetSongsFromItems(targetItems);
                              return file.Save(true);
                          });
}

bool PlaylistController::SelectItem(int32_t inIndex, bool inMarkOnly)
{
    // -1 is a valid request and clears the selection. While mRefreshSuspended is set a nested call
    // is refused, so each return below this test has to clear the flag again.
    if (inIndex < -1 || inIndex >= static_cast<int32_t>(mItems.size()) || mRefreshSuspended)
        return false;
    mRefreshSuspended = true;
    if (inIndex == -1)
    {
        mCurrentItem = -1;
        mCurrentItemUuid.clear();
    }
    else if (!mItems[static_cast<size_t>(inIndex)].isSongHeader)
    {
        const PlaylistPresetInfo& entry = mItems[static_cast<size_t>(inIndex)].preset;
        if (inMarkOnly)
        {
            mCurrentItem = inIndex;
            mCurrentItemUuid = entry.uuid;
        }
        else
        {
            // Comes before previousUuid is taken: when the loaded preset is not a playlist entry,
            // a failed load puts back the old index with an empty uuid.
            if (mPresetManager && mPresetManager->GetCurrentPreset().mId.mPlaylistPreset == 0)
                mCurrentItemUuid.clear();
            if (mPresetManager)
                mPresetManager->BeginPlaylistPresetChange(false);
            const int32_t previousItem = mCurrentItem;
            const std::string previousUuid = mCurrentItemUuid;
            // Set ahead of the load so that listeners it notifies already find the new entry as
            // the current one; a failed load restores both values and the views are told nothing.
            mCurrentItem = inIndex;
            mCurrentItemUuid = entry.uuid;
            // The path is copied: a load may notify listeners that rebuild the items.
            const std::string path = entry.filePath;
            if (!mBrowserController->LoadPresetFromPath(true, 0, path, 2, false))
            {
                mCurrentItem = previousItem;
                mCurrentItemUuid = previousUuid;
                mRefreshSuspended = false;
                return false;
            }
        }
    }
    // Reached with -1 after a deselection, or when a song header was picked while nothing was
    // current. A header picked while an entry is current changes nothing above, and that entry is
    // shown and announced again.
    if (mCurrentItem == -1)
    {
        mRefreshSuspended = false;
        return true;
    }
    ShowItem(mCurrentItem);
    SetFocusedItem(mCurrentItem, false);
    if (mPresetManager && mFocusedItem != -1)
        if (IOutputHWManager* hardware = mPresetManager->GetOutputHWManager();
            hardware && hardware->IsBrowsingPlaylist())
        {
            HardwareBrowserTexts texts;
            // The focus may rest on a song header; the item text then keeps its default and the
            // song name alone is filled in.
            if (IsPresetItem(mFocusedItem))
                texts.mItemText =
                    FormatPresetEntryName(mItems[static_cast<size_t>(mFocusedItem)].preset, true);
            texts.mCategoryText = GetCurrentSongName();
            hardware->ShowBrowserTexts(texts);
        }
    // Loops over a copy of the list, so a view that is added or removed during a callback does not
    // invalidate the iteration.
    for (IView* view : std::vector<IView*>(mViews))
        view->OnCurrentItemChanged(mCurrentItem);
    // The flag is still set here, so a SelectItem call made in answer to the parameter change or
    // by a view above returns false and does not recurse.
    if (mPresetManager)
        mPresetManager->SetPlaylistPositionParameter(static_cast<float>(mCurrentItem));
    mRefreshSuspended = false;
    return true;
}

// The callable works on the open file between loading and saving, so however many changes it makes
// are written by one save. The error text stays local; callers get the bool alone.
template <typename Edit>
bool PlaylistController::EditAndSave(const std::string& inPlaylistName, Edit&& inEdit)
{
    std::string error;
    return RunGuardedEdit(error, "Editing the playlist",
                          [&]
                          {
                              PlaylistFile file(inPlaylistName, mInstrumentName,
                                                *mBrowserController);
                              inEdit(file);
                              return file.Save(true);
                          });
}

bool PlaylistController::AddPresetsToPlaylist(const std::vector<std::string>& inPaths,
                                              const std::string& inPlaylistName)
{
    const bool saved =
        EditAndSave(inPlaylistName,
                    [&](PlaylistFile& ioFile)
                    {
                        for (const std::string& path : inPaths)
                        {
                            // The last song takes the presets, and back() needs one to exist.
                            // Three paths into an empty playlist therefore make one song, numbered
                            // 1, on the first pass and put all three entries into it.
                            if (ioFile.GetRecord().songs.empty())
                                ioFile.AddSong(GetSongWord(false) + " 1", -1);
                            ioFile.InsertPreset(path, ioFile.GetRecord().songs.back(), -1);
                        }
                    });
    OnPlaylistModified(inPlaylistName);
    return saved;
}

bool PlaylistController::AddPresetToPlaylistSong(const std::string& inPath,
                                                 const std::string& inPlaylistName,
                                                 const std::string& inSongName)
{
    const bool saved =
        EditAndSave(inPlaylistName,
                    [&](PlaylistFile& ioFile) {
                        // The name for a new song is passed as a function, so the song word is
                        // looked up when AddPresetToSong asks for it.
                        ioFile.AddPresetToSong(inPath, inSongName, -1,
                                               [this] { return GetSongWord(false) + " 1"; });
                    });
    OnPlaylistModified(inPlaylistName);
    return saved;
}

bool PlaylistController::InsertPresetsIntoPlaylistSong(
    const std::vector<PresetFileAtPosition>& inPresets, const std::string& inPlaylistName,
    const std::string& inSongName)
{
    const bool saved =
        EditAndSave(inPlaylistName,
                    [&](PlaylistFile& ioFile)
                    {
                        // The presets go in one after the other, so a later position counts in the
                        // song as the earlier inserts left it.
                        for (const PresetFileAtPosition& preset : inPresets)
                            ioFile.AddPresetToSong(preset.path, inSongName, preset.position,
                                                   [this] { return GetSongWord(false) + " 1"; });
                    });
    OnPlaylistModified(inPlaylistName);
    return saved;
}

bool PlaylistController::RemovePresetsFromPlaylist(const std::string& inPlaylistName,
                                                   const std::vector<PlaylistPresetInfo>& inPresets)
{
    std::vector<std::string> uuids;
    for (const PlaylistPresetInfo& preset : inPresets)
        uuids.push_back(preset.uuid);
    // The uuids are looked for in all songs, so a caller need not say which song holds an entry.
    // Entries leave the record before their files are deleted. Unlike the adding edits, no
    // OnPlaylistModified call follows here.
    return EditAndSave(inPlaylistName,
                       [&](PlaylistFile& ioFile)
                       {
                           for (JsonData::Song& song : ioFile.GetRecord().songs)
                               PlaylistFile::RemovePresetEntries(song, uuids);
                           for (const PlaylistPresetInfo& preset : inPresets)
                               ioFile.DeletePresetFile(preset.filePath);
                       });
}

void PlaylistController::RemoveMissingPlaylists()
{
    struct Row
    {
        std::string mInstrument;
        std::string mName;
        std::string mKey;
    };
    // The rows are gathered first and deleted in a second loop, so the table is not changed while
    // the query is still reading it. A row without a key is skipped, and a null instrument counts
    // as 0.
    std::vector<Row> rows;
    mModel->GetDatabase().execute(
        "SELECT key_id, name, instrument_key FROM Playlists_V2",
        [&](int inColumns, char** inValues, char**)
        {
            if (inColumns == 3 && inValues[0])
                rows.push_back(
                    {GetInstrumentFullName(inValues[2] ? std::atoi(inValues[2]) : 0, true),
                     inValues[1] ? inValues[1] : "", inValues[0]});
            return 0;
        });
    for (const Row& row : rows)
    {
        // A name that is no folder name has no folder of its own.
        std::error_code error;
        // The name is tested before a path is made from it. The error_code form of is_directory
        // returns false and does not throw, so one odd path does not end the clean-up.
        const bool exists =
            PlaylistFile::IsValidName(row.mName) &&
            fs::is_directory(
                PlaylistFile::MakeFolder(GetDatabaseFolder(), row.mInstrument, row.mName), error);
        if (!exists)
            mModel->DeletePlaylist(row.mKey);
    }
}

void PlaylistController::WriteImportedPlaylists(
    const std::map<std::string, std::vector<LegacyPlaylist>>& inPlaylists)
{
    // Not a structured binding: this compiler release cannot capture one in a lambda.
    for (const auto& entry : inPlaylists)
    {
        const std::string& name = entry.first;
        const std::vector<LegacyPlaylist>& legacyPlaylists = entry.second;
        std::string error;
        // One guarded edit per name; its result is not looked at, so a playlist that could not be
        // saved does not keep the loop from the next one.
        RunGuardedEdit(
            error, "Writing an imported playlist",
            [&]
            {
                PlaylistFile file(name, mInstrumentName, *mBrowserController);
                for (const LegacyPlaylist& legacy : legacyPlaylists)
                    for (const LegacyPlaylistPreset& preset : legacy.presets)
                    {
                        // A legacy playlist's name becomes a song name here. The song is made at
                        // its first preset, so a legacy playlist without presets leaves no song,
                        // and two of the same name share one.
                        if (!PlaylistFile::IsValidName(legacy.name))
                            continue;
                        if (!file.FindSong(legacy.name))
                            file.AddSong(legacy.name, -1);
                        file.AddExistingPresets(legacy.name, {{preset.identifier, preset.path}});
                    }
                return file.Save(false);
            });
    }
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
