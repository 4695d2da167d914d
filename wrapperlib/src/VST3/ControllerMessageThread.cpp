#include "wrapperlib/src/VST3/ControllerMessageThread.h"

#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"
#include "basictools/platform/ProcessExit.h"
#include "wrapperlib/src/VST3/EditorViewLinux.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/gui/iplugview.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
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

// Events of the toolkit's X connection that a call on it read on its way (a round trip of the
// message thread, a frame swapped on a render thread) wait in its queue while its descriptor
// shows nothing to read: after each descriptor served, they are handed to the toolkit, or a
// click could wait for the next event of the window system.
void DispatchEventsRead(int inServedFd)
{
    const int fd = ToolkitXConnectionWithEventsRead();
    if (fd >= 0 && fd != inServedFd)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
}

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

    // Null when no state exists (before the first use, after the module's last exit).
    static MessageThreadState* Find() { return sInstance.load(std::memory_order_acquire); }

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
        std::unique_lock transition(mTransitionMutex, std::defer_lock);
        if (!IsOwnThread())
            transition.lock();
        std::unique_lock lock(mMutex);
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        if (manager == nullptr)
        {
            TLOG(kCategory, eLogError, "message thread claimed before the GUI toolkit started");
            return false;
        }
        if (mClaims++ > 0)
            return true;
        mThreadName = std::string(inThreadName);
        if (inRunLoop != nullptr)
        {
            manager->setCurrentThreadAsMessageThread();
            mRunLoops.insert(inRunLoop);
            juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(mFdListener);
            mMode.store(ControllerMessageThread::Mode::HostRunLoop);
            AttachLocked();
            TLOG(kCategory, eLogInfo, "message thread: the host's run loop");
        }
        else
        {
            StartOwnThreadLocked();
            mMode.store(ControllerMessageThread::Mode::OwnThread);
            TLOG(kCategory, eLogInfo, "message thread: our own thread");
        }
        return true;
    }

    void Release()
    {
        const bool onOwnThread = IsOwnThread();
        std::unique_lock transition(mTransitionMutex, std::defer_lock);
        if (!onOwnThread)
            transition.lock();
        std::unique_lock lock(mMutex);
        if (mClaims == 0 || --mClaims > 0)
            return;
        switch (mMode.load())
        {
        case ControllerMessageThread::Mode::HostRunLoop:
        case ControllerMessageThread::Mode::FrameRunLoop:
            juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(mFdListener);
            DetachLocked();
            mRunLoops.clear();
            break;
        case ControllerMessageThread::Mode::OwnThread:
            if (onOwnThread)
            {
                // A thread cannot wait for itself: it ends after the work it is doing.
                mStop.store(true);
                mThread.detach();
            }
            else
                StopOwnThreadLocked(lock);
            break;
        case ControllerMessageThread::Mode::None:
            break;
        }
        mMode.store(ControllerMessageThread::Mode::None);
        // The releasing thread (the host's, in terminate) shuts the toolkit down later.
        if (auto* manager = juce::MessageManager::getInstanceWithoutCreating();
            !onOwnThread && manager)
            manager->setCurrentThreadAsMessageThread();
    }

    ControllerMessageThread::Mode GetMode() const { return mMode.load(); }

    bool IsOwnThread() const { return mOwnThreadId.load() == std::this_thread::get_id(); }

    void AddRunLoop(IRunLoop* inRunLoop)
    {
        if (inRunLoop == nullptr)
            return;
        const bool onOwnThread = IsOwnThread();
        std::unique_lock transition(mTransitionMutex, std::defer_lock);
        if (!onOwnThread)
            transition.lock();
        std::unique_lock lock(mMutex);
        switch (mMode.load())
        {
        case ControllerMessageThread::Mode::HostRunLoop:
        case ControllerMessageThread::Mode::FrameRunLoop:
            DetachLocked();
            mRunLoops.insert(inRunLoop);
            AttachLocked();
            break;
        case ControllerMessageThread::Mode::OwnThread:
        {
            if (onOwnThread)
            {
                TLOG(kCategory, eLogWarning,
                     "an editor frame's run loop offered on our own thread is not used");
                break;
            }
            // The caller (the host's UI thread) takes over once our thread has finished the
            // work it is doing; the toolkit's queue waits meanwhile.
            StopOwnThreadLocked(lock);
            if (auto* manager = juce::MessageManager::getInstanceWithoutCreating())
                manager->setCurrentThreadAsMessageThread();
            mRunLoops.insert(inRunLoop);
            juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(mFdListener);
            mMode.store(ControllerMessageThread::Mode::FrameRunLoop);
            AttachLocked();
            TLOG(kCategory, eLogInfo, "message thread: the editor frame's run loop");
            break;
        }
        case ControllerMessageThread::Mode::None:
            break;
        }
    }

    void RemoveRunLoop(IRunLoop* inRunLoop)
    {
        if (inRunLoop == nullptr)
            return;
        std::unique_lock transition(mTransitionMutex, std::defer_lock);
        if (!IsOwnThread())
            transition.lock();
        std::unique_lock lock(mMutex);
        const ControllerMessageThread::Mode mode = mMode.load();
        if (mode != ControllerMessageThread::Mode::HostRunLoop &&
            mode != ControllerMessageThread::Mode::FrameRunLoop)
            return;
        const auto found = mRunLoops.find(inRunLoop);
        if (found == mRunLoops.end())
            return;
        DetachLocked();
        mRunLoops.erase(found);
        if (mode == ControllerMessageThread::Mode::HostRunLoop || !mRunLoops.empty())
        {
            AttachLocked();
            return;
        }
        // The last editor frame went: our thread serves the toolkit again.
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(mFdListener);
        StartOwnThreadLocked();
        mMode.store(ControllerMessageThread::Mode::OwnThread);
        TLOG(kCategory, eLogInfo, "message thread: our own thread again");
    }

    void Reattach()
    {
        const std::lock_guard lock(mMutex);
        const ControllerMessageThread::Mode mode = mMode.load();
        if (mode != ControllerMessageThread::Mode::HostRunLoop &&
            mode != ControllerMessageThread::Mode::FrameRunLoop)
            return;
        DetachLocked();
        AttachLocked();
    }

    RunLoopEventHandler& GetHandler() { return mHandler; }

    void NoteEditorAttached(bool inAttached)
    {
        if (inAttached)
            ++mEditorsAttached;
        else if (mEditorsAttached.fetch_sub(1) <= 0)
            mEditorsAttached.fetch_add(1);
    }
    bool IsEditorAttached() const { return mEditorsAttached.load() > 0; }

    // --- Queued host calls ---------------------------------------------------------------------
    void Enqueue(const void* inOwner, std::function<void()> inCall)
    {
        const std::lock_guard lock(mQueueMutex);
        mQueue.push_back({inOwner, std::move(inCall)});
        mQueued.store(mQueue.size());
    }
    bool TakeFront(std::function<void()>& outCall)
    {
        if (mQueued.load() == 0)
            return false;
        const std::lock_guard lock(mQueueMutex);
        if (mQueue.empty())
            return false;
        outCall = std::move(mQueue.front().mCall);
        mQueue.pop_front();
        mQueued.store(mQueue.size());
        return true;
    }
    void Drop(const void* inOwner)
    {
        std::deque<QueuedCall> dropped;
        {
            const std::lock_guard lock(mQueueMutex);
            const auto kept = std::stable_partition(mQueue.begin(), mQueue.end(),
                                                    [inOwner](const QueuedCall& inCall)
                                                    { return inCall.mOwner != inOwner; });
            std::move(kept, mQueue.end(), std::back_inserter(dropped));
            mQueue.erase(kept, mQueue.end());
            mQueued.store(mQueue.size());
        }
        // What the calls captured goes outside the lock.
    }
    size_t Queued() const { return mQueued.load(); }

