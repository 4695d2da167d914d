#include "processorsdk/tools/dsp/effects/DelayLine.h"

namespace Talvesk::dsp
{
template <typename T>
typename DelayLineBase<T>::Storage DelayLineBase<T>::NewStorage(std::size_t inCount)
{
    return NewPageStorage<T>(inCount);
}

// The one instance the effects use, compiled once here.
template class DelayLineBase<float>;
} // namespace Talvesk::dsp
