/*
 * Runs the "save as" dialogue, from filling its fields to handing the finished preset id to a
 * listener that does the saving. The child widgets are bound once after the GUI is loaded; then
 * SetPresetToSave must come before Show, as it stores the listener and the remembered preset on
 * which the result is built. Ok reads the fields back into an id and passes it through four
 * checks, each of which returns true to stop the save. An overwrite is put to the user in a shared
 * message popup, whose answer either calls the listener or shows the dialogue again with its
 * fields unchanged.
 */
#include "jucetalvesklib/src/PresetBrowser/PresetSavePopup.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"
#include "jucetalvesklib/src/PresetBrowser/BrowserCombobox.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/SimpleFilledComponent.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/dialogs/MessagePopup.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonBase.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kSaveNoController = "The preset Browser Controller hasn't been created yet";
constexpr const char* kSaveMissingChildren = "Missing mandatory components in PresetSavePopup";
constexpr int32_t kSaveUserBanks = 1;
constexpr int32_t kSaveAllBanks = 2;
constexpr int32_t kSaveAnyMode = 2;

// The reverse search's base() is one past the last character kept, so "  My Pad " gives "My Pad".
// For a text of spaces only, first is the end and last the beginning, and the comparison turns
// that into an empty result.
std::string SaveTrimSpaces(const std::string& inText)
{
    // Taking unsigned char keeps the bytes of UTF-8 text from reaching std::isspace as negative
    // values, which it does not accept.
    const auto notSpace = [](unsigned char inChar) { return !std::isspace(inChar); };
    const auto first = std::find_if(inText.begin(), inText.end(), notSpace);
    const auto last = std::find_if(inText.rbegin(), inText.rend(), notSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

// What the box shows (typed or stored).
std::string SaveBoxText(const TextBox* inBox)
{
    // The cast only serves to reach the editor of a const box; the text is read and nothing is
    // changed. A missing box reads as empty.
    return inBox == nullptr ? std::string()
                            : const_cast<TextBox*>(inBox)->GetEditor().getText().toStdString();
}

void SaveSetBoxText(TextBox* ioBox, const std::string& inText)
{
    if (ioBox != nullptr)
        ioBox->SetTextBoxText(inText);
}

void SaveRestrict(TextBox* ioBox, int inMaxLength, const std::string& inCharacters)
{
    // The character list is UTF-8, and juce::String's plain char constructor expects ASCII, hence
    // fromUTF8.
    if (ioBox != nullptr)
        ioBox->GetEditor().setInputRestrictions(inMaxLength, juce::String::fromUTF8(inCharacters.c_str()));
}

// Works byte by byte: in the default "C" locale only A to Z change, so "My Pad" becomes "my pad"
// while accented letters in UTF-8 keep their case.
std::string SaveLowerAscii(std::string inText)
{
    std::transform(inText.begin(), inText.end(), inText.begin(),
                   [](unsigned char inChar) { return static_cast<char>(std::tolower(inChar)); });
    return inText;
}

bool SaveHasName(const std::vector<std::string>& inNames, const std::string& inName)
{
    return std::find(inNames.begin(), inNames.end(), inName) != inNames.end();
}

uint64_t SaveNowInSeconds()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}
} // namespace

// Takes all data of the current preset, replaces only its id with the one from the dialogue and
// saves that. No std::exception gets out; a throw and a false result both end in a log entry and
// mLastOk being false.
void CurrentPresetSaver::PopupSaveOk(const PresetDataId& inId, bool)
{
    // Reset first, so that a throw cannot leave the result of an earlier save standing.
    mLastOk = false;
    try
    {
        PresetData request = mManager.GetCurrentPreset();
        request.mId = inId;
        mLastOk = mManager.SaveCurrentPreset(request, 0, true);
    }
    catch (const std::exception& e)
    {
        PRESET_LOG(eLogError, "could not save preset " << inId.ToString() << ": " << e.what());
        return;
    }
    if (!mLastOk)
        PRESET_LOG(eLogError, "could not save preset " << inId.ToString());
}

