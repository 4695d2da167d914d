// Editing of the playlist model: whole playlists, songs and preset entries. Every change opens
// the playlist's file, changes it, saves it and refreshes the lists.
#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/Json/PlaylistFile.h"
#include "jucetalvesklib/src/Json/PlaylistShared.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/UserPresets/IPlaylistController.h"
#include "jucetalvesklib/src/UserPresets/PlaylistEditGuard.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
namespace
{
// A name that passes ValidateName may still hold a separator: no name of a folder.
constexpr int32_t kNotAFileName = 6;

// The code from ValidateName takes precedence; the file-name check runs only on names it accepts,
// so 0 means that both checks passed.
int32_t ValidateFolderName(const std::string& inName)
{
    const int32_t code = ValidateName(inName);
    if (code != 0)
        return code;
    return PlaylistFile::IsValidName(inName) ? 0 : kNotAFileName;
}

// Keeps the order of the drag and any repeated path, since the paths are handed on as a plain
// list.
std::vector<std::string> PathsOf(const DraggedPresets& inPresets)
{
    std::vector<std::string> paths;
    for (const auto& [preset, path] : inPresets)
        paths.push_back(path);
    return paths;
}

// Used where Save returns false. When the edit throws instead, RunGuardedEdit writes its own text
// with the exception's message.
const char* kSaveRefused = "The playlist could not be saved.";

// Moves the marked elements of ioList to right after position inTarget, in their order (-1: the
// front).
template <typename T, typename Moved>
void MoveAfter(std::vector<T>& ioList, int32_t inTarget, Moved&& inIsMoved)
{
    // inTarget must lie between -1 and size - 1, or the iterator leaves the vector; the callers
    // check this first. Marked elements behind the split come to its front, those before it sink
    // to its back, and so they meet at the split. With A B C D, target 1 and A and D marked, the
    // back part becomes D C and the front part B A, which gives B A D C.
    const auto split = ioList.begin() + (inTarget + 1);
    std::stable_partition(split, ioList.end(), inIsMoved);
    if (inTarget >= 0)
        std::stable_partition(ioList.begin(), split,
                              [&](const T& inItem) { return !inIsMoved(inItem); });
}
} // namespace

// --- Names -----------------------------------------------------------------------------------

bool IPlaylistController::ValidatePlaylistName(std::string& ioName, std::string& outError,
                                               bool inAutoRename)
{
    // The spelling is checked before the lookup, so a malformed name is refused even with
    // inAutoRename, which only resolves names already in use.
    if (const int32_t code = ValidateFolderName(ioName); code != 0)
    {
        outError = GetNameValidationErrorMessage(code, GetPlaylistWord(false));
        return false;
    }
    if (PlaylistExists(ioName))
    {
        if (!inAutoRename)
        {
            outError = GetNameValidationErrorMessage(5, GetPlaylistWord(false));
            return false;
        }
        // The suffix is always put on the original name, so the tries do not pile up: with "Set"
        // and "Set (1)" taken the result is "Set (2)", not "Set (1) (1)". The caller gets the new
        // name back through ioName.
        const std::string base = ioName;
        for (int32_t n = 1; PlaylistExists(ioName); ++n)
            ioName = base + " (" + std::to_string(n) + ")";
    }
    return true;
}

// Follows the same steps as ValidatePlaylistName, but a song name has to be unique only within
// inPlaylistName, so the lookup goes to the model with that playlist and the key. ioName changes
// only when a suffix is added.
bool IPlaylistController::ValidateSongName(const std::string& inPlaylistName, std::string& ioName,
                                           std::string& outError, bool inAutoRename)
{
    if (const int32_t code = ValidateFolderName(ioName); code != 0)
    {
        outError = GetNameValidationErrorMessage(code, GetSongWord(false));
        return false;
    }
    const std::string key = ExistenceKeyText();
    if (mModel->SongExists(inPlaylistName, key, ioName))
    {
        if (!inAutoRename)
        {
            outError = GetNameValidationErrorMessage(5, GetSongWord(false));
            return false;
        }
        const std::string base = ioName;
        for (int32_t n = 1; mModel->SongExists(inPlaylistName, key, ioName); ++n)
            ioName = base + " (" + std::to_string(n) + ")";
    }
    return true;
}

