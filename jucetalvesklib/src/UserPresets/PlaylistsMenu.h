/*
 * Joins two roles in one component: a list view driven by the toolkit, and the interface through
 * which the menu logic acts back on that view. Events and selection queries go to the logic, while
 * its requests go to the base class, the popups in use or this class's own code. The component
 * owns the logic and hands it a reference to itself, so the logic must not outlive the menu.
 */
#pragma once
// The browser's side menu of playlists: one row per playlist of the controller. The decisions
// are the menu logic's; this component gives it rows, popups, menus, the file chooser, the
// dragging line and the toolkit's drag and drop.
#include <memory>
#include <string>

#include "jucetalvesklib/src/UserPresets/PlaylistsMenuLogic.h"
#include "jucetalvesklib/src/UserPresets/UserPresetsDialogs.h"
#include "jucetalvesklib/src/UserPresets/UserPresetsViewBase.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
// The header names this type just by reference, so a declaration is enough and the builder's
// headers stay out.
struct WidgetRequest;
}

namespace UserPresets
{
class PlaylistDetailComponent : public Button
{
public:
    PlaylistDetailComponent(const std::string& inName, const PlaylistEntry& inEntry);
    const std::string& GetPlaylistName() const { return mPlaylistName; }
    // The index from the playlist entry, not the position of the row in the menu.
    int32_t GetPlaylistIndex() const { return mPlaylistIndex; }

private:
    std::string mPlaylistName;
    int32_t mPlaylistIndex;
};

class PlaylistsMenu : public UserPresetsViewBase, public IPlaylistsMenuView
{
public:
    static constexpr float kDragImageAlpha = 0.7f;

    PlaylistsMenu(const std::string& inName, IPresetManager* inManager, IPlaylistController* inController,
                  IClock& inClock = IClock::System());
    ~PlaylistsMenu() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    PlaylistsMenuLogic& GetLogic() { return *mLogic; }
    // Null goes back to the menu's own dialogs, so mPopups is never null. Popups given here are
    // not owned and must live for as long as they are set.
    void SetPopups(IUserPresetsPopups* inPopups) { mPopups = inPopups != nullptr ? inPopups : &mDialogs; }
    // SetRows reads the icon while it makes the rows.
    void SetRowIcon(const Button::IconAttributes& inIcon) { mRowIcon = inIcon; mHasRowIcon = true; }
    // The row's look with every alpha times 0.7.
    juce::Image MakeDragImage(Button& inRow);

    // IPlaylistsMenuView.
    void SetRows(const std::vector<PlaylistEntry>& inRows) override;
    void LayoutRows() override { LayoutChildren(); }
    // The base class has a method of the same name. Without the qualifier the call would come back
    // to this override without end; the two dragging line methods below need it for the same
    // reason.
    void RefreshItemStates() override { UserPresetsViewBase::RefreshItemStates(); }
    void Emit(std::string_view inSignal) override;
    void ShowDraggingLine(int32_t inY) override { UserPresetsViewBase::ShowDraggingLine(inY); }
    void HideDraggingLine() override { UserPresetsViewBase::HideDraggingLine(); }
    void SetSourceCopyCursor(bool inCopying) override;
    void SendMouseExit(int32_t inRow) override;
    void ShowMenu(const MenuModel& inMenu, std::function<void(int32_t)> inDone) override;
    void ShowFileChooser(const FileChooserRequest& inRequest,
                         std::function<void(const std::string&)> inDone) override;
    void ShowTextPrompt(TextPromptRequest inRequest) override { mPopups->ShowTextPrompt(std::move(inRequest)); }
    void ShowInfoPopup(const std::string& inTitle, const std::string& inText) override
    {
        mPopups->ShowInfoPopup(inTitle, inText);
    }
    void ShowMessage(MessagePopupRequest inRequest) override { mPopups->ShowMessage(std::move(inRequest)); }
    void HideMessage() override { mPopups->HideMessage(); }

    // Reads mLogic without a null check, so it must not be called before the constructor has made
    // the logic.
    bool IsItemSelected(int32_t inIndex) const override { return mLogic->IsItemSelected(inIndex); }
    void SelectItem(int32_t inIndex) override { mLogic->SelectItem(inIndex); }

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;

    bool isInterestedInDragSource(const SourceDetails& inDetails) override;
    void itemDragEnter(const SourceDetails& inDetails) override;
    void itemDragMove(const SourceDetails& inDetails) override;
    void itemDragExit(const SourceDetails& inDetails) override;
    void itemDropped(const SourceDetails& inDetails) override;

private:
    int32_t RowOf(const DeclarativeUI::SmartComponent& inComponent) const;

    Button::IconAttributes mRowIcon;
    // False until SetRowIcon is called; until then SetRows leaves the icon of a new row alone.
    bool mHasRowIcon = false;
    // Not owned. The drag callbacks set it, and it is null again after an exit or a drop.
    juce::Component* mDragSourceComponent = nullptr;
    DeclarativeUI::Signal<void()> mOpenPlaylistsView;
    DeclarativeUI::Signal<void()> mOpenAllSoundsView;
    // Declared before mLogic and so destroyed after it: the dialogs are still there while the
    // logic goes.
    UserPresetsDialogs mDialogs{*this};
    IUserPresetsPopups* mPopups = &mDialogs;
    std::unique_ptr<PlaylistsMenuLogic> mLogic;
};

// Registers "playlistsmenu" with the widget factory; false when it was refused (logged).
bool RegisterPlaylistsMenuWidget();
} // namespace UserPresets
} // namespace Talvesk::JuceTalveskLib
