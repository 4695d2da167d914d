// Which list the browser shows, loads from the result list, a path or a playlist, the browser's
// current preset after every load, and stepping: a row at a time for the arrows and keys, whole
// or fractional steps for a hardware encoder, and through the active playlist.
#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetLoader.h"
#include "jucetalvesklib/src/PresetBrowser/IOutputHWManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/Utils/Accessibility.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

// Above one half on purpose of the arithmetic: after a step the remainder is at most 0.45 short of
// the row, so a small turn back does not undo the step at once.
constexpr float kStepThreshold = 0.55f;
// The mode whose list keeps the filters when it is left for mode 0.
constexpr int32_t kUserPresetsMode = 3;

bool FileIsThere(const std::string& inPath)
{
    // A path that cannot be examined counts as missing instead of throwing. A folder counts as
    // present, since only existence is tested.
    std::error_code error;
    const fs::file_status status = fs::status(inPath, error);
    return !error && fs::exists(status);
}

// A true modulo: the sum may be negative.
int64_t Modulo(int64_t inValue, int64_t inCount)
{
    // In C++ the remainder takes the sign of the left value: -1 % 5 is -1, which becomes 4 here.
    // inCount must be above zero.
    const int64_t rest = inValue % inCount;
    return rest < 0 ? rest + inCount : rest;
}
} // namespace

std::string PresetBrowserController::PresetsRoot() const
{
    // The folder of the database file comes first, and the manager's own setting is used when
    // there is no controller yet or its database has no path.
    if (mManager.HasPresetBrowserController())
    {
        const std::string database = mManager.GetPresetBrowserController().GetDatabaseFilePath();
        if (!database.empty())
            return fs::path(database).parent_path().generic_string();
    }
    return mManager.GetPresetsRootFolderPath();
}

void PresetBrowserController::SetBrowseMode(int32_t inMode, bool inClearFilters)
{
    const int32_t old = mModel->GetBrowseMode();
    // Choosing the current mode again does nothing, so filters, scroll position and cursor stay as
    // they are.
    if (inMode == old)
        return;
    // Set before the refreshes below, so that they work on the new mode. The old mode was saved
    // above because the choices that follow depend on both.
    mModel->SetBrowseMode(inMode);
    if (inMode == 0)
    {
        // inClearFilters counts only on the way to mode 0, and even then the filters stay when
        // mode 3 is left.
        if (inClearFilters && old != kUserPresetsMode)
            ClearSearchAndFilters(true);
        else
            RefreshPresetList(true, true);
    }
    else
    {
        // Entering any other mode but 3 clears the filters, whatever inClearFilters says.
        if (inMode != kUserPresetsMode)
            ClearSearchAndFilters(false);
        if (IResultListView* list = mBrowserView ? mBrowserView->GetResultList() : nullptr)
            list->ScrollToStart();
        RefreshPresetList(true, true);
    }
    // The hardware hears about it only when mode 1 is entered or left: going from 0 to 2 sends
    // nothing, going from 1 to 0 sends false.
    if (IOutputHWManager* hardware = GetHardwareManager(); hardware && (inMode == 1 || old == 1))
        hardware->SetLiked(inMode == 1);
    // The cursor may point at something that the new mode does not show. A valid one is clicked
    // again, an invalid one is moved to a valid place.
    if (mBrowseCursor != nullptr)
    {
        if (IsCursorItemValid())
            ClickBrowseNodeView(*mBrowseCursor);
        else
            MoveBrowseCursor(-1, 2, true);
    }
    SendBrowseStatusToHardware(GetBrowseStatus());
    // Comes last, once the refresh was asked for, so that the current preset is selected again in
    // the new list if it is there.
    SelectResultByPath(mModel->GetCurrentPath());
}

