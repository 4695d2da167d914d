/*
 * Builds the progress popup from its XML node and turns its first button into "Cancel". Create
 * loads the popup, and UpdateAfterChildrenLoading then looks up the bar and wires the button. The
 * owner sets mCancelCallback, which is read at the moment of the click, so it can be set or
 * replaced after loading.
 */
#include "jucetalvesklib/src/dialogs/ProgressBarPopup.h"

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib::Dialogs
{
ProgressBarPopup::ProgressBarPopup(const std::string& inName) : MessagePopupBase(inName, kFlags)
{
    SetLayoutMode(DeclarativeUI::kLayoutScaled);
}

ProgressBarPopup::~ProgressBarPopup() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
ProgressBarPopup::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto popup = std::make_unique<ProgressBarPopup>(ioRequest.mTitle);
    popup->InitTopLevelFromXML(&ioRequest.mNode, ioRequest.mBuilder.GetShared());
    return popup;
}

const std::string& ProgressBarPopup::GetTypeName() const
{
    static const std::string kName = "ProgressBarPopup";
    return kName;
}

void ProgressBarPopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    Init();
    // The bar is found by a name derived from the popup's own: a popup named "Export" needs a
    // child named "Export ProgressBar".
    mProgressBar = GetChild(getName().toStdString() + " ProgressBar", true);
    if (mProgressBar == nullptr)
        throw CException("Missing mandatory ProgressBar in ProgressBarPopup",
                         "jucetalvesklib/src/dialogs/ProgressBarPopup", __LINE__);
    ButtonEntry& cancel = mButtons[0];
    if (cancel.mButton != nullptr)
    {
        SetButtonText(*cancel.mButton, "Cancel");
        ShowButton(*cancel.mButton, true);
        // The action hides the popup itself, after the callback, so mCancelCallback still runs
        // with the popup open.
        cancel.mCloses = false;
        cancel.mAction = [this]
        {
            if (mCancelCallback)
                mCancelCallback();
            Hide();
            return true;
        };
    }
}

bool RegisterProgressBarPopupWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"progressbar-popup", {}, 0, &ProgressBarPopup::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Dialogs