// The popup keeps a plain pointer to inSaver, so inSaver must stay alive until ForgetListener is
// called for it or another SetPresetToSave replaces it. Null means that the dialogue was not
// shown.
PresetSavePopup* OpenSavePopupForCurrentPreset(DeclarativeUI::SShared& inShared,
                                               IPresetManager& inManager, SavePopupListener& inSaver)
{
    const auto found = inShared.mComponents.find("PresetSavePopup");
    auto* popup = found != inShared.mComponents.end()
                      ? dynamic_cast<PresetSavePopup*>(found->second)
                      : nullptr;
    if (popup == nullptr)
    {
        PRESET_LOG(eLogError, "[PresetSavePopup] no save popup in this GUI");
        return nullptr;
    }
    try
    {
        // Filling the fields can throw, for instance when there is no browser controller, so it
        // comes before Show and a half-filled popup is not put on screen. The 0 stands for no slot
        // number in the title.
        popup->SetPresetToSave(inManager.GetCurrentPreset().mId, &inSaver, 0);
    }
    catch (const std::exception& e)
    {
        PRESET_LOG(eLogError, "[PresetSavePopup] could not prepare the save: " << e.what());
        return nullptr;
    }
    popup->Show();
    return popup;
}

// Decides where the copy goes. In sound design mode it is a factory preset whatever it came from;
// otherwise it is a user preset, and one derived from a factory preset notes its source. A user
// preset keeps any source it already carries, as the id starts as a copy of the remembered one.
PresetDataId PresetSaveAsHelper::GetPresetToSave()
{
    PresetDataId id = mRemembered;
    id.mTimeLastSave = SaveNowInSeconds();
    if (mHelperManager != nullptr && mHelperManager->IsSoundDesignMode())
    {
        PRESET_LOG(eLogInfo, "Sound Design Mode : save into Factory");
        id.mIsFactory = true;
        return id;
    }
    id.mIsFactory = false;
    if (mRemembered.mIsFactory)
    {
        // The source must be taken from mRemembered: the popup's override later puts the typed
        // name and bank into mName and mPack. A factory "Warm Pad" saved as "My Pad" so keeps
        // "Warm Pad" as its original name.
        id.mOriginalFactory = true;
        id.mOriginalPackName = mRemembered.mPack;
        id.mOriginalPresetName = mRemembered.mName;
    }
    return id;
}

PresetSavePopup::PresetSavePopup(const std::string& inName, IPresetManager* inManager)
    : ATopLevelComponent(inName, kSavePopupFlags), PresetSaveAsHelper(inManager), mManager(inManager)
{
}

PresetSavePopup::~PresetSavePopup()
{
    stopTimer();
    WatchChildren(false);
}

std::unique_ptr<DeclarativeUI::SmartComponent>
PresetSavePopup::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    auto popup = std::make_unique<PresetSavePopup>(ioRequest.mTitle, ioRequest.mBuilder.GetPresetManager());
    popup->InitTopLevelFromXML(&ioRequest.mNode, shared);
    const rapidxml::xml_node<char>* style = shared.GetStyleNode(&ioRequest.mNode);
    // The attribute may stand on the node or in its style, and defaults to true. It decides
    // whether the characteristics viewers offer an entry for adding new items.
    popup->SetEditableCharacteristics(XMLUtils::GetBoolAttributeWithConstants(
        "editable-characteristics", &ioRequest.mNode, style, true, shared.mDoubleConstants));
    return popup;
}

void PresetSavePopup::WatchChildren(bool inWatch)
{
    // A braced list in a range-for needs one exact element type, hence the casts to the common
    // base. Children that were not found are null and are skipped, so adding and removing work on
    // the same set.
    for (DeclarativeUI::SmartComponent* child :
         {static_cast<DeclarativeUI::SmartComponent*>(mArtistBox),
          static_cast<DeclarativeUI::SmartComponent*>(mNameBox),
          static_cast<DeclarativeUI::SmartComponent*>(mAuthorBox),
          static_cast<DeclarativeUI::SmartComponent*>(mBankSelector),
          static_cast<DeclarativeUI::SmartComponent*>(mTypeSelector),
          static_cast<DeclarativeUI::SmartComponent*>(mCommentBox), mCancelButton, mOkButton})
    {
        if (child == nullptr)
            continue;
        if (inWatch)
            child->AddListener(this);
        else
            child->RemoveListener(this);
    }
}

