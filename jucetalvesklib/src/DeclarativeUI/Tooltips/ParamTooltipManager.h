#pragma once
// Tooltips from a widget's parameter binding: its parameter names and value texts. The
// message-manager view that presents them attaches through ShowTooltip.
#include "jucetalvesklib/src/DeclarativeUI/Tooltips/TooltipManager.h"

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

    void ShowTooltip(IViewControlled* inControlled) override;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
