/*
 * Hands the one name "preset-viewer", with its flag and the address of its Create function, to a
 * local batch and returns the batch's answer as the result.
 */
#include "jucetalvesklib/src/widgets/RegisterPresetInfoWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/PresetInfoViewer.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
bool RegisterPresetInfoWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget(
        {"preset-viewer", {}, DeclarativeUI::kPlaceholderInSecondary, &PresetInfoViewer::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
