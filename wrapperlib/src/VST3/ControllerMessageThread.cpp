#include "wrapperlib/src/VST3/ControllerMessageThread.h"

#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/gui/iplugview.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <future>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <poll.h>

// The toolkit's own Linux plug-in glue reaches its event loop through these internal functions;
// the header is not part of the module's public include, and we stay on the installed version.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace Talvesk::WrapperLib
{
namespace
{
constexpr const char* kCategory = "thread";
constexpr int kOwnThreadPollMs = 20;

using Steinberg::Linux::IRunLoop;

// Services the toolkit's file descriptors when the host's run loop says they are ready. One
// object for the process; the host may hold references to it.
class RunLoopEventHandler final : public Steinberg::Linux::IEventHandler
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid,
                                                 void** outObject) override
    {
        if (outObject == nullptr)
            return Steinberg::kInvalidArgument;
        if (Steinberg::FUnknownPrivate::iidEqual(inIid, Steinberg::FUnknown::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(inIid, Steinberg::Linux::IEventHandler::iid))
        {
            addRef();
            *outObject = static_cast<Steinberg::Linux::IEventHandler*>(this);
            return Steinberg::kResultOk;
        }
        *outObject = nullptr;
        return Steinberg::kNoInterface;
    }
    // The object lives with the process's state; the count tells whether a host still holds it.
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefs; }
    Steinberg::uint32 PLUGIN_API release() override { return --mRefs; }
    Steinberg::uint32 References() const { return mRefs.load(); }

    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor inFd) override;

private:
    std::atomic<Steinberg::uint32> mRefs{1};
};

class MessageThreadState;

// Re-registers the descriptors when the toolkit adds or removes one (an editor's display
// connection, for instance).
class FdListener final : public juce::LinuxEventLoopInternal::Listener
{
public:
    void fdCallbacksChanged() override;
};

class MessageThreadState
{
public:
    static MessageThreadState& Get()
    {
        // Not a static object: hosts may call the handler while the process unloads. The
        // module's last exit frees it once unused, so unloading the module leaves nothing behind.
        if (auto* state = sInstance.load(std::memory_order_acquire))
            return *state;
        const std::lock_guard lock(InstanceMutex());
        auto* state = sInstance.load(std::memory_order_relaxed);
        if (state == nullptr)
        {
            state = new MessageThreadState();
            sInstance.store(state, std::memory_order_release);
        }
        return *state;
    }

    static bool DeleteIfUnused()
    {
        const std::lock_guard lock(InstanceMutex());
        auto* state = sInstance.load(std::memory_order_relaxed);
        if (state == nullptr)
            return true;
        {
            const std::lock_guard stateLock(state->mMutex);
            // A claim, our thread or a host's reference to the handler still needs it.
            if (state->mClaims > 0 || state->mThread.joinable() ||
                state->mHandler.References() > 1)
                return false;
        }
        sInstance.store(nullptr, std::memory_order_release);
        delete state;
        return true;
    }

    bool Acquire(IRunLoop* inRunLoop, std::string_view inThreadName)
    {
        const std::lock_guard lock(mMutex);
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        if (manager == nullptr)
        {
            TLOG(kCategory, eLogError, "message thread claimed before the GUI toolkit started");
            return false;
        }
        if (mClaims++ > 0)
            return true;
        if (inRunLoop != nullptr)
        {
            mMode = ControllerMessageThread::Mode::HostRunLoop;
            manager->setCurrentThreadAsMessageThread();
            mRunLoops.insert(inRunLoop);
            juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(mFdListener);
            AttachLocked();
            TLOG(kCategory, eLogInfo, "message thread: the host's run loop");
        }
        else
        {
            mMode = ControllerMessageThread::Mode::OwnThread;
            StartOwnThreadLocked(std::string(inThreadName));
            TLOG(kCategory, eLogInfo, "message thread: our own thread");
        }
        return true;
    }

    void Release()
    {
        std::unique_lock lock(mMutex);
        if (mClaims == 0 || --mClaims > 0)
            return;
        if (mMode == ControllerMessageThread::Mode::HostRunLoop)
        {
            juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(mFdListener);
            DetachLocked();
            mRunLoops.clear();
        }
        else if (mMode == ControllerMessageThread::Mode::OwnThread)
        {
            mStop.store(true);
            std::thread thread = std::move(mThread);
            lock.unlock();
            if (thread.joinable())
                thread.join();
            lock.lock();
            // The releasing thread (the host's, in terminate) shuts the toolkit down later.
            if (auto* manager = juce::MessageManager::getInstanceWithoutCreating())
                manager->setCurrentThreadAsMessageThread();
        }
        mMode = ControllerMessageThread::Mode::None;
    }

