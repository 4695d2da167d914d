#include "wrapperlib/src/VST3/ControllerMessageThread.h"

#include "testsupport/wrapper/ControllerStateRig.h"
#include "testsupport/wrapper/FakeRunLoop.h"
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
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Talvesk::WrapperLib::StateTest
{
namespace
{
using Steinberg::Linux::IRunLoop;
using ::Talvesk::Test::FakeRunLoop;
using Clock = std::chrono::steady_clock;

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

    void HandleSetParamValue(uint32_t, uint32_t, const ParamValue&) override {}
    void HandleSetParamValueIfChanged(uint32_t, uint32_t, const ParamValue&) override {}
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
    auto claim =
        ControllerMessageThread::AcquireWithRunLoop(hostLoop ? &loop : nullptr, "Test Messages");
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
    host.mOnPost = [&listener](const ControllerMessage& inMessage)
    { listener->PostOrRun(inMessage); };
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
        auto first = ControllerMessageThread::Acquire(test.mFirst, "Test Messages");
        auto second = ControllerMessageThread::Acquire(test.mSecond, "Test Messages");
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
    auto claim = ControllerMessageThread::AcquireWithRunLoop(nullptr, "Test Messages");
    ASSERT_NE(claim, nullptr);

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
    claim.reset();
}

// Without a run loop from the host context, an editor frame's loop makes the host's UI thread
// (here the test's) the message thread: our thread stops, posted work runs when the frame's
// loop is served, and a second frame shares the handlers. When the last frame goes, our own
// thread takes over again.
TEST(MessageThread, AnEditorFrameLoopHandsTheMessageThreadToTheHostUntilItGoes)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto claim = ControllerMessageThread::AcquireWithRunLoop(nullptr, "Test Messages");
    ASSERT_NE(claim, nullptr);
    const auto postedRunsOn = [](FakeRunLoop* inDriven)
    {
        std::atomic<bool> ran{false};
        std::thread::id where;
        std::thread poster(
            [&]
            {
                juce::MessageManager::callAsync(
                    [&]
                    {
                        where = std::this_thread::get_id();
                        ran = true;
                    });
            });
        poster.join();
        const auto done = [&ran] { return ran.load(); };
        // Hang guards only.
        const bool finished = inDriven != nullptr
                                  ? inDriven->DriveUntil(done, std::chrono::seconds(60))
                                  : WaitFor(done, std::chrono::seconds(60));
        return finished ? where : std::thread::id();
    };

    FakeRunLoop frame;
    FakeRunLoop second;
    ControllerMessageThread::AddFrameRunLoop(&frame);
    EXPECT_EQ(ControllerMessageThread::GetMode(), ControllerMessageThread::Mode::FrameRunLoop);
    EXPECT_TRUE(ControllerMessageThread::IsOnMessageThread());
    EXPECT_FALSE(ControllerMessageThread::MustHop());
    const size_t registered = frame.HandlerCount();
    EXPECT_GT(registered, 0u);
    EXPECT_EQ(postedRunsOn(&frame), std::this_thread::get_id());

    ControllerMessageThread::AddFrameRunLoop(&second);
    const size_t both = frame.HandlerCount() + second.HandlerCount();
    EXPECT_EQ(both, registered) << "one loop serves the descriptors";
    ControllerMessageThread::RemoveFrameRunLoop(&frame);
    EXPECT_EQ(frame.HandlerCount(), 0u);
    EXPECT_EQ(second.HandlerCount(), registered);
    EXPECT_EQ(ControllerMessageThread::GetMode(), ControllerMessageThread::Mode::FrameRunLoop);
    EXPECT_EQ(postedRunsOn(&second), std::this_thread::get_id());
    // A loop never added changes nothing.
    ControllerMessageThread::RemoveFrameRunLoop(&frame);
    EXPECT_EQ(second.HandlerCount(), registered);

    ControllerMessageThread::RemoveFrameRunLoop(&second);
    EXPECT_EQ(second.HandlerCount(), 0u);
    EXPECT_EQ(ControllerMessageThread::GetMode(), ControllerMessageThread::Mode::OwnThread);
    EXPECT_TRUE(ControllerMessageThread::MustHop());
    const std::thread::id ours = postedRunsOn(nullptr);
    EXPECT_NE(ours, std::thread::id());
    EXPECT_NE(ours, std::this_thread::get_id());

    // Released while a frame still serves: the releasing thread keeps the toolkit.
    ControllerMessageThread::AddFrameRunLoop(&frame);
    claim.reset();
    EXPECT_EQ(ControllerMessageThread::GetMode(), ControllerMessageThread::Mode::None);
    EXPECT_EQ(frame.HandlerCount(), 0u);
    EXPECT_TRUE(juce::MessageManager::existsAndIsCurrentThread());
    ControllerMessageThread::RemoveFrameRunLoop(&frame);
}

