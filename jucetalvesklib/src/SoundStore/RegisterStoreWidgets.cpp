/*
 * Puts the store's elements into the widget factory in one batch, each under its element name with
 * the static Create function that builds it.
 */
#include "jucetalvesklib/src/SoundStore/RegisterStoreWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/SoundStore/PackInfoViewer.h"
#include "jucetalvesklib/src/SoundStore/PurchasablePacksFilter.h"
#include "jucetalvesklib/src/SoundStore/SoundStore.h"
#include "jucetalvesklib/src/SoundStore/StoreResultList.h"

namespace Talvesk::JuceTalveskLib
{
bool RegisterStoreWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    // An element renamed here needs the same change in every GUI description that uses it.
    batch.Widget({"soundstore", {}, 0, &SoundStore::Create});
    batch.Widget({"pack-info-viewer", {}, 0, &PackInfoViewer::Create});
    batch.Widget({"storeresultlistheader", {}, 0, &StoreResultListHeader::Create});
    batch.Widget({"storeresultlist", {}, 0, &StoreResultList::Create});
    batch.Widget({"purchasablepacksfilter", {}, 0, &PurchasablePacksFilter::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
