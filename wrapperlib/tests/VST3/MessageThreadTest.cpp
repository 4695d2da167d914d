#include "wrapperlib/src/VST3/ControllerMessageThread.h"

#include "testsupport/wrapper/ControllerStateRig.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerState.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <pluginterfaces/gui/iplugview.h>
#include <public.sdk/source/common/memorystream.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>

namespace Talvesk::WrapperLib::StateTest
{
namespace
{
using Steinberg::Linux::IEventHandler;
using Steinberg::Linux::IRunLoop;
using Clock = std::chrono::steady_clock;

// A host's run loop that the test drives on its own thread, as a host's UI thread would.
class FakeRunLoop : public IRunLoop
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid,
                                                 void** outObject) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(inIid, IRunLoop::iid) ||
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
    Steinberg::uint32 PLUGIN_API release() override { return --mRefs; }

    Steinberg::tresult PLUGIN_API registerEventHandler(IEventHandler* inHandler,
                                                       Steinberg::Linux::FileDescriptor inFd) override
    {
        const std::lock_guard lock(mMutex);
        mHandlers.push_back({inHandler, inFd});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterEventHandler(IEventHandler* inHandler) override
    {
        const std::lock_guard lock(mMutex);
        std::erase_if(mHandlers, [inHandler](const auto& entry) { return entry.first == inHandler; });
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

    size_t HandlerCount() const
    {
        const std::lock_guard lock(mMutex);
        return mHandlers.size();
    }

    // Services ready descriptors until inDone answers true or the time is up.
    bool DriveUntil(const std::function<bool()>& inDone, std::chrono::milliseconds inTimeout)
    {
        const auto deadline = Clock::now() + inTimeout;
        while (!inDone())
        {
            if (Clock::now() > deadline)
                return false;
            std::vector<std::pair<IEventHandler*, int>> handlers;
            {
                const std::lock_guard lock(mMutex);
                handlers = mHandlers;
            }
            std::vector<pollfd> fds;
            for (const auto& entry : handlers)
                fds.push_back({entry.second, POLLIN, 0});
            if (fds.empty() || ::poll(fds.data(), fds.size(), 5) <= 0)
                continue;
            for (size_t i = 0; i < fds.size(); ++i)
                if (fds[i].revents != 0)
                    handlers[i].first->onFDIsSet(fds[i].fd);
        }
        return true;
    }

private:
    std::atomic<Steinberg::uint32> mRefs{1};
    mutable std::mutex mMutex;
    std::vector<std::pair<IEventHandler*, int>> mHandlers;
};

// A host context that offers a run loop, or not.
class FakeHostContext : public Steinberg::FUnknown
{
public:
    explicit FakeHostContext(IRunLoop* inRunLoop) : mRunLoop(inRunLoop) {}
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid,
                                                 void** outObject) override
    {
        if (mRunLoop != nullptr && Steinberg::FUnknownPrivate::iidEqual(inIid, IRunLoop::iid))
            return mRunLoop->queryInterface(inIid, outObject);
        *outObject = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    IRunLoop* mRunLoop;
};

// The controller's part that the listener reaches: the state apply and timer 0.
class StateTarget : public IControllerMessageTarget
{
public:
    explicit StateTarget(ControllerState& inState) : mState(inState) {}

    void HandleSetParamValue(int32_t, uint32_t, const ParamValue&) override {}
    void HandleSetParamValueIfChanged(int32_t, uint32_t, const ParamValue&) override {}
    void HandleApplyReceivedState() override
    {
        mAppliedOnMessageThread = ControllerMessageThread::IsOnMessageThread();
        mApplyThread = std::this_thread::get_id();
        mApplied = mState.ApplyReceivedState();
        mApplyDone = true;
    }
    void HandleNotifySlotParameters(int32_t, int32_t) override {}
    void HandleShowUnsupportedSampleRate() override {}
    void HandleLoadMonoStereoDefaultPreset(const ParamValue&) override {}
    void HandleReleaseSwappedEngines() override { ++mTimerTicks; }
    void HandleValidateLongPress() override {}
    void HandleMapTabLongPress() override {}
    juce::Component* GetFocusRequestComponent() override { return nullptr; }
    void HandleAudioPreviewPoll() override {}

    ControllerState& mState;
    std::atomic<bool> mApplyDone{false};
    std::atomic<bool> mApplied{false};
    std::atomic<bool> mAppliedOnMessageThread{false};
    std::thread::id mApplyThread;
    std::atomic<int> mTimerTicks{0};
};

std::string SavedChunk()
{
    FakeStateHost saver;
    saver.mManager.SetCurrent(MakePreset("Restored", "Song", {{"Cutoff", 0.125f}}));
    saver.mManager.mParams = {{"Cutoff", 0.125f}, {"Volume", 0.5f}};
    Steinberg::MemoryStream stream;
    EXPECT_EQ(ControllerState(saver).getState(&stream), Steinberg::kResultOk);
    return std::string(stream.getData(), static_cast<size_t>(stream.getSize()));
}

bool WaitFor(const std::function<bool()>& inDone, std::chrono::milliseconds inTimeout)
{
    const auto deadline = Clock::now() + inTimeout;
    while (!inDone())
    {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class MessageThreadTest : public ::testing::TestWithParam<bool>
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
};
} // namespace

// With no editor open, a state the host gives on one of its threads is applied on the message
// thread, and timer 0 ticks: through our own thread, or through the host's run loop.
TEST_P(MessageThreadTest, StateApplyAndTimersRunWithoutAnEditor)
{
    const bool hostLoop = GetParam();
    FakeRunLoop loop;
    auto claim = ControllerMessageThread::AcquireWithRunLoop(hostLoop ? &loop : nullptr);
    ASSERT_NE(claim, nullptr);
    ASSERT_EQ(ControllerMessageThread::GetMode(),
              hostLoop ? ControllerMessageThread::Mode::HostRunLoop
                       : ControllerMessageThread::Mode::OwnThread);
    EXPECT_EQ(loop.HandlerCount() > 0, hostLoop);
    EXPECT_EQ(ControllerMessageThread::MustHop(), !hostLoop);

    FakeStateHost host;
    host.mManager.SetCurrent(MakePreset("Startup", "Init", {{"Cutoff", 0.9f}}));
    ControllerState state(host);
    StateTarget target(state);
    auto listener = std::make_unique<BaseControllerMessageListener>(&target);
    host.mOnPost = [&listener](int32_t inKind, int32_t inFirst, int32_t inSecond,
                               const ParamValue& inValue) {
        listener->PostOrRun(inKind, inFirst, inSecond, inValue);
    };
    listener->startTimer(kTimerReleaseSwappedEngines, 10);

    const std::string chunk = SavedChunk();
    std::atomic<Steinberg::tresult> answer{Steinberg::kInternalError};
    std::thread hostThread([&] {
        Steinberg::MemoryStream stream;
        Steinberg::int32 written = 0;
        stream.write(const_cast<char*>(chunk.data()), static_cast<Steinberg::int32>(chunk.size()),
                     &written);
        stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        answer = state.setState(&stream);
    });
    hostThread.join();
    EXPECT_EQ(answer.load(), Steinberg::kResultOk);

    const auto done = [&target] { return target.mApplyDone.load() && target.mTimerTicks >= 2; };
    // Hang guards, far beyond the apply and two timer ticks.
    const bool finished = hostLoop ? loop.DriveUntil(done, std::chrono::seconds(60))
                                   : WaitFor(done, std::chrono::seconds(60));
    ASSERT_TRUE(finished);
    EXPECT_TRUE(target.mApplied);
    EXPECT_TRUE(target.mAppliedOnMessageThread);
    EXPECT_EQ(target.mApplyThread == std::this_thread::get_id(), hostLoop);
    EXPECT_EQ(host.mManager.Params().at("Cutoff"), 0.125f);
    EXPECT_EQ(host.mManager.GetCurrentPreset().mId.mName, "Restored");

    // terminate: the listener is detached first, then the claim goes.
    listener->Detach();
    const int ticks = target.mTimerTicks;
    listener.reset();
    claim.reset();
    EXPECT_EQ(ControllerMessageThread::GetMode(), ControllerMessageThread::Mode::None);
    EXPECT_EQ(loop.HandlerCount(), 0u);
    EXPECT_EQ(target.mTimerTicks, ticks);
    // The host's thread is the toolkit's message thread again for its shutdown.
    EXPECT_TRUE(juce::MessageManager::existsAndIsCurrentThread());
}

INSTANTIATE_TEST_SUITE_P(BothModes, MessageThreadTest, ::testing::Values(false, true),
                         [](const auto& inInfo) { return inInfo.param ? "HostRunLoop" : "OwnThread"; });

TEST(MessageThread, TheFirstClaimPicksTheModeFromTheHostContext)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FakeRunLoop loop;
    FakeHostContext withLoop(&loop);
    FakeHostContext withoutLoop(nullptr);
    struct Case
    {
        FakeHostContext* mFirst;
        FakeHostContext* mSecond;
        ControllerMessageThread::Mode mMode;
    };
    const Case cases[] = {
        {&withLoop, &withoutLoop, ControllerMessageThread::Mode::HostRunLoop},
        {&withoutLoop, &withLoop, ControllerMessageThread::Mode::OwnThread},
    };
    for (const Case& test : cases)
    {
        auto first = ControllerMessageThread::Acquire(test.mFirst);
        auto second = ControllerMessageThread::Acquire(test.mSecond);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(ControllerMessageThread::GetMode(), test.mMode);
        first.reset();
        // The mode lasts while any controller holds a claim.
        EXPECT_EQ(ControllerMessageThread::GetMode(), test.mMode);
        second.reset();
        EXPECT_EQ(ControllerMessageThread::GetMode(), ControllerMessageThread::Mode::None);
        EXPECT_EQ(loop.HandlerCount(), 0u);
    }
    EXPECT_TRUE(juce::MessageManager::existsAndIsCurrentThread());
}

TEST(MessageThread, HostCallsHopToOurOwnThread)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FakeRunLoop frame;
    auto claim = ControllerMessageThread::AcquireWithRunLoop(nullptr);
    ASSERT_NE(claim, nullptr);
    // The editor's frame loop is not used in this mode.
    ControllerMessageThread::AddFrameRunLoop(&frame);
    EXPECT_EQ(frame.HandlerCount(), 0u);

