#pragma once
// What every button of the editor answers, the plain button and the composed ones alike.
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
class ButtonBase : public DeclarativeUI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    virtual bool GetToggleState() const = 0;
    virtual void SetToggleState(bool inState) = 0;
};
} // namespace Talvesk::JuceTalveskLib
