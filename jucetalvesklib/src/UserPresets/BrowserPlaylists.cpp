/*
 * Connects the preset browser to its playlists and tags, and fills the database from files during
 * a population. The browser-facing object mostly forwards to one playlist controller and one tags
 * model, adding range checks where a row, song or playlist index comes in from outside. Row
 * indices count song headers and presets in one sequence, while songs and playlists have their own
 * numbering. The population hooks share that same controller by reference: they write playlist and
 * tag files or sync them to the database, then post a reload to the message thread.
 * InstallPlaylists builds both objects and has to hand over the playlists before the hooks.
 */
#include "jucetalvesklib/src/UserPresets/BrowserPlaylists.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <juce_events/juce_events.h>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/text/TextHelpers.h"
#include "jucetalvesklib/src/Json/PlaylistFile.h"
#include "jucetalvesklib/src/Json/StoredPaths.h"
#include "jucetalvesklib/src/Json/TagFile.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/UserPresets/PlaylistController.h"
#include "jucetalvesklib/src/UserPresets/PlaylistEditGuard.h"
#include "jucetalvesklib/src/UserPresets/PlaylistLegacyImporter.h"
#include "jucetalvesklib/src/UserPresets/TagsModel.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
namespace
{
namespace fs = std::filesystem;
} // namespace

BrowserPlaylists::BrowserPlaylists(PresetBrowserController& inBrowser,
                                   IPresetManager* inPresetManager)
    : mBrowser(inBrowser), mController(std::make_unique<PlaylistController>(
                               &inBrowser.GetModel(), inPresetManager, &inBrowser)),
      mTags(std::make_unique<TagsModel>(inBrowser))
{
}

// Defined here because the header only forward-declares the controller and the tags model, and a
// unique_ptr needs the complete type to delete what it owns.
BrowserPlaylists::~BrowserPlaylists() = default;

void BrowserPlaylists::ReloadPlaylists()
{
    mController->ReloadPlaylists();
}

bool BrowserPlaylists::IsActive() const
{
    return mController->IsMenuShowingCurrent();
}

// Gives empty text for an index outside the list and for a song header, which has no file. With
// one song of two presets, index 0 is the header and gives "", 1 and 2 give paths, and 3 is out of
// range. GetBrowsedPreset relies on this to tell presets from headers.
std::string BrowserPlaylists::GetEntryPath(int32_t inIndex) const
{
    const auto& items = mController->GetItems();
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= items.size() ||
        items[static_cast<size_t>(inIndex)].isSongHeader)
        return {};
    return items[static_cast<size_t>(inIndex)].preset.filePath;
}

int32_t BrowserPlaylists::GetItemCount() const
{
    return static_cast<int32_t>(mController->GetItems().size());
}

int32_t BrowserPlaylists::GetCurrentItemIndex() const
{
    return mController->GetCurrentItem();
}

std::string BrowserPlaylists::GetCurrentSongName() const
{
    return mController->GetCurrentSongName();
}

std::string BrowserPlaylists::GetCurrentEntryName() const
{
    const int32_t current = mController->GetCurrentItem();
    const auto& items = mController->GetItems();
    if (current < 0 || static_cast<size_t>(current) >= items.size() ||
        items[static_cast<size_t>(current)].isSongHeader)
        return {};
    return items[static_cast<size_t>(current)].preset.name;
}

void BrowserPlaylists::SetCurrentPlaylistName(const std::string& inName)
{
    mController->SetCurrentPlaylistName(inName);
}

bool BrowserPlaylists::SelectItem(int32_t inIndex, bool inFlag)
{
    return mController->SelectItem(inIndex, inFlag);
}

bool BrowserPlaylists::SelectNextPreset()
{
    return mController->SelectNextPreset();
}

bool BrowserPlaylists::SelectPreviousPreset()
{
    return mController->SelectPreviousPreset();
}

// Success is measured by comparing the current item before and after the step, so a call that ends
// on the same row, for instance at the end of the list, reports false.
bool BrowserPlaylists::SelectNextOrPreviousSong(bool inForward)
{
    const int32_t before = mController->GetCurrentItem();
    mController->SelectNextOrPreviousSong(inForward);
    return mController->GetCurrentItem() != before;
}

