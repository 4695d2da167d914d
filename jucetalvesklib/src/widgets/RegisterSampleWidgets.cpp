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
void RegisterSampleWidgets()
{
    RegisterSampleViewerCreators();
    RegisterSampleWaveformViewerCreator();
    RegisterWaveformDisplayCreator();
    RegisterZoomRulerCreator();
    RegisterSampleMarkerCreator();
    RegisterTimeRulerCreator();
    RegisterSyncedTimeRulerCreator();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
