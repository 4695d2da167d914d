#pragma once

#include "basictools/platform/Platform.h"

#include <cstdint>

namespace Talvesk::WrapperLib
{
// Times the process call for the load figure. Where the time-stamp counter runs at one rate on
// every core and the kernel keeps time with it, a counter read costs a fraction of a clock read;
// elsewhere it reads the monotonic clock.
class LoadClock
{
public:
    // The counter's rate is measured once per process, on the first call; call it off the audio
    // thread (the mixer does at construction).
    static LoadClock Calibrated();
    // Always reads the monotonic clock.
    static LoadClock Monotonic();
    // Counts the time-stamp counter at the given rate.
    static LoadClock FromCounter(double inNsPerTick);

    uint64_t Now() const
    {
#if defined(__x86_64__) || defined(__i386__)
        if (mCounter)
            return __builtin_ia32_rdtsc();
#endif
        return Platform::MonotonicNanoseconds();
    }
    // Nanoseconds between two readings of Now(); zero if the later one is smaller (a thread moved
    // to a core whose counter lags).
    int64_t Nanoseconds(uint64_t inStart, uint64_t inEnd) const
    {
        if (inEnd <= inStart)
            return 0;
        const uint64_t ticks = inEnd - inStart;
        return mCounter ? static_cast<int64_t>(static_cast<double>(ticks) * mNsPerTick)
                        : static_cast<int64_t>(ticks);
    }
    bool UsesCounter() const
    {
        return mCounter;
    }
    double NanosecondsPerTick() const
    {
        return mNsPerTick;
    }

private:
    bool mCounter = false;
    double mNsPerTick = 1.0;
};
} // namespace Talvesk::WrapperLib
