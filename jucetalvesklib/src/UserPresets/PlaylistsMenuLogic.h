#pragma once
// What the playlists menu decides, apart from its components: the rows of the controller's
// playlists and their bounds, the highlight, clicks and the row menu, row drags and their drop
// position, presets hovering a row (opening it after a while on the injected clock), drops by
// description, and the rename, duplicate, delete and export flows. The menu component is its
// view; every continuation of a menu, popup or chooser is dropped once this logic is gone.
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jucetalvesklib/src/UserPresets/IPlaylistController.h"
#include "jucetalvesklib/src/UserPresets/IPlaylistsMenu.h"
#include "jucetalvesklib/src/UserPresets/PlaylistRecords.h"
#include "jucetalvesklib/src/UserPresets/UserPresetsPopups.h"
#include "jucetalvesklib/src/widgets/Clock.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetDragSource;
class IPresetManager;
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib::UserPresets
{
class IPlaylistsMenuView : public IUserPresetsPopups
{
public:
    // Replaces the rows with one per entry.
    virtual void SetRows(const std::vector<PlaylistEntry>& inRows) = 0;
    // Lays the rows out (PlaylistsMenuLogic::Layout) and repaints.
    virtual void LayoutRows() = 0;
    virtual void RefreshItemStates() = 0;
    virtual void Emit(std::string_view inSignal) = 0;
    virtual void ShowDraggingLine(int32_t inY) = 0;
    virtual void HideDraggingLine() = 0;
    // The drag source's copying cursor, or its normal one.
    virtual void SetSourceCopyCursor(bool inCopying) = 0;
    virtual void SendMouseExit(int32_t inRow) = 0;
    virtual void ShowMenu(const MenuModel& inMenu, std::function<void(int32_t)> inDone) = 0;
    // inDone gets the chosen full path, empty when cancelled.
    virtual void ShowFileChooser(const FileChooserRequest& inRequest,
                                 std::function<void(const std::string&)> inDone) = 0;
};

class PlaylistsMenuLogic : public IPlaylistsMenu
{
public:
    static constexpr int32_t kHoverOpenMs = 400;
    // A row drag starts beyond this distance, rounded.
    static constexpr int32_t kDragThreshold = 6;
    static constexpr int32_t kNoDropIndex = -2;

    enum MenuId : int32_t
    {
        kRename = 1,
        kDuplicate = 2,
        kDelete = 3,
        kExport = 4,
    };

    struct ClickFlags
    {
        bool mRightButton = false;
        // The mouse moved since the button went down.
        bool mMoved = false;
    };

    PlaylistsMenuLogic(IPlaylistController* inController, IPresetManager* inPresetManager,
                       IPlaylistsMenuView& inView, IClock& inClock = IClock::System());
    ~PlaylistsMenuLogic() override;
    PlaylistsMenuLogic(const PlaylistsMenuLogic&) = delete;
    PlaylistsMenuLogic& operator=(const PlaylistsMenuLogic&) = delete;

    // Registers with the controller and reloads its playlists (the view is complete by then).
    void Attach();
    // After the whole GUI was built.
    void OnGuiLoaded();

    void Rebuild(bool inRecreateItems) override;
    void SetCurrentIndex(int32_t inIndex) override;
    void OpenPlaylistsView() override;

    bool CanExport() const { return true; }
    void DeletePlaylist(const std::string& inName);
    void RenamePlaylist(const std::string& inOldName, const std::string& inNewName);
    bool IsItemSelected(int32_t inIndex) const;
    void SelectItem(int32_t inIndex);
    void ShowItemMenu(int32_t inRow);

    // The bounds of the rows and the menu's height for a width and zoom.
    int32_t Layout(int32_t inWidth, float inZoom, int32_t inItemHeight, float inItemSpacing,
                   int32_t inCurrentHeight);
    const std::vector<juce::Rectangle<int>>& GetRowBounds() const { return mRowBounds; }
    void SetRowBounds(std::vector<juce::Rectangle<int>> inBounds, int32_t inMenuHeight);
    const std::vector<PlaylistEntry>& GetRows() const { return mRows; }

    void OnRowClicked(int32_t inRow, ClickFlags inFlags);
    // True when a drag of the row is to start now.
    bool BeginRowDrag(int32_t inRow, juce::Point<int> inDown, juce::Point<int> inNow,
                      bool inDragActive);
    int32_t GetDropIndex(juce::Point<int> inPosition) const;

    bool IsInterestedIn(bool inFromThisMenu, const IPresetDragSource* inSource) const;
    void OnDragEnter();
    void OnDragMove(bool inFromThisMenu, IPresetDragSource* inSource, juce::Point<int> inPosition);
    void OnDragExit();
    void OnDrop(bool inFromThisMenu, std::string_view inDescription, IPresetDragSource* inSource,
                juce::Point<int> inPosition);

    // The slots; each catches and logs what it throws.
    void OnExitPlaylists();
    void OnRenameCurrentPlaylist();
    void OnDeleteCurrentPlaylist();
    void OnExportCurrentPlaylist();
    void OnDragEnded();

    // The flows on a playlist name.
    void PromptRename(const std::string& inName);
    void PromptDuplicate(const std::string& inName);
    void ConfirmDelete(const std::string& inName);
    void Export(const std::string& inName);

    std::optional<int32_t> GetHover() const { return mHover; }
    std::optional<int32_t> GetHoverOpened() const { return mHoverOpened; }
    int32_t GetCurrentIndex() const { return mCurrentIndex; }
    int32_t GetDraggedRow() const { return mDraggedRow; }
    const ClockTimer& GetHoverTimer() const { return mHoverTimer; }

private:
    void OnHoverTimer();
    void ClearHover();
    void DropPresets(std::string_view inDescription);
    TextPromptRequest NamePrompt(const std::string& inTitle, const std::string& inName) const;
    template <typename Handler> void Guarded(const char* inWhat, Handler&& inHandler);
    // Runs inTask only while this logic exists.
    std::function<void()> WhileAlive(std::function<void()> inTask) const;

    IPlaylistController* mController;
    IPresetManager* mPresetManager;
    IPlaylistsMenuView& mView;
    std::vector<PlaylistEntry> mRows;
    std::vector<juce::Rectangle<int>> mRowBounds;
    int32_t mMenuHeight = 0;
    std::optional<int32_t> mHover;
    std::optional<int32_t> mHoverOpened;
    int32_t mCurrentIndex = -1;
    int32_t mDraggedRow = -1;
    IPresetDragSource* mDragSource = nullptr;
    bool mAttached = false;
    ClockTimer mHoverTimer;
    std::shared_ptr<int> mAliveToken = std::make_shared<int>(0);
};
} // namespace Talvesk::JuceTalveskLib::UserPresets
