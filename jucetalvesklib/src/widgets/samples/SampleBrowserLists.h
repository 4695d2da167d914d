#pragma once
// The columns of the sample browsers and their entries. A list owns its entries (child
// components named after the paths they stand for), shows the folder of its list path, keeps a
// selection by name and index, gives every entry one style read from its own drawable and
// attributes, confirms a removal through the shared message popup and scrolls through the
// zoomable component around it. What to list and what a choice means is the derived lists'.
// The newer pair serves the sample browser; the older pair (no fill colours, explorer mode or
// key moves, an additional first entry reported by a signal) serves the older browser.
// Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
class Button;
namespace DeclarativeUI
{
class UIBuilder;
} // namespace DeclarativeUI

namespace Widgets
{
class IMessagePopup;
class ZoomableComponent;

namespace SampleGlyphs
{
inline constexpr const char* kRemove = "\xEE\xA8\x8A";      // U+EA0A
inline constexpr const char* kFactoryBank = "\xEE\xA4\x80"; // U+E900
inline constexpr const char* kUserBank = "\xEE\xAA\x82";    // U+EA82
inline constexpr const char* kFolderClosed = "\xEE\xA9\x88"; // U+EA48
inline constexpr const char* kFolderOpen = "\xEE\xA9\x86";  // U+EA46
inline constexpr const char* kSample = "\xEE\xA8\x96";      // U+EA16
inline constexpr const char* kFolder = "\xEE\xA7\xB2";      // U+E9F2
} // namespace SampleGlyphs

// Transparent white: no colour set.
inline constexpr juce::uint32 kEntryColourNotSet = 0x00FFFFFFu;

// The look shared by the entries of one list. The older lists use the first eleven members.
struct EntryStyle
{
    juce::Font mFont;
    juce::uint32 mTextColour = 0xFFFFFFFFu;
    juce::uint32 mSelectedTextColour = 0xFFFFFFFFu;
    int32_t mJustification = 1;
    int32_t mTextInset = 0;
    juce::uint32 mBackgroundColour = kEntryColourNotSet;
    float mBorderThickness = 0.0f;
    juce::uint32 mBorderColour = kEntryColourNotSet;
    juce::uint32 mSelectedBorderColour = kEntryColourNotSet;
    float mRoundedCornersSize = 0.0f;
    bool mShowExtension = true;
    juce::uint32 mFillColour = kEntryColourNotSet;
    juce::uint32 mSelectedFillColour = kEntryColourNotSet;
    bool mDisplayIcon = true;
    float mItemHeight = 0.0f;
    float mFontSize = 14.0f;
    float mZoomFactor = 1.0f;
    float mItemPaddingX = -1.0f;
    float mItemPaddingY = -1.0f;
    std::string mSampleIcon = SampleGlyphs::kSample;
    std::string mFolderIcon = SampleGlyphs::kFolder;
};

// The text an entry shows for a path: its file name, or its stem without the extension.
std::string EntryDisplayText(const std::string& inPath, bool inShowExtension);
// "\" turned into "/".
std::string WithForwardSlashes(std::string inPath);
// A colour with its alpha replaced.
juce::Colour WithAlphaByte(juce::uint32 inColour, juce::uint8 inAlpha);

class NewSampleBrowserItem : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public DeclarativeUI::MouseEnterGroup
{
public:
    class Container
    {
    public:
        virtual ~Container() = default;
        virtual void RequestRemoval(NewSampleBrowserItem& ioEntry) = 0;
    };

    NewSampleBrowserItem(const std::string& inName, bool inIsFactory, bool inIsBank, const EntryStyle& inStyle,
                         bool inIsHighlighted, bool inIsFolder, bool inExplorerMode);
    ~NewSampleBrowserItem() override;

    void LayoutChildren() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void OnGroupMouseEnter(const juce::MouseEvent& inEvent) override;
    void OnGroupMouseExit(const juce::MouseEvent& inEvent) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inComponent) override;

    void ApplyStyle(const EntryStyle& inStyle);
    void SetColours(juce::uint32 inText, juce::uint32 inBorder, juce::uint32 inFill, juce::uint32 inBackground);
    // The explorer's open and closed folder mark.
    void SetFolderStateGlyph(const char* inGlyph);