    ControllerMessageThread::Mode GetMode() const
    {
        const std::lock_guard lock(mMutex);
        return mMode;
    }

    void AddRunLoop(IRunLoop* inRunLoop)
    {
        const std::lock_guard lock(mMutex);
        if (inRunLoop == nullptr || mMode != ControllerMessageThread::Mode::HostRunLoop)
            return;
        DetachLocked();
        mRunLoops.insert(inRunLoop);
        AttachLocked();
    }

    void RemoveRunLoop(IRunLoop* inRunLoop)
    {
        const std::lock_guard lock(mMutex);
        if (inRunLoop == nullptr || mMode != ControllerMessageThread::Mode::HostRunLoop)
            return;
        const auto found = mRunLoops.find(inRunLoop);
        if (found == mRunLoops.end())
            return;
        DetachLocked();
        mRunLoops.erase(found);
        AttachLocked();
    }

    void Reattach()
    {
        const std::lock_guard lock(mMutex);
        if (mMode != ControllerMessageThread::Mode::HostRunLoop)
            return;
        DetachLocked();
        AttachLocked();
    }

    RunLoopEventHandler& GetHandler() { return mHandler; }

private:
    MessageThreadState() = default;

    static std::mutex& InstanceMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static inline std::atomic<MessageThreadState*> sInstance{nullptr};

    // The descriptors go to the first known loop; a loop cannot unregister single descriptors,
    // so a change re-registers all of them.
    void AttachLocked()
    {
        if (mRunLoops.empty())
            return;
        mAttached = *mRunLoops.begin();
        for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            if (mAttached->registerEventHandler(&mHandler, fd) != Steinberg::kResultOk)
                TLOG(kCategory, eLogWarning, "the host's run loop refused descriptor " << fd);
    }

    void DetachLocked()
    {
        if (mAttached != nullptr)
            mAttached->unregisterEventHandler(&mHandler);
        mAttached = nullptr;
    }

    void StartOwnThreadLocked(std::string inThreadName)
    {
        mStop.store(false);
        // The promise's shared state outlives whichever side finishes first.
        std::promise<void> started;
        std::future<void> isStarted = started.get_future();
        mThread = std::thread(
            [this, started = std::move(started), name = std::move(inThreadName)]() mutable
            {
                Platform::SetCurrentThreadName(name);
                if (auto* manager = juce::MessageManager::getInstanceWithoutCreating())
                    manager->setCurrentThreadAsMessageThread();
                started.set_value();
                RunOwnThread();
            });
        // Whoever posts right after the claim must already find the new message thread.
        isStarted.wait();
    }

    void RunOwnThread()
    {
        std::vector<pollfd> polled;
        while (!mStop.load())
        {
            const std::vector<int> fds = juce::LinuxEventLoopInternal::getRegisteredFds();
            polled.clear();
            for (const int fd : fds)
                polled.push_back({fd, POLLIN, 0});
            if (polled.empty())
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(kOwnThreadPollMs));
                continue;
            }
            if (::poll(polled.data(), static_cast<nfds_t>(polled.size()), kOwnThreadPollMs) <= 0)
                continue;
            for (const pollfd& entry : polled)
                if (entry.revents != 0 && !mStop.load())
                    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(entry.fd);
        }
    }

    mutable std::recursive_mutex mMutex;
    ControllerMessageThread::Mode mMode = ControllerMessageThread::Mode::None;
    int mClaims = 0;
    std::multiset<IRunLoop*> mRunLoops;
    IRunLoop* mAttached = nullptr;
    RunLoopEventHandler mHandler;
    FdListener mFdListener;
    std::thread mThread;
    std::atomic<bool> mStop{false};
};

void PLUGIN_API RunLoopEventHandler::onFDIsSet(Steinberg::Linux::FileDescriptor inFd)
{
    try
    {
        // The host may call from another of its threads than the one that claimed first.
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        if (manager == nullptr)
            return;
        if (!manager->isThisTheMessageThread())
            manager->setCurrentThreadAsMessageThread();
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(inFd);
    }
    catch (const std::exception& e)
    {
        TLOG(kCategory, eLogError, "message handler failed: " << e.what());
    }
    catch (...)
    {
        TLOG(kCategory, eLogError, "message handler failed");
    }
}

void FdListener::fdCallbacksChanged()
{
    MessageThreadState::Get().Reattach();
}

// What a caller waiting in CallOnMessageThread shares with the posted call.
struct PendingCall
{
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mStarted = false;
    bool mFinished = false;
    bool mAbandoned = false;
    bool mSucceeded = false;
};

