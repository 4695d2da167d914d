/*
 * Routes one incoming signal to a list of target slots in a way chosen by the kind: to one target
 * by index, to all of them, combined by AND or OR, translated through a table, stripped of its
 * arguments, or tagged with a slot number. Create reads the node and adds the targets, then
 * SetupKind gives each real target a private signal and registers the incoming slots. Those slots
 * end in SendTo, which checks the enabled state. Targets must be added before SetupKind, and the
 * outside source is connected after it, when the slots exist.
 */
#include "jucetalvesklib/src/actions/SignalDispatcher.h"

#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/SignalDispatcherVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SignalConnector;
using DeclarativeUI::Slots;

namespace
{
// Kinds in one family share their set-up checks in SetupKind; the exact kind then decides the
// signatures.
enum class Family
{
    kTransfert,
    kSignalAll,
    kCombiner,
    kReindex,
    kDrop,
    kAddIdx,
    kUnknown,
};

// Matches whole names, so the kind must already be free of its parenthesised argument list. A new
// kind has to be added here as well as in the signal and slot chains of SetupKind.
Family FamilyOf(const std::string& inKind)
{
    if (inKind == SignalDispatcherVocabulary::kTransfertVoidToChildrenSlotName ||
        inKind == SignalDispatcherVocabulary::kTransfertIntToChildrenSlotName ||
        inKind == SignalDispatcherVocabulary::kTransfertStringToChildrenSlotName)
        return Family::kTransfert;
    if (inKind == SignalDispatcherVocabulary::kSignalAllVoidSlotName ||
        inKind == SignalDispatcherVocabulary::kSignalAllIntSlotName ||
        inKind == SignalDispatcherVocabulary::kSignalAllStringSlotName ||
        inKind == SignalDispatcherVocabulary::kSignalAllStringIntSlotName ||
        inKind == SignalDispatcherVocabulary::kSignalAllDoubleSlotName ||
        inKind == SignalDispatcherVocabulary::kSignalAllDoubleDoubleSlotName)
        return Family::kSignalAll;
    if (inKind == SignalDispatcherVocabulary::kAndSlotName ||
        inKind == SignalDispatcherVocabulary::kAndVoidSlotName ||
        inKind == SignalDispatcherVocabulary::kOrSlotName ||
        inKind == SignalDispatcherVocabulary::kOrVoidSlotName)
        return Family::kCombiner;
    if (inKind == SignalDispatcherVocabulary::kReindexVoidSlotName ||
        inKind == SignalDispatcherVocabulary::kReindexInt1SlotName ||
        inKind == SignalDispatcherVocabulary::kReindexInt2SlotName ||
        inKind == SignalDispatcherVocabulary::kReindexStringSlotName)
        return Family::kReindex;
    if (inKind == SignalDispatcherVocabulary::kDropIntSlotName ||
        inKind == SignalDispatcherVocabulary::kDropIntIntSlotName ||
        inKind == SignalDispatcherVocabulary::kDropStringSlotName ||
        inKind == SignalDispatcherVocabulary::kDropStringIntSlotName)
        return Family::kDrop;
    if (inKind == SignalDispatcherVocabulary::kVoidAddIdxSlotName ||
        inKind == SignalDispatcherVocabulary::kStringAddIdxSlotName ||
        inKind == SignalDispatcherVocabulary::kDoubleAddIdxSlotName)
        return Family::kAddIdx;
    return Family::kUnknown;
}

// Accepts "_" or a run of digits. "12" passes, while "", "-1", "+3" and " 4" do not, so Reindex
// can convert an entry without checking it again.
bool IsTableEntry(const std::string& inEntry)
{
    if (inEntry == "_")
        return true;
    if (inEntry.empty())
        return false;
    for (char c : inEntry)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string AttributeText(const rapidxml::xml_attribute<char>& inAttribute)
{
    return {inAttribute.value(), inAttribute.value_size()};
}
} // namespace

// ---- creation -----------------------------------------------------------------------------------

std::unique_ptr<SignalDispatcher> SignalDispatcher::Create(const Node& inNode,
                                                           const std::string& inTitle,
                                                           DeclarativeUI::SShared& ioShared)
{
    const std::string transfered = ioShared.GetRequiredAttribute(
        SignalDispatcherVocabulary::kSlotTransferedAttributeName, &inNode, nullptr, {});
    // The kind is the slot name without its signature: a value of the form name(int) gives name.
    // The full text is kept for the connection at the end, which may need the signature.
    std::string kind = transfered;
    if (!transfered.empty() && transfered.back() == ')')
        kind = transfered.substr(0, transfered.find('('));

    int32_t count = 0;
    if (const auto* attribute = inNode.first_attribute(
            SignalDispatcherVocabulary::kNbGeneratedSlotsAttributeName.data(),
            SignalDispatcherVocabulary::kNbGeneratedSlotsAttributeName.size()))
    {
        // The count may be an arithmetic expression over the shared constants.
        const double value = ArithmeticExpression::Evaluate(
            ioShared.ExpandConstants(AttributeText(*attribute)), ioShared.mDoubleConstants);
        // The bound also keeps the conversion to int32_t defined, since infinities, NaN and huge
        // results are refused first. Truncation goes towards zero, so 3.9 gives 3 slots.
        if (!std::isfinite(value) || std::fabs(value) > 1.0e6)
            THROW_EXCEPTION("SignalDispatcher " << inTitle << ": bad 'nb-generated-slots' value "
                                                << AttributeText(*attribute));
        count = static_cast<int32_t>(std::trunc(value));
    }
    std::vector<std::string> arguments;
    // Presence is tested first so that a missing attribute leaves the list empty. Once the
    // attribute is read the loop stores at least one entry, and kinds that take no arguments then
    // refuse it in SetupKind.
    if (inNode.first_attribute(SignalDispatcherVocabulary::kArgumentsAttributeName.data(),
                               SignalDispatcherVocabulary::kArgumentsAttributeName.size()) !=
        nullptr)
    {
        const std::string list = ioShared.GetRequiredAttribute(
            SignalDispatcherVocabulary::kArgumentsAttributeName, &inNode, nullptr, {});
        size_t start = 0;
        while (true)
        {
            const size_t comma = list.find(',', start);
            // On the last entry comma is npos, and substr cuts the overlong length at the end of
            // the text. "3,_,1" gives three entries; a trailing comma adds an empty one, which
            // IsTableEntry rejects.
            arguments.push_back(list.substr(start, comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    auto dispatcher = std::make_unique<SignalDispatcher>(inTitle, kind, count, arguments);
    // When set, Combine sends its result on each input, even if the result has not changed.
    if (const auto* always = inNode.first_attribute(
            SignalDispatcherVocabulary::kAlwaysEvaluateAndSignalAttributeName.data(),
            SignalDispatcherVocabulary::kAlwaysEvaluateAndSignalAttributeName.size()))
        dispatcher->mAlwaysEvaluate = xml_tools::GetBoolAttribute(
            always, "signal_dispatcher", ::Talvesk::ExpressionVariables(ioShared.mDoubleConstants));

    // The order of the children is the order of the targets, and so the index that the transfer
    // kinds use.
    IterateChildNodes(
        &inNode, ioShared,
        [&](Node& inChild)
        {
            const std::string name(inChild.name(), inChild.name_size());
            if (name != SignalDispatcherVocabulary::kTargetName)
                THROW_EXCEPTION("[SIGNAL DISPATCHER] Unknown node " << name);
            const auto* title = inChild.first_attribute("title");
            if (title == nullptr)
            {
                // A child without a title is a placeholder: it takes up an index and receives
                // nothing. Attributes on it are refused, as they would have no target to apply to.
                if (inChild.first_attribute() != nullptr)
                    THROW_EXCEPTION(
                        "SignalDispatcher : a child with no title can't have any attributes");
                dispatcher->AddTarget(nullptr, {}, {});
                return;
            }
            const std::string targetTitle =
                ioShared.GetRequiredAttribute("title", &inChild, nullptr, {});
            Slots* target = nullptr;
            // Components are searched before actions, so a component wins when both have the same
            // title. Either must already be built at this point.
            if (auto found = ioShared.mComponents.find(targetTitle);
                found != ioShared.mComponents.end())
                target = found->second;
            else if (auto action = ioShared.mActions.find(targetTitle);
                     action != ioShared.mActions.end())
            {
                // An action is stored under a type that does not promise slots, hence the run-time
                // cast.
                target = dynamic_cast<Slots*>(action->second);
                if (target == nullptr)
                    THROW_EXCEPTION("The SignalDispatcher target component \""
                                    << targetTitle << "\" has no slots.");
            }
            else
                THROW_EXCEPTION("The SignalDispatcher target component \""
                                << targetTitle << "\" has not been found.");
            const std::string slot = ioShared.GetRequiredAttribute("slot", &inChild, nullptr, {});
            dispatcher->AddTarget(target, targetTitle, slot);
        },
        0);

    // The targets are complete now, which the count checks and the private signals rely on.
    dispatcher->SetupKind();

    std::string signal;
    std::string source;
    // Connected last, because the slot named in transfered is registered by SetupKind. Without a
    // sender the dispatcher is still returned, with its slots ready to be connected from
    // elsewhere.
    if (DeclarativeUI::Signals* sender = ioShared.ReadSignalConnection(inNode, signal, source))
        SignalConnector(*sender, *dispatcher).Connect(signal, transfered);
    return dispatcher;
}

SignalDispatcher::SignalDispatcher(const std::string& inTitle, std::string inKind,
                                   int32_t inGeneratedSlots, std::vector<std::string> inArguments)
    : ISmartComponentListener(inTitle), mKind(std::move(inKind)),
      mGeneratedSlots(inGeneratedSlots), mArguments(std::move(inArguments))
{
    // Values above 0 enable, 0 and below disable. Disabling stops the sending, not the receiving:
    // last values and combiner inputs are still recorded.
    RegisterSlot<void(int)>("Enable", [this](int inValue) { mEnabled = inValue > 0; });
}

void SignalDispatcher::AddTarget(Slots* inTarget, const std::string& inTitle,
                                 const std::string& inSlot)
{
    // The signal stays empty until CreatePrivateSignals fills it, so a target added after
    // SetupKind would receive nothing.
    mTargets.push_back({inTarget, inTitle, inSlot, {}});
}

void SignalDispatcher::RefuseArguments() const
{
    if (!mArguments.empty())
        THROW_EXCEPTION("SignalDispatcher " << GetListenerName() << ": \"arguments\" are useless for slot "
                                            << mKind);
}

void SignalDispatcher::ThrowCannotHandle() const
{
    THROW_EXCEPTION("The SignalDispatcher " << GetListenerName() << " cannot handle slot " << mKind);
}

// Gives each real target its own signal of type Sig and connects it to the target's slot. One
// signal per target is what lets SendToIndex reach a single one of them.
template <typename Sig> void SignalDispatcher::CreatePrivateSignals()
{
    // Failures are gathered and thrown after the loop, so that the log names each target that
    // could not be connected.
    bool failed = false;
    int number = 0;
    for (Target& target : mTargets)
    {
        // Placeholders get no signal and no number. For targets A, placeholder, B the names are
        // "__1" for A and "__2" for B, while B keeps index 2 in mTargets.
        if (target.mSlots == nullptr)
            continue;
        auto signal = std::make_unique<DeclarativeUI::Signal<Sig>>();
        const std::string name = "__" + std::to_string(++number);
        RegisterSignal(name, signal.get());
        // Moving the unique_ptr does not move the signal itself, so the pointer registered above
        // stays valid.
        target.mSignal = std::move(signal);
        target.mConnected = true;
        if (!SignalConnector(*this, *target.mSlots).Connect(name, target.mSlot))
        {
            // The registry keeps pointing at the signal: it stays, unconnected and never sent.
            target.mConnected = false;
            TLOG("gui", eLogError,
                 "SignalDispatcher " << GetListenerName() << ": Can't connect " << mKind
                                     << " to slot " << target.mSlot << " of component "
                                     << target.mTitle);
            failed = true;
        }
    }
    if (failed)
        THROW_EXCEPTION("SignalDispatcher " << GetListenerName()
                                            << ": failed to connect to children slots.");
}

// The single point where messages leave, and so the one place that tests mEnabled. Arguments are
// passed on as lvalues rather than forwarded, because SendAll reuses them for the next target.
template <typename Sig, typename... A> void SignalDispatcher::SendTo(Target& ioTarget, A&&... inArgs)
{
    if (!mEnabled || !ioTarget.mConnected)
        return;
    // Sig must be exactly the type given to CreatePrivateSignals for this kind. With another one
    // get_if returns null and the message is dropped without a log entry.
    if (auto* signal = std::get_if<SignalPtr<Sig>>(&ioTarget.mSignal); signal != nullptr && *signal)
        (**signal)(inArgs...);
}

template <typename Sig, typename... A> void SignalDispatcher::SendAll(A&&... inArgs)
{
    for (Target& target : mTargets)
        SendTo<Sig>(target, inArgs...);
}

// A bad index is logged and dropped rather than thrown, since it arrives at run time from a
// signal. The index of a placeholder is valid and sends nothing, without a log entry.
template <typename Sig, typename... A>
void SignalDispatcher::SendToIndex(int inIndex, A&&... inArgs)
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mTargets.size())
    {
        TLOG("gui", eLogError,
             "The SignalDispatcher " << GetListenerName() << " doesnt have children index " << inIndex);
        return;
    }
    SendTo<Sig>(mTargets[static_cast<size_t>(inIndex)], inArgs...);
}

// For the kinds limited to one child. Reindex and index-adding kinds may have none, and then the
// message is dropped here.
template <typename Sig, typename... A> void SignalDispatcher::SendToSingle(A&&... inArgs)
{
    if (!mTargets.empty())
        SendTo<Sig>(mTargets.front(), inArgs...);
}

// Translates an index through the arguments table and returns whether there is a value to send;
// outValue is left alone when there is not. With "3,_,1", index 0 gives 3, index 1 gives nothing,
// index 2 gives 1, and index 3 is logged as out of range.
bool SignalDispatcher::Reindex(int inIndex, int& outValue) const
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mArguments.size())
    {
        TLOG("gui", eLogError,
             "Index " << inIndex << " out of range for SignalDispatcher " << GetListenerName()
                      << " in Reindex mode.");
        return false;
    }
    const std::string& entry = mArguments[static_cast<size_t>(inIndex)];
    // A deliberate gap in the table, so it is not logged.
    if (entry == "_")
        return false;
    if (mTargets.empty())
    {
        TLOG("gui", eLogError,
             "Index " << inIndex << " out of range for SignalDispatcher " << GetListenerName()
                      << " in Reindex mode.");
        return false;
    }
    // Checked at set-up: digits only; a value beyond the int range saturates.
    const long long value = std::strtoll(entry.c_str(), nullptr, 10);
    // Entries hold no sign, so the upper limit is the one to guard: 3000000000 becomes INT32_MAX.
    outValue = value > INT32_MAX ? INT32_MAX : static_cast<int>(value);
    return true;
}

// Registers two slots per input, one taking the value as it is and one taking its negation, and
// sizes the input store. At least one input is required, which also keeps Combine from evaluating
// an AND over nothing, which would be true.
void SignalDispatcher::RegisterCombiner(const std::string& inBase, bool inAnd, bool inVoid)
{
    if (mGeneratedSlots <= 0)
        THROW_EXCEPTION("SignalDispatcher " << GetListenerName() << ": slot " << mKind
                                            << " requires a 'nb-generated-slots' attribute");
    if (mTargets.empty())
        THROW_EXCEPTION("The SignalDispatcher " << GetListenerName()
                                                << " must have at least one child for slot " << mKind);
    for (int32_t i = 0; i < mGeneratedSlots; ++i)
    {
        const auto index = static_cast<size_t>(i);
        // The lambda keeps the index by value, since the loop variable is gone when the slot is
        // called.
        RegisterSlot<void(int)>(inBase + "_" + std::to_string(i),
                                [this, index, inAnd, inVoid](int inValue)
                                {
                                    mInputs[index] = inValue;
                                    Combine(inAnd, inVoid);
                                });
        // Writes the same element as the plain slot of that number, so the later of the two calls
        // decides the input. 0 is stored as 1 and other values as 0.
        RegisterSlot<void(int)>(inBase + std::string(SignalDispatcherVocabulary::kNotSlotNamePart) +
                                    std::to_string(i),
                                [this, index, inAnd, inVoid](int inValue)
                                {
                                    mInputs[index] = inValue == 0 ? 1 : 0;
                                    Combine(inAnd, inVoid);
                                });
    }
    // One extra element at the end holds the previous result, not an input. Three slots give four
    // elements: 0, 0, 0 and kUnset. Inputs that have not reported yet therefore count as false.
    mInputs.assign(static_cast<size_t>(mGeneratedSlots) + 1, 0);
    mInputs.back() = kUnset;
}

// Recomputes the result from the stored inputs and sends it if it changed. AND with three inputs:
// setting the first sends 0 as the first result, setting the second still gives 0 and sends
// nothing, setting the third sends 1.
void SignalDispatcher::Combine(bool inAnd, bool inVoid)
{
    // Leaves out the last element, which holds the previous result.
    const size_t count = mInputs.size() - 1;
    bool all = true;
    bool any = false;
    for (size_t i = 0; i < count; ++i)
    {
        all = all && mInputs[i] > 0;
        any = any || mInputs[i] > 0;
    }
    const int result = (inAnd ? all : any) ? 1 : 0;
    int32_t& previous = mInputs.back();
    // kUnset makes the first evaluation pass even when it gives 0, so that the targets learn the
    // initial state. The result is stored before sending and regardless of mEnabled, so enabling
    // the dispatcher later does not replay a change.
    if ((result == 1) == (previous > 0) && previous != kUnset && !mAlwaysEvaluate)
        return;
    previous = result;
    // The void kinds have no way to express false: a 0 is recorded but not sent, and the targets
    // are called when the result becomes 1.
    if (!inVoid)
        SendAll<void(int)>(result);
    else if (result == 1)
        SendAll<void()>();
}

// Works in three steps: it checks children and arguments against the kind, creates the private
// signals with the outgoing signature, then registers the incoming slots. Bad configurations
// throw, so a dispatcher returned by Create has passed these checks.
void SignalDispatcher::SetupKind()
{
    const Family family = FamilyOf(mKind);
    if (family == Family::kUnknown)
        ThrowCannotHandle();
    // Only the reindex kinds read the table, so arguments on another kind are an error rather than
    // silently ignored.
    if (family != Family::kReindex)
        RefuseArguments();
    const std::string& title = GetListenerName();
    switch (family)
    {
    case Family::kReindex:
        // The table yields a value to send, not a target to choose, so a second child would never
        // be reached.
        if (mTargets.size() > 1)
            THROW_EXCEPTION("The SignalDispatcher " << title
                                                    << " cannot have more than one child for slot "
                                                    << mKind);
        if (mArguments.empty())
            THROW_EXCEPTION("SignalDispatcher " << title
                                                << ": must have an \"arguments\" attribute for slot "
                                                << mKind);
        // Checked once here, so that Reindex can parse entries at run time without error handling.
        for (const std::string& entry : mArguments)
            if (!IsTableEntry(entry))
                THROW_EXCEPTION("SignalDispatcher " << title << ": bad argument \"" << entry
                                                    << "\"  for " << mKind
                                                    << ". Expected integer or \"_\".");
        break;
    case Family::kDrop:
        // Stricter than the reindex and index-adding kinds, which also accept no child.
        if (mTargets.size() != 1)
            THROW_EXCEPTION("The SignalDispatcher " << title
                                                    << " must have exactly one child for slot "
                                                    << mKind);
        break;
    case Family::kAddIdx:
        if (mTargets.size() > 1)
            THROW_EXCEPTION("The SignalDispatcher " << title
                                                    << " cannot have more than one child for slot "
                                                    << mKind);
        break;
    default:
        break;
    }

    // The private signals, of the kind's outgoing signature.
    if (mKind == SignalDispatcherVocabulary::kTransfertVoidToChildrenSlotName ||
        mKind == SignalDispatcherVocabulary::kSignalAllVoidSlotName ||
        mKind == SignalDispatcherVocabulary::kAndVoidSlotName ||
        mKind == SignalDispatcherVocabulary::kOrVoidSlotName || family == Family::kDrop)
        CreatePrivateSignals<void()>();
    else if (mKind == SignalDispatcherVocabulary::kTransfertIntToChildrenSlotName ||
             mKind == SignalDispatcherVocabulary::kSignalAllIntSlotName ||
             mKind == SignalDispatcherVocabulary::kAndSlotName ||
             mKind == SignalDispatcherVocabulary::kOrSlotName ||
             mKind == SignalDispatcherVocabulary::kReindexVoidSlotName ||
             mKind == SignalDispatcherVocabulary::kVoidAddIdxSlotName)
        CreatePrivateSignals<void(int)>();
    else if (mKind == SignalDispatcherVocabulary::kTransfertStringToChildrenSlotName ||
             mKind == SignalDispatcherVocabulary::kSignalAllStringSlotName)
        CreatePrivateSignals<void(const std::string&)>();
    else if (mKind == SignalDispatcherVocabulary::kSignalAllStringIntSlotName ||
             mKind == SignalDispatcherVocabulary::kReindexStringSlotName ||
             mKind == SignalDispatcherVocabulary::kStringAddIdxSlotName)
        CreatePrivateSignals<void(const std::string&, int)>();
    else if (mKind == SignalDispatcherVocabulary::kSignalAllDoubleSlotName)
        CreatePrivateSignals<void(double)>();
    else if (mKind == SignalDispatcherVocabulary::kSignalAllDoubleDoubleSlotName)
        CreatePrivateSignals<void(double, double)>();
    else if (mKind == SignalDispatcherVocabulary::kReindexInt1SlotName ||
             mKind == SignalDispatcherVocabulary::kReindexInt2SlotName)
        CreatePrivateSignals<void(int, int)>();
    else if (mKind == SignalDispatcherVocabulary::kDoubleAddIdxSlotName)
        CreatePrivateSignals<void(double, int)>();

    // A drop kind has a single slot bearing the kind's own name, so a count other than 0 has no
    // meaning there.
    if (family == Family::kDrop && mGeneratedSlots != 0)
        THROW_EXCEPTION("SignalDispatcher " << title << ": slot " << mKind
                                            << " doesn't use 'nb-generated-slots' attribute.");

    if (family == Family::kCombiner)
    {
        // rfind with position 0 matches at the start of the text alone, which makes it a prefix
        // test covering both the plain and the void AND kind.
        const bool isAnd = mKind.rfind(SignalDispatcherVocabulary::kAndSlotName, 0) == 0;
        // The slots are named after the plain AND or OR name for the void kinds too; the last
        // argument tells Combine which signature to send.
        RegisterCombiner(std::string(isAnd ? SignalDispatcherVocabulary::kAndSlotName
                                           : SignalDispatcherVocabulary::kOrSlotName),
                         isAnd,
                         mKind == SignalDispatcherVocabulary::kAndVoidSlotName ||
                             mKind == SignalDispatcherVocabulary::kOrVoidSlotName);
        return;
    }
    if (family == Family::kAddIdx)
    {
        // The slot number becomes the last argument sent, which lets several sources share one
        // target and still be told apart. With a count of 2, a call to the slot ending in "_1"
        // sends 1 after the original argument, or alone for the void kind. A count of 0 or less
        // registers no slot here.
        for (int32_t i = 0; i < mGeneratedSlots; ++i)
        {
            const std::string name = mKind + "_" + std::to_string(i);
            if (mKind == SignalDispatcherVocabulary::kVoidAddIdxSlotName)
                RegisterSlot<void()>(name, [this, i] { SendToSingle<void(int)>(i); });
            else if (mKind == SignalDispatcherVocabulary::kStringAddIdxSlotName)
                RegisterSlot<void(const std::string&)>(
                    name, [this, i](const std::string& inText)
                    { SendToSingle<void(const std::string&, int)>(inText, i); });
            else
                RegisterSlot<void(double)>(name, [this, i](double inValue)
                                           { SendToSingle<void(double, int)>(inValue, i); });
        }
        return;
    }

    // From here the kind names its own slot. The signature given to each send must agree with the
    // one chosen for the private signals above, or SendTo drops the message. In the transfer kinds
    // the index comes last and is not passed on: value 42 with index 1 sends 42 to the second
    // child.
    if (mKind == SignalDispatcherVocabulary::kTransfertVoidToChildrenSlotName)
        RegisterSlot<void(int)>(mKind, [this](int inIndex) { SendToIndex<void()>(inIndex); });
    else if (mKind == SignalDispatcherVocabulary::kTransfertIntToChildrenSlotName)
        RegisterSlot<void(int, int)>(mKind, [this](int inValue, int inIndex)
                                     { SendToIndex<void(int)>(inIndex, inValue); });
    else if (mKind == SignalDispatcherVocabulary::kTransfertStringToChildrenSlotName)
        RegisterSlot<void(const std::string&, int)>(
            mKind, [this](const std::string& inText, int inIndex)
            { SendToIndex<void(const std::string&)>(inIndex, inText); });
    else if (mKind == SignalDispatcherVocabulary::kSignalAllVoidSlotName)
        RegisterSlot<void()>(mKind, [this] { SignalAllVoid(); });
    else if (mKind == SignalDispatcherVocabulary::kSignalAllIntSlotName)
    {
        // Keeps the value before sending it, so that the reemit slot can repeat it. The value is
        // kept even while the dispatcher is disabled, and reemitting after it is enabled sends the
        // latest one.
        RegisterSlot<void(int)>(mKind,
                                [this](int inValue)
                                {
                                    mLastInt = inValue;
                                    mReceived = true;
                                    SignalAllInt(inValue);
                                });
        // mReceived holds the reemit back until a real value has arrived; otherwise the targets
        // would get the member's initial content.
        RegisterSlot<void()>(SignalDispatcherVocabulary::kReemitSlotName,
                             [this]
                             {
                                 if (mReceived)
                                     SignalAllInt(mLastInt);
                             });
    }
    else if (mKind == SignalDispatcherVocabulary::kSignalAllStringSlotName)
    {
        RegisterSlot<void(const std::string&)>(mKind,
                                               [this](const std::string& inText)
                                               {
                                                   mLastText = inText;
                                                   mReceived = true;
                                                   SignalAllString(inText);
                                               });
        RegisterSlot<void()>(SignalDispatcherVocabulary::kReemitSlotName,
                             [this]
                             {
                                 if (mReceived)
                                     SignalAllString(mLastText);
                             });
    }
    else if (mKind == SignalDispatcherVocabulary::kSignalAllStringIntSlotName)
    {
        // Text and number are kept together, so a reemit repeats the pair as it was received.
        RegisterSlot<void(const std::string&, int)>(
            mKind,
            [this](const std::string& inText, int inValue)
            {
                mLastText = inText;
                mLastInt = inValue;
                mReceived = true;
                SendAll<void(const std::string&, int)>(inText, inValue);
            });
        RegisterSlot<void()>(SignalDispatcherVocabulary::kReemitSlotName,
                             [this]
                             {
                                 if (mReceived)
                                     SendAll<void(const std::string&, int)>(mLastText, mLastInt);
                             });
    }
    else if (mKind == SignalDispatcherVocabulary::kSignalAllDoubleSlotName)
    {
        RegisterSlot<void(double)>(mKind,
                                   [this](double inValue)
                                   {
                                       mLastDouble = inValue;
                                       mReceived = true;
                                       SendAll<void(double)>(inValue);
                                   });
        RegisterSlot<void()>(SignalDispatcherVocabulary::kReemitSlotName,
                             [this]
                             {
                                 if (mReceived)
                                     SendAll<void(double)>(mLastDouble);
                             });
    }
    else if (mKind == SignalDispatcherVocabulary::kSignalAllDoubleDoubleSlotName)
    {
        // The second value has a member of its own, as both are needed to repeat the call.
        RegisterSlot<void(double, double)>(mKind,
                                           [this](double inFirst, double inSecond)
                                           {
                                               mLastDouble = inFirst;
                                               mLastSecondDouble = inSecond;
                                               mReceived = true;
                                               SendAll<void(double, double)>(inFirst, inSecond);
                                           });
        RegisterSlot<void()>(SignalDispatcherVocabulary::kReemitSlotName,
                             [this]
                             {
                                 if (mReceived)
                                     SendAll<void(double, double)>(mLastDouble, mLastSecondDouble);
                             });
    }
    else if (mKind == SignalDispatcherVocabulary::kReindexVoidSlotName)
        RegisterSlot<void(int)>(mKind,
                                [this](int inIndex)
                                {
                                    // value is read only if Reindex returns true, so a gap or a
                                    // bad index sends nothing instead of this 0.
                                    int value = 0;
                                    if (Reindex(inIndex, value))
                                        SendToSingle<void(int)>(value);
                                });
    else if (mKind == SignalDispatcherVocabulary::kReindexInt1SlotName)
        RegisterSlot<void(int, int)>(mKind,
                                     [this](int inIndex, int inOther)
                                     {
                                         // The first argument is the index and the second passes
                                         // through: with the table "3,_,1", a call with 2 and 7
                                         // sends 1 and 7.
                                         int value = 0;
                                         if (Reindex(inIndex, value))
                                             SendToSingle<void(int, int)>(value, inOther);
                                     });
    else if (mKind == SignalDispatcherVocabulary::kReindexInt2SlotName)
        RegisterSlot<void(int, int)>(mKind,
                                     [this](int inOther, int inIndex)
                                     {
                                         // The mirror case, with the index in second place: with
                                         // the same table, 7 and 2 send 7 and 1.
                                         int value = 0;
                                         if (Reindex(inIndex, value))
                                             SendToSingle<void(int, int)>(inOther, value);
                                     });
    else if (mKind == SignalDispatcherVocabulary::kReindexStringSlotName)
        RegisterSlot<void(const std::string&, int)>(
            mKind,
            [this](const std::string& inText, int inIndex)
            {
                // The text passes through unchanged, but a gap in the table drops it along with
                // the index.
                int value = 0;
                if (Reindex(inIndex, value))
                    SendToSingle<void(const std::string&, int)>(inText, value);
            });
    else if (mKind == SignalDispatcherVocabulary::kDropIntSlotName)
        RegisterSlot<void(int)>(mKind, [this](int) { SendToSingle<void()>(); });
    else if (mKind == SignalDispatcherVocabulary::kDropIntIntSlotName)
        RegisterSlot<void(int, int)>(mKind, [this](int, int) { SendToSingle<void()>(); });
    else if (mKind == SignalDispatcherVocabulary::kDropStringSlotName)
        RegisterSlot<void(const std::string&)>(mKind,
                                               [this](const std::string&) { SendToSingle<void()>(); });
    else if (mKind == SignalDispatcherVocabulary::kDropStringIntSlotName)
        RegisterSlot<void(const std::string&, int)>(
            mKind, [this](const std::string&, int) { SendToSingle<void()>(); });
}

// Has no stored value and no reemit slot, since a call without arguments leaves nothing to repeat.
void SignalDispatcher::SignalAllVoid()
{
    SendAll<void()>();
}

// Shared by the direct slot and the reemit slot, so both send in the same way.
void SignalDispatcher::SignalAllInt(int inValue)
{
    SendAll<void(int)>(inValue);
}

void SignalDispatcher::SignalAllString(const std::string& inValue)
{
    SendAll<void(const std::string&)>(inValue);
}
} // namespace Talvesk::JuceTalveskLib
