#pragma once
// A periodic timer on a thread of its own: this platform has no per-thread timer messages, and the
// VST3 host's timer must run whether or not an editor is open.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace Talvesk::Tandrel
{
class ITimerCallback
{
public:
    virtual ~ITimerCallback() = default;
    virtual void onTimer() = 0;
};

class CPlatformTimer
{
public:
    // Calls inCallback.onTimer() every inPeriod until destroyed; null when no thread can be
    // started.
    static std::unique_ptr<CPlatformTimer> Create(ITimerCallback& inCallback,
                                                  std::chrono::milliseconds inPeriod);
    // Stops the timer; when it returns, onTimer is not running and will not run again.
    ~CPlatformTimer();
    CPlatformTimer(const CPlatformTimer&) = delete;
    CPlatformTimer& operator=(const CPlatformTimer&) = delete;

private:
    CPlatformTimer(ITimerCallback& inCallback, std::chrono::milliseconds inPeriod);
    void Run();

    ITimerCallback& mCallback;
    std::chrono::milliseconds mPeriod;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStop = false;
    std::thread mThread;
};
} // namespace Talvesk::Tandrel
