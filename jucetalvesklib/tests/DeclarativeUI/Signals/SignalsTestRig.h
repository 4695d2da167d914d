#pragma once
// Owners of signals and slots for the signal tests, and the captured log as
// (category, level, call-site prefix or not, text) records.
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/LogLineParts.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI::Test
{
struct Logged
{
    std::string category;
    std::string level;
    bool callSite = false; // "file:line [function] " in front of the text
    std::string text;

    friend bool operator==(const Logged&, const Logged&) = default;
    friend std::ostream& operator<<(std::ostream& ioOut, const Logged& inLine)
    {
        return ioOut << inLine.category << "/" << inLine.level << (inLine.callSite ? "/at " : "/ ")
                     << inLine.text;
    }
};

inline Logged Bare(const char* inCategory, const char* inLevel, std::string inText)
{
    return {inCategory, inLevel, false, std::move(inText)};
}
inline Logged At(const char* inCategory, const char* inLevel, std::string inText)
{
    return {inCategory, inLevel, true, std::move(inText)};
}

// Every line captured so far.
inline std::vector<Logged> LoggedLines(const Talvesk::Test::LogCapture& inCapture)
{
    static const std::regex callSite(R"(^[A-Za-z0-9_]+\.(cpp|h):[0-9]+ \[[A-Za-z0-9_]+\] )");
    std::vector<Logged> lines;
    for (const auto& parts : Talvesk::Test::CapturedLineParts(inCapture))
    {
        std::smatch match;
        if (std::regex_search(parts.message, match, callSite))
            lines.push_back({parts.category, parts.level, true, match.suffix().str()});
        else
            lines.push_back({parts.category, parts.level, false, parts.message});
    }
    return lines;
}

// A log that starts empty for each use: LogCapture plus the lines since the last Take().
class LogRecorder
{
public:
    std::vector<Logged> Take()
    {
        std::vector<Logged> all = LoggedLines(mCapture);
        std::vector<Logged> fresh(all.begin() + static_cast<std::ptrdiff_t>(mSeen), all.end());
        mSeen = all.size();
        return fresh;
    }

private:
    Talvesk::Test::LogCapture mCapture;
    std::size_t mSeen = 0;
};

// Test values by position and type: int 10 + p, float p + 0.25, double p + 0.5, string "s" + p.
template <typename T> T ValueAt(int inPosition)
{
    if constexpr (std::is_same_v<T, int>)
        return 10 + inPosition;
    else if constexpr (std::is_same_v<T, float>)
        return static_cast<float>(inPosition) + 0.25f;
    else if constexpr (std::is_same_v<T, double>)
        return inPosition + 0.5;
    else
        return "s" + std::to_string(inPosition);
}

// An owner of one signal "Sig<k>" and one slot "Slot<k>" of every kind k, registered up front.
// Each slot call is recorded as text, "Slot7(s1,12)".
class Node : public Signals, public Slots
{
public:
    Node() { RegisterAll(std::make_index_sequence<kSignatureCount>{}); }

    template <SignalType K> Signal<SignatureOf<K>>& SignalOf()
    {
        return std::get<static_cast<std::size_t>(K)>(mSignals);
    }

    // Emits Sig<k> with the test values of its signature.
    void Emit(SignalType inKind)
    {
        SignalConnector::CallWithSignature(inKind,
                                           [&](auto inTag)
                                           {
                                               EmitWithValues<typename decltype(inTag)::type>();
                                               return true;
                                           });
    }

    std::vector<std::string> TakeCalls() { return std::exchange(mCalls, {}); }

    static std::string SignalName(int inKind) { return "Sig" + std::to_string(inKind); }
    static std::string SlotName(int inKind) { return "Slot" + std::to_string(inKind); }

private:
    template <typename L> struct ToTuple;
    template <typename... S> struct ToTuple<TypeList<S...>>
    {
        using type = std::tuple<Signal<S>...>;
    };

    template <std::size_t... K> void RegisterAll(std::index_sequence<K...>)
    {
        (RegisterKind<static_cast<SignalType>(K)>(), ...);
    }

    template <SignalType K> void RegisterKind()
    {
        RegisterSignal(SignalName(K), &SignalOf<K>());
        RegisterSlot<SignatureOf<K>>(SlotName(K), [this](const auto&... inArgs)
                                     { Record(SlotName(K), inArgs...); });
    }

    template <typename... A> void Record(const std::string& inName, const A&... inArgs)
    {
        std::ostringstream text;
        text << inName << "(";
        [[maybe_unused]] int i = 0;
        ((text << (i++ ? "," : "") << inArgs), ...);
        text << ")";
        mCalls.push_back(text.str());
    }

    template <typename Sig> void EmitWithValues()
    {
        using Values = typename SignatureTraits<Sig>::Values;
        EmitTuple<Sig>(std::make_index_sequence<std::tuple_size_v<Values>>{});
    }
    template <typename Sig, std::size_t... I> void EmitTuple(std::index_sequence<I...>)
    {
        using Values = typename SignatureTraits<Sig>::Values;
        const Values values{ValueAt<std::tuple_element_t<I, Values>>(static_cast<int>(I) + 1)...};
        std::get<static_cast<std::size_t>(kKindOf<Sig>)>(mSignals)(std::get<I>(values)...);
    }

    typename ToTuple<SignatureList>::type mSignals;
    std::vector<std::string> mCalls;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI::Test
