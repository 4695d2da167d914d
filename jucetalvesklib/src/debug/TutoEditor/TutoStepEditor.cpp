/*
 * Shows one step of a controller's tutorial in JUCE widgets and writes accepted changes straight
 * back into that step. OnTutoChanged carries data to the screen: it deletes and recreates the text
 * block widgets, then sets the title, preset name and signal rows. The listener callbacks carry
 * edits back, and they ask the controller for the current step again instead of keeping a pointer
 * to it. The click mode and selected signal row live in the controller, so handlers change them
 * there before calling UpdateHighlights. Layout depends on text widths and child counts, so
 * resized must run after blocks or warnings are added.
 */
#include "jucetalvesklib/src/debug/TutoEditor/TutoStepEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/Tutorials/TutoData.h"
#include "jucetalvesklib/src/Tutorials/TutoZoneSelection.h"

namespace Talvesk::JuceTalveskLib::TutoEditor
{
namespace
{
constexpr juce::uint32 kStepEditorAddColour = 0xFF008000u;
constexpr juce::uint32 kStepEditorModeColour = 0xFF00008Bu;
constexpr juce::uint32 kStepEditorSignalColour = 0xFF006400u;
constexpr juce::uint32 kStepEditorRemoveColour = 0xFF8B0000u;

int32_t LabelTextWidth(const juce::Label& inLabel)
{
    // Rounded up, since a width cut to whole pixels could be a fraction too small for the text. It
    // covers the text alone, so callers add their own margin.
    return static_cast<int32_t>(
        std::ceil(inLabel.getFont().getStringWidthFloat(inLabel.getText())));
}

// The width at which the button's text shows whole at that height: the look and feel's font
// and the indents it keeps on both sides, so its text is never cut to "...".
int32_t ButtonTextWidth(juce::TextButton& inButton, int32_t inHeight)
{
    const juce::Font font = inButton.getLookAndFeel().getTextButtonFont(inButton, inHeight);
    // The indent is 0.6 of the font height on each side. With a font height of 15 and a text 80.2
    // wide, the result is 81 + 2 * 9 + 4 = 103.
    const int32_t indent = juce::roundToInt(font.getHeight() * 0.6f);
    return static_cast<int32_t>(std::ceil(font.getStringWidthFloat(inButton.getButtonText()))) +
           2 * indent + 4;
}

void AddSlotItems(juce::ComboBox& ioBox)
{
    // The slot value doubles as the item id, which lets RefreshSignalButtons select an entry
    // directly by slot.
    for (const int32_t slot : {Debug::kSlotSwitchOn, Debug::kSlotSwitchOff})
        ioBox.addItem(Debug::StepSlotName(slot), slot);
    ioBox.setSelectedId(Debug::kSlotSwitchOn, juce::dontSendNotification);
}
} // namespace

bool IsTutoName(const juce::String& inText)
{
    // An empty text passes, because containsOnly finds no foreign character in it. OnTutoChanged
    // relies on that when it shows an empty title for a missing step.
    return inText.containsOnly(kTutoNameCharacters);
}

// ---- SubstepComponent ------------------------------------------------------------------------

SubstepComponent::SubstepComponent(int32_t inIndex, TutoEditorController* inController)
    : mIndex(inIndex), mController(inController)
{
    mEditor.setMultiLine(true, true);
    mEditor.setReturnKeyStartsNewLine(true);
    // The style ids 1 to 10 in order; the title style (0) is not offered.
    for (int32_t style = Tutorials::kStyleHeader; style <= Tutorials::kStyleAboveHeader; ++style)
        mStyleBox.addItem(Tutorials::TextStyleName(style), style);
    // The default is chosen before the listeners are attached, so building the widget writes
    // nothing into the step. The real text and style are set afterwards by OnTutoChanged.
    mStyleBox.setSelectedId(Tutorials::kStyleHeader, juce::dontSendNotification);
    mRemove.setColour(juce::TextButton::buttonColourId, juce::Colour(kStepEditorRemoveColour));
    mRemove.setLookAndFeel(&mLookAndFeel);
    for (juce::Component* child : {static_cast<juce::Component*>(&mEditor),
                                   static_cast<juce::Component*>(&mStyleBox),
                                   static_cast<juce::Component*>(&mRemove)})
        addAndMakeVisible(child);
    mEditor.addListener(this);
    mStyleBox.addListener(this);
    mRemove.addListener(this);
}

SubstepComponent::~SubstepComponent()
{
    // The button refers to a look and feel that this object owns, so the link is cut before the
    // members are destroyed.
    mRemove.setLookAndFeel(nullptr);
}

Debug::StepTextBlock* SubstepComponent::GetBlock()
{
    // The block is looked up on each call because mTexts is a vector: adding or erasing a block
    // can move the others, and a stored pointer would then dangle. Callers must use the result at
    // once and accept null.
    if (mController == nullptr || !mController->IsTutoLoaded())
        return nullptr;
    Debug::StepController* step = mController->GetCurrentStep();
    if (step == nullptr || mIndex < 0 || static_cast<size_t>(mIndex) >= step->mTexts.size())
        return nullptr;
    return &step->mTexts[static_cast<size_t>(mIndex)];
}

void SubstepComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The remove button takes a sixteenth of the width or its full text width, whichever is
    // larger, and the editor gets what is left. At 640 by 60 with a button text needing 70, the
    // button is 70 wide, the style box 40 and the editor 530; the two controls are 30 high and
    // start at y 15.
    const int removeWidth = std::max(w / 16, ButtonTextWidth(mRemove, h / 2));
    const int styleWidth = w / 16;
    mEditor.setBounds(0, 0, std::max(0, w - removeWidth - styleWidth), h);
    mStyleBox.setBounds(w - removeWidth - styleWidth, h / 4, styleWidth, h / 2);
    mRemove.setBounds(w - removeWidth, h / 4, removeWidth, h / 2);
}