    void SetContainer(Container* inContainer) { mContainer = inContainer; }
    Container* GetContainer() const { return mContainer; }
    bool IsFactory() const { return mIsFactory; }
    bool IsHighlighted() const { return mIsHighlighted; }
    bool IsFolder() const { return mIsFolder; }
    bool IsHoveredEntry() const { return mHovered; }
    // The entry's own hover reports, without the toolkit's asynchronous mouse group.
    void Hover(bool inInside);
    Button* GetRemoveButton() const { return mRemoveButton.get(); }
    SmartComponent* GetLogo() const { return mLogo.get(); }
    SmartComponent* GetExplorerIcon() const { return mExplorerIcon.get(); }
    SmartComponent* GetFolderStateIcon() const { return mFolderStateIcon.get(); }
    std::optional<juce::Colour> GetBackgroundColour() const { return mBackgroundColour; }

    bool mCloseRequested = false;
    bool mOpenRequested = false;
    bool mExpanded = false;
    int64_t mDepth = 0;

private:
    bool mIsFactory;
    bool mIsHighlighted;
    bool mIsFolder;
    bool mHovered = false;
    std::unique_ptr<SmartComponent> mFolderStateIcon;
    std::unique_ptr<Button> mRemoveButton;
    std::unique_ptr<SmartComponent> mLogo;
    std::unique_ptr<SmartComponent> mExplorerIcon;
    Container* mContainer = nullptr;
    std::optional<juce::Colour> mBackgroundColour;
};

class NewSampleBrowserList : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public NewSampleBrowserItem::Container
{
public:
    using Node = rapidxml::xml_node<char>;

    explicit NewSampleBrowserList(const std::string& inName, DeclarativeUI::UIBuilder& ioBuilder);
    ~NewSampleBrowserList() override;

    // The attributes every newer list reads after construction. Throws CException.
    void ReadListAttributes(const Node& inNode, DeclarativeUI::UIBuilder& ioBuilder);

    virtual void SelectItem(const std::string& inName, bool inSecondary);
    virtual int64_t GetSelectedIndex(bool inPrimary) const;
    virtual void SetSelectedIndex(int64_t inIndex, bool inPrimary);
    virtual int32_t LayoutItems() = 0;
    virtual void FillItems(bool inIsFactory, bool inWithDefaultEntry) = 0;
    virtual void RemoveItem(const std::string& inName) = 0;
    virtual void OnItemChosen(NewSampleBrowserItem* inEntry, bool inCommit) = 0;
    virtual std::string GetRemoveConfirmationText(const std::string& inName) = 0;
    virtual void OnItemRemoved(NewSampleBrowserItem&) {}

    void SetPath(const std::string& inPath, bool inForce, bool inIsFactory, bool inWithDefaultEntry);
    void ClearSelection();
    void MoveSelection(int64_t inStep, bool inCommit, bool inPrimary);
    void RequestRemoval(NewSampleBrowserItem& ioEntry) override;

    void focusLost(FocusChangeType inCause) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void LayoutChildren() override;
    void ShowingChanged(bool inShowing) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;

    const std::string& GetPath() const { return mPath; }
    const std::string& GetSelectedName() const { return mSelectedName; }
    const std::vector<std::unique_ptr<NewSampleBrowserItem>>& GetItems() const { return mItems; }
    EntryStyle& GetStyle() { return mStyle; }
    const EntryStyle& GetStyle() const { return mStyle; }
    void SetSampleType(std::string inType) { mSampleType = std::move(inType); }
    const std::string& GetSampleType() const { return mSampleType; }
    // Tests and the browsers that hold a popup of their own.
    void SetMessagePopup(IMessagePopup* inPopup) { mMessagePopup = inPopup; }
    ZoomableComponent* GetZoomable() const { return mZoomable; }

protected:
    // Appends an entry as a visible child the list follows.
    NewSampleBrowserItem& AddItem(std::unique_ptr<NewSampleBrowserItem> inEntry, size_t inAt);
    // Takes one entry off the list and deletes it.
    void DeleteItem(size_t inIndex);
    // The style read from the list's drawable.
    void ReadStyleFromDrawable(bool inWithColours);
    // Auto-scroll to the entry and take the keyboard focus, as a choice does.
    void ScrollToAndFocus(NewSampleBrowserItem& ioEntry);
    void GrabFocusRemembering();
    void ResizeToItems();

