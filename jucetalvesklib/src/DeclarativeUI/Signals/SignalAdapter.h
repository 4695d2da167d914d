#pragma once
// Adapters between the thirteen signatures: a slot text "Name(list)" says, per slot parameter,
// which signal argument ("$1".."$3") or which constant it receives. Everything is read once,
// when the connection is made; the forwarding object then only picks each argument by its
// stored index, so an adapted emission costs one call of the slot and allocates nothing.
//
// All 169 (signal, slot) pairs come from the templates below: SignalAdapter<SlotSig> fixes the
// count and the reader of each slot position, the signal signature SignalSig fixes which
// references each parameter type accepts.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/NumberReaders.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
// The source of one slot parameter: sourceIndex 0 takes value, 1..3 the signal argument there.
template <typename T> struct AdapterArgument
{
    T value{};
    int32_t sourceIndex = 0;
};

namespace AdapterDetail
{
template <typename T> constexpr const char* TypeName()
{
    if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else
        return "string";
}

inline bool IsStringDelimiter(char inChar)
{
    return inChar == '\'' || inChar == '`';
}
} // namespace AdapterDetail

// Reads one token for a slot parameter of type T fed by a signal of signature SignalSig.
template <typename T, typename SignalSig>
bool ReadAdapterArgument(std::string_view inToken, T& outValue, int32_t& outSourceIndex,
                         int32_t inPosition, const SignalSlotEntry& inSignal,
                         const SignalSlotEntry& inSlot)
{
    using Traits = SignatureTraits<SignalSig>;
    outSourceIndex = 0;
    for (int32_t k = 1; k <= 3; ++k)
    {
        const char reference[] = {'$', static_cast<char>('0' + k)};
        if (inToken != std::string_view(reference, 2))
            continue;
        if (k > Traits::kArgumentCount)
        {
            TLOG("description", eLogError,
                 "Can't connect argument "
                     << inToken << " of signal " << inSignal.mName << " to argument " << inPosition
                     << " of slot " << inSlot.mName << ": signal has " << Traits::kArgumentCount
                     << " arguments.");
            return false;
        }
        if (!Traits::template ArgumentIs<T>(k))
        {
            TLOG("description", eLogError,
                 "Can't connect argument " << inToken << " of signal " << inSignal.mName
                                           << " to argument " << inPosition << " of slot "
                                           << inSlot.mName << ": not the same type");
            return false;
        }
        outSourceIndex = k;
        return true;
    }
    if constexpr (std::is_same_v<T, std::string>)
    {
        if (inToken.size() < 2 || !AdapterDetail::IsStringDelimiter(inToken.front()) ||
            inToken.back() != inToken.front())
        {
            TLOG("description", eLogError,
                 "Bad value " << inToken << " for argument " << inPosition << " of slot "
                              << inSlot.mName
                              << ": Strings need to be between single quotes ' or back quotes "
                              << '`' << ".");
            return false;
        }
        outValue.assign(inToken.substr(1, inToken.size() - 2));
        return true;
    }
    else
    {
        try
        {
            if constexpr (std::is_same_v<T, int>)
                outValue = ReadIntLikeStoi(inToken);
            else if constexpr (std::is_same_v<T, float>)
                outValue = ReadFloatLikeStof(inToken);
            else
                outValue = ReadDoubleLikeStod(inToken);
        }
        catch (const std::logic_error& inError)
        {
            TLOG("description", eLogError,
                 "Bad value '" << inToken << "' for argument " << inPosition << " of slot "
                               << inSlot.mName << ". Expected a " << AdapterDetail::TypeName<T>()
                               << ".\n(exception: " << inError.what() << ")");
            return false;
        }
        return true;
    }
}

// The function connected to the signal: owns a copy of the slot function and the sources of
// its parameters, and never changes after construction.
template <typename SlotSig, typename SignalSig> class AdapterForwarder;

