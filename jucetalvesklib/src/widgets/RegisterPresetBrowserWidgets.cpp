#include "jucetalvesklib/src/widgets/RegisterPresetBrowserWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/BrowserCombobox.h"
#include "jucetalvesklib/src/PresetBrowser/DropPresetComponent.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowser.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
void RegisterPresetBrowserWidgets()
{
    DeclarativeUI::RegisterWidgetCreator("presetbrowser", &PresetBrowser::Create);
    DeclarativeUI::RegisterWidgetCreator("browsercombobox", &BrowserCombobox::Create);
    DeclarativeUI::RegisterWidgetCreator("droppresetcomponent", &DropPresetComponent::Create);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
