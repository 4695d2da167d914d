/*
 * Runs the debug tool: a click reported by a component either works one of the tool's three
 * buttons or, with Alt held, moves the selection. Select() hands the component to the mover, the
 * parameter editor and, if open, the widget editor. DropSelection() takes it back from the first
 * two and clears its highlight, while OnDeleted() goes straight to ForgetSelection(). At most one
 * component is selected, and it is held by raw pointer, so news of its deletion has to reach this
 * class. The window at the end owns the controller and shows it as its content.
 */
#include "jucetalvesklib/src/debug/DebugController.h"

#include <algorithm>

#include "basictools/log/CLog.h"
#include "constants/PlaylistDebugExportVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"
#include "jucetalvesklib/src/debug/DebugSelection.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib::Debug
{
DebugController::DebugController(IPresetManager* inPresetManager, bool inOpenWidgetEditor)
    : ISmartComponentListener("Debug Tool Listener"), SmartComponent("Debug Tool"),
      mPresetManager(inPresetManager),
      mMakeWidgetEditorSetup([inPresetManager] { return MakeWidgetEditorSetup(inPresetManager); })
{
    mRebuildButton = MakeToolButton(
        *this, *this, std::string(PlaylistDebugExportVocabulary::kRebuildButtonName), "Rebuild");
    mRepaintButton = MakeToolButton(*this, *this, "Debug Repaint", "Show Repaint Zones", true);
    mWidgetEditorButton = MakeToolButton(*this, *this, "Widget Editor", "Widget Editor");
    mMover = std::make_unique<SmartComponentMover>("Component Mover");
    mParamEditor = std::make_unique<SmartComponentParamEditor>("Component Param Editor");
    mLogLevelEditor = std::make_unique<LogLevelEditor>("Log Level Editor");
    addAndMakeVisible(*mMover);
    addAndMakeVisible(*mParamEditor);
    addAndMakeVisible(*mLogLevelEditor);
    if (inOpenWidgetEditor)
        OpenWidgetEditor();
}

DebugController::~DebugController()
{
    // The selection goes first: dropping it still calls into mParamEditor and mMover, which are
    // destroyed further down.
    DropSelection();
    mRebuildButton->RemoveListener(this);
    mEditorView = nullptr;
    mWidgetEditor.reset();
    mRebuildButton.reset();
    mRepaintButton.reset();
    mWidgetEditorButton.reset();
    mLogLevelEditor.reset();
    mParamEditor.reset();
    mMover.reset();
    stopTimer();
}

void DebugController::SetEditorView(DeclarativeUI::BaseView* inView)
{
    mEditorView = inView;
}

DeclarativeUI::BaseView* DebugController::GetEditorView() const
{
    return mEditorView.getComponent();
}

void DebugController::onSmartComponentClicked(SmartComponent& inComponent,
                                              const juce::MouseEvent& inEvent)
{
    // The SafePointer turns null once the view is deleted, so each branch that uses the view tests
    // it.
    DeclarativeUI::BaseView* view = mEditorView.getComponent();
    // The tool's own buttons are tested before Alt, so an Alt-click on one of them works the
    // button and does not select it.
    if (&inComponent == mRebuildButton.get())
    {
        if (view != nullptr)
            view->StartDeveloperReload();
        return;
    }
    if (&inComponent == mRepaintButton.get())
    {
        if (view == nullptr || view->GetRootView() == nullptr)
            return;
        DeclarativeUI::ViewComp& root = *view->GetRootView();
        const bool on = mRepaintButton->GetToggleState();
        root.SetShowRepaints(on);
        // The zones painted so far go with one repaint.
        if (!on)
            root.repaint();
        return;
    }
    if (&inComponent == mWidgetEditorButton.get())
    {
        OpenWidgetEditor();
        return;
    }
    if (!inEvent.mods.isAltDown())
        return;
    if (&inComponent == mSelected)
    {
        // Alt-clicking the selected component again deselects it, through timerCallback() 20 ms
        // later rather than inside the click.
        startTimer(kDropSelectionDelayMs);
        return;
    }
    DropSelection();
    Select(inComponent);
}

// Overwrites mSelected without releasing the old component, so the caller runs DropSelection()
// first.
void DebugController::Select(SmartComponent& inComponent)
{
    mSelected = &inComponent;
    // Its deletion must reach the tool even when no builder made the tool its listener.
    mListensToSelected = GetFollowedComponents().count(&inComponent) == 0;
    // The flag lets ForgetSelection() remove just the listener added here; a followed component
    // keeps the registration it already had.
    if (mListensToSelected)
        inComponent.AddListener(this);
    // IsDebugMoveGesture() checks this property, so from here on a Shift gesture on the component
    // counts as a move.
    SetDebugSelected(inComponent, true);
    inComponent.mHighlight = true;
    inComponent.repaint();
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
    mParamEditor->SetEditedComponent(&inComponent);
    mMover->SetEditedComponent(&inComponent);
    if (mWidgetEditor != nullptr)
        if (WidgetEditorAdvancedPanel* panel = mWidgetEditor->GetAdvancedPanel())
        {
            // An error from the panel is logged and goes no further; the selection made above
            // stays in force.
            try
            {
                panel->OpenComponent(inComponent.getName().toStdString());
            }
            catch (const std::exception& inError)
            {
                TLOG("gui", eLogError, "Debug tool: " << inError.what());
            }
        }
}

// A juce timer repeats until stopped, so the stop makes this a one-shot.
void DebugController::timerCallback()
{
    DropSelection();
    stopTimer();
}

void DebugController::DropSelection()
{
    if (mSelected == nullptr)
        return;
    SetDebugSelected(*mSelected, false);
    mSelected->mHighlight = false;
    mSelected->repaint();
    ForgetSelection();
}

// Leaves the component's look and properties alone, because OnDeleted() comes here for a component
// that is going away. Needs mSelected set, and clears it last because the listener is removed
// through it.
void DebugController::ForgetSelection()
{
    mParamEditor->SetEditedComponent(nullptr);
    mMover->SetEditedComponent(nullptr);
    if (mListensToSelected)
        mSelected->RemoveListener(this);
    mListensToSelected = false;
    mSelected = nullptr;
}

void DebugController::OnDeleted(SmartComponent& inComponent)
{
    if (&inComponent == mSelected)
        ForgetSelection();
}

// A call while the window is open changes nothing. If making the setup or the window throws,
// mWidgetEditor stays null and the next call tries again.
void DebugController::OpenWidgetEditor()
{
    if (mWidgetEditor != nullptr)
        return;
    try
    {
        mWidgetEditor = std::make_unique<WidgetEditorWindow>(true, mMakeWidgetEditorSetup());
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError, "Debug tool: the widget editor could not be made: " << inError.what());
        return;
    }
    mWidgetEditor->SetCloseCallback([this] { mWidgetEditor.reset(); });
    mWidgetEditor->setAlwaysOnTop(true);
}

