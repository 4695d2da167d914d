#pragma once
// The base of the browser's filter columns: a list of names shown as toggle items (editable
// buttons), laid out in a grid of fixed columns or in flowing rows, optionally paged and split
// by separators, with the selection, the availability look ("not-matching") and the item images
// its controllers ask for, keyboard navigation, and named signals and slots. It holds no preset
// data: the filter controllers fill it and listen to its clicks.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Actions/IAccessibleItemList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/PresetBrowser/EditableButton.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
namespace Dialogs
{
class TextInputPopup;
}
namespace Widgets
{
class IMessagePopup;
class ZoomableComponent;
} // namespace Widgets

// The attributes of a filter column, read once from its element (and its predefined style).
struct SimpleFilledComponentAttributes
{
    static constexpr juce::uint32 kUnset = 0x00FFFFFFu;

    int32_t mElementsByRow = 0;
    int32_t mMaxRows = 0;
    int32_t mPadding = 0;
    bool mBottomPadding = false;
    int32_t mItemRoundedCornersSize = 0;
    int32_t mItemBorderThickness = 0;
    juce::Colour mItemActiveColour{kUnset};
    juce::Colour mTextHoverColour{kUnset};
    juce::Colour mTextActiveColour{kUnset};
    juce::Colour mBorderActiveColour{kUnset};
    juce::Colour mBorderHoverColour{kUnset};
    juce::Colour mItemHoverColour{kUnset};
    juce::Colour mHoverActiveColour{kUnset};
    juce::Colour mItemBackgroundColour{kUnset};
    juce::Colour mItemDisableColour{kUnset};
    juce::Colour mItemBackgroundDisableColour{kUnset};
    juce::Colour mItemBorderDisableColour{kUnset};
    juce::Colour mTitleTextColour{kUnset};
    juce::Colour mTitleTextSelectedColour{kUnset};
    std::string mImageOn, mImageOff, mImageOnHover, mImageOffHover, mImageDisable;
    std::string mDefaultSelected;
    bool mLastElement = false;
    std::string mLastElementName;
    // 0 show, 1 obscure, 2 hide.
    int32_t mNotMatching = 1;
    Button::IconAttributes mIcon;
    int32_t mItemHeight = 0;
    bool mMultipleSelection = true;
    bool mMultipleSelectionUsingCommand = true;
    bool mEnableIcon = false;
    int32_t mCharactersBeforeEllipsis = 0;
    bool mDynamicWidth = false;
    bool mDisplayTitleOutOfElement = false;
    std::string mTitleBounds;
    float mTitleFontSizeRatio = 1.0f;
    int32_t mTitleJustification = 36;
    bool mElementResize = false;
    std::string mElementBounds;
    std::string mImagePath;
    std::string mImageType = "png";
    bool mSeparator = false;
    bool mCross = false;
    juce::Colour mSeparatorColour{kUnset};
    float mHighlightAlpha = 0.6f;
    bool mPreviewPanel = false;
    bool mCloseOnClick = true;
    bool mIsTitleButton = false;
    bool mAdaptToChildrenWidth = false;
};

