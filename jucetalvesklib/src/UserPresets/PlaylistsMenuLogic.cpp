/*
 * Turns clicks, drags, drops and popup answers on a column of playlist rows into calls on the
 * controller and the view. Rebuild copies the controller's playlists into mRows, Layout derives
 * mRowBounds from them, and the hit tests read those bounds. Presets held over a row arm a timer
 * that opens the row, and the drop that follows relies on the hover state left by the last drag
 * move. The controller is tested for null before use, as the menu can exist without one.
 * Continuations given to the view hold a weak reference to mAliveToken, since they may run after
 * this object is destroyed.
 */
#include "jucetalvesklib/src/UserPresets/PlaylistsMenuLogic.h"

#include <cmath>
#include <exception>

#include "basictools/log/CLog.h"
#include "constants/PlaylistDebugExportVocabulary.h"
#include "constants/PlaylistStoreVocabulary.h"
#include "constants/PresetToolbarVocabulary.h"
#include "constants/SharedNameConstants.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/IPresetDragSource.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
namespace
{
constexpr const char* kMenuLogCategory = "GUI";
constexpr std::string_view kOpenPlaylistsViewSignal = "OpenPlaylistsView";
constexpr std::string_view kOpenAllSoundsViewSignal = "OpenAllSoundsView";
// Icon-font glyph U+E9FE of the name prompts.
constexpr const char* kRenameIcon = "\xEE\xA7\xBE";
} // namespace

PlaylistsMenuLogic::PlaylistsMenuLogic(IPlaylistController* inController,
                                       IPresetManager* inPresetManager, IPlaylistsMenuView& inView,
                                       IClock& inClock)
    : mController(inController),
      mPresetManager(inPresetManager),
      mView(inView),
      mHoverTimer([this] { OnHoverTimer(); }, inClock)
{
}

PlaylistsMenuLogic::~PlaylistsMenuLogic()
{
    // The timer's callback captures this, so it is stopped before the members go away.
    mHoverTimer.Stop();
    // Another menu may have registered with the controller since; its registration has to survive
    // this destructor.
    if (mAttached && mController && mController->GetPlaylistsMenu() == this)
        mController->SetPlaylistsMenu(nullptr);
}

// The token dies with this object, after which lock() fails and the task is skipped silently. The
// lock is only a test at the moment of the call and does not prolong this object's life, so the
// task has to run on the thread that destroys it.
std::function<void()> PlaylistsMenuLogic::WhileAlive(std::function<void()> inTask) const
{
    return [alive = std::weak_ptr<int>(mAliveToken), task = std::move(inTask)] {
        if (alive.lock())
            task();
    };
}

// An exception ends the handler at the throwing statement and becomes a log line. State changed
// before that point stays changed, and the caller carries on as if the handler had returned.
template <typename Handler> void PlaylistsMenuLogic::Guarded(const char* inWhat, Handler&& inHandler)
{
    try
    {
        inHandler();
    }
    catch (const std::exception& inError)
    {
        TLOG(kMenuLogCategory, eLogError, "[PlaylistsMenu] " << inWhat << " failed: " << inError.what());
    }
    catch (...)
    {
        TLOG(kMenuLogCategory, eLogError, "[PlaylistsMenu] " << inWhat << " failed");
    }
}

void PlaylistsMenuLogic::Attach()
{
    if (!mController || mAttached)
        return;
    // Set before the controller is called, so that a nested Attach returns at once and the
    // destructor knows it may have to deregister.
    mAttached = true;
    mController->SetPlaylistsMenu(this);
    // With a playlist already current, its view is opened and the flag set before the reload.
    // OnGuiLoaded and IsItemSelected read that flag later.
    if (!mController->GetCurrentPlaylistName().empty())
    {
        mView.Emit(kOpenPlaylistsViewSignal);
        mController->SetMenuShowingCurrent(true);
    }
    mController->ReloadPlaylists();
}

