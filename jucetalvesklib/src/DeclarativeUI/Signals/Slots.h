#pragma once
// The registry of an object's named slots. It owns copies of the slot functions, and a lifetime
// token that every connection to one of its slots tracks: once the owner is gone, its slots are
// never called again and their connections end.
#include <string>
#include <string_view>
#include <unordered_map>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class Slots
{
public:
    Slots() = default;
    virtual ~Slots() = default;
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;

    // Registers a copy of inFunction under inName; a name registered before keeps its first
    // function (the duplicate is logged).
    template <typename Sig> void RegisterSlot(std::string_view inName, SlotFunction<Sig> inFunction)
    {
        static_assert(kIsSignature<Sig>, "not one of the thirteen slot signatures");
        std::string name(inName);
        if (mSlots.find(name) != mSlots.end())
        {
            LogDuplicate(inName);
            return;
        }
        mSlots.emplace(name,
                       SignalSlotEntry{name, kKindOf<Sig>, boost::any(std::move(inFunction))});
    }

    // The entry registered under inName, created through CreateSlot on first request.
    bool GetSlot(const std::string& inName, SignalSlotEntry& outEntry);

    // Whether inName is registered already; never asks the creation hook.
    bool HasRegisteredSlot(const std::string& inName) const { return mSlots.count(inName) != 0; }
    // Creation hook: an owner that knows inName creates and registers that slot under that
    // very name and answers true; otherwise it answers what its base class answers.
    virtual bool CreateSlot(const std::string& inName);

    // Alive exactly as long as this registry; connections to its slots track it. The signal
    // library's own pointer type: it locks a tracked object at each emission without
    // allocating, where a tracked std::weak_ptr costs heap blocks per emission.
    boost::weak_ptr<void> GetLifetimeToken() const { return mLifetimeToken; }

private:
    static void LogDuplicate(std::string_view inName);

    std::unordered_map<std::string, SignalSlotEntry> mSlots;
    boost::shared_ptr<void> mLifetimeToken = boost::make_shared<char>(0);
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