void PresetSavePopup::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    ATopLevelComponent::InitAfterAllGUILoaded(ioShared);
    // In a hosted GUI nothing is bound. mBound is then not set here, and SetPresetToSave and
    // GetPresetToSave leave the widgets alone.
    if (ioShared.mHosted)
        return;
    const std::string name = getName().toStdString();
    // Child names begin with the popup's own name: for "PresetSavePopup" the name box is
    // "PresetSavePopup Save Preset Name Editor". Renaming the popup means renaming its children
    // too.
    const auto find = [&](const char* inSuffix) { return GetChild(name + inSuffix, true); };
    mNameBox = dynamic_cast<TextBox*>(find(" Save Preset Name Editor"));
    mAuthorBox = dynamic_cast<TextBox*>(find(" Save Author Name Editor"));
    mArtistBox = dynamic_cast<TextBox*>(find(" Save Artist Name Editor"));
    mBankSelector = dynamic_cast<BrowserCombobox*>(find(" Save Pack Selector"));
    mTypeSelector = dynamic_cast<BrowserCombobox*>(find(" Save Type Selector"));
    mCommentBox = dynamic_cast<TextBox*>(find(" Save Comment Name Editor"));
    mViewers.clear();
    for (const char* type : {"Styles", "Genres", "Characteristics"})
        if (auto* viewer = dynamic_cast<SimpleFilledComponent*>(
                find((std::string(" Save Viewer Characteristics ") + type).c_str())))
        {
            viewer->SetItemInputRestriction(kPresetNameCharacters);
            mViewers.emplace_back(type, viewer);
        }
    mCancelButton = dynamic_cast<ButtonBase*>(find(" Save Buttons Cancel"));
    mOkButton = dynamic_cast<ButtonBase*>(find(" Save Buttons Ok"));
    mTitle = find(" Toolbar_Save Title");
    // The artist box and the viewers are not in this test because they are optional; code that
    // uses the artist box has to allow for null.
    if (mNameBox == nullptr || mAuthorBox == nullptr || mBankSelector == nullptr ||
        mTypeSelector == nullptr || mCommentBox == nullptr || mCancelButton == nullptr ||
        mOkButton == nullptr || mTitle == nullptr)
        throw CException(kSaveMissingChildren, "PresetSavePopup::InitAfterAllGUILoaded", __LINE__);
    CloseTypeEntry();
    const std::string names = kPresetNameCharacters;
    const std::string texts = names + kPresetTextExtraCharacters;
    // The name and bank boxes get their limits in SetPresetToSave, since the length of a name
    // depends on the instrument.
    SaveRestrict(mAuthorBox, 21, names);
    SaveRestrict(mArtistBox, 21, names);
    SaveRestrict(mTypeSelector->mTextBox, 20, texts);
    SaveRestrict(mCommentBox, 250, texts);
    WatchChildren(true);
    PopupsHelper::Init(ioShared);
    // Set last, so that a throw for a missing child leaves the popup unbound.
    mBound = true;
}

// Null when there is no manager, no controller yet, or a controller of another class. Callers
// differ in what they make of it: PresetExists answers false, while GetSaveBanks and
// GetCharacteristicsByType throw.
PresetBrowserController* PresetSavePopup::FindController() const
{
    if (mManager == nullptr || !mManager->HasPresetBrowserController())
        return nullptr;
    return dynamic_cast<PresetBrowserController*>(&mManager->GetPresetBrowserController());
}

bool PresetSavePopup::IsSoundDesignMode() const
{
    return mManager != nullptr && mManager->IsSoundDesignMode();
}

void PresetSavePopup::CloseTypeEntry()
{
    if (mTypeSelector != nullptr)
        mTypeSelector->SetTextEditable(false);
}