class SimpleFilledComponent : public DeclarativeUI::SmartComponent,
                              public DeclarativeUI::ISmartComponentListener,
                              public DeclarativeUI::IAccessibleItemList
{
public:
    static constexpr int32_t kShow = 0;
    static constexpr int32_t kObscure = 1;
    static constexpr int32_t kHide = 2;
    // Alpha of the text of an item that neither matches nor is selected, in the obscure mode.
    static constexpr uint8_t kObscuredTextAlpha = 102;
    // The longest name an item's in-place editor takes once the column restricts its input.
    static constexpr int32_t kItemInputMaxLength = 16;

    // Throws CException for a missing "item-h" and for the first malformed attribute in
    // reading order.
    static SimpleFilledComponentAttributes
    ReadAttributesFromXML(const rapidxml::xml_node<char>& inNode, DeclarativeUI::SShared& ioShared);
    // Four numbers "x,y,w,h"; empty for another count; a piece without a number throws
    // std::invalid_argument (std::out_of_range beyond 32 bits).
    static std::vector<int32_t> ParseBounds(const std::string& inText);

    // The factory's creator for "simplefilledcomponent": a column no filter controller fills.
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    SimpleFilledComponent(const std::string& inName,
                          const SimpleFilledComponentAttributes& inAttributes);
    ~SimpleFilledComponent() override;

    // --- Own operations ------------------------------------------------------------------------
    virtual std::vector<std::string> GetSelectedItems() const;
    virtual std::vector<std::string> GetItems() const;
    virtual bool IsItemMatching(const std::string& inName) const;
    virtual bool IsItemSelected(const std::string& inName) const;
    virtual bool IsItemDisabled(const std::string& inName) const;
    virtual void AddItem(const std::string& inName);
    virtual void MoveKeyboardIndex(bool inForward);
    virtual void GrabFocus();
    virtual void SetItems(const std::vector<std::string>& inNames, bool inRecordChanges,
                          bool inClearRecorded);
    virtual void SetItemCount(size_t inCount);
    virtual void UpdateItem(size_t inIndex);
    virtual void HighlightItem(size_t inIndex);
    virtual void ScrollToItem(size_t inIndex);
    virtual void UpdateSize();
    virtual std::string GetAddItemName() const { return " + "; }
    virtual void SetItemSelected(bool inSelected, const std::string& inName, bool inCommandDown,
                                 bool inNotify);
    virtual void SelectItems(const std::vector<std::string>& inNames, bool inCommandDown,
                             bool inNotify);
    virtual void ClearSelection(bool inRefilter);
    virtual juce::Colour GetItemBackgroundColour(size_t inIndex, bool inSelected) const;
    // The image of a name from "image-path": "<path>[hover/]<name>.<type>", else (inUseDefault)
    // "<path>[hover/]default.<type>"; a name that is not one file-name component gives none.
    // Found paths and misses are both cached.
    virtual std::string GetItemImagePath(const std::string& inName, bool inHover,
                                         bool inUseDefault);
    virtual void LayoutItem(size_t inIndex);
    virtual void CustomiseItem(EditableButton& ioItem, const std::string& inName, bool inSelected,
                               bool inAvailable);

    void SetItemName(size_t inIndex, const std::string& inName);
    void SetSelectedNames(const std::vector<std::string>& inNames, bool inNotify);
    std::set<std::string> GetVisibleNames() const;
    void SetTextColorActive(const std::string& inText);
    void SetHideDisabledItems(bool inHide);
    // Every item's in-place editor, now and later, takes at most kItemInputMaxLength characters
    // of inAllowedCharacters.
    void SetItemInputRestriction(const std::string& inAllowedCharacters);
    void Scroll(bool inForward);
    void ClearHighlight();
    void UpdateListenersColour();
    // Splits at "," dropping empty runs, keeping blanks.
    static std::vector<std::string> SplitNames(const std::string& inText);

    const SimpleFilledComponentAttributes& GetAttributesRecord() const { return mAttributes; }
    const std::vector<std::unique_ptr<EditableButton>>& GetItemButtons() const { return mItems; }
    const std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>>& GetSeparators() const
    {
        return mSeparators;
    }
    size_t GetShownCount() const { return mShownCount; }
    const std::vector<std::unique_ptr<IDrawable>>& GetItemDecorations() const
    {
        return mItemDecorations;
    }
    uint32_t GetRowCount() const { return mRowCount; }
    const std::vector<int32_t>& GetRowRecord() const { return mRowRecord; }
    int32_t GetFirstShown() const { return mFirstShown; }
    bool IsShowingAll() const { return mShowAll; }
    void SetShowAll(bool inShowAll);
    const std::vector<int32_t>& GetTitleBounds() const { return mTitleBounds; }
    const std::vector<int32_t>& GetElementBounds() const { return mElementBounds; }
    const std::vector<std::pair<std::string, bool>>& GetRecordedChanges() const
    {
        return mRecordedChanges;
    }
    size_t GetFocusedIndex() const { return mFocusedIndex; }
    bool IsReady() const { return mReady; }
    void SetCommandClickEnabled(bool inOn) { mCommandClickEnabled = inOn; }
    void SetSelectedLastItemWidth(int32_t inWidth) { mSelectedLastItemWidth = inWidth; }

    // The names of the title shown beside an item and of the panel the types column puts under
    // it: the column's name, " title " or " subtypes filter zoomable ", and the item's text.
    std::string TitleName(const std::string& inItemText) const;
    std::string ZoomName(const std::string& inItemText) const;
    // The title of the item showing inItemText; null without one.
    DeclarativeUI::SmartComponent* FindTitle(const std::string& inItemText);

    // --- SmartComponent ------------------------------------------------------------------------
    bool keyPressed(const juce::KeyPress& inKey) override;
    // The drawables declared inside the column's element become the items' decorations.
    void UpdateAfterChildrenLoading() override;
    // A button with a press when the arrow keys navigate, else a column screen readers skip.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inSource,
                                 const juce::MouseEvent& inEvent) override;
    // Told to the column's own listeners as a double click on the column.
    void OnDoubleClick(DeclarativeUI::SmartComponent& inSource,
                       const juce::MouseEvent& inEvent) override;
    void OnFocusGained(DeclarativeUI::SmartComponent& inSource) override;
    void OnFocusLost(DeclarativeUI::SmartComponent& inSource) override;

    // IAccessibleItemList: set from the list's accessibility layer entry; a new ending retitles
    // the named items.
    void SetArrowKeyNavigation(bool inOn) override
    {
        mArrowKeyNavigation = inOn;
        // The column's own handler follows the navigation.
        invalidateAccessibilityHandler();
    }
    void SetAccessibilityTitleEnd(const std::string& inText) override;

    class SimpleFilledComponentDefaultAH;
    class SimpleFilledComponentIgnoredAH;

