// The compositions of the curve slope view: every feature set over it, instantiated here once.
#include "jucetalvesklib/src/widgets/sliders/compositions/ComposedSliders.h"

namespace Talvesk::JuceTalveskLib
{
KV_SLIDER_VIEW_INSTANCES(, CurveSlopeSlider)
} // namespace Talvesk::JuceTalveskLib
