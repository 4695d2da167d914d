/*
 * Runs the three effect display registrations as one batch and returns the batch's verdict.
 */
#include "orvcommon/src/gui/effects/RegisterEffectWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "orvcommon/src/gui/effects/DistortionScreen.h"
#include "orvcommon/src/gui/effects/ParamEQ.h"
#include "orvcommon/src/gui/effects/ReverbRoomScreen.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
bool RegisterEffectWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    // Each family is its own statement, so a refusal here does not skip the ones after it.
    batch.Family(RegisterParamEQWidget());
    batch.Family(RegisterDistortionScreenWidget());
    batch.Family(RegisterReverbScreenWidget());
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
