#pragma once
// A Linux run loop (Steinberg::Linux::IRunLoop) as a frame offers it to a plug-in: it keeps the
// handlers of the plug-in's file descriptors and its timers, each held by a reference, and one
// pass (Serve) calls the handlers of the ready descriptors and the due timers. For the frames
// that serve a run loop on a host's thread (RunLoopFrame): the VST2 entry's editor frame (on
// effEditIdle) and our test host's frame.
#include <pluginterfaces/gui/iplugview.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include <poll.h>

namespace Talvesk::WrapperLib
{
class RunLoopHandlers : public Steinberg::Linux::IRunLoop
{
public:
    using IEventHandler = Steinberg::Linux::IEventHandler;
    using ITimerHandler = Steinberg::Linux::ITimerHandler;
    using tresult = Steinberg::tresult;

    RunLoopHandlers() = default;
    RunLoopHandlers(const RunLoopHandlers&) = delete;
    RunLoopHandlers& operator=(const RunLoopHandlers&) = delete;
    virtual ~RunLoopHandlers()
    {
        for (const Handler& handler : mHandlers)
            handler.mHandler->release();
        for (const Timer& timer : mTimers)
            timer.mHandler->release();
    }

    tresult PLUGIN_API registerEventHandler(IEventHandler* inHandler,
                                            Steinberg::Linux::FileDescriptor inFd) override
    {
        if (inHandler == nullptr || inFd < 0)
            return Steinberg::kInvalidArgument;
        inHandler->addRef();
        mHandlers.push_back({inHandler, inFd});
        return Steinberg::kResultTrue;
    }
    // Ends every registration of the handler.
    tresult PLUGIN_API unregisterEventHandler(IEventHandler* inHandler) override
    {
        return Remove(mHandlers, inHandler);
    }
    tresult PLUGIN_API registerTimer(ITimerHandler* inHandler,
                                     Steinberg::Linux::TimerInterval inMilliseconds) override
    {
        if (inHandler == nullptr || inMilliseconds == 0)
            return Steinberg::kInvalidArgument;
        inHandler->addRef();
        const std::chrono::milliseconds interval(inMilliseconds);
        mTimers.push_back({inHandler, interval, Clock::now() + interval});
        return Steinberg::kResultTrue;
    }
    tresult PLUGIN_API unregisterTimer(ITimerHandler* inHandler) override
    {
        return Remove(mTimers, inHandler);
    }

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
// A plug frame that offers that run loop (or not), with its interface queries and its
// reference counts: owned by whoever made it, the counts only tell what the plug-in still holds.
// The frame's own part, resizeView, is its subclass's.
class RunLoopFrame : public Steinberg::IPlugFrame, public RunLoopHandlers
{
public:
    explicit RunLoopFrame(bool inOffersRunLoop) : mOffersRunLoop(inOffersRunLoop) {}

    tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid, void** outObj) override
    {
        using Steinberg::FUnknownPrivate::iidEqual;
        if (outObj == nullptr)
            return Steinberg::kInvalidArgument;
        if (iidEqual(inIid, Steinberg::IPlugFrame::iid) ||
            iidEqual(inIid, Steinberg::FUnknown::iid))
        {
            addRef();
            *outObj = static_cast<Steinberg::IPlugFrame*>(this);
            return Steinberg::kResultOk;
        }
        if (mOffersRunLoop && iidEqual(inIid, Steinberg::Linux::IRunLoop::iid))
        {
            addRef();
            *outObj = static_cast<Steinberg::Linux::IRunLoop*>(this);
            return Steinberg::kResultOk;
        }
        *outObj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefs; }
    Steinberg::uint32 PLUGIN_API release() override { return --mRefs; }
    Steinberg::uint32 References() const { return mRefs.load(); }

private:
    bool mOffersRunLoop;
    std::atomic<Steinberg::uint32> mRefs{1};
};
} // namespace Talvesk::WrapperLib
