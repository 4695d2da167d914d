/*
 * Turns the mouse events of components into calls on the tooltip base class: click, double click
 * and enter go straight to ShowNow, exit and destruction ask for a hide with the refresh delay.
 * ShowTooltip presents nothing.
 */
#include "jucetalvesklib/src/DeclarativeUI/Tooltips/ParamTooltipManager.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
ParamTooltipManager::ParamTooltipManager(juce::Component* inOwner) : TooltipManager(inOwner) {}

ParamTooltipManager::~ParamTooltipManager()
{
    HideTooltip(kRefreshMs);
}

void ParamTooltipManager::onSmartComponentClicked(SmartComponent& inComponent,
                                                  const juce::MouseEvent&)
{
    ShowNow(inComponent);
}

void ParamTooltipManager::OnDoubleClick(SmartComponent& inComponent, const juce::MouseEvent&)
{
    ShowNow(inComponent);
}

void ParamTooltipManager::OnMouseEnter(SmartComponent& inComponent, const juce::MouseEvent&)
{
    ShowNow(inComponent);
}

void ParamTooltipManager::OnMouseExit(SmartComponent&, const juce::MouseEvent&)
{
    HideTooltip(kRefreshMs);
}

void ParamTooltipManager::OnMouseDrag(SmartComponent& inComponent, const juce::MouseEvent&)
{
    // Marking the component as hovered comes before the timer starts. Further drag events find the
    // timer running and leave it alone, so they do not restart the interval.
    if (!isTimerRunning())
    {
        SetHovered(inComponent);
        startTimer(kRefreshMs);
    }
}

void ParamTooltipManager::ShowTooltip(IViewControlled*)
{
    // No view presents parameter tooltips yet; the message manager joins here.
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
