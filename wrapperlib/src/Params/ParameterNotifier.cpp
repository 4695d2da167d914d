#include "wrapperlib/src/Params/ParameterNotifier.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

namespace Talvesk::WrapperLib
{
namespace
{
// By identifier, then by listener (the order a pass calls them in).
struct RegistrationLess
{
    template <class Entry> bool operator()(const Entry& inLeft, const Entry& inRight) const
    {
        if (inLeft.first != inRight.first)
            return inLeft.first < inRight.first;
        return std::less<const IParamListener*>{}(inLeft.second, inRight.second);
    }
};
// By identifier alone, for an identifier's run.
struct IdLess
{
    template <class Entry> bool operator()(const Entry& inLeft, uint32_t inId) const
    {
        return inLeft.first < inId;
    }
    template <class Entry> bool operator()(uint32_t inId, const Entry& inRight) const
    {
        return inId < inRight.first;
    }
};
} // namespace

bool ParameterNotifier::SlotOf(uint32_t inParamId, uint32_t& outSlot)
{
    outSlot = SlotOfParamId(inParamId);
    return outSlot < kSlotCount;
}

bool ParameterNotifier::Insert(ListenerMap& ioMap, const Registration& inRegistration)
{
    // Ascending runs append.
    if (ioMap.empty() || RegistrationLess{}(ioMap.back(), inRegistration))
    {
        ioMap.push_back(inRegistration);
        return true;
    }
    const auto at = std::lower_bound(ioMap.begin(), ioMap.end(), inRegistration, RegistrationLess{});
    if (at != ioMap.end() && *at == inRegistration)
        return false;
    ioMap.insert(at, inRegistration);
    return true;
}

ParameterNotifier::ListenerMap::const_iterator
ParameterNotifier::Find(const ListenerMap& inMap, const Registration& inRegistration)
{
    const auto at = std::lower_bound(inMap.begin(), inMap.end(), inRegistration, RegistrationLess{});
    return at != inMap.end() && *at == inRegistration ? at : inMap.end();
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
    if (!inListener->AddRegistration(inParamId, this))
        return;
    Insert((inPending ? mPendingListeners : mListeners)[slot], {inParamId, inListener});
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
    inListener->ReserveRegistrations(inParamIds.size());
    std::array<ListenerMap, kSlotCount>& maps = inPending ? mPendingListeners : mListeners;
    for (uint32_t id : inParamIds)
    {
        uint32_t slot = 0;
        if (!SlotOf(id, slot) || !inListener->AddRegistration(id, this))
            continue;
        Insert(maps[slot], {id, inListener});
    }
}

void ParameterNotifier::RemoveListener(uint32_t inParamId, IParamListener* inListener,
                                       CallSite inCaller)
{
    uint32_t slot = 0;
    if (mClosed || inListener == nullptr || !SlotOf(inParamId, slot))
        return;
    for (ListenerMap* map : {&mListeners[slot], &mPendingListeners[slot]})
    {
        const auto it = Find(*map, {inParamId, inListener});
        if (it == map->end())
            continue;
        map->erase(it);
        if (!inListener->IsDead())
            inListener->EraseRegistration(inParamId);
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
    const auto [first, last] = std::equal_range(map.begin(), map.end(), inParamId, IdLess{});
    if (first == last)
        return;
    // The copy keeps the pass stable while listeners register or unregister; one that was
    // removed meanwhile (or destroyed, which removes it) is skipped.
    std::vector<IParamListener*> pass;
    pass.reserve(static_cast<size_t>(last - first));
    for (auto it = first; it != last; ++it)
        pass.push_back(it->second);
    for (IParamListener* listener : pass)
    {
        if (Find(map, {inParamId, listener}) == map.end())
            continue;
        listener->ParamChangedNotification(inParamId, inValue, inChangeSource);
    }
}

void ParameterNotifier::MergePendingListeners(uint32_t inSlot)
{
    if (inSlot >= kSlotCount)
        return;
    ListenerMap& active = mListeners[inSlot];
    ListenerMap& pending = mPendingListeners[inSlot];
    if (active.empty())
        active.swap(pending);
    else
    {
        const auto middle = static_cast<std::ptrdiff_t>(active.size());
        active.insert(active.end(), pending.begin(), pending.end());
        std::inplace_merge(active.begin(), active.begin() + middle, active.end(),
                           RegistrationLess{});
        active.erase(std::unique(active.begin(), active.end()), active.end());
    }
    pending.clear();
}

void ParameterNotifier::ClearSlot(uint32_t inSlot, bool inPending)
{
    if (inSlot >= kSlotCount)
        return;
    ListenerMap& map = (inPending ? mPendingListeners : mListeners)[inSlot];
    for (const auto& [paramId, listener] : map)
        listener->ForgetRegistration(paramId, *this);
    map.clear();
}

void ParameterNotifier::Shutdown()
{
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        ClearSlot(slot, false);
        ClearSlot(slot, true);
    }
    mClosed = true;
}

bool ParameterNotifier::HasListener(uint32_t inParamId, const IParamListener* inListener,
                                    bool inPending) const
{
    uint32_t slot = 0;
    if (!SlotOf(inParamId, slot))
        return false;
    const ListenerMap& map = (inPending ? mPendingListeners : mListeners)[slot];
    return Find(map, {inParamId, const_cast<IParamListener*>(inListener)}) != map.end();
}
} // namespace Talvesk::WrapperLib
