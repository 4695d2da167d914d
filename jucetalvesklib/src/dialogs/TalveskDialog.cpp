/*
 * Runs a dialog in a desktop window of its own, either modal with a result callback or non-modal.
 * Both ways of showing raise the panel over the parent, then OpenWindow creates a TempDialog that
 * borrows the dialog as its content. A modal run ends through EndModal, whose callback collects
 * the field texts, closes the window and only then reports the result. A non-modal run ends when
 * its window turns invisible: the texts are collected at once and a posted message closes the
 * window later. mWindow tells whether a window exists, and mModalRunning decides which of the two
 * endings applies.
 */
#include "jucetalvesklib/src/dialogs/TalveskDialog.h"

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/DialogVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Dialogs
{
// The two true arguments make Escape trigger closing and put the window on the desktop at
// construction.
TalveskDialog::TempDialog::TempDialog(juce::Colour inBackground, TalveskDialog* inOwner)
    : juce::DialogWindow("", inBackground, true, true, 1.0f), mOwner(inOwner)
{
}

void TalveskDialog::TempDialog::paint(juce::Graphics& ioGraphics)
{
    // Calls the ResizableWindow painting directly, passing over that of DocumentWindow, because
    // the title bar is drawn below with its own text area.
    juce::ResizableWindow::paint(ioGraphics);
    const juce::Rectangle<int> bar = getTitleBarArea();
    juce::Graphics::ScopedSaveState state(ioGraphics);
    // The clip is set before the origin moves, since the bar is given in window coordinates;
    // afterwards the look and feel can draw from 0,0.
    ioGraphics.reduceClipRegion(bar);
    ioGraphics.setOrigin(bar.getPosition());
    // The title gets 6 pixels of margin on both sides, so a bar 300 wide leaves 288 for the text;
    // jmax keeps the width at 1 or more in a very narrow window. There is no icon, and the text is
    // drawn on the left.
    getLookAndFeel().drawDocumentWindowTitleBar(*this, ioGraphics, bar.getWidth(), bar.getHeight(),
                                                6, juce::jmax(1, bar.getWidth() - 12), nullptr,
                                                true);
}

void TalveskDialog::TempDialog::closeButtonPressed()
{
    if (mOwner != nullptr)
        Widgets::GuardUi("TalveskDialog close button", [&] { mOwner->Hide(); });
}

bool TalveskDialog::TempDialog::escapeKeyPressed()
{
    // Escape acts as the close button: the dialog ends with -1.
    closeButtonPressed();
    return true;
}

TalveskDialog::TalveskDialog(const std::string& inName, int inWidth, int inHeight,
                             juce::Component* inCentreComponent, bool inAlwaysOnTop)
    : SmartComponent(inName), mTitle(inName), mWidth(inWidth), mHeight(inHeight),
      mCentre(inCentreComponent), mPanel(inName + "_TransparentPanel"), mAlwaysOnTop(inAlwaysOnTop)
{
    addAndMakeVisible(mDescription);
    // The signal must exist before it is registered, as its raw pointer is handed over; the dialog
    // keeps the ownership.
    mClosePressed = std::make_unique<DeclarativeUI::Signal<void()>>();
    RegisterSignal(DialogVocabulary::kButtonClosePressedSignalName, mClosePressed.get());
    setSize(inWidth, inHeight);
}

TalveskDialog::~TalveskDialog()
{
    // The window goes first: it holds this dialog as its content and as a listener.
    if (mWindow != nullptr)
        CloseWindow();
    // The panel is a member of the dialog but hangs in the parent's child list, so it is taken out
    // before it dies.
    if (auto* holder = mPanel.getParentComponent())
        holder->removeChildComponent(&mPanel);
    for (FieldEntry& field : mTextFields)
        field.mEditor->removeListener(this);
    mTextFields.clear();
    for (ButtonEntry& button : mButtons)
        button.mButton->removeListener(this);
    mButtons.clear();
    mFieldLabels.clear();
}

std::unique_ptr<DeclarativeUI::SmartComponent>
TalveskDialog::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* node = &ioRequest.mNode;
    // The build context has no "no topmost" setting yet: dialogs stay above the editor.
    auto dialog = std::make_unique<TalveskDialog>(ioRequest.mTitle, 0, 0, shared.mRootComponent,
                                                  true);
    // Replaces the title that the constructor took from the name; OpenWindow reads it each time a
    // window is created.
    dialog->mTitle = shared.GetRequiredAttribute(
        DialogVocabulary::kTalveskDialogWindowTitleAttributeName, node, nullptr, "");
    // Without the attribute the default of 100 stays. A value that is not a number becomes 0
    // through atoi; the edit length below follows the same rule with its default of 128.
    if (const auto* padding =
            node->first_attribute(DialogVocabulary::kPaddingWAttributeName.data(),
                                  DialogVocabulary::kPaddingWAttributeName.size()))
        dialog->mPaddingW = std::atoi(padding->value());
    if (const auto* length =
            node->first_attribute(DialogVocabulary::kEditLengthAttributeName.data(),
                                  DialogVocabulary::kEditLengthAttributeName.size()))
        dialog->mEditLength = std::atoi(length->value());
    const bool darken =
        XMLUtils::GetBoolAttributeWithConstants(DialogVocabulary::kDarkeningParentAttributeName,
                                                node, nullptr, false, shared.mDoubleConstants);
    // Either black at about half opacity (alpha 0x80 of 0xFF) or fully transparent, in which case
    // the panel covers the parent without being seen.
    dialog->mPanel.SetBackgroundColour(juce::Colour(darken ? 0x80000000u : 0x00FFFFFFu));
    dialog->mModal = XMLUtils::GetBoolAttributeWithConstants(
        DialogVocabulary::kModalAttributeName, node, nullptr, true, shared.mDoubleConstants);
    return dialog;
}

