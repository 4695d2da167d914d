/*
 * Puts a popup between a press and its effect on a bound button. mouseDown stores a copy of the
 * event, fills in the popup and shows it; the first row's callback leads to Confirm, which replays
 * the stored press and a release through ButtonControlled. The popup is looked up once the whole
 * GUI is loaded, so presses before that are dropped with a warning.
 */
#include "jucetalvesklib/src/widgets/buttons/ConfirmationButton.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/ButtonHighlightVocabulary.h"
#include "constants/DialogVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
ConfirmationButton::ConfirmationButton(const std::string& inName, bool inToggle,
                                       DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                       int32_t inParamId)
    : ButtonControlled(inName, inToggle, inGenerator, inParamId)
{
}

ConfirmationButton::~ConfirmationButton() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
ConfirmationButton::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    // Read before construction because the constructor needs the toggle flag; the same record is
    // then applied with the other attributes.
    const ToggleAttributes record = GetToggleAttribute(ioRequest.mNode, shared);
    auto button = std::make_unique<ConfirmationButton>(ioRequest.mTitle, record.mToggle,
                                                       &ioRequest.mBuilder, params.mId);
    // Must come before SetClickOnPress below, which overrides what the element set.
    InitButtonControlledFromXML(*button, ioRequest, record, params);
    // A confirmed click always acts on the press, whatever the element says.
    button->SetClickOnPress(true);
    const auto* style = shared.GetStyleNode(&ioRequest.mNode);
    if (const auto* info = XMLUtils::FindAttribute(
            ButtonHighlightVocabulary::kInfoTextAttributeName, &ioRequest.mNode, style))
        button->SetInfoText(std::string(info->value(), info->value_size()));
    return button;
}

void ConfirmationButton::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    ButtonControlled::InitAfterAllGUILoaded(ioShared);
    // Looked up by name after the base class is done; mPopup stays null until then unless SetPopup
    // has bound one.
    mPopup = &ioShared.GetRequiredComponentAs<IMessagePopup>(DialogVocabulary::kMessagePopupName);
}

void ConfirmationButton::mouseDown(const juce::MouseEvent& inEvent)
{
    if (!isEnabled() && !GetReactToMouseWhenDisabled())
        return;
    if (mPopup == nullptr)
    {
        // Nothing to confirm with before the whole GUI is loaded.
        TLOG("gui", eLogWarning,
             "ConfirmationButton " << getName() << ": press ignored, no message popup yet");
        return;
    }
    // Copied because the event belongs to the current mouse callback, while the confirmation comes
    // later. A new press replaces one that was cancelled.
    mStoredPress = std::make_unique<juce::MouseEvent>(inEvent);
    mPopup->SetType(IMessagePopup::kWarning);
    if (mPopup->HasMessageText())
    {
        // The popup is shared, so an empty text must hide the message line rather than leave an
        // earlier one showing.
        mPopup->SetMessageTextVisible(!mInfoText.empty());
        mPopup->SetMessageText(mInfoText);
        mPopup->FitToMessage(mInfoText);
    }
    // The popup outlives the button: its callbacks reach the button only while it exists.
    juce::Component::SafePointer<ConfirmationButton> self(this);
    if (mPopup->HasRow(0))
    {
        mPopup->SetRowText(0, "Ok");
        mPopup->SetRowVisible(0, true);
        // A button that is gone by now counts as handled: the callback returns true without
        // touching it.
        mPopup->SetRowCallback(
            0, [self]() { return self == nullptr || self->Confirm(); }, true);
    }
    if (mPopup->HasRow(1))
    {
        mPopup->SetRowText(1, "Cancel");
        mPopup->SetRowVisible(1, true);
        mPopup->SetRowCallback(1, [] { return true; }, true);
    }
    mPopup->Show();
}

bool ConfirmationButton::Confirm()
{
    if (mStoredPress == nullptr)
        return true;
    // Moved out before the replay, so a second confirmation finds nothing and returns at once, and
    // the event stays alive until this method ends.
    const std::unique_ptr<juce::MouseEvent> press = std::move(mStoredPress);
    // The button's state may have changed while the popup was open; if it no longer accepts the
    // mouse, just the component's release runs and the value is left alone.
    if (!AcceptsMouse())
    {
        DeclarativeUI::SmartComponent::mouseUp(*press);
        return true;
    }
    // The qualified call passes by this class's own mouseDown, which would open the popup again.
    ButtonControlled::mouseDown(*press);
    // The button's release ends in the component's own; a press taken by the learning has only
    // the component's.
    if (IsPressTaken())
        DeclarativeUI::SmartComponent::mouseUp(*press);
    else
        ButtonControlled::mouseUp(*press);
    return true;
}

bool RegisterConfirmationButtonWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"confirmationbutton", {}, 0, &ConfirmationButton::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
