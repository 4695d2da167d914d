#pragma once
// The registry of an object's named signals. The signals belong to the owner; the registry only
// points at them and keeps the table of connections made from them, which the connector alone
// reads and writes.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class Signals
{
public:
    Signals() = default;
    virtual ~Signals() = default;
    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;

    // Registers the owner's signal under inName; a name registered before keeps its first
    // signal (the duplicate is logged).
    template <typename Sig> void RegisterSignal(std::string_view inName, Signal<Sig>* inSignal)
    {
        static_assert(kIsSignature<Sig>, "not one of the thirteen signal signatures");
        if (mSignals.find(std::string(inName)) != mSignals.end())
        {
            LogDuplicate(inName);
            return;
        }
        std::string name(inName);
        mSignals.emplace(name, SignalSlotEntry{name, kKindOf<Sig>, boost::any(inSignal)});
    }

    // For creation hooks: when inName is inSignalName, makes the signal held in ioSignal the
    // first time and registers it; a signal that exists is never replaced, since the registry
    // keeps pointing at it.
    template <typename Sig>
    bool CreateNamedSignal(const std::string& inName, std::string_view inSignalName,
                           std::unique_ptr<Signal<Sig>>& ioSignal)
    {
        if (inName != inSignalName)
            return false;
        if (ioSignal == nullptr)
        {
            ioSignal = std::make_unique<Signal<Sig>>();
            RegisterSignal(inSignalName, ioSignal.get());
        }
        return true;
    }

    // The entry registered under inName, created through CreateSignal on first request.
    bool GetSignal(const std::string& inName, SignalSlotEntry& outEntry);

    // Creation hook: an owner that knows inName creates and registers that signal under that
    // very name and answers true; otherwise it answers what its base class answers.
    virtual bool CreateSignal(const std::string& inName);

private:
    friend class SignalConnector;
    using ConnectionTable = std::map<ConnectionKey, boost::signals2::connection>;

    static void LogDuplicate(std::string_view inName);

    std::unordered_map<std::string, SignalSlotEntry> mSignals;
    ConnectionTable mConnections;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