bool PresetBrowserController::LoadResultAt(int32_t inIndex)
{
    const std::vector<PresetRow>& rows = mModel->GetResults();
    if (inIndex < 0 || inIndex >= static_cast<int32_t>(rows.size()))
        return false;
    // A copy and not a reference, because the calls below may change the result list while the row
    // is still in use.
    const PresetRow row = rows[static_cast<size_t>(inIndex)];
    std::string resolved;
    // All checks come before any state changes, so a refused row leaves the current preset as it
    // was.
    if (row.mFilePath.empty() || !mModel->ResolvePresetPath(row.mFilePath, resolved) ||
        RefuseUnreadablePreset(resolved))
        return false;
    // A row with instrument id 0 does not become the current preset. PickRelativePreset passes
    // over such rows as well.
    if (row.mId.mInstrumentId != 0)
        mModel->SetCurrentPreset(row, row.mFilePath, inIndex);
    mManager.RememberCurrentPreset(0);
    PresetLoadRequest request;
    // The request carries the path as the row stores it. The resolved form served only for the
    // checks above.
    request.mPath = row.mFilePath;
    request.mAsync = 1;
    SubmitLoadRequest(request);
    return true;
}

bool PresetBrowserController::LoadPresetFromPath(bool inAsync, uint32_t inSlot,
                                                 const std::string& inPath, int32_t inRequestCode,
                                                 bool /*inFlag*/)
{
    // An empty path is refused for slot 0 only. For another slot it skips the file checks below
    // and is passed on with the request.
    if (inSlot == 0 && inPath.empty())
        return false;
    CTiming timing("Talvesk::JuceTalveskLib::PresetBrowserController::LoadPresetFromPath", eLogInfo,
                   "timing");
    if (mManager.IsBlockingPresetLoads())
    {
        TLOG("preset", eLogWarning,
             "Do not load the preset when we changed its info through the info panel");
        return false;
    }
    std::string path = inPath;
    std::string resolved;
    std::string below;
    // A path that names a file of the presets root (a row's, an undo step's in its "tmp") is read
    // only when it resolves to a file there; other files (a staged pack) are the program's own.
    if (!path.empty() && PathBelowFolder(path, mModel->GetDatabaseFolder(), below) &&
        !(ResolveComparablePath(path, resolved) &&
          PathBelowFolder(resolved, mModel->GetDatabaseFolder(), below)))
    {
        TLOG("preset", eLogError,
             "Preset path " << path << " leads out of the presets root: not loaded");
        return false;
    }
    // The path as given is tried first, and only when no such file exists is it read as relative
    // to the presets root.
    if (!path.empty() && !FileIsThere(path))
    {
        // A path relative to the presets root, which it may not leave.
        const std::string root = PresetsRoot();
        // Leading slashes are cut off, since joining an absolute path to the root would drop the
        // root: "/Bank/Soft" becomes "Bank/Soft". A path made up of slashes alone becomes empty.
        const std::string relative = path.substr(path.find_first_not_of("/\\") == std::string::npos
                                                     ? path.size()
                                                     : path.find_first_not_of("/\\"));
        const fs::path joined = fs::path(root) / relative;
        if (root.empty() || !mModel->ResolvePresetPath(joined.generic_string(), resolved, true))
        {
            TLOG("preset", eLogError,
                 "Preset path " << inPath << " leaves the presets root " << root << ": not loaded");
            return false;
        }
        path = resolved;
    }
    // Tested before the request, so that a missing or damaged file is reported at once and nothing
    // is submitted.
    if (!path.empty() && RefuseUnreadablePreset(path))
        return false;
    PresetLoadRequest request;
    request.mPath = path;
    request.mPart = inSlot;
    // Clears the bit of value 2 and keeps the others: a code of 3 becomes 1, and 2 becomes 0.
    request.mSecondIndex = inRequestCode & ~2;
    request.mAsync = inAsync ? 1 : 0;
    // The slot also serves as the entry id, so a load into slot 0 takes the selection off the
    // playlist.
    SubmitLoadRequest(request, static_cast<int32_t>(inSlot));
    return true;
}

bool PresetBrowserController::RefuseUnreadablePreset(const std::string& inPath)
{
    // Reads the whole file as a trial and throws the result away. Flags of 0 ask for neither the
    // file-name check nor a migration. True means refused, and the user has then been notified.
    PresetData preset;
    if (PresetData::ReadPresetFile(inPath, preset, 0))
        return false;
    TLOG("preset", eLogError, "Preset " << inPath << " not loaded: it does not read as a preset");
    // The file is looked for only after the read has failed, to tell a missing file from a damaged
    // one.
    NotifyLoadResult(FileIsThere(inPath) ? kPresetLoadUnreadable : kPresetLoadMissingFile);
    return true;
}

