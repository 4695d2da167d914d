/*
 * Holds idle engines in one list ordered by age: Insert appends at the back and searches start at
 * the front, so the first match is the oldest. Take hands an engine back to a slot, the two
 * Dispose methods pass one to the disposal thread, and DeleteAll destroys them on the calling
 * thread.
 */
#include "wrapperlib/src/TalveskProcessor/PluginCache.h"

#include <algorithm>

namespace Talvesk::WrapperLib
{
PluginCache::~PluginCache()
{
    Shutdown();
}

void PluginCache::Shutdown()
{
    DeleteAll();
    mDisposal.Shutdown();
}

void PluginCache::Reserve(uint32_t inCapacity)
{
    mEngines.reserve(std::min(inCapacity, kMaxReservation));
}

void PluginCache::Insert(PluginSlot& ioSlot)
{
    // Out of the audio thread's hands: a later user of the engine finds nothing owed.
    if (ioSlot.mHandler)
        ioSlot.mHandler->SettleOwedBlocks();
    // Must precede the move, while the slot still has its handler.
    NotifyEnterCache(ioSlot);
    mEngines.push_back(std::move(ioSlot));
}

bool PluginCache::Take(int32_t inProcessorId, PluginSlot& ioSlot)
{
    const auto found = std::find_if(mEngines.begin(), mEngines.end(),
                                    [&](const PluginSlot& inSlot)
                                    { return inSlot.mProcessorId == inProcessorId; });
    if (found == mEngines.end())
        return false;
    // A swap, so a handler the slot still held ends up in leftOver and is queued for disposal.
    ioSlot.Swap(*found);
    PluginSlot leftOver = std::move(*found);
    mEngines.erase(found);
    if (leftOver.HasHandler())
        mDisposal.QueueForDisposal(leftOver);
    NotifyLeaveCache(ioSlot);
    return true;
}

void PluginCache::DisposeAt(size_t inIndex)
{
    PluginSlot removed = std::move(mEngines[inIndex]);
    // Later entries move down one: after disposing index 1 of 3, the former index 2 is index 1.
    mEngines.erase(mEngines.begin() + static_cast<std::ptrdiff_t>(inIndex));
    if (removed.HasHandler())
        mDisposal.QueueForDisposal(removed);
}

bool PluginCache::DisposeOldestOf(int32_t inProcessorId)
{
    for (size_t i = 0; i < mEngines.size(); ++i)
        if (mEngines[i].mProcessorId == inProcessorId)
        {
            DisposeAt(i);
            return true;
        }
    return false;
}

void PluginCache::DeleteAll()
{
    // Deletes oldest first, an order clear() alone does not promise.
    for (auto& slot : mEngines)
        slot.mHandler.reset();
    mEngines.clear();
}

size_t PluginCache::CountOf(int32_t inProcessorId) const
{
    return static_cast<size_t>(std::count_if(mEngines.begin(), mEngines.end(),
                                             [&](const PluginSlot& inSlot)
                                             { return inSlot.mProcessorId == inProcessorId; }));
}
} // namespace Talvesk::WrapperLib