void PlaylistsMenuLogic::OnGuiLoaded()
{
    if (!mController)
        return;
    // The rows have to exist before the current item is selected below.
    Rebuild(true);
    if (mController->IsMenuShowingCurrent())
    {
        mView.Emit(kOpenPlaylistsViewSignal);
        mController->SelectItem(mController->GetCurrentItem(), false);
    }
}

// With true the rows are copied afresh from the controller, and the highlight and bounds that
// belonged to the old rows are dropped. With false mRows stays and only the layout is redone.
void PlaylistsMenuLogic::Rebuild(bool inRecreateItems)
{
    if (inRecreateItems)
    {
        mCurrentIndex = -1;
        mRows = mController ? mController->GetPlaylists() : std::vector<PlaylistEntry>();
        // Until new bounds are set, GetDropIndex answers kNoDropIndex rather than measuring
        // against rows that are gone.
        mRowBounds.clear();
        mView.SetRows(mRows);
    }
    mView.LayoutRows();
}

// An index of -1 means no explicit highlight, which leaves the choice in IsItemSelected to the
// hovered row or the current playlist.
void PlaylistsMenuLogic::SetCurrentIndex(int32_t inIndex)
{
    if (inIndex == mCurrentIndex)
        return;
    mCurrentIndex = inIndex;
    mView.RefreshItemStates();
}

void PlaylistsMenuLogic::OpenPlaylistsView() { mView.Emit(kOpenPlaylistsViewSignal); }

void PlaylistsMenuLogic::DeletePlaylist(const std::string& inName)
{
    if (!mController)
        return;
    // Copied before the deletion, because the controller may change its current name while
    // deleting.
    const std::string current = mController->GetCurrentPlaylistName();
    mController->DeletePlaylist(inName);
    if (inName == current)
        mView.Emit(kOpenAllSoundsViewSignal);
}

void PlaylistsMenuLogic::RenamePlaylist(const std::string& inOldName, const std::string& inNewName)
{
    if (!mController)
        return;
    std::string error;
    if (!mController->RenamePlaylist(inOldName, inNewName, error))
        mView.ShowInfoPopup("Error", error);
}

// The first source that applies decides alone: the explicit index, then the hovered row, then the
// controller's current playlist. With mCurrentIndex 2 and a hover on row 4, only row 2 counts as
// selected.
bool PlaylistsMenuLogic::IsItemSelected(int32_t inIndex) const
{
    if (mCurrentIndex >= 0)
        return inIndex == mCurrentIndex;
    if (mHover)
        return inIndex == *mHover;
    if (mController && mController->IsMenuShowingCurrent() &&
        !mController->GetCurrentPlaylistName().empty())
    {
        // The limit comes from the controller's list, the one GetPlaylist reads; mRows is a copy
        // and can differ in length until the next Rebuild.
        if (inIndex < 0 || inIndex >= static_cast<int32_t>(mController->GetPlaylists().size()))
            return false;
        return mController->GetPlaylist(inIndex).name == mController->GetCurrentPlaylistName();
    }
    return false;
}

void PlaylistsMenuLogic::SelectItem(int32_t inIndex)
{
    if (mController)
    {
        // A copy, so the name stays valid while the controller switches playlists. An entry
        // without a name changes nothing, though the layout is still redone.
        const PlaylistEntry entry = mController->GetPlaylist(inIndex);
        if (!entry.name.empty())
            mController->SetCurrentPlaylistName(entry.name);
    }
    mView.LayoutRows();
}

void PlaylistsMenuLogic::ShowItemMenu(int32_t inRow)
{
    if (inRow < 0 || inRow >= static_cast<int32_t>(mRows.size()))
        return;
    MenuModel menu;
    menu.AddItem(kRename, "Rename").AddItem(kDuplicate, "Duplicate").AddItem(kDelete, "Delete");
    if (CanExport())
        menu.AddItem(kExport, "Export");
    // The continuation keeps the name and not the row number: the rows may be rebuilt while the
    // menu is open, and the number could then mean another playlist.
    const std::string name = mRows[static_cast<size_t>(inRow)].name;
    mView.ShowMenu(menu, [alive = std::weak_ptr<int>(mAliveToken), this, name](int32_t inChoice) {
        if (!alive.lock())
            return;
        Guarded("row menu", [&] {
            switch (inChoice)
            {
            case kRename: PromptRename(name); break;
            case kDuplicate: PromptDuplicate(name); break;
            case kDelete: ConfirmDelete(name); break;
            case kExport: Export(name); break;
            default: mView.RefreshItemStates(); break;
            }
        });
    });
}

