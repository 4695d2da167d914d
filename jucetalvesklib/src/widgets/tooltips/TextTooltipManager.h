#pragma once
// Tooltips from a component's own tooltip text, shown through the message manager (its
// description bar, and its popup when text popups are on) when that is the owner, else in a
// floating bubble of the manager's own.
#include <memory>

#include "jucetalvesklib/src/DeclarativeUI/Tooltips/TooltipMakers.h"
#include "jucetalvesklib/src/widgets/tooltips/TooltipManager.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class Tooltip;
}

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class TextTooltipManager : public TooltipManager<SmartComponent>, public ITextTooltips
{
public:
    explicit TextTooltipManager(juce::Component* inOwner);
    ~TextTooltipManager() override;

    // Registers a component that shows its own text.
    bool Watch(SmartComponent& inComponent) override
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

    // The bubble of the "text_tooltip" mode; null until a tooltip was shown in it.
    Widgets::Tooltip* GetBubble() const { return mBubble.get(); }

private:
    std::unique_ptr<Widgets::Tooltip> mBubble;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
