#pragma once
// What a Linux run loop (Steinberg::Linux::IRunLoop) keeps for a plug-in: the handlers of its
// file descriptors and its timers, each held by a reference, and one pass that calls the
// handlers of the ready descriptors and the due timers. For the frames that serve a run loop on
// a host's thread: the VST2 entry's editor frame (on effEditIdle) and our test hosts' frames.
#include <pluginterfaces/gui/iplugview.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include <poll.h>

namespace Talvesk::WrapperLib
{
class RunLoopHandlers
{
public:
    using IEventHandler = Steinberg::Linux::IEventHandler;
    using ITimerHandler = Steinberg::Linux::ITimerHandler;
    using tresult = Steinberg::tresult;

    RunLoopHandlers() = default;
    RunLoopHandlers(const RunLoopHandlers&) = delete;
    RunLoopHandlers& operator=(const RunLoopHandlers&) = delete;
    ~RunLoopHandlers()
    {
        for (const Handler& handler : mHandlers)
            handler.mHandler->release();
        for (const Timer& timer : mTimers)
            timer.mHandler->release();
    }

    tresult Register(IEventHandler* inHandler, Steinberg::Linux::FileDescriptor inFd)
    {
        if (inHandler == nullptr || inFd < 0)
            return Steinberg::kInvalidArgument;
        inHandler->addRef();
        mHandlers.push_back({inHandler, inFd});
        return Steinberg::kResultTrue;
    }
    // Ends every registration of the handler.
    tresult Unregister(IEventHandler* inHandler)
    {
        return Remove(mHandlers, inHandler);
    }
    tresult RegisterTimer(ITimerHandler* inHandler, Steinberg::Linux::TimerInterval inMilliseconds)
    {
        if (inHandler == nullptr || inMilliseconds == 0)
            return Steinberg::kInvalidArgument;
        inHandler->addRef();
        const std::chrono::milliseconds interval(inMilliseconds);
        mTimers.push_back({inHandler, interval, Clock::now() + interval});
        return Steinberg::kResultTrue;
    }
    tresult UnregisterTimer(ITimerHandler* inHandler) { return Remove(mTimers, inHandler); }

    // Waits up to inTimeoutMs (0: not at all) for a ready descriptor, then calls the handlers of
    // the ready ones and the due timers. A call may register or unregister handlers: each is
    // looked up again before it is called.
    void Serve(int inTimeoutMs)
    {
        std::vector<pollfd> polled;
        polled.reserve(mHandlers.size());
        for (const Handler& handler : mHandlers)
            polled.push_back({handler.mFd, POLLIN, 0});
        if (polled.empty())
        {
            if (inTimeoutMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(inTimeoutMs));
        }
        else if (::poll(polled.data(), static_cast<nfds_t>(polled.size()), inTimeoutMs) > 0)
            for (const pollfd& entry : polled)
            {
                const auto handler = std::find_if(mHandlers.begin(), mHandlers.end(),
                                                  [&entry](const Handler& inHandler)
                                                  { return inHandler.mFd == entry.fd; });
                if (entry.revents == 0 || handler == mHandlers.end())
                    continue;
                IEventHandler* target = handler->mHandler;
                target->addRef();
                target->onFDIsSet(entry.fd);
                target->release();
            }
        const auto now = Clock::now();
        std::vector<ITimerHandler*> due;
        for (Timer& timer : mTimers)
            if (now >= timer.mDue)
            {
                timer.mDue = now + timer.mInterval;
                due.push_back(timer.mHandler);
            }
        for (ITimerHandler* timer : due)
            if (std::any_of(mTimers.begin(), mTimers.end(),
                            [timer](const Timer& inTimer) { return inTimer.mHandler == timer; }))
                timer->onTimer();
    }

    size_t HandlerCount() const { return mHandlers.size(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Handler
    {
        IEventHandler* mHandler;
        int mFd;
    };
    struct Timer
    {
        ITimerHandler* mHandler;
        std::chrono::milliseconds mInterval;
        Clock::time_point mDue;
    };

    template <typename Entry, typename Target>
    static tresult Remove(std::vector<Entry>& ioEntries, Target* inTarget)
    {
        const auto gone = std::remove_if(ioEntries.begin(), ioEntries.end(),
                                         [inTarget](const Entry& inEntry)
                                         { return inEntry.mHandler == inTarget; });
        std::for_each(gone, ioEntries.end(), [](const Entry& inEntry) { inEntry.mHandler->release(); });
        ioEntries.erase(gone, ioEntries.end());
        return Steinberg::kResultTrue;
    }

    std::vector<Handler> mHandlers;
    std::vector<Timer> mTimers;
};
} // namespace Talvesk::WrapperLib
