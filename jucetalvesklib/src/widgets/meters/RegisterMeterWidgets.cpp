/*
 * Makes the meter elements available to the UI builder by pairing each tag name with its factory
 * in a single batch. The return value is the batch's own verdict on the registrations, so a caller
 * can detect a refusal.
 */
#include "jucetalvesklib/src/widgets/meters/RegisterMeterWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/meters/GraduationComponent.h"
#include "jucetalvesklib/src/widgets/meters/VuMeter.h"
#include "jucetalvesklib/src/widgets/meters/VuMeterPeak.h"
#include "jucetalvesklib/src/widgets/meters/VuMeterViews.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
bool RegisterMeterWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    // This entry alone passes kOwnChildren; the others pass 0.
    batch.Widget({"softvumeter", {}, DeclarativeUI::kOwnChildren, &CreateSoftVuMeter});
    batch.Widget({"imagevumeter", {}, 0, &CreateImageVuMeter});
    batch.Widget({"vumeter", {}, 0, &VuMeter::Create});
    batch.Widget({"vumeterpeak", {}, 0, &VuMeterPeakDisplay::Create});
    batch.Widget({"vumeterclip", {}, 0, &VuMeterClip::Create});
    batch.Widget({"graduation", {}, 0, &GraduationComponent::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