void DebugController::LayoutChildren()
{
    const int32_t width = getWidth();
    // The three panels stack without gaps, 0 to 250, 250 to 430 and 430 to 610, which leaves 20
    // pixels above a button row at 630.
    mMover->setBounds(0, 0, width, 250);
    mParamEditor->setBounds(0, 250, width, 180);
    mLogLevelEditor->setBounds(0, 430, width, 180);
    // The window's 680 pixels include its title bar: the row moves up to stay whole inside.
    const int32_t row = std::min(kButtonRowY, getHeight() - kButtonHeight - kButtonRowMargin);
    // The 140 pixel wide buttons are centred on one fifth, half and four fifths of the width: at
    // width 600 they start at 50, 230 and 410.
    mRebuildButton->setBounds(width / 5 - 70, row, 140, kButtonHeight);
    mRepaintButton->setBounds(width / 2 - 70, row, 140, kButtonHeight);
    mWidgetEditorButton->setBounds(4 * width / 5 - 70, row, 140, kButtonHeight);
    for (Button* button : {mRebuildButton.get(), mRepaintButton.get(), mWidgetEditorButton.get()})
        button->GetTextDrawable().SetFontSize(12.0f);
    mParamEditor->LayoutChildren();
    mMover->LayoutChildren();
    mParamEditor->repaint();
    mMover->repaint();
}

DebugWindow::DebugWindow(IPresetManager* inPresetManager, bool inOpenWidgetEditor)
    : juce::DocumentWindow(kTitle, juce::Colour(kBackground),
                           juce::DocumentWindow::minimiseButton |
                               juce::DocumentWindow::maximiseButton |
                               juce::DocumentWindow::closeButton,
                           true),
      mController(inPresetManager, inOpenWidgetEditor)
{
    // The controller is a member, so the window must not own it; false keeps the window's size
    // from being fitted to the content.
    setContentNonOwned(&mController, false);
    setOpaque(false);
}

DebugWindow::~DebugWindow()
{
    // The controller is a member and is destroyed before the DocumentWindow base, so it is taken
    // out of the window while both are whole.
    clearContentComponent();
}

void DebugWindow::closeButtonPressed()
{
    // The callback may delete this window: run a copy.
    if (auto onClose = mOnClose)
        onClose();
}
} // namespace Talvesk::JuceTalveskLib::Debug
