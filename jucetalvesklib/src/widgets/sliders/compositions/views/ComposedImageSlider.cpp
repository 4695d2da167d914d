// The compositions of the film-strip slider view: every feature set over it, instantiated here once.
#include "jucetalvesklib/src/widgets/sliders/compositions/ComposedSliders.h"

namespace Talvesk::JuceTalveskLib
{
KV_SLIDER_VIEW_INSTANCES(, ImageSlider)
} // namespace Talvesk::JuceTalveskLib
