#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/spectrum/EQSpectrum.h"
#include "jucetalvesklib/src/widgets/spectrum/Spectrum.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
// "filterscreen_lofi" has no rule in the builder's table: LoFiFilterScreen::Create is for the
// builder that creates the filter screens.
void RegisterSpectrumWidgets()
{
    DeclarativeUI::RegisterWidgetCreator("spectrum", &Spectrum::Create);
    DeclarativeUI::RegisterWidgetCreator("eq_spectrum", &EQSpectrum::Create);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
