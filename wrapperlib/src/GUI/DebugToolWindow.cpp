/*
 * Passes mouse activity on the editor's components to the debug tool, while clicks on the tool
 * itself are left out. The window derives from the library's debug window and owns the listener,
 * which refers to the controller held by that base.
 */
#include "wrapperlib/src/GUI/DebugToolWindow.h"

#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"

namespace Talvesk::WrapperLib
{
namespace UI = JuceTalveskLib::DeclarativeUI;

DebugController::DebugController(JuceTalveskLib::Debug::DebugController& ioTool, bool inFlag)
    : mTool(ioTool), mFlag(inFlag)
{
}

void DebugController::SetBaseView(UI::BaseView* inView)
{
    mTool.SetEditorView(inView);
}

UI::BaseView* DebugController::GetBaseView() const
{
    return mTool.GetEditorView();
}

bool DebugController::IsInsideTool(const juce::Component* inComponent) const
{
    // A null component counts as inside, so mouseDown returns before it would dereference it.
    return inComponent == nullptr || inComponent == &mTool || mTool.isParentOf(inComponent);
}

void DebugController::mouseDown(const juce::MouseEvent& inEvent)
{
    if (IsInsideTool(inEvent.eventComponent))
        return;
    mLastComponent = inEvent.eventComponent->getName().toStdString();
}

void DebugController::mouseUp(const juce::MouseEvent& inEvent)
{
    auto* component = dynamic_cast<UI::SmartComponent*>(inEvent.eventComponent);
    // A component the tool listens to itself has told it already.
    if (component == nullptr || IsInsideTool(component) ||
        mTool.GetFollowedComponents().count(component) != 0)
        return;
    mTool.onSmartComponentClicked(*component, inEvent);
}

// The base is constructed before mListener, so the controller reference is valid here. The
// qualified call is needed because this class's own GetController() returns mListener.
DebugToolWindow::DebugToolWindow(JuceTalveskLib::IPresetManager* inPresetManager, bool inFlag,
                                 std::function<void()> inOnClose)
    : DebugWindow(inPresetManager, inFlag), mListener(DebugWindow::GetController(), inFlag)
{
    SetCloseCallback(std::move(inOnClose));
}
} // namespace Talvesk::WrapperLib
