#include "processorsdk/tools/dsp/effects/DelayLine.h"

namespace Talvesk::dsp
{
// The one instance the effects use, compiled once here.
template class DelayLineBase<float>;
} // namespace Talvesk::dsp
