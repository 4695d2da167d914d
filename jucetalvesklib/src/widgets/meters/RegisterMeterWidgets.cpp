#include "jucetalvesklib/src/widgets/meters/RegisterMeterWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/meters/GraduationComponent.h"
#include "jucetalvesklib/src/widgets/meters/VuMeterPeak.h"
#include "jucetalvesklib/src/widgets/meters/VuMeterViews.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
void RegisterMeterWidgets()
{
    DeclarativeUI::RegisterWidgetCreator("softvumeter", &CreateSoftVuMeter);
    DeclarativeUI::RegisterWidgetCreator("imagevumeter", &CreateImageVuMeter);
    DeclarativeUI::RegisterWidgetCreator("vumeterpeak", &VuMeterPeakDisplay::Create);
    DeclarativeUI::RegisterWidgetCreator("vumeterclip", &VuMeterClip::Create);
    DeclarativeUI::RegisterWidgetCreator("graduation", &GraduationComponent::Create);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
