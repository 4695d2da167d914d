#pragma once
// The editor's control for a discrete parameter. The face shows the current item's text; a
// click opens a menu of the items and the chosen one is written as item / (N - 1). Between the
// parameter's items and the menu stands a display order: items can be reordered, left out and
// grouped into sub-menus, so two lists map item indexes to display positions and back.
//
// The menu is shown asynchronously (a plug-in may not run a modal loop): the choice is applied
// when the menu answers, and only while the combo box still exists.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/widgets/ComboboxFace.h"

namespace Talvesk::JuceTalveskLib
{
struct MenuModel;

namespace DeclarativeUI
{
struct ParametersAttributes;
struct WidgetRequest;
} // namespace DeclarativeUI

class Combobox : public ComboboxView, public DeclarativeUI::IViewControlled
{
public:
    struct SubMenu
    {
        std::string mTitle;
        std::vector<int32_t> mPositions;
        bool mEnabled = true;
    };

    // Both throw CException when the first parameter is not discrete.
    Combobox(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
             int32_t inParamId);
    Combobox(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
             const std::vector<int32_t>& inParamIds);
    ~Combobox() override;

    // The widget factory's creator for "combobox".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // Reads every attribute of the element. Throws CException naming the component.
    void SetComboboxAttributes(const Node& inNode, DeclarativeUI::SShared& ioShared,
                               const DeclarativeUI::ParametersAttributes& inParams,
                               bool inInstallIds);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void UpdateAfterChildrenLoading() override;
    void DrawLearnOverlay(juce::Graphics& ioGraphics) override;
    virtual void UpdateTextValue();
    virtual void ApplyDisplayedItem();
    const DeclarativeUI::AttributesTable& GetAttributes() const override;
    bool CreateSignal(const std::string& inName) override;
    bool CreateSlot(const std::string& inName) override;
    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    void UpdateViewFromModel(int32_t inParamId) override;

    // The item shown, -1 when it has no display position.
    int32_t GetParamIdxDisplayed();
    // Writes item inIndex (clamped to the items) in one gesture.
    void SwitchToIdx(int32_t inIndex);
    // Shows the menu; the choice is applied when it answers.
    void OpenDropDown();
    // The menu OpenDropDown shows, with the ids its answer is read by.
    MenuModel BuildMenu();
    void AddMainViewReplacementText(const std::unordered_map<std::string, std::string>& inTexts);
    void AddRenamedElements(const std::string& inText);

    // Display order and sub-menus. Each throws CException naming the component.
    void SetDisplayOrder(const std::string& inText);
    void SetDisplayOrder(const std::vector<int32_t>& inItems);
    void AddSubMenu(const std::string& inTitle, const std::string& inText);
    void ExcludeElements(const std::vector<std::string>& inNames);
    void DisableElements(const std::vector<std::string>& inNames);
    void ResetDisplayOrder();

    // One step through the display positions; nothing while no position is in use.
    void SetNextItem();
    void SetPreviousItem();
    // Bits by item index; an index outside the items is ignored.
    void SetItemDisabled(int32_t inIndex, bool inDisabled);
    void SetAllItemDisabled(bool inDisabled);
    void SetItemText(const std::string& inText, int32_t inIndex);

    int32_t GetDisplayValue() const { return mDisplayValue; }
    const std::vector<int32_t>& GetParamToDisplay() const { return mParamToDisplay; }
    const std::vector<int32_t>& GetDisplayToParam() const { return mDisplayToParam; }
    int32_t GetNbPositions() const { return mNbPositions; }
    size_t GetNbMainItems() const { return mNbMainItems; }
    const std::vector<SubMenu>& GetSubMenus() const { return mSubMenus; }
    const std::vector<bool>& GetDisabledItems() const { return mDisabledItems; }
    bool HasAdditionalParam() const { return mHasAdditionalParam; }
    // The second bound parameter becomes the ticked entry at the end of the menu.
    void SetHasAdditionalParam(bool inOn) { mHasAdditionalParam = inOn; }
    bool IsHeader() const { return mHeader; }
    bool UsesIcon() const { return mUsesIcon; }
    int32_t GetItemHeight() const { return mItemHeight; }
    float GetItemHeightRatio() const { return mItemHeightRatio; }
    bool IsShowPopup() const { return mShowPopup; }
    bool IsForceNotifyParam() const { return mForceNotifyParam; }
    bool IsAlignPopupRight() const { return mAlignPopupRight; }
    bool IsUpdateSelectedText() const { return mUpdateSelectedText; }
    const std::string& GetHeaderName() const { return mHeaderName; }
    const std::unordered_map<std::string, std::string>& GetReplacementTexts() const
    {
        return mReplacementTexts;
    }
    void SetDropDownCancelled(bool inCancelled) { mDropDownCancelled.store(inCancelled); }

protected:
    int32_t GetNbItems() const;
    // The item the normalised value stands for, clamped; 0 for a NaN.
    int32_t CurrentItem() const;
    int32_t DefaultParamId() const;
    // Item i of N as a normalised value.
    float ValueOfItem(int32_t inItem) const;
    // Writes x to the bound parameters (not to the additional one), with notification.
    void SetValueOnAllParams(float inValue);
    void EmitClickOnItem(int32_t inPosition);
    void ApplyMenuChoice(int32_t inResult, int32_t inToggleId);

    int32_t mDisplayValue = 0;
    bool mHeader;
    bool mUsesIcon;
    juce::Colour mBgActiveColour;
    int32_t mItemHeight = -1;
    bool mUpdateSelectedText;
    bool mForceNotifyParam;
    bool mAlignPopupRight;
    std::vector<int32_t> mParamToDisplay;
    std::vector<int32_t> mDisplayToParam;
    int32_t mNbPositions = 0;
    size_t mNbMainItems = 0;
    bool mHasAdditionalParam = false;
    std::vector<bool> mDisabledItems;
    std::unordered_map<int32_t, std::string> mItemTexts;
    std::unordered_map<std::string, std::string> mReplacementTexts;
    std::atomic<bool> mDropDownCancelled{false};
    std::string mHeaderName;
    bool mShowPopup;
    float mItemHeightRatio = 1.0f;
    std::vector<SubMenu> mSubMenus;

private:
    friend struct ComboboxRowList;
    void InitDisplay();
    // The pieces of a display-order text with its ranges expanded; throws the "not well formed"
    // errors.
    std::vector<int32_t> ParseOrder(const std::string& inText, bool inCheckNegativeRanges);
    std::string OrderError(const std::string& inText, const std::string& inEnd) const;

    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mSwitchIdxSignal;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mClickOnItemSignal;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> mClickOnItemStringSignal;
};

bool RegisterComboboxWidgets();
} // namespace Talvesk::JuceTalveskLib
