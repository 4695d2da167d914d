#include "jucetalvesklib/src/widgets/curves/RegisterCurveWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/curves/ADSREnvelope.h"
#include "jucetalvesklib/src/widgets/curves/BasicMultiPointEnvelopEditor.h"
#include "jucetalvesklib/src/widgets/curves/BlurableComponent.h"
#include "jucetalvesklib/src/widgets/curves/CurveEditor.h"
#include "jucetalvesklib/src/widgets/curves/Histogram.h"
#include "jucetalvesklib/src/widgets/curves/Led.h"
#include "jucetalvesklib/src/widgets/curves/LoopableMultipointEnvelopEditor.h"
#include "jucetalvesklib/src/widgets/curves/PianoRoll.h"
#include "jucetalvesklib/src/widgets/curves/PianoRuler.h"
#include "jucetalvesklib/src/widgets/curves/VelocityRollWithFloatParams.h"
#include "jucetalvesklib/src/widgets/curves/VelocityViewer.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
void RegisterCurveWidgets()
{
    UI::RegisterWidgetCreator("histogram", &Histogram::Create);
    UI::RegisterWidgetCreator("led", &Led::Create);
    UI::RegisterWidgetCreator("curve-editor", &CurveEditor::Create);
    // Sequence editors and their companions.
    UI::RegisterWidgetCreator("pianoroll", &PianoRoll::Create);
    UI::RegisterWidgetCreator("velocityviewer", &VelocityViewer::Create);
    UI::RegisterWidgetCreator("pianoruler", &PianoRuler::Create);
    // Envelope editors.
    UI::RegisterWidgetCreator("adsrenvelope", &ADSREnvelope::Create);
    UI::RegisterWidgetCreator("velocityroll", &VelocityRollWithFloatParams::Create);
    UI::RegisterWidgetCreator("blurable-component", &BlurableComponent::Create);
    UI::RegisterWidgetCreator("multipoint-envelope-editor", &BasicMultiPointEnvelopEditor::Create);
    UI::RegisterWidgetCreator("loopable-multipoint-envelope-editor", &LoopableMultipointEnvelopEditor::Create);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
