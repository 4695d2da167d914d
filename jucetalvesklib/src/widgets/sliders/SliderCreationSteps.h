#pragma once
// Steps of the creation of a slider, and of every other parameter-bound widget, that need no
// template: the MIDI-learn owner behind the builder's MIDI assignment manager, and the parameter
// tooltip registration.
#include "jucetalvesklib/src/DeclarativeUI/Binding/MidiAssignable.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class IViewControlled;
class ParamTooltipManager;
class SmartComponent;
struct ParametersAttributes;
struct WidgetRequest;
} // namespace DeclarativeUI
class IMidiAssignmentManager;

// Nothing without a manager or with "param-tooltip" off. Otherwise applies the popup mode (when
// given) and the description flag to the binding and has the manager watch the component,
// once. The component leaves the manager when it is destroyed.
void RegisterParamTooltip(DeclarativeUI::SmartComponent& ioComponent,
                          DeclarativeUI::IViewControlled& ioBinding,
                          DeclarativeUI::ParamTooltipManager* ioManager,
                          const DeclarativeUI::ParametersAttributes& inParams);
// The last steps of a bound widget built from an element: its MIDI-learn records follow the
// builder's MIDI assignment manager (so it shows the learn overlay and leaves presses to the
// learning), then RegisterParamTooltip.
void FinishParamBinding(DeclarativeUI::WidgetRequest& ioRequest, DeclarativeUI::SmartComponent& ioComponent,
                        DeclarativeUI::IViewControlled& ioBinding,
                        const DeclarativeUI::ParametersAttributes& inParams);
} // namespace Talvesk::JuceTalveskLib
