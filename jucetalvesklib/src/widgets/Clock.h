#pragma once
// Time and timers of the widgets behind one seam: the toolkit's timers in the editor, a clock
// stepped by hand in tests, so that fades and simulations are checked tick by tick.
#include <cstdint>
#include <functional>
#include <memory>

namespace Talvesk::JuceTalveskLib
{
class ClockTimer;

class IClock
{
public:
    virtual ~IClock() = default;
    // Steady time in milliseconds.
    virtual double GetMilliseconds() const = 0;
    // (Re)starts the timer with the period; Stop on a stopped timer does nothing.
    virtual void Start(ClockTimer& ioTimer, int32_t inIntervalMs) = 0;
    virtual void Stop(ClockTimer& ioTimer) = 0;
    // The toolkit's message-thread timers and steady clock.
    static IClock& System();
};

// A periodic callback on the message thread, run by the clock it was made with.
class ClockTimer
{
public:
    explicit ClockTimer(std::function<void()> inTick, IClock& inClock = IClock::System());
    ~ClockTimer();
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;

    void Start(int32_t inIntervalMs);
    void Stop();
    bool IsRunning() const { return mRunning; }
    int32_t GetInterval() const { return mInterval; }
    IClock& GetClock() const { return mClock; }
    // Called by the clock at each period.
    void Tick();

private:
    friend class SystemClock;
    struct Driver;
    std::function<void()> mTick;
    IClock& mClock;
    std::unique_ptr<Driver> mDriver;
    int32_t mInterval = 0;
    bool mRunning = false;
};
} // namespace Talvesk::JuceTalveskLib
