/*
 * Offers three roll widgets to the UI builder in one batch, each made by a template instantiated
 * with 1024, and returns whether the batch was accepted, so that a caller can notice a refused
 * registration.
 */
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/rolls/FreePianoRoll.h"
#include "jucetalvesklib/src/widgets/rolls/FreePianoRollRangeDisplay.h"
#include "jucetalvesklib/src/widgets/rolls/FreeVelocityRoll.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
bool RegisterFreeRollWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"freepianoroll", {}, 0, &FreePianoRoll<1024>::Create});
    batch.Widget({"freevelocityroll", {}, 0, &FreeVelocityRoll<1024>::Create});
    batch.Widget({"freepianoroll-range-display", {}, 0, &FreePianoRollRangeDisplay<1024>::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
