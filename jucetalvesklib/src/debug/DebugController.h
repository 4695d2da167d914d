#pragma once
// The debug tool window laid over the editor (developer mode "debug"): its controller hears
// every component the UI builder built, picks one with Alt-click (highlighted, handed to the
// mover and the parameter editor), rebuilds the editor from its description files, shows the
// repainted areas, and holds the log level editor. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

#include "jucetalvesklib/src/debug/DebugComponentEditor.h"
#include "jucetalvesklib/src/debug/LogLevelEditor.h"
#include "jucetalvesklib/src/debug/WidgetEditor/WidgetEditor.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
namespace DeclarativeUI
{
class BaseView;
}
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib::Debug
{
class DebugController : public ISmartComponentListener, public SmartComponent, public juce::Timer
{
public:
    static constexpr int kDropSelectionDelayMs = 20;
    // The button row's top, unless the content is too short to hold it there.
    static constexpr int32_t kButtonRowY = 630;
    static constexpr int32_t kButtonHeight = 35;
    static constexpr int32_t kButtonRowMargin = 4;

    DebugController(IPresetManager* inPresetManager, bool inOpenWidgetEditor);
    ~DebugController() override;

    // The view being debugged; set by the builder that installs this controller.
    void SetEditorView(DeclarativeUI::BaseView* inView);
    DeclarativeUI::BaseView* GetEditorView() const;

    void onSmartComponentClicked(SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    void OnDeleted(SmartComponent& inComponent) override;
    void timerCallback() override;
    void LayoutChildren() override;

    void DropSelection();
    void OpenWidgetEditor();
    // Null while the widget editor is closed.
    WidgetEditorWindow* GetWidgetEditorWindow() const { return mWidgetEditor.get(); }
    // Where the widget editor finds its files and builds previews (tests point it elsewhere).
    void SetWidgetEditorSetup(std::function<WidgetEditorSetup()> inMakeSetup)
    {
        mMakeWidgetEditorSetup = std::move(inMakeSetup);
    }

    SmartComponent* GetSelectedComponent() const { return mSelected; }
    SmartComponentMover& GetMover() { return *mMover; }
    SmartComponentParamEditor& GetParamEditor() { return *mParamEditor; }
    LogLevelEditor& GetLogLevelEditor() { return *mLogLevelEditor; }
    Button& GetRebuildButton() { return *mRebuildButton; }
    Button& GetRepaintZonesButton() { return *mRepaintButton; }
    Button& GetWidgetEditorButton() { return *mWidgetEditorButton; }
    IPresetManager* GetPresetManager() const { return mPresetManager; }

private:
    void Select(SmartComponent& inComponent);
    void ForgetSelection();

    SmartComponent* mSelected = nullptr;
    bool mListensToSelected = false;
    juce::Component::SafePointer<DeclarativeUI::BaseView> mEditorView;
    std::unique_ptr<SmartComponentMover> mMover;
    std::unique_ptr<SmartComponentParamEditor> mParamEditor;
    std::unique_ptr<LogLevelEditor> mLogLevelEditor;
    std::unique_ptr<Button> mRebuildButton;
    std::unique_ptr<Button> mRepaintButton;
    std::unique_ptr<Button> mWidgetEditorButton;
    IPresetManager* mPresetManager;
    std::function<WidgetEditorSetup()> mMakeWidgetEditorSetup;
    std::unique_ptr<WidgetEditorWindow> mWidgetEditor;
};

class DebugWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* kTitle = "Debug Tool Window";
    static constexpr juce::uint32 kBackground = 0xFF1B1B20u;

    DebugWindow(IPresetManager* inPresetManager, bool inOpenWidgetEditor);
    ~DebugWindow() override;

    // Runs when the close button is pressed; it may delete the window.
    void SetCloseCallback(std::function<void()> inCallback) { mOnClose = std::move(inCallback); }
    void closeButtonPressed() override;
    DebugController& GetController() { return mController; }

private:
    std::function<void()> mOnClose;
    DebugController mController;
};
} // namespace Talvesk::JuceTalveskLib::Debug
