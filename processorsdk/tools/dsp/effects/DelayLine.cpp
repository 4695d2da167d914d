#include "processorsdk/tools/dsp/effects/DelayLine.h"

#include "processorsdk/tools/dsp/PageStorage.h"

namespace Talvesk::dsp
{
template <typename T>
typename DelayLineBase<T>::Storage DelayLineBase<T>::NewStorage(std::size_t inCount)
{
    if (inCount == 0)
        return Storage();
    const std::size_t bytes = inCount * sizeof(T);
    if (bytes < kPageStorageMinBytes)
        return Storage(new T[inCount]);
    return Storage(static_cast<T*>(MapPages(bytes)), StorageRelease{bytes});
}

template <typename T> void DelayLineBase<T>::StorageRelease::operator()(T* inSamples) const noexcept
{
    if (mappedBytes > 0)
        UnmapPages(inSamples, mappedBytes);
    else
        delete[] inSamples;
}

// The one instance the effects use, compiled once here.
template class DelayLineBase<float>;
} // namespace Talvesk::dsp
