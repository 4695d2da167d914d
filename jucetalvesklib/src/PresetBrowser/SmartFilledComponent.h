#pragma once
// The filter columns bound to a filter controller: the column's names, selection and matching
// state live in the controller (the preset browser controller binds it when it finds the column
// by its GUI name); unbound, a column keeps its own state like its base. Variants show an icon
// per item, an image above each item's text, or let the trailing " + " item be typed into to add
// a name. Message thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/PresetBrowserViews.h"
#include "jucetalvesklib/src/PresetBrowser/SimpleFilledComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
class SmartFilledController;

class SmartFilledComponent : public SimpleFilledComponent, public IFilterColumnView
{
public:
    // The highlighted item's background when "item-hover-color" is left unset.
    static constexpr juce::uint32 kDefaultHighlightColour = 0x66FFFFFFu;

    // What a click in a preview column hands to the browser's preview.
    struct PreviewRequest
    {
        int32_t mPosition = -1;
        int32_t mSize = 0;
        bool mRowStart = false;
        bool mRowEnd = false;
    };

    SmartFilledComponent(const std::string& inName,
                         const SimpleFilledComponentAttributes& inAttributes);
    ~SmartFilledComponent() override;

    // "smartfilledcomponent".
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    SmartFilledController* GetController() const { return mController; }
    bool GetFocusResultsOnClick() const { return mFocusResultsOnClick; }
    void SetFocusResultsOnClick(bool inOn) { mFocusResultsOnClick = inOn; }
    const std::string& GetNavigationHint() const { return mNavigationHint; }
    void SetNavigationHint(std::string inHint) { mNavigationHint = std::move(inHint); }
    void SetConsumeTab(bool inConsume) { mConsumeTab = inConsume; }
    void SetReady() { mReady = true; }
    void SetViewport(Widgets::ZoomableComponent* inViewport) { mViewport = inViewport; }
    bool HasArrowKeyNavigation() const { return mArrowKeyNavigation; }
    // The flags of a preview click on inItem.
    PreviewRequest GetPreviewRequest(const DeclarativeUI::SmartComponent& inItem) const;
    const PreviewRequest& GetLastPreview() const { return mLastPreview; }

    // --- SimpleFilledComponent ---------------------------------------------------------------
    std::vector<std::string> GetSelectedItems() const override;
    std::vector<std::string> GetItems() const override;
    bool IsItemMatching(const std::string& inName) const override;
    bool IsItemSelected(const std::string& inName) const override;
    void AddItem(const std::string& inName) override;
    void SetItemSelected(bool inSelected, const std::string& inName, bool inCommandDown,
                         bool inNotify) override;
    void SelectItems(const std::vector<std::string>& inNames, bool inCommandDown,
                     bool inNotify) override;
    void ClearSelection(bool inRefilter) override;
    juce::Colour GetItemBackgroundColour(size_t inIndex, bool inSelected) const override;
    // Bound, an item the controller counts as disabled is hidden while disabled items are.
    void UpdateItem(size_t inIndex) override;
    using SimpleFilledComponent::GetItemImagePath;
    using SimpleFilledComponent::ScrollToItem;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inSource,
                                 const juce::MouseEvent& inEvent) override;

    // --- IFilterColumnView -------------------------------------------------------------------
    void SetFilterController(SmartFilledController* inController) override;
    void SetItems(const std::vector<std::string>& inNames, bool inRecordChanges,
                  bool inClearRecorded) override;
    void RefreshItem(int32_t inIndex) override;
    void SetHighlightedIndex(int32_t inIndex, bool inHighlight) override;
    void ScrollToItem(int32_t inIndex) override;
    std::string GetItemImagePath(const std::string& inName, bool inHover) override;
    std::string GetImagePathPrefix() const override { return mAttributes.mImagePath; }
    void SetHideDisabledItems(bool inHide) override;
    void SetVisibleFromValue(int32_t inValue) override;
    void SetShown(bool inShown) override;
    void RemoveFromParent() override;
    std::string GetViewName() const override { return getName().toStdString(); }

