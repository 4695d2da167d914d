/*
 * Keeps discarded engines in a mutex-guarded queue: QueueForDisposal fills it and wakes the
 * thread, whose Execute empties it in one batch.
 */
#include "wrapperlib/src/TalveskProcessor/PluginGC.h"

#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"

namespace Talvesk::WrapperLib
{
PluginGC::PluginGC()
{
    mQueue.reserve(10);
    Stop();
    Start("PluginGC");
}

PluginGC::~PluginGC()
{
    Shutdown();
}

void PluginGC::Shutdown()
{
    Stop();
    std::lock_guard<std::mutex> lock(mQueueMutex);
    for (auto& slot : mQueue)
        slot.mHandler.reset();
    mQueue.clear();
}

void PluginGC::QueueForDisposal(PluginSlot& ioSlot)
{
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        mQueue.push_back(std::move(ioSlot));
    }
    // Outside the lock's scope, because the woken thread needs that mutex in Execute.
    Wake();
}

void PluginGC::Execute()
{
    CTiming timing("PluginGC::Execute ", eLogNotice, "process");
    // Held until the deletions end, so GetQueuedCount gives 0 only once the queued handlers are
    // reset.
    std::lock_guard<std::mutex> lock(mQueueMutex);
    for (auto& slot : mQueue)
        slot.mHandler.reset();
    mQueue.clear();
}

size_t PluginGC::GetQueuedCount()
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    return mQueue.size();
}
} // namespace Talvesk::WrapperLib