// Stores the listener and the preset first, then fills the widgets if they are bound. Throws when
// there is no browser controller, as the banks and characteristics come from it.
void PresetSavePopup::SetPresetToSave(const PresetDataId& inId, SavePopupListener* inListener,
                                      int32_t inNumber)
{
    mListener = inListener;
    mNumber = inNumber;
    mAskingOverwrite = false;
    mRemembered = inId;
    // GetPresetToSave copies this id, so a preset hidden in the browser is saved as a visible one.
    mRemembered.mIsHiddenInBrowser = false;
    if (!mBound)
        return;

    SaveRestrict(mNameBox, inId.mInstrumentId == kShortNameInstrument ? 13 : 32, kPresetNameCharacters);
    SaveRestrict(mBankSelector->mTextBox, 24, kPresetNameCharacters);
    SaveSetBoxText(mAuthorBox, inId.mSoundDesigner);
    SaveSetBoxText(mArtistBox, inId.mArtist);

    std::vector<std::string> banks;
    GetSaveBanks(banks);
    // A factory preset is offered the factory bank only in sound design mode. Another bank is kept
    // if it can be saved to; a preset from a bank that is not in the list falls back to "User".
    std::string bank = "User";
    if (inId.mPack == FactoryBankName)
        bank = IsSoundDesignMode() ? std::string(FactoryBankName) : "User";
    else if (SaveHasName(banks, inId.mPack))
        bank = inId.mPack;
    mBankSelector->SetText(bank);

    std::string title = "Save As";
    // Slot numbers count from 1 here and from 0 in the lookup: 3 asks for the part name of slot 2
    // and puts it in brackets after "Save As".
    if (inNumber > 0)
        title = "Save As (" +
                GetSlotPrefixAndPartName(inNumber - 1, static_cast<int32_t>(inId.mInstrumentId)).second +
                ")";
    else if (inId.mInstrumentId == kPlayerHostInstrument && inId.mMode == kModeMulti)
        title = std::string("Save As ") + "Solvarra" + " Preset";
    mTitle->SetText(title);

    if (!inId.mSubtype.empty())
        mTypeSelector->SetText(inId.mSubtype);
    else
    {
        mTypeSelector->mRememberedType = "Template";
        mTypeSelector->SetText("Default");
    }
    // With no chosen type, GetPresetToSave works the type out from the subtype shown, so a choice
    // made for the preset before cannot carry over.
    mTypeSelector->mChosenType.clear();

    SaveSetBoxText(mCommentBox, inId.mComment);
    SaveSetBoxText(mNameBox, inId.mName);

    std::map<std::string, std::vector<std::string>> byType;
    GetCharacteristicsByType(byType);
    std::vector<std::string> selected;
    // The values of all types go into one list and each viewer gets the whole of it, so a viewer
    // may be handed names that belong to another type.
    for (const auto& [type, values] : inId.mCharacteristics)
        selected.insert(selected.end(), values.begin(), values.end());
    for (auto& [type, viewer] : mViewers)
    {
        const auto found = byType.find(type);
        if (found == byType.end())
            continue;
        std::vector<std::string> items = found->second;
        // The entry for adding an item is put after the real ones, and only when the
        // characteristics may be edited.
        if (mEditableCharacteristics)
            items.push_back(viewer->GetAddItemName());
        viewer->SetItems(items, false, true);
        viewer->SetSelectedNames(selected, true);
    }
    mNameBox->SetEditing(true);
}

// Does nothing when another listener has taken over meanwhile, so a saver that goes away late does
// not cut off its successor.
void PresetSavePopup::ForgetListener(const SavePopupListener* inListener)
{
    if (mListener == inListener)
        mListener = nullptr;
}

void PresetSavePopup::Show()
{
    ATopLevelComponent::Show();
    // The name box takes the focus a moment later, in timerCallback, when the popup is up.
    startTimer(kEditDelayMs);
}

// Tells the listener that the dialogue closed, whatever closed it. That includes hiding it to ask
// about an overwrite, so PopupSaveClosed does not mean that no PopupSaveOk can follow.
void PresetSavePopup::Hide()
{
    stopTimer();
    ATopLevelComponent::Hide();
    if (mListener != nullptr)
        mListener->PopupSaveClosed();
    CloseTypeEntry();
}

