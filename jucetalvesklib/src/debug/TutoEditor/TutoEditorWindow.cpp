/*
 * Builds the editor window out of step rows, a content area and the window itself, which creates
 * the controller first and hands its raw pointer to everything below. Clicks on rows and buttons
 * go down to the controller, and its change notice comes back through OnTutoChanged, which throws
 * the rows away and builds new ones from the controller's steps. A row therefore never updates its
 * own number, title or selection; it is replaced. Layout runs separately in resized, which needs
 * the rows to match the controller's step count.
 */
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorWindow.h"

#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::TutoEditor
{
namespace
{
constexpr juce::uint32 kStepRowRemoveColour = 0xFF8B0000u;
constexpr juce::uint32 kStepListNewColour = 0xFF008000u;
constexpr juce::uint32 kStepListMoveColour = 0xFF00008Bu;
constexpr juce::uint32 kTutoWindowColour = 0xFFF0F0F0u;
// Used for each row and for the height of the whole list, so the two stay in step: 4 steps make a
// list 140 pixels high.
constexpr int kStepRowHeight = 35;
} // namespace

// ---- TutoStepItem ----------------------------------------------------------------------------

TutoStepItem::TutoStepItem(TutoEditorController* inController, int32_t inNumber,
                           const std::string& inTitle, int32_t inStepIndex, bool inSelected)
    : juce::ToggleButton("Step " + juce::String(inNumber)), mController(inController),
      mStepIndex(inStepIndex), mSelected(inSelected)
{
    mNumberLabel.setText("Step " + juce::String(inNumber) + ": ", juce::dontSendNotification);
    // The title is decoded from UTF-8 before the cut, so the limit counts characters, not bytes.
    // Line breaks go only after the cut: a title with two of them in its first 50 characters shows
    // 48.
    const juce::String title =
        juce::String::fromUTF8(inTitle.c_str()).substring(0, static_cast<int>(kTitleLength));
    mTitleLabel.setText(title.removeCharacters("\n"), juce::dontSendNotification);
    mRemoveButton.setColour(juce::TextButton::buttonColourId, juce::Colour(kStepRowRemoveColour));
    mRemoveButton.setColour(juce::TextButton::buttonOnColourId,
                            juce::Colour(kStepRowRemoveColour));
    mRemoveButton.setLookAndFeel(&mLookAndFeel);
    // A click on a label reaches the row.
    mNumberLabel.setInterceptsMouseClicks(false, false);
    mTitleLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(mNumberLabel);
    addAndMakeVisible(mTitleLabel);
    addAndMakeVisible(mRemoveButton);
    // The row listens to itself as well as to its Remove button, so both clicks arrive in
    // buttonClicked and are told apart by the button's address.
    addListener(this);
    mRemoveButton.addListener(this);
}

TutoStepItem::~TutoStepItem()
{
    // JUCE expects that no component still uses a look-and-feel when it is destroyed, so the
    // button lets go of this row's own one first.
    mRemoveButton.setLookAndFeel(nullptr);
}

// Centres the 20 pixel high children: a row of 35 puts them at y = 7. The title takes half the row
// up to 400 pixels, so 300 in a row of 600 and 400 in a row of 1000.
void TutoStepItem::resized()
{
    const int w = getWidth();
    const int y = (getHeight() - 20) / 2;
    mNumberLabel.setBounds(20, y, 50, 20);
    mTitleLabel.setBounds(90, y, std::min(w / 2, 400), 20);
    mRemoveButton.setBounds(w - 70, y, 50, 20);
}

// Replaces the toggle button's own drawing, so no tick box appears. The order matters: the hover
// fill covers the background, and the selection frame comes last so that it stays visible on a
// hovered row.
void TutoStepItem::paint(juce::Graphics& ioGraphics)
{
    ioGraphics.fillAll(mBackground);
    if (mHovered)
        ioGraphics.fillAll(mHoverColour);
    if (mSelected)
    {
        ioGraphics.setColour(mSelectedColour);
        ioGraphics.drawRect(getLocalBounds(), 2);
    }
}

void TutoStepItem::mouseEnter(const juce::MouseEvent& inEvent)
{
    // The base class keeps its own over and down state from these events, so it is called before
    // the row's highlight is set.
    juce::ToggleButton::mouseEnter(inEvent);
    mHovered = true;
    repaint();
}

void TutoStepItem::mouseExit(const juce::MouseEvent& inEvent)
{
    juce::ToggleButton::mouseExit(inEvent);
    mHovered = false;
    repaint();
}

// Passes on the step's index in the controller, not the number shown in the row. The row leaves
// mSelected alone; a new selection shows once the list is rebuilt.
void TutoStepItem::buttonClicked(juce::Button* inButton)
{
    if (mController == nullptr)
        return;
    // The controller's observers rebuild the list, deleting this row: nothing of it is used
    // afterwards.
    TutoEditorController* controller = mController;
    const int32_t index = mStepIndex;
    if (inButton == this)
        Widgets::GuardUi("[TutoStepItem] select", [&] { controller->SelectStep(index); });
    else if (inButton == &mRemoveButton)
        Widgets::GuardUi("[TutoStepItem] remove", [&] { controller->DeleteStep(index); });
}

// ---- ContentWindow ---------------------------------------------------------------------------

ContentWindow::ContentWindow(TutoEditorController* inController)
    : mController(inController), mToolbar(inController, this), mStepEditor(inController)
{
    mNewStepButton.setColour(juce::TextButton::buttonColourId, juce::Colour(kStepListNewColour));
    mNewStepButton.setColour(juce::TextButton::buttonOnColourId,
                             juce::Colour(kStepListNewColour));
    for (juce::TextButton* move : {&mMoveUpButton, &mMoveDownButton})
        move->setColour(juce::TextButton::buttonColourId, juce::Colour(kStepListMoveColour));
    // Added hidden: these three buttons appear when OnTutoChanged finds a loaded tutorial.
    for (juce::TextButton* button : {&mNewStepButton, &mMoveUpButton, &mMoveDownButton})
    {
        button->setLookAndFeel(&mLookAndFeel);
        button->addListener(this);
        addChildComponent(*button);
    }
    // The false keeps ownership here: mList is a member, and the viewport must not delete it.
    mViewport.setViewedComponent(&mList, false);
    mViewport.setScrollBarThickness(5);
    addAndMakeVisible(mToolbar);
    addChildComponent(mStepEditor);
    addAndMakeVisible(mViewport);
    mList.setVisible(true);
    if (mController != nullptr)
        mController->AddObserver(this);
}

ContentWindow::~ContentWindow()
{
    // The rows come from new, and a plain juce::Component does not delete its children, so they
    // must be freed before mList goes.
    DeleteRows();
    for (juce::TextButton* button : {&mNewStepButton, &mMoveUpButton, &mMoveDownButton})
        button->setLookAndFeel(nullptr);
}

// Deleting a component also takes it out of its parent, which lowers the count and ends the loop.
void ContentWindow::DeleteRows()
{
    while (mList.getNumChildComponents() > 0)
        delete mList.getChildComponent(mList.getNumChildComponents() - 1);
}

TutoStepItem* ContentWindow::GetRow(int inIndex) const
{
    // An index out of range gives a null child, and the cast passes that null on to the caller.
    return dynamic_cast<TutoStepItem*>(mList.getChildComponent(inIndex));
}

// Rebuilds every row from the controller's steps. The visible number counts positions from 1,
// while the selected row is found by comparing mIndex; without a current step no row is selected.
void ContentWindow::OnTutoChanged()
{
    DeleteRows();
    const bool loaded = mController != nullptr && mController->IsTutoLoaded();
    if (mController != nullptr)
    {
        const Debug::StepController* current = mController->GetCurrentStep();
        int32_t number = 1;
        for (const Debug::StepController& step : mController->GetSteps())
        {
            const bool selected = current != nullptr && step.mIndex == current->mIndex;
            auto* row = new TutoStepItem(mController, number++, step.mTitle, step.mIndex, selected);
            mList.addAndMakeVisible(row);
        }
    }
    for (juce::Component* shown : {static_cast<juce::Component*>(&mStepEditor),
                                   static_cast<juce::Component*>(&mNewStepButton),
                                   static_cast<juce::Component*>(&mMoveUpButton),
                                   static_cast<juce::Component*>(&mMoveDownButton)})
        shown->setVisible(loaded);
    // New rows have no bounds yet, and the window's size has not changed, so the layout must be
    // run by hand.
    resized();
}

// The step editor also needs a loaded tutorial to be shown; the list and its viewport follow
// inShow alone.
void ContentWindow::ShowSteps(bool inShow)
{
    mStepEditor.setVisible(inShow && mController != nullptr && mController->IsTutoLoaded());
    mList.setVisible(inShow);
    mViewport.setVisible(inShow);
}

// With a width of 900 and a height of 600, the toolbar gets 300, the viewport 280 by 540, the rows
// 240, and the three buttons 80 each at x = 20, 100 and 180. The step editor takes the 600 pixels
// from x = 300.
void ContentWindow::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    mStepCount = mController != nullptr ? static_cast<int32_t>(mController->GetSteps().size()) : 0;
    mToolbar.setBounds(0, 0, w / 3, 30);
    mViewport.setBounds(0, 30, w / 3 - 20, h - 60);
    mList.setBounds(0, 30, w / 3 - 40, kStepRowHeight * mStepCount);
    for (int i = 0; i < mList.getNumChildComponents(); ++i)
        mList.getChildComponent(i)->setBounds(20, kStepRowHeight * i, w / 3 - 60, kStepRowHeight);
    const int buttonWidth = w / 9 - 20;
    mNewStepButton.setBounds(20, h - 30, buttonWidth, 30);
    mMoveUpButton.setBounds(20 + buttonWidth, h - 30, buttonWidth, 30);
    mMoveDownButton.setBounds(20 + 2 * buttonWidth, h - 30, buttonWidth, 30);
    mStepEditor.setBounds(w / 3, 0, (2 * w) / 3, h);
}

