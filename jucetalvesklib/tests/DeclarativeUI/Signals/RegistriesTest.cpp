/*
 * Checks how signals and slots are registered under a name, looked up and created on demand, and
 * how a recorded kind leads back to its signature. HookedOwner combines both registries in one
 * object and lets a test choose, per name, how its creation hooks behave. A lookup through
 * GetSignal or GetSlot may call such a hook; the test then compares the answer, the number of hook
 * calls and the recorded log. Each Take is expected to return only what was logged since the one
 * before, so the order of lookups and Take calls matters.
 */
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
#include "jucetalvesklib/tests/DeclarativeUI/Signals/SignalsTestRig.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Talvesk::JuceTalveskLib::DeclarativeUI::Test
{
namespace
{
// What the creation hooks do for a name.
enum class Hook
{
    Register, // registers the name and says yes
    Refuse,   // says no
    Lie,      // says yes without registering anything
    Misname,  // registers another name each time and says yes
};

// One object answers both signal and slot lookups, and its hooks act according to mModes. The two
// counters show how often a lookup had to ask for creation, separately for signals and slots.
class HookedOwner : public Signals, public Slots
{
public:
    bool CreateSignal(const std::string& inName) override
    {
        // Counted before the mode is examined: Misname builds its name from this count and gets 1
        // on the first call.
        ++mSignalHookCalls[inName];
        switch (Mode(inName))
        {
        case Hook::Register:
            RegisterSignal(inName, &mSignal);
            return true;
        case Hook::Misname:
            // The count makes the name differ at each call, Other1 and then Other2. With a fixed
            // name the second lookup would register a duplicate, which logs a warning of its own
            // and would upset the expected log.
            RegisterSignal(inName + std::to_string(mSignalHookCalls[inName]), &mSignal);
            return true;
        case Hook::Lie:
            return true;
        case Hook::Refuse:
            break;
        }
        // A refused name takes the answer of the base class hook, so the test sees the library's
        // own refusal and not one made up here.
        return Signals::CreateSignal(inName);
    }
    bool CreateSlot(const std::string& inName) override
    {
        ++mSlotHookCalls[inName];
        switch (Mode(inName))
        {
        case Hook::Register:
            // The function captures this, so a copy taken from the registry must not be called
            // once the owner is gone.
            RegisterSlot<void(int)>(inName, [this](int inValue) { mReceived = inValue; });
            return true;
        case Hook::Misname:
            RegisterSlot<void(int)>(inName + std::to_string(mSlotHookCalls[inName]), [](int) {});
            return true;
        case Hook::Lie:
            return true;
        case Hook::Refuse:
            break;
        }
        return Slots::CreateSlot(inName);
    }

    Hook Mode(const std::string& inName) const
    {
        // Uses find because operator[] is not available in a const method and would insert
        // Hook::Register, the enumerator with value 0, for a name that was not configured. Such
        // names are refused instead.
        const auto found = mModes.find(inName);
        return found == mModes.end() ? Hook::Refuse : found->second;
    }

    std::map<std::string, Hook> mModes;
    std::map<std::string, int> mSignalHookCalls;
    std::map<std::string, int> mSlotHookCalls;
    // Signal entries hold a pointer to this object, not a copy, as the any_cast comparisons below
    // show. The owner must therefore outlive the use of an entry's mValue.
    Signal<void(int)> mSignal;
    int mReceived = 0;
};

// Lookups by exact name, creation on first request, and the four lookup outcomes, each asked
// twice: a created entry is found without the hook the second time, a refused or broken one
// goes to the hook and logs again.
TEST(SignalRegistriesTest, LookupsCreateOnFirstRequestAndReportEachOutcome)
{
    struct Case
    {
        const char* name;
        Hook hook;
        bool found;
        int hookCalls; // after two lookups
        std::vector<Logged> signalLog;
        std::vector<Logged> slotLog;
    };
    const std::vector<Case> cases = {
        {"MouseDown", Hook::Register, true, 1, {}, {}},
        {"Unknown",
         Hook::Refuse,
         false,
         2,
         {At("internal", "warning", "this signal has not been created: Unknown")},
         {At("internal", "warning", "this slot has not been created: Unknown")}},
        {"Liar",
         Hook::Lie,
         false,
         2,
         {At("internal", "error", "SHOULD NEVER HAPPEN - this signal is not registered: Liar")},
         {At("internal", "error", "SHOULD NEVER HAPPEN - this slot is not registered: Liar")}},
        {"Other",
         Hook::Misname,
         false,
         2,
         {At("internal", "error", "SHOULD NEVER HAPPEN - this signal is not registered: Other")},
         {At("internal", "error", "SHOULD NEVER HAPPEN - this slot is not registered: Other")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        HookedOwner owner;
        owner.mModes[c.name] = c.hook;
        for (int round = 0; round < 2; ++round)
        {
            SignalSlotEntry signal;
            EXPECT_EQ(owner.GetSignal(c.name, signal), c.found);
            // The log is taken after each single lookup, which ties a message to the call that
            // caused it. A failing name must produce the same message again in the second round.
            EXPECT_EQ(log.Take(), c.signalLog);
            SignalSlotEntry slot;
            EXPECT_EQ(owner.GetSlot(c.name, slot), c.found);
            EXPECT_EQ(log.Take(), c.slotLog);
            // After a failed lookup there is no entry to inspect, and boost::any_cast throws when
            // the held type is not the one asked for.
            if (c.found)
            {
                EXPECT_EQ(signal.mName, c.name);
                EXPECT_EQ(signal.mType, e_void_int);
                EXPECT_EQ(boost::any_cast<Signal<void(int)>*>(signal.mValue), &owner.mSignal);
                EXPECT_EQ(slot.mType, e_void_int);
            }
        }
        EXPECT_EQ(owner.mSignalHookCalls[c.name], c.hookCalls);
        EXPECT_EQ(owner.mSlotHookCalls[c.name], c.hookCalls);
    }
}

// Names are matched byte for byte: another case or a trailing space is another name.
TEST(SignalRegistriesTest, NamesAreMatchedExactly)
{
    LogRecorder log;
    HookedOwner owner;
    owner.RegisterSignal("MouseDown", &owner.mSignal);
    for (const char* other : {"mousedown", "MouseDown ", " MouseDown"})
    {
        SignalSlotEntry entry;
        EXPECT_FALSE(owner.GetSignal(other, entry)) << other;
        // One hook call shows that the lookup did not match MouseDown and went on to creation,
        // which is refused because the name has no mode.
        EXPECT_EQ(owner.mSignalHookCalls[other], 1) << other;
    }
    SignalSlotEntry entry;
    EXPECT_TRUE(owner.GetSignal("MouseDown", entry));
    // operator[] yields 0 for a name that was not counted yet, so this shows that an entry
    // registered beforehand is found without asking the hook.
    EXPECT_EQ(owner.mSignalHookCalls["MouseDown"], 0);
}

// The first registration stays; every later one is logged once and dropped.
TEST(SignalRegistriesTest, DuplicatesKeepTheFirstEntry)
{
    LogRecorder log;
    HookedOwner owner;
    Signal<void(int)> second;
    // Has another signature than the first signal, so the check of mType below also shows that a
    // dropped duplicate does not change the recorded kind.
    Signal<void(const std::string&)> third;
    owner.RegisterSignal("MouseDown", &owner.mSignal);
    owner.RegisterSignal("MouseDown", &second);
    owner.RegisterSignal("MouseDown", &third);
    // This is a sum, not a count of calls. Calling the stored slot with 3 gives 3 if the first
    // registration was kept, 100 if the second replaced it, and 103 if both ran.
    int calls = 0;
    owner.RegisterSlot<void(int)>("SetWidth", [&](int inValue) { calls += inValue; });
    owner.RegisterSlot<void(int)>("SetWidth", [&](int) { calls += 100; });
    EXPECT_EQ(log.Take(),
              (std::vector<Logged>{
                  Bare("internal", "warning",
                       "[RegisterSignal] signal is registered for the second time : MouseDown"),
                  Bare("internal", "warning",
                       "[RegisterSignal] signal is registered for the second time : MouseDown"),
                  Bare("internal", "warning",
                       "[RegisterSlot] slot is registered for the second time : SetWidth")}));

    SignalSlotEntry signal;
    ASSERT_TRUE(owner.GetSignal("MouseDown", signal));
    EXPECT_EQ(signal.mType, e_void_int);
    EXPECT_EQ(boost::any_cast<Signal<void(int)>*>(signal.mValue), &owner.mSignal);
    SignalSlotEntry slot;
    ASSERT_TRUE(owner.GetSlot("SetWidth", slot));
    // The cast needs the exact stored type, a SlotFunction of the registered signature; with
    // another signature it throws boost::bad_any_cast.
    boost::any_cast<SlotFunction<void(int)>>(slot.mValue)(3);
    EXPECT_EQ(calls, 3);
}

// Every signature records its own kind, and the kind names the right stored type.
TEST(SignalRegistriesTest, EachSignatureRegistersItsKind)
{
    Node node;
    // The numbers are part of the check, not just loop indices: mType is compared with them, so
    // inserting an enumerator in the middle shifts the later values and fails the test.
    const std::vector<std::pair<int, const char*>> kinds = {
        {0, "e_void_void"},           {1, "e_void_int"},
        {2, "e_void_int_int"},        {3, "e_void_int_int_int"},
        {4, "e_void_int_float"},      {5, "e_void_string"},
        {6, "e_void_string_string"},  {7, "e_void_string_int"},
        {8, "e_void_string_int_int"}, {9, "e_void_double"},
        {10, "e_void_double_double"}, {11, "e_void_double_int"},
        {12, "e_void_string_double"}};
    for (const auto& [kind, name] : kinds)
    {
        SignalSlotEntry signal;
        SignalSlotEntry slot;
        ASSERT_TRUE(node.GetSignal(Node::SignalName(kind), signal));
        ASSERT_TRUE(node.GetSlot(Node::SlotName(kind), slot));
        EXPECT_EQ(signal.mType, kind);
        EXPECT_EQ(slot.mType, kind);
        EXPECT_STREQ(SignalTypeName(signal.mType), name);
    }
    // This kind has a name and the value 13 but stays out of the loop above, which covers only 0
    // to 12.
    EXPECT_STREQ(SignalTypeName(e_void_bytes), "e_void_bytes");
    EXPECT_EQ(static_cast<int>(e_void_bytes), 13);
    // Here the mapping runs the other way, from a signature to its kind.
    EXPECT_EQ(kKindOf<void(const std::string&, double)>, e_void_string_double);
    EXPECT_EQ(kKindOf<void(double, int)>, e_void_double_int);
}

// A slot entry holds its own copy of the function: it outlives the registry.
TEST(SignalRegistriesTest, ACopiedSlotOutlivesItsRegistry)
{
    // Owned jointly by the test and the lambda, which captures the pointer by value. The int
    // therefore stays valid whichever of the two goes first.
    auto received = std::make_shared<int>(0);
    SignalSlotEntry slot;
    {
        // The inner scope destroys the registry before the copied function is called.
        Slots owner;
        owner.RegisterSlot<void(int)>("Set", [received](int inValue) { *received = inValue; });
        ASSERT_TRUE(owner.GetSlot("Set", slot));
    }
    boost::any_cast<SlotFunction<void(int)>>(slot.mValue)(7);
    EXPECT_EQ(*received, 7);
}

// The kind dispatch serves 0 to 12 only; 13 and kinds outside the enumeration are refused.
TEST(SignalRegistriesTest, DispatchRefusesKindsWithoutSignature)
{
    LogRecorder log;
    for (int kind = 0; kind <= 12; ++kind)
    {
        // No signature has -1 arguments, so if the callable were not run, the comparison after the
        // call would fail.
        int argumentCount = -1;
        // Turns a run-time kind into a compile-time signature: the generic lambda receives a tag
        // whose nested type is the signature. Its result is expected to come back as the result of
        // the dispatch, so a tag for the wrong signature would make this check fail.
        EXPECT_TRUE(SignalConnector::CallWithSignature(static_cast<SignalType>(kind),
                                                       [&](auto inTag)
                                                       {
                                                           using Sig =
                                                               typename decltype(inTag)::type;
                                                           argumentCount =
                                                               SignatureTraits<Sig>::kArgumentCount;
                                                           return kKindOf<Sig> == kind;
                                                       }));
        // Indexed by kind: kind 3, with three ints, expects 3, and kind 12, a string and a double,
        // expects 2.
        EXPECT_EQ(argumentCount, (std::vector<int>{0, 1, 2, 3, 2, 1, 2, 2, 3, 1, 2, 2, 2}[kind]));
    }
    EXPECT_TRUE(log.Take().empty());
    for (int kind : {13, 14, -1, 1000})
    {
        // The callable would return true if it ran, so a false result has to come from the
        // dispatch itself; the flag confirms that the callable was not reached.
        bool called = false;
        EXPECT_FALSE(SignalConnector::CallWithSignature(static_cast<SignalType>(kind),
                                                        [&](auto)
                                                        {
                                                            called = true;
                                                            return true;
                                                        }));
        EXPECT_FALSE(called);
        EXPECT_EQ(log.Take(), (std::vector<Logged>{
                                  At("description", "error", "This signal type does not exist")}));
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI::Test
