// The compositions of the bare slider base: every feature set over it, instantiated here once.
#include "jucetalvesklib/src/widgets/sliders/compositions/ComposedSliders.h"

namespace Talvesk::JuceTalveskLib
{
KV_SLIDER_VIEW_INSTANCES(, ISlider)
} // namespace Talvesk::JuceTalveskLib
