#include "jucetalvesklib/src/widgets/RegisterBrowserSearchWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/ActiveFiltersComponent.h"
#include "jucetalvesklib/src/PresetBrowser/SearchResultDialog.h"
#include "jucetalvesklib/src/PresetBrowser/SmartSearchBar.h"

namespace Talvesk::JuceTalveskLib
{
void RegisterBrowserSearchWidgets()
{
    DeclarativeUI::RegisterWidgetCreator("smartsearchbar", &SmartSearchBar::Create);
    DeclarativeUI::RegisterWidgetCreator("smartsearchbarpresetbrowser",
                                         &SmartSearchBarPresetBrowser::Create);
    DeclarativeUI::RegisterWidgetCreator("search-result-dialog", &SearchResultDialog::Create);
    DeclarativeUI::RegisterWidgetCreator("activefilterscomponent", &ActiveFiltersComponent::Create);
}
} // namespace Talvesk::JuceTalveskLib