// Counts the hops the message thread has begun or ended, for every caller: a waiter whose own
// call is still queued keeps waiting while this moves, since a long queue of work (many
// instances initialising at once on a loaded machine) is no hang.
std::atomic<uint64_t> gHopProgress{0};

bool RunGuarded(const std::function<void()>& inWork)
{
    try
    {
        inWork();
        return true;
    }
    catch (const std::exception& e)
    {
        TLOG(kCategory, eLogError, "call on the message thread failed: " << e.what());
    }
    catch (...)
    {
        TLOG(kCategory, eLogError, "call on the message thread failed");
    }
    return false;
}
} // namespace

ControllerMessageThread::Claim::~Claim()
{
    MessageThreadState::Get().Release();
}

std::unique_ptr<ControllerMessageThread::Claim>
ControllerMessageThread::Acquire(Steinberg::FUnknown* inHostContext, std::string_view inThreadName)
{
    IRunLoop* runLoop = nullptr;
    if (inHostContext != nullptr &&
        inHostContext->queryInterface(IRunLoop::iid, reinterpret_cast<void**>(&runLoop)) !=
            Steinberg::kResultOk)
        runLoop = nullptr;
    auto claim = AcquireWithRunLoop(runLoop, inThreadName);
    // The registration holds the pointer; the host context outlives every controller.
    if (runLoop != nullptr)
        runLoop->release();
    return claim;
}

std::unique_ptr<ControllerMessageThread::Claim>
ControllerMessageThread::AcquireWithRunLoop(IRunLoop* inRunLoop, std::string_view inThreadName)
{
    if (!MessageThreadState::Get().Acquire(inRunLoop, inThreadName))
        return nullptr;
    return std::unique_ptr<Claim>(new Claim());
}

bool ControllerMessageThread::ReleaseUnusedState()
{
    return MessageThreadState::DeleteIfUnused();
}

ControllerMessageThread::Mode ControllerMessageThread::GetMode()
{
    return MessageThreadState::Get().GetMode();
}

bool ControllerMessageThread::IsOnMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

void ControllerMessageThread::AddFrameRunLoop(IRunLoop* inRunLoop)
{
    MessageThreadState::Get().AddRunLoop(inRunLoop);
}

void ControllerMessageThread::RemoveFrameRunLoop(IRunLoop* inRunLoop)
{
    MessageThreadState::Get().RemoveRunLoop(inRunLoop);
}

bool ControllerMessageThread::MustHop()
{
    return GetMode() == Mode::OwnThread && !IsOnMessageThread();
}

bool ControllerMessageThread::CallOnMessageThread(const std::function<void()>& inWork,
                                                  int32_t inTimeoutMs)
{
    if (IsOnMessageThread() || juce::MessageManager::getInstanceWithoutCreating() == nullptr ||
        GetMode() == Mode::None)
        return RunGuarded(inWork);

    auto pending = std::make_shared<PendingCall>();
    const bool posted = juce::MessageManager::callAsync([pending, inWork] {
        {
            const std::lock_guard lock(pending->mMutex);
            if (pending->mAbandoned)
                return;
            pending->mStarted = true;
        }
        gHopProgress.fetch_add(1, std::memory_order_relaxed);
        const bool succeeded = RunGuarded(inWork);
        gHopProgress.fetch_add(1, std::memory_order_relaxed);
        {
            const std::lock_guard lock(pending->mMutex);
            pending->mFinished = true;
            pending->mSucceeded = succeeded;
        }
        pending->mDone.notify_all();
    });
    if (!posted)
        return false;

    std::unique_lock lock(pending->mMutex);
    const auto span = std::chrono::milliseconds(std::max(inTimeoutMs, 0));
    uint64_t progress = gHopProgress.load(std::memory_order_relaxed);
    while (!pending->mDone.wait_until(lock, std::chrono::steady_clock::now() + span,
                                      [&pending] { return pending->mFinished; }))
    {
        if (pending->mStarted)
            break;
        // Abandoned only when the message thread moved on no hop for a whole span.
        const uint64_t now = gHopProgress.load(std::memory_order_relaxed);
        if (now == progress)
        {
            pending->mAbandoned = true;
            TLOG(kCategory, eLogError, "the message thread did not answer in time");
            return false;
        }
        progress = now;
    }
    if (!pending->mFinished)
    {
        // Once started the work runs to its end; the caller needs its result.
        pending->mDone.wait(lock, [&pending] { return pending->mFinished; });
    }
    return pending->mSucceeded;
}
} // namespace Talvesk::WrapperLib
