/*
 * Pairs seven widget names with Create functions in a single local batch and returns the batch's
 * answer once the last entry is in. Each name is tied to a class of its own.
 */
#include "jucetalvesklib/src/widgets/RegisterSmartFilledWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledTypes.h"
#include "jucetalvesklib/src/widgets/SmartFilledBankList.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
bool RegisterSmartFilledWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"simplefilledcomponent", {}, 0, &SimpleFilledComponent::Create});
    batch.Widget({"smartfilledcomponent", {}, 0, &SmartFilledComponent::Create});
    batch.Widget({"smartfilledicon", {}, 0, &SmartFilledIcon::Create});
    batch.Widget({"smartfilledtypes", {}, 0, &SmartFilledTypes::Create});
    batch.Widget({"smartfilledwithimage", {}, 0, &SmartFilledWithImage::Create});
    batch.Widget({"editablesmartfilledcomponent", {}, 0, &EditableSmartFilledComponent::Create});
    // SmartFilledBankList.h is the only header here from the widgets folder; the others of these
    // classes' headers sit under PresetBrowser.
    batch.Widget({"smartfilledbanklist", {}, 0, &SmartFilledBankList::Create});
    batch.Widget({"smartfilledbankimage", {}, 0, &SmartFilledBankImage::Create});
    // Read the answer last: an entry added below this line would never be reached.
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
