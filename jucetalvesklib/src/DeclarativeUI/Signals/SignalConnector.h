#pragma once
// Joins a named signal of one object to a named slot of another, directly (equal signatures)
// or through an adapter when the slot text carries an argument list, "Name($2, 'x')". Every
// connection is recorded in the signal owner's registry under its ConnectionKey and tracks the
// slot owner's lifetime token. The connector holds nothing else: make one on the stack per call.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SignalConnector
{
public:
    SignalConnector(Signals& inSignalOwner, Slots& inSlotOwner)
        : mSignalOwner(inSignalOwner), mSlotOwner(inSlotOwner)
    {
    }
    virtual ~SignalConnector() = default;

    // inSlotText is a slot name, or a slot name followed by "(" argument list ")".
    bool Connect(const std::string& inSignalName, const std::string& inSlotText);
    // Removes the recorded connection of the signal to the slot, whatever list made it.
    bool Disconnect(const std::string& inSignalName, const std::string& inSlotText);
    // Both exist and have the same kind.
    bool CheckConnection(const std::string& inSignalName, const std::string& inSlotName,
                         SignalSlotEntry& outSignal, SignalSlotEntry& outSlot);
    bool ConnectWithAdapter(const std::string& inSignalName, const std::string& inSlotName,
                            std::string_view inArguments);

    // Calls inCallable(SignatureTag<Sig>{}) for the signature of inType and answers its result;
    // false for a kind that no signature has.
    template <typename Callable>
    static bool CallWithSignature(SignalType inType, Callable&& inCallable)
    {
        bool result = false;
        if (!Dispatch(inType, inCallable, result, std::make_index_sequence<kSignatureCount>{}))
        {
            TLOG_AT("description", eLogError, "This signal type does not exist");
            return false;
        }
        return result;
    }

    // The connection step: connects inFunction to the entry's signal, tracking the slot owner,
    // unless the pair is already connected.
    template <typename Sig>
    static bool Connect(Signals& inSignalOwner, Slots& inSlotOwner, const SignalSlotEntry& inSignal,
                        const SignalSlotEntry& inSlot, SlotFunction<Sig> inFunction);
    // The disconnection step.
    static bool Disconnect(Signals& inSignalOwner, Slots& inSlotOwner,
                           const SignalSlotEntry& inSignal, const SignalSlotEntry& inSlot);

    // Cuts every recorded connection from inSignalOwner's signals to a slot of one of
    // inSlotOwners; answers how many records were removed.
    static std::size_t DisconnectSlotOwners(Signals& inSignalOwner,
                                            const std::vector<const Slots*>& inSlotOwners);

    // Splits an argument list into tokens at commas (quoted tokens keep their quotes). The view
    // loses its trailing spaces. Logs and answers false for a malformed list.
    static bool TokenizeAdapterArgs(std::string_view& ioArguments,
                                    std::vector<std::string_view>& outTokens,
                                    std::string_view inSlotName);

private:
    // Whether inType is one of the signatures; outResult is the callable's answer.
    template <typename Callable, std::size_t... I>
    static bool Dispatch(SignalType inType, Callable& inCallable, bool& outResult,
                         std::index_sequence<I...>)
    {
        return ((static_cast<std::size_t>(inType) == I &&
                 (outResult = inCallable(SignatureTag<SignatureOf<static_cast<SignalType>(I)>>{}),
                  true)) ||
                ...);
    }
    // Looks both up; logs the one that is missing.
    bool FindSignalAndSlot(const std::string& inSignalName, const std::string& inSlotName,
                           SignalSlotEntry& outSignal, SignalSlotEntry& outSlot);
    static void LogNullSignal();
    static void LogAlreadyConnected(const std::string& inSignalName);

    Signals& mSignalOwner;
    Slots& mSlotOwner;
};

template <typename Sig>
bool SignalConnector::Connect(Signals& inSignalOwner, Slots& inSlotOwner,
                              const SignalSlotEntry& inSignal, const SignalSlotEntry& inSlot,
                              SlotFunction<Sig> inFunction)
{
    Signal<Sig>* signal = boost::any_cast<Signal<Sig>*>(inSignal.mValue);
    if (signal == nullptr)
    {
        LogNullSignal();
        return false;
    }
    ConnectionKey key{&inSignalOwner, inSignal.mName, &inSlotOwner, inSlot.mName};
    auto& table = inSignalOwner.mConnections;
    auto found = table.find(key);
    if (found != table.end() && found->second.connected())
    {
        LogAlreadyConnected(inSignal.mName);
        return false;
    }
    typename Signal<Sig>::slot_type slot(std::move(inFunction));
    slot.track(inSlotOwner.GetLifetimeToken());
    boost::signals2::connection connection = signal->connect(slot);
    if (found != table.end())
        found->second = std::move(connection);
    else
        table.emplace(std::move(key), std::move(connection));
    return true;
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