private:
    MessageThreadState() = default;

    struct QueuedCall
    {
        const void* mOwner = nullptr;
        std::function<void()> mCall;
    };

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

    // The process exits: our thread serves the toolkit no more. It ends after the work it is
    // doing; the toolkit's statics go only after that.
    void StopOwnThreadForExit()
    {
        mStop.store(true);
        if (IsOwnThread() ||
            !Platform::WaitForStopWithinBound([this]
                                              { return mOwnThreadId.load() == std::thread::id(); }))
            return;
        // The ended thread is joined: the process must not end with it unjoined. Not while a
        // change of mode holds the state: that one joins it.
        std::unique_lock<std::recursive_mutex> lock(mMutex, std::try_to_lock);
        if (lock.owns_lock() && mThread.joinable())
            mThread.join();
    }

    void StartOwnThreadLocked()
    {
        if (Platform::ProcessIsExiting())
            return;
        mStop.store(false);
        // The promise's shared state outlives whichever side finishes first.
        std::promise<void> started;
        std::future<void> isStarted = started.get_future();
        mThread = std::thread(
            [this, started = std::move(started), name = mThreadName]() mutable
            {
                Platform::SetCurrentThreadName(name);
                mOwnThreadId.store(std::this_thread::get_id());
                if (auto* manager = juce::MessageManager::getInstanceWithoutCreating())
                    manager->setCurrentThreadAsMessageThread();
                started.set_value();
                RunOwnThread();
                mOwnThreadId.store(std::thread::id());
            });
        // Whoever posts right after the claim must already find the new message thread.
        isStarted.wait();
    }

    // Not on our own thread. The state's lock is let go while our thread finishes: the work it
    // is doing may ask the state.
    void StopOwnThreadLocked(std::unique_lock<std::recursive_mutex>& ioLock)
    {
        mStop.store(true);
        std::thread thread = std::move(mThread);
        ioLock.unlock();
        if (thread.joinable())
            thread.join();
        ioLock.lock();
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
            // A wake-up with nothing to read still hands over the events read meanwhile.
            if (::poll(polled.data(), static_cast<nfds_t>(polled.size()), kOwnThreadPollMs) > 0)
                for (const pollfd& entry : polled)
                    if (entry.revents != 0 && !mStop.load())
                        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(entry.fd);
            if (!mStop.load())
                DispatchEventsRead(-1);
        }
    }

    // Serialises the changes of mode that start or stop our thread; never taken on our thread.
    std::mutex mTransitionMutex;
    mutable std::recursive_mutex mMutex;
    std::atomic<ControllerMessageThread::Mode> mMode{ControllerMessageThread::Mode::None};
    int mClaims = 0;
    std::string mThreadName;
    std::multiset<IRunLoop*> mRunLoops;
    IRunLoop* mAttached = nullptr;
    RunLoopEventHandler mHandler;
    FdListener mFdListener;
    std::thread mThread;
    std::atomic<std::thread::id> mOwnThreadId{};
    std::atomic<bool> mStop{false};
    std::atomic<int> mEditorsAttached{0};

    std::mutex mQueueMutex;
    std::deque<QueuedCall> mQueue;
    std::atomic<size_t> mQueued{0};
    Platform::ExitStop mExitStop{[this] { StopOwnThreadForExit(); }};
};

