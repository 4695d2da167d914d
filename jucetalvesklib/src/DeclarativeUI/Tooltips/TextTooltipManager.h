#pragma once
// Tooltips from a component's own tooltip text. The bubble and message-manager views that
// present the text attach through ShowTooltip.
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
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
