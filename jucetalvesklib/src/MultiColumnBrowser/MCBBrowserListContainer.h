#pragma once
// One column of a multi-column browser: a scrollable list with one row per child of the node it
// shows. Rows are made lazily, about three screens around the visible part, from the column's
// item template and the browser's record of each row; the content is sized for every row at
// once so that the scroll range is right before any row exists. Separator copies go between
// rows (horizontal) and between the items of a row (vertical).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/MultiColumnBrowser/MCBColumnLayout.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
class IMCBBrowser;
class IMCBBrowserItem;
class MCBSeparator;

class MCBBrowserListContainer : public Widgets::ZoomableComponent
{
public:
    static constexpr uint64_t kNone = UINT64_MAX;

    // For the description's element: reads "number-of-column".
    MCBBrowserListContainer(const rapidxml::xml_node<char>& inNode, const std::string& inName,
                            DeclarativeUI::SShared* inShared);
    // For clones: no attribute is read.
    MCBBrowserListContainer(const std::string& inName, DeclarativeUI::SShared* inShared);
    ~MCBBrowserListContainer() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    virtual std::unique_ptr<MCBBrowserListContainer> CloneAs(const std::string& inName);

    // Empties the column and prepares inCount rows; a count no column can hold is refused
    // (logged, the column stays empty).
    void SetItemCount(uint64_t inCount);
    void EnsureItems(uint64_t inFirst);
    void SelectItem(uint64_t inIndex, bool inMovePreSelection);
    void PreSelectItem(uint64_t inIndex);
    void ScrollToCurrentItem(bool inCentre, bool inUpwards);
    void RefreshItems();
    void SetItemsBackgroundActiveColour(const std::string& inText);
    float GetItemHeight() const;
    float GetSeparatorHeight() const;
    MCBColumnSizes GetSizes() const;

    void mouseEnter(const juce::MouseEvent& inEvent) override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void Hide() override;
    void AutoScroll(int inX, int inY, int inBorderThickness, int inMaximumSpeed) override;
    void OnVisibleAreaChanged(juce::Rectangle<int> inNewVisibleArea) override;
    bool CreateSignal(const std::string& inName) override;
    bool CreateSlot(const std::string& inName) override;

    IMCBBrowser* GetBrowser() const { return mBrowser; }
    void SetBrowser(IMCBBrowser* inBrowser) { mBrowser = inBrowser; }
    IMCBBrowserItem* GetItemTemplate() const { return mItemTemplate.get(); }
    void SetItemTemplate(std::unique_ptr<IMCBBrowserItem> inTemplate);
    void SetHorizontalSeparator(std::unique_ptr<MCBSeparator> inSeparator);
    void SetVerticalSeparator(std::unique_ptr<MCBSeparator> inSeparator);
    uint64_t GetColumnIndex() const { return mColumnIndex; }
    void SetColumnIndex(uint64_t inIndex) { mColumnIndex = inIndex; }
    const std::vector<IMCBBrowserItem*>& GetItems() const { return mItems; }
    IMCBBrowserItem* GetItem(uint64_t inIndex) const
    {
        return inIndex < mItems.size() ? mItems[inIndex] : nullptr;
    }
    uint64_t GetSelectedIndex() const { return mSelectedIndex; }
    uint64_t GetPreSelectedIndex() const { return mPreSelectedIndex; }
    void SetPreSelectedIndex(uint64_t inIndex) { mPreSelectedIndex = inIndex; }
    uint64_t GetItemsPerRow() const { return mItemsPerRow; }
    DeclarativeUI::SmartComponent* GetContent() const { return mContent; }

private:
    void MakeContent();
    void EmptyContent();
    void CreateItem(uint64_t inIndex, const std::string& inName, bool inFactory, bool inLeaf,
                    bool inDeletable);
    void CreateSeparatorAfter(uint64_t inRow);
    bool IsValid(uint64_t inIndex) const { return inIndex < mItems.size(); }
    void SetState(uint64_t inIndex, int32_t inState);

    DeclarativeUI::SmartComponent* mContent = nullptr;
    IMCBBrowser* mBrowser = nullptr;
    DeclarativeUI::SShared* mShared;
    std::unique_ptr<IMCBBrowserItem> mItemTemplate;
    std::unique_ptr<MCBSeparator> mHorizontalSeparator;
    std::unique_ptr<MCBSeparator> mVerticalSeparator;
    uint64_t mItemsPerRow = 1;
    uint64_t mSelectedIndex = kNone;
    uint64_t mPreSelectedIndex = kNone;
    uint64_t mColumnIndex = kNone;
    std::vector<IMCBBrowserItem*> mItems;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> mPreSelectedTextSignal;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> mSelectedTextSignal;
};
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
