#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/spectrum/EQSpectrum.h"
#include "jucetalvesklib/src/widgets/spectrum/Spectrum.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
// "filterscreen_lofi" has no rule in the builder's table: LoFiFilterScreen::Create is for the
// builder that creates the filter screens.
bool RegisterSpectrumWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"spectrum", {}, 0, &Spectrum::Create});
    batch.Widget({"eq_spectrum", {}, 0, &EQSpectrum::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
