#pragma once
// Fixed-size ring between exactly one producer thread and one consumer thread; every queue
// between the message thread and the audio thread is one of these. It never blocks and never
// allocates after construction: a push on a full ring fails and the caller decides what to do.
//
// N + 1 entries are kept so that "full" and "empty" differ without a shared counter: empty when
// both indexes are equal, full when advancing the write index would reach the read index. Each
// side publishes its own index with release ordering and reads the other's with acquire. The
// read index lives on its own cache line so the two sides do not share one.
//
// The entries are raw bytes until pushed: a fresh ring writes none of its storage, so the pages of
// a large ring no side has used yet (the rings of an unused slot, most of a parameter ring) stay
// out of the process's resident memory; a ring of a page or more maps its storage apart, so no
// allocator header touches a page of it either. The storage is allocated apart from the indexes, so that
// rings kept side by side have their indexes on one page: a consumer that asks several of them
// whether they are empty touches that page only.
#include "wrapperlib/src/TalveskProcessor/PageMapping.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace Talvesk::WrapperLib
{
template <typename Entry, size_t Capacity> class SpscRing
{
    static_assert(std::is_trivially_copyable_v<Entry>, "ring entries are copied as bytes");
    static_assert(Capacity > 0);

public:
    static constexpr size_t kCapacity = Capacity;

    SpscRing() = default;
    ~SpscRing()
    {
        if constexpr (!kMapped)
            ::operator delete(mStorage, std::align_val_t{alignof(Entry)});
    }
    SpscRing(const SpscRing&) = delete;
    SpscRing& operator=(const SpscRing&) = delete;

    // Producer side. False (nothing stored) when the ring holds kCapacity entries.
    bool Push(const Entry& inEntry)
    {
        const uint64_t write = mWrite.load(std::memory_order_relaxed);
        const uint64_t next = Advance(write);
        if (next == mRead.load(std::memory_order_acquire))
            return false;
        std::memcpy(Slot(write), &inEntry, sizeof(Entry));
        mWrite.store(next, std::memory_order_release);
        return true;
    }

    // Producer side: entries that can still be pushed.
    size_t FreeCount() const
    {
        return kCapacity -
               Size(mWrite.load(std::memory_order_relaxed), mRead.load(std::memory_order_acquire));
    }

    // Consumer side. False when the ring is empty.
    bool Pop(Entry& outEntry)
    {
        const uint64_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWrite.load(std::memory_order_acquire))
            return false;
        std::memcpy(&outEntry, Slot(read), sizeof(Entry));
        mRead.store(Advance(read), std::memory_order_release);
        return true;
    }

    // Consumer side: the oldest entry without taking it; null when empty.
    const Entry* Peek() const
    {
        const uint64_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWrite.load(std::memory_order_acquire))
            return nullptr;
        return std::launder(reinterpret_cast<const Entry*>(Slot(read)));
    }

    // Consumer side: drops everything pushed so far (the read index takes the write index it
    // observes).
    void Discard()
    {
        mRead.store(mWrite.load(std::memory_order_acquire), std::memory_order_release);
    }

    // Either side; exact only on the consumer side.
    bool IsEmpty() const
    {
        return mRead.load(std::memory_order_acquire) == mWrite.load(std::memory_order_acquire);
    }
    size_t Count() const
    {
        return Size(mWrite.load(std::memory_order_acquire), mRead.load(std::memory_order_acquire));
    }

private:
    static constexpr uint64_t kSlots = Capacity + 1;
    static uint64_t Advance(uint64_t inIndex) { return inIndex + 1 == kSlots ? 0 : inIndex + 1; }
    static size_t Size(uint64_t inWrite, uint64_t inRead)
    {
        return static_cast<size_t>(inWrite >= inRead ? inWrite - inRead
                                                     : kSlots - inRead + inWrite);
    }

    unsigned char* Slot(uint64_t inIndex) { return mStorage + inIndex * sizeof(Entry); }
    const unsigned char* Slot(uint64_t inIndex) const { return mStorage + inIndex * sizeof(Entry); }

    static constexpr size_t kStorageBytes = sizeof(Entry) * kSlots;
    // From a page up the storage is a mapping of its own (see PageMapping.h): a heap block's
    // headers would make the pages around it resident.
    static constexpr bool kMapped = kStorageBytes >= PageMapping::kPageBytes;
    PageMapping mPages{kMapped ? kStorageBytes : 0};
    // Left unwritten on purpose (see above); an entry is read only after it was pushed.
    unsigned char* const mStorage =
        kMapped ? static_cast<unsigned char*>(mPages.Data())
                : static_cast<unsigned char*>(
                      ::operator new(kStorageBytes, std::align_val_t{alignof(Entry)}));
    std::atomic<uint64_t> mWrite{0};
    alignas(64) std::atomic<uint64_t> mRead{0};
};
} // namespace Talvesk::WrapperLib