void ContentWindow::paint(juce::Graphics& ioGraphics)
{
    ioGraphics.fillAll(mBackground);
}

void ContentWindow::buttonClicked(juce::Button* inButton)
{
    if (mController == nullptr)
        return;
    Widgets::GuardUi("[ContentWindow] step list", [&] {
        if (inButton == &mNewStepButton)
        {
            // The list is rebuilt directly after the new step is added; the two moves below make
            // no such call and count on the controller's notice.
            mController->AddStep();
            OnTutoChanged();
        }
        else if (inButton == &mMoveUpButton)
            mController->MoveCurrentStep(true);
        else if (inButton == &mMoveDownButton)
            mController->MoveCurrentStep(false);
    });
}

// ---- TutoEditorWindow ------------------------------------------------------------------------

TutoEditorWindow::TutoEditorWindow(IPresetManager& inPresetManager,
                                   Tutorials::TutorialAction* inTutoAction,
                                   TutoZoneSelection* inZoneSelection,
                                   DeclarativeUI::SShared& inShared, bool inDebugMode)
    : juce::DocumentWindow(kTitle, juce::Colour(kTutoWindowColour),
                           juce::DocumentWindow::allButtons, true),
      mController(std::make_unique<TutoEditorController>(inPresetManager, inTutoAction,
                                                         inZoneSelection, inShared, inDebugMode)),
      mContent(std::make_unique<ContentWindow>(mController.get()))
{
    setUsingNativeTitleBar(true);
    // The unique_ptr keeps ownership of the content, and the false stops the window from taking
    // its size from it.
    setContentNonOwned(mContent.get(), false);
    setResizable(true, true);
}

TutoEditorWindow::~TutoEditorWindow()
{
    // The window forgets the content before it is deleted, and the content goes before the
    // controller, whose raw pointer it and its children hold.
    clearContentComponent();
    mContent.reset();
    mController.reset();
    mCloseCallback = nullptr;
}

// Without a callback a click on the close button does nothing: the window neither hides nor
// deletes itself.
void TutoEditorWindow::closeButtonPressed()
{
    // The callback may delete this window: it runs from a copy.
    if (const std::function<void()> callback = mCloseCallback)
        callback();
}
} // namespace Talvesk::JuceTalveskLib::TutoEditor
