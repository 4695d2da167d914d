/*
 * Passes click, double click and enter of a component on to ShowNow, and exit to HideTooltip with
 * the refresh delay. ShowTooltip presents nothing.
 */
#include "jucetalvesklib/src/DeclarativeUI/Tooltips/TextTooltipManager.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
TextTooltipManager::TextTooltipManager(juce::Component* inOwner) : TooltipManager(inOwner) {}

TextTooltipManager::~TextTooltipManager()
{
    // Has to be called from this destructor: once the base class destructor runs, a virtual call
    // no longer reaches this class's override.
    HideTooltip(kRefreshMs);
}

void TextTooltipManager::onSmartComponentClicked(SmartComponent& inComponent,
                                                 const juce::MouseEvent&)
{
    ShowNow(inComponent);
}

void TextTooltipManager::OnDoubleClick(SmartComponent& inComponent, const juce::MouseEvent&)
{
    ShowNow(inComponent);
}

void TextTooltipManager::OnMouseEnter(SmartComponent& inComponent, const juce::MouseEvent&)
{
    ShowNow(inComponent);
}

void TextTooltipManager::OnMouseExit(SmartComponent&, const juce::MouseEvent&)
{
    HideTooltip(kRefreshMs);
}

void TextTooltipManager::ShowTooltip(SmartComponent*)
{
    // No view presents text tooltips yet; the bubble and the message manager join here.
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
