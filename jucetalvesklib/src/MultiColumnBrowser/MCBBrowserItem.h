#pragma once
// The row of the browser's columns ("MCBBrowsertextitem"): on top of the base row, state images
// picked from an image folder by the item's name, an item icon that a selected icon replaces
// while the row is selected and whose colour follows the row's state, and the conversion file
// through which many items share one picture.
#include <memory>
#include <string>

#include "jucetalvesklib/src/MultiColumnBrowser/IMCBBrowserItem.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBItemConversion.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
class MCBBrowserItem : public IMCBBrowserItem
{
public:
    MCBBrowserItem(const std::string& inName, DeclarativeUI::SShared* inShared,
                   std::string inItemName);
    ~MCBBrowserItem() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    juce::Image GetImageForState(bool inState) override;
    void SetSelected(bool inSelected) override;
    std::unique_ptr<IMCBBrowserItem> CloneAs(const std::string& inItemName) const override;
    void ApplyItemState(const IMCBBrowserItem& inTemplate, int32_t inState) override;
    void SetItemText(const std::string& inText) override;
    void CreateIcons(const IMCBBrowserItem& inTemplate, bool inIsLeaf, bool inDeletable) override;
    void ReadItemAttributes(const rapidxml::xml_node<char>& inNode) override;

    DeclarativeUI::SmartComponent* GetItemIcon() const { return mItemIcon; }
    DeclarativeUI::SmartComponent* GetSelectedIcon() const { return mSelectedIcon; }
    const MCBItemNames& GetNames() const { return mNames; }

private:
    void LoadConversionFile();

    std::string mImageFolder;
    std::string mImageExtension;
    bool mImageIsBackground = false;
    DeclarativeUI::SmartComponent* mSelectedIcon = nullptr;
    DeclarativeUI::SmartComponent* mSelectedIconTemplate = nullptr;
    std::string mIconFolder;
    DeclarativeUI::SmartComponent* mItemIcon = nullptr;
    DeclarativeUI::SmartComponent* mItemIconTemplate = nullptr;
    std::string mConversionFile;
    MCBItemNames mNames;
    bool mUseDefaultFactoryIcon = true;
};
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