void TalveskDialog::setVisible(bool inVisible)
{
    // "IsVisible" and "IsNotVisible" mark the dialog opening and closing: only a change of
    // visibility emits them, not every step of building and closing the window.
    if (inVisible == isVisible())
        return;
    SmartComponent::setVisible(inVisible);
}

void TalveskDialog::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    repaint();
}

void TalveskDialog::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The parent is remembered here because OpenWindow later moves the dialog into its window, and
    // CloseWindow leaves it without a parent.
    mParent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (mParent == nullptr)
        throw CException("The parent component of toplevel " + getName().toStdString() +
                             " should be a smartcomponent",
                         "jucetalvesklib/src/dialogs/TalveskDialog", __LINE__);
    // addChildComponent leaves the panel invisible until ShowPanel.
    mParent->addChildComponent(&mPanel);
    // Dialogs are built hidden and stay so until shown.
    setVisible(false);
}

void TalveskDialog::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int width = getWidth();
    const int count = static_cast<int>(mButtons.size());
    if (count > 0)
    {
        // Buttons keep 80 pixels while they fit with their gaps of 20. Five of them in a width of
        // 400 would need 500, so each shrinks to 400 / 5 - 20 = 60.
        int buttonWidth = kButtonWidth;
        if ((kButtonGap + kButtonWidth) * count > width)
            buttonWidth = width / count - kButtonGap;
        // The row is aligned to the right, in the order of adding, with a gap after the last
        // button. Three buttons in a width of 400 start at 100, 200 and 300, and the last ends at
        // 380.
        for (int i = 0; i < count; ++i)
            mButtons[static_cast<size_t>(i)].mButton->setBounds(
                width - (buttonWidth + kButtonGap) * (count - i), getHeight() - 27, buttonWidth,
                kButtonRowHeight - 2 * kMarginH);
    }
    // Fields are stacked below the description and keep the height they were added with. With the
    // description ending at 35, a first field 24 high sits at 40 and the next one at 69.
    int y = mDescription.getBottom() + kMarginH;
    for (juce::TextEditor* field : mFieldOrder)
    {
        field->setBounds(mPaddingW, y, width - 2 * mPaddingW, field->getHeight());
        y = field->getBottom() + kMarginH;
    }
    // Centred in its parent in the editor; inside its window the window places it.
    if (getParentComponent() != nullptr && (mWindow == nullptr || !mWindow->isParentOf(this)))
        setCentreRelative(0.5f, 0.5f);
}

void TalveskDialog::Show()
{
    if (mModal)
        Show(ResultCallback{});
    else
        ShowNonModal();
}

// An inHeight of -1 fills the space above the buttons: 37 is the top margin of 5 plus the button
// row of 32. An empty text shrinks the label to nothing. The fields hang below the label, so the
// layout has to run again.
void TalveskDialog::SetDescription(const juce::String& inText, int inHeight)
{
    mDescription.setText(inText, juce::dontSendNotification);
    if (inText.isEmpty())
        mDescription.setBounds(mDescription.getX(), mDescription.getY(), 0, 0);
    else
        mDescription.setBounds(kMarginW, kMarginH, getWidth() - 2 * kMarginW,
                               inHeight == -1 ? getHeight() - 37 : inHeight);
    LayoutChildren();
}

void TalveskDialog::ShowError(const juce::String& inText, bool)
{
    // The fixed height of 30 puts the end of the label at 35, so the fields move to start at 40.
    SetDescription(inText, 30);
    mDescription.setFont(mDescription.getFont().boldened());
    mDescription.setColour(juce::Label::textColourId, juce::Colour(0xFFFF0000u));
    mDescription.setVisible(true);
}

