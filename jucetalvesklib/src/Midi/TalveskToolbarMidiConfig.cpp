/*
 * Connects the toolbar's widgets to MidiConfigActions. A click on the menu button builds a
 * MidiConfigMenu, and the chosen item leads to an action at once, a confirmation, the save popup
 * or a file chooser; the actions call back through the host methods to publish records, refresh
 * the label and prompt. The toolbar's and the save popup's widgets are raw pointers, looked up by
 * name once loading is done and forgotten together when OnDeleted arrives. Work that happens later
 * runs from two timers, from popup callbacks that check a SafePointer, or from tasks sent through
 * Post.
 */
#include "jucetalvesklib/src/Midi/TalveskToolbarMidiConfig.h"

#include "basictools/log/CLog.h"
#include "constants/TextBoxComboboxVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;
using WrapperLib::MidiAssignmentConfig;
using WrapperLib::MidiConfigId;

namespace
{
// These names must match the ones in the interface description; a widget that isn't found leaves
// its pointer null and its function unused.
constexpr const char* kMenuButtonName = "Toolbar_MidiConfig_MidiMenu";
constexpr const char* kNameLabelName = "Toolbar_MidiConfig_ConfigName";
constexpr const char* kSelectorName = "Midi_Settings_Select_MidiController";
// The editor gets the focus 500 ms after the save popup opens, and 200 ms after a hint or a
// cancelled overwrite question.
constexpr int kEditorFocusFirstMs = 500;
constexpr int kEditorFocusAgainMs = 200;

std::string EditorText(TextBox& inEditor)
{
    return inEditor.GetEditor().getText().toStdString();
}

// The inner editor and the text box each hold the text, so both are set. The false keeps the
// editor from sending a change message to its listeners.
void SetEditorText(TextBox& ioEditor, const std::string& inText)
{
    ioEditor.GetEditor().setText(juce::String::fromUTF8(inText.c_str()), false);
    ioEditor.SetTextBoxText(inText);
}

// The button loses its hover look as if the mouse had left it.
void SendMouseExit(juce::Component& ioComponent)
{
    const juce::Time now = juce::Time::getCurrentTime();
    // The position (-1, -1) lies outside the component, as it would after a real exit.
    ioComponent.mouseExit(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(),
                                           {-1.0f, -1.0f}, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f,
                                           0.0f, 0.0f, &ioComponent, &ioComponent, now,
                                           {-1.0f, -1.0f}, now, 0, false));
}
} // namespace

// The actions get this object as their host while it is still being built, so their constructor
// may only store the reference. The toolbar listens to the manager from here until its destructor.
TalveskToolbarMidiConfig::TalveskToolbarMidiConfig(const std::string& inName,
                                                   IMidiAssignmentManager& ioManager,
                                                   std::string inExtension,
                                                   DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                                   int32_t inAssignmentParamId)
    : SmartComponent(inName), IViewControlled(inGenerator, inAssignmentParamId, this),
      ISmartComponentListener(inName + "_Listener"), mManager(ioManager),
      mExtension(std::move(inExtension)), mAssignmentParamId(inAssignmentParamId),
      mActions(ioManager, *this)
{
    RegisterSignal<void(int)>("ShowHideFader", &mShowHideFader);
    RegisterSignal<void(int)>("ShowHideMidiAssign", &mShowHideMidiAssign);
    mManager.AddListener(this);
}

TalveskToolbarMidiConfig::~TalveskToolbarMidiConfig()
{
    stopTimer(kEditorFocusTimer);
    stopTimer(kMenuButtonExitTimer);
    // After OnDeleted the pointer is null, so the listener is removed only from an editor that
    // still exists.
    if (mNameEditor != nullptr)
        mNameEditor->GetEditor().removeListener(this);
    mManager.RemoveListener(this);
}

std::unique_ptr<SmartComponent> TalveskToolbarMidiConfig::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    std::string extension;
    // The attribute is optional. Without it the extension stays empty and the file choosers show
    // every file.
    if (const auto* attribute = ioRequest.mNode.first_attribute("extension"))
        extension = ioRequest.mBuilder.GetShared().ExpandConstants(attribute->value());
    IMidiAssignmentManager& manager = ioRequest.mBuilder.GetMidiAssignmentManager();
    return std::make_unique<TalveskToolbarMidiConfig>(ioRequest.mTitle, manager, extension,
                                                      &ioRequest.mBuilder,
                                                      manager.GetMidiAssignmentParamId());
}

