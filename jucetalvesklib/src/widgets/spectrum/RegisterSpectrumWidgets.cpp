#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/spectrum/EQSpectrum.h"
#include "jucetalvesklib/src/widgets/spectrum/LoFiFilterScreen.h"
#include "jucetalvesklib/src/widgets/spectrum/Spectrum.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
void RegisterSpectrumWidgets()
{
    DeclarativeUI::RegisterWidgetCreator("spectrum", &Spectrum::Create);
    DeclarativeUI::RegisterWidgetCreator("eq_spectrum", &EQSpectrum::Create);
    DeclarativeUI::RegisterWidgetCreator("filterscreen_lofi", &LoFiFilterScreen::Create);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
