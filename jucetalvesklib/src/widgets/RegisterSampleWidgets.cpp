/*
 * Calls seven registration functions in turn and passes each result to one batch, whose answer is
 * returned; unlike a list of names and Create functions, the entries themselves are left to the
 * called functions.
 */
#include "jucetalvesklib/src/widgets/RegisterSampleWidgets.h"

#include "jucetalvesklib/src/widgets/SampleMarker.h"
#include "jucetalvesklib/src/widgets/SampleViewer.h"
#include "jucetalvesklib/src/widgets/SampleWaveformViewer.h"
#include "jucetalvesklib/src/widgets/SyncedTimeRuler.h"
#include "jucetalvesklib/src/widgets/TimeRuler.h"
#include "jucetalvesklib/src/widgets/WaveformDisplay.h"
#include "jucetalvesklib/src/widgets/ZoomRuler.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
bool RegisterSampleWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    // The call in the argument runs before Family sees its result, and no result is tested here,
    // so a false one does not skip the next call.
    batch.Family(RegisterSampleViewerCreators());
    batch.Family(RegisterSampleWaveformViewerCreator());
    batch.Family(RegisterWaveformDisplayCreator());
    batch.Family(RegisterZoomRulerCreator());
    batch.Family(RegisterSampleMarkerCreator());
    batch.Family(RegisterTimeRulerCreator());
    batch.Family(RegisterSyncedTimeRulerCreator());
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
