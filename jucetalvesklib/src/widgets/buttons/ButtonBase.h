#pragma once
// What every button of the editor answers, the plain button and the composed ones alike; any
// of them can switch the pages of a tabbed group.
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
class ButtonBase : public DeclarativeUI::SmartComponent, public DeclarativeUI::ITabControl
{
public:
    using SmartComponent::SmartComponent;
    virtual bool GetToggleState() const = 0;
    virtual void SetToggleState(bool inState) = 0;
};
} // namespace Talvesk::JuceTalveskLib