template <typename... S, typename... G> class AdapterForwarder<void(S...), void(G...)>
{
public:
    using Arguments = std::tuple<AdapterArgument<std::decay_t<S>>...>;

    AdapterForwarder(SlotFunction<void(S...)> inSlot, Arguments inArguments)
        : mSlot(std::move(inSlot)), mArguments(std::move(inArguments))
    {
    }

    void operator()(G... inSignalArguments) const
    {
        Call(std::index_sequence_for<S...>{}, inSignalArguments...);
    }

private:
    template <std::size_t... I>
    void Call(std::index_sequence<I...>,
              [[maybe_unused]] const std::decay_t<G>&... inSignalArguments) const
    {
        mSlot(Pick(std::get<I>(mArguments), inSignalArguments...)...);
    }

    // The signal argument at the stored index when its type is T, else the stored constant.
    // Only positions of type T are ever looked at.
    template <typename T, typename... A>
    static const T& Pick(const AdapterArgument<T>& inArgument,
                         [[maybe_unused]] const A&... inSignalArguments)
    {
        const T* chosen = &inArgument.value;
        [[maybe_unused]] int32_t position = 0;
        (
            [&](const auto& inValue)
            {
                ++position;
                if constexpr (std::is_same_v<std::decay_t<decltype(inValue)>, T>)
                    if (inArgument.sourceIndex == position)
                        chosen = &inValue;
            }(inSignalArguments),
            ...);
        return *chosen;
    }

    SlotFunction<void(S...)> mSlot;
    Arguments mArguments;
};

template <typename SlotSig> class SignalAdapter;

template <typename... S> class SignalAdapter<void(S...)>
{
public:
    static constexpr int32_t kParameterCount = static_cast<int32_t>(sizeof...(S));

    // Reads inArguments against the slot's parameters and connects the adapter function to
    // the signal. Answers false, with one logged line and nothing connected, on any fault.
    template <typename SignalSig>
    static bool ParseAdapterArgs(Signals& inSignalOwner, Slots& inSlotOwner,
                                 const SignalSlotEntry& inSignal, const SignalSlotEntry& inSlot,
                                 std::string_view inArguments)
    {
        std::vector<std::string_view> tokens;
        std::string_view list = inArguments;
        if (!SignalConnector::TokenizeAdapterArgs(list, tokens, inSlot.mName))
            return false;
        SlotFunction<void(S...)> slot = boost::any_cast<SlotFunction<void(S...)>>(inSlot.mValue);
        if (static_cast<int32_t>(tokens.size()) != kParameterCount)
        {
            TLOG_AT("description", eLogError,
                    "Bad number of arguments for slot " << inSlot.mName << ". Expected "
                                                        << kParameterCount << ", got "
                                                        << tokens.size() << ".");
            return false;
        }
        typename AdapterForwarder<void(S...), SignalSig>::Arguments arguments;
        if (!ReadAll<SignalSig>(tokens, arguments, inSignal, inSlot,
                                std::index_sequence_for<S...>{}))
            return false;
        return SignalConnector::Connect<SignalSig>(
            inSignalOwner, inSlotOwner, inSignal, inSlot,
            AdapterForwarder<void(S...), SignalSig>(std::move(slot), std::move(arguments)));
    }

private:
    // Stops at the first token refused, so only that one is reported.
    template <typename SignalSig, typename Arguments, std::size_t... I>
    static bool ReadAll([[maybe_unused]] const std::vector<std::string_view>& inTokens,
                        [[maybe_unused]] Arguments& outArguments,
                        [[maybe_unused]] const SignalSlotEntry& inSignal,
                        [[maybe_unused]] const SignalSlotEntry& inSlot, std::index_sequence<I...>)
    {
        return (ReadAdapterArgument<std::decay_t<S>, SignalSig>(
                    inTokens[I], std::get<I>(outArguments).value,
                    std::get<I>(outArguments).sourceIndex, static_cast<int32_t>(I) + 1, inSignal,
                    inSlot) &&
                ...);
    }
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
