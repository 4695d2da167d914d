/*
 * Polls registered file descriptors on the calling thread and passes ready ones to their handlers.
 * Handlers come and go through the register calls, while DriveUntil works in rounds: check the
 * condition, check the time, copy the handler list, poll, call back. A mutex guards the list and
 * is not held during callbacks.
 */
#pragma once
// A host's run loop that a test drives on one of its threads, as a host's UI thread would: the
// handlers registered with it are called for their ready descriptors (timers are taken, never
// run: the toolkit's come through its descriptors).
#include <pluginterfaces/gui/iplugview.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include <poll.h>

namespace Talvesk::Test
{
class FakeRunLoop : public Steinberg::Linux::IRunLoop
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid,
                                                 void** outObject) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(inIid, Steinberg::Linux::IRunLoop::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(inIid, Steinberg::FUnknown::iid))
        {
            addRef();
            *outObject = this;
            return Steinberg::kResultOk;
        }
        *outObject = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefs; }
    // Reaching 0 deletes nothing; the object's lifetime belongs to whoever created it.
    Steinberg::uint32 PLUGIN_API release() override { return --mRefs; }

    Steinberg::tresult PLUGIN_API registerEventHandler(
        Steinberg::Linux::IEventHandler* inHandler, Steinberg::Linux::FileDescriptor inFd) override
    {
        const std::lock_guard lock(mMutex);
        mHandlers.push_back({inHandler, inFd});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API
    unregisterEventHandler(Steinberg::Linux::IEventHandler* inHandler) override
    {
        const std::lock_guard lock(mMutex);
        // Removes each entry of the handler, whichever descriptors it was registered for.
        std::erase_if(mHandlers,
                      [inHandler](const auto& entry) { return entry.first == inHandler; });
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler*,
                                                Steinberg::Linux::TimerInterval) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler*) override
    {
        return Steinberg::kResultOk;
    }

    // Counts registrations, so one handler with two descriptors counts as 2.
    size_t HandlerCount() const
    {
        const std::lock_guard lock(mMutex);
        return mHandlers.size();
    }

    // Services ready descriptors until inDone answers true or the time is up.
    bool DriveUntil(const std::function<bool()>& inDone, std::chrono::milliseconds inTimeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + inTimeout;
        // The condition comes before the deadline, so one that already holds gives true even with
        // a zero timeout.
        while (!inDone())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::vector<std::pair<Steinberg::Linux::IEventHandler*, int>> handlers;
            {
                // Working on a copy lets a callback register or unregister handlers without
                // deadlocking on this mutex.
                const std::lock_guard lock(mMutex);
                handlers = mHandlers;
            }
            std::vector<pollfd> fds;
            for (const auto& entry : handlers)
                fds.push_back({entry.second, POLLIN, 0});
            // The 5 ms limit brings the loop back to inDone and the deadline even if no descriptor
            // becomes ready. An empty list goes straight back to them.
            if (fds.empty() || ::poll(fds.data(), fds.size(), 5) <= 0)
                continue;
            // fds was built in the order of handlers, so index i names the same entry in both.
            for (size_t i = 0; i < fds.size(); ++i)
                if (fds[i].revents != 0)
                    handlers[i].first->onFDIsSet(fds[i].fd);
        }
        return true;
    }

private:
    std::atomic<Steinberg::uint32> mRefs{1};
    mutable std::mutex mMutex;
    std::vector<std::pair<Steinberg::Linux::IEventHandler*, int>> mHandlers;
};
} // namespace Talvesk::Test
