#include "jucetalvesklib/src/widgets/RegisterPresetInfoWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/PresetInfoViewer.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
void RegisterPresetInfoWidgets()
{
    DeclarativeUI::RegisterWidgetCreator("preset-viewer", &PresetInfoViewer::Create);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