void SubstepComponent::paint(juce::Graphics& ioGraphics)
{
    ioGraphics.setColour(juce::Colours::white);
}

void SubstepComponent::buttonClicked(juce::Button* inButton)
{
    if (inButton != &mRemove || mController == nullptr || !mController->IsTutoLoaded() ||
        mController->GetCurrentStep() == nullptr)
        return;
    std::vector<Debug::StepTextBlock>& texts = mController->GetCurrentStep()->mTexts;
    // Erasing shifts the later blocks down: with three blocks, removing index 1 turns block 2 into
    // block 1. The other components still hold their old indices at that point, so the rebuild
    // triggered below is needed to number them again.
    if (mIndex >= 0 && static_cast<size_t>(mIndex) < texts.size())
        texts.erase(texts.begin() + mIndex);
    // The step editor's refresh deletes this component: nothing of it is used afterwards.
    TutoEditorController* controller = mController;
    // The pointer was copied to a local because reading mController after this call would read a
    // deleted object.
    controller->NotifyObservers();
    controller->RefreshStepComponents();
}

void SubstepComponent::textEditorTextChanged(juce::TextEditor& inEditor)
{
    if (&inEditor != &mEditor)
        return;
    // The text is stored as UTF-8, which is how OnTutoChanged reads it back.
    if (Debug::StepTextBlock* block = GetBlock())
        block->text = mEditor.getText().toStdString();
}

void SubstepComponent::comboBoxChanged(juce::ComboBox* inBox)
{
    if (inBox != &mStyleBox)
        return;
    if (Debug::StepTextBlock* block = GetBlock())
        block->style = mStyleBox.getSelectedId();
}

// ---- TutoStepEditor --------------------------------------------------------------------------

