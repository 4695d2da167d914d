// The compositions of the digit-strip slider view: every feature set over it, instantiated here once.
#include "jucetalvesklib/src/widgets/sliders/compositions/ComposedSliders.h"

namespace Talvesk::JuceTalveskLib
{
KV_SLIDER_VIEW_INSTANCES(, ImageTextSlider)
} // namespace Talvesk::JuceTalveskLib
