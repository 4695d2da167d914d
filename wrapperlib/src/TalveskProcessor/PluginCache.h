#pragma once
// Idle engines kept for reuse, oldest first, and the disposal thread that deletes the engines
// nobody keeps. Which engines are kept is the plug-ins manager's policy; this class only holds
// them. Message thread only, except the disposal thread's own queue.
#include "wrapperlib/src/TalveskProcessor/PluginGC.h"
#include "wrapperlib/src/TalveskProcessor/PluginSlot.h"

#include <cstdint>
#include <vector>

namespace Talvesk::WrapperLib
{
// Limits of one processor in the engine cache setting.
struct EngineCacheLimits
{
    uint32_t min_count = 0;
    uint32_t max_count = 4;
};

class PluginCache
{
public:
    // No sensible reservation exists for "no limit" (4294967295); the list grows instead.
    static constexpr uint32_t kMaxReservation = 64;

    PluginCache() = default;
    // Cached engines are deleted on the destroying thread first, then the disposal thread
    // stops and deletes what is still queued.
    ~PluginCache();
    PluginCache(const PluginCache&) = delete;
    PluginCache& operator=(const PluginCache&) = delete;

    void Reserve(uint32_t inCapacity);
    // Appends the slot's content as the newest entry (tells the engine it entered the cache).
    void Insert(PluginSlot& ioSlot);
    // Moves the oldest engine of the processor into the (empty) slot and tells it that it left
    // the cache; false when none is cached.
    bool Take(int32_t inProcessorId, PluginSlot& ioSlot);
    // Removes entry inIndex (0 = oldest) and hands it to the disposal thread.
    void DisposeAt(size_t inIndex);
    // Removes the oldest engine of the processor; false when there is none.
    bool DisposeOldestOf(int32_t inProcessorId);
    // Deletes every cached engine at once on the calling thread.
    void DeleteAll();
    // Cached engines, then the disposal thread and what it still holds, on this thread.
    void Shutdown();

    size_t Count() const { return mEngines.size(); }
    size_t CountOf(int32_t inProcessorId) const;
    int32_t ProcessorAt(size_t inIndex) const { return mEngines[inIndex].mProcessorId; }
    PluginGC& GetDisposal() { return mDisposal; }

private:
    PluginGC mDisposal;
    std::vector<PluginSlot> mEngines;
};
} // namespace Talvesk::WrapperLib