TutoStepEditor::TutoStepEditor(TutoEditorController* inController) : mController(inController)
{
    mAddButton.setColour(juce::TextButton::buttonColourId, juce::Colour(kStepEditorAddColour));
    mAddButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(kStepEditorAddColour));
    for (juce::TextButton* mode : {&mComponentButton, &mZonesButton})
    {
        mode->setColour(juce::TextButton::buttonColourId, juce::Colour(kStepEditorModeColour));
        // JUCE flips the toggle state before it calls the listeners, so buttonClicked already sees
        // the new state.
        mode->setClickingTogglesState(true);
    }
    // False tells the viewport not to delete the container, which is a member of this panel. The
    // same holds for the warnings.
    mTextViewport.setViewedComponent(&mTextContainer, false);
    mTextViewport.setScrollBarThickness(5);
    mWarningsViewport.setViewedComponent(&mWarningsContainer, false);
    mWarningsViewport.setScrollBarThickness(4);
    mWarningsViewport.setScrollBarsShown(true, false);
    for (juce::Component* child :
         {static_cast<juce::Component*>(&mTitleLabel), static_cast<juce::Component*>(&mTitleEditor),
          static_cast<juce::Component*>(&mPresetLabel),
          static_cast<juce::Component*>(&mPresetButton),
          static_cast<juce::Component*>(&mTextViewport), static_cast<juce::Component*>(&mAddButton),
          static_cast<juce::Component*>(&mWarningsViewport),
          static_cast<juce::Component*>(&mWarningsLabel),
          static_cast<juce::Component*>(&mComponentButton),
          static_cast<juce::Component*>(&mZonesButton),
          static_cast<juce::Component*>(&mSpellButton)})
        addAndMakeVisible(child);
    for (juce::TextButton* button :
         {&mAddButton, &mComponentButton, &mZonesButton, &mPresetButton, &mSpellButton})
        button->addListener(this);
    for (juce::TextButton* button : {&mAddButton, &mComponentButton, &mZonesButton})
        button->setLookAndFeel(&mLookAndFeel);
    mTitleEditor.addListener(this);
    // Both maps get the same row numbers as keys, starting at 0. Other methods walk one map and
    // call at(row) on the other, so a row must be added to both.
    for (int32_t row = 0; row < TutoEditorController::kSignalRows; ++row)
    {
        auto button = std::make_unique<juce::TextButton>("Select Component");
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(kStepEditorSignalColour));
        button->setClickingTogglesState(true);
        button->setLookAndFeel(&mLookAndFeel);
        button->addListener(this);
        addAndMakeVisible(*button);
        auto box = std::make_unique<juce::ComboBox>();
        AddSlotItems(*box);
        box->addListener(this);
        // The box is added hidden; RefreshSignalButtons shows it once the row has a component.
        addChildComponent(*box);
        mSignalButtons[row] = std::move(button);
        mSlotBoxes[row] = std::move(box);
    }
    // Registration comes last, so the rows and child widgets exist before a notification can reach
    // OnTutoChanged.
    if (mController != nullptr)
        mController->AddObserver(this);
}

TutoStepEditor::~TutoStepEditor()
{
    // JUCE parents do not delete their children, and the blocks and warning labels were made with
    // plain new, so they have to be deleted here.
    ClearContainer(mTextContainer);
    ClearContainer(mWarningsContainer);
    for (juce::TextButton* button : {&mAddButton, &mComponentButton, &mZonesButton})
        button->setLookAndFeel(nullptr);
    for (auto& [row, button] : mSignalButtons)
        button->setLookAndFeel(nullptr);
    mSignalButtons.clear();
    mSlotBoxes.clear();
}

void TutoStepEditor::ClearContainer(juce::Component& ioContainer)
{
    // Deleting a component also removes it from its parent, so the count falls with each pass and
    // the loop ends. Pointers to the former children are invalid afterwards.
    while (ioContainer.getNumChildComponents() > 0)
        delete ioContainer.getChildComponent(ioContainer.getNumChildComponents() - 1);
}

Debug::StepController* TutoStepEditor::GetOpenStep() const
{
    if (mController == nullptr || !mController->IsTutoLoaded())
        return nullptr;
    return mController->GetCurrentStep();
}

void TutoStepEditor::OnTutoChanged()
{
    // The old block widgets go first, which is why a SubstepComponent must not touch itself after
    // it has caused a notification.
    ClearContainer(mTextContainer);
    Debug::StepController* step = mController != nullptr ? mController->GetCurrentStep() : nullptr;
    if (step != nullptr)
        for (size_t k = 0; k < step->mTexts.size(); ++k)
        {
            // The child order follows mTexts, and k is the index through which the widget later
            // finds its block.
            auto* substep = new SubstepComponent(static_cast<int32_t>(k), mController);
            substep->GetEditor().setText(juce::String::fromUTF8(step->mTexts[k].text.c_str()),
                                         true);
            // The notification arrives later through the message queue and makes the widget store
            // the style it has just been given, so the step keeps its value.
            substep->GetStyleBox().setSelectedId(step->mTexts[k].style, juce::sendNotificationAsync);
            substep->setSize(getWidth(), mTextBlockHeight);
            substep->setName("Substep " + juce::String(static_cast<int>(k)));
            mTextContainer.addAndMakeVisible(substep);
        }
    // The new blocks need their places, and the container's height depends on how many there are.
    resized();
    juce::String title;
    if (mController != nullptr && !mController->GetSteps().empty() && step != nullptr)
        title = juce::String::fromUTF8(step->mTitle.c_str());
    title = title.removeCharacters("\r\n");
    // Passing true reports the change to textEditorTextChanged, so a stored title goes through the
    // same character check as a typed one.
    mTitleEditor.setText(title, true);
    size_t position = 1;
    if (mController != nullptr)
    {
        // The number shown counts from 1. In a tutorial of four steps the third gives 3, while no
        // current step leaves 5, one past the end. Steps are compared by address, so two with
        // equal content are still told apart.
        position = mController->GetSteps().size() + 1;
        size_t n = 1;
        for (const Debug::StepController& each : mController->GetSteps())
        {
            if (&each == step)
            {
                position = n;
                break;
            }
            ++n;
        }
    }
    mTitleLabel.setText("Step " + juce::String(static_cast<int>(position)) + " title ",
                        juce::dontSendNotification);
    mPresetLabel.setText(step != nullptr && !step->mPreset.empty()
                             ? "Preload preset: " + juce::String::fromUTF8(step->mPreset.c_str())
                             : juce::String(),
                         juce::dontSendNotification);
    RefreshSignalButtons();
}

