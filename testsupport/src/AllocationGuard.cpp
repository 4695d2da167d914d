/*
 * Holds the per-thread switches and counters that the operators in
 * testsupport/main/AllocationHooks.cpp consult, and the scopes that drive them. A scope turns its
 * switch on, the operators then record on that thread, and the destructor puts the earlier switch
 * value back, so an inner scope leaves an outer one active. The heap figures restart at zero with
 * each peak scope.
 */
#include "testsupport/src/AllocationGuard.h"

namespace Talvesk::Test
{
namespace Detail
{
size_t& ThreadAllocationCount()
{
    static thread_local size_t sCount = 0;
    return sCount;
}
bool& ThreadAllocationCheckActive()
{
    static thread_local bool sActive = false;
    return sActive;
}
bool& ThreadHeapTrackActive()
{
    static thread_local bool sActive = false;
    return sActive;
}
long long& ThreadHeapLive()
{
    static thread_local long long sLive = 0;
    return sLive;
}
long long& ThreadHeapPeak()
{
    static thread_local long long sPeak = 0;
    return sPeak;
}
} // namespace Detail

bool AllocationCountingAvailable()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Same condition as around the operators: without them the counters stay at zero and prove
    // nothing.
    return false;
#else
    return true;
#endif
}

ScopedAllocationCheck::ScopedAllocationCheck()
    : mStart(Detail::ThreadAllocationCount()), mWasActive(Detail::ThreadAllocationCheckActive())
{
    Detail::ThreadAllocationCheckActive() = true;
}

ScopedAllocationCheck::~ScopedAllocationCheck() { Detail::ThreadAllocationCheckActive() = mWasActive; }

ScopedHeapPeak::ScopedHeapPeak() : mWasActive(Detail::ThreadHeapTrackActive())
{
    Detail::ThreadHeapLive() = 0;
    Detail::ThreadHeapPeak() = 0;
    Detail::ThreadHeapTrackActive() = true;
}

ScopedHeapPeak::~ScopedHeapPeak()
{
    Detail::ThreadHeapTrackActive() = mWasActive;
}

size_t ScopedHeapPeak::PeakBytes() const
{
    return static_cast<size_t>(Detail::ThreadHeapPeak());
}

// The thread's count runs on across scopes: one opened at 3 reports 2 once it reaches 5.
size_t ScopedAllocationCheck::Count() const { return Detail::ThreadAllocationCount() - mStart; }
} // namespace Talvesk::Test
