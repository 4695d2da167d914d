/*
 * Asks for a line of text and hands it to mAcceptCallback, which decides whether the popup may
 * close. UpdateAfterChildrenLoading finds the text box, wires "Ok" and "Cancel" and starts
 * listening to the box; "Ok" and Return both submit the text. Show starts a timer that puts the
 * box into edit mode, and Hide stops it and ends the editing.
 */
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"

#include <locale>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Dialogs
{
namespace
{
// Leading and trailing white space as the standard locale classifies it.
std::string Trim(const std::string& inText)
{
    // Works inwards from both ends and leaves inner blanks alone: " a b " gives "a b". In a text
    // of blanks only, begin reaches end and the result is empty.
    const std::locale& classic = std::locale::classic();
    size_t begin = 0;
    size_t end = inText.size();
    while (begin < end && std::isspace(inText[begin], classic))
        ++begin;
    while (end > begin && std::isspace(inText[end - 1], classic))
        --end;
    return inText.substr(begin, end - begin);
}
} // namespace

TextInputPopup::TextInputPopup(const std::string& inName) : MessagePopupBase(inName, kFlags)
{
    SetLayoutMode(DeclarativeUI::kLayoutScaled);
}

TextInputPopup::~TextInputPopup()
{
    // The popup is registered with the box as a raw listener, so it has to leave before it dies.
    stopTimer();
    if (mTextBox != nullptr)
        mTextBox->RemoveListener(this);
}

std::unique_ptr<DeclarativeUI::SmartComponent>
TextInputPopup::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto popup = std::make_unique<TextInputPopup>(ioRequest.mTitle);
    popup->InitTopLevelFromXML(&ioRequest.mNode, ioRequest.mBuilder.GetShared());
    return popup;
}

const std::string& TextInputPopup::GetTypeName() const
{
    static const std::string kName = "TextInputPopup";
    return kName;
}

void TextInputPopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    Init();
    mTextBox = dynamic_cast<TextBox*>(GetChild(kTextEntryName, true));
    if (mTextBox == nullptr)
        throw CException("Missing mandatory TextBox in TextInputPopup",
                         "jucetalvesklib/src/dialogs/TextInputPopup", __LINE__);
    if (ButtonEntry& ok = mButtons[0]; ok.mButton != nullptr)
    {
        SetButtonText(*ok.mButton, "Ok");
        ShowButton(*ok.mButton, true);
    }
    mButtons[0].mCloses = true;
    // mAcceptCallback is looked up at the click, so it may be set after loading. Its verdict is
    // passed on as the result; without a callback any text is accepted.
    mButtons[0].mAction = [this]
    {
        if (!mAcceptCallback)
            return true;
        return mAcceptCallback(Trim(mTextBox->GetEditor().getText().toStdString()));
    };
    if (ButtonEntry& cancel = mButtons[1]; cancel.mButton != nullptr)
    {
        SetButtonText(*cancel.mButton, "Cancel");
        ShowButton(*cancel.mButton, true);
    }
    mButtons[1].mCloses = true;
    mButtons[1].mAction = [] { return true; };
    mTextBox->AddListener(this);
}

void TextInputPopup::SetCancelCallback(std::function<void()> inCallback)
{
    // Replaces the plain "Cancel" action set while loading. An empty callback is allowed: the new
    // action then just returns true.
    mCancelCallback = std::move(inCallback);
    ButtonEntry& cancel = mButtons[1];
    if (cancel.mButton != nullptr)
    {
        SetButtonText(*cancel.mButton, "Cancel");
        ShowButton(*cancel.mButton, true);
    }
    cancel.mCloses = true;
    cancel.mAction = [this]
    {
        if (mCancelCallback)
            mCancelCallback();
        return true;
    };
}

void TextInputPopup::Show()
{
    ATopLevelComponent::Show();
    // Showing again restarts the delay.
    if (mTextBox != nullptr)
        startTimer(kEditDelayMs);
}

void TextInputPopup::Hide()
{
    // Stopped first, so that a popup closed within the half second does not enter edit mode while
    // hidden.
    stopTimer();
    ATopLevelComponent::Hide();
    if (mTextBox != nullptr)
        mTextBox->SetEditing(false);
}

void TextInputPopup::timerCallback()
{
    // A JUCE timer repeats until stopped; this makes it fire once per showing.
    stopTimer();
    Widgets::GuardUi("TextInputPopup timer",
                     [&]
                     {
                         mTextBox->SetEditing(true);
                         mTextBox->GetEditor().moveCaretToEnd();
                     });
}

void TextInputPopup::onSmartComponentClicked(SmartComponent& inComponent,
                                             const juce::MouseEvent& inEvent)
{
    // Clicks in the text box are kept from the base class handling.
    if (&inComponent == mTextBox)
        return;
    MessagePopupBase::onSmartComponentClicked(inComponent, inEvent);
}

void TextInputPopup::OnReturnKeyPressed(SmartComponent& inComponent)
{
    if (&inComponent != mTextBox)
        return;
    Widgets::GuardUi("TextInputPopup return key",
                     [&]
                     {
                         // The text as typed: only "Ok" trims it.
                         const std::string text = mTextBox->GetEditor().getText().toStdString();
                         // A refused text leaves the popup open with the text still in the box.
                         if (!mAcceptCallback || mAcceptCallback(text))
                             Hide();
                     });
}

bool TextInputPopup::OnEscapeKeyPressed(SmartComponent&)
{
    // Escape only hides the popup; mCancelCallback is run by the "Cancel" button alone.
    Widgets::GuardUi("TextInputPopup escape key", [&] { Hide(); });
    return true;
}

bool RegisterTextInputPopupWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"text-input-popup", {}, 0, &TextInputPopup::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Dialogs
