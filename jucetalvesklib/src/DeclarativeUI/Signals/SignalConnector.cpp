/*
 * Resolves names to registry entries, turns their runtime types into compile-time signatures, and
 * makes or cuts connections. A slot text ending in ")" goes through ConnectWithAdapter and
 * SignalAdapter, while a plain name needs equal types and connects the slot's own function. Both
 * routes end in Connect<Sig>, which writes the record in the signal owner's mConnections that the
 * disconnect functions later find and erase. Looking up a name can create the signal or slot, even
 * when disconnecting.
 */
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"

#include <algorithm>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalAdapter.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
bool IsQuote(char inChar)
{
    return inChar == '\'' || inChar == '`';
}
} // namespace

bool SignalConnector::Connect(const std::string& inSignalName, const std::string& inSlotText)
{
    if (!inSlotText.empty() && inSlotText.back() == ')')
    {
        // The first "(" ends the name, so later parentheses, as in "Name('(a)')", belong to the
        // arguments.
        const std::size_t open = inSlotText.find('(');
        if (open == std::string::npos)
        {
            TLOG("description", eLogError,
                 " Bad slot name '" << inSlotText << "' : Missing parenthesis.");
            return false;
        }
        // For "Name($2, 'x')" open is 4 and the size 13, so the view starts at 5 and holds the 7
        // characters "$2, 'x'". "Name()" gives an empty view. The view points into inSlotText,
        // which outlives the call, and the adapter keeps copies of the constants instead of views.
        return ConnectWithAdapter(
            inSignalName, inSlotText.substr(0, open),
            std::string_view(inSlotText).substr(open + 1, inSlotText.size() - open - 2));
    }
    SignalSlotEntry signal;
    SignalSlotEntry slot;
    if (!CheckConnection(inSignalName, inSlotText, signal, slot))
        return false;
    return CallWithSignature(
        signal.mType,
        [&](auto inTag)
        {
            using Sig = typename decltype(inTag)::type;
            // CheckConnection has shown both types to be equal, so the signature chosen from the
            // signal's type also fits the slot. boost::any_cast throws if the stored value has
            // another type.
            SlotFunction<Sig> function = boost::any_cast<SlotFunction<Sig>>(slot.mValue);
            if (!function)
            {
                TLOG("internal", eLogError,
                     "[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed ");
                return false;
            }
            return Connect<Sig>(mSignalOwner, mSlotOwner, signal, slot, std::move(function));
        });
}

bool SignalConnector::FindSignalAndSlot(const std::string& inSignalName,
                                        const std::string& inSlotName, SignalSlotEntry& outSignal,
                                        SignalSlotEntry& outSlot)
{
    // The signal is looked up first, so when both names are unknown only the signal is reported
    // and the slot is not asked for.
    if (!mSignalOwner.GetSignal(inSignalName, outSignal))
    {
        TLOG_AT("description", eLogError,
                "The signal " << inSignalName << " does not exist in this component");
        return false;
    }
    if (!mSlotOwner.GetSlot(inSlotName, outSlot))
    {
        TLOG_AT("description", eLogError,
                "The slot " << inSlotName << " does not exist in this component");
        return false;
    }
    return true;
}

bool SignalConnector::CheckConnection(const std::string& inSignalName,
                                      const std::string& inSlotName, SignalSlotEntry& outSignal,
                                      SignalSlotEntry& outSlot)
{
    if (!FindSignalAndSlot(inSignalName, inSlotName, outSignal, outSlot))
        return false;
    // Types are compared for equality only; no conversion is tried, not even int to double.
    // Differing signatures need the adapter form.
    if (outSignal.mType == outSlot.mType)
        return true;
    TLOG_AT("description", eLogError,
            "The signal type " << SignalTypeName(outSignal.mType)
                               << " is not compatible with the slot type "
                               << SignalTypeName(outSlot.mType));
    return false;
}

bool SignalConnector::ConnectWithAdapter(const std::string& inSignalName,
                                         const std::string& inSlotName,
                                         std::string_view inArguments)
{
    SignalSlotEntry signal;
    SignalSlotEntry slot;
    if (!FindSignalAndSlot(inSignalName, inSlotName, signal, slot))
        return false;
    // Two nested dispatches turn the pair of runtime types into SignalSig and SlotSig, so
    // ParseAdapterArgs is instantiated for each combination. The types may differ here; whether an
    // argument fits is decided per token.
    return CallWithSignature(
        signal.mType,
        [&](auto inSignalTag)
        {
            using SignalSig = typename decltype(inSignalTag)::type;
            return CallWithSignature(
                slot.mType,
                [&](auto inSlotTag)
                {
                    using SlotSig = typename decltype(inSlotTag)::type;
                    return SignalAdapter<SlotSig>::template ParseAdapterArgs<SignalSig>(
                        mSignalOwner, mSlotOwner, signal, slot, inArguments);
                });
        });
}

bool SignalConnector::Disconnect(const std::string& inSignalName, const std::string& inSlotText)
{
    std::string slotName = inSlotText;
    // The argument list is not part of ConnectionKey, so "Name(1)" and "Name(2)" mean the same
    // record and either text removes it. Without a "(" find answers npos and substr keeps the
    // whole text.
    if (!inSlotText.empty() && inSlotText.back() == ')')
        slotName = inSlotText.substr(0, inSlotText.find('('));
    SignalSlotEntry signal;
    SignalSlotEntry slot;
    if (!FindSignalAndSlot(inSignalName, slotName, signal, slot))
        return false;
    return Disconnect(mSignalOwner, mSlotOwner, signal, slot);
}

