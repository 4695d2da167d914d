#pragma once
// Calls the listeners of a parameter when its value changes. Registrations are per slot (the
// slot of an identifier is (identifier & 0x7fffffff) / 1000000); those made while a slot is
// rebuilt wait in a pending map until the slot is merged. No locks: message thread only.
//
// A pass works on a copy of the identifier's listener set, so listeners may register and
// unregister during a call; a listener removed (or torn down) during the pass is skipped for the
// rest of it.
//
// The maps' nodes come from a pool of the notifier's own: an instance registers hundreds at
// start-up and its editor thousands, each a node of a map and one of a set. The pool gives its
// memory back once every map is empty again.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <utility>

#include "basictools/log/CallSite.h"
#include "wrapperlib/src/Params/NodePool.h"
#include "wrapperlib/src/Params/ParamValue.h"

namespace Talvesk::WrapperLib
{
class IParamListener;

class ParameterNotifier
{
public:
    static constexpr uint32_t kSlotCount = 3;

    ParameterNotifier();
    ParameterNotifier(const ParameterNotifier&) = delete;
    ParameterNotifier& operator=(const ParameterNotifier&) = delete;
    ~ParameterNotifier() = default;

    // Registers inListener for inParamId, active or pending. A null listener, a second
    // registration of the same listener for the identifier, and slots of 3 or more are ignored;
    // so is any registration while closed (logged), since nothing would remove it again.
    void AddListener(uint32_t inParamId, IParamListener* inListener, bool inPending);
    // AddListener for each identifier in turn, the same registrations in the end; quicker for
    // ascending runs, as a controller's start-up registers hundreds at once.
    void AddListeners(std::span<const uint32_t> inParamIds, IParamListener* inListener,
                      bool inPending);
    // Nothing once closed. An unknown registration logs a warning in "internal" naming the
    // caller.
    void RemoveListener(uint32_t inParamId, IParamListener* inListener,
                        CallSite inCaller = CallSite::Here());
    // Calls every active listener of inParamId in turn.
    void Notify(uint32_t inParamId, const ParamValue& inValue, uint32_t inChangeSource);
    // Moves the slot's pending registrations into its active map.
    void MergePendingListeners(uint32_t inSlot);
    // Every listener of that map forgets its registrations of the map's identifiers, then the
    // map is emptied. (Registrations in other maps stay known to the listener, which removes
    // them when it dies.)
    void ClearSlot(uint32_t inSlot, bool inPending);
    // Clears every map and closes the notifier.
    void Shutdown();
    // Reopens a closed notifier (start of the controller's initialisation).
    void Reopen() { mClosed = false; }

    bool IsClosed() const { return mClosed; }
    bool HasListener(uint32_t inParamId, const IParamListener* inListener, bool inPending) const;

private:
    using ListenerSet = std::set<IParamListener*, std::less<IParamListener*>,
                                 NodePoolAllocator<IParamListener*>>;
    using ListenerMap = std::map<uint32_t, ListenerSet, std::less<uint32_t>,
                                 NodePoolAllocator<std::pair<const uint32_t, ListenerSet>>>;

    static bool SlotOf(uint32_t inParamId, uint32_t& outSlot);
    // The listeners of inParamId in inMap, an empty set made when there are none.
    ListenerSet& ListenersIn(ListenerMap& ioMap, uint32_t inParamId);
    // The pool's memory goes back once no map holds a node.
    void ReleaseIfEmpty();

    // Before the maps: they give their nodes back to it when they go.
    NodePool mPool;
    std::array<ListenerMap, kSlotCount> mListeners;
    std::array<ListenerMap, kSlotCount> mPendingListeners;
    bool mClosed = false;
};
} // namespace Talvesk::WrapperLib
