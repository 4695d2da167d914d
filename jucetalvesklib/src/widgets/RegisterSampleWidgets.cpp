#include "jucetalvesklib/src/widgets/RegisterSampleWidgets.h"

#include "jucetalvesklib/src/widgets/SampleViewer.h"
#include "jucetalvesklib/src/widgets/SampleWaveformViewer.h"
#include "jucetalvesklib/src/widgets/WaveformDisplay.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
void RegisterSampleWidgets()
{
    RegisterSampleViewerCreators();
    RegisterSampleWaveformViewerCreator();
    RegisterWaveformDisplayCreator();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