// Places the rows from the top and returns the height the menu should take. Three rows of height
// 20 with spacing 2.5 at zoom 2 are 40 pixels high and 5 apart, so they start at 0, 45 and 90 and
// the height is 130.
int32_t PlaylistsMenuLogic::Layout(int32_t inWidth, float inZoom, int32_t inItemHeight,
                                   float inItemSpacing, int32_t inCurrentHeight)
{
    const int32_t rowHeight = static_cast<int32_t>(inZoom * static_cast<float>(inItemHeight));
    // The spacing is zoomed before it is truncated: 2.5 at zoom 2 is 5 pixels.
    const int32_t spacing = static_cast<int32_t>(inZoom * inItemSpacing);
    std::vector<juce::Rectangle<int>> bounds;
    int32_t y = 0;
    for (size_t row = 0; row < mRows.size(); ++row)
    {
        bounds.emplace_back(0, y, inWidth, rowHeight);
        y += rowHeight;
        // Spacing goes between rows only, so the last row ends at the menu's bottom edge.
        if (row + 1 < mRows.size())
            y += spacing;
    }
    int32_t height = inCurrentHeight;
    // An empty menu still asks for the height of one row. If even that is 0, the current height is
    // kept.
    const int32_t wanted = std::max(y, rowHeight);
    if (wanted != inCurrentHeight && wanted > 0)
        height = wanted;
    SetRowBounds(std::move(bounds), height);
    return height;
}

// Bounds and height are replaced together because GetDropIndex compares a position with both.
void PlaylistsMenuLogic::SetRowBounds(std::vector<juce::Rectangle<int>> inBounds,
                                      int32_t inMenuHeight)
{
    mRowBounds = std::move(inBounds);
    mMenuHeight = inMenuHeight;
}

void PlaylistsMenuLogic::OnRowClicked(int32_t inRow, ClickFlags inFlags)
{
    Guarded("click", [&] {
        // An explicit highlight outranks the other sources in IsItemSelected, so it is cleared for
        // the clicked playlist to show.
        mCurrentIndex = -1;
        if (inFlags.mRightButton)
        {
            ShowItemMenu(inRow);
            mView.SendMouseExit(inRow);
        }
        else if (!inFlags.mMoved)
            SelectItem(inRow);
        mView.RefreshItemStates();
        if (mController)
            mController->ForwardToBrowser();
    });
}

bool PlaylistsMenuLogic::BeginRowDrag(int32_t inRow, juce::Point<int> inDown, juce::Point<int> inNow,
                                      bool inDragActive)
{
    // The distance is rounded before the comparison: 6.4 becomes 6 and starts nothing, 6.5 becomes
    // 7 and starts the drag.
    if (static_cast<int32_t>(std::lround(inDown.getDistanceFrom(inNow))) <= kDragThreshold)
        return false;
    if (inRow < 0 || inRow >= static_cast<int32_t>(mRows.size()) || inDragActive)
        return false;
    // Kept until OnDrop, which passes it to the controller as the row to move and sets it back to
    // -1.
    mDraggedRow = inRow;
    mView.RefreshItemStates();
    return true;
}

