#pragma once
// The message manager a tooltip manager feeds: its owner when that is one, or the manager it is
// linked to.
#include "jucetalvesklib/src/widgets/MessageManager.h"
#include "jucetalvesklib/src/widgets/TooltipSettings.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
inline Widgets::MessageManager* TooltipMessageManager(juce::Component* inOwner)
{
    auto* manager = dynamic_cast<Widgets::MessageManager*>(inOwner);
    if (manager != nullptr && manager->GetLinkedManager() != nullptr)
        return manager->GetLinkedManager();
    return manager;
}

// Restarts the popup's delay with the component's own.
inline void ArmPopupDelay(Widgets::MessageManager& ioManager, SmartComponent& inComponent)
{
    ioManager.SetPopupRequested(true);
    ioManager.SetPopupAnchor(&inComponent);
    Widgets::TooltipComponent& popup = ioManager.GetPopup();
    popup.stopTimer();
    popup.startTimer(Widgets::GetTooltipSettings(inComponent).mDelayMs);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
