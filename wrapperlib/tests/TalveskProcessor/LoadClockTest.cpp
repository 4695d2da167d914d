#include "wrapperlib/src/TalveskProcessor/LoadClock.h"

#include "basictools/platform/Platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Talvesk::WrapperLib
{
namespace
{
// A stretch timed by the load clock and by the monotonic clock around it.
struct Stretch
{
    int64_t mLoadNs;
    int64_t mClockNs;
};

Stretch TimeSleep(const LoadClock& inClock, std::chrono::milliseconds inSleep)
{
    const uint64_t clockStart = Platform::MonotonicNanoseconds();
    const uint64_t start = inClock.Now();
    std::this_thread::sleep_for(inSleep);
    const uint64_t end = inClock.Now();
    const uint64_t clockEnd = Platform::MonotonicNanoseconds();
    return {inClock.Nanoseconds(start, end), static_cast<int64_t>(clockEnd - clockStart)};
}

TEST(LoadClockTest, TimesAStretchAsTheMonotonicClockDoes)
{
    for (const LoadClock& clock : {LoadClock::Calibrated(), LoadClock::Monotonic()})
        for (const int ms : {2, 30})
        {
            SCOPED_TRACE(::testing::Message()
                         << (clock.UsesCounter() ? "counter" : "clock") << ", " << ms << " ms");
            const Stretch s = TimeSleep(clock, std::chrono::milliseconds(ms));
            // Never shorter than the sleep, never longer than the clock reads around it, give or
            // take a 0.5% rate error and a microsecond.
            EXPECT_GE(s.mLoadNs, ms * 1'000'000 * 995 / 1000 - 1000);
            EXPECT_LE(s.mLoadNs, s.mClockNs * 1005 / 1000 + 1000);
        }
}

TEST(LoadClockTest, ConvertsTicksAtItsRateAndNeverGoesBackwards)
{
    struct Case
    {
        LoadClock mClock;
        uint64_t mStart;
        uint64_t mEnd;
        int64_t mNs;
    };
    for (const Case& c : {Case{LoadClock::Monotonic(), 100, 2600, 2500},
                          Case{LoadClock::FromCounter(0.25), 1000, 5000, 1000},
                          Case{LoadClock::FromCounter(0.5), 7, 7, 0},
                          Case{LoadClock::FromCounter(0.5), 9000, 8000, 0},
                          Case{LoadClock::Monotonic(), 5000, 4000, 0}})
        EXPECT_EQ(c.mClock.Nanoseconds(c.mStart, c.mEnd), c.mNs)
            << c.mStart << " to " << c.mEnd << " at " << c.mClock.NanosecondsPerTick();
}

TEST(LoadClockTest, TheCalibratedRateIsMeasuredOnce)
{
    const LoadClock a = LoadClock::Calibrated();
    const LoadClock b = LoadClock::Calibrated();
    EXPECT_EQ(a.UsesCounter(), b.UsesCounter());
    EXPECT_EQ(a.NanosecondsPerTick(), b.NanosecondsPerTick());
    if (!a.UsesCounter())
    {
        EXPECT_EQ(a.NanosecondsPerTick(), 1.0);
    }
}
} // namespace
} // namespace Talvesk::WrapperLib
