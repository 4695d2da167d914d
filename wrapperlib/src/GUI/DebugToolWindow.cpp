#include "wrapperlib/src/GUI/DebugToolWindow.h"

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"

namespace Talvesk::WrapperLib
{
DebugController::DebugController(JuceTalveskLib::IPresetManager* inPresetManager, bool inFlag)
    : juce::Component("DebugController"), mPresetManager(inPresetManager), mFlag(inFlag)
{
    mRebuildButton.setName(kRebuildButtonName);
    mRebuildButton.onClick = [this] { Rebuild(); };
    addAndMakeVisible(mRebuildButton);
    mComponentLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible(mComponentLabel);
}

void DebugController::SetBaseView(JuceTalveskLib::DeclarativeUI::BaseView* inView)
{
    mBaseView = inView;
}

JuceTalveskLib::DeclarativeUI::BaseView* DebugController::GetBaseView() const
{
    return mBaseView.getComponent();
}

bool DebugController::Rebuild()
{
    if (mBaseView == nullptr)
    {
        TLOG("gui", eLogWarning, "debug tool: no editor view to rebuild");
        return false;
    }
    mBaseView->StartDeveloperReload();
    return true;
}

void DebugController::mouseDown(const juce::MouseEvent& inEvent)
{
    // Presses inside the tool itself are the tool's own business.
    if (inEvent.eventComponent == nullptr || inEvent.eventComponent == this ||
        isParentOf(inEvent.eventComponent))
        return;
    mLastComponent = inEvent.eventComponent->getName().toStdString();
    mComponentLabel.setText(mLastComponent, juce::dontSendNotification);
}

void DebugController::resized()
{
    mRebuildButton.setBounds(10, 10, 120, 28);
    mComponentLabel.setBounds(10, 48, std::max(0, getWidth() - 20), 24);
}

DebugToolWindow::DebugToolWindow(JuceTalveskLib::IPresetManager* inPresetManager, bool inFlag,
                                 std::function<void()> inOnClose)
    : juce::DocumentWindow(kTitle, juce::Colour(kBackground),
                           juce::DocumentWindow::minimiseButton |
                               juce::DocumentWindow::maximiseButton |
                               juce::DocumentWindow::closeButton,
                           true),
      mController(inPresetManager, inFlag), mOnClose(std::move(inOnClose))
{
    setContentNonOwned(&mController, false);
}

DebugToolWindow::~DebugToolWindow()
{
    clearContentComponent();
}

void DebugToolWindow::closeButtonPressed()
{
    // The callback may delete this window: run a copy.
    if (auto onClose = mOnClose)
        onClose();
}
} // namespace Talvesk::WrapperLib