void PLUGIN_API RunLoopEventHandler::onFDIsSet(Steinberg::Linux::FileDescriptor inFd)
{
    try
    {
        // A registration the host still calls after the mode changed serves nothing, nor one
        // called while the process exits.
        if (Platform::ProcessIsExiting())
            return;
        const auto mode = MessageThreadState::Get().GetMode();
        if (mode != ControllerMessageThread::Mode::HostRunLoop &&
            mode != ControllerMessageThread::Mode::FrameRunLoop)
            return;
        // The host may call from another of its threads than the one that claimed first.
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        if (manager == nullptr)
            return;
        if (!manager->isThisTheMessageThread())
            manager->setCurrentThreadAsMessageThread();
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(inFd);
        DispatchEventsRead(inFd);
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

// Host threads waiting for a hop: a host call our thread makes meanwhile waits for them.
std::atomic<int> gHostThreadsWaiting{0};
// Set while this thread makes queued host calls: a call the host's callback causes queues
// behind the others.
thread_local bool tDeliveringHostCalls = false;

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

namespace
{
bool WaitForHop(const std::function<void()>& inWork, int32_t inTimeoutMs)
{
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

void RunHostCall(const std::function<void()>& inCall)
{
    try
    {
        inCall();
    }
    catch (const std::exception& e)
    {
        TLOG(kCategory, eLogError, "call to the host failed: " << e.what());
    }
    catch (...)
    {
        TLOG(kCategory, eLogError, "call to the host failed");
    }
}
} // namespace

bool ControllerMessageThread::CallOnMessageThread(const std::function<void()>& inWork,
                                                  int32_t inTimeoutMs)
{
    if (IsOnMessageThread() || juce::MessageManager::getInstanceWithoutCreating() == nullptr ||
        GetMode() == Mode::None)
        return RunGuarded(inWork);
    MessageThreadState& state = MessageThreadState::Get();
    const bool hostThread = !state.IsOwnThread();
    if (hostThread)
        gHostThreadsWaiting.fetch_add(1);
    const bool succeeded = WaitForHop(inWork, inTimeoutMs);
    if (hostThread)
    {
        gHostThreadsWaiting.fetch_sub(1);
        // What the message thread had for the host while this thread waited.
        DeliverHostCalls();
    }
    return succeeded;
}

void ControllerMessageThread::NoteEditorAttached(bool inAttached)
{
    MessageThreadState::Get().NoteEditorAttached(inAttached);
}

void ControllerMessageThread::CallHost(const void* inOwner, std::function<void()> inCall)
{
    if (!inCall)
        return;
    MessageThreadState& state = MessageThreadState::Get();
    const bool now =
        state.IsOwnThread()
            ? state.IsEditorAttached() && gHostThreadsWaiting.load() == 0 && state.Queued() == 0
            : !tDeliveringHostCalls;
    if (!now)
    {
        state.Enqueue(inOwner, std::move(inCall));
        return;
    }
    // Earlier calls go first.
    DeliverHostCalls();
    RunHostCall(inCall);
}

void ControllerMessageThread::DeliverHostCalls()
{
    MessageThreadState& state = MessageThreadState::Get();
    if (tDeliveringHostCalls || state.IsOwnThread() || state.Queued() == 0)
        return;
    tDeliveringHostCalls = true;
    struct Reset
    {
        ~Reset() { tDeliveringHostCalls = false; }
    } reset;
    std::function<void()> call;
    while (state.TakeFront(call))
    {
        RunHostCall(call);
        call = nullptr;
    }
}

void ControllerMessageThread::DropHostCalls(const void* inOwner)
{
    if (MessageThreadState* state = MessageThreadState::Find())
        state->Drop(inOwner);
}

size_t ControllerMessageThread::QueuedHostCalls()
{
    return MessageThreadState::Get().Queued();
}
} // namespace Talvesk::WrapperLib
