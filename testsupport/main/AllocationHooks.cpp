// Replaces the global allocation functions of test executables so that tests can assert that
// real-time code paths do not allocate.
#include "testsupport/src/AllocationGuard.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <new>


#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace
{
// Backs every operator new below. The count rises before the memory is requested, so a failed
// attempt counts too.
void* CountedAlloc(std::size_t inSize, std::size_t inAlign)
{
    if (Talvesk::Test::Detail::ThreadAllocationCheckActive())
        ++Talvesk::Test::Detail::ThreadAllocationCount();
    // malloc may answer a zero size with null, which would be taken for a failure below, while
    // operator new has to return a real pointer.
    if (inSize == 0)
        inSize = 1;
    void* p = nullptr;
    // The plain forms pass 0 and so use malloc; only stricter alignments need posix_memalign.
    if (inAlign <= alignof(std::max_align_t))
        p = std::malloc(inSize);
    else if (posix_memalign(&p, inAlign, inSize) != 0)
        p = nullptr;
    if (!p)
        throw std::bad_alloc();
    if (Talvesk::Test::Detail::ThreadHeapTrackActive())
    {
        // Usable sizes are counted because a free has only the pointer to measure by. Taking 64
        // and 32 bytes, freeing the 64 and taking 24 leaves live at 56 and peak at 96.
        long long& live = Talvesk::Test::Detail::ThreadHeapLive();
        live += static_cast<long long>(malloc_usable_size(p));
        long long& peak = Talvesk::Test::Detail::ThreadHeapPeak();
        peak = std::max(peak, live);
    }
    return p;
}

void CountedFree(void* inPtr) noexcept
{
    // The size has to be read before the block is freed. The peak needs no update, since a free
    // cannot raise it.
    if (inPtr && Talvesk::Test::Detail::ThreadHeapTrackActive())
        Talvesk::Test::Detail::ThreadHeapLive() -= static_cast<long long>(malloc_usable_size(inPtr));
    std::free(inPtr);
}
} // namespace

void* operator new(std::size_t inSize) { return CountedAlloc(inSize, 0); }
void* operator new[](std::size_t inSize) { return CountedAlloc(inSize, 0); }
void* operator new(std::size_t inSize, std::align_val_t inAlign)
{
    return CountedAlloc(inSize, static_cast<std::size_t>(inAlign));
}
void* operator new[](std::size_t inSize, std::align_val_t inAlign)
{
    return CountedAlloc(inSize, static_cast<std::size_t>(inAlign));
}
void* operator new(std::size_t inSize, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would end the program; callers of this form expect
    // null instead.
    try { return CountedAlloc(inSize, 0); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t inSize, const std::nothrow_t&) noexcept
{
    try { return CountedAlloc(inSize, 0); } catch (...) { return nullptr; }
}
void operator delete(void* inPtr) noexcept { CountedFree(inPtr); }
void operator delete[](void* inPtr) noexcept { CountedFree(inPtr); }
void operator delete(void* inPtr, std::size_t) noexcept { CountedFree(inPtr); }
void operator delete[](void* inPtr, std::size_t) noexcept { CountedFree(inPtr); }
void operator delete(void* inPtr, std::align_val_t) noexcept { CountedFree(inPtr); }
void operator delete[](void* inPtr, std::align_val_t) noexcept { CountedFree(inPtr); }
void operator delete(void* inPtr, std::size_t, std::align_val_t) noexcept { CountedFree(inPtr); }
void operator delete[](void* inPtr, std::size_t, std::align_val_t) noexcept { CountedFree(inPtr); }
#endif