bool SignalConnector::Disconnect(Signals& inSignalOwner, Slots& inSlotOwner,
                                 const SignalSlotEntry& inSignal, const SignalSlotEntry& inSlot)
{
    auto& table = inSignalOwner.mConnections;
    const auto found =
        table.find(ConnectionKey{&inSignalOwner, inSignal.mName, &inSlotOwner, inSlot.mName});
    if (found == table.end())
    {
        TLOG("internal", eLogError,
             "[SignalConnector::Disconnect] connection does not exist " << inSignal.mName);
        return false;
    }
    // erase invalidates found, so the connection is cut first. If it had already ended, for
    // example because the tracked lifetime token expired, disconnect() does nothing and the record
    // is still removed.
    found->second.disconnect();
    table.erase(found);
    return true;
}

std::size_t SignalConnector::DisconnectSlotOwners(Signals& inSignalOwner,
                                                  const std::vector<const Slots*>& inSlotOwners)
{
    std::size_t removed = 0;
    auto& table = inSignalOwner.mConnections;
    for (auto it = table.begin(); it != table.end();)
    {
        // Owners are matched by address and not dereferenced here. An empty inSlotOwners matches
        // nothing and gives 0.
        if (std::find(inSlotOwners.begin(), inSlotOwners.end(), it->first.mSlotOwner) ==
            inSlotOwners.end())
        {
            ++it;
            continue;
        }
        it->second.disconnect();
        // erase answers the iterator after the removed record, so the loop has no increment of its
        // own on this path.
        it = table.erase(it);
        ++removed;
    }
    return removed;
}

// Tokens are appended to outTokens as views into the caller's text, so that text must outlive
// them. After a failure outTokens may hold the tokens read before the fault.
bool SignalConnector::TokenizeAdapterArgs(std::string_view& ioArguments,
                                          std::vector<std::string_view>& outTokens,
                                          std::string_view inSlotName)
{
    // Trimming comes before the comma test so that "1, " is caught like "1,". Only the space
    // character counts as a blank here, not tabs. A list of nothing but spaces becomes empty and
    // yields no tokens, which suits a slot without parameters.
    const std::size_t last = ioArguments.find_last_not_of(' ');
    ioArguments =
        last == std::string_view::npos ? ioArguments.substr(0, 0) : ioArguments.substr(0, last + 1);
    const std::string_view list = ioArguments;
    if (list.empty())
        return true;
    if (list.back() == ',')
    {
        TLOG_AT("description", eLogError,
                "Bad argument list: " << inSlotName << "(" << list << ")"
                                      << ": missing argument after last comma");
        return false;
    }
    std::size_t position = 0;
    const auto skipSpaces = [&]
    {
        while (position < list.size() && list[position] == ' ')
            ++position;
    };
    while (true)
    {
        skipSpaces();
        if (position == list.size())
            return true;
        const char first = list[position];
        std::string_view token;
        // Catches a leading comma and a doubled one, as in ",1" or "1,,2".
        if (first == ',')
        {
            TLOG_AT("description", eLogError,
                    "Bad argument list: " << inSlotName << "(" << list << ")"
                                          << ": missing argument before comma.");
            return false;
        }
        if (IsQuote(first))
        {
            // The token ends at the next quote of the same kind; there is no escape character.
            // Commas, spaces and the other kind of quote may stand inside.
            const std::size_t close = list.find(first, position + 1);
            if (close == std::string_view::npos)
            {
                TLOG_AT("description", eLogError,
                        "Bad argument list: " << inSlotName << "(" << list << ")"
                                              << ": mismatched " << first << " quote.");
                return false;
            }
            // In "$2, 'x'" the quote opens at 4 and closes at 6, giving a token of 3 characters.
            // The kept quotes let ReadAdapterArgument tell the constant '$1' from the reference
            // $1.
            token = list.substr(position, close + 1 - position);
            position = close + 1;
        }
        else
        {
            // An unquoted token runs to the next space or comma, and a quote in the middle of it
            // has no special meaning.
            std::size_t stop = list.find_first_of(" ,", position);
            if (stop == std::string_view::npos)
                stop = list.size();
            token = list.substr(position, stop - position);
            position = stop;
        }
        outTokens.push_back(token);
        skipSpaces();
        if (position == list.size())
            return true;
        // Only a comma may follow a token, so "1 2" and "'a'b" are both refused.
        if (list[position] != ',')
        {
            TLOG_AT("description", eLogError,
                    "Bad argument list: " << inSlotName << "(" << list << ")"
                                          << ": missing comma after " << token);
            return false;
        }
        ++position;
    }
}

// Reached from Connect<Sig> when the entry holds a null signal pointer.
void SignalConnector::LogNullSignal()
{
    TLOG("internal", eLogError,
         "[SignalConnector::Connect] any_cast<boost::signals2::signal<??? *> failed ");
}

// Reached only while the recorded connection is still live; Connect<Sig> replaces a record whose
// connection has ended.
void SignalConnector::LogAlreadyConnected(const std::string& inSignalName)
{
    TLOG("internal", eLogError,
         "[SignalConnector::Connect] connection already exists " << inSignalName);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
