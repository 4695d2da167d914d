#include "jucetalvesklib/src/dialogs/MessagePopup.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/widgets/TextBox.h"

namespace Talvesk::JuceTalveskLib::Dialogs
{
MessagePopup::MessagePopup(const std::string& inName) : MessagePopupBase(inName, kFlags)
{
    SetLayoutMode(DeclarativeUI::kLayoutScaled);
}

MessagePopup::~MessagePopup() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
MessagePopup::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    auto popup = std::make_unique<MessagePopup>(ioRequest.mTitle);
    popup->InitTopLevelFromXML(&ioRequest.mNode, shared);
    popup->mAutoResize = XMLUtils::GetBoolAttributeWithConstants(
        "auto-resize", &ioRequest.mNode, shared.GetStyleNode(&ioRequest.mNode), true,
        shared.mDoubleConstants);
    return popup;
}

const std::string& MessagePopup::GetTypeName() const
{
    static const std::string kName = "MessagePopup";
    return kName;
}

void MessagePopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    Init();
}

void MessagePopup::Init()
{
    MessagePopupBase::Init();
    mDetails = dynamic_cast<TextBox*>(GetChild(getName().toStdString() + "_Message_Details", true));
    if (mDetails != nullptr)
    {
        mDetails->setVisible(false);
        mDetails->SetTextBoxText("");
    }
}

void MessagePopup::SetType(int32_t inKind)
{
    MessagePopupBase::SetType(inKind);
    if (mDetails != nullptr)
    {
        mDetails->setVisible(false);
        mDetails->SetTextBoxText("");
    }
}

bool RegisterMessagePopupWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"message-popup", {}, 0, &MessagePopup::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Dialogs