// --- Whole playlists -----------------------------------------------------------------------------

bool IPlaylistController::CreatePlaylist(std::string& ioName, std::string& outError,
                                         bool inAutoRename, const DraggedPresets& inPresets)
{
    // ioName may come back with a suffix, so callers must go on with the returned name rather than
    // the one they passed in.
    if (!ValidatePlaylistName(ioName, outError, inAutoRename))
        return false;
    if (mPresetManager)
        mPresetManager->AddStatsEventContent("Playlist", "Add", nlohmann::json(ioName), 1);
    const std::string name = ioName;
    const bool saved = RunGuardedEdit(
        outError, "Creating the playlist",
        [&]
        {
            // The file object is made inside the guarded edit, so an exception from its
            // constructor is reported like one from Save.
            PlaylistFile file(name, mInstrumentName, *mBrowserController);
            // The first song of a new playlist is "Song 1", whatever the current one holds.
            file.AddPresets(PathsOf(inPresets), [this] { return GetSongWord(false) + " 1"; });
            if (file.Save(true))
                return true;
            outError = kSaveRefused;
            return false;
        });
    // Runs after a failed edit as well, so the lists are reloaded whatever state the attempt left
    // on disk.
    ReloadPlaylists();
    return saved;
}

bool IPlaylistController::RenamePlaylist(const std::string& inOldName, const std::string& inNewName,
                                         std::string& outError)
{
    // With equal names the checks are skipped, as the lookup for the new name would find the
    // playlist itself; the file is still opened and saved.
    if (inNewName != inOldName)
    {
        // The comma expression stores the message and then yields false as the return value. The
        // first check that fails decides which message the user sees.
        if (!PlaylistExists(inOldName))
            return outError = "This playlist does not exist", false;
        if (PlaylistExists(inNewName))
            return outError = "This playlist already exists", false;
        if (const int32_t code = ValidateFolderName(inNewName); code != 0)
            return outError = GetNameValidationErrorMessage(code, GetPlaylistWord(false)), false;
    }
    const bool renamed =
        RunGuardedEdit(outError, "Renaming the playlist",
                       [&]
                       {
                           PlaylistFile file(inOldName, mInstrumentName, *mBrowserController);
                           file.Rename(inNewName);
                           if (file.Save(false))
                               return true;
                           outError = kSaveRefused;
                           return false;
                       });
    // A failed rename stops here: the last-change mark, the lists and the current playlist stay as
    // they were.
    if (!renamed)
        return false;
    // From here on the playlist is addressed by its new name, as the old one is no longer valid
    // after the save.
    mModel->UpdatePlaylistLastChange(inNewName);
    ReloadPlaylists();
    // The current playlist is remembered by name, so it has to follow the rename or it would go on
    // naming a playlist that is gone.
    if (inOldName == mCurrentPlaylist)
        SetCurrentPlaylistName(inNewName);
    return true;
}

