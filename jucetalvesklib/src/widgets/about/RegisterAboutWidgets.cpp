/*
 * Registers the panel and the meter as widgets and the colour window as a shared component, all
 * through one batch whose Accepted result is returned to the caller.
 */
#include "jucetalvesklib/src/widgets/about/RegisterAboutWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/about/AboutPanel.h"
#include "jucetalvesklib/src/widgets/about/ColorSelector.h"
#include "jucetalvesklib/src/widgets/about/CpuMeter.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
bool RegisterAboutWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"aboutpanel", {}, 0, &AboutPanel::Create});
    batch.Widget({"cpumeter", {}, 0, &CpuMeter::Create});
    batch.Family(
        DeclarativeUI::RegisterSharedComponentCreator("color_selector", &ColorSelector::Create));
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