// Only the toolbar's own children can be looked up here; the save popup and the selector lie
// outside it and wait for InitAfterAllGUILoaded.
void TalveskToolbarMidiConfig::UpdateAfterChildrenLoading()
{
    mMenuButton = dynamic_cast<Button*>(GetChild(kMenuButtonName, true));
    if (mMenuButton != nullptr)
        mMenuButton->AddListener(this);
    mNameLabel = GetChild(kNameLabelName, true);
}

// Collects the widgets that live elsewhere in the interface, then brings the toolbar up to date.
// The save popup and the message popup are required, while the popup's children and the controller
// selector may be missing.
void TalveskToolbarMidiConfig::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    const std::string name = getName().toStdString();
    mSavePopup = &ioShared.GetRequiredComponent("MidiSavePopup", name);
    mNameEditor = dynamic_cast<TextBox*>(mSavePopup->GetChild("Save MidiConfig Name Editor", true));
    if (mNameEditor != nullptr)
    {
        mNameEditor->GetEditor().addListener(this);
        mNameEditor->AddListener(this);
    }
    // Gives null when the child is missing or is not a button, and listens only to one that was
    // found.
    const auto button = [&](const char* inName)
    {
        auto* found = dynamic_cast<Button*>(mSavePopup->GetChild(inName, true));
        if (found != nullptr)
            found->AddListener(this);
        return found;
    };
    mOkButton = button("MidiConfig Save Buttons Ok");
    mCancelButton = button("MidiConfig Save Buttons Cancel");
    mDiscardButton = button("MidiConfig Save Buttons Discard");
    mHintLabel = mSavePopup->GetChild("Save MidiConfig Name Label", true);
    if (mHintLabel != nullptr)
    {
        // The text from the interface description is kept because ShowHint overwrites it;
        // OpenSavePopup puts it back.
        mDefaultHint = mHintLabel->GetText();
        mHintLabel->setVisible(!mDefaultHint.empty());
    }
    mTitle = mSavePopup->GetChild("MidiConfig_Save Title", false);
    if (mTitle != nullptr)
        mDefaultTitle = mTitle->GetText();

    const auto selector = ioShared.mComponents.find(kSelectorName);
    if (selector != ioShared.mComponents.end())
        mControllerSelector = dynamic_cast<Combobox*>(selector->second);
    if (mControllerSelector != nullptr)
    {
        mControllerSelector->AddListener(this);
        // Its clicks come here first: switching controller may need the unsaved-changes prompt.
        if (const auto* showPopup = mControllerSelector->GetAttributes().FindAttribute(
                TextBoxComboboxVocabulary::kShowPopupAttributeName))
            showPopup->setter(*mControllerSelector, DeclarativeUI::AttributeValue(false));
        const DeclarativeUI::IParameterController* controller =
            mControllerSelector->FindParamController(-1);
        // MidiControllerDisplayOrder throws when an expected name is missing, so a list with fewer
        // than two items is left in its own order.
        if (controller != nullptr && controller->GetItemNames().size() >= 2)
            mControllerSelector->SetDisplayOrder(MidiControllerDisplayOrder(controller->GetItemNames()));
    }
    mMessagePopup = &ioShared.GetRequiredComponentAs<Widgets::IMessagePopup>("MessagePopup", name);
    // Nothing has changed yet that would trigger these updates, so the label, the published
    // assignments and the fader signal are set once for the configuration already loaded.
    RefreshLabel();
    mActions.Publish(false);
    OnFallbackMidiConfigChanged();
}

