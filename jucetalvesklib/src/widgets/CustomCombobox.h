#pragma once
// A combo box whose drop-down is a window of the GUI description instead of the toolkit's menu:
// a click on the face shows the window next to the combo box, and the window's item buttons
// (found by name) write their item, show the current one and follow the disabled and hidden
// items. The window belongs to the description's root; the combo box only follows it, and keeps
// working without it once it is deleted.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/ReferencePositionHandler.h"
#include "jucetalvesklib/src/widgets/Combobox.h"

namespace Talvesk::JuceTalveskLib
{
class ButtonBase;

class ComboboxCustom : public Combobox,
                       public DeclarativeUI::ISmartComponentListener,
                       public ReferencePositionHandler
{
public:
    // Throws CException without a window or when the window cannot be placed.
    ComboboxCustom(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                   int32_t inParamId, DeclarativeUI::SmartComponent* inWindow);
    ~ComboboxCustom() override;

    // The widget factory's creator for "combobox-custom".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    bool CreateSlot(const std::string& inName) override;
    using Combobox::CreateSlot;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    void OnDoubleClick(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    bool CanChangeVisibility(DeclarativeUI::SmartComponent& inComponent, bool inVisible) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inComponent) override;

    void BuildItemButtons();
    void RefreshItemButtons();
    void OpenCustomComp();
    void CloseCustomComp();
    std::string GetItemButtonName(int32_t inItem) const;

    DeclarativeUI::SmartComponent* GetCustomComp() const { return mCustomComp; }
    const std::vector<ButtonBase*>& GetItemButtons() const { return mItemButtons; }
    ButtonBase* GetCloseButton() const { return mCloseButton; }
    bool IsWindowOpen() const { return mWindowOpen; }
    bool IsCloseOnClick() const { return mCloseOnClick; }
    bool IsCloseOnDoubleClick() const { return mCloseOnDoubleClick; }
    void SetCloseOnClick(bool inOn) { mCloseOnClick = inOn; }
    void SetCloseOnDoubleClick(bool inOn) { mCloseOnDoubleClick = inOn; }
    void SetSetItemText(bool inOn) { mSetItemText = inOn; }
    void SetItemUseTextArray(bool inOn) { mItemUseTextArray = inOn; }
    void SetCustomCompText(const std::string& inText) { mCustomCompText = inText; }

private:
    void InitCustomComponent();
    void StopListening(const DeclarativeUI::SmartComponent* inSkip);
    void HideWindow();
    void ChooseItem(size_t inItem, bool inClose);

    DeclarativeUI::SmartComponent* mCustomComp = nullptr;
    ReferencePositionHandler* mCustomCompHandler = nullptr;
    std::string mCustomCompText;
    bool mWindowOpen = false;
    bool mCloseOnClick = true;
    bool mCloseOnDoubleClick = false;
    bool mSetItemText = false;
    bool mItemUseTextArray = false;
    std::vector<ButtonBase*> mItemButtons;
    ButtonBase* mCloseButton = nullptr;
};

bool RegisterComboboxCustomWidgets();
} // namespace Talvesk::JuceTalveskLib
