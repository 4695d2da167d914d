#include "jucetalvesklib/src/SoundStore/RegisterStoreWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/SoundStore/PackInfoViewer.h"
#include "jucetalvesklib/src/SoundStore/PurchasablePacksFilter.h"
#include "jucetalvesklib/src/SoundStore/SoundStore.h"
#include "jucetalvesklib/src/SoundStore/StoreResultList.h"

namespace Talvesk::JuceTalveskLib
{
void RegisterStoreWidgets()
{
    DeclarativeUI::RegisterWidgetCreator("soundstore", &SoundStore::Create);
    DeclarativeUI::RegisterWidgetCreator("pack-info-viewer", &PackInfoViewer::Create);
    DeclarativeUI::RegisterWidgetCreator("storeresultlistheader", &StoreResultListHeader::Create);
    DeclarativeUI::RegisterWidgetCreator("storeresultlist", &StoreResultList::Create);
    DeclarativeUI::RegisterWidgetCreator("purchasablepacksfilter", &PurchasablePacksFilter::Create);
}
} // namespace Talvesk::JuceTalveskLib
