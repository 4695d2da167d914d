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
} // namespace Detail

bool AllocationCountingAvailable()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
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

size_t ScopedAllocationCheck::Count() const { return Detail::ThreadAllocationCount() - mStart; }
} // namespace Talvesk::Test
