#pragma once
// The MIDI-configuration part of the editor's toolbar: the menu button with the menu of
// configurations, the label with the current configuration's name, the save popup that names a
// configuration, and the selector of the connected controller. The menu's rules and actions live
// in MidiConfigMenu; this component finds its widgets, shows the menus and popups, and writes
// the assignment table of the current configuration to the assignment data parameter.
//
// Message thread only.
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/Midi/MidiConfigMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
namespace Widgets
{
class IMessagePopup;
}
class Button;
class Combobox;
class TextBox;

class TalveskToolbarMidiConfig : public DeclarativeUI::SmartComponent,
                                 public DeclarativeUI::IViewControlled,
                                 public DeclarativeUI::ISmartComponentListener,
                                 public WrapperLib::MidiConfigManager::IListener,
                                 public juce::TextEditor::Listener,
                                 public IMidiConfigActionsHost,
                                 private juce::MultiTimer
{
public:
    enum Timer : int
    {
        kEditorFocusTimer = 0,
        kMenuButtonExitTimer = 1,
    };
    static constexpr int kMenuButtonExitMs = 200;
    // Runs a task later on the message thread (the toolkit's asynchronous call unless replaced).
    using Poster = std::function<void(std::function<void()>)>;

    TalveskToolbarMidiConfig(const std::string& inName, IMidiAssignmentManager& ioManager,
                             std::string inExtension,
                             DeclarativeUI::IParameterControllerGenerator* inGenerator,
                             int32_t inAssignmentParamId);
    ~TalveskToolbarMidiConfig() override;

    // "toolbar_midi_config": the optional "extension" of imported and exported files.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateAfterChildrenLoading() override;
    // Throws when "MidiSavePopup" or "MessagePopup" is missing, or the controller selector
    // lacks one of the expected controller names.
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inSource,
                                 const juce::MouseEvent& inEvent) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inSource) override;

    void textEditorReturnKeyPressed(juce::TextEditor& inEditor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& inEditor) override;

    void OnMidiConfigChanged() override { RefreshLabel(); }
    void OnFallbackMidiConfigChanged() override;
    void OnMidiAssignmentChanged(int32_t, int32_t, int32_t, float, float, bool) override
    {
        RefreshLabel();
    }
    void OnMidiRangeChanged(int32_t, int32_t, float, float, bool) override { RefreshLabel(); }
    void OnMidiRelativeChanged(int32_t, bool) override { RefreshLabel(); }

    void UpdateViewFromModel(int32_t) override {}
    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    using DeclarativeUI::SmartComponent::CreateSignal;
    using DeclarativeUI::SmartComponent::CreateSlot;

    // The menu of the menu button, shown through ModalUi; the choice runs when it answers.
    void OpenMenu();
    void ApplyMenuChoice(const MidiConfigMenu& inMenu, int32_t inItem);
    // The save popup's "Ok" (or Return in its editor).
    void ConfirmSave();
    void Import();
    void Export();

    void SetPoster(Poster inPoster) { mPoster = std::move(inPoster); }
    MidiConfigActions& GetActions() { return mActions; }
    const std::string& GetExtension() const { return mExtension; }
    const std::string& GetLastExportFolder() const { return mLastExportFolder; }
    DeclarativeUI::SmartComponent* GetNameLabel() const { return mNameLabel; }
    DeclarativeUI::SmartComponent* GetSavePopup() const { return mSavePopup; }
    TextBox* GetNameEditor() const { return mNameEditor; }

    // IMidiConfigActionsHost.
    void PublishRecord(const WrapperLib::MidiAssignmentRecord& inRecord) override;
    void RefreshLabel() override;
    void OpenSavePopup() override;
    void ShowUnsavedChangesPrompt(std::function<void()> inSaveAs,
                                  std::function<void()> inDiscard) override;
    void Post(std::function<void()> inTask) override;

private:
    void timerCallback(int inTimerId) override;
    void ForgetChildren();
    void HideSavePopup();
    void ShowHint(const std::string& inText);
    void RefocusEditor();
    void ConfirmDelete();
    void SaveUnder(const std::string& inName);

    IMidiAssignmentManager& mManager;
    std::string mExtension;
    int32_t mAssignmentParamId;
    MidiConfigActions mActions;
    Poster mPoster;

    Button* mMenuButton = nullptr;
    DeclarativeUI::SmartComponent* mNameLabel = nullptr;
    DeclarativeUI::SmartComponent* mSavePopup = nullptr;
    TextBox* mNameEditor = nullptr;
    Button* mOkButton = nullptr;
    Button* mCancelButton = nullptr;
    Button* mDiscardButton = nullptr;
    DeclarativeUI::SmartComponent* mHintLabel = nullptr;
    DeclarativeUI::SmartComponent* mTitle = nullptr;
    Combobox* mControllerSelector = nullptr;
    Widgets::IMessagePopup* mMessagePopup = nullptr;
    std::string mDefaultTitle;
    std::string mDefaultHint;
    std::string mLastExportFolder;
    // "ShowHideFader" and "ShowHideMidiAssign" carry a flag (0 or 1); the second is never
    // emitted here.
    DeclarativeUI::Signal<void(int)> mShowHideFader;
    DeclarativeUI::Signal<void(int)> mShowHideMidiAssign;
};

// Registers "toolbar_midi_config" with the widget factory; false when it was refused (logged).
bool RegisterToolbarMidiConfigWidget();
} // namespace Talvesk::JuceTalveskLib
