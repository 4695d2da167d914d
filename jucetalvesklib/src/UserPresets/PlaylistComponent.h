#pragma once
// The editor view of the current playlist in the preset browser: the playlist's name and info
// line, then one row per item of the controller's list (a song header or a preset entry). Rows
// are selected with click, shift and ctrl; a plain click loads an entry; rows are renamed,
// copied, pasted, duplicated and deleted and songs added, all through the playlist controller,
// which then tells the view to rebuild.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/IPresetDragSource.h"
#include "jucetalvesklib/src/UserPresets/IPlaylistController.h"
#include "jucetalvesklib/src/UserPresets/PlaylistDropLogic.h"
#include "jucetalvesklib/src/UserPresets/PlaylistRecords.h"
#include "jucetalvesklib/src/UserPresets/PlaylistSelection.h"
#include "jucetalvesklib/src/UserPresets/UserPresetsDialogs.h"
#include "jucetalvesklib/src/UserPresets/UserPresetsViewBase.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
namespace Widgets
{
class ZoomableComponent;
}

namespace UserPresets
{
class SongDetailComponent : public Button
{
public:
    SongDetailComponent(const std::string& inName, PlaylistSong inSong);
    const PlaylistSong& GetSong() const { return mSong; }

private:
    PlaylistSong mSong;
};

class PresetsDetailComponent : public Button
{
public:
    PresetsDetailComponent(const std::string& inName, PlaylistPresetInfo inEntry, juce::Colour inGrey);
    const PlaylistPresetInfo& GetEntry() const { return mEntry; }
    juce::Colour GetGreyColour() const { return mGrey; }
    void Draw(juce::Graphics& ioGraphics) override;

private:
    PlaylistPresetInfo mEntry;
    juce::Colour mGrey;
};

class PlaylistComponent : public UserPresetsViewBase, public IPlaylistController::IView, public IPresetDragSource
{
public:
    static constexpr float kSongFontScale = 1.3f;
    static constexpr int32_t kEmptyListHeight = 10;
    static constexpr float kDragImageAlpha = 0.7f;

    PlaylistComponent(const std::string& inName, IPlaylistController* inController);
    ~PlaylistComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // The popups in place of the editor's (tests).
    void SetPopups(IUserPresetsPopups* inPopups) { mPopups = inPopups != nullptr ? inPopups : &mDialogs; }
    // Where deferred work goes (tests run it at once or later); the default posts to the
    // message thread.
    using Poster = std::function<void(std::function<void()>)>;
    void SetPoster(Poster inPoster) { mPoster = std::move(inPoster); }

    // IPlaylistController::IView.
    void OnItemsChanged() override { RebuildItems(); }
    void OnCurrentItemChanged(int32_t inIndex) override;
    void ShowItem(int32_t inIndex) override;
    void OnFocusedItemChanged(int32_t inIndex) override;

    virtual void RebuildItems();
    virtual void ShowPlaylistMenu();
    virtual void PasteAt(int32_t inPosition);
    virtual bool DeleteItems(int32_t inCount);
    void UpdateSelectionDisplay();
    bool IsItemSelected(int32_t inIndex) const override;
    // A click on row inRow with its modifiers, as the listener hears it.
    void ClickRow(int32_t inRow, PlaylistSelection::Click inClick, bool inMouseMoved);
    MenuModel BuildItemMenu(int32_t inRow, int32_t& outPastePosition) const;
    void ApplyItemMenuChoice(int32_t inRow, int32_t inPastePosition, int32_t inChoice);
    void ApplyPlaylistMenuChoice(int32_t inChoice);

    void ShowSavePlaylistAsPopup();
    void ShowNewSongPopup();
    void ShowRenameSongPopup(const SongDetailComponent& inRow);
    void ShowRenamePresetPopup(const PresetsDetailComponent& inRow);
    void ConfirmDeleteSelection();
    void CopySelection();
    void DeleteCurrentPreset();
    void Duplicate();

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void LayoutChildren() override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    void OnDoubleClick(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseExit(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;

    // A row dragged further than the threshold starts a drag of the selection.
    void OnMouseDrag(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    // The dragged rows stacked, in index order, at 0.7 alpha; outOffset: the top of inRow in it.
    juce::Image MakeDragImage(int32_t inRow, int& outOffset);

    // juce::DragAndDropTarget.
    bool isInterestedInDragSource(const SourceDetails& inDetails) override;
    void itemDragMove(const SourceDetails& inDetails) override;
    void itemDragExit(const SourceDetails& inDetails) override;
    void itemDropped(const SourceDetails& inDetails) override;

    virtual int32_t GetItemIndexAt(const SourceDetails& inDetails, bool inAdjust);
    virtual void MoveDraggedItems(int32_t inDropIndex);
    virtual void DropExternalPresets(const SourceDetails& inDetails, IPresetDragSource& inSource);
    int32_t GetDropIndex(const SourceDetails& inDetails);
    void ShowExternalDropTarget(const SourceDetails& inDetails);
    // The rows as the drop positions see them.
    PlaylistDropLogic MakeDropLogic() const;

    // IPresetDragSource: the selected preset entries, for other drop targets.
    std::string GetDraggedPresetPath() const override;
    DraggedPresetList GetDraggedPresets() const override;
    int32_t GetDraggedPresetCount() const override;

    int32_t GetDropHeaderIndex() const { return mDropHeaderIndex; }
    bool IsDraggingOver() const { return mDraggingOver; }
    const std::string& GetDragSourcePlaylist() const { return mDragSourcePlaylist; }

    const PlaylistSelection& GetSelection() const { return mSelection; }
    IPlaylistController* GetController() const { return mController; }
    int32_t GetRowIndex(const DeclarativeUI::SmartComponent& inRow) const;

private:
    std::vector<int32_t> RowKinds() const;
    bool IsInternalDrag(const SourceDetails& inDetails) const;
    void EndDragOver();
    void Post(std::function<void()> inTask);
    void Prompt(const std::string& inTitle, const char* inIcon, const std::string& inText,
                std::function<bool(const std::string&, std::string&)> inOperation);

    Widgets::ZoomableComponent* mZoomable = nullptr;
    DeclarativeUI::SmartComponent* mPlaylistNameLabel = nullptr;
    DeclarativeUI::SmartComponent* mPlaylistInfoLabel = nullptr;
    PlaylistSelection mSelection;
    std::string mDragSourcePlaylist;
    int32_t mDropHeaderIndex = -1;
    bool mDraggingOver = false;
    bool mDropping = false;
    DeclarativeUI::Signal<void()> mItemDropped;
    DeclarativeUI::Signal<void(const std::string&)> mRenamePresetDone;
    DeclarativeUI::Signal<void()> mExportPlaylist;
    DeclarativeUI::Signal<void()> mRenamePlaylist;
    DeclarativeUI::Signal<void()> mDeletePlaylist;
    IPlaylistController* mController = nullptr;
    UserPresetsDialogs mDialogs{*this};
    IUserPresetsPopups* mPopups = &mDialogs;
    Poster mPoster;
};

// Registers "playlistcomponent" with the widget factory; false when it was refused (logged).
bool RegisterPlaylistComponentWidget();
} // namespace UserPresets
} // namespace Talvesk::JuceTalveskLib