bool IPlaylistController::DuplicatePlaylist(const std::string& inSourceName,
                                            const std::string& inNewName, std::string& outError)
{
    // Unlike in RenamePlaylist, an equal name is an error here, because a copy needs a name of its
    // own.
    if (inNewName == inSourceName)
        return outError = "You must select a different name", false;
    if (!PlaylistExists(inSourceName))
        return outError = "This playlist you try to duplicate does not exist", false;
    if (PlaylistExists(inNewName))
        return outError = "This playlist already exists", false;
    if (const int32_t code = ValidateFolderName(inNewName); code != 0)
        return outError = GetNameValidationErrorMessage(code, GetPlaylistWord(false)), false;
    const bool duplicated =
        RunGuardedEdit(outError, "Duplicating the playlist",
                       [&]
                       {
                           PlaylistFile source(inSourceName, mInstrumentName, *mBrowserController);
                           // The copy is a separate object owned by this lambda; source is not
                           // saved, so the original playlist's file is not rewritten by this edit.
                           std::unique_ptr<PlaylistFile> copy = source.Duplicate(inNewName);
                           if (copy->Save(true))
                               return true;
                           // A copy that cannot be saved leaves nothing behind.
                           copy->Delete();
                           outError = kSaveRefused;
                           return false;
                       });
    // Comes before the result is tested, so the lists are reloaded after a failure too; only a
    // successful copy becomes the current playlist.
    ReloadPlaylists();
    if (!duplicated)
        return false;
    SetCurrentPlaylistName(inNewName);
    return true;
}

bool IPlaylistController::DeletePlaylist(const std::string& inName)
{
    // Holds a copy of the list element, not a reference: LoadPlaylistList below refills
    // mPlaylists, while the index of the deleted playlist is still needed afterwards for the
    // renumbering. For an unlisted name it keeps its default values.
    PlaylistEntry entry;
    const auto listed =
        std::find_if(mPlaylists.begin(), mPlaylists.end(),
                     [&](const PlaylistEntry& inEntry) { return inEntry.name == inName; });
    if (listed != mPlaylists.end())
        entry = *listed;
    else
        TLOG(kPlaylistsLogCategory, eLogError,
             "[PlaylistController] Error : GetPlaylist() called with argument "
                 << inName << " which does not exist.");
    // Local to this method: the caller only gets true or false, and the text of a failure is found
    // in the log.
    std::string error;
    // Three cases follow. A named entry is deleted through its file; an empty name with index -1
    // means there is nothing to delete and returns false; an empty name with another index is a
    // nameless list entry, which is cleaned up by hand.
    if (!entry.name.empty())
    {
        if (!RunGuardedEdit(
                error, "Deleting the playlist",
                [&]
                {
                    PlaylistFile(entry.name, mInstrumentName, *mBrowserController).Delete();
                    return true;
                }))
            return false;
    }
    else if (entry.index == -1)
    {
        TLOG(kPlaylistsLogCategory, eLogWarning,
             "Error: "
                 << "The playlist " << inName << " does not exist");
        return false;
    }
    else
    {
        TLOG(kPlaylistsLogCategory, eLogWarning,
             "Cleaning an empty playlist. That should not be possible.");
        mModel->DeletePlaylist(mModel->GetPlaylistKey("", mInstrumentKeyText));
        // With an error code passed in, remove does not throw for file-system errors, and a file
        // that is already gone does not stop the cleanup.
        std::error_code ignored;
        std::filesystem::remove(
            PlaylistFile::MakePlaylistsFolder(mModel->GetDatabaseFolder(), mInstrumentName) +
                "/.json",
            ignored);
    }
    // The deleted playlist must not stay current, so the current name is cleared before the lists
    // are loaded again.
    if (inName == mCurrentPlaylist)
        SetCurrentPlaylistName("");
    LoadPlaylistList();
    for (PlaylistEntry& other : mPlaylists)
    {
        // Closes the gap the deleted playlist left: after deleting index 2 of 0 to 4, index 3
        // becomes 2 and 4 becomes 3, while 0 and 1 are not touched or saved.
        if (other.index <= entry.index)
            continue;
        --other.index;
        // The result is not used, so a playlist whose file cannot be changed is logged if it
        // throws, and the loop goes on with the others. The deletion still counts as done.
        RunGuardedEdit(error, "Renumbering the playlists",
                       [&]
                       {
                           PlaylistFile file(other.name, mInstrumentName, *mBrowserController);
                           file.SetIndex(other.index);
                           return file.Save(false);
                       });
    }
    ReloadPlaylists();
    return true;
}