// Returns the row after which a dragged row is inserted, or -1 for a place before the first. With
// rows at 0 to 40 and 45 to 85, y 10 lies above the first centre and gives -1, y 42 gives 0, and y
// 70 lies below the second centre at 65 and gives 1.
int32_t PlaylistsMenuLogic::GetDropIndex(juce::Point<int> inPosition) const
{
    if (mRowBounds.empty())
        return kNoDropIndex;
    // Each row's band begins where the previous row ends, so the gap between two rows counts as
    // part of the lower one and leaves no dead strip.
    int32_t bandTop = mRowBounds.front().getY();
    for (size_t row = 0; row < mRowBounds.size(); ++row)
    {
        const juce::Rectangle<int>& bounds = mRowBounds[row];
        if (inPosition.x >= bounds.getX() && inPosition.x < bounds.getRight() &&
            inPosition.y >= bandTop && inPosition.y < bounds.getBottom())
            return static_cast<int32_t>(row) - (inPosition.y < bounds.getCentreY() ? 1 : 0);
        bandTop = bounds.getBottom();
    }
    // Below the last row the drop goes to the end, whatever the x position.
    if (inPosition.y >= mMenuHeight || inPosition.y >= mRowBounds.back().getBottom())
        return static_cast<int32_t>(mRowBounds.size()) - 1;
    return kNoDropIndex;
}

// The menu's own row drags are welcome without a source; a foreign drag needs a source carrying at
// least one preset.
bool PlaylistsMenuLogic::IsInterestedIn(bool inFromThisMenu, const IPresetDragSource* inSource) const
{
    return inFromThisMenu || (inSource && inSource->GetDraggedPresetCount() > 0);
}

void PlaylistsMenuLogic::OnDragEnter()
{
    mHover.reset();
    mView.RefreshItemStates();
}

void PlaylistsMenuLogic::OnDragMove(bool inFromThisMenu, IPresetDragSource* inSource,
                                    juce::Point<int> inPosition)
{
    Guarded("drag move", [&] {
        if (inFromThisMenu)
        {
            const int32_t index = GetDropIndex(inPosition);
            // The bounds are indexed further down, so an index past them hides the line. Both
            // negative results, -1 and kNoDropIndex, draw it at the top.
            if (index >= static_cast<int32_t>(mRowBounds.size()))
                mView.HideDraggingLine();
            else if (index < 0)
                mView.ShowDraggingLine(0);
            else
                mView.ShowDraggingLine(mRowBounds[static_cast<size_t>(index)].getBottom());
            return;
        }
        std::optional<int32_t> row;
        // Presets need a row strictly under the mouse. Unlike in GetDropIndex, a gap between rows
        // counts as no row and cancels the pending opening.
        for (size_t i = 0; i < mRowBounds.size(); ++i)
            if (mRowBounds[i].contains(inPosition))
            {
                row = static_cast<int32_t>(i);
                break;
            }
        if (!row)
        {
            mHoverTimer.Stop();
            mHover.reset();
            mView.RefreshItemStates();
            return;
        }
        // The row the timer has already opened must not arm it again, or it would be reopened for
        // as long as the mouse moves over it.
        if (row == mHoverOpened)
            return;
        mHover = row;
        mView.RefreshItemStates();
        // OnHoverTimer acts only when both mHover and mDragSource are set, so both are in place
        // before the timer starts.
        mDragSource = inSource;
        mHoverTimer.Start(kHoverOpenMs);
        mView.SetSourceCopyCursor(true);
    });
}

void PlaylistsMenuLogic::OnDragExit()
{
    mHoverTimer.Stop();
    mView.SetSourceCopyCursor(false);
    mView.HideDraggingLine();
    mHoverOpened.reset();
    ClearHover();
}

void PlaylistsMenuLogic::ClearHover()
{
    mHover.reset();
    // The pointer does not own the source, which may vanish after the drag, so it is forgotten
    // together with the hover.
    mDragSource = nullptr;
    mView.RefreshItemStates();
}

void PlaylistsMenuLogic::OnHoverTimer()
{
    // Stopping first makes the timer fire once per start.
    mHoverTimer.Stop();
    Guarded("hover", [&] {
        if (mHover && mDragSource)
        {
            // Recorded before the selection, so that a SelectItem that throws is not retried on
            // the next move over the same row.
            mHoverOpened = mHover;
            SelectItem(*mHover);
        }
    });
}