std::string PresetBrowserController::DescribeLoadFailure(int32_t inCode)
{
    switch (inCode)
    {
    case kPresetLoadMissingFile:
        return "The preset could not be loaded: its file is missing.";
    case kPresetLoadUnreadable:
        return "The preset could not be loaded: its file is damaged.";
    case kPresetLoadVersionMismatch:
        return "The preset could not be loaded: it needs a newer version.";
    // An unknown code still gets a general sentence, so a new code works before it has a text of
    // its own.
    default:
        return "The preset could not be loaded.";
    }
}

void PresetBrowserController::SubmitLoadRequest(const PresetLoadRequest& inRequest,
                                                int32_t inEntryId)
{
    // Copied because the read flags may have to change, while the caller's request stays as it
    // was.
    PresetLoadRequest request = inRequest;
    // A folder that cannot be written: the load's check of the file's name rewrites nothing.
    if (mPresetsFolderReadOnly)
        request.mReadFlags &= ~kReadCheckAgainstFileSystem;
    // Entry id 0 stands for a load that does not come from a playlist entry, so the playlist's
    // selection is taken away.
    if (inEntryId == 0 && mPlaylists)
        mPlaylists->SelectItem(-1, false);
    OnLoadRequested(request.mPath);
    mManager.LoadPresetAsync(request);
}

std::string PresetBrowserController::MakePresetFilePath(const PresetDataId& inId) const
{
    std::string folder = mModel->GetDatabaseFolder() + "/" +
                         GetInstrumentFullName(static_cast<int32_t>(inId.mInstrumentId), true);
    // Both kinds of slash may occur in the database folder. They are made alike before the path is
    // built.
    std::replace(folder.begin(), folder.end(), '\\', '/');
    std::error_code error;
    // weakly_canonical resolves the part that exists and appends the rest, so the path of a preset
    // not yet written can be made too. On an error the result is empty.
    const fs::path path =
        fs::weakly_canonical(fs::path(inId.GetFilePath(folder, inId.mIsFactory)), error);
    return path.generic_string();
}

void PresetBrowserController::NotifyPresetLoaded(bool inFromPlaylist)
{
    CTiming timing("Talvesk::JuceTalveskLib::PresetBrowserController::NotifyPresetLoaded", eLogInfo,
                   "timing");
    // A load that succeeded removes the failure shown for an earlier one.
    ClearLoadFailure();
    // For a load from a playlist the current row of the result list is left alone; only the view
    // and the toolbar are updated.
    if (!inFromPlaylist)
    {
        const PresetData& current = mManager.GetCurrentPreset();
        std::string path = mManager.GetCurrentPresetPath();
        std::replace(path.begin(), path.end(), '\\', '/');
        if (current.mId.mIsHiddenInBrowser)
            ClearCurrentResult();
        else
        {
            // Rows hold the stored (comparable) form of their path.
            const std::string comparable = path.empty() ? path : MakeComparablePath(path, true);
            const std::vector<PresetRow>& rows = mModel->GetResults();
            const auto row =
                std::find_if(rows.begin(), rows.end(),
                             [&](const PresetRow& inRow) { return inRow.mFilePath == comparable; });
            // The loaded preset need not be in the list, since filters may hide it. Then no row is
            // current.
            if (row == rows.end())
                ClearCurrentResult();
            else if (comparable.empty())
                mModel->ResetCurrentPreset();
            else if (current.mId.mInstrumentId != 0)
            {
                // The row supplies the list's data, while the identity is taken from the preset
                // that was really loaded.
                PresetRow loaded = *row;
                loaded.mId = current.mId;
                mModel->SetCurrentPreset(loaded, comparable,
                                         static_cast<int32_t>(row - rows.begin()));
            }
        }
    }
    if (mBrowserView != nullptr)
        mBrowserView->OnPresetLoaded();
    if (mToolbar != nullptr)
        mToolbar->Update();
}

