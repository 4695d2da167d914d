/*
 * Runs periodic callbacks through an exchangeable clock. ClockTimer keeps the running state and
 * hands start and stop to its clock; the system clock drives it with a toolkit timer that calls
 * back into Tick.
 */
#include "jucetalvesklib/src/widgets/Clock.h"

#include <juce_events/juce_events.h>

namespace Talvesk::JuceTalveskLib
{
struct ClockTimer::Driver : public juce::Timer
{
    explicit Driver(ClockTimer& inOwner) : mOwner(inOwner) {}
    void timerCallback() override { mOwner.Tick(); }
    ClockTimer& mOwner;
};

class SystemClock : public IClock
{
public:
    double GetMilliseconds() const override
    {
        return juce::Time::getMillisecondCounterHiRes();
    }
    void Start(ClockTimer& ioTimer, int32_t inIntervalMs) override
    {
        // Created on first start and kept for restarts; the ClockTimer owns it.
        if (!ioTimer.mDriver)
            ioTimer.mDriver = std::make_unique<ClockTimer::Driver>(ioTimer);
        ioTimer.mDriver->startTimer(inIntervalMs);
    }
    void Stop(ClockTimer& ioTimer) override
    {
        if (ioTimer.mDriver)
            ioTimer.mDriver->stopTimer();
    }
};

IClock& IClock::System()
{
    static SystemClock clock;
    return clock;
}

ClockTimer::ClockTimer(std::function<void()> inTick, IClock& inClock)
    : mTick(std::move(inTick)), mClock(inClock)
{
}

ClockTimer::~ClockTimer()
{
    // The clock is held by reference, so it must outlive the timer.
    Stop();
}

void ClockTimer::Start(int32_t inIntervalMs)
{
    mInterval = inIntervalMs < 1 ? 1 : inIntervalMs;
    // Set before the clock starts, so a clock that ticks at once is not ignored.
    mRunning = true;
    mClock.Start(*this, mInterval);
}

void ClockTimer::Stop()
{
    if (!mRunning)
        return;
    mRunning = false;
    mClock.Stop(*this);
}

void ClockTimer::Tick()
{
    // A tick that arrives after Stop is dropped, and an empty callback is never called.
    if (mRunning && mTick)
        mTick();
}
} // namespace Talvesk::JuceTalveskLib