void IPlaylistController::MovePlaylist(int32_t inPlaylistIndex, int32_t inTargetPosition)
{
    // -1 means the front. The check also keeps the iterator arithmetic in MoveAfter within the
    // vector; with an empty list only -1 passes.
    if (inTargetPosition < -1 || inTargetPosition >= static_cast<int32_t>(mPlaylists.size()))
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "Trying to move playlist to invalid index " << inTargetPosition);
        return;
    }
    // The two numbers are of different kinds: inPlaylistIndex is compared with the index stored in
    // the entry, inTargetPosition is a position in mPlaylists. With A B C stored as 0 1 2, moving
    // 0 after position 2 gives B C A.
    MoveAfter(mPlaylists, inTargetPosition,
              [&](const PlaylistEntry& inEntry) { return inEntry.index == inPlaylistIndex; });
    std::string error;
    // Every playlist is written again with its position as index, because one move can shift many
    // others. The stored indices then run from 0 without gaps or duplicates if all saves succeed.
    for (size_t i = 0; i < mPlaylists.size(); ++i)
    {
        PlaylistEntry& entry = mPlaylists[i];
        RunGuardedEdit(error, "Moving the playlist",
                       [&]
                       {
                           PlaylistFile file(entry.name, mInstrumentName, *mBrowserController);
                           file.SetIndex(static_cast<int32_t>(i));
                           return file.Save(false);
                       });
        entry.index = static_cast<int32_t>(i);
    }
    // mPlaylists already has the new order and indices, so only the menu is asked to rebuild; the
    // list is not loaded again.
    PostMenuRebuild(true);
}

// --- Songs -------------------------------------------------------------------------------------

bool IPlaylistController::AddSong(const std::string& inPlaylistName, const std::string& inSongName,
                                  std::string& outError, bool inAutoRename)
{
    // A copy, because validation may add a suffix. The file gets the adjusted name, while the
    // caller's string stays unchanged.
    std::string name = inSongName;
    if (!ValidateSongName(inPlaylistName, name, outError, inAutoRename))
        return false;
    const bool added =
        RunGuardedEdit(outError, "Adding the song",
                       [&]
                       {
                           PlaylistFile file(inPlaylistName, mInstrumentName, *mBrowserController);
                           file.AddSong(name, -1);
                           if (file.Save(false))
                               return true;
                           outError = kSaveRefused;
                           return false;
                       });
    // Called whether or not the song was saved, so what is shown is brought up to date after a
    // failure too.
    OnPlaylistModified(inPlaylistName);
    return added;
}

bool IPlaylistController::RenameSong(const std::string& inPlaylistName,
                                     const std::string& inOldName, const std::string& inNewName,
                                     std::string& outError)
{
    // Nothing to do counts as success, and the file is neither opened nor saved. Without this the
    // check for the new name would find the song itself and refuse.
    if (inOldName == inNewName)
        return true;
    const std::string key = ExistenceKeyText();
    // Both lookups use the same playlist and key: the old name must be present and the new one
    // free. The new name's spelling is checked last.
    if (!mModel->SongExists(inPlaylistName, key, inOldName))
        return outError = "This song does not exist", false;
    if (mModel->SongExists(inPlaylistName, key, inNewName))
        return outError = "This song already exists", false;
    if (const int32_t code = ValidateFolderName(inNewName); code != 0)
        return outError = GetNameValidationErrorMessage(code, GetSongWord(false)), false;
    const bool renamed =
        RunGuardedEdit(outError, "Renaming the song",
                       [&]
                       {
                           PlaylistFile file(inPlaylistName, mInstrumentName, *mBrowserController);
                           file.RenameSong(inOldName, inNewName);
                           if (file.Save(false))
                               return true;
                           outError = kSaveRefused;
                           return false;
                       });
    OnPlaylistModified(inPlaylistName);
    return renamed;
}