protected:
    // The browser view through the bound controller; null when any link is missing.
    IPresetBrowserView* FindBrowserView() const;
    void ShowItemPreview(DeclarativeUI::SmartComponent& inItem);

    SmartFilledController* mController = nullptr;
    bool mFocusResultsOnClick = false;
    PreviewRequest mLastPreview;
    // Bound: hide the items the controller counts as disabled (not matching and not chosen, or
    // not chosen in a disabled column).
    bool mHideDisabled = false;
    // The item the controller last highlighted; -1 for none.
    int32_t mShownHighlight = -1;
};

// Items showing the icon whose path is their name.
class SmartFilledIcon : public SmartFilledComponent
{
public:
    using SmartFilledComponent::SmartFilledComponent;
    ~SmartFilledIcon() override;
    // "smartfilledicon".
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    void LayoutItem(size_t inIndex) override;
    void CustomiseItem(EditableButton& ioItem, const std::string& inName, bool inSelected,
                       bool inAvailable) override;

private:
    // Keeps the height; the width follows the image's aspect.
    static void FitToImage(EditableButton& ioItem);
};

// Items carrying an image child above their word-wrapped text.
class SmartFilledWithImage : public SmartFilledComponent
{
public:
    struct ImageAttributes
    {
        int32_t mHorizontalPadding = 15;
        int32_t mTopPadding = 15;
        int32_t mCorner = 0;
    };

    SmartFilledWithImage(const std::string& inName,
                         const SimpleFilledComponentAttributes& inAttributes,
                         const ImageAttributes& inImage);
    ~SmartFilledWithImage() override;
    // "smartfilledwithimage".
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);
    static ImageAttributes ReadImageAttributes(const rapidxml::xml_node<char>& inNode,
                                               DeclarativeUI::SShared& ioShared);

    std::string ImageChildName(const std::string& inItemName) const;
    const ImageAttributes& GetImageAttributes() const { return mImage; }

    void LayoutItem(size_t inIndex) override;
    void CustomiseItem(EditableButton& ioItem, const std::string& inName, bool inSelected,
                       bool inAvailable) override;

private:
    juce::Rectangle<int> ImageBounds(const EditableButton& inItem) const;

    ImageAttributes mImage;
};

// The trailing " + " item can be typed into: the typed name is added.
class EditableSmartFilledComponent : public SmartFilledComponent
{
public:
    static constexpr juce::uint32 kDefaultEditTextColour = 0xFFFFFFFFu;

    using SmartFilledComponent::SmartFilledComponent;
    ~EditableSmartFilledComponent() override;
    // "editablesmartfilledcomponent": the column attributes, then "edit-width" (decimal,
    // default 100) and "edit-text-color" (default opaque white); no controller.
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);
    static std::unique_ptr<EditableSmartFilledComponent>
    CreateFromNode(const rapidxml::xml_node<char>& inNode, const std::string& inName,
                   DeclarativeUI::SShared& ioShared);

    int32_t GetEditWidth() const { return mEditWidth; }
    juce::Colour GetEditTextColour() const { return mEditTextColour; }

    void UpdateItem(size_t inIndex) override;
    // The add item is never in the controller's matching names, yet must stay clickable.
    bool IsItemMatching(const std::string& inName) const override;
    // A click on the add item starts its editing (its toggle state on) and selects nothing.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inSource,
                                 const juce::MouseEvent& inEvent) override;
    void OnToggleStateChanged(DeclarativeUI::SmartComponent& inSource) override;

private:
    bool mInUpdateItem = false;
    int32_t mEditWidth = 100;
    juce::Colour mEditTextColour{kDefaultEditTextColour};
};

// Registers "smartfilledcomponent", "smartfilledicon", "smartfilledwithimage" and
// "editablesmartfilledcomponent" with the widget factory; false when one was refused (logged).
bool RegisterSmartFilledWidgets();
} // namespace Talvesk::JuceTalveskLib