bool BrowserPlaylists::SelectPresetInSong(int32_t inIndex)
{
    // Only a playlist with entries takes a program change.
    return !mController->GetItems().empty() && mController->SelectPresetFromSongCursor(inIndex);
}

void BrowserPlaylists::SetBrowsedItem(int32_t inIndex, bool inScroll)
{
    // inScroll does not reach this call, which gets a fixed false; it only decides whether
    // ShowItem follows once the focus is set.
    mController->SetFocusedItem(inIndex, false);
    if (inScroll)
        mController->ShowItem(inIndex);
}

void BrowserPlaylists::EnsureBrowsedItem()
{
    mController->FocusFirstPresetUnlessCurrent();
}

void BrowserPlaylists::BrowseSong(bool inForward)
{
    inForward ? mController->FocusNextSong() : mController->FocusPreviousSong();
}

void BrowserPlaylists::BrowsePresetEntry(bool inForward)
{
    inForward ? mController->FocusNextPreset() : mController->FocusPreviousPreset();
}

void BrowserPlaylists::LoadBrowsedItem()
{
    mController->SelectFocusedItem();
}

// Turns a position in the controller's playlist list into a name, as the controller switches by
// name. An index out of range changes nothing and gives false; a valid one gives true even if that
// playlist was current already.
bool BrowserPlaylists::SelectPlaylistAtIndex(int32_t inIndex)
{
    const auto& playlists = mController->GetPlaylists();
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= playlists.size())
        return false;
    mController->SetCurrentPlaylistName(playlists[static_cast<size_t>(inIndex)].name);
    // The cursor counts the songs of one playlist, so the old position must not carry over to the
    // new one. This goes straight to the controller because SetSongCursor of this class refuses
    // negative values.
    mController->SetSongCursor(-1);
    return true;
}

void BrowserPlaylists::StopBackgroundWork()
{
    mController->StopImport();
}

// Accepts only an existing song of the current playlist: with three songs, 0 to 2 pass, while -1
// and 3 return false and leave the cursor where it was.
bool BrowserPlaylists::SetSongCursor(int32_t inIndex)
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mController->GetSongsOfCurrent().size())
        return false;
    mController->SetSongCursor(inIndex);
    return true;
}

// Keeps the controller's order, so a position in the result is the index that
// SelectPlaylistAtIndex expects, as long as the list is not reloaded in between.
std::vector<std::string> BrowserPlaylists::GetPlaylistNames() const
{
    std::vector<std::string> names;
    for (const PlaylistEntry& playlist : mController->GetPlaylists())
        names.push_back(playlist.name);
    return names;
}

int32_t BrowserPlaylists::GetSongCount() const
{
    return static_cast<int32_t>(mController->GetSongsOfCurrent().size());
}

// Passes the index on unchecked, unlike SetSongCursor, so a value such as -1 reaches the
// controller.
void BrowserPlaylists::SetSelectedSong(int32_t inIndex)
{
    mController->SetSongCursor(inIndex);
}

int32_t BrowserPlaylists::GetBrowsedItemIndex() const
{
    return mController->GetFocusedItem();
}

BrowseStatus BrowserPlaylists::GetBrowsedItemStatus() const
{
    BrowseStatus status;
    status.mItemText = mController->FormatFocusedEntryName(true);
    // The text must be tested too: if focus and current item both held -1, the indices would be
    // equal and a status without an entry would count as loaded.
    status.mIsLoaded =
        !status.mItemText.empty() && mController->GetFocusedItem() == mController->GetCurrentItem();
    return status;
}

PresetDataId BrowserPlaylists::GetBrowsedPreset() const
{
    const std::string path = GetEntryPath(mController->GetFocusedItem());
    return path.empty() ? PresetDataId() : mBrowser.GetPresetIdFromPath(path);
}

void BrowserPlaylists::BrowseCurrentItem()
{
    mController->SetFocusedItem(mController->GetCurrentItem(), false);
}

void BrowserPlaylists::Deactivate()
{
    mController->ExitPlaylists();
}

void BrowserPlaylists::SetMenuSelection(int32_t inIndex)
{
    if (IPlaylistsMenu* menu = mController->GetPlaylistsMenu())
        menu->SetCurrentIndex(inIndex);
}

