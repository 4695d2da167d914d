#pragma once
// The developer's debug tool (developer mode "debug") over the editor: the library's debug
// window, whose controller hears the clicks of every component the builder built through a
// mouse listener the builder attaches to them (and follows the base view that shows the GUI).
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

#include "jucetalvesklib/src/debug/DebugController.h"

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

// Hands the built components' clicks to the tool's controller.
class DebugController : public IDebugListener
{
public:
    DebugController(JuceTalveskLib::Debug::DebugController& ioTool, bool inFlag);

    void SetBaseView(JuceTalveskLib::DeclarativeUI::BaseView* inView) override;
    JuceTalveskLib::DeclarativeUI::BaseView* GetBaseView() const;
    bool GetFlag() const { return mFlag; }
    // The name of the built component the mouse last went down on; empty before any.
    const std::string& GetLastComponentName() const { return mLastComponent; }
    JuceTalveskLib::Debug::DebugController& GetTool() { return mTool; }

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;

private:
    bool IsInsideTool(const juce::Component* inComponent) const;

    JuceTalveskLib::Debug::DebugController& mTool;
    bool mFlag;
    std::string mLastComponent;
};

class DebugToolWindow : public JuceTalveskLib::Debug::DebugWindow
{
public:
    // inOnClose runs when the window's close button is pressed (it may delete the window).
    DebugToolWindow(JuceTalveskLib::IPresetManager* inPresetManager, bool inFlag,
                    std::function<void()> inOnClose);

    DebugController& GetController() { return mListener; }

private:
    DebugController mListener;
};
} // namespace Talvesk::WrapperLib
