// The compositions of the image knob view: every feature set over it, instantiated here once.
#include "jucetalvesklib/src/widgets/sliders/compositions/ComposedSliders.h"

namespace Talvesk::JuceTalveskLib
{
KV_SLIDER_VIEW_INSTANCES(, SoftImageKnob)
} // namespace Talvesk::JuceTalveskLib