void TalveskDialog::OnTextEditorEvent(juce::TextEditor* inEditor)
{
    // Typing, Return and Escape in a field all arrive here, so the callback is not told which of
    // them happened. Its return value is ignored, unlike that of a button callback.
    for (FieldEntry& field : mTextFields)
        if (field.mEditor.get() == inEditor && field.mCallback)
            field.mCallback(this);
}

void TalveskDialog::AddButton(const juce::String& inText, Callback inCallback)
{
    auto button = std::make_unique<juce::TextButton>(inText);
    button->addListener(this);
    addAndMakeVisible(*button);
    // The position in mButtons is both the place in the row and the result a modal run reports, so
    // the order of the AddButton calls matters to the callers.
    mButtons.push_back({std::move(button), std::move(inCallback)});
    LayoutChildren();
}

void TalveskDialog::AddTextEditor(const std::string& inName, const std::string& inLabelText,
                                  const std::string& inInitialText, int inHeight, int inMaxLength,
                                  Callback inCallback)
{
    // The component name is the key under which CollectValues stores the text; of two fields with
    // the same name, the later one wins.
    auto editor = std::make_unique<juce::TextEditor>(juce::String::fromUTF8(inName.c_str()));
    addAndMakeVisible(*editor);
    editor->setWantsKeyboardFocus(true);
    mEditLength = inMaxLength;
    editor->setInputRestrictions(inMaxLength);
    // The listener is attached before the initial text is set, and setText is asked to send a
    // change notification.
    editor->addListener(this);
    editor->setText(juce::String::fromUTF8(inInitialText.c_str()), true);
    editor->setSize(getWidth() - 2 * mPaddingW, inHeight);
    editor->setSelectAllWhenFocused(true);
    auto label = std::make_unique<juce::Label>(juce::String::fromUTF8(inLabelText.c_str()),
                                               juce::String::fromUTF8(inLabelText.c_str()));
    // Attached on the left of the field, the label lies in the side padding, so mPaddingW must
    // leave room for it.
    label->attachToComponent(editor.get(), true);
    addAndMakeVisible(*label);
    mFieldLabels.push_back(std::move(label));
    // The raw pointer has to be taken before the next push moves the editor out of the local
    // variable.
    mFieldOrder.push_back(editor.get());
    mTextFields.push_back({std::move(editor), std::move(inCallback)});
    LayoutChildren();
}

std::string TalveskDialog::GetAttributeValue(const std::string& inName) const
{
    // Reads the snapshot made by CollectValues, not the editors, so text typed since then is not
    // seen.
    const auto found = mValues.find(inName);
    if (found != mValues.end())
        return found->second;
    TLOG("gui", eLogError, "Attribute " << inName << " not found for dialog " << getName());
    return {};
}

void TalveskDialog::CollectValues()
{
    // Entries are overwritten but not cleared, so the values of the previous run remain readable
    // until the next collection.
    for (const FieldEntry& field : mTextFields)
        mValues[field.mEditor->getName().toStdString()] = field.mEditor->getText().toStdString();
}

int TalveskDialog::FindButton(const juce::Button* inButton) const
{
    for (size_t i = 0; i < mButtons.size(); ++i)
        if (mButtons[i].mButton.get() == inButton)
            return static_cast<int>(i);
    return -1;
}

void TalveskDialog::RunButton(int inIndex)
{
    // inIndex must be a valid position, as it is not checked here. A callback returning false
    // keeps the dialog open, for instance to let the user correct a field; an empty callback
    // counts as true. In a non-modal run EndModal does nothing, so the window stays.
    const Callback& callback = mButtons[static_cast<size_t>(inIndex)].mCallback;
    if (!callback || callback(this))
        EndModal(inIndex);
}

void TalveskDialog::buttonClicked(juce::Button* inButton)
{
    Widgets::GuardUi("TalveskDialog button",
                     [&]
                     {
                         const int index = FindButton(inButton);
                         if (index >= 0)
                             RunButton(index);
                     });
}

void TalveskDialog::textEditorTextChanged(juce::TextEditor& inEditor)
{
    Widgets::GuardUi("TalveskDialog text", [&] { OnTextEditorEvent(&inEditor); });
}

void TalveskDialog::textEditorReturnKeyPressed(juce::TextEditor& inEditor)
{
    Widgets::GuardUi("TalveskDialog return key", [&] { OnTextEditorEvent(&inEditor); });
}

void TalveskDialog::textEditorEscapeKeyPressed(juce::TextEditor& inEditor)
{
    Widgets::GuardUi("TalveskDialog escape key", [&] { OnTextEditorEvent(&inEditor); });
}

