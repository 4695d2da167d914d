#pragma once
// A clock for widget tests: time moves only when the test steps it, and every running timer
// whose period falls inside the step ticks at its due times, earliest first.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "jucetalvesklib/src/widgets/Clock.h"

namespace Talvesk::Test
{
class ManualClock : public JuceTalveskLib::IClock
{
public:
    double GetMilliseconds() const override { return mNow; }
    void Start(JuceTalveskLib::ClockTimer& ioTimer, int32_t inIntervalMs) override
    {
        Stop(ioTimer);
        mTimers.push_back({&ioTimer, inIntervalMs, mNow + inIntervalMs});
    }
    void Stop(JuceTalveskLib::ClockTimer& ioTimer) override
    {
        mTimers.erase(std::remove_if(mTimers.begin(), mTimers.end(),
                                     [&](const Entry& e) { return e.mTimer == &ioTimer; }),
                      mTimers.end());
    }

    // Advances by inMilliseconds, ticking each due timer at its due time.
    void Step(double inMilliseconds)
    {
        const double end = mNow + inMilliseconds;
        for (;;)
        {
            auto due = std::min_element(mTimers.begin(), mTimers.end(),
                                        [](const Entry& a, const Entry& b) { return a.mDue < b.mDue; });
            if (due == mTimers.end() || due->mDue > end)
                break;
            mNow = due->mDue;
            due->mDue += due->mInterval;
            JuceTalveskLib::ClockTimer* timer = due->mTimer;
            ++mTicks;
            // The tick may start or stop timers, this one included.
            timer->Tick();
        }
        mNow = end;
    }
    bool IsRunning(const JuceTalveskLib::ClockTimer& inTimer) const
    {
        return std::any_of(mTimers.begin(), mTimers.end(),
                           [&](const Entry& e) { return e.mTimer == &inTimer; });
    }
    size_t GetRunningCount() const { return mTimers.size(); }
    int64_t GetTickCount() const { return mTicks; }

private:
    struct Entry
    {
        JuceTalveskLib::ClockTimer* mTimer;
        int32_t mInterval;
        double mDue;
    };
    std::vector<Entry> mTimers;
    double mNow = 0.0;
    int64_t mTicks = 0;
};
} // namespace Talvesk::Test
