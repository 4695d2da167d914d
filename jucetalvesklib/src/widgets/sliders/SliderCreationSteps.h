#pragma once
// Two steps of a slider's creation that need no template: the MIDI-learn owner behind the
// builder's MIDI assignment manager, and the parameter tooltip registration.
#include "jucetalvesklib/src/DeclarativeUI/Binding/MidiAssignable.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class IViewControlled;
class ParamTooltipManager;
class SmartComponent;
struct ParametersAttributes;
} // namespace DeclarativeUI
class IMidiAssignmentManager;

// Nothing without a manager or with "param-tooltip" off. Otherwise applies the popup mode (when
// given) and the description flag to the binding and has the manager watch the component,
// once. The component leaves the manager when it is destroyed.
void RegisterParamTooltip(DeclarativeUI::SmartComponent& ioComponent,
                          DeclarativeUI::IViewControlled& ioBinding,
                          DeclarativeUI::ParamTooltipManager* ioManager,
                          const DeclarativeUI::ParametersAttributes& inParams);
} // namespace Talvesk::JuceTalveskLib
