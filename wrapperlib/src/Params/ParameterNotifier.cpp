/*
 * Keeps an active and a pending map per parameter slot, from identifier to listener set, and calls
 * the active listeners when a value changes. A registration is recorded twice, in a map here and
 * in the listener's mRegistrations, and adding or removing one has to keep both in step. Pending
 * listeners hear nothing until MergePendingListeners moves them over. Shutdown empties the maps
 * and then closes the notifier, after which nothing is registered or removed until Reopen.
 */
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <vector>

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

namespace Talvesk::WrapperLib
{
namespace
{
template <class Map> Map MapIn(NodePool& inPool)
{
    return Map(typename Map::allocator_type(inPool));
}
} // namespace

// mPool is declared before the maps and so is ready when their allocators are bound to it.
ParameterNotifier::ParameterNotifier()
    : mListeners{MapIn<ListenerMap>(mPool), MapIn<ListenerMap>(mPool), MapIn<ListenerMap>(mPool)},
      mPendingListeners{MapIn<ListenerMap>(mPool), MapIn<ListenerMap>(mPool),
                        MapIn<ListenerMap>(mPool)}
{
    static_assert(kSlotCount == 3, "one map per slot above");
}

ParameterNotifier::ListenerSet& ParameterNotifier::ListenersIn(ListenerMap& ioMap,
                                                               uint32_t inParamId)
{
    return ioMap.try_emplace(inParamId, ListenerSet::allocator_type(mPool)).first->second;
}

// All the maps draw on the one pool, so a single entry left in one of them keeps its memory.
void ParameterNotifier::ReleaseIfEmpty()
{
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        if (!mListeners[slot].empty() || !mPendingListeners[slot].empty())
            return;
    mPool.Release();
}

// outSlot is written even when the result is false. By the slot rule in the header, 2000005 gives
// slot 2 and passes, while 3000005 gives 3 and is refused.
bool ParameterNotifier::SlotOf(uint32_t inParamId, uint32_t& outSlot)
{
    outSlot = SlotOfParamId(inParamId);
    return outSlot < kSlotCount;
}

void ParameterNotifier::AddListener(uint32_t inParamId, IParamListener* inListener, bool inPending)
{
    uint32_t slot = 0;
    if (inListener == nullptr || !SlotOf(inParamId, slot))
        return;
    if (mClosed)
    {
        TLOG("internal", eLogWarning,
             "Param " << inParamId << ": listener not added, the notifier is shut down");
        return;
    }
    // The listener's own record is asked first: when it refuses the identifier as already
    // registered, neither map is touched, so a listener is not both active and pending for one
    // identifier.
    if (!inListener->mRegistrations.Insert(inParamId, this))
        return;
    ListenersIn((inPending ? mPendingListeners : mListeners)[slot], inParamId).insert(inListener);
}

void ParameterNotifier::AddListeners(std::span<const uint32_t> inParamIds,
                                     IParamListener* inListener, bool inPending)
{
    if (inListener == nullptr)
        return;
    if (mClosed)
    {
        for (uint32_t id : inParamIds)
            AddListener(id, inListener, inPending); // each logged as on its own
        return;
    }
    inListener->mRegistrations.Reserve(inListener->mRegistrations.Size() + inParamIds.size());
    std::array<ListenerMap, kSlotCount>& maps = inPending ? mPendingListeners : mListeners;
    // Each slot's last entry: the next identifier of a run goes right after it.
    std::array<ListenerMap::iterator, kSlotCount> after;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        after[slot] = maps[slot].end();
    for (uint32_t id : inParamIds)
    {
        uint32_t slot = 0;
        if (!SlotOf(id, slot) || !inListener->mRegistrations.Insert(id, this))
            continue;
        ListenerMap& map = maps[slot];
        // For 5, 6, 7 in one slot, 6 is hinted right after 5 and 7 right after 6, which spares a
        // search from the root. A wrong hint costs only time; the entry still lands in order.
        const auto hint = after[slot] == map.end() ? map.end() : std::next(after[slot]);
        after[slot] = map.try_emplace(hint, id, ListenerSet::allocator_type(mPool));
        after[slot]->second.insert(inListener);
    }
}

void ParameterNotifier::RemoveListener(uint32_t inParamId, IParamListener* inListener,
                                       CallSite inCaller)
{
    uint32_t slot = 0;
    if (mClosed || inListener == nullptr || !SlotOf(inParamId, slot))
        return;
    // The listener sits in at most one of the two maps, so the search ends at the first hit.
    for (ListenerMap* map : {&mListeners[slot], &mPendingListeners[slot]})
    {
        const auto it = map->find(inParamId);
        if (it == map->end() || it->second.erase(inListener) == 0)
            continue;
        if (it->second.empty())
        {
            map->erase(it);
            if (map->empty())
                ReleaseIfEmpty();
        }
        if (!inListener->IsDead())
            inListener->mRegistrations.Erase(inParamId);
        return;
    }
    TLOG("internal", eLogWarning,
         "Param " << inParamId << ":could not find listener to remove "
                  << LogDetail::SourceBaseName(inCaller.mFile) << ":" << inCaller.mLine << " ["
                  << inCaller.mFunction << "]");
}

void ParameterNotifier::Notify(uint32_t inParamId, const ParamValue& inValue,
                               uint32_t inChangeSource)
{
    uint32_t slot = 0;
    if (!SlotOf(inParamId, slot))
        return;
    const ListenerMap& map = mListeners[slot];
    const auto it = map.find(inParamId);
    if (it == map.end())
        return;
    // The copy keeps the pass stable while listeners register or unregister; one that was
    // removed meanwhile (or destroyed, which removes it) is skipped.
    // Nearly every identifier has a listener or two: their copy stays on the stack.
    constexpr size_t kOnStack = 8;
    std::array<IParamListener*, kOnStack> few{};
    std::vector<IParamListener*> many;
    std::span<IParamListener* const> pass;
    if (it->second.size() <= kOnStack)
        pass = std::span(few.data(), std::copy(it->second.begin(), it->second.end(), few.begin()));
    else
    {
        many.assign(it->second.begin(), it->second.end());
        pass = many;
    }
    for (IParamListener* listener : pass)
    {
        // Looked up afresh for each listener, since a call may have erased the whole entry. The
        // copied pointer serves only as a key until it is found, so a destroyed listener is not
        // touched. A listener added during the pass is not called in it.
        const auto live = map.find(inParamId);
        if (live == map.end() || live->second.count(listener) == 0)
            continue;
        listener->ParamChangedNotification(inParamId, inValue, inChangeSource);
    }
}

void ParameterNotifier::MergePendingListeners(uint32_t inSlot)
{
    if (inSlot >= kSlotCount)
        return;
    // merge relinks the set nodes instead of copying them, which needs both sets to draw on the
    // same pool, as they do here. The clear below drops the sets left behind.
    for (auto& [paramId, listeners] : mPendingListeners[inSlot])
        ListenersIn(mListeners[inSlot], paramId).merge(listeners);
    mPendingListeners[inSlot].clear();
}

void ParameterNotifier::ClearSlot(uint32_t inSlot, bool inPending)
{
    if (inSlot >= kSlotCount)
        return;
    ListenerMap& map = (inPending ? mPendingListeners : mListeners)[inSlot];
    // ForgetRegistration runs while the map is being walked, so it must not add to or remove from
    // this map.
    for (const auto& [paramId, listeners] : map)
        for (IParamListener* listener : listeners)
            listener->ForgetRegistration(paramId, *this);
    map.clear();
    ReleaseIfEmpty();
}

void ParameterNotifier::Shutdown()
{
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        ClearSlot(slot, false);
        ClearSlot(slot, true);
    }
    // Set last, when the maps are empty, so RemoveListener has nothing left to find once it
    // returns early.
    mClosed = true;
}

bool ParameterNotifier::HasListener(uint32_t inParamId, const IParamListener* inListener,
                                    bool inPending) const
{
    uint32_t slot = 0;
    if (!SlotOf(inParamId, slot))
        return false;
    const ListenerMap& map = (inPending ? mPendingListeners : mListeners)[slot];
    const auto it = map.find(inParamId);
    // The set's keys are non-const pointers, so the cast serves the lookup alone.
    return it != map.end() && it->second.count(const_cast<IParamListener*>(inListener)) != 0;
}
} // namespace Talvesk::WrapperLib
