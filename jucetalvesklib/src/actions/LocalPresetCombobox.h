#pragma once
// A combobox face listing the local presets of its linked LocalPresetManager in a menu: a choice
// loads it into the picker's target, "Save" and "Save As" write the target as a user preset, and
// the delete mark at the right of a user entry asks before removing it. The controlled picker's
// target follows a discrete parameter.
//
// The menu and the popups answer later: each answer acts on what the menu showed, and is dropped
// when the picker (or its manager) is gone by then.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/actions/LocalPresetManager.h"
#include "jucetalvesklib/src/widgets/ComboboxFace.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"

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
}

// What one menu of a picker shared with its items: a press on a delete mark sets the request.
struct LocalPresetMenuContext
{
    bool mDeleteRequest = false;
    juce::Font mFont;
    int32_t mItemHeight = 0;
    juce::Colour mTextColour;
    juce::Colour mHighlightedTextColour;
    juce::Colour mHoverColour;
};

// One preset entry of the menu, with the delete mark of a removable (user) preset.
class LocalPresetPopupItem : public DeclarativeUI::SmartComponent
{
public:
    static constexpr juce::juce_wchar kDeleteGlyph = 0xE905;

    LocalPresetPopupItem(const std::string& inText,
                         std::shared_ptr<LocalPresetMenuContext> inContext, bool inRemovable,
                         bool inCurrent);
    ~LocalPresetPopupItem() override;

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void Draw(juce::Graphics& ioGraphics) override;

    // Width and height the menu gives the entry.
    int GetIdealWidth();
    int GetIdealHeight() const { return mContext->mItemHeight; }
    // The hover colour brightened, filled under a current entry.
    static juce::Colour CurrentColour(juce::Colour inHover);

    bool IsRemovable() const { return mRemovable; }
    bool IsCurrent() const { return mCurrent; }
    void SetHighlighted(bool inOn) { mHighlighted = inOn; }

private:
    std::string mItemText;
    std::shared_ptr<LocalPresetMenuContext> mContext;
    bool mRemovable = false;
    bool mCurrent = false;
    bool mHighlighted = false;
    juce::Font mGlyphFont;
};

class LocalPresetComboboxBrowser : public ComboboxView, public LocalPresetManager::GuiHandler
{
public:
    explicit LocalPresetComboboxBrowser(const std::string& inName);
    ~LocalPresetComboboxBrowser() override;

    // "localpresetcombobrowser".
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);
    // Reads the face and picker attributes. Throws CException.
    void InitPickerFromXML(const Node& inNode, DeclarativeUI::SShared& ioShared);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    // Throws CException without a manager or the shared popups.
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    // The shared popups (tests give their own); throws CException without a manager.
    void InitPopups(Dialogs::TextInputPopup* inTextInput, Widgets::IMessagePopup* inMessage);
    bool CreateSignal(const std::string& inName) override;
    using ComboboxView::CreateSignal;
    void OnPresetNameChanged(size_t inTarget, const std::string inName) override;
    // No parameter of its own: nothing to learn, so no overlay.
    void DrawLearnOverlay(juce::Graphics&) override {}

    // What one menu showed, its ids read against it.
    struct MenuContents
    {
        MenuModel mMenu;
        std::shared_ptr<LocalPresetMenuContext> mContext;
        size_t mFactoryCount = 0;
        // Every listed name, in index order.
        std::vector<std::string> mNames;
        int32_t mSaveId = 0;
        int32_t mSaveAsId = 0;
        int32_t mCustomId = 0;
    };
    // Rescans the manager and builds the menu.
    MenuContents BuildMenu();
    // Shows it; the answer is dropped when the picker died meanwhile.
    void OpenMenu();
    void ApplyMenuChoice(const MenuContents& inContents, int32_t inId);

    // Saves the target as inName; failures show the error popup.
    bool Save(const std::string& inName, bool inRefuseExisting);
    // The "Ok" of the deletion question.
    void DeletePending();
    void RefreshFace(bool inTargetChanged);

    int32_t GetTarget() const { return mTarget; }
    int32_t GetCurrentIndex() const { return mCurrentIndex; }
    int32_t GetPendingDeletion() const { return mPendingDeletion; }
    const std::string& GetDisplayedName() const { return mDisplayedName; }
    const std::string& GetNoneText() const { return mNoneText; }
    void SetShowSave(bool inOn) { mShowSave = inOn; }
    void SetShowPresetName(bool inOn) { mShowPresetName = inOn; }
    void SetUseGlobal(bool inOn) { mUseGlobal = inOn; }
    void SetCustomItem(const std::string& inText) { mCustomItem = inText; }
    void SetHeader(const std::string& inText) { mHeader = inText; }
    void SetTarget(int32_t inTarget) { mTarget = inTarget; }

protected:
    void ShowError();
    void LoadFromSlot(int32_t inIndex);

    std::string mDisplayedName;
    int32_t mCurrentIndex = -1;
    juce::Colour mMenuTextColour{kNoColour};
    juce::Colour mMenuHoverColour{kNoColour};
    std::string mHeader;
    bool mShowPresetName = false;
    bool mShowSave = false;
    std::string mNoneText = "None";
    std::string mCustomItem;
    int32_t mTarget = 0;
    bool mUseGlobal = false;
    Dialogs::TextInputPopup* mTextInputPopup = nullptr;
    Widgets::IMessagePopup* mMessagePopup = nullptr;
    int32_t mPendingDeletion = -1;
    std::unique_ptr<DeclarativeUI::Signal<void()>> mCustomItemClicked;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mGlobalPresetClicked;
};

class LocalPresetComboboxBrowserControlled : public LocalPresetComboboxBrowser,
                                             public DeclarativeUI::IViewControlled
{
public:
    // Throws CException when the parameter is not discrete.
    LocalPresetComboboxBrowserControlled(const std::string& inName,
                                         DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                         int32_t inParamId);
    ~LocalPresetComboboxBrowserControlled() override;

    // "localpresetcombobrowsercontrolled".
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);
    void UpdateViewFromModel(int32_t inParamId) override;
    bool CreateSignal(const std::string& inName) override
    {
        return LocalPresetComboboxBrowser::CreateSignal(inName);
    }
    using DeclarativeUI::IViewControlled::CreateSlot;
    using DeclarativeUI::IViewControlled::CreateSignal;
    using LocalPresetComboboxBrowser::CreateSignal;

    void SetTargetOffset(int32_t inOffset) { mTargetOffset = inOffset; }

private:
    int32_t mTargetOffset = 0;
};

// Registers "localpresetcombobrowser", "localpresetcombobrowsercontrolled" with the widget factory;
// false when it was refused (logged).
bool RegisterLocalPresetComboboxWidgets();
} // namespace Talvesk::JuceTalveskLib