bool IPlaylistController::RemoveSongs(const std::string& inPlaylistName,
                                      const std::vector<std::string>& inSongNames)
{
    // This method has no error output, so the text ends here; a thrown error is still logged by
    // RunGuardedEdit.
    std::string error;
    const bool removed =
        RunGuardedEdit(error, "Removing songs",
                       [&]
                       {
                           PlaylistFile file(inPlaylistName, mInstrumentName, *mBrowserController);
                           // All songs are removed from one file object and saved once at the end.
                           // If a call throws, the loop ends and that final save is not reached.
                           for (const std::string& name : inSongNames)
                               file.DeleteSong(name);
                           return file.Save(true);
                       });
    OnPlaylistModified(inPlaylistName);
    return removed;
}

bool IPlaylistController::MoveSongs(const std::string& inPlaylistName,
                                    std::vector<PlaylistSong>& ioSongs,
                                    const std::vector<PlaylistSong>& inMoved,
                                    int32_t inTargetPosition)
{
    // Returns before ioSongs is touched, so a refused move leaves the caller's order as it was.
    if (inTargetPosition < -1 || inTargetPosition >= static_cast<int32_t>(ioSongs.size()))
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "Trying to move songs to invalid index " << inTargetPosition);
        return false;
    }
    // A song counts as moved when index and key both match, so the old indices must still be in
    // place here; the renumbering has to come after this step. ioSongs itself is reordered, and
    // the caller keeps the new order even if the file edit below fails.
    MoveAfter(ioSongs, inTargetPosition,
              [&](const PlaylistSong& inSong)
              {
                  return std::any_of(inMoved.begin(), inMoved.end(),
                                     [&](const PlaylistSong& inOther) {
                                         return inOther.index == inSong.index &&
                                                inOther.key == inSong.key;
                                     });
              });
    std::string error;
    return RunGuardedEdit(
        error, "Moving songs",
        [&]
        {
            PlaylistFile file(inPlaylistName, mInstrumentName, *mBrowserController);
            for (size_t d = 0; d < ioSongs.size(); ++d)
            {
                ioSongs[d].index = static_cast<int32_t>(d);
                // Songs are looked up by name; one that the file does not have is skipped, though
                // its entry in ioSongs still gets its new index.
                if (JsonData::Song* song = file.FindSong(ioSongs[d].name))
                {
                    song->idx = static_cast<int32_t>(d);
                    // The model is given the same index as the file's record, so that both agree
                    // on the order.
                    mModel->SetSongIndex(file.GetKey(), song->name, song->idx);
                }
            }
            // The file lists its songs in their order too.
            auto& songs = file.GetRecord().songs;
            // The sort is stable, so songs with equal idx, such as one missing from ioSongs that
            // kept its old number, stay in their previous relative order.
            std::stable_sort(songs.begin(), songs.end(),
                             [](const JsonData::Song& inA, const JsonData::Song& inB)
                             { return inA.idx < inB.idx; });
            return file.Save(false);
        });
}

// --- Preset entries ------------------------------------------------------------------------------

bool IPlaylistController::RenamePreset(const std::string& inPlaylistName,
                                       const std::string& inOldName, const std::string& inUuid,
                                       const std::string& inNewName, std::string& outError)
{
    // inOldName serves only for this comparison; the entry itself is found by its uuid.
    if (inNewName == inOldName)
        return true;
    if (const int32_t code = ValidateFolderName(inNewName); code != 0)
        return outError = GetNameValidationErrorMessage(code, GetPresetWord(false)), false;
    const bool renamed =
        RunGuardedEdit(outError, "Renaming the preset",
                       [&]
                       {
                           PlaylistFile file(inPlaylistName, mInstrumentName, *mBrowserController);
                           // An unknown uuid gets its own message and ends the edit before Save,
                           // so the file is not rewritten.
                           if (!file.RenamePreset(inUuid, inNewName))
                           {
                               outError = "This preset does not exist.";
                               return false;
                           }
                           if (file.Save(false))
                               return true;
                           outError = kSaveRefused;
                           return false;
                       });
    // Unlike the song edits, this one refreshes only after success, since a failed rename reports
    // through outError alone.
    if (renamed)
        OnPlaylistModified(inPlaylistName);
    return renamed;
}