// Calls to the host that our own thread makes wait for a host's thread: the one waiting in a
// hop makes them when the hop ends, or the host's next call does; in the order they were made,
// a call the host's own callback causes after the others. With an editor open on a frame
// without a run loop, and no host thread waiting, our thread calls at once.
TEST(MessageThread, HostCallsFromOurThreadAreMadeOnTheHostsThread)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto claim = ControllerMessageThread::AcquireWithRunLoop(nullptr, "Test Messages");
    ASSERT_NE(claim, nullptr);
    const std::thread::id host = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<std::pair<std::string, std::thread::id>> made;
    const auto record = [&](const std::string& inName)
    {
        return [&, inName]
        {
            const std::lock_guard lock(mutex);
            made.emplace_back(inName, std::this_thread::get_id());
        };
    };
    const int owner = 0;
    const int other = 0;

    // Inside a hop: made by the waiting host thread once the hop ends.
    ASSERT_TRUE(ControllerMessageThread::CallOnMessageThread(
        [&]
        {
            ControllerMessageThread::CallHost(&owner, record("begin"));
            ControllerMessageThread::CallHost(&owner,
                                              [&]
                                              {
                                                  record("perform")();
                                                  // The host's callback asks something that calls
                                                  // the host again.
                                                  ControllerMessageThread::CallHost(
                                                      &owner, record("nested"));
                                              });
            ControllerMessageThread::CallHost(&owner, record("end"));
        }));
    {
        const std::lock_guard lock(mutex);
        ASSERT_EQ(made.size(), 4u);
        const std::vector<std::string> order = {"begin", "perform", "end", "nested"};
        for (size_t i = 0; i < made.size(); ++i)
        {
            EXPECT_EQ(made[i].first, order[i]);
            EXPECT_EQ(made[i].second, host) << made[i].first;
        }
        made.clear();
    }

    // Posted work: queued until the host's next call; a dropped owner's calls never come.
    std::atomic<bool> posted{false};
    juce::MessageManager::callAsync(
        [&]
        {
            ControllerMessageThread::CallHost(&owner, record("restart"));
            ControllerMessageThread::CallHost(&other, record("dropped"));
            posted = true;
        });
    ASSERT_TRUE(WaitFor([&posted] { return posted.load(); }, std::chrono::seconds(60)));
    EXPECT_EQ(ControllerMessageThread::QueuedHostCalls(), 2u);
    ControllerMessageThread::DropHostCalls(&other);
    EXPECT_TRUE(made.empty());
    ControllerMessageThread::DeliverHostCalls();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].first, "restart");
    EXPECT_EQ(made[0].second, host);
    made.clear();

    // An editor open on a frame without a run loop: our thread has nobody to wait for.
    ControllerMessageThread::NoteEditorAttached(true);
    posted = false;
    std::thread::id ours;
    juce::MessageManager::callAsync(
        [&]
        {
            ours = std::this_thread::get_id();
            ControllerMessageThread::CallHost(&owner, record("edit"));
            posted = true;
        });
    ASSERT_TRUE(WaitFor([&posted] { return posted.load(); }, std::chrono::seconds(60)));
    {
        const std::lock_guard lock(mutex);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].second, ours);
    }
    ControllerMessageThread::NoteEditorAttached(false);
    EXPECT_EQ(ControllerMessageThread::QueuedHostCalls(), 0u);
    claim.reset();
}

// A hop's timeout guards against a message thread that hangs, not against a long queue: many
// instances initialising at once on a loaded machine queue behind each other for longer than
// the timeout, and each must still be answered.
TEST(MessageThread, AQueuedHopWaitsWhileTheQueueMovesAndIsAbandonedBehindAHang)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto claim = ControllerMessageThread::AcquireWithRunLoop(nullptr, "Test Messages");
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
    auto claim = ControllerMessageThread::AcquireWithRunLoop(&context, "Test Messages");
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
