#pragma once
// The preset browser's list of user tags: one row per tag with its coloured circle and name. A
// click makes the tag the browser's current one (the favourites entry is index -1); in edit mode
// a click switches the tag in or out of the tags menu; presets dropped on a row get that tag; a
// right click offers "Rename".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "jucetalvesklib/src/UserPresets/TagsModel.h"
#include "jucetalvesklib/src/UserPresets/UserPresetsDialogs.h"
#include "jucetalvesklib/src/UserPresets/UserPresetsViewBase.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
class IPresetDragSource;
class PresetBrowserController;

namespace UserPresets
{
class TagDetailComponent : public Button
{
public:
    TagDetailComponent(const std::string& inName, TagEntry inTag);
    void Draw(juce::Graphics& ioGraphics) override;

    const TagEntry& GetTag() const { return mTag; }
    void SetShowInMenu(bool inShow) { mTag.showInMenu = inShow; }
    float mMargin = 0.0f;
    bool mIsCurrent = false;
    int32_t mIconX = 0;
    bool mEditMode = false;
    juce::Colour mSwitchColour{0x00000000u};

private:
    TagEntry mTag;
    // A colour text that does not parse is reported once, not at every paint.
    bool mColourReported = false;
};

class TagsListComponent : public UserPresetsViewBase, public ITagsView
{
public:
    static constexpr float kMarginAtZoom1 = 5.0f;

    TagsListComponent(const std::string& inName, TagsModel* inModel, PresetBrowserController* inController);
    ~TagsListComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void SetPopups(IUserPresetsPopups* inPopups) { mPopups = inPopups != nullptr ? inPopups : &mDialogs; }
    void SetTagIconX(int32_t inX) { mTagIconX = inX; }
    void SetSwitchColour(juce::Colour inColour) { mSwitchColour = inColour; }
    void SetHighlightedIndex(std::optional<int32_t> inIndex) { mHighlighted = inIndex; }

    // ITagsView.
    void Rebuild(bool inRecreateItems) override;

    void SelectItem(int32_t inIndex) override;
    bool IsItemSelected(int32_t inIndex) const override;
    void ShowItemMenu(Button& inItem) override;
    void ShowRenamePopup(const TagDetailComponent& inRow);
    void ToggleEditMode();
    void ExitTagsMode();

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnFocusGained(DeclarativeUI::SmartComponent& inComponent) override;
    bool OnUpDownKeyPressed(DeclarativeUI::SmartComponent& inComponent, bool inUp) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inComponent) override;

    // Tab enters the list; up and down cycle through the favourites entry (-1) and the rows.
    bool keyPressed(const juce::KeyPress& inKey) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    // Selects index alone and gives it the keyboard focus; false outside -1 .. rows - 1.
    bool MoveFocusTo(int32_t inIndex);
    // The browser view's liked-sounds entry, which stands before the rows; null for none.
    void SetFavoritesComponent(DeclarativeUI::SmartComponent* inFavorites);
    DeclarativeUI::SmartComponent* GetFavoritesComponent() const { return mFavorites; }

    bool isInterestedInDragSource(const SourceDetails& inDetails) override;
    void itemDragEnter(const SourceDetails& inDetails) override;
    void itemDragMove(const SourceDetails& inDetails) override;
    void itemDragExit(const SourceDetails& inDetails) override;
    void itemDropped(const SourceDetails& inDetails) override;

    std::optional<int32_t> GetDragHoverIndex() const { return mDragHover; }

    class TagsListAH;

private:
    void PostRefresh();
    // After a choice: the list refreshed, then the keys go to the browser's result list.
    void PostRefreshThenFocusResults();

    int32_t mTagIconX = 0;
    juce::Colour mSwitchColour{0x00000000u};
    TagsModel* mModel = nullptr;
    PresetBrowserController* mController = nullptr;
    DeclarativeUI::SmartComponent* mFavorites = nullptr;
    std::optional<int32_t> mHighlighted;
    std::optional<int32_t> mDragHover;
    IPresetDragSource* mDraggedFrom = nullptr;
    DeclarativeUI::Signal<void()> mOpenTagsView;
    DeclarativeUI::Signal<void()> mOpenAllSoundsView;
    DeclarativeUI::Signal<void()> mOpenFavoritesView;
    DeclarativeUI::Signal<void(const std::string&)> mSelectTag;
    DeclarativeUI::Signal<void(const std::string&)> mSetEditButtonText;
    DeclarativeUI::Signal<void()> mHideEditButton;
    UserPresetsDialogs mDialogs{*this};
    IUserPresetsPopups* mPopups = &mDialogs;
};

// Registers "tagslistcomponent" with the widget factory; false when it was refused (logged).
bool RegisterTagsListWidget();
} // namespace UserPresets
} // namespace Talvesk::JuceTalveskLib