void PlaylistsMenuLogic::OnDrop(bool inFromThisMenu, std::string_view inDescription,
                                IPresetDragSource* inSource, juce::Point<int> inPosition)
{
    Guarded("drop", [&] {
        // Stopped before the drop is handled, so a late tick cannot open a row afterwards.
        mHoverTimer.Stop();
        mView.SetSourceCopyCursor(false);
        mHoverOpened.reset();
        if (inFromThisMenu)
        {
            mView.HideDraggingLine();
            // mDraggedRow is -1 unless BeginRowDrag accepted a row. The controller gets the drop
            // index as it is, including -1 and kNoDropIndex.
            if (mController && mDraggedRow >= 0)
                mController->MovePlaylist(mDraggedRow, GetDropIndex(inPosition));
            mDraggedRow = -1;
            return;
        }
        if (mHover && mDragSource && inSource)
        {
            // DropPresets reads mDragSource and mHover, so it has to run before ClearHover empties
            // them.
            mDragSource = inSource;
            DropPresets(inDescription);
        }
        ClearHover();
    });
}

// The caller must have checked that mHover and mDragSource are set, as both are dereferenced here.
// The description tells the two kinds of drag apart: playlist elements are pasted from the
// controller's copied elements, browser presets are read from the source. Any other description is
// ignored.
void PlaylistsMenuLogic::DropPresets(std::string_view inDescription)
{
    if (!mController)
        return;
    const int32_t hover = *mHover;
    const bool onRow = hover >= 0 && hover < static_cast<int32_t>(mRows.size());
    if (inDescription == PlaylistStoreVocabulary::kDragPresetsFromPlaylistsName)
    {
        const std::string target = mController->GetPlaylist(hover).name;
        if (target.empty())
            return;
        std::vector<PlaylistSong> songs;
        mController->GetSongs(target, songs);
        // A playlist without songs first gets one with a unique name, so the paste below has a
        // song to go to.
        if (songs.empty())
        {
            std::string error;
            if (!mController->AddSong(target, mController->MakeUniqueSongName(), error, true))
                mView.ShowInfoPopup("Error", error);
        }
        if (onRow)
            mController->PasteCopiedElements(-2, target);
        // The modification is announced only for the playlist that is current.
        if (target == mController->GetCurrentPlaylistName())
            mController->OnPlaylistModified(target);
        return;
    }
    if (inDescription == PresetToolbarVocabulary::kRowPresetDragName && onRow)
    {
        const DraggedPresets presets = mDragSource->GetDraggedPresets();
        // The preset manager serves only the statistics here; without one the presets are still
        // added.
        if (mPresetManager)
            for (const auto& preset : presets)
                mPresetManager->AddStatsEventContent("Preset", "DropInPlaylist",
                                                     preset.first.mId.ToJson(), 1);
        mController->AddPresets(presets, mRows[static_cast<size_t>(hover)].name, -1);
    }
}

TextPromptRequest PlaylistsMenuLogic::NamePrompt(const std::string& inTitle,
                                                 const std::string& inName) const
{
    TextPromptRequest request;
    request.mTitle = inTitle;
    request.mIconText = kRenameIcon;
    request.mText = inName;
    request.mAllowedCharacters = std::string(SharedNameConstants::kNameCharacters);
    return request;
}

void PlaylistsMenuLogic::PromptRename(const std::string& inName)
{
    if (!mController)
        return;
    TextPromptRequest request = NamePrompt("Rename " + mController->GetPlaylistWord(false), inName);
    auto alive = std::weak_ptr<int>(mAliveToken);
    // Returns true whatever happened; a refused rename is reported by RenamePlaylist in its own
    // popup.
    request.mConfirm = [alive, this, inName](const std::string& inText) {
        if (alive.lock())
            Guarded("rename", [&] { RenamePlaylist(inName, inText); });
        return true;
    };
    mView.ShowTextPrompt(std::move(request));
}