// Tells the widgets apart by address. A pointer that is null never matches, because the source is
// a real object.
void TalveskToolbarMidiConfig::onSmartComponentClicked(SmartComponent& inSource, const juce::MouseEvent&)
{
    SmartComponent* source = &inSource;
    if (source == mMenuButton)
        OpenMenu();
    else if (source == mOkButton)
        ConfirmSave();
    else if (source == mCancelButton)
    {
        // A focus request still pending would otherwise put the editor into editing mode after the
        // popup is hidden.
        stopTimer(kEditorFocusTimer);
        if (mNameEditor != nullptr)
            SetEditorText(*mNameEditor, "");
        HideSavePopup();
    }
    else if (source == mDiscardButton)
    {
        stopTimer(kEditorFocusTimer);
        HideSavePopup();
    }
    else if (mControllerSelector != nullptr && source == mControllerSelector)
    {
        // The action may run much later, after the prompt and a posted task. RunGuarded only
        // checks that the actions still exist, so the selector needs a check of its own.
        juce::Component::SafePointer<Combobox> selector(mControllerSelector);
        mActions.RunGuarded(
            [selector]
            {
                if (selector != nullptr)
                    selector->OpenDropDown();
            });
    }
    else
        TCHECK_MSG(false, "gui", "(title=" << getName() << ") No widgets contains the event");
}

void TalveskToolbarMidiConfig::OnDeleted(SmartComponent& inSource)
{
    // When the editor itself is being deleted it must not be touched; in the other cases it still
    // exists and has to lose its listener.
    if (mNameEditor != nullptr && &inSource != mNameEditor)
        mNameEditor->GetEditor().removeListener(this);
    ForgetChildren();
}

// Code that uses these pointers tests them for null or relies on a caller that did, so the toolbar
// goes quiet instead of reaching a deleted widget.
void TalveskToolbarMidiConfig::ForgetChildren()
{
    mMenuButton = nullptr;
    mNameLabel = nullptr;
    mSavePopup = nullptr;
    mNameEditor = nullptr;
    mOkButton = nullptr;
    mCancelButton = nullptr;
    mDiscardButton = nullptr;
    mHintLabel = nullptr;
    mTitle = nullptr;
    mControllerSelector = nullptr;
}

void TalveskToolbarMidiConfig::textEditorReturnKeyPressed(juce::TextEditor& inEditor)
{
    // Return in the name editor does the same as the Ok button.
    if (mNameEditor != nullptr && &inEditor == &mNameEditor->GetEditor())
        ConfirmSave();
}

// Escape empties the name and hides the popup without saving, as the Cancel button does.
void TalveskToolbarMidiConfig::textEditorEscapeKeyPressed(juce::TextEditor& inEditor)
{
    if (mNameEditor == nullptr || &inEditor != &mNameEditor->GetEditor())
        return;
    SetEditorText(*mNameEditor, "");
    HideSavePopup();
}

void TalveskToolbarMidiConfig::OnFallbackMidiConfigChanged()
{
    const std::string fallback = mManager.GetCurrentFallbackMidiConfigName();
    TLOG("midi", eLogNotice, "FallbackConfigLoaded " << fallback);
    // The signal carries 0 for the two names compared here and 1 for any other fallback
    // configuration.
    mShowHideFader(fallback != "Brisklet" && fallback != "Brisklet mkII" ? 1 : 0);
}

