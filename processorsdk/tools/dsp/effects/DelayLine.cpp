#include "processorsdk/tools/dsp/effects/DelayLine.h"

namespace Talvesk::dsp
{
template <typename T> T* DelayLineBase<T>::NewStorage(std::size_t inCount)
{
    return inCount > 0 ? new T[inCount] : nullptr;
}

// The one instance the effects use, compiled once here.
template class DelayLineBase<float>;
} // namespace Talvesk::dsp
