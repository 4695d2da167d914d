#pragma once
// Counts heap allocations made by the current thread while a ScopedAllocationCheck is alive.
// The counting operator new lives in the test main, so every test executable has it.
#include <cstddef>

namespace Talvesk::Test
{
class ScopedAllocationCheck
{
public:
    ScopedAllocationCheck();
    ~ScopedAllocationCheck();
    ScopedAllocationCheck(const ScopedAllocationCheck&) = delete;
    ScopedAllocationCheck& operator=(const ScopedAllocationCheck&) = delete;

    // Allocations (new, new[], malloc through operator new) since construction on this thread.
    size_t Count() const;

private:
    size_t mStart;
    bool mWasActive;
};

// False in sanitiser builds, whose runtime owns operator new.
bool AllocationCountingAvailable();

namespace Detail
{
size_t& ThreadAllocationCount();
bool& ThreadAllocationCheckActive();
} // namespace Detail
} // namespace Talvesk::Test
