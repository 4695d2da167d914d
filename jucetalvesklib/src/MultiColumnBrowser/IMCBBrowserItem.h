#pragma once
// The base of a browser column's rows: a toggle button that knows its column and index, shows a
// selected and a pre-selected look, a sub-menu marker for folders and a delete marker for items
// that may be removed, and reports clicks to the column's browser.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SShared;
}

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
class MCBBrowserListContainer;

class IMCBBrowserItem : public Button, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr uint64_t kNoIndex = std::numeric_limits<uint64_t>::max();
    // Looks of ApplyItemState: bit 0 pre-selected, bit 1 selected.
    enum State : int32_t
    {
        kNormal = 0,
        kPreSelected = 1,
        kSelected = 2,
        kSelectedAndPreSelected = 3,
    };

    IMCBBrowserItem(const std::string& inName, DeclarativeUI::SShared* inShared,
                    std::string inItemName);
    ~IMCBBrowserItem() override;

    virtual void SetSelected(bool inSelected);
    virtual std::unique_ptr<IMCBBrowserItem> CloneAs(const std::string& inItemName) const = 0;
    virtual void ApplyItemState(const IMCBBrowserItem& inTemplate, int32_t inState);
    virtual void SetItemText(const std::string& inText) = 0;
    virtual void CreateIcons(const IMCBBrowserItem& inTemplate, bool inIsLeaf, bool inDeletable);
    virtual void OnPreSelected() {}
    virtual void ReadItemAttributes(const rapidxml::xml_node<char>& inNode);

    // Lays out, names (template name, then "_" and the index unless kNoIndex) and takes the look.
    void CopyFromTemplate(const IMCBBrowserItem& inTemplate, uint64_t inIndex,
                          std::pair<int32_t, int32_t> inSpacing);
    void LayOutFromTemplate(const IMCBBrowserItem& inTemplate,
                            std::pair<int32_t, int32_t> inSpacing);
    void CopyTemplateLook(const IMCBBrowserItem& inTemplate);
    // A plain component named after this item and the suffix, with the icon template's look.
    DeclarativeUI::SmartComponent* CloneIcon(const std::string& inSuffix,
                                             DeclarativeUI::SmartComponent& inIconTemplate);
    // The bounds LayOutFromTemplate gives.
    static juce::Rectangle<int> LaidOutBounds(juce::Rectangle<int> inTemplateBounds, float inScale,
                                              uint64_t inIndex, uint64_t inItemsPerRow,
                                              std::pair<int32_t, int32_t> inSpacing);
    // Whether factory items may be removed: the sound-design mode is fully on.
    static bool FactoryItemsRemovable();

    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent& inComponent,
                      const juce::MouseEvent& inEvent) override;
    void OnMouseExit(DeclarativeUI::SmartComponent& inComponent,
                     const juce::MouseEvent& inEvent) override;

    uint64_t GetItemIndex() const { return mItemIndex; }
    void SetItemIndex(uint64_t inIndex) { mItemIndex = inIndex; }
    MCBBrowserListContainer* GetColumn() const { return mColumn; }
    void SetColumn(MCBBrowserListContainer* inColumn) { mColumn = inColumn; }
    const std::string& GetItemName() const { return mItemName; }
    bool IsSelected() const { return mSelected; }
    bool IsFactory() const { return mFactory; }
    void SetFactory(bool inFactory) { mFactory = inFactory; }
    const std::vector<std::string>& GetListNames() const { return mListNames; }
    DeclarativeUI::SmartComponent* GetDeleteIcon() const { return mDeleteIcon; }
    DeclarativeUI::SmartComponent* GetSubMenuIcon() const { return mSubMenuIcon; }
    const ToggleAttributes& GetToggleRecord() const { return mToggleRecord; }
    // The background of the on state: shown at once when the item is on, and kept for the rows
    // made from it and for each time it is selected again.
    void SetOnStateBackground(juce::Colour inColour);
    bool HasPreSelectedColour() const { return mHasPreSelectedColour; }

protected:
    // The fields a copy takes from the item it is made from.
    void CopyItemFieldsFrom(const IMCBBrowserItem& inOther);
    DeclarativeUI::SShared* GetShared() const { return mShared; }
    bool DeleteIconAllowed() const;

private:
    void PutOnStateColours(juce::Colour inText, juce::Colour inBackground);

    uint64_t mItemIndex = kNoIndex;
    MCBBrowserListContainer* mColumn = nullptr;
    std::string mItemName;
    DeclarativeUI::SShared* mShared;
    bool mSelected = false;
    DeclarativeUI::SmartComponent* mDeleteIcon = nullptr;
    DeclarativeUI::SmartComponent* mSubMenuIcon = nullptr;
    DeclarativeUI::SmartComponent* mSubMenuIconTemplate = nullptr;
    DeclarativeUI::SmartComponent* mDeleteIconTemplate = nullptr;
    ToggleAttributes mToggleRecord;
    bool mHasPreSelectedColour = false;
    juce::Colour mTextPreSelected{kUnset};
    juce::Colour mBackgroundPreSelected{kUnset};
    juce::Colour mBorderPreSelected{kUnset};
    bool mFactory = false;
    std::vector<std::string> mListNames;
    juce::Point<int> mPressPosition;
};
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
