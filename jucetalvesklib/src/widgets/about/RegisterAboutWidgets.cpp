#include "jucetalvesklib/src/widgets/about/RegisterAboutWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/about/AboutPanel.h"
#include "jucetalvesklib/src/widgets/about/ColorSelector.h"
#include "jucetalvesklib/src/widgets/about/CpuMeter.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
void RegisterAboutWidgets()
{
    DeclarativeUI::RegisterWidgetCreator("aboutpanel", &AboutPanel::Create);
    DeclarativeUI::RegisterWidgetCreator("cpumeter", &CpuMeter::Create);
    DeclarativeUI::RegisterSharedComponentCreator("color_selector", &ColorSelector::Create);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
