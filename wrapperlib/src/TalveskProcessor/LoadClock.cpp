#include "wrapperlib/src/TalveskProcessor/LoadClock.h"

#include "basictools/platform/Platform.h"

#include <fstream>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define KV_LOAD_CLOCK_COUNTER 1
#endif

namespace Talvesk::WrapperLib
{
namespace
{
#ifdef KV_LOAD_CLOCK_COUNTER
bool CounterIsInvariant()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    // One compiler's header returns int, the other's unsigned.
    if (static_cast<unsigned>(__get_cpuid_max(0x80000000u, nullptr)) < 0x80000007u)
        return false;
    __cpuid(0x80000007u, a, b, c, d);
    if ((d & (1u << 8)) == 0)
        return false;
    // The kernel keeps time with the counter only where it found it in step across cores.
    std::ifstream source("/sys/devices/system/clocksource/clocksource0/current_clocksource");
    std::string name;
    return static_cast<bool>(source >> name) && name == "tsc";
}

// One counter reading with the clock read just before and after; false when the thread was
// interrupted in between.
bool Bracket(uint64_t& outTicks, uint64_t& outNs)
{
    const uint64_t before = Platform::MonotonicNanoseconds();
    outTicks = __rdtsc();
    const uint64_t after = Platform::MonotonicNanoseconds();
    outNs = before + (after - before) / 2;
    return after - before < 2000;
}

LoadClock Measure()
{
    LoadClock clock = LoadClock::Monotonic();
    if (!CounterIsInvariant())
        return clock;
    uint64_t t0 = 0, n0 = 0, t1 = 0, n1 = 0;
    int tries = 0;
    while (!Bracket(t0, n0))
        if (++tries == 50)
            return clock;
    // 200 µs apart: the brackets' few tens of ns make an error well under 0.1%.
    while (Platform::MonotonicNanoseconds() - n0 < 200000)
    {
    }
    tries = 0;
    while (!Bracket(t1, n1))
        if (++tries == 50)
            return clock;
    if (t1 <= t0 || n1 <= n0)
        return clock;
    return LoadClock::FromCounter(static_cast<double>(n1 - n0) / static_cast<double>(t1 - t0));
}
#endif
} // namespace

LoadClock LoadClock::Monotonic()
{
    return LoadClock{};
}

LoadClock LoadClock::FromCounter(double inNsPerTick)
{
    LoadClock clock;
    clock.mCounter = true;
    clock.mNsPerTick = inNsPerTick;
    return clock;
}

LoadClock LoadClock::Calibrated()
{
#ifdef KV_LOAD_CLOCK_COUNTER
    static const LoadClock sClock = Measure();
    return sClock;
#else
    return Monotonic();
#endif
}
} // namespace Talvesk::WrapperLib