void PresetBrowserController::SelectRowsInView(const std::vector<int32_t>& inRows, bool inScroll)
{
    if (mBrowserView == nullptr)
        return;
    if (IResultListView* list = mBrowserView->GetResultList())
        list->SetSelection(inRows, inScroll);
    // The counter is updated even when the view has no list, with the number of selected rows
    // first and the number of results second.
    mBrowserView->SetResultCounter(static_cast<int32_t>(inRows.size()),
                                   static_cast<int32_t>(mModel->GetResults().size()));
}

int32_t PresetBrowserController::SelectNextResult(bool inWrap)
{
    if (IsPlaylistActive())
    {
        mPlaylists->SelectNextPreset();
        return -1;
    }
    PresetBrowserModel& model = *mModel;
    const int32_t count = static_cast<int32_t>(model.GetResults().size());
    // Shared by two cases: no preset is current, or the current one is not in the list. Both start
    // at row 0.
    const auto first = [&]
    {
        model.SelectAvailableForward(0);
        SelectRowsInView({0}, true);
        return 0;
    };
    if (model.GetCurrentPreset().mName.empty() && count > 0)
        return first();
    const int32_t position =
        model.FindResultIndex(model.GetCurrentPreset(), model.GetCurrentIndex());
    if (position == -1)
        return count > 0 ? first() : -1;
    // With 5 rows and the last one current, position 4 gives 5, which equals the count: it becomes
    // 0 with inWrap, and without it the method returns -1 and changes nothing.
    int32_t next = position + 1;
    if (next == count)
    {
        if (!inWrap)
            return -1;
        next = 0;
    }
    model.SelectAvailableForward(next);
    SelectRowsInView({next}, true);
    return model.GetCurrentIndex();
}

int32_t PresetBrowserController::SelectPreviousResult(bool inWrap)
{
    if (IsPlaylistActive())
    {
        // At the first item nothing happens, as the playlist does not wrap backwards here.
        if (mPlaylists->GetCurrentItemIndex() > 0)
            StepPlaylistBack();
        return -1;
    }
    PresetBrowserModel& model = *mModel;
    const int32_t count = static_cast<int32_t>(model.GetResults().size());
    if (model.GetCurrentPreset().mName.empty() && count > 0)
    {
        model.SelectAvailableBackward(0);
        return 0;
    }
    const int32_t position =
        model.FindResultIndex(model.GetCurrentPreset(), model.GetCurrentIndex());
    if (position >= 0 && position < count)
    {
        // From row 0 of 5, inWrap gives 4. Without it the value stays -1, and the view's selection
        // is emptied.
        int32_t previous = position - 1;
        if (previous < 0 && inWrap)
            previous = count - 1;
        model.SelectAvailableBackward(previous);
        SelectRowsInView(previous < 0 ? std::vector<int32_t>() : std::vector<int32_t>{previous},
                         true);
        return model.GetCurrentIndex();
    }
    if (count == 0)
        return -1;
    model.SelectAvailableBackward(0);
    SelectRowsInView({0}, true);
    return 0;
}

int32_t PresetBrowserController::ApplyStepRemainder(EncoderMove inMove)
{
    // Collects fractions of a row until they make a step. Two moves of 0.3 add up to 0.6, which
    // passes 0.55: one step is added and -0.4 remains. Turning back works the same way with the
    // signs changed. At most one extra step comes from each call.
    int32_t steps = inMove.mSteps;
    mStepRemainder += inMove.mFraction;
    if (mStepRemainder >= kStepThreshold)
    {
        ++steps;
        mStepRemainder -= 1.f;
    }
    else if (mStepRemainder <= -kStepThreshold)
    {
        --steps;
        mStepRemainder += 1.f;
    }
    return steps;
}

