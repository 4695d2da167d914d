#pragma once
// One toolkit thread drives every performance recorder. It runs only while a recorder exists:
// the first to register starts it, the last to leave stops it. Each pass takes the managers
// lock without waiting, so a recorder being created or destroyed never stalls behind a pass
// and the pass is simply skipped. Once the process begins to exit it is stopped, recorders
// alive or not, and never started again.
#include "basictools/platform/ProcessExit.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Talvesk::JuceTalveskLib::Performance
{
class PerformanceManagerImpl;

class PerformanceManagersThread : public juce::Thread
{
public:
    PerformanceManagersThread();
    ~PerformanceManagersThread() override;

    void run() override;

    // True while the thread body runs.
    bool IsRunning() const { return mRunning.load(std::memory_order_acquire); }

    // Appends inManager; starts the thread when it is the only one and the process is not
    // exiting.
    void Register(PerformanceManagerImpl* inManager);
    // Removes every occurrence of inManager; stops the thread, waiting for it, when none is
    // left.
    void Unregister(PerformanceManagerImpl* inManager);
    bool HasManagers();

private:
    std::atomic<bool> mRunning{false};
    std::mutex mLock;
    std::vector<PerformanceManagerImpl*> mManagers; // guarded by mLock
    // Nothing changes the period, so summaries are computed on every pass.
    int64_t mPeriodMs = 0;
    int64_t mNextSummaryNs = 0; // thread only
    Platform::ExitStop mExitStop;
};

// The process's one thread object, built on first use so that a recorder made by another
// module's start-up code never meets it unbuilt.
PerformanceManagersThread& GetPerformanceManagersThread();
} // namespace Talvesk::JuceTalveskLib::Performance