    bool mWasFocusable = false;
    std::string mPath;
    std::string mSelectedName;
    int64_t mSelectedIndex = -1;
    std::vector<std::unique_ptr<NewSampleBrowserItem>> mItems;
    std::string mSampleType;
    ZoomableComponent* mZoomable = nullptr;
    EntryStyle mStyle;
    bool mSelfResizing = false;
    IMessagePopup* mMessagePopup = nullptr;
};

class SampleBrowserItem : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::MouseEnterGroup
{
public:
    class Container
    {
    public:
        virtual ~Container() = default;
        virtual void RequestRemoval(SampleBrowserItem& ioEntry) = 0;
    };

    SampleBrowserItem(const std::string& inName, bool inIsProtected, bool inHasLogo, const EntryStyle& inStyle,
                      bool inIsHighlighted);
    ~SampleBrowserItem() override;

    void focusLost(FocusChangeType inCause) override;
    void LayoutChildren() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void OnGroupMouseEnter(const juce::MouseEvent& inEvent) override;
    void OnGroupMouseExit(const juce::MouseEvent& inEvent) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inComponent) override;

    void ApplyStyle(const EntryStyle& inStyle);
    void SetColours(juce::uint32 inText, juce::uint32 inBorder);
    void Hover(bool inInside);

    void SetContainer(Container* inContainer) { mContainer = inContainer; }
    bool IsProtected() const { return mIsProtected; }
    bool IsHighlighted() const { return mIsHighlighted; }
    bool IsHoveredEntry() const { return mHovered; }
    Button* GetRemoveButton() const { return mRemoveButton.get(); }
    SmartComponent* GetLogo() const { return mLogo.get(); }

private:
    bool mWasFocusable = false;
    bool mIsProtected;
    bool mIsHighlighted;
    bool mHovered = false;
    std::unique_ptr<Button> mRemoveButton;
    std::unique_ptr<SmartComponent> mLogo;
    Container* mContainer = nullptr;
    std::optional<juce::Colour> mBackgroundColour;
};

class SampleBrowserList : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public SampleBrowserItem::Container
{
public:
    using Node = rapidxml::xml_node<char>;

    explicit SampleBrowserList(const std::string& inName);
    ~SampleBrowserList() override;

    // "text-color-selected" and "border-color-selected". Throws CException.
    void ReadListAttributes(const Node& inNode, DeclarativeUI::UIBuilder& ioBuilder);

    virtual int32_t LayoutItems() = 0;
    virtual void FillItems(bool inIsFactory, bool inWithDefaultEntry) = 0;
    virtual void RemoveItem(const std::string& inName) = 0;
    virtual void OnItemChosen(SampleBrowserItem* inEntry) = 0;
    virtual std::string GetRemoveConfirmationText(const std::string& inName) = 0;

    void SetPath(const std::string& inPath, bool inForce, bool inIsFactory, bool inWithDefaultEntry);
    void SelectItem(const std::string& inName);
    void ClearSelection();
    void RequestRemoval(SampleBrowserItem& ioEntry) override;

    void focusLost(FocusChangeType inCause) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;

    const std::string& GetPath() const { return mPath; }
    const std::string& GetSelectedName() const { return mSelectedName; }
    int64_t GetSelectedIndex() const { return mSelectedIndex; }
    const std::vector<std::unique_ptr<SampleBrowserItem>>& GetItems() const { return mItems; }
    EntryStyle& GetStyle() { return mStyle; }
    void SetSampleType(std::string inType) { mSampleType = std::move(inType); }
    void SetAdditionalElementName(std::string inName) { mAdditionalElementName = std::move(inName); }
    const std::string& GetAdditionalElementName() const { return mAdditionalElementName; }
    void SetMessagePopup(IMessagePopup* inPopup) { mMessagePopup = inPopup; }

protected:
    SampleBrowserItem& AddItem(std::unique_ptr<SampleBrowserItem> inEntry, size_t inAt);
    void ReadStyleFromDrawable();
    void ScrollToAndFocus(SampleBrowserItem& ioEntry);

    std::string mPath;
    std::string mSelectedName;
    bool mWasFocusable = false;
    int64_t mSelectedIndex = -1;
    std::vector<std::unique_ptr<SampleBrowserItem>> mItems;
    std::string mSampleType;
    std::string mAdditionalElementName;
    ZoomableComponent* mZoomable = nullptr;
    DeclarativeUI::Signal<void(int)> mAdditionalElementSignal;
    EntryStyle mStyle;
    bool mSelfResizing = false;
    IMessagePopup* mMessagePopup = nullptr;
};
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