void BrowserPlaylists::ReloadTags()
{
    mTags->ReloadAndRebuildView();
}

void BrowserPlaylists::SelectTagInList(const std::string& inTagName)
{
    // Choosing the tag that is current already ends here, so no view rebuild is scheduled for it.
    if (mTags->GetCurrentTagName() == inTagName)
        return;
    mTags->SetCurrentTagName(inTagName);
    mTags->RebuildViewLater(false);
}

void BrowserPlaylists::ReplacePresetPathInTag(const std::string& inTagName,
                                              const std::string& inOldPath,
                                              const std::string& inNewPath)
{
    TagEntry tag;
    tag.name = inTagName;
    // A failed replacement shows up only in the log, since the method returns nothing to its
    // caller.
    if (!mTags->ReplacePresetInTag(inOldPath, inNewPath, tag))
        TLOG("playlists", eLogError,
             "Tag " << inTagName << " still names " << inOldPath << " instead of " << inNewPath);
}

// --- Population hooks ------------------------------------------------------------------------

PlaylistPopulationHooks::PlaylistPopulationHooks(PresetBrowserController& inBrowser,
                                                 PlaylistController& inController,
                                                 std::string inLegacyDataRoot)
    : mBrowser(inBrowser), mController(inController), mLegacyDataRoot(std::move(inLegacyDataRoot))
{
}

// Lets a population that may run on another thread trigger a reload, which then happens later on
// the message thread and not before this method returns.
void PlaylistPopulationHooks::PostReload()
{
    // Asks for the message manager without creating one: where there is no message loop, the
    // reload is skipped.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    // The lambda captures the controller and its token but not the hooks object, which may be gone
    // when it runs. The token is held weakly so that it can expire with the controller; a shared
    // copy would keep it alive and the test would be pointless.
    std::weak_ptr<int> alive = mController.GetAliveToken();
    PlaylistController* controller = &mController;
    juce::MessageManager::callAsync(
        [alive, controller]
        {
            if (!alive.expired())
                controller->ReloadPlaylists();
        });
}

// Returns the importer's own result, so true can also mean that the migration ran but found no
// playlists; in that case nothing is written and no reload is posted.
bool PlaylistPopulationHooks::ImportLegacyPlaylists()
{
    PlaylistLegacyImporter importer(mLegacyDataRoot, mBrowser.GetModel().GetDatabaseFolder());
    const bool migrated = importer.ImportLegacySVR();
    if (migrated && !importer.GetImportedPlaylists().empty())
    {
        // Has to come before PostReload, so that the reload finds the imported playlists.
        mController.WriteImportedPlaylists(importer.GetImportedPlaylists());
        PostReload();
    }
    return migrated;
}

void PlaylistPopulationHooks::RemovePlaylistsWithoutFile()
{
    mController.RemoveMissingPlaylists();
}