void TalveskToolbarMidiConfig::OpenMenu()
{
    // This pass only logs the bound controllers; the menu does not depend on it.
    for (int32_t controller = 0; controller < MidiAssignmentConfig::kNbControllersPerChannel;
         ++controller)
        for (int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
        {
            const WrapperLib::MidiControllerAssignment found =
                mManager.GetControllerAssignment(controller, channel, false);
            if (found.mFound && found.mParamId != -1)
                TLOG("midi", eLogNotice,
                     "[Current midi config] CC" << controller << "-Ch" << channel << ":"
                                                << mManager.GetParamName(found.mParamId));
        }
    // The callback shares ownership of the menu because the choice arrives later and ConfigOf must
    // number the configurations as they were shown. The model is copied so that the target can be
    // set on it.
    auto menu = std::make_shared<const MidiConfigMenu>(mManager);
    MenuModel model = menu->GetMenu();
    model.mTarget = mMenuButton;
    ModalUi::ShowMenu(model, *this,
                      [this, menu](int32_t inItem)
                      {
                          ApplyMenuChoice(*menu, inItem);
                          // The timer starts whatever was chosen, and timerCallback then takes the
                          // hover look off the menu button.
                          startTimer(kMenuButtonExitTimer, kMenuButtonExitMs);
                      });
}

// Importing and switching replace the current configuration, so they go through RunGuarded.
// Deleting has its own confirmation, and the other commands leave the current configuration
// selected. A number that is neither a command nor a listed configuration does nothing.
void TalveskToolbarMidiConfig::ApplyMenuChoice(const MidiConfigMenu& inMenu, int32_t inItem)
{
    switch (inItem)
    {
    case MidiConfigMenu::kSaveAs:
        OpenSavePopup();
        return;
    case MidiConfigMenu::kSave:
        mActions.SaveCurrent();
        return;
    case MidiConfigMenu::kDelete:
        ConfirmDelete();
        return;
    case MidiConfigMenu::kSetDefault:
        mActions.SetUserDefault();
        return;
    case MidiConfigMenu::kResetDefault:
        mActions.ResetFactoryDefault();
        return;
    case MidiConfigMenu::kImport:
        mActions.RunGuarded([this] { Import(); });
        return;
    case MidiConfigMenu::kExport:
        Export();
        return;
    default:
        break;
    }
    // The identifier is copied because the menu it points into may be gone when a guarded action
    // finally runs. Capturing this is covered by RunGuarded's check, since mActions is a member
    // and ends with the toolbar.
    if (const MidiConfigId* config = inMenu.ConfigOf(inItem))
        mActions.RunGuarded([this, id = *config] { mActions.SwitchTo(id); });
}

// Resets the title and hint that an earlier use may have changed, then offers the current
// configuration's name for editing.
void TalveskToolbarMidiConfig::OpenSavePopup()
{
    if (mSavePopup == nullptr || mNameEditor == nullptr)
        return;
    if (mTitle != nullptr)
        mTitle->SetText(mDefaultTitle);
    if (mHintLabel != nullptr)
    {
        mHintLabel->SetText(mDefaultHint);
        // An empty label is hidden, not shown blank.
        mHintLabel->setVisible(!mDefaultHint.empty());
    }
    SetEditorText(*mNameEditor, "");
    if (mDiscardButton != nullptr)
        mDiscardButton->setVisible(false);
    mSavePopup->setVisible(true);
    SetEditorText(*mNameEditor, mManager.GetCurrentMidiConfigName());
    // The focus comes later through timerCallback, which also selects the whole text, so typing
    // replaces the suggested name.
    startTimer(kEditorFocusTimer, kEditorFocusFirstMs);
}

void TalveskToolbarMidiConfig::HideSavePopup()
{
    if (mSavePopup != nullptr)
        mSavePopup->setVisible(false);
}

// The caller must have checked that mHintLabel exists. The label is made visible here because an
// empty default hint leaves it hidden.
void TalveskToolbarMidiConfig::ShowHint(const std::string& inText)
{
    mHintLabel->SetText(inText);
    mHintLabel->setVisible(true);
    mHintLabel->repaint();
}

void TalveskToolbarMidiConfig::RefocusEditor()
{
    startTimer(kEditorFocusTimer, kEditorFocusAgainMs);
}

// Reached from the Ok button and the Return key. An empty name keeps the popup open, a name
// already used by a user configuration asks first, and any other name is saved at once.
void TalveskToolbarMidiConfig::ConfirmSave()
{
    stopTimer(kEditorFocusTimer);
    if (mNameEditor == nullptr)
        return;
    const std::string text = EditorText(*mNameEditor);
    if (text.empty())
    {
        if (mHintLabel != nullptr)
        {
            ShowHint("Please enter a name for this config");
            RefocusEditor();
        }
        return;
    }
    // The overwrite question is asked for the name that will be stored, cut as it will be.
    MidiAssignmentConfig named;
    // A typed name of 130 plain letters is looked up by its first 127. The uncut text is what goes
    // on to SaveUnder, which shortens it in the same way.
    named.SetName(text);
    // Only user configurations count as a clash; a factory configuration of the same name raises
    // no question.
    if (mMessagePopup != nullptr && mManager.MidiConfigExists({named.GetName(), false}))
    {
        // The message popup is a separate component that may answer after the toolbar is gone, so
        // its callbacks hold a SafePointer and test it.
        juce::Component::SafePointer<TalveskToolbarMidiConfig> self(this);
        mMessagePopup->SetType(Widgets::IMessagePopup::kSave);
        mMessagePopup->SetTitleText("Save Current Config As... ");
        mMessagePopup->SetMessageText("This config name is already in use. Overwrite ?");
        mMessagePopup->SetMessageTextVisible(true);
        mMessagePopup->SetRowText(0, "Overwrite");
        mMessagePopup->SetRowCallback(
            0,
            [self, text]
            {
                if (self != nullptr)
                {
                    self->HideSavePopup();
                    self->SaveUnder(text);
                }
                return true;
            },
            true);
        mMessagePopup->SetRowText(1, "Cancel");
        mMessagePopup->SetRowVisible(1, true);
        // Cancelling leaves the save popup open with the typed name and returns the focus to it,
        // so the user can choose another.
        mMessagePopup->SetRowCallback(
            1,
            [self]
            {
                if (self != nullptr)
                    self->RefocusEditor();
                return true;
            },
            true);
        mMessagePopup->Show();
        return;
    }
    HideSavePopup();
    SaveUnder(text);
}

// A failed save is logged by MidiConfigActions.
void TalveskToolbarMidiConfig::SaveUnder(const std::string& inName)
{
    mActions.SaveUnder(inName);
}

// Nothing is deleted unless the question can be shown and is answered with "Ok".
void TalveskToolbarMidiConfig::ConfirmDelete()
{
    if (mMessagePopup == nullptr)
        return;
    juce::Component::SafePointer<TalveskToolbarMidiConfig> self(this);
    mMessagePopup->SetType(Widgets::IMessagePopup::kDelete);
    mMessagePopup->SetTitleText("Delete Current Config");
    mMessagePopup->SetMessageText("Are you sure you want to delete this config?");
    mMessagePopup->SetMessageTextVisible(true);
    mMessagePopup->SetRowText(0, "Ok");
    mMessagePopup->SetRowCallback(
        0,
        [self]
        {
            if (self != nullptr)
                self->mActions.DeleteCurrent();
            return true;
        },
        true);
    mMessagePopup->SetRowText(1, "Cancel");
    mMessagePopup->SetRowVisible(1, true);
    mMessagePopup->SetRowCallback(1, [] { return true; }, true);
    mMessagePopup->Show();
}

// Without a message popup neither function runs, so the guarded action is dropped and the unsaved
// changes stay.
void TalveskToolbarMidiConfig::ShowUnsavedChangesPrompt(std::function<void()> inSaveAs,
                                                        std::function<void()> inDiscard)
{
    if (mMessagePopup == nullptr)
        return;
    juce::Component::SafePointer<TalveskToolbarMidiConfig> self(this);
    mMessagePopup->SetType(Widgets::IMessagePopup::kWarning);
    mMessagePopup->SetMessageText("Unsaved changes on the current MIDI config will be lost. "
                                  "Would you like to save your current MIDI config?");
    mMessagePopup->SetMessageTextVisible(true);
    // Fills one row of the popup. Its callback tests the toolbar before calling the action,
    // because the functions handed in by RunGuarded refer to the toolbar as their host.
    const auto row = [&](int32_t inRow, const char* inText, std::function<void()> inAction)
    {
        mMessagePopup->SetRowText(inRow, inText);
        mMessagePopup->SetRowVisible(inRow, true);
        mMessagePopup->SetRowCallback(
            inRow,
            [self, action = std::move(inAction)]
            {
                if (self != nullptr && action)
                    action();
                return true;
            },
            true);
    };
    row(0, "Save As", std::move(inSaveAs));
    row(1, "Discard", std::move(inDiscard));
    // The empty function fails the callback's test, so "Cancel" does nothing but answer the popup.
    row(2, "Cancel", {});
    mMessagePopup->Show();
}

// Runs through RunGuarded, so unsaved changes have been dealt with before the chooser opens.
void TalveskToolbarMidiConfig::Import()
{
    FileChooserRequest request;
    request.mTitle = "Import MIDI Configuration File ";
    request.mPatterns = MidiConfigFilePattern(mExtension);
    request.mFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    ModalUi::ShowFileChooser(request, *this,
                             [this](const juce::Array<juce::File>& inFiles)
                             {
                                 // An empty list means that nothing was chosen. Only the first
                                 // file is used.
                                 if (!inFiles.isEmpty())
                                     mActions.Import(inFiles[0].getFullPathName().toStdString());
                             });
}

void TalveskToolbarMidiConfig::Export()
{
    FileChooserRequest request;
    request.mTitle = "Export MIDI Configuration";
    request.mPatterns = MidiConfigFilePattern(mExtension);
    // The first export opens without a suggestion. Later ones start in the folder used last, with
    // the current configuration's name and the extension as the file name.
    if (!mLastExportFolder.empty())
        request.mInitial = juce::File(juce::String::fromUTF8(mLastExportFolder.c_str()))
                               .getChildFile(juce::String::fromUTF8(
                                   MidiConfigExportFileName(mManager.GetCurrentMidiConfigName(),
                                                            mExtension)
                                       .c_str()));
    // The chooser itself asks before an existing file is replaced, so the callback does not ask
    // again.
    request.mFlags = juce::FileBrowserComponent::saveMode |
                     juce::FileBrowserComponent::canSelectFiles |
                     juce::FileBrowserComponent::warnAboutOverwriting;
    ModalUi::ShowFileChooser(request, *this,
                             [this](const juce::Array<juce::File>& inFiles)
                             {
                                 if (inFiles.isEmpty())
                                     return;
                                 // Written through the replacing writer: a failed write keeps
                                 // the file that was there.
                                 mActions.Export(inFiles[0].getFullPathName().toStdString());
                                 // The folder is kept only in this object, as UTF-8, which is how
                                 // it is read back above.
                                 mLastExportFolder =
                                     inFiles[0].getParentDirectory().getFullPathName().toStdString();
                             });
}

// Records are dropped silently when the toolbar has no assignment parameter (-1) or no controller
// is found for it.
void TalveskToolbarMidiConfig::PublishRecord(const WrapperLib::MidiAssignmentRecord& inRecord)
{
    if (mAssignmentParamId == -1)
        return;
    DeclarativeUI::IParameterController* controller = FindParamController(mAssignmentParamId);
    if (controller == nullptr)
        return;
    // The encoded bytes are local to this call, and the controller gets a pointer to them along
    // with their size.
    const auto bytes = inRecord.Encode();
    controller->SetDataFromGui(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
}

void TalveskToolbarMidiConfig::RefreshLabel()
{
    // The label is missing before the children are loaded and after they have been forgotten, and
    // the actions may still ask for a refresh.
    if (mNameLabel == nullptr)
        return;
    mNameLabel->SetText(MidiConfigLabel(mManager));
    mNameLabel->repaint();
}

// A poster that has been set takes the place of JUCE's message queue. The task must not assume
// that the toolbar still exists; RunGuarded puts its own check inside the task.
void TalveskToolbarMidiConfig::Post(std::function<void()> inTask)
{
    if (mPoster)
        mPoster(std::move(inTask));
    else
        juce::MessageManager::callAsync(std::move(inTask));
}

void TalveskToolbarMidiConfig::timerCallback(int inTimerId)
{
    // JUCE timers repeat until stopped, so stopping first makes each of them fire once per start.
    stopTimer(inTimerId);
    // The widgets may have been forgotten between the start of the timer and now, hence the null
    // tests.
    if (inTimerId == kEditorFocusTimer && mNameEditor != nullptr)
    {
        mNameEditor->SetEditing(true);
        mNameEditor->GrabFocusAndSelectAll();
    }
    else if (inTimerId == kMenuButtonExitTimer && mMenuButton != nullptr)
        SendMouseExit(*mMenuButton);
}

// Ties the "toolbar_midi_config" element to Create and answers whether the registration was
// accepted.
bool RegisterToolbarMidiConfigWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"toolbar_midi_config",
                  {},
                  DeclarativeUI::kPlaceholderInSecondary,
                  &TalveskToolbarMidiConfig::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
