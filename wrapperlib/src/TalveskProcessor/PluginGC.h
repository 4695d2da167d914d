#pragma once
// The disposal thread ("PluginGC"): engines that leave the plug-in are deleted here, so that
// neither the audio thread nor, in the common cases, the message thread runs an engine's
// destructor during a preset change. Engines still queued when it is destroyed are deleted on
// the destroying thread, after the thread has ended.
#include "wrapperlib/src/Params/WorkerThread.h"
#include "wrapperlib/src/TalveskProcessor/PluginSlot.h"

#include <mutex>
#include <vector>

namespace Talvesk::WrapperLib
{
class PluginGC : public WorkerThread<PluginGC>
{
public:
    // Starts the thread; throws std::system_error when it cannot.
    PluginGC();
    ~PluginGC() override;

    // Takes the slot's content (the slot is left empty) and wakes the thread.
    void QueueForDisposal(PluginSlot& ioSlot);
    // Thread body: deletes every queued handler in queue order.
    void Execute();

    size_t GetQueuedCount();
    // Stops the thread, then deletes what is still queued on the calling thread.
    void Shutdown();

private:
    std::mutex mQueueMutex;
    std::vector<PluginSlot> mQueue;
};
} // namespace Talvesk::WrapperLib
