#include "jucetalvesklib/src/dialogs/PopupsHelper.h"

#include "constants/DialogVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/dialogs/MessagePopup.h"
#include "jucetalvesklib/src/dialogs/ProgressBarPopup.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/src/widgets/buttons/IButton.h"

namespace Talvesk::JuceTalveskLib::Dialogs
{
namespace
{
template <class T> T* Find(const DeclarativeUI::SShared& inContext, const std::string& inName)
{
    const auto found = inContext.mComponents.find(inName);
    return found != inContext.mComponents.end() ? dynamic_cast<T*>(found->second) : nullptr;
}
} // namespace

void PopupsHelper::Init(DeclarativeUI::SShared& inContext)
{
    mMessagePopup = Find<MessagePopup>(inContext, std::string(DialogVocabulary::kMessagePopupName));
    mTextInputPopup = Find<TextInputPopup>(inContext, "TextInputPopup");
    mProgressBarPopup = Find<ProgressBarPopup>(inContext, mNamePrefix + "ProgressBarPopup");
}

void PopupsHelper::ShowInfoPopup(const std::string& inTitle, const std::string& inMessage)
{
    if (mMessagePopup == nullptr)
        return;
    MessagePopup& popup = *mMessagePopup;
    popup.SetType(6);
    popup.mTitle->SetText(inTitle);
    popup.mMessage->setVisible(!inMessage.empty());
    popup.mMessage->SetText(inMessage);
    popup.MessagePopupBase::FitToMessage(juce::String::fromUTF8(inMessage.c_str()));
    if (IButton* ok = popup.mButtons[0].mButton)
    {
        MessagePopupBase::SetButtonText(*ok, "Ok");
        MessagePopupBase::ShowButton(*ok, true);
    }
    popup.mButtons[0].mAction = [] { return true; };
    popup.mButtons[0].mCloses = true;
    popup.ATopLevelComponent::Show();
}
} // namespace Talvesk::JuceTalveskLib::Dialogs
