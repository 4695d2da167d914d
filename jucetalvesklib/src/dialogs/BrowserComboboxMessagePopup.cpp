/*
 * A popup that asks for a text through a combobox and hands it to the accept callback. Once its
 * children are loaded, it finds the combobox, sets up the Ok and Cancel buttons and listens to the
 * text box. The Ok button and the Return key both go through Accept, and Return also hides the
 * popup itself. Showing it starts a timer that puts the text box into editing a moment later, and
 * hiding it cancels that timer.
 */
#include "jucetalvesklib/src/dialogs/BrowserComboboxMessagePopup.h"

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/dialogs/BrowserCombobox.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/buttons/IButton.h"

namespace Talvesk::JuceTalveskLib::Dialogs
{
namespace
{
constexpr int kReturnKey = 13;

bool WithoutModifiers(const juce::KeyPress& inKey)
{
    const juce::ModifierKeys mods = inKey.getModifiers();
    return !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
}
} // namespace

BrowserComboboxMessagePopup::BrowserComboboxMessagePopup(const std::string& inName)
    : MessagePopupBase(inName, kFlags)
{
    SetLayoutMode(DeclarativeUI::kLayoutScaled);
}

// The combobox and its text box hold this popup as a listener, so it is taken off both before it
// goes away. The null tests cover a popup whose children were never loaded.
BrowserComboboxMessagePopup::~BrowserComboboxMessagePopup()
{
    if (mCombobox != nullptr)
    {
        mCombobox->RemoveListener(this);
        if (mCombobox->mTextBox != nullptr)
            mCombobox->mTextBox->RemoveListener(this);
    }
    stopTimer();
}

// The popup is built from the request's node and the builder's shared context, and ownership
// passes to the caller.
std::unique_ptr<DeclarativeUI::SmartComponent>
BrowserComboboxMessagePopup::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto popup = std::make_unique<BrowserComboboxMessagePopup>(ioRequest.mTitle);
    popup->InitTopLevelFromXML(&ioRequest.mNode, ioRequest.mBuilder.GetShared());
    return popup;
}

const std::string& BrowserComboboxMessagePopup::GetTypeName() const
{
    static const std::string kName = "BrowserComboboxMessagePopup";
    return kName;
}

// Runs once the children exist, since the combobox is looked up among them by name. The base
// class's step comes first.
void BrowserComboboxMessagePopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    Init();
    // The cast gives null both for a missing child and for one of another type, and either ends
    // the loading with an exception.
    mCombobox = dynamic_cast<BrowserCombobox*>(GetChild(kComboboxName, true));
    if (mCombobox == nullptr)
        throw CException("Missing mandatory BrowserCombobox in BrowserComboboxMessagePopup",
                         "jucetalvesklib/src/dialogs/BrowserComboboxMessagePopup", __LINE__);
    // The action and the closing flag are set even when the description has no such button; only
    // the caption and visibility need one.
    const auto setUp = [](ButtonEntry& ioEntry, const char* inText, std::function<bool()> inAction)
    {
        if (ioEntry.mButton != nullptr)
        {
            SetButtonText(*ioEntry.mButton, inText);
            ShowButton(*ioEntry.mButton, true);
        }
        ioEntry.mCloses = true;
        ioEntry.mAction = std::move(inAction);
    };
    setUp(mButtons[0], "Ok",
          [this]
          {
              Accept();
              return true;
          });
    // Does nothing but agree to close, so the accept callback isn't called.
    setUp(mButtons[1], "Cancel", [] { return true; });
    mCombobox->AddListener(this);
    if (mCombobox->mTextBox != nullptr)
    {
        mCombobox->mTextBox->AddListener(this);
        mCombobox->mTextBox->GetEditor().setInputRestrictions(kMaxLength, kAllowedCharacters);
    }
}

// Without a callback nothing happens. An empty box, or a combobox without a text box, yields
// mDefaultText, so the callback gets the default rather than an empty string.
void BrowserComboboxMessagePopup::Accept()
{
    if (!mAcceptCallback)
        return;
    TextBox* box = mCombobox != nullptr ? mCombobox->mTextBox : nullptr;
    const std::string typed = box != nullptr ? box->GetEditor().getText().toStdString() : "";
    mAcceptCallback(typed.empty() ? mDefaultText : typed);
}

bool BrowserComboboxMessagePopup::keyPressed(const juce::KeyPress& inKey)
{
    // This value is returned if the guarded code ends before it has assigned a result.
    bool handled = HasFlag(kCaptureAllKeys);
    Widgets::GuardUi("BrowserComboboxMessagePopup::keyPressed",
                     [&]
                     {
                         // Return is taken before the general key handling, and only without
                         // Shift, Ctrl or Alt; with one of them it goes on to HandleTopLevelKey.
                         if (inKey.getKeyCode() == kReturnKey && WithoutModifiers(inKey))
                         {
                             OnReturnKeyPressed(*this);
                             handled = true;
                             return;
                         }
                         handled = HandleTopLevelKey(inKey);
                     });
    return handled;
}

void BrowserComboboxMessagePopup::Show()
{
    ATopLevelComponent::Show();
    if (mCombobox != nullptr)
        startTimer(kEditDelayMs);
}

// Stopping the timer first keeps a popup closed within the delay from starting an edit or taking
// the focus afterwards.
void BrowserComboboxMessagePopup::Hide()
{
    stopTimer();
    ATopLevelComponent::Hide();
}

void BrowserComboboxMessagePopup::timerCallback()
{
    // A JUCE timer repeats until it is stopped, so this makes it fire once per Show.
    stopTimer();
    Widgets::GuardUi("BrowserComboboxMessagePopup timer",
                     [&]
                     {
                         if (mCombobox != nullptr && mCombobox->mTextBox != nullptr)
                             mCombobox->mTextBox->SetEditing(true);
                         // JUCE expects a component to be showing when it grabs the keyboard
                         // focus, and the popup may have gone off screen during the delay.
                         if (isShowing())
                             grabKeyboardFocus();
                     });
}

void BrowserComboboxMessagePopup::onSmartComponentClicked(SmartComponent& inComponent,
                                                          const juce::MouseEvent& inEvent)
{
    // Only the first two buttons answer; a third one, or a click beside the popup, does not.
    const auto isButton = [&](size_t inIndex)
    {
        return mButtons[inIndex].mButton != nullptr &&
               static_cast<SmartComponent*>(mButtons[inIndex].mButton) == &inComponent;
    };
    if (isButton(0) || isButton(1))
        MessagePopupBase::onSmartComponentClicked(inComponent, inEvent);
}

// Reached from keyPressed with the popup itself, or with the component in which Return was
// pressed. The text box is recognised by its name, and any other sender is ignored.
void BrowserComboboxMessagePopup::OnReturnKeyPressed(SmartComponent& inComponent)
{
    const bool fromBox = mCombobox != nullptr && mCombobox->mTextBox != nullptr &&
                         inComponent.getName() == mCombobox->mTextBox->getName();
    if (&inComponent != this && !fromBox)
        return;
    Widgets::GuardUi("BrowserComboboxMessagePopup return key",
                     [&]
                     {
                         // The text is read and delivered while the popup is still open, then the
                         // popup is hidden.
                         Accept();
                         Hide();
                     });
}

// Descriptions can name the widget "combobox-popup" or by its alias. The result tells whether the
// batch was accepted.
bool RegisterBrowserComboboxPopupWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    // The older name stays for descriptions written with it.
    batch.Widget({"combobox-popup", {"browsercombobox-message-popup"}, 0, &BrowserComboboxMessagePopup::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Dialogs