void PresetSavePopup::timerCallback()
{
    // A juce::Timer repeats until it is stopped; this one is meant to fire once for each Show.
    stopTimer();
    if (mNameBox == nullptr)
        return;
    mNameBox->SetEditing(true);
    juce::TextEditor& editor = mNameBox->GetEditor();
    // JUCE gives the keyboard focus only to a component that is on screen.
    if (editor.isShowing())
        editor.grabKeyboardFocus();
    editor.moveCaretToEnd();
    // With the whole name selected, the first key typed replaces it.
    editor.setHighlightedRegion({0, editor.getTotalNumChars()});
}

// Trims the name, author, artist and bank in their boxes once an edit is accepted, so the user
// sees the text that GetPresetToSave will read. Edits that are not accepted are left alone.
void PresetSavePopup::OnTextEdited(DeclarativeUI::SmartComponent& inComponent, bool inAccepted)
{
    if (!inAccepted)
        return;
    if (&inComponent == mNameBox || &inComponent == mAuthorBox ||
        (mArtistBox != nullptr && &inComponent == mArtistBox))
    {
        auto& box = static_cast<TextBox&>(inComponent);
        const std::string trimmed = SaveTrimSpaces(SaveBoxText(&box));
        if (trimmed != SaveBoxText(&box))
            box.SetTextBoxText(trimmed);
    }
    else if (&inComponent == mBankSelector && mBankSelector->mTextBox != nullptr)
        mBankSelector->SetText(SaveTrimSpaces(SaveBoxText(mBankSelector->mTextBox)));
}

void PresetSavePopup::OnReturnKeyPressed(DeclarativeUI::SmartComponent& inComponent)
{
    OnOk();
    // Comes after OnOk, which still reads the type's text box. It matters when a check has stopped
    // the save and left the popup open, since Hide closes the entry by itself.
    if (&inComponent == mTypeSelector)
        CloseTypeEntry();
}

void PresetSavePopup::onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                              const juce::MouseEvent& inEvent)
{
    if (mCancelButton != nullptr && &inComponent == mCancelButton)
        Hide();
    else if (mOkButton != nullptr && &inComponent == mOkButton)
        OnOk();
    else
        ATopLevelComponent::onSmartComponentClicked(inComponent, inEvent);
}

// Lays the typed values over the id from PresetSaveAsHelper, which has already set the time, the
// factory flag and the source. An unbound popup returns that id as it is. The call may also write
// a type it has found back to the type selector.
PresetDataId PresetSavePopup::GetPresetToSave()
{
    PresetDataId id = PresetSaveAsHelper::GetPresetToSave();
    if (!mBound)
        return id;
    id.mName = SaveTrimSpaces(SaveBoxText(mNameBox));
    id.mSoundDesigner = SaveTrimSpaces(SaveBoxText(mAuthorBox));
    if (mArtistBox != nullptr)
        id.mArtist = SaveTrimSpaces(SaveBoxText(mArtistBox));
    id.mPack = SaveTrimSpaces(SaveBoxText(mBankSelector->mTextBox));
    id.mSubtype = SaveTrimSpaces(SaveBoxText(mTypeSelector->mTextBox));
    id.mType = mTypeSelector->mChosenType;
    // A type picked in the selector wins; otherwise the type that owns the subtype is looked up. A
    // subtype that no type owns gets "Custom", which is not stored in the selector, so the lookup
    // runs again on the next call.
    if (id.mType.empty())
    {
        const auto [found, type] = FindTypeOfSubtype(id.mInstrumentId, id.mSubtype);
        if (found)
        {
            id.mType = type;
            mTypeSelector->mChosenType = type;
            mTypeSelector->mRememberedType = type;
        }
        else
            id.mType = "Custom";
    }
    id.mComment = SaveBoxText(mCommentBox);
    // Only what the viewers show as selected is saved; remembered values of a type without a
    // viewer are dropped.
    id.mCharacteristics.clear();
    for (const auto& [type, viewer] : mViewers)
        id.mCharacteristics[type] = viewer->GetSelectedItems();
    return id;
}

bool PresetSavePopup::PresetExists(const PresetDataId& inId)
{
    PresetBrowserController* controller = FindController();
    return controller != nullptr && controller->PresetExistsInBank(inId, true);
}

