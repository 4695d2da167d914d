#pragma once
// Tooltips from a component's own tooltip text, shown through the message manager (its
// description bar, and its popup when text popups are on) when that is the owner.
#include "jucetalvesklib/src/DeclarativeUI/Tooltips/TooltipManager.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class TextTooltipManager : public TooltipManager<SmartComponent>
{
public:
    explicit TextTooltipManager(juce::Component* inOwner);
    ~TextTooltipManager() override;

    // Registers a component that shows its own text.
    bool Watch(SmartComponent& inComponent)
    {
        return TooltipManager::Watch(inComponent, &inComponent);
    }

    void onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnDoubleClick(SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnMouseEnter(SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnMouseExit(SmartComponent& inComponent, const juce::MouseEvent&) override;

    void ShowTooltip(SmartComponent* inComponent) override;
    // Also hides the message manager's popup of the hovered component.
    void HideTooltip(int inDelayMs) override;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
