/*
 * Builds the toolbar's filter menu, carries out the choice made in it and deletes the current
 * preset after a confirmation. Menu ids are positions in mBanks and mTypes, so the lists that
 * numbered a menu must also be the ones that decode its choice. The filter itself lives in the
 * controller's bank and type columns, while mFilterMode remembers which of them is in force.
 * Deletion runs from AskDeleteCurrent through the popup's Ok callback to DeleteCurrent. A changed
 * filter and a successful deletion both end by refreshing the controller's preset list.
 */
#include "jucetalvesklib/src/PresetBrowser/SimpleBrowserToolbarPreset.h"

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;

namespace
{
// The two values are equal but not interchangeable by position: GetBankNames takes the bank value
// first, GetPresetTypeNames the mode.
constexpr int32_t kAllBanks = 2;
constexpr int32_t kAnyMode = 2;

std::string FirstOf(const std::vector<std::string>& inItems)
{
    // The check is needed because front() on an empty vector is undefined.
    return inItems.empty() ? std::string() : inItems.front();
}
} // namespace

std::unique_ptr<UI::SmartComponent> SimpleBrowserToolbarPreset::Create(UI::WidgetRequest& ioRequest)
{
    IPresetManager* manager = ioRequest.mBuilder.GetPresetManager();
    if (manager == nullptr)
        throw CException("simple_browser_toolbar_preset " + ioRequest.mTitle + ": no preset manager",
                         "SimpleBrowserToolbarPreset::Create", __LINE__);
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const BrowserToolbarPresetAttributes attributes = ReadAttributes(ioRequest.mNode, shared);
    // The extensions reach the controller only if it already exists and has the expected type;
    // otherwise this step is skipped without an error.
    if (manager->HasPresetBrowserController())
        if (auto* controller = dynamic_cast<PresetBrowserController*>(&manager->GetPresetBrowserController()))
            controller->SetPresetFileExtensions(attributes.mExtension, attributes.mBackupExtension);
    // A negative slot index is raised to 0 before the cast, since -1 as an unsigned number would
    // become 4294967295.
    auto toolbar = std::make_unique<SimpleBrowserToolbarPreset>(
        ioRequest.mTitle, *manager, juce::JUCEApplicationBase::isStandaloneApp(), shared.mHostCode,
        static_cast<uint32_t>(std::max(shared.mSlotIndex, 0)));
    toolbar->ApplyAttributes(attributes);
    toolbar->SetBuilder(&ioRequest.mBuilder);
    toolbar->SetPlaylistsEnabled(shared.IsUsingPlaylists());
    return toolbar;
}

// Refills mBanks and mTypes and numbers their entries in one run after kAllId. With 3 banks and 2
// types the banks get kAllId + 1 to kAllId + 3 and the types kAllId + 4 and kAllId + 5.
// ApplyFilterChoice reverses this, so both must change together.
MenuModel SimpleBrowserToolbarPreset::BuildFilterMenu()
{
    PresetBrowserController& controller = GetController();
    const int32_t instrument = static_cast<int32_t>(kOwnInstrumentKey);
    mBanks = controller.GetBankNames(kAllBanks, kAnyMode, instrument);
    mTypes = controller.GetPresetTypeNames(kAnyMode, {}, kAllBanks, instrument);
    const std::string bank = FirstOf(controller.GetBanksColumn().GetSelectedItems());
    const std::string type = FirstOf(controller.GetTypesColumn().GetSelectedItems());

    int32_t id = kAllId + 1;
    MenuModel banks;
    for (const std::string& name : mBanks)
        banks.AddItem(id++, name, mFilterMode == kModeBank && name == bank);
    MenuModel types;
    for (const std::string& name : mTypes)
        types.AddItem(id++, name, mFilterMode == kModeType && name == type);

    MenuModel menu;
    // ALL is also ticked when there is neither a bank nor a type to filter by, whatever
    // mFilterMode says.
    menu.AddItem(kAllId, "ALL", mFilterMode == kModeAll || (mBanks.empty() && mTypes.empty()));
    menu.AddSeparator();
    menu.AddSubMenu("Banks", banks, false, !mBanks.empty());
    menu.AddSubMenu("Types", types, false, !mTypes.empty());
    if (mAttributes.mInlineDelete)
    {
        menu.AddItem(kDeleteId, "Delete current");
        menu.AddSeparator();
    }
    menu.mTarget = mPresetButton;
    return menu;
}

void SimpleBrowserToolbarPreset::OnPresetButtonClicked()
{
    const MenuModel menu = BuildFilterMenu();
    if (mPresetButton != nullptr)
        mPresetButton->SetToggleState(true);
    // Becomes null if the button is destroyed while the menu is open.
    juce::Component::SafePointer<Button> button = mPresetButton;
    // The names the ids stood for when the menu opened.
    ModalUi::ShowMenu(menu, *this,
                      [this, button, banks = mBanks, types = mTypes](int32_t inChoice)
                      {
                          if (button != nullptr)
                              button->SetToggleState(false);
                          // Put back before the choice is applied, because another BuildFilterMenu
                          // in the meantime would have replaced the lists that ApplyFilterChoice
                          // indexes.
                          mBanks = banks;
                          mTypes = types;
                          ApplyFilterChoice(inChoice);
                      });
}