void PresetSavePopup::GetSaveBanks(std::vector<std::string>& outBanks)
{
    PresetBrowserController* controller = FindController();
    if (controller == nullptr)
        throw std::runtime_error(kSaveNoController);
    // Sound design mode may save to the banks of either origin for the controller's instrument;
    // otherwise only user banks are offered.
    outBanks = IsSoundDesignMode()
                   ? controller->GetBankNames(kSaveAllBanks, kSaveAnyMode,
                                              static_cast<int32_t>(controller->GetInstrumentId()))
                   : controller->GetBankNamesByOrigin(kSaveUserBanks);
}

void PresetSavePopup::GetCharacteristicsByType(std::map<std::string, std::vector<std::string>>& outMap)
{
    PresetBrowserController* controller = FindController();
    if (controller == nullptr)
        throw std::runtime_error(kSaveNoController);
    controller->GetCharacteristicsByType(outMap);
}

// Asks the manager for the exact file first, then compares the names in the bank folder without
// regard to ASCII letter case. False means that no such file was found, which includes a folder
// that cannot be read.
bool PresetSavePopup::PresetFileExists(const PresetDataId& inId)
{
    if (mManager == nullptr)
        return false;
    if (mManager->PresetFileExists(inId))
        return true;
    PresetBrowserController* controller = FindController();
    // A name or bank with a separator, such as "A/B", would make the parent path below some other
    // folder than the bank's.
    if (controller == nullptr || !IsSingleFileNameComponent(inId.mName) ||
        !IsSingleFileNameComponent(inId.mPack))
        return false;
    // On a file system that tells letter cases apart, "my pad" beside "My Pad" is still the same
    // preset to the database and to the other systems the bank is copied to.
    try
    {
        const fs::path path(controller->MakePresetFilePath(inId));
        const std::string wanted = SaveLowerAscii(path.filename().string());
        std::error_code error;
        // With the error code a bank folder that does not exist yet ends the loop at once instead
        // of throwing. The catch is for the rest, such as building the path or converting a file
        // name to text.
        for (fs::directory_iterator entry(path.parent_path(), error), end; !error && entry != end;
             entry.increment(error))
            if (SaveLowerAscii(entry->path().filename().string()) == wanted)
                return true;
    }
    catch (const std::exception& e)
    {
        PRESET_LOG(eLogError, "[PresetSavePopup] could not look at the bank folder: " << e.what());
    }
    return false;
}

// True means stop, the reverse of what the name suggests, and the user has then been told why. The
// popup stays open so that the fields can be corrected.
bool PresetSavePopup::CheckSaveAllowed(const PresetDataId& inId)
{
    if (mManager == nullptr)
        return false;
    const IPresetManager::SaveCheck check = mManager->CheckPresetSavable(inId);
    if (check.mOk)
        return false;
    ShowInfoPopup(check.mTitle, check.mMessage);
    return true;
}

// Refuses when a file is in the way that PresetExists does not report. The two checks after this
// one ask only PresetExists, so without this refusal the save would go on with no question asked.
bool PresetSavePopup::CheckCaseOnlyOverwrite(const PresetDataId& inId)
{
    if (!PresetFileExists(inId) || PresetExists(inId))
        return false;
    ShowInfoPopup("Overwriting (Case-Sensitive)",
                  "You are trying to update to an existing preset.\nOperation not permitted.");
    return true;
}

// Must run before CheckOverwrite, which would stop the same id with its more general question. It
// applies only in sound design mode, where a user preset is about to be saved as a factory one.
bool PresetSavePopup::CheckUserOverFactory(const PresetDataId& inId)
{
    if (!IsSoundDesignMode() || mRemembered.mIsFactory || !PresetExists(inId))
        return false;
    Hide();
    ShowOverwriteConfirmation(
        "You are trying to save a modified USER preset under a FACTORY preset with the SAME "
        "PRESET and BANK name. This will erase the FACTORY preset. Are you sure you want to "
        "overwrite it ? This operation cannot be reverted.");
    return true;
}