// Merges playlists found as folders on disk into their playlist files. Each playlist is a guarded
// edit of its own; songs are put in order, their slots are brought to uuid folders, and only then
// is the file saved or synced.
void PlaylistPopulationHooks::SavePlaylistTree(const std::string& inInstrumentName,
                                               const std::vector<ScannedPlaylist>& inPlaylists)
{
    // An id of 0 stands for an unknown instrument name. Nothing of the tree is imported then, and
    // no reload is posted.
    if (GetInstrumentIdFromFullName(inInstrumentName) == 0)
    {
        TLOG("playlists", eLogWarning,
             "Playlists of " << inInstrumentName << " skipped: no instrument of that name");
        return;
    }
    PresetBrowserModel& model = mBrowser.GetModel();
    for (const ScannedPlaylist& scanned : inPlaylists)
    {
        if (!PlaylistFile::IsValidName(scanned.mName))
            continue;
        std::string error;
        RunGuardedEdit(
            error, "Saving a scanned playlist",
            [&]
            {
                PlaylistFile file(scanned.mName, inInstrumentName, mBrowser);
                // Only copies the file did not list yet make the start write it.
                bool added = false;
                // Songs the file does not know yet follow in name order, not the file system's.
                std::vector<const ScannedSong*> songs;
                for (const ScannedSong& song : scanned.mSongs)
                    songs.push_back(&song);
                // Sorts pointers because the scan result is const and its songs need not be
                // copied; the pointers stay valid as inPlaylists outlives the edit.
                std::stable_sort(songs.begin(), songs.end(),
                                 [](const ScannedSong* inA, const ScannedSong* inB)
                                 { return NaturalLess(inA->mName, inB->mName); });
                for (const ScannedSong* scannedSong : songs)
                {
                    const ScannedSong& song = *scannedSong;
                    if (!PlaylistFile::IsValidName(song.mName))
                        continue;
                    std::vector<std::pair<std::string, std::string>> entries;
                    for (const auto& [slot, path] : song.mSlotPresets)
                    {
                        if (IsEntryUuid(slot))
                        {
                            entries.emplace_back(slot, path);
                            continue;
                        }
                        // A folder of an older layout gets an entry uuid of its own.
                        const std::string uuid = MakeEntryUuid();
                        // The slot is the folder holding the preset file, so ".../Song/3/Bass"
                        // gives from ".../Song/3" and to ".../Song/<uuid>". The file keeps its
                        // name; only its folder is renamed.
                        const fs::path from = fs::path(path).parent_path();
                        const fs::path to = from.parent_path() / uuid;
                        std::error_code renameError;
                        // The overload with an error code reports a failed rename without
                        // throwing, so only this entry is left out and the song's other slots are
                        // still handled.
                        fs::rename(from, to, renameError);
                        if (renameError)
                        {
                            TLOG("playlists", eLogError,
                                 "Playlist " << scanned.mName << ": " << from.string()
                                             << " not renamed: " << renameError.message());
                            continue;
                        }
                        const std::string moved = (to / fs::path(path).filename()).string();
                        // The database row still holds the path from before the rename and must
                        // follow the file, or it would point into a folder that is gone.
                        model.UpdatePresetFilePath(path, MakeComparablePath(moved, true));
                        entries.emplace_back(uuid, moved);
                    }
                    // The call stands left of the || on purpose: with added first,
                    // short-circuiting would skip AddExistingPresets for the songs after the first
                    // one that added something.
                    added = file.AddExistingPresets(song.mName, entries) || added;
                }
                return added ? file.Save(true) : file.SyncToDatabase();
            });
    }
    // One reload covers the whole tree, and it is posted even if no playlist gained an entry.
    PostReload();
}

void PlaylistPopulationHooks::ImportTagFile(const DefaultTagTable::DefaultTag& inTag)
{
    try
    {
        // A file there is the user's: the start mirrors it into the database and never rewrites
        // it; only a tag without one gets its file.
        TagFile file(std::string(inTag.mName), mBrowser);
        // Only eMissing leads to a save. A file that exists but could not be read goes to the sync
        // branch, so this method does not overwrite it.
        if (file.GetReadResult() == TagJsonFile::EReadResult::eMissing)
            file.Save(true);
        else
            file.SyncToDatabase();
    }
    catch (const std::exception& inError)
    {
        TLOG("init", eLogError, "Tag " << inTag.mName << " not imported: " << inError.what());
    }
}

std::string GetLegacyProjectsDataRoot()
{
    const std::string& common = CSingleton<Resources>::GetInstance()->GetProgramDataPath();
    // An empty base path stays empty, which turns the migration off; appending to it would give
    // "/Talvesk", a folder at the root of the file system.
    return common.empty() ? std::string() : common + "/Talvesk";
}

PlaylistController& InstallPlaylists(PresetBrowserController& ioBrowser,
                                     IPresetManager* inPresetManager)
{
    auto playlists = std::make_unique<BrowserPlaylists>(ioBrowser, inPresetManager);
    // Taken before the move below empties the pointer. The move passes on ownership without
    // relocating the object, so the reference stays good for the hooks and the caller while the
    // browser keeps its playlists.
    PlaylistController& controller = playlists->GetController();
    ioBrowser.SetPlaylists(std::move(playlists));
    ioBrowser.SetPopulationHooks(std::make_unique<PlaylistPopulationHooks>(
        ioBrowser, controller, GetLegacyProjectsDataRoot()));
    return controller;
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