PresetDataId PresetBrowserController::PickRelativePreset(EncoderMove inMove)
{
    if (IsPlaylistActive())
    {
        // In a playlist only the direction counts: the number of steps and the fraction are not
        // used, so a fast turn still moves one entry.
        if (inMove.mSteps >= 1)
            mPlaylists->BrowsePresetEntry(true);
        else if (inMove.mSteps < 0)
            mPlaylists->BrowsePresetEntry(false);
        else
            mPlaylists->EnsureBrowsedItem();
        PostAccessibilityAnnouncement(mPlaylists->GetBrowsedItemStatus().mItemText);
        return GetPickedPreset();
    }
    const int32_t steps = ApplyStepRemainder(inMove);
    PresetBrowserModel& model = *mModel;
    // A hardware browser may turn before the browser view ever opened and filled the list.
    if (model.GetResults().empty())
        RefreshPresetListNow();
    // A turn goes on from the row picked last, even if it was not loaded. Without one it starts at
    // the current preset, or at row 0 when that is not in the list.
    int32_t start = model.GetPendingIndex();
    if (start < 0)
        start =
            std::max(model.FindResultIndex(model.GetCurrentPreset(), model.GetCurrentIndex()), 0);
    const std::vector<PresetRow>& rows = model.GetResults();
    const int64_t count = static_cast<int64_t>(rows.size());
    if (count == 0)
        return {};
    PresetDataId picked;
    // Goes on in strides of the same size past rows without an instrument, for at most as many
    // tries as there are rows. With 5 rows, start 1 and -2 steps, the first try is (5 - 2 + 1) % 5
    // = 4 and the second is 2. With 0 steps each try is the start row.
    for (int64_t i = 1; i <= count; ++i)
    {
        const int32_t candidate = static_cast<int32_t>(Modulo(count + i * steps + start, count));
        model.SetPendingIndex(candidate);
        picked = rows[static_cast<size_t>(candidate)].mId;
        if (picked.mInstrumentId != 0)
            break;
    }
    if (mBrowserView != nullptr)
    {
        if (mBrowserView->IsHomePanelActive())
            mBrowserView->EmitHomePageSignals();
        // The remainder goes along with the row, so the list also learns how far the encoder has
        // turned towards the next one.
        if (IResultListView* list = mBrowserView->GetResultList())
            list->ShowRow(model.GetPendingIndex(), mStepRemainder);
        mManager.SetPreviewValue(1.f);
        if (mToolbar != nullptr)
            mToolbar->Update();
    }
    if (model.GetPendingIndex() != start)
        OnPickedRowChanged();
    return picked;
}

// Reads the pick without changing it. An id with instrument 0 or an empty result has to be
// expected by the caller, for example when the list is empty.
PresetDataId PresetBrowserController::GetPickedPreset() const
{
    if (IsPlaylistActive())
    {
        const int32_t browsed = mPlaylists->GetBrowsedItemIndex();
        if (browsed > 0 && browsed < mPlaylists->GetItemCount())
            return mPlaylists->GetBrowsedPreset();
        return {};
    }
    const PresetBrowserModel& model = *mModel;
    int32_t row = model.GetPendingIndex();
    if (row < 0)
        row = model.FindResultIndex(model.GetCurrentPreset(), model.GetCurrentIndex());
    const std::vector<PresetRow>& rows = model.GetResults();
    return row >= 0 && row < static_cast<int32_t>(rows.size()) ? rows[static_cast<size_t>(row)].mId
                                                               : PresetDataId();
}

void PresetBrowserController::LoadPickedPreset()
{
    if (IsPlaylistActive())
    {
        mPlaylists->LoadBrowsedItem();
        return;
    }
    try
    {
        // Taking the selection also uses it up. -1 means that nothing was picked, and then nothing
        // is loaded.
        const int32_t position = mModel->TakePendingSelection();
        if (position != -1)
            LoadResultAt(position);
        if (mBrowserView != nullptr && !mSkipRepaint)
            if (IResultListView* list = mBrowserView->GetResultList())
                list->Refresh();
    }
    catch (const std::exception& inError)
    {
        // Errors stop here instead of reaching the control that asked for the load, and the browse
        // state is switched off.
        TLOG("preset", eLogError, "Error during preset loading ! " << inError.what());
        mManager.SetBrowseState(false, false);
    }
    catch (...)
    {
        TLOG("preset", eLogError, "Error during preset loading !");
        mManager.SetBrowseState(false, false);
    }
}

