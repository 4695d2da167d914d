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
std::unique_ptr<DeclarativeUI::ISmartComponentListener> CreateRunner(DeclarativeUI::ActionRequest& ioRequest)
{
    return TutorialAction::Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetPresetManager(),
                                  ioRequest.mBuilder.GetShared());
}
} // namespace

void RegisterTutorials()
{
    DeclarativeUI::RegisterWidgetCreator("tuto_focus_component", &TutoFocusComponent::Create);
    DeclarativeUI::RegisterWidgetCreator("tuto-list", &TutoListComponent::Create);
    DeclarativeUI::RegisterWidgetCreator("tuto_text_display", &TutoTextDisplay::Create);
    DeclarativeUI::RegisterWidgetCreator("tuto_zone_selection", &TutoZoneSelection::Create);
    DeclarativeUI::RegisterActionCreator("tuto_action", &CreateRunner);
}
} // namespace Talvesk::JuceTalveskLib::Tutorials
