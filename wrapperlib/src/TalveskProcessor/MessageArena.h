#pragma once
// Bump allocator for the engine's output data blocks of one slot. The audio thread copies a
// block in with Allocate and queues it; the message thread hands it over and gives it back
// with Release, in queue order. Blocks therefore leave in the order they came and the arena is
// a ring of bytes: the audio thread owns the allocation offset, the message thread the release
// offset (exchanged atomically on every release, read by the audio thread).
//
// An allocation may start at any offset up to kWrapOffset, so the buffer has room for one more
// block of kMaxBlockSize bytes past it (plus one byte, so that an empty arena and a full one
// never look alike).
#include <atomic>
#include <cstdint>
#include <memory>

namespace Talvesk::WrapperLib
{
class MessageArena
{
public:
    static constexpr uint64_t kWrapOffset = 32768;
    static constexpr uint64_t kMaxBlockSize = 8192;
    static constexpr uint64_t kBufferSize = kWrapOffset + kMaxBlockSize + 1;

    // An unwritten buffer; both offsets 0.
    MessageArena();
    MessageArena(const MessageArena&) = delete;
    MessageArena& operator=(const MessageArena&) = delete;

    // Audio thread. Room for inSize bytes (at most kMaxBlockSize), or null when there is none.
    uint8_t* Allocate(uint64_t inSize);

    // Message thread: gives back the oldest block still out. Throws std::logic_error "invalid
    // free" for a null block and "double free" for a block that is not the oldest one.
    void Release(const void* inData, uint64_t inSize);
    // Message thread: throws std::logic_error "forgot to free" when inData is not where the next
    // release expects the oldest block.
    void CheckNextRelease(const void* inData) const;

    bool Owns(const void* inData) const;
    uint64_t GetAllocationOffset() const { return mAllocation; }
    uint64_t GetReleaseOffset() const { return mRelease.load(); }
    const uint8_t* GetBuffer() const { return mBuffer.get(); }

private:
    uint64_t ExpectedReleaseOffset(uint64_t inRelease) const
    {
        return inRelease <= kWrapOffset ? inRelease : 0;
    }

    std::unique_ptr<uint8_t[]> mBuffer;
    uint64_t mAllocation = 0;
    std::atomic<uint64_t> mRelease{0};
};
} // namespace Talvesk::WrapperLib
