/*
 * Registers four tutorial widgets and one action with the UI builder in a single batch, each as a
 * name paired with the function that creates it.
 */
#include "jucetalvesklib/src/Tutorials/RegisterTutorials.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Tutorials/TutoFocusComponent.h"
#include "jucetalvesklib/src/Tutorials/TutoListComponent.h"
#include "jucetalvesklib/src/Tutorials/TutoTextDisplay.h"
#include "jucetalvesklib/src/Tutorials/TutoZoneSelection.h"
#include "jucetalvesklib/src/Tutorials/TutorialAction.h"

namespace Talvesk::JuceTalveskLib::Tutorials
{
namespace
{
// Adapts the factory's single request to the four arguments of TutorialAction::Create, which also
// needs the builder's preset manager and shared data. The widgets' Create functions are registered
// directly.
std::unique_ptr<DeclarativeUI::ISmartComponentListener> CreateRunner(DeclarativeUI::ActionRequest& ioRequest)
{
    return TutorialAction::Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetPresetManager(),
                                  ioRequest.mBuilder.GetShared());
}
} // namespace

bool RegisterTutorials()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"tuto_focus_component", {}, 0, &TutoFocusComponent::Create});
    // Spelled with a hyphen, unlike its neighbours; the names are lookup keys, so changing one
    // breaks UI descriptions that use it.
    batch.Widget({"tuto-list", {}, DeclarativeUI::kOwnChildren, &TutoListComponent::Create});
    batch.Widget({"tuto_text_display", {}, DeclarativeUI::kOwnChildren, &TutoTextDisplay::Create});
    batch.Widget(
        {"tuto_zone_selection", {}, DeclarativeUI::kOwnChildren, &TutoZoneSelection::Create});
    batch.Action({"tuto_action", {}, 0, &CreateRunner});
    // Asked after the last entry, so the one result covers the whole batch.
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Tutorials