void TutoStepEditor::RefreshSignalButtons()
{
    for (auto& [row, button] : mSignalButtons)
    {
        SmartComponent* component =
            mController != nullptr ? mController->GetSignalComponent(row) : nullptr;
        // A row without an entry among the signal targets falls back to the switch-on slot.
        int32_t slot = Debug::kSlotSwitchOn;
        if (mController != nullptr)
            if (const auto found = mController->GetSignalTargets().find(row);
                found != mController->GetSignalTargets().end())
                slot = found->second->slot;
        juce::ComboBox& box = *mSlotBoxes.at(row);
        if (component != nullptr)
        {
            button->setButtonText(component->getName());
            box.setVisible(true);
            // If the selection changes, comboBoxChanged runs later and stores this same slot for
            // the component again.
            box.setSelectedId(slot, juce::sendNotificationAsync);
        }
        else
        {
            button->setButtonText("Select Component");
            box.setVisible(false);
        }
    }
}

// Ends zone editing: the zones held by the controller's selection replace those of the step, and
// the button returns to its resting state. Signal and component clicks call it too, so switching
// mode keeps the zones drawn so far. Without an open step or a selection only the button is reset.
void TutoStepEditor::CommitZones()
{
    if (Debug::StepController* step = GetOpenStep();
        step != nullptr && mController->GetZoneSelection() != nullptr)
        step->mZones = mController->GetZoneSelection()->GetZones();
    mZonesButton.setButtonText("Zones Selection");
    mZonesButton.setToggleState(false, juce::dontSendNotification);
}

// The signal buttons toggle independently, so this is what leaves at most one of them pressed.
// Null releases all of them.
void TutoStepEditor::ClearSignalToggles(juce::Button* inExcept)
{
    for (auto& [row, button] : mSignalButtons)
        if (button.get() != inExcept)
            button->setToggleState(false, juce::dontSendNotification);
}

