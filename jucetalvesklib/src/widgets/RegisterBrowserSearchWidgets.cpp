/*
 * Pairs four widget names with the static Create functions of their classes in one local batch,
 * then returns the batch's answer; no Create is called here, only its address is passed on.
 */
#include "jucetalvesklib/src/widgets/RegisterBrowserSearchWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/ActiveFiltersComponent.h"
#include "jucetalvesklib/src/PresetBrowser/SearchResultDialog.h"
#include "jucetalvesklib/src/PresetBrowser/SmartSearchBar.h"

namespace Talvesk::JuceTalveskLib
{
bool RegisterBrowserSearchWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"smartsearchbar", {}, 0, &SmartSearchBar::Create});
    // This name has its own class and Create, so changing the entry above leaves it as it is.
    batch.Widget({"smartsearchbarpresetbrowser", {}, 0, &SmartSearchBarPresetBrowser::Create});
    batch.Widget({"search-result-dialog", {}, 0, &SearchResultDialog::Create});
    batch.Widget({"activefilterscomponent", {}, 0, &ActiveFiltersComponent::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
