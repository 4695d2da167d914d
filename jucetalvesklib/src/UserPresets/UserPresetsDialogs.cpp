/*
 * Fills popups that are shared through mPopups with the contents of a request and shows them.
 * Since the same popup objects serve one request after another, texts, visibility and callbacks
 * are set before Show. A request whose popup does not exist is logged and dropped, and its
 * callbacks never run.
 */
#include "jucetalvesklib/src/UserPresets/UserPresetsDialogs.h"

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/dialogs/MessagePopup.h"
#include "jucetalvesklib/src/dialogs/PopupsHelper.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/src/widgets/TextBox.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
void UserPresetsDialogs::ShowTextPrompt(TextPromptRequest inRequest)
{
    Dialogs::TextInputPopup* popup = mPopups.mTextInputPopup;
    if (popup == nullptr)
    {
        TLOG("gui", eLogError, "[UserPresets] no text-input popup for \"" << inRequest.mTitle << "\"");
        return;
    }
    popup->SetType(6);
    if (popup->mTitle != nullptr)
        popup->mTitle->SetText(inRequest.mTitle);
    if (popup->mTitleIcon != nullptr)
        popup->mTitleIcon->SetText(inRequest.mIconText);
    if (TextBox* box = popup->GetTextBox())
    {
        // The allowed characters are decoded explicitly because juce::String's plain char
        // constructor expects ASCII.
        box->GetEditor().setInputRestrictions(static_cast<int>(inRequest.mMaxLength),
                                              juce::String::fromUTF8(inRequest.mAllowedCharacters.c_str()));
        box->SetTextBoxText(inRequest.mText);
    }
    popup->mAcceptCallback = std::move(inRequest.mConfirm);
    // The empty callback replaces one that an earlier user of the popup may have set.
    popup->SetCancelCallback({});
    popup->Show();
}

void UserPresetsDialogs::ShowInfoPopup(const std::string& inTitle, const std::string& inText)
{
    mPopups.ShowInfoPopup(inTitle, inText);
}

void UserPresetsDialogs::ShowMessage(MessagePopupRequest inRequest)
{
    Dialogs::MessagePopup* popup = mPopups.mMessagePopup;
    if (popup == nullptr)
    {
        TLOG("gui", eLogError, "[UserPresets] no message popup for \"" << inRequest.mMessage << "\"");
        return;
    }
    popup->SetType(inRequest.mType);
    if (!inRequest.mTitle.empty())
        popup->SetTitleText(inRequest.mTitle);
    popup->SetMessageText(inRequest.mMessage);
    popup->SetMessageTextVisible(!inRequest.mMessage.empty());
    popup->FitToMessage(inRequest.mMessage);
    popup->SetRowText(0, inRequest.mFirstButton);
    popup->SetRowVisible(0, inRequest.mFirstButtonVisible);
    // Moved into a local and captured by value, because the button is pressed after this function
    // has returned and inRequest is gone. The callback may be empty, hence the test inside the
    // lambda.
    auto onFirst = std::move(inRequest.mOnFirst);
    popup->SetRowCallback(0, [onFirst] { if (onFirst) onFirst(); return true; }, true);
    popup->SetRowText(1, inRequest.mSecondButton);
    popup->SetRowVisible(1, inRequest.mSecondButtonVisible);
    // The second button has no action of its own, but its callback is still set so that one from
    // an earlier message cannot run.
    popup->SetRowCallback(1, [] { return true; }, true);
    popup->Show();
}

// Does nothing when there is no message popup, so it can be called without a preceding
// ShowMessage.
void UserPresetsDialogs::HideMessage()
{
    if (mPopups.mMessagePopup != nullptr)
        mPopups.mMessagePopup->Hide();
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
