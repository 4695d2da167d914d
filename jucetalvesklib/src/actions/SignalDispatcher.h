#pragma once
// Fans one incoming call out to a list of target slots: to the target an index selects, to all
// of them, as the AND or OR of several inputs, through an index table, without its arguments or
// with the index of the generated slot that was called. The kind is named by the text of
// "slot_transfered"; every target gets a private signal of the kind's outgoing signature.
// Message thread only; bad indexes at run time are logged and dropped, never thrown.
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::JuceTalveskLib
{
class SignalDispatcher : public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::Slots,
                         public DeclarativeUI::Signals
{
public:
    using Node = rapidxml::xml_node<char>;

    // The previous combiner result before the first evaluation.
    static constexpr int32_t kUnset = INT32_MIN;

    static std::unique_ptr<SignalDispatcher> Create(const Node& inNode, const std::string& inTitle,
                                                    DeclarativeUI::SShared& ioShared);

    // Registers "Enable".
    SignalDispatcher(const std::string& inTitle, std::string inKind, int32_t inGeneratedSlots,
                     std::vector<std::string> inArguments);

    // A null target keeps its place in the list and never receives anything.
    void AddTarget(DeclarativeUI::Slots* inTarget, const std::string& inTitle,
                   const std::string& inSlot);
    // Checks the kind against the targets and arguments, connects the private signals and
    // registers the kind's slots; errors throw CException.
    void SetupKind();
    void SetAlwaysEvaluateAndSignal(bool inOn) { mAlwaysEvaluate = inOn; }

    // Sends to every target without storing anything for "Reemit".
    void SignalAllVoid();
    void SignalAllInt(int inValue);
    void SignalAllString(const std::string& inValue);

    const std::string& GetKind() const { return mKind; }
    bool IsEnabled() const { return mEnabled; }

private:
    template <typename Sig> using SignalPtr = std::unique_ptr<DeclarativeUI::Signal<Sig>>;
    using AnySignal =
        std::variant<std::monostate, SignalPtr<void()>, SignalPtr<void(int)>,
                     SignalPtr<void(int, int)>, SignalPtr<void(const std::string&)>,
                     SignalPtr<void(const std::string&, int)>, SignalPtr<void(double)>,
                     SignalPtr<void(double, double)>, SignalPtr<void(double, int)>>;

    struct Target
    {
        DeclarativeUI::Slots* mSlots = nullptr;
        std::string mTitle;
        std::string mSlot;
        AnySignal mSignal;
        bool mConnected = false;
    };

    template <typename Sig> void CreatePrivateSignals();
    template <typename Sig, typename... A> void SendTo(Target& ioTarget, A&&... inArgs);
    template <typename Sig, typename... A> void SendAll(A&&... inArgs);
    template <typename Sig, typename... A> void SendToIndex(int inIndex, A&&... inArgs);
    template <typename Sig, typename... A> void SendToSingle(A&&... inArgs);
    void RefuseArguments() const;
    void RegisterCombiner(const std::string& inBase, bool inAnd, bool inVoid);
    void Combine(bool inAnd, bool inVoid);
    // The table entry for inIndex, -1 for "_"; false (logged) outside the table.
    bool Reindex(int inIndex, int& outValue) const;
    [[noreturn]] void ThrowCannotHandle() const;

    std::string mKind;
    int32_t mGeneratedSlots = 0;
    std::vector<std::string> mArguments;
    bool mEnabled = true;
    bool mAlwaysEvaluate = false;
    std::vector<Target> mTargets;
    std::vector<int32_t> mInputs;

    bool mReceived = false;
    int mLastInt = 0;
    std::string mLastText;
    double mLastDouble = 0.0;
    double mLastSecondDouble = 0.0;
};
} // namespace Talvesk::JuceTalveskLib