bool PresetSavePopup::CheckOverwrite(const PresetDataId& inId)
{
    if (!PresetExists(inId))
        return false;
    Hide();
    std::string suffix;
    // The origin is named only in sound design mode, where the text begins "The preset you chose
    // already exists (FACTORY)."
    if (IsSoundDesignMode())
        suffix = std::string(" (") + (inId.mIsFactory ? "FACTORY" : "USER") + ")";
    ShowOverwriteConfirmation("The preset you chose already exists" + suffix +
                              ". Are you sure you want to overwrite it ? This operation cannot "
                              "be reverted.");
    return true;
}

void PresetSavePopup::ShowOverwriteConfirmation(const std::string& inMessage)
{
    // The calling check still returns true, so without a message popup nothing is overwritten.
    if (mMessagePopup == nullptr)
    {
        PRESET_LOG(eLogError, "[PresetSavePopup] no message popup to confirm the overwrite");
        return;
    }
    Widgets::IMessagePopup& popup = *mMessagePopup;
    popup.SetType(Widgets::IMessagePopup::kSave);
    popup.SetMessageText(inMessage);
    popup.SetMessageTextVisible(true);
    popup.FitToMessage(inMessage);
    // The answers reach this popup only while it lives.
    juce::Component::SafePointer<PresetSavePopup> self(this);
    popup.SetRowText(0, "Ok");
    popup.SetRowVisible(0, true);
    popup.SetRowCallback(0, [self] { return self != nullptr ? self->OnOverwriteConfirmed() : true; },
                         true);
    popup.SetRowText(1, "Cancel");
    popup.SetRowVisible(1, true);
    popup.SetRowCallback(1, [self] { return self != nullptr ? self->OnOverwriteCanceled() : true; },
                         true);
    popup.Show();
    // Set once the question is up; either answer clears it again.
    mAskingOverwrite = true;
}

bool PresetSavePopup::IsConfirmationShowing() const
{
    // The message popup is shared: only its showing of this question counts.
    return mAskingOverwrite && mMessagePopup != nullptr && mMessagePopup->isVisible();
}

bool PresetSavePopup::OnOverwriteConfirmed()
{
    mAskingOverwrite = false;
    // The fields are read again from the hidden popup, which also renews the save time. The checks
    // are not repeated, as the user has just answered the question they led to.
    const PresetDataId id = GetPresetToSave();
    if (mListener != nullptr)
        mListener->PopupSaveOk(id, true);
    return true;
}

bool PresetSavePopup::OnOverwriteCanceled()
{
    mAskingOverwrite = false;
    // The fields are not filled again, so the user finds the typed values and can change the name.
    // The listener is still set and gets another PopupSaveClosed at the next Hide.
    Show();
    const PresetDataId id = GetPresetToSave();
    PRESET_LOG(eLogInfo,
               "save action canceled by the user to not overwrite another preset " << id.ToString());
    return true;
}

void PresetSavePopup::OnOk()
{
    const PresetDataId id = GetPresetToSave();
    // The order matters: outright refusals come first, then the special overwrite question, then
    // the general one. The first check that returns true ends the attempt.
    if (CheckSaveAllowed(id) || CheckCaseOnlyOverwrite(id) || CheckUserOverFactory(id) ||
        CheckOverwrite(id))
        return;
    SavePopupListener* listener = mListener;
    if (listener != nullptr)
    {
        try
        {
            listener->PopupSaveOk(id, true);
        }
        catch (const std::exception& e)
        {
            // A failed save is logged and the popup closes all the same.
            PRESET_LOG(eLogError, "[PresetSavePopup] saving " << id.mName << " failed: " << e.what());
        }
    }
    // On this direct path PopupSaveClosed follows PopupSaveOk, while after an overwrite question
    // it comes before. Hide reads mListener afresh, so a listener that has removed itself during
    // the save is not called.
    Hide();
}

// Makes the tag "preset-save-popup" build this popup through Create, and returns whether the
// registration was accepted.
bool RegisterPresetSavePopupWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"preset-save-popup",
                  {},
                  DeclarativeUI::kPlaceholderInSecondaryCalder,
                  &PresetSavePopup::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