void PlaylistsMenuLogic::PromptDuplicate(const std::string& inName)
{
    if (!mController)
        return;
    TextPromptRequest request =
        NamePrompt("Duplicate " + mController->GetPlaylistWord(false), inName);
    auto alive = std::weak_ptr<int>(mAliveToken);
    // The old name is captured by value, since the prompt outlives this call and the row it came
    // from.
    request.mConfirm = [alive, this, inName](const std::string& inText) {
        if (alive.lock())
            Guarded("duplicate", [&] {
                std::string error;
                if (!mController->DuplicatePlaylist(inName, inText, error))
                    mView.ShowInfoPopup("Error", error);
            });
        return true;
    };
    mView.ShowTextPrompt(std::move(request));
}

void PlaylistsMenuLogic::ConfirmDelete(const std::string& inName)
{
    MessagePopupRequest request;
    request.mType = 1;
    request.mMessage = "Are you sure you want to delete " + inName + " ?";
    request.mSecondButton = "Cancel";
    request.mSecondButtonVisible = true;
    request.mFirstButton = "Ok";
    request.mFirstButtonVisible = true;
    // Guarded sits inside the task, so the message is hidden even when the deletion throws.
    request.mOnFirst = WhileAlive([this, inName] {
        Guarded("delete", [&] { DeletePlaylist(inName); });
        mView.HideMessage();
    });
    mView.ShowMessage(std::move(request));
}

void PlaylistsMenuLogic::Export(const std::string& inName)
{
    if (!mController)
        return;
    const std::string word = mController->GetPlaylistWord(false);
    MessagePopupRequest waiting;
    waiting.mType = 6;
    waiting.mTitle = "Export " + word;
    waiting.mMessage = "Exporting, please wait . . .";
    waiting.mFirstButton = "Please wait";
    waiting.mFirstButtonVisible = false;
    // The waiting message is up before the chooser opens. In the chooser's answer, cancelling and
    // success hide it, and a failed export puts the error message in its place.
    mView.ShowMessage(std::move(waiting));

    FileChooserRequest chooser;
    chooser.mTitle = "Export " + word + " " + inName;
    chooser.mInitial =
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile(inName);
    chooser.mPatterns = "*" + mController->GetPlaylistFileExtension();
    chooser.mFlags = juce::FileBrowserComponent::saveMode |
                     juce::FileBrowserComponent::canSelectFiles |
                     juce::FileBrowserComponent::warnAboutOverwriting;
    auto alive = std::weak_ptr<int>(mAliveToken);
    mView.ShowFileChooser(chooser, [alive, this, inName](const std::string& inPath) {
        if (!alive.lock())
            return;
        Guarded("export", [&] {
            if (inPath.empty())
            {
                mView.HideMessage();
                return;
            }
            if (mController->Export(inName, inPath, inName))
            {
                mView.HideMessage();
                return;
            }
            MessagePopupRequest failed;
            failed.mType = 4;
            failed.mMessage = "An error occurred while exporting the bank.";
            mView.ShowMessage(std::move(failed));
        });
    });
}

void PlaylistsMenuLogic::OnExitPlaylists()
{
    // The controller's post holds its own token and asks for the menu of that moment.
    Guarded("ExitPlaylists", [&] {
        if (mController)
            mController->ExitPlaylists();
    });
}

void PlaylistsMenuLogic::OnRenameCurrentPlaylist()
{
    // The current name is read now and kept by the prompt, so switching playlists while it is open
    // does not redirect the rename. The delete and export slots below fix their name in the same
    // way.
    Guarded("RenameCurrentPlaylist", [&] {
        if (mController)
            PromptRename(mController->GetCurrentPlaylistName());
    });
}

void PlaylistsMenuLogic::OnDeleteCurrentPlaylist()
{
    Guarded("DeleteCurrentPlaylist", [&] {
        if (mController)
            ConfirmDelete(mController->GetCurrentPlaylistName());
    });
}

void PlaylistsMenuLogic::OnExportCurrentPlaylist()
{
    Guarded("ExportCurrentPlaylist", [&] {
        if (mController)
            Export(mController->GetCurrentPlaylistName());
    });
}

// Leaves the hover timer alone: a tick still pending finds mHover empty and does nothing.
void PlaylistsMenuLogic::OnDragEnded()
{
    mView.HideDraggingLine();
    mHoverOpened.reset();
    ClearHover();
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