void TalveskDialog::ShowPanel()
{
    // A dialog that has not been through UpdateAfterChildrenLoading has no parent to cover and is
    // shown without the panel.
    if (mParent == nullptr)
        return;
    // The size is taken at each showing, as the parent may have been resized since the last one.
    // The panel comes to the front without taking the focus.
    mPanel.setSize(mParent->getWidth(), mParent->getHeight());
    mPanel.setVisible(true);
    mPanel.toFront(false);
}

void TalveskDialog::OpenWindow(juce::Colour inBackground)
{
    // There is one window at a time; an older one is closed before its replacement is built.
    if (mWindow != nullptr)
        CloseWindow();
    mWindow = std::make_unique<TempDialog>(inBackground, this);
    if (mAlwaysOnTop)
        mWindow->setAlwaysOnTop(true);
    // Listening to the window is what lets componentVisibilityChanged notice the end of a
    // non-modal run.
    mWindow->addComponentListener(this);
    // The window does not own the dialog and takes its size from it, so this has to come before
    // the centring, which uses the window's size.
    mWindow->setContentNonOwned(this, true);
    mWindow->setName(juce::String::fromUTF8(mTitle.c_str()));
    mWindow->centreAroundComponent(mCentre, mWindow->getWidth(), mWindow->getHeight());
    if (!mWindow->isOnDesktop())
        mWindow->addToDesktop();
}

void TalveskDialog::CloseWindow()
{
    if (mWindow == nullptr)
        return;
    // Moving the window into a local empties mWindow at once, so whatever the steps below trigger
    // already sees the dialog as closed. The window is destroyed on return.
    std::unique_ptr<TempDialog> window = std::move(mWindow);
    window->removeComponentListener(this);
    window->removeFromDesktop();
    // Detaches the dialog without deleting it, as the content was set as non-owned.
    window->clearContentComponent();
    mPanel.setVisible(false);
    setVisible(false);
}

void TalveskDialog::Show(ResultCallback inDone)
{
    ShowPanel();
    OpenWindow(juce::Colour(kWindowColour));
    // Set before the window becomes visible and modal: EndModal works only with this flag on, and
    // componentVisibilityChanged leaves a modal window alone.
    mModalRunning = true;
    setVisible(true);
    mWindow->setVisible(true);
    ModalUi::EnterModal(*mWindow, *this,
                                 [this, done = std::move(inDone)](int inResult)
                                 {
                                     // The result is reported last, so inDone finds the values
                                     // collected and IsOpen() false.
                                     mModalRunning = false;
                                     CollectValues();
                                     CloseWindow();
                                     if (done)
                                         Widgets::GuardUi("TalveskDialog result",
                                                          [&] { done(inResult); });
                                 });
    if (!mButtons.empty() && isShowing())
        grabKeyboardFocus();
}

void TalveskDialog::ShowNonModal()
{
    ShowPanel();
    OpenWindow(AColour::GetInstance()->GetColour("window-bg"));
    setVisible(true);
    mWindow->setVisible(true);
    mWindow->toFront(true);
    // A non-modal window is kept on top whatever mAlwaysOnTop says.
    mWindow->setAlwaysOnTop(true);
    if (!mButtons.empty() && isShowing())
        grabKeyboardFocus();
}

void TalveskDialog::EndModal(int inResult)
{
    if (mWindow != nullptr && mModalRunning)
        ModalUi::ExitModal(*mWindow, inResult);
}

void TalveskDialog::Hide()
{
    // Emitted for Escape, the close button and direct calls alike. A button that ends a modal run
    // through RunButton does not pass here.
    SmartComponent::Emit(mClosePressed);
    setVisible(false);
    if (mModalRunning)
        EndModal(-1);
    else if (mWindow != nullptr)
    {
        // Hiding the window calls componentVisibilityChanged, which collects the texts and posts
        // the closing. The window therefore still exists on the next line.
        mWindow->setVisible(false);
        if (auto* content = mWindow->getContentComponent())
            content->setVisible(false);
    }
}

void TalveskDialog::componentVisibilityChanged(juce::Component& inComponent)
{
    // Only the hiding of the dialog's own window in a non-modal run counts; a modal run collects
    // and closes in its result callback.
    if (mModalRunning || mWindow == nullptr || &inComponent != mWindow.get() ||
        mWindow->isVisible())
        return;
    CollectValues();
    // The window is still in the middle of notifying its listeners, so destroying it here would
    // pull it away under its own call; the message closes it afterwards.
    postMessage(new CloseNonModalMessage());
}

void TalveskDialog::handleMessage(const juce::Message& inMessage)
{
    // The window may already have been closed by another path before the message arrives, which
    // leaves nothing to do.
    if (dynamic_cast<const CloseNonModalMessage*>(&inMessage) == nullptr || mWindow == nullptr)
        return;
    CloseWindow();
}

bool RegisterDialogWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"dialog", {}, 0, &TalveskDialog::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Dialogs
