#pragma once
// The thirteen call signatures of named signals and slots, and the records the registries and
// the connector pass around. The kind of an entry always tells which type its value holds, so
// every dispatch on kinds below is checked at compile time against this one list.
#include <boost/any.hpp>
#include <boost/signals2/signal.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class Signals;
class Slots;

enum SignalType : int32_t
{
    e_void_void = 0,
    e_void_int = 1,
    e_void_int_int = 2,
    e_void_int_int_int = 3,
    e_void_int_float = 4,
    e_void_string = 5,
    e_void_string_string = 6,
    e_void_string_int = 7,
    e_void_string_int_int = 8,
    e_void_double = 9,
    e_void_double_double = 10,
    e_void_double_int = 11,
    e_void_string_double = 12,
    // Closes the list; nothing registers it and the connector does not serve it.
    e_void_bytes = 13,
};
// The name the component registries know the same enumeration by.
using SignatureKind = SignalType;

inline constexpr int32_t kSignatureCount = 13;

// The enumerator's own name ("e_void_int"), "unknown" outside the enumeration.
const char* SignalTypeName(SignalType inType);

template <typename... T> struct TypeList
{
};

// In the order of the enumeration: the signature of kind k is element k.
using SignatureList =
    TypeList<void(), void(int), void(int, int), void(int, int, int), void(int, float),
             void(const std::string&), void(const std::string&, const std::string&),
             void(const std::string&, int), void(const std::string&, int, int), void(double),
             void(double, double), void(double, int), void(const std::string&, double)>;

namespace SignalDetail
{
template <std::size_t I, typename L> struct TypeAt;
template <std::size_t I, typename H, typename... T>
struct TypeAt<I, TypeList<H, T...>> : TypeAt<I - 1, TypeList<T...>>
{
};
template <typename H, typename... T> struct TypeAt<0, TypeList<H, T...>>
{
    using type = H;
};

template <typename Sig, typename... T> constexpr int32_t IndexOf(TypeList<T...>)
{
    constexpr bool same[] = {std::is_same_v<Sig, T>...};
    for (std::size_t i = 0; i < sizeof...(T); ++i)
        if (same[i])
            return static_cast<int32_t>(i);
    return -1;
}
} // namespace SignalDetail

template <SignalType K>
using SignatureOf = typename SignalDetail::TypeAt<static_cast<std::size_t>(K), SignatureList>::type;

// The kind of a signature; -1 for a signature that is not one of the thirteen.
template <typename Sig>
inline constexpr int32_t kKindIndexOf = SignalDetail::IndexOf<Sig>(SignatureList{});
template <typename Sig> inline constexpr bool kIsSignature = kKindIndexOf<Sig> >= 0;
template <typename Sig>
inline constexpr SignalType kKindOf = static_cast<SignalType>(kKindIndexOf<Sig>);

// The parameter types of a signature by value (const std::string& gives std::string).
template <typename Sig> struct SignatureTraits;
template <typename... A> struct SignatureTraits<void(A...)>
{
    static constexpr int32_t kArgumentCount = static_cast<int32_t>(sizeof...(A));
    using Values = std::tuple<std::decay_t<A>...>;

    // Whether the signal argument at 1-based position k has exactly the type T.
    template <typename T> static constexpr bool ArgumentIs(int32_t inPosition)
    {
        constexpr bool same[] = {false, std::is_same_v<T, std::decay_t<A>>...};
        return inPosition >= 1 && inPosition <= kArgumentCount && same[inPosition];
    }
};

template <typename Sig> using Signal = boost::signals2::signal<Sig>;
template <typename Sig> using SlotFunction = std::function<Sig>;

// Handed to the callables of the kind dispatch: names the signature of the kind.
template <typename Sig> struct SignatureTag
{
    using type = Sig;
};

// One registered signal or slot, copied out by the lookups. A signal's value is a
// Signal<Sig>* (not owned); a slot's value is the SlotFunction<Sig> itself.
struct SignalSlotEntry
{
    std::string mName;
    SignalType mType = e_void_void;
    boost::any mValue;
};

// The identity of one connection: the slot name is without its argument list, so a pair is
// connected at most once whatever the arguments.
struct ConnectionKey
{
    const Signals* mSignalOwner = nullptr;
    std::string mSignalName;
    const Slots* mSlotOwner = nullptr;
    std::string mSlotName;

    // Field by field; addresses by value (as integers: owners are unrelated objects).
    friend bool operator<(const ConnectionKey& inA, const ConnectionKey& inB)
    {
        const auto address = [](const void* inOwner)
        { return reinterpret_cast<std::uintptr_t>(inOwner); };
        return std::forward_as_tuple(address(inA.mSignalOwner), inA.mSignalName,
                                     address(inA.mSlotOwner), inA.mSlotName) <
               std::forward_as_tuple(address(inB.mSignalOwner), inB.mSignalName,
                                     address(inB.mSlotOwner), inB.mSlotName);
    }
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
