#pragma once
// Block buffers: one 16-byte-aligned allocation holding N channels back to back, each rounded up
// to a multiple of 4 floats so block loops can always work on four floats at a time.
// Not while processing: modules call this from SetProcessingSetup.
#include "processorsdk/tools/dsp/PageStorage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace Talvesk::dsp
{
template <typename T, std::size_t Alignment> struct AlignedAllocator
{
    static_assert(Alignment >= alignof(T) && (Alignment & (Alignment - 1)) == 0);
    using value_type = T;
    template <typename U> struct rebind
    {
        using other = AlignedAllocator<U, Alignment>;
    };

    AlignedAllocator() noexcept = default;
    template <typename U> AlignedAllocator(const AlignedAllocator<U, Alignment>&) noexcept {}

    T* allocate(std::size_t inCount)
    {
        return static_cast<T*>(::operator new(inCount * sizeof(T), std::align_val_t(Alignment)));
    }
    void deallocate(T* inPointer, std::size_t) noexcept
    {
        ::operator delete(inPointer, std::align_val_t(Alignment));
    }
    template <typename U> bool operator==(const AlignedAllocator<U, Alignment>&) const noexcept
    {
        return true;
    }
};

using AlignedFloatVector = std::vector<float, AlignedAllocator<float, 16>>;

// The block size rounded up to a multiple of 4 (0 stays 0), as the unsigned formula gives it.
inline constexpr uint32_t RoundedBlockSize(uint32_t inBlockSize)
{
    return ((inBlockSize - 1u) & ~3u) + 4u;
}

// Resizes ioStorage to N zeroed channels of RoundedBlockSize(inBlockSize) floats and points
// outChannels[k] at channel k (null for a block size of 0). Storage that has become larger than
// needed is given back. Answers N.
template <uint32_t N>
uint32_t AllocateBlockBuffers(uint32_t inBlockSize, AlignedFloatVector& ioStorage,
                              float** outChannels)
{
    const uint32_t rounded = RoundedBlockSize(inBlockSize);
    const std::size_t newSize = static_cast<std::size_t>(N) * rounded;
    const std::size_t oldSize = ioStorage.size();
    ioStorage.clear();
    if (newSize == 0)
    {
        AlignedFloatVector().swap(ioStorage);
    }
    else
    {
        // Value-initialised, which zeroes with one block write: resize with a fill value
        // stores float by float (most of a set-up's cost with many voices).
        ioStorage.resize(newSize);
        if (newSize < oldSize && ioStorage.capacity() > newSize)
            ioStorage.shrink_to_fit();
    }
    float* base = ioStorage.empty() ? nullptr : ioStorage.data();
    for (uint32_t k = 0; k < N; ++k)
        outChannels[k] = base != nullptr ? base + static_cast<std::size_t>(k) * rounded : nullptr;
    return N;
}
// Sets inCount floats from ioValues to +0, writing only when one of them is not all zero bits:
// a reset of storage nothing has written since it was made then leaves it out of memory (reading
// pages never written brings none in). The values end the same as after a fill.
inline void ClearBlock(float* ioValues, std::size_t inCount)
{
    if (ioValues == nullptr)
        return;
    uint32_t bits = 0;
    for (std::size_t i = 0; i < inCount; ++i)
    {
        uint32_t word;
        std::memcpy(&word, ioValues + i, sizeof(word));
        bits |= word;
    }
    if (bits != 0)
        std::memset(ioValues, 0, inCount * sizeof(float));
}

// Block buffers that stay out of memory until they are written: page storage from a page up
// (zero without a write), the heap below. For voice modules of which only the sounding ones
// write their buffers. Copies copy the values. Not while processing.
class PageBlockStorage
{
public:
    PageBlockStorage() = default;
    PageBlockStorage(const PageBlockStorage& inOther) { *this = inOther; }
    PageBlockStorage& operator=(const PageBlockStorage& inOther)
    {
        if (this != &inOther)
        {
            AssignZeroed(inOther.mCount);
            if (mCount > 0)
                std::memcpy(mValues.get(), inOther.mValues.get(), mCount * sizeof(float));
        }
        return *this;
    }
    PageBlockStorage(PageBlockStorage&&) noexcept = default;
    PageBlockStorage& operator=(PageBlockStorage&&) noexcept = default;

    float* data() { return mValues.get(); }
    const float* data() const { return mValues.get(); }
    std::size_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }

    // inCount zeroed values; the old ones are given back first, so their storage can serve.
    void AssignZeroed(std::size_t inCount)
    {
        mValues.reset();
        mCount = 0;
        mValues = NewPageStorage<float>(inCount);
        mCount = inCount;
    }

private:
    PageStoragePtr<float> mValues;
    std::size_t mCount = 0;
};

// The same layout in page storage: N zeroed channels of RoundedBlockSize(inBlockSize) floats,
// new storage at every call (a set-up's zeroing touches nothing). Answers N.
template <uint32_t N>
uint32_t AllocateBlockBuffers(uint32_t inBlockSize, PageBlockStorage& ioStorage,
                              float** outChannels)
{
    const uint32_t rounded = inBlockSize == 0 ? 0u : RoundedBlockSize(inBlockSize);
    ioStorage.AssignZeroed(static_cast<std::size_t>(N) * rounded);
    float* base = ioStorage.data();
    for (uint32_t k = 0; k < N; ++k)
        outChannels[k] = base != nullptr ? base + static_cast<std::size_t>(k) * rounded : nullptr;
    return N;
}
} // namespace Talvesk::dsp
