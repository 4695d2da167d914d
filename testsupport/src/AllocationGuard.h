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

// The most heap memory the current thread held at once (allocator's usable sizes) while a
// ScopedHeapPeak is alive, counted from zero at its construction. Blocks freed by other threads
// are not seen: measure single-threaded code.
class ScopedHeapPeak
{
public:
    ScopedHeapPeak();
    ~ScopedHeapPeak();
    ScopedHeapPeak(const ScopedHeapPeak&) = delete;
    ScopedHeapPeak& operator=(const ScopedHeapPeak&) = delete;

    size_t PeakBytes() const;

private:
    bool mWasActive;
};

// False in sanitiser builds, whose runtime owns operator new.
bool AllocationCountingAvailable();

namespace Detail
{
size_t& ThreadAllocationCount();
bool& ThreadAllocationCheckActive();
bool& ThreadHeapTrackActive();
// Live bytes since the tracking started (negative when older blocks were freed) and their peak.
long long& ThreadHeapLive();
long long& ThreadHeapPeak();
} // namespace Detail
} // namespace Talvesk::Test
