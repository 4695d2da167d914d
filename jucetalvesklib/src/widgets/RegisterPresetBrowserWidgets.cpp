/*
 * Pairs three widget names with the Create functions of their classes in a batch made afresh on
 * each call, and returns what that batch reports at the end.
 */
#include "jucetalvesklib/src/widgets/RegisterPresetBrowserWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/BrowserCombobox.h"
#include "jucetalvesklib/src/PresetBrowser/DropPresetComponent.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowser.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
bool RegisterPresetBrowserWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    // Only this entry carries a flag in the third field; the two below pass 0.
    batch.Widget(
        {"presetbrowser", {}, DeclarativeUI::kPlaceholderInSecondary, &PresetBrowser::Create});
    batch.Widget({"browsercombobox", {}, 0, &BrowserCombobox::Create});
    batch.Widget({"droppresetcomponent", {}, 0, &DropPresetComponent::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