void PresetBrowserController::LoadRelativePreset(int32_t inStep)
{
    // Drops what an encoder turn left over, so that the arrows move by whole rows and the next
    // turn starts from zero.
    mStepRemainder = 0.f;
    PickRelativePreset({inStep, 0.f});
    LoadPickedPreset();
}

void PresetBrowserController::StepPlaylistBack()
{
    mPlaylists->SelectPreviousPreset();
}

void PresetBrowserController::PreviousPreset(bool inFromButton)
{
    if (!IsPlaylistActive())
    {
        // A true result ends the step here, before anything is picked or loaded.
        if (mManager.OnBeforePresetStep())
            return;
        // With filter browsing on, the step goes to the neighbouring category. A press of the
        // button still moves by one preset.
        if (!mFilterBrowsing || inFromButton)
            LoadRelativePreset(-1);
        else
            BrowseSiblingCategory(-1);
        return;
    }
    // Stepping by song needs at least two songs; with fewer, the step goes by preset.
    if (!mFilterBrowsing || inFromButton || mPlaylists->GetSongCount() < 2)
        StepPlaylistBack();
    else
        mPlaylists->SelectNextOrPreviousSong(false);
    // The browsed entry follows the entry just selected, so that a later encoder turn starts from
    // there.
    mPlaylists->BrowseCurrentItem();
}

void PresetBrowserController::NextPreset(bool inFromButton)
{
    if (!IsPlaylistActive())
    {
        if (mManager.OnBeforePresetStep())
            return;
        if (!mFilterBrowsing || inFromButton)
            LoadRelativePreset(1);
        else
            BrowseSiblingCategory(1);
        return;
    }
    if (!mFilterBrowsing || inFromButton || mPlaylists->GetSongCount() < 2)
        mPlaylists->SelectNextPreset();
    else
        mPlaylists->SelectNextOrPreviousSong(true);
    mPlaylists->BrowseCurrentItem();
}

bool PresetBrowserController::HandlePlaylistKey(const juce::KeyPress& inKey)
{
    if (!IsPlaylistActive())
    {
        // Called for its effect alone. False leaves the key to the caller, which can then handle
        // it for the result list.
        mManager.OnBeforePresetStep();
        return false;
    }
    if (inKey.getKeyCode() == juce::KeyPress::downKey)
    {
        mPlaylists->SelectNextPreset();
        return true;
    }
    if (inKey.getKeyCode() == juce::KeyPress::upKey)
    {
        // The key counts as handled at the first item too, so it does not go on to move something
        // else.
        if (mPlaylists->GetCurrentItemIndex() > 0)
            StepPlaylistBack();
        return true;
    }
    return false;
}

bool PresetBrowserController::SelectPlaylistAtIndex(int32_t inIndex)
{
    if (!mPlaylists)
        return false;
    const std::vector<std::string> names = mPlaylists->GetPlaylistNames();
    if (inIndex < 0 || inIndex >= static_cast<int32_t>(names.size()))
        return false;
    mPlaylists->SetCurrentPlaylistName(names[static_cast<size_t>(inIndex)]);
    // The old song index belonged to the previous playlist, so no song is selected after the
    // change.
    mPlaylists->SetSelectedSong(-1);
    return true;
}

bool PresetBrowserController::SetSongCursor(int32_t inIndex)
{
    // Unlike SelectPlaylistAtIndex, which sets -1 itself, a caller cannot clear the song with -1
    // here.
    if (!mPlaylists || inIndex < 0 || inIndex >= mPlaylists->GetSongCount())
        return false;
    mPlaylists->SetSelectedSong(inIndex);
    return true;
}

bool PresetBrowserController::SelectPresetInSong(int32_t inIndex)
{
    // The tests run from left to right, so the playlist is asked to select only when it exists and
    // has items.
    return mPlaylists && mPlaylists->GetItemCount() > 0 && mPlaylists->SelectPresetInSong(inIndex);
}

void PresetBrowserController::RefreshHardwarePlaylist()
{
    if (IOutputHWManager* hardware = GetHardwareManager())
        hardware->RefreshPlaylist();
}
} // namespace Talvesk::JuceTalveskLib
