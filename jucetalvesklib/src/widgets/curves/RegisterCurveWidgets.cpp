/*
 * Hands the widget factory a table of element names, each with the static function that creates
 * the widget. The entries go into one batch, and the caller gets a single answer for it. The
 * velocity and note curve editors are not in this batch: each has its own register function, which
 * has to be called separately.
 */
#include "jucetalvesklib/src/widgets/curves/RegisterCurveWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/curves/ADSREnvelope.h"
#include "jucetalvesklib/src/widgets/curves/BasicMultiPointEnvelopEditor.h"
#include "jucetalvesklib/src/widgets/curves/CurveEditor.h"
#include "jucetalvesklib/src/widgets/curves/LoopableMultipointEnvelopEditor.h"
#include "jucetalvesklib/src/widgets/editors/Histogram.h"
#include "jucetalvesklib/src/widgets/meters/Led.h"
#include "jucetalvesklib/src/widgets/opengl/BlurableComponent.h"
#include "jucetalvesklib/src/widgets/rolls/PianoRoll.h"
#include "jucetalvesklib/src/widgets/rolls/PianoRuler.h"
#include "jucetalvesklib/src/widgets/rolls/VelocityRollWithFloatParams.h"
#include "jucetalvesklib/src/widgets/rolls/VelocityViewer.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
bool RegisterCurveWidgets()
{
    UI::RegistrationBatch batch;
    batch.Widget({"histogram", {}, 0, &Histogram::Create});
    batch.Widget({"led", {}, 0, &Led::Create});
    batch.Widget({"curve-editor", {}, 0, &CurveEditor::Create});
    // Sequence editors and their companions.
    batch.Widget({"pianoroll", {}, 0, &PianoRoll::Create});
    batch.Widget({"velocityviewer", {}, 0, &VelocityViewer::Create});
    batch.Widget({"pianoruler", {}, 0, &PianoRuler::Create});
    // Envelope editors.
    batch.Widget({"adsrenvelope", {}, 0, &ADSREnvelope::Create});
    // The element name differs from the class name here, so search for both when tracing this
    // widget.
    batch.Widget({"velocityroll", {}, 0, &VelocityRollWithFloatParams::Create});
    batch.Widget({"blurable-component", {}, 0, &BlurableComponent::Create});
    batch.Widget({"multipoint-envelope-editor", {}, 0, &BasicMultiPointEnvelopEditor::Create});
    batch.Widget(
        {"loopable-multipoint-envelope-editor", {}, 0, &LoopableMultipointEnvelopEditor::Create});
    // The single result covers the whole batch; a false does not tell the caller which element was
    // concerned.
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
