/*
 * Joins a freshly built widget to the managers it shares with the rest of the interface.
 * FinishParamBinding takes both from the builder in the request: MIDI learn is set up first, then
 * the tooltip manager goes to RegisterParamTooltip, which may be handed null.
 */
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"
#include "jucetalvesklib/src/widgets/tooltips/ParamTooltipManager.h"

namespace Talvesk::JuceTalveskLib
{
void RegisterParamTooltip(DeclarativeUI::SmartComponent& ioComponent,
                          DeclarativeUI::IViewControlled& ioBinding,
                          DeclarativeUI::ParamTooltipManager* ioManager,
                          const DeclarativeUI::ParametersAttributes& inParams)
{
    if (ioManager == nullptr || !inParams.mParamTooltip)
        return;
    // The mode has three cases: 2 leaves the binding's own popup setting alone, 1 turns the popup
    // on, and any other value turns it off.
    if (inParams.mTooltipPopup != 2)
        ioBinding.SetTooltipPopup(inParams.mTooltipPopup == 1);
    ioBinding.SetTooltipWithDescription(inParams.mTooltipDescription);
    // The settings above are applied on every call, but the manager is asked first so a repeated
    // call does not watch the component twice.
    if (!ioManager->IsWatched(&ioComponent))
        ioManager->Watch(ioComponent, &ioBinding);
}

void FinishParamBinding(DeclarativeUI::WidgetRequest& ioRequest, DeclarativeUI::SmartComponent& ioComponent,
                        DeclarativeUI::IViewControlled& ioBinding,
                        const DeclarativeUI::ParametersAttributes& inParams)
{
    ioBinding.InitMidiAssignables(&ioRequest.mBuilder.GetMidiAssignmentManager(), &ioComponent);
    RegisterParamTooltip(ioComponent, ioBinding, ioRequest.mBuilder.GetShared().mParamTooltipManager,
                         inParams);
}
} // namespace Talvesk::JuceTalveskLib