protected:
    void ConfigureItem(EditableButton& ioItem);
    void ApplyItemColours(Button& ioItem);
    // A child an item keeps for a name it no longer shows, about to be dropped.
    virtual void ReleaseStaleChild(DeclarativeUI::SmartComponent& ioChild);
    int32_t LayoutGrid(int32_t inColumns);
    int32_t LayoutFlow();
    void LayoutSeparators();
    void MoveFocus(bool inForward);
    float Gap() const;

    SimpleFilledComponentAttributes mAttributes;
    std::vector<std::unique_ptr<EditableButton>> mItems;
    std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>> mSeparators;
    size_t mShownCount = 0;
    uint32_t mRowCount = 0;
    std::vector<int32_t> mRowRecord;
    int32_t mFirstShown = -1;
    bool mShowAll = true;
    float mScale = 1.0f;
    bool mReady = false;
    bool mArrowKeyNavigation = true;
    bool mConsumeTab = true;
    bool mCommandClickEnabled = true;
    int32_t mSelectedLastItemWidth = 0;
    size_t mFocusedIndex = 0;
    std::string mNavigationHint = ", use arrow keys to navigate through.";
    std::string mInputAllowedCharacters;
    int32_t mInputMaxLength = 0;
    bool mHideUnselected = false;
    Widgets::IMessagePopup* mMessagePopup = nullptr;
    Dialogs::TextInputPopup* mTextInputPopup = nullptr;
    Widgets::ZoomableComponent* mViewport = nullptr;

private:
    void EmitInt(DeclarativeUI::Signal<void(int)>& ioSignal, bool inValue)
    {
        ioSignal(inValue ? 1 : 0);
    }

    std::vector<int32_t> mTitleBounds;
    std::vector<int32_t> mElementBounds;
    bool mRecordChanges = false;
    std::vector<std::pair<std::string, bool>> mRecordedChanges;
    bool mRelayouting = false;
    bool mUpdatingItem = false;
    // The titles shown beside the items ("display-title-out-of-element").
    void UpdateTitle(EditableButton& ioItem, bool inSelected, bool inAvailable);
    void DropStaleChildren(EditableButton& ioItem);
    void PlaceTitle(EditableButton& ioItem);
    void SetHighlighted(size_t inIndex, bool inOn);
    // The colour with its alpha replaced by "highlight-alpha".
    juce::Colour WithHighlightAlpha(juce::Colour inColour) const;
    // Border style on and a stroke thicker than 0.
    bool HasBorder() const;
    // Where the layouts put an item before "element-bounds" moves it.
    void PlaceElement(size_t inIndex);

    std::unordered_map<std::string, std::string> mImageCache;
    size_t mHighlightedIndex = 0;
    bool mHasHighlight = false;
    // Where the next item goes in the column's accessibility layer, after the column.
    int32_t mAccessibilityPosition = 1;
    // The cell origin each item got from the last layout.
    std::vector<juce::Point<int>> mCellOrigins;
    // Drawn on every item, each copied into it as it is made.
    std::vector<std::unique_ptr<IDrawable>> mItemDecorations;

    DeclarativeUI::Signal<void(const std::string&, int)> mAddOrRemoveNames;
    DeclarativeUI::Signal<void(const std::string&)> mSelectedNames;
    DeclarativeUI::Signal<void()> mElementClicked;
    DeclarativeUI::Signal<void(const std::string&)> mElementClickedString;
    DeclarativeUI::Signal<void()> mLastAdditionalElementClicked;
    DeclarativeUI::Signal<void(const std::string&)> mUpdateListenersColor;
    DeclarativeUI::Signal<void(int)> mIsEmpty;
    DeclarativeUI::Signal<void()> mReorganized;
    DeclarativeUI::Signal<void(int)> mDisablePrevious;
    DeclarativeUI::Signal<void(int)> mDisableNext;
    DeclarativeUI::Signal<void(int)> mHideSeeAll;
};

// Registers "simplefilledcomponent" with the widget factory; false when it was refused (logged).
bool RegisterSimpleFilledWidget();
} // namespace Talvesk::JuceTalveskLib
