/*
 * Hands out byte blocks from a ring and takes them back strictly in the order they were given out.
 * Allocate moves just the allocation offset and Release just the release offset, so two threads
 * can share the buffer without a lock. Equal offsets mean empty.
 */
#include "wrapperlib/src/TalveskProcessor/MessageArena.h"

#include <stdexcept>

namespace Talvesk::WrapperLib
{
// Left unwritten: a block is read only after its bytes were copied in, and most instances never
// fill the whole ring.
MessageArena::MessageArena() : mBuffer(std::make_unique_for_overwrite<uint8_t[]>(kBufferSize)) {}

uint8_t* MessageArena::Allocate(uint64_t inSize)
{
    if (inSize > kMaxBlockSize)
        return nullptr;
    const uint64_t release = mRelease.load(std::memory_order_acquire);
    uint64_t start = 0;
    if (mAllocation < release)
    {
        // The allocation offset has wrapped and runs behind the oldest block. Landing exactly on
        // the release offset is refused too, as that would look empty: with offsets 4096 and 5000,
        // 904 bytes fail and 903 fit.
        if (mAllocation > kWrapOffset || mAllocation + inSize >= release)
            return nullptr;
        start = mAllocation;
    }
    else if (mAllocation <= kWrapOffset)
        start = mAllocation;
    else if (inSize < release)
        start = 0;
    else
        return nullptr;
    mAllocation = start + inSize;
    return mBuffer.get() + start;
}

void MessageArena::Release(const void* inData, uint64_t inSize)
{
    if (inData == nullptr)
        throw std::logic_error("invalid free");
    const uint64_t release = mRelease.load(std::memory_order_relaxed);
    // Mirrors the wrap in Allocate: once an offset has passed kWrapOffset, the following block was
    // placed at 0.
    const uint64_t expected = ExpectedReleaseOffset(release);
    if (static_cast<const uint8_t*>(inData) != mBuffer.get() + expected)
        throw std::logic_error("double free");
    mRelease.exchange(expected + inSize);
}

void MessageArena::CheckNextRelease(const void* inData) const
{
    const uint64_t expected = ExpectedReleaseOffset(mRelease.load(std::memory_order_relaxed));
    if (static_cast<const uint8_t*>(inData) != mBuffer.get() + expected)
        throw std::logic_error("forgot to free");
}

bool MessageArena::Owns(const void* inData) const
{
    const auto* bytes = static_cast<const uint8_t*>(inData);
    return bytes >= mBuffer.get() && bytes < mBuffer.get() + kBufferSize;
}
} // namespace Talvesk::WrapperLib
