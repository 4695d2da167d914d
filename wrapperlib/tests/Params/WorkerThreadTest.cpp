#include "wrapperlib/src/Params/WorkerThread.h"

#include "basictools/platform/Platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using namespace std::chrono_literals;

// Long enough that a missing call would have happened; only a bound, never a speed check.
constexpr auto kSettle = 200ms;
constexpr auto kGiveUp = 20s;

// Records every call (and the name of the thread it ran on); a held call blocks until released,
// so that wake-ups can be given while the work function runs.
class RecordingWorker : public WorkerThread<RecordingWorker>
{
public:
    ~RecordingWorker() override { Stop(); }

    void HoldCalls(bool inHold)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mHold = inHold;
        mChanged.notify_all();
    }

    // Waits until at least inCount calls have started; false when they never do.
    bool WaitForStarted(size_t inCount)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, kGiveUp, [&] { return mStarted >= inCount; });
    }
    bool WaitForFinished(size_t inCount)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, kGiveUp, [&] { return mNames.size() >= inCount; });
    }

    std::vector<std::string> Names()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mNames;
    }
    size_t Calls() { return Names().size(); }

    // Set before a wake-up: the next call tries to stop the worker from inside.
    bool mStopFromInside = false;
    std::error_code mInsideStopError;

private:
    friend class WorkerThread<RecordingWorker>;

    void Execute()
    {
        if (mStopFromInside)
        {
            mStopFromInside = false;
            try
            {
                Stop();
            }
            catch (const std::system_error& error)
            {
                mInsideStopError = error.code();
            }
        }
        std::unique_lock<std::mutex> lock(mMutex);
        ++mStarted;
        mChanged.notify_all();
        mChanged.wait(lock, [&] { return !mHold; });
        mNames.push_back(Platform::GetCurrentThreadName());
        mChanged.notify_all();
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mHold = false;
    size_t mStarted = 0;
    std::vector<std::string> mNames;
};

TEST(WorkerThread, StopWithoutThreadReturnsAtOnceAndTwiceIsHarmless)
{
    RecordingWorker worker;
    worker.Stop();
    worker.Stop();
    EXPECT_EQ(worker.Calls(), 0u);
    EXPECT_FALSE(worker.IsRunning());

    worker.Start("Worker");
    EXPECT_TRUE(worker.IsRunning());
    std::this_thread::sleep_for(kSettle);
    worker.Stop();
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.Calls(), 1u); // the last call of the first Stop only
}

TEST(WorkerThread, StopOnWaitingWorkerRunsOneLastCallThenEnds)
{
    RecordingWorker worker;
    worker.Start("Worker");
    worker.Wake();
    ASSERT_TRUE(worker.WaitForFinished(1));
    std::this_thread::sleep_for(kSettle);
    EXPECT_EQ(worker.Calls(), 1u);

    worker.Stop();
    EXPECT_EQ(worker.Calls(), 2u);
    EXPECT_FALSE(worker.IsRunning());
}

// Wake-ups given while the work function runs (the worker is not waiting) collapse into exactly
// one further call, however many there were.
TEST(WorkerThread, WakeUpsDuringACallGiveExactlyOneMoreCall)
{
    for (int wakes : {1, 3})
    {
        SCOPED_TRACE(wakes);
        RecordingWorker worker;
        worker.Start("Worker");
        worker.HoldCalls(true);
        worker.Wake();
        ASSERT_TRUE(worker.WaitForStarted(1));
        for (int i = 0; i < wakes; ++i)
            worker.Wake();
        worker.HoldCalls(false);

        ASSERT_TRUE(worker.WaitForFinished(2));
        std::this_thread::sleep_for(kSettle);
        EXPECT_EQ(worker.Calls(), 2u);
        worker.Stop();
        EXPECT_EQ(worker.Calls(), 3u);
    }
}

// A Stop that arrives while the work function runs sets the flag before the worker waits
// again: the worker ends after that call, with no extra pass.
TEST(WorkerThread, StopDuringACallEndsAfterIt)
{
    RecordingWorker worker;
    worker.Start("Worker");
    worker.HoldCalls(true);
    worker.Wake();
    ASSERT_TRUE(worker.WaitForStarted(1));
    std::thread stopper([&] { worker.Stop(); });
    std::this_thread::sleep_for(kSettle);
    worker.HoldCalls(false);
    stopper.join();
    EXPECT_EQ(worker.Calls(), 1u);
    EXPECT_FALSE(worker.IsRunning());
}

TEST(WorkerThread, StartOnRunningWorkerStopsItAndStartsAFreshThread)
{
    RecordingWorker worker;
    worker.Start("First");
    std::this_thread::sleep_for(kSettle);
    worker.Start("Second");
    EXPECT_EQ(worker.Names(), std::vector<std::string>{"First"});

    worker.Wake();
    ASSERT_TRUE(worker.WaitForFinished(2));
    std::this_thread::sleep_for(kSettle);
    worker.Stop();
    EXPECT_EQ(worker.Names(), (std::vector<std::string>{"First", "Second", "Second"}));
}

TEST(WorkerThread, ThreadKeepsTheFirstFifteenBytesOfItsName)
{
    RecordingWorker worker;
    worker.Start("AsyncPresetLoader");
    worker.Wake();
    ASSERT_TRUE(worker.WaitForFinished(1));
    worker.Stop();
    EXPECT_EQ(worker.Names().front(), "AsyncPresetLoad");
}

TEST(WorkerThread, StopFromTheWorkerItselfIsRefusedAndTheWorkerGoesOn)
{
    RecordingWorker worker;
    worker.Start("Worker");
    worker.mStopFromInside = true;
    worker.Wake();
    ASSERT_TRUE(worker.WaitForFinished(1));
    EXPECT_EQ(worker.mInsideStopError, std::errc::resource_deadlock_would_occur);
    EXPECT_TRUE(worker.IsRunning());

    worker.Wake();
    ASSERT_TRUE(worker.WaitForFinished(2));
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
}
} // namespace
} // namespace Talvesk::WrapperLib