void TutoStepEditor::buttonClicked(juce::Button* inButton)
{
    if (mController == nullptr)
        return;
    for (auto& [row, button] : mSignalButtons)
        if (button.get() == inButton)
        {
            // A click from another mode enters signal mode, a second click on the selected row
            // leaves it, and a click on a different row keeps the mode and moves the selection.
            // With row 2 selected, clicking 2 gives kModeNone and clicking 4 selects row 4. The
            // old row is needed for this test, so it is overwritten only afterwards.
            if (mController->mMode != kModeSignals)
                mController->mMode = kModeSignals;
            else if (row == mController->mSelectedSignalRow)
                mController->mMode = kModeNone;
            mController->mSelectedSignalRow = row;
            mController->UpdateHighlights();
            mComponentButton.setToggleState(false, juce::dontSendNotification);
            CommitZones();
            RefreshSignalButtons();
            ClearSignalToggles(inButton);
            return;
        }
    if (inButton == &mAddButton)
    {
        if (Debug::StepController* step = GetOpenStep())
        {
            // This may reallocate mTexts, which the existing widgets survive because they hold
            // indices and not pointers.
            step->mTexts.push_back({"", Tutorials::kStyleHeader});
            mController->NotifyObservers();
            mController->RefreshStepComponents();
        }
        OnTutoChanged();
    }
    else if (inButton == &mComponentButton)
    {
        // Clicking again in component mode switches it off. The selected row goes back to 0 before
        // the highlights are updated, so they are computed from the new mode and row together.
        mController->mMode = mController->mMode == kModeComponents ? kModeNone : kModeComponents;
        mController->mSelectedSignalRow = 0;
        mController->UpdateHighlights();
        ClearSignalToggles(nullptr);
        RefreshSignalButtons();
        CommitZones();
    }
    else if (inButton == &mPresetButton)
    {
        mController->SavePreloadedPreset();
        OnTutoChanged();
    }
    else if (inButton == &mZonesButton)
    {
        // The state is already the one after the click: on means editing begins, off means the
        // user pressed "Save Zones" and CommitZones stores the result.
        const bool editing = mZonesButton.getToggleState();
        mController->mMode = mController->mMode == kModeZones ? kModeNone : kModeZones;
        mController->mSelectedSignalRow = 0;
        mController->UpdateHighlights();
        if (editing)
        {
            mZonesButton.setButtonText("Save Zones");
            mComponentButton.setToggleState(false, juce::dontSendNotification);
            ClearSignalToggles(nullptr);
            RefreshSignalButtons();
        }
        else
            CommitZones();
    }
    else if (inButton == &mSpellButton)
    {
        // The list is emptied first so that it holds the warnings of this check alone. The texts
        // come from the editors on screen, one call for each block.
        mController->mSpellWarnings.clear();
        for (int i = 0; i < mTextContainer.getNumChildComponents(); ++i)
            if (auto* substep = dynamic_cast<SubstepComponent*>(mTextContainer.getChildComponent(i)))
                mController->CheckSpelling(substep->GetEditor().getText().toStdString());
        ClearContainer(mWarningsContainer);
        for (const std::string& line : mController->mSpellWarnings)
        {
            // The container holds the label until ClearContainer deletes it, on the next check or
            // in the destructor.
            auto* label = new juce::Label({}, juce::String::fromUTF8(line.c_str()));
            label->setFont(juce::Font(static_cast<float>(mWarningRowHeight)));
            mWarningsContainer.addAndMakeVisible(label);
        }
        // New labels have no bounds yet, and the container's height is the row height times their
        // number.
        resized();
        repaint();
    }
}

void TutoStepEditor::textEditorTextChanged(juce::TextEditor& inEditor)
{
    if (&inEditor != &mTitleEditor)
        return;
    const juce::String text = mTitleEditor.getText();
    if (!IsTutoName(text))
    {
        // False keeps the message from being reported as another edit, so it never reaches mTitle.
        // The step keeps its last valid title. The message contains '!', which is not an allowed
        // character, so typing on is refused until that is gone.
        mTitleEditor.setText(kWrongTitle, false);
        return;
    }
    Debug::StepController* step = GetOpenStep();
    if (step == nullptr)
        return;
    step->mTitle = text.toStdString();
    if (step->mNode != nullptr)
        if (auto* attribute = step->mNode->first_attribute("title"))
        {
            // The document keeps the value: it must live as long as the document.
            char* value = step->mNode->document()->allocate_string(step->mTitle.c_str(),
                                                                   step->mTitle.size() + 1);
            attribute->value(value, step->mTitle.size());
        }
}

void TutoStepEditor::comboBoxChanged(juce::ComboBox* inBox)
{
    if (mController == nullptr)
        return;
    for (auto& [row, box] : mSlotBoxes)
    {
        if (box.get() != inBox)
            continue;
        // A row without a component has no name to store a slot under, so the change is ignored.
        SmartComponent* component = mController->GetSignalComponent(row);
        if (component == nullptr)
            return;
        const std::string name = component->getName().toStdString();
        // An id of 0 means that no item is selected.
        if (box->getSelectedId() == 0 || box->getText().isEmpty())
            return;
        // Signals are keyed by component name. The old entry is dropped before SetSignalSlot
        // receives the new slot, which is read back from the item's text.
        if (Debug::StepController* step = GetOpenStep())
            step->mSignals.erase(name);
        mController->SetSignalSlot(name, Debug::StepSlotFromName(box->getText().toStdString()));
        return;
    }
}

void TutoStepEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int m = mMargin;
    const int s = mSpacing;
    const int r = mRowHeight;
    const int b = mBottomBarHeight;
    const int tb = mTextBlockHeight;
    const int wr = mWarningRowHeight;
    // The three buttons of the bottom bar share one width, so the longest text decides it.
    mButtonWidth = std::max({w / 6, ButtonTextWidth(mAddButton, b),
                             ButtonTextWidth(mComponentButton, b), ButtonTextWidth(mZonesButton, b)});
    const int bw = mButtonWidth;
    // The title row: label, editor, the preset's name and the preset button, none over another.
    mTitleLabel.setBounds(m, 0, m + LabelTextWidth(mTitleLabel), r);
    const int presetButtonWidth = std::max(mTitleWidth, ButtonTextWidth(mPresetButton, r));
    const int presetButtonX = std::max(0, w - presetButtonWidth);
    mPresetButton.setBounds(presetButtonX, 0, w - presetButtonX, r);
    const int editorX = mTitleLabel.getWidth() + 2 * m;
    const int presetNameWidth = mPresetLabel.getText().isEmpty() ? 0 : LabelTextWidth(mPresetLabel) + m;
    // The editor gives way first. At width 700, with a label 100 wide, a preset button 250 wide
    // and a preset name taking 130 with its margin, it gets 450 - 10 - 130 - 120 = 190 instead of
    // 250. The clamp keeps it from going negative.
    const int editorWidth =
        std::clamp(presetButtonX - m - presetNameWidth - editorX, 0, mTitleWidth);
    mTitleEditor.setBounds(editorX, 0, editorWidth, r);
    const int presetNameX = editorX + editorWidth + m;
    mPresetLabel.setBounds(presetNameX, 0, std::max(0, presetButtonX - m - presetNameX), r);
    // The signal buttons keep their whole text and wrap onto further rows.
    int signalWidth = w / 8;
    for (auto& entry : mSignalButtons)
        signalWidth = std::max(signalWidth, ButtonTextWidth(*entry.second, 30));
    int x = 2 * m;
    int y = 2 * m + r;
    for (auto& [row, button] : mSignalButtons)
    {
        // The first test lets a button start a line even when it is too wide for the panel. At
        // width 700 with buttons 130 wide, x runs 20, 160, 300, 440; the next would end at 710,
        // beyond 690, so it moves 70 down to x 20.
        if (x > 2 * m && x + signalWidth > w - m)
        {
            x = 2 * m;
            y += 60 + m;
        }
        button->setBounds(x, y, signalWidth, 30);
        mSlotBoxes.at(row)->setBounds(x, y + 30, signalWidth, 30);
        x += signalWidth + m;
    }
    // The text area starts below the last line of signal buttons and their slot boxes, each 30
    // high, so extra lines push it down.
    const int t = s + y + 60;
    const int viewportHeight =
        static_cast<int>(static_cast<float>(h) * 0.8333333f) - 2 * m - b - t;
    mTextViewport.setBounds(2 * m, t, w - 3 * m, viewportHeight);
    // The container is one margin narrower than its viewport, which leaves room for the scroll
    // bar. With the default sizes the blocks lie 65 apart.
    mTextContainer.setBounds(2 * m, t, w - 4 * m,
                             (tb + s) * mTextContainer.getNumChildComponents());
    for (int i = 0; i < mTextContainer.getNumChildComponents(); ++i)
        mTextContainer.getChildComponent(i)->setBounds(0, i * (tb + s), w - 4 * m, tb);
    // The height is read back from the viewport because JUCE turns a negative height into 0, and
    // the rows below must follow the real size.
    const int u = t + mTextViewport.getHeight();
    const int labelWidth = LabelTextWidth(mWarningsLabel);
    mWarningsLabel.setBounds(0, u + m, labelWidth, 20);
    mSpellButton.setBounds(mWarningsLabel.getWidth() + m, u + m, mWarningsLabel.getWidth(), 20);
    const int warningsTop = u + m + mWarningsLabel.getHeight();
    // What remains above the bottom bar goes to the warnings. With height 800 and u at 616, the
    // list starts at 646, is 114 high and ends at 760, 10 above the bar.
    mWarningsViewport.setBounds(0, warningsTop, w - 2 * m, h - 2 * m - b - u - 20);
    mWarningsContainer.setBounds(0, warningsTop, w,
                                 wr * mWarningsContainer.getNumChildComponents());
    for (int i = 0; i < mWarningsContainer.getNumChildComponents(); ++i)
        mWarningsContainer.getChildComponent(i)->setBounds(0, i * wr, w - 4 * m, wr);
    mAddButton.setBounds(0, h - b, bw, b);
    mComponentButton.setBounds(w - 2 * bw, h - b, bw, b);
    mZonesButton.setBounds(w - bw, h - b, bw, b);
}

void TutoStepEditor::paint(juce::Graphics& ioGraphics)
{
    ioGraphics.fillAll(mBackground);
    ioGraphics.setColour(juce::Colours::white);
}
} // namespace Talvesk::JuceTalveskLib::TutoEditor
