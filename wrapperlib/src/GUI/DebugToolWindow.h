#pragma once
// The developer's debug tool (developer mode "debug"): a floating window whose controller
// listens to the mouse on every built component, shows the component last pressed, and offers
// the developer reload ("Rebuild": the edited descriptions are copied in and the GUI is built
// again in the base view that shows it).
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
}
namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class BaseView;
}

namespace Talvesk::WrapperLib
{
// What the builder attaches to every built component while the debug tool is open.
class IDebugListener : public juce::MouseListener
{
public:
    // The base view that shows the builder's GUI; null when none does.
    virtual void SetBaseView(JuceTalveskLib::DeclarativeUI::BaseView* inView) = 0;
};

class DebugController : public juce::Component, public IDebugListener
{
public:
    static constexpr const char* kRebuildButtonName = "Rebuild_Button";

    DebugController(JuceTalveskLib::IPresetManager* inPresetManager, bool inFlag);

    void SetBaseView(JuceTalveskLib::DeclarativeUI::BaseView* inView) override;
    JuceTalveskLib::DeclarativeUI::BaseView* GetBaseView() const;
    bool GetFlag() const { return mFlag; }
    // The name of the built component the mouse last went down on; empty before any.
    const std::string& GetLastComponentName() const { return mLastComponent; }
    // The "Rebuild" command: false when no base view shows the GUI.
    bool Rebuild();
    juce::TextButton& GetRebuildButton() { return mRebuildButton; }

    // IDebugListener: a press on a built component (this component's own presses too, as any
    // component's own listener list holds it).
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void resized() override;

private:
    JuceTalveskLib::IPresetManager* mPresetManager;
    bool mFlag;
    juce::Component::SafePointer<JuceTalveskLib::DeclarativeUI::BaseView> mBaseView;
    std::string mLastComponent;
    juce::TextButton mRebuildButton{"Rebuild"};
    juce::Label mComponentLabel;
};

class DebugToolWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* kTitle = "Debug Tool Window";
    static constexpr juce::uint32 kBackground = 0xFF1B1B20u;

    // inOnClose runs when the window's close button is pressed (it may delete the window).
    DebugToolWindow(JuceTalveskLib::IPresetManager* inPresetManager, bool inFlag,
                    std::function<void()> inOnClose);
    ~DebugToolWindow() override;

    DebugController& GetController() { return mController; }
    void closeButtonPressed() override;

private:
    DebugController mController;
    std::function<void()> mOnClose;
};
} // namespace Talvesk::WrapperLib
