#pragma once
// Tooltips from a widget's parameter binding: its parameter names and value texts, shown
// through the message manager when that is the owner. With the bound message manager the
// engine is asked to describe the hovered parameter.
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/widgets/tooltips/TooltipManager.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class IViewControlled;

class ParamTooltipManager : public TooltipManager<IViewControlled>
{
public:
    explicit ParamTooltipManager(juce::Component* inOwner);
    ~ParamTooltipManager() override;

    void onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnDoubleClick(SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnMouseEnter(SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnMouseExit(SmartComponent& inComponent, const juce::MouseEvent&) override;
    // A drag shows the tooltip from the next refresh on, unless one is already running.
    void OnMouseDrag(SmartComponent& inComponent, const juce::MouseEvent&) override;

    void OnMouseMove(SmartComponent& inComponent, const juce::MouseEvent&) override;

    void ShowTooltip(IViewControlled* inControlled) override;
    void HideTooltip(int inDelayMs) override;

private:
    void ShowFor(SmartComponent& inComponent);

    // Reused between refreshes.
    std::vector<ParamDisplayInfo> mPopupLines;
    std::vector<ParamDisplayInfo> mDescriptionLines;
    std::vector<ParamDisplayInfo> mInfoLines;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
