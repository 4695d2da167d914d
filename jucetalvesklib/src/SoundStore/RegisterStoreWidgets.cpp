#include "jucetalvesklib/src/SoundStore/RegisterStoreWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/SoundStore/PackInfoViewer.h"

namespace Talvesk::JuceTalveskLib
{
void RegisterStoreWidgets()
{
    DeclarativeUI::RegisterWidgetCreator("pack-info-viewer", &PackInfoViewer::Create);
}
} // namespace Talvesk::JuceTalveskLib