void SimpleBrowserToolbarPreset::ApplyFilterChoice(int32_t inChoice)
{
    if (inChoice == 0)
        return;
    // Tested before the ranges, so kDeleteId has to lie outside the ids given to banks and types.
    if (inChoice == kDeleteId)
    {
        AskDeleteCurrent();
        return;
    }
    PresetBrowserController& controller = GetController();
    const int32_t bankCount = static_cast<int32_t>(mBanks.size());
    const int32_t typeCount = static_cast<int32_t>(mTypes.size());
    const int32_t firstBank = kAllId + 1;
    // With 3 banks the first type is kAllId + 4, so choice kAllId + 5 is index 1, the second type.
    const int32_t firstType = firstBank + bankCount;
    if (inChoice == kAllId)
    {
        // Each branch sets one column and empties the other, so a bank and a type never filter
        // together. The list is refreshed once at the end, after both columns have their new
        // state.
        controller.GetBanksColumn().SetSelectedItems({}, false);
        controller.GetTypesColumn().SetSelectedItems({}, false);
        mFilterMode = kModeAll;
    }
    else if (inChoice >= firstBank && inChoice < firstType)
    {
        controller.GetBanksColumn().SetSelectedItems({mBanks[static_cast<size_t>(inChoice - firstBank)]}, false);
        controller.GetTypesColumn().SetSelectedItems({}, false);
        mFilterMode = kModeBank;
    }
    else if (inChoice >= firstType && inChoice < firstType + typeCount)
    {
        controller.GetTypesColumn().SetSelectedItems({mTypes[static_cast<size_t>(inChoice - firstType)]}, false);
        controller.GetBanksColumn().SetSelectedItems({}, false);
        mFilterMode = kModeType;
    }
    else
    {
        TLOG("preset", eLogError, "filter menu: unknown choice " << inChoice);
        // An unknown id changes neither the columns nor the mode, so there is nothing to refresh.
        return;
    }
    controller.RefreshPresetList(true, true);
}

void SimpleBrowserToolbarPreset::AskDeleteCurrent()
{
    if (mMessagePopup == nullptr)
        return;
    // Taken once, when the question is asked: the Ok callback deletes the preset named in the
    // message even if another one has become current since.
    const PresetDataId target = GetCurrentRecord();
    Widgets::IMessagePopup& popup = *mMessagePopup;
    popup.SetType(Widgets::IMessagePopup::kDelete);
    popup.SetTitleText("Delete");
    // A factory preset can be deleted only in sound design mode; otherwise the popup just explains
    // and offers Ok.
    if (target.mIsFactory && !mManager.IsSoundDesignMode())
    {
        popup.SetMessageText(kNotAllowedText);
        popup.SetMessageTextVisible(true);
        popup.FitToMessage(kNotAllowedText);
        popup.SetRowText(0, "Ok");
        popup.SetRowVisible(0, true);
        popup.Show();
        return;
    }
    const std::string message = "Are you sure you want to delete preset " + target.mName + "?";
    popup.SetMessageText(message);
    popup.SetMessageTextVisible(true);
    popup.FitToMessage(message);
    juce::Component::SafePointer<SimpleBrowserToolbarPreset> self = this;
    popup.SetRowText(0, "Ok");
    popup.SetRowVisible(0, true);
    // If the toolbar is gone by the time Ok is pressed, nothing is deleted and the callback
    // answers true, as Cancel does.
    popup.SetRowCallback(0, [self, target] { return self == nullptr || self->DeleteCurrent(target); }, true);
    popup.SetRowText(1, "Cancel");
    popup.SetRowVisible(1, true);
    popup.SetRowCallback(1, [] { return true; }, true);
    popup.Show();
}

bool SimpleBrowserToolbarPreset::DeleteCurrent(const PresetDataId& inTarget)
{
    // A copy: showing a failure replaces the popup's callback that holds inTarget.
    const PresetDataId target = inTarget;
    PresetBrowserController& controller = GetController();
    const std::string path = controller.GetPresetFilePath(target, true);
    // The key is looked up with the comparable form of the path, while DeletePreset below receives
    // the path as the controller gave it. Without a path the key stays empty and the deletion is
    // refused.
    const std::string key =
        path.empty() ? std::string() : controller.GetModel().GetPresetKeyFromPath(MakeComparablePath(path, true));
    std::string failure;
    if (key.empty())
        failure = "The preset " + target.mName + " is not in the preset list: nothing was deleted.";
    else if (!controller.DeletePreset(key, path))
        failure = "The preset " + target.mName + " could not be deleted.";
    // Both failures are logged and shown, and the list is left as it is because nothing was
    // reported deleted.
    if (!failure.empty())
    {
        TLOG("preset", eLogError, failure);
        // The popup now tells why; its Ok closes it.
        ShowError(failure);
        return false;
    }
    controller.RefreshPresetList(true, true);
    return true;
}

bool RegisterSimpleBrowserToolbarWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"simple_browser_toolbar_preset", {}, 0, &SimpleBrowserToolbarPreset::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