bool IPlaylistController::AddPresets(const DraggedPresets& inPresets,
                                     const std::string& inPlaylistName, int32_t inTargetPosition)
{
    std::string error;
    const bool added = RunGuardedEdit(
        error, "Adding presets",
        [&]
        {
            PlaylistFile file(inPlaylistName, mInstrumentName, *mBrowserController);
            // A drop at a position is made by the view with
            // MoveLastItems afterwards.
            if (inTargetPosition == -1)
                file.AddPresets(PathsOf(inPresets), [this] { return GetSongWord(false) + " 1"; });
            return file.Save(true);
        });
    // Runs after a failed edit as well, before the result goes back to the caller.
    RefreshIfCurrentListed();
    return added;
}

bool IPlaylistController::RemovePresets(const std::set<int32_t>& inItemIndices)
{
    // Taken before anything changes, because the indices refer to the current mItems. Song headers
    // are not filtered out here, so entries without a uuid are passed over in the loops below.
    const std::vector<PlaylistPresetInfo> entries = GetPresetsOfItems(inItemIndices);
    std::vector<std::string> uuids;
    for (const PlaylistPresetInfo& entry : entries)
    {
        if (entry.uuid.empty())
            continue;
        uuids.push_back(entry.uuid);
        // A removed preset also leaves the copied items, as its file is deleted below and a later
        // paste would otherwise refer to it. Headers are kept, and the comparison is by uuid, so
        // other presets with the same name stay.
        mCopiedItems.erase(std::remove_if(mCopiedItems.begin(), mCopiedItems.end(),
                                          [&](const PlaylistItem& inItem) {
                                              return !inItem.isSongHeader &&
                                                     inItem.preset.uuid == entry.uuid;
                                          }),
                           mCopiedItems.end());
    }
    std::string error;
    return RunGuardedEdit(error, "Removing presets",
                          [&]
                          {
                              PlaylistFile file(mCurrentPlaylist, mInstrumentName,
                                                *mBrowserController);
                              // Every song is searched, because the selection can span several
                              // songs and the uuid list does not say which song an entry belongs
                              // to.
                              for (JsonData::Song& song : file.GetRecord().songs)
                                  PlaylistFile::RemovePresetEntries(song, uuids);
                              // The entries were already taken out of the songs above, so the
                              // record saved afterwards no longer lists the presets whose files
                              // are deleted here.
                              for (const PlaylistPresetInfo& entry : entries)
                                  if (!entry.uuid.empty())
                                      file.DeletePresetFile(entry.filePath);
                              return file.Save(true);
                          });
}

bool IPlaylistController::MovePresets(const std::string& inPlaylistName,
                                      std::vector<PlaylistItem>& ioItems,
                                      const std::vector<PlaylistPresetInfo>& inMoved,
                                      int32_t inTargetPosition)
{
    TLOG(kPlaylistsLogCategory, eLogInfo,
         "Order Presets in playlist " << inPlaylistName << " moving to index " << inTargetPosition);
    if (inTargetPosition < -1 || inTargetPosition >= static_cast<int32_t>(ioItems.size()))
    {
        TLOG(kPlaylistsLogCategory, eLogError,
             "Trying to move presets to invalid index " << inTargetPosition);
        return false;
    }
    // Entries before the first song header belong to no song and would leave the playlist:
    // "before everything" is the start of the first song.
    int32_t target = inTargetPosition;
    // With H1 a b H2 c, moving c to -1 becomes a move to 0 and gives H1 c a b H2, so c is now the
    // first entry of the first song.
    if (target == -1 && !ioItems.empty() && ioItems.front().isSongHeader)
        target = 0;
    // Collects the uuids for quick lookup. Empty ones are left out, as they would match every
    // entry that has no uuid.
    std::set<std::string> moved;
    for (const PlaylistPresetInfo& entry : inMoved)
        if (!entry.uuid.empty())
            moved.insert(entry.uuid);
    // Headers never move, so an entry changes its song by passing one: with H1 a H2 b, moving a
    // after position 2 gives H1 H2 a b, and a now belongs to the second song.
    MoveAfter(ioItems, target,
              [&](const PlaylistItem& inItem)
              { return !inItem.isSongHeader && moved.count(inItem.preset.uuid) != 0; });
    std::string error;
    return RunGuardedEdit(error, "Moving presets",
                          [&]
                          {
                              PlaylistFile file(inPlaylistName, mInstrumentName,
                                                *mBrowserController);
                              // The songs of the file are set from the whole reordered list, not
                              // just the moved entries, so ioItems must hold the complete
                              // playlist.
                              file.SetSongsFromItems(ioItems);
                              return file.Save(true);
                          });
}

