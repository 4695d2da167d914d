#pragma once
// The tooltip settings of a component, as the tooltip views read them. The component keeps the
// delay in its attribute table; the offsets, side and custom layout are not readable from
// outside it yet and take their defaults here.
#include <cstdint>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
struct TooltipSettings
{
    int32_t mDelayMs = 350;
    int32_t mOffsetX = 1;
    int32_t mOffsetXLeft = 1;
    int32_t mOffsetY = 1;
    bool mOnLeft = false;
    DeclarativeUI::SmartComponent* mContainer = nullptr;
    juce::Point<int> mPopupPosition;
};

inline TooltipSettings GetTooltipSettings(const DeclarativeUI::SmartComponent& inComponent)
{
    TooltipSettings settings;
    if (const auto* delay = inComponent.GetAttributes().FindAttribute("tooltip-delay-ms"))
        if (delay->getter)
            settings.mDelayMs = delay->getter(inComponent).AsInt();
    settings.mPopupPosition = inComponent.GetPopupPosition();
    return settings;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
