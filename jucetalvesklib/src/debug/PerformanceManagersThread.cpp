#include "jucetalvesklib/src/debug/PerformanceManagersThread.h"

#include "basictools/platform/Platform.h"
#include "basictools/platform/ProcessExit.h"
#include "constants/DeveloperToolStatics.h"
#include "jucetalvesklib/src/debug/PerformanceManagerImpl.h"

#include <algorithm>

namespace Talvesk::JuceTalveskLib::Performance
{
PerformanceManagersThread::PerformanceManagersThread()
    : juce::Thread("PerformanceManagers"),
      mExitStop(
          [this]
          {
              signalThreadShouldExit();
              Platform::WaitForStopWithinBound([this] { return !isThreadRunning(); });
          })
{
}

PerformanceManagersThread::~PerformanceManagersThread()
{
    // Recorders normally stop it; a module unloading with one still alive must not leave the
    // thread running over freed members.
    stopThread(-1);
}

void PerformanceManagersThread::run()
{
    mRunning.store(true, std::memory_order_release);
    // The pass's 1 ms sleep may end up to 1 ms late, so the kernel can fold the wake-up into
    // others': in every instance's process, all the time, it halves this thread's wake-ups. The
    // recorders' rings hold seconds of records.
    Platform::SetCurrentThreadTimerSlack(1000000);
    while (!threadShouldExit())
    {
        {
            std::unique_lock<std::mutex> lock(mLock, std::try_to_lock);
            if (lock.owns_lock())
            {
                for (PerformanceManagerImpl* manager : mManagers)
                {
                    manager->DrainQueues();
                    const int64_t now = DeveloperToolStatics::MonotonicNowNs();
                    if (now >= mNextSummaryNs)
                    {
                        mNextSummaryNs = now + mPeriodMs * 1000000;
                        manager->ComputeSummaries();
                    }
                }
            }
        }
        juce::Thread::sleep(1);
    }
    mRunning.store(false, std::memory_order_release);
}

void PerformanceManagersThread::Register(PerformanceManagerImpl* inManager)
{
    std::lock_guard<std::mutex> lock(mLock);
    mManagers.push_back(inManager);
    if (mManagers.size() == 1 && !Platform::ProcessIsExiting())
        startThread();
}

void PerformanceManagersThread::Unregister(PerformanceManagerImpl* inManager)
{
    std::lock_guard<std::mutex> lock(mLock);
    mManagers.erase(std::remove(mManagers.begin(), mManagers.end(), inManager), mManagers.end());
    if (mManagers.empty())
        stopThread(-1);
}

bool PerformanceManagersThread::HasManagers()
{
    std::lock_guard<std::mutex> lock(mLock);
    return !mManagers.empty();
}

namespace
{
// A host that exits while its audio thread renders ends the process under a live recorder,
// which still asks the thread whether it runs: while one is registered the thread object
// outlives the library's statics, stopped.
class ThreadOwner
{
public:
    ~ThreadOwner()
    {
        if (!mThread->HasManagers())
        {
            delete mThread;
            return;
        }
        mThread->stopThread(-1);
    }
    PerformanceManagersThread* mThread = new PerformanceManagersThread();
};
} // namespace

PerformanceManagersThread& GetPerformanceManagersThread()
{
    static ThreadOwner sOwner;
    return *sOwner.mThread;
}
} // namespace Talvesk::JuceTalveskLib::Performance
