/*
 * Runs a callback on a fixed grid of due times from its own thread; a condition variable lets the
 * destructor cut the wait short.
 */
#include "tandrel/src/vst3/PlatformTimer.h"

#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"

#include <system_error>

namespace Talvesk::Tandrel
{
std::unique_ptr<CPlatformTimer> CPlatformTimer::Create(ITimerCallback& inCallback,
                                                       std::chrono::milliseconds inPeriod)
{
    std::unique_ptr<CPlatformTimer> timer(new CPlatformTimer(inCallback, inPeriod));
    try
    {
        timer->mThread = std::thread([t = timer.get()] { t->Run(); });
    }
    catch (const std::system_error& inError)
    {
        TLOG("fakehost", eLogError, "Timer thread not started: " << inError.what());
        return nullptr;
    }
    return timer;
}

CPlatformTimer::CPlatformTimer(ITimerCallback& inCallback, std::chrono::milliseconds inPeriod)
    : mCallback(inCallback), mPeriod(inPeriod)
{
}

CPlatformTimer::~CPlatformTimer()
{
    {
        // Under the mutex, the change cannot fall between Run's check of mStop and its wait, where
        // the wake-up would be lost.
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
    }
    mWake.notify_all();
    if (mThread.joinable())
        mThread.join();
}

void CPlatformTimer::Run()
{
    Platform::SetCurrentThreadName("tandrel timer");
    std::unique_lock<std::mutex> lock(mMutex);
    auto next = std::chrono::steady_clock::now() + mPeriod;
    while (!mStop)
    {
        if (mWake.wait_until(lock, next, [this] { return mStop; }))
            break;
        // A long callback must not hold up the setting of mStop; the join still waits for it, so
        // onTimer must not destroy the timer.
        lock.unlock();
        mCallback.onTimer();
        lock.lock();
        // With a 50 ms period, a tick due at 100 that ends at 130 is followed by one at 150;
        // ending at 170, by one at 220.
        next += mPeriod;
        const auto now = std::chrono::steady_clock::now();
        if (next < now)
            next = now + mPeriod; // a late tick is not made up for
    }
}
} // namespace Talvesk::Tandrel
