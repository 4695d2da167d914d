#pragma once
// Long buffers taken straight from the system's page mapping. A heap block puts the allocator's
// header into its first page (and the next block's behind its last) or reuses memory already
// resident; here a page becomes resident only when the buffer first writes it, so the lines of
// an effect that never runs cost address space, no memory.
// Short buffers share reserved chunks, long ones get a mapping each. Thread-safe (a lock);
// not while processing: taking and giving back storage may make system calls.
#include <cstddef>
#include <memory>

namespace Talvesk::dsp
{
// From one page up a buffer takes page storage.
inline constexpr std::size_t kPageStorageMinBytes = 4096;

// At least inBytes of zeroed, page-aligned memory (inBytes > 0); throws std::bad_alloc. Not
// resident until written.
void* MapPages(std::size_t inBytes);
// Gives back what MapPages(inBytes) answered (its pages leave memory at once).
void UnmapPages(void* inPointer, std::size_t inBytes) noexcept;
// At least inBytes (0 < inBytes < a page) of zeroed memory aligned to 64 bytes, cut with others
// from shared pages; throws std::bad_alloc. Not resident until it or a neighbour is written.
void* MapSmall(std::size_t inBytes);
// Gives back what MapSmall(inBytes) answered, zeroed for the next user.
void UnmapSmall(void* inPointer, std::size_t inBytes) noexcept;

// Frees what NewPageStorage made: page storage of mappedBytes (below a page: shared pages).
template <typename T> struct PageStorageRelease
{
    std::size_t mappedBytes = 0;
    void operator()(T* inValues) const noexcept
    {
        if (mappedBytes >= kPageStorageMinBytes)
            UnmapPages(inValues, mappedBytes);
        else
            UnmapSmall(inValues, mappedBytes);
    }
};
template <typename T> using PageStoragePtr = std::unique_ptr<T[], PageStorageRelease<T>>;

// inCount zero values of a trivial type (null for 0): mapped from a page up, below cut from
// shared pages (the many short buffers of an engine's idle voices stay out of memory as well).
template <typename T> PageStoragePtr<T> NewPageStorage(std::size_t inCount)
{
    static_assert(alignof(T) <= 64);
    if (inCount == 0)
        return PageStoragePtr<T>();
    const std::size_t bytes = inCount * sizeof(T);
    if (bytes >= kPageStorageMinBytes)
        return PageStoragePtr<T>(static_cast<T*>(MapPages(bytes)), PageStorageRelease<T>{bytes});
    return PageStoragePtr<T>(static_cast<T*>(MapSmall(bytes)), PageStorageRelease<T>{bytes});
}
} // namespace Talvesk::dsp
