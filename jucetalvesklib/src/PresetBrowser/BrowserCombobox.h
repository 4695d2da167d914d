#pragma once
// The field with which a preset's bank or its type and subtype is picked or typed: a text box
// showing the value and a button opening a menu of the values the preset database knows.
// "Packs" lists bank names; "Types" lists each type as a submenu of its subtypes ending with
// " + New", through which a new subtype is typed. It remembers the chosen type and the type
// chosen before the last " + New", which the save form reads and writes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
class ButtonBase;
class IPresetManager;
class PresetBrowserController;
class TextBox;

// Characters of preset, author and bank names, and what comments and types add to them.
extern const char* const kPresetNameCharacters;
extern const char* const kPresetTextExtraCharacters;

class BrowserCombobox : public DeclarativeUI::SmartComponent,
                        public DeclarativeUI::ISmartComponentListener
{
public:
    enum ItemType : int32_t
    {
        kTypes = 0,
        kPacks = 1,
        kNoItems = 2,
    };

    // Without a manager (or one without a browser controller) the menu holds what the items
    // already hold; the XML factory refuses that case.
    explicit BrowserCombobox(const std::string& inName, IPresetManager* inManager = nullptr,
                             bool inFixedButtonWidth = false);
    ~BrowserCombobox() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void SetItemType(int32_t inType) { mItemType = inType; }
    int32_t GetItemType() const { return mItemType; }
    void SetTextEditable(bool inEditable);
    void LoadItems();
    // What one menu showed: its ids are read against this, not against a later menu's items.
    struct MenuContents
    {
        MenuModel mMenu;
        std::vector<std::string> mItems;
        std::vector<std::string> mSubtypes;
        // Per subtype: the type whose submenu holds it.
        std::vector<std::string> mSubtypeTypes;
    };
    // Loads the items and builds the menu of them.
    MenuContents BuildMenu();
    // Shows it; the answer is dropped when the combobox died meanwhile.
    void OpenMenu();
    // Acts on the id chosen in inContents (0: dismissed, nothing happens).
    void ApplyMenuChoice(const MenuContents& inContents, int32_t inId);

    const std::vector<std::string>& GetItems() const { return mItems; }
    const std::vector<std::string>& GetSubtypes() const { return mSubtypes; }
    int32_t GetSelectedIndex() const { return mSelectedIndex; }
    bool IsCreatingNew() const { return mCreatingNew; }
    bool IsEllipsisMode() const { return mEllipsisMode; }
    ButtonBase* GetButton() const { return mButton; }

    void SetText(std::string_view inText) override;
    void enablementChanged() override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    void focusGained(FocusChangeType inCause) override;
    void focusLost(FocusChangeType inCause) override;
    void UpdateAfterChildrenLoading() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    void OnDoubleClick(DeclarativeUI::SmartComponent& inComponent,
                       const juce::MouseEvent& inEvent) override;
    void OnTextEdited(DeclarativeUI::SmartComponent& inComponent, bool inAccepted) override;
    bool OnUpDownKeyPressed(DeclarativeUI::SmartComponent& inComponent, bool inUp) override;

    // Read and written by the save form. May be null.
    TextBox* mTextBox = nullptr;
    std::string mChosenType;
    std::string mRememberedType;

private:
    void ClickButton();
    void SetEllipsis(bool inOn);
    void FitButtonWidth();
    bool TextShortens() const;
    // Notifications from the text box are held back while it commits.
    bool mHoldTextNotifications = false;

    IPresetManager* mManager = nullptr;
    PresetBrowserController* mController = nullptr;
    ButtonBase* mButton = nullptr;
    bool mEllipsisMode = false;
    bool mTextWidened = false;
    int32_t mSelectedIndex = -1;
    bool mCreatingNew = false;
    std::vector<std::string> mItems;
    std::vector<std::string> mSubtypes;
    int32_t mItemType = kNoItems;
    bool mFixedButtonWidth = false;
    DeclarativeUI::Signal<void(int)> mTextIsEditable;
};

// Registers "browsercombobox" with the widget factory; false when it was refused (logged).
bool RegisterBrowserComboboxWidget();
} // namespace Talvesk::JuceTalveskLib