bool IPlaylistController::MoveLastItems(const std::string& inPlaylistName, int32_t inCount,
                                        int32_t inTarget)
{
    // -2 is the value PlaylistDropLogic returns for no position; the call then ends before the
    // current playlist is switched.
    if (inTarget == -2)
        return false;
    // Has to come first, because mItems and mCurrentPlaylist are read below and must belong to the
    // playlist whose last items are moved.
    SetCurrentPlaylistName(inPlaylistName);
    std::set<int32_t> indices;
    const int32_t count = static_cast<int32_t>(mItems.size());
    // Asking for more items than there are is allowed: with 5 items and a count of 2 the indices
    // are 3 and 4, with 2 items and a count of 3 the loop starts at -1, skips it and takes 0 and
    // 1.
    for (int32_t i = count - inCount; i < count; ++i)
        if (i >= 0)
            indices.insert(i);
    // MovePresets reorders the vector it is given, so it works on a copy; mItems is left to the
    // refresh that follows, which runs after a failed move too.
    std::vector<PlaylistItem> items = mItems;
    const bool moved = MovePresets(mCurrentPlaylist, items, GetPresetsOfItems(indices), inTarget);
    RefreshIfCurrentListed();
    return moved;
}

void IPlaylistController::CopyItems(const std::set<int32_t>& inItemIndices)
{
    // Records where the items come from, as the current playlist may change before they are used.
    // An earlier copy is replaced, and an empty selection leaves nothing copied.
    mCopiedFromPlaylist = mCurrentPlaylist;
    mCopiedItems.clear();
    // Stale indices and song headers are skipped without an error, so fewer items than selected
    // may be copied. They are copied by value in ascending index order, whatever the order of
    // selection.
    for (const int32_t index : inItemIndices)
        if (index >= 0 && static_cast<size_t>(index) < mItems.size() &&
            !mItems[static_cast<size_t>(index)].isSongHeader)
            mCopiedItems.push_back(mItems[static_cast<size_t>(index)]);
}

// The result follows the ascending order of the set and can be shorter than it, since indices
// outside mItems are dropped. Headers are included with whatever their preset field holds, so
// callers have to test the uuid.
std::vector<PlaylistPresetInfo>
IPlaylistController::GetPresetsOfItems(const std::set<int32_t>& inItemIndices) const
{
    std::vector<PlaylistPresetInfo> presets;
    for (const int32_t index : inItemIndices)
        if (index >= 0 && static_cast<size_t>(index) < mItems.size())
            presets.push_back(mItems[static_cast<size_t>(index)].preset);
    return presets;
}

// Gives one song for each valid index, so a song can appear more than once when several of its
// items are selected. MoveSongs copes with that, as it only asks whether any element matches.
std::vector<PlaylistSong>
IPlaylistController::GetSongsOfItems(const std::set<int32_t>& inItemIndices) const
{
    std::vector<PlaylistSong> songs;
    for (const int32_t index : inItemIndices)
        if (index >= 0 && static_cast<size_t>(index) < mItems.size())
            songs.push_back(mItems[static_cast<size_t>(index)].song);
    return songs;
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
