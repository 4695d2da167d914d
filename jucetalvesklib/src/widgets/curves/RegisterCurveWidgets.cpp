#include "jucetalvesklib/src/widgets/curves/RegisterCurveWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/curves/ADSREnvelope.h"
#include "jucetalvesklib/src/widgets/curves/Histogram.h"
#include "jucetalvesklib/src/widgets/curves/Led.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
void RegisterCurveWidgets()
{
    UI::RegisterWidgetCreator("histogram", &Histogram::Create);
    UI::RegisterWidgetCreator("led", &Led::Create);
    // Envelope editors.
    UI::RegisterWidgetCreator("adsrenvelope", &ADSREnvelope::Create);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