    std::thread::id ranOn;
    bool onMessageThread = false;
    ASSERT_TRUE(ControllerMessageThread::CallOnMessageThread([&] {
        ranOn = std::this_thread::get_id();
        onMessageThread = ControllerMessageThread::IsOnMessageThread();
    }));
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(onMessageThread);
    EXPECT_FALSE(ControllerMessageThread::CallOnMessageThread(
        [] { throw std::runtime_error("fails on the message thread"); }));

    // getState from the host's thread gathers the record on the message thread.
    FakeStateHost host;
    host.mManager.SetCurrent(MakePreset("Hopped", "Bank", {}));
    ControllerState state(host);
    Steinberg::MemoryStream stream;
    EXPECT_EQ(state.getState(&stream), Steinberg::kResultOk);
    EXPECT_GT(stream.getSize(), 0);
    ControllerMessageThread::RemoveFrameRunLoop(&frame);
    claim.reset();
}

// A hop's timeout guards against a message thread that hangs, not against a long queue: many
// instances initialising at once on a loaded machine queue behind each other for longer than
// the timeout, and each must still be answered.
TEST(MessageThread, AQueuedHopWaitsWhileTheQueueMovesAndIsAbandonedBehindAHang)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto claim = ControllerMessageThread::AcquireWithRunLoop(nullptr);
    ASSERT_NE(claim, nullptr);
    ASSERT_TRUE(ControllerMessageThread::MustHop());

    // Sixty hops of 50 ms queued ahead: 3 s of work against a span of 2 s, with progress
    // every 50 ms, so only a stall forty times a step could abandon the last one.
    constexpr int kAhead = 60;
    constexpr int32_t kSpanMs = 2000;
    std::vector<std::thread> ahead;
    std::atomic<int> aheadDone{0};
    for (int i = 0; i < kAhead; ++i)
        ahead.emplace_back([&] {
            if (ControllerMessageThread::CallOnMessageThread(
                    [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }, 60000))
                ++aheadDone;
        });
    // Let the queue fill before the measured hop is posted behind it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    bool ran = false;
    EXPECT_TRUE(ControllerMessageThread::CallOnMessageThread([&] { ran = true; }, kSpanMs));
    EXPECT_TRUE(ran);
    for (std::thread& thread : ahead)
        thread.join();
    EXPECT_EQ(aheadDone.load(), kAhead);

    // A hop that holds the message thread: nothing moves, so the one behind it is abandoned
    // after one span and never runs, even once the thread is free again.
    std::mutex gate;
    std::unique_lock held(gate);
    std::atomic<bool> blockerStarted{false};
    std::thread blocker([&] {
        ControllerMessageThread::CallOnMessageThread(
            [&] {
                blockerStarted = true;
                const std::lock_guard wait(gate);
            },
            60000);
    });
    while (!blockerStarted)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bool behindRan = false;
    EXPECT_FALSE(ControllerMessageThread::CallOnMessageThread([&] { behindRan = true; }, 100));
    held.unlock();
    blocker.join();
    // A later hop runs after the abandoned one would have, so it has been skipped by then.
    EXPECT_TRUE(ControllerMessageThread::CallOnMessageThread([] {}, 60000));
    EXPECT_FALSE(behindRan);
    claim.reset();
}

TEST(MessageThread, HandlersFollowTheFrameLoopInHostMode)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FakeRunLoop context;
    FakeRunLoop frame;
    auto claim = ControllerMessageThread::AcquireWithRunLoop(&context);
    ASSERT_NE(claim, nullptr);
    const size_t registered = context.HandlerCount();
    ASSERT_GT(registered, 0u);

    ControllerMessageThread::AddFrameRunLoop(&frame);
    ControllerMessageThread::RemoveFrameRunLoop(&context);
    EXPECT_EQ(context.HandlerCount(), 0u);
    EXPECT_EQ(frame.HandlerCount(), registered);

    // Work posted from another thread runs when the frame's loop is serviced.
    std::atomic<bool> ran{false};
    std::thread poster([&ran] { juce::MessageManager::callAsync([&ran] { ran = true; }); });
    poster.join();
    EXPECT_TRUE(frame.DriveUntil([&ran] { return ran.load(); }, std::chrono::seconds(60)))
        << "hang guard: 60 s";

    ControllerMessageThread::RemoveFrameRunLoop(&frame);
    claim.reset();
    EXPECT_EQ(frame.HandlerCount(), 0u);
}
} // namespace Talvesk::WrapperLib::StateTest
