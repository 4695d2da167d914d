/*
 * Checks how named signals and slots are connected, refused and disconnected, by comparing the
 * slot calls that arrive and the exact log lines. The tests create owners, usually Node from the
 * rig, connect them by name through a SignalConnector, emit signals with fixed test values and
 * read back the recorded calls. TakeCalls and LogRecorder::Take hand over only what is new since
 * the previous take, so the order of emits and takes within a test matters. The later tests cover
 * lifetimes: a signal or slot owner that goes away must take its connections with it, while
 * unrelated connections keep working.
 */
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/tests/DeclarativeUI/Signals/SignalsTestRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::DeclarativeUI::Test
{
namespace
{
using Calls = std::vector<std::string>;

// A Node with a null signal "Null" and an empty slot function "Empty".
class OddNode : public Node
{
public:
    OddNode()
    {
        // The name is registered, so lookup succeeds and Connect fails only when it needs the
        // signal object. That gives a different log line from an unknown name such as "Nope".
        RegisterSignal<void(int)>("Null", nullptr);
        RegisterSlot<void(int)>("Empty", SlotFunction<void(int)>());
    }
};

// Every signal emitted once: the calls that reached inTarget.
Calls EmitAll(Node& inSource, Node& inTarget)
{
    // Emitting all kinds, not just the connected one, also exposes a connection made to the wrong
    // signal.
    for (int kind = 0; kind < kSignatureCount; ++kind)
        inSource.Emit(static_cast<SignalType>(kind));
    // Taking empties the target's record, so a second EmitAll in the same test reports its own
    // calls only.
    return inTarget.TakeCalls();
}

// Signal k and slot k share one signature, so no argument list is needed and the values arrive
// unchanged.
TEST(SignalConnectorTest, EqualKindsConnectDirectlyAndForwardTheValues)
{
    // Expected values follow from position and type. For kind 4 the int at position 1 is 10 + 1 =
    // 11 and the float at position 2 is 2 + 0.25 = 2.25.
    const std::vector<std::pair<int, const char*>> forwarded = {
        {0, "Slot0()"},         {1, "Slot1(11)"},  {2, "Slot2(11,12)"},     {3, "Slot3(11,12,13)"},
        {4, "Slot4(11,2.25)"},  {5, "Slot5(s1)"},  {6, "Slot6(s1,s2)"},     {7, "Slot7(s1,12)"},
        {8, "Slot8(s1,12,13)"}, {9, "Slot9(1.5)"}, {10, "Slot10(1.5,2.5)"}, {11, "Slot11(1.5,12)"},
        {12, "Slot12(s1,2.5)"}};
    LogRecorder log;
    for (const auto& [kind, call] : forwarded)
    {
        // Fresh nodes for each kind mean that exactly one connection exists when all signals are
        // emitted, so exactly one call must arrive.
        Node source;
        Node target;
        SignalConnector connector(source, target);
        EXPECT_TRUE(connector.Connect(Node::SignalName(kind), Node::SlotName(kind))) << kind;
        EXPECT_EQ(EmitAll(source, target), Calls{call});
    }
    // Successful connections log nothing; the recorder spans the whole loop, so one check covers
    // every kind.
    EXPECT_TRUE(log.Take().empty());
}

// Each refusal logs its lines and leaves the registries and the connections as they were.
TEST(SignalConnectorTest, RefusedConnectionsLogTheReasonAndChangeNothing)
{
    struct Case
    {
        std::string signal;
        std::string slot;
        std::vector<Logged> log;
    };
    // The slot text counts as name plus list only if it has both parentheses. "Slot1 ($1)" is
    // looked up as "Slot1 " with its trailing space, "Slot1($1" is looked up whole, and "Slot1)"
    // is refused as malformed before any lookup is logged. Types are compared only for a slot
    // without a list.
    const std::vector<Case> cases = {
        {"Sig1",
         "Slot9",
         {At("description", "error",
             "The signal type e_void_int is not compatible with the slot type e_void_double")}},
        {"Sig5",
         "Slot6",
         {At("description", "error",
             "The signal type e_void_string is not compatible with the slot type "
             "e_void_string_string")}},
        {"Sig1",
         "Slot1)",
         {Bare("description", "error", " Bad slot name 'Slot1)' : Missing parenthesis.")}},
        {"Sig1",
         "Slot1 ($1)",
         {At("internal", "warning", "this slot has not been created: Slot1 "),
          At("description", "error", "The slot Slot1  does not exist in this component")}},
        {"Sig1",
         "Slot1($1",
         {At("internal", "warning", "this slot has not been created: Slot1($1"),
          At("description", "error", "The slot Slot1($1 does not exist in this component")}},
        {"Nope",
         "Slot1",
         {At("internal", "warning", "this signal has not been created: Nope"),
          At("description", "error", "The signal Nope does not exist in this component")}},
        {"Nope",
         "Slot1($1)",
         {At("internal", "warning", "this signal has not been created: Nope"),
          At("description", "error", "The signal Nope does not exist in this component")}},
        {"Sig1",
         "Nope",
         {At("internal", "warning", "this slot has not been created: Nope"),
          At("description", "error", "The slot Nope does not exist in this component")}},
        {"Sig1",
         "Nope($1)",
         {At("internal", "warning", "this slot has not been created: Nope"),
          At("description", "error", "The slot Nope does not exist in this component")}},
        {"Null",
         "Slot1",
         {Bare("internal", "error",
               "[SignalConnector::Connect] any_cast<boost::signals2::signal<??? *> failed ")}},
        {"Null",
         "Slot1($1)",
         {Bare("internal", "error",
               "[SignalConnector::Connect] any_cast<boost::signals2::signal<??? *> failed ")}},
        {"Sig1",
         "Empty",
         {Bare("internal", "error",
               "[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed ")}},
    };
    for (const Case& c : cases)
    {
        // Every case runs the same expectations, so the trace is what tells which pair failed.
        SCOPED_TRACE(c.signal + " -> " + c.slot);
        // New owners per case keep one case's follow-up connection from showing up as "already
        // exists" in the next.
        OddNode source;
        OddNode target;
        LogRecorder log;
        SignalConnector connector(source, target);
        EXPECT_FALSE(connector.Connect(c.signal, c.slot));
        EXPECT_EQ(log.Take(), c.log);
        // No call may arrive from any kind, which shows that a refusal leaves no half-made
        // connection behind.
        EXPECT_EQ(EmitAll(source, target), Calls{});
        // The signal and slot that did exist are still free to connect.
        EXPECT_TRUE(connector.Connect("Sig1", "Slot1"));
        EXPECT_EQ(EmitAll(source, target), Calls{"Slot1(11)"});
    }
}

// One connection per (signal, slot owner, slot name), whatever its list; Disconnect removes
// it whatever list it is given, and the pair connects again.
TEST(SignalConnectorTest, APairConnectsOnceUntilDisconnected)
{
    LogRecorder log;
    Node source;
    Node target;
    SignalConnector connector(source, target);
    // The message names the signal only, although the slot and its owner are part of what
    // identifies a connection.
    const Logged already =
        Bare("internal", "error", "[SignalConnector::Connect] connection already exists Sig1");
    const Logged missing =
        Bare("internal", "error", "[SignalConnector::Disconnect] connection does not exist Sig1");

    EXPECT_TRUE(connector.Connect("Sig1", "Slot1"));
    // Adding a list does not make a different connection: "Slot1($1)" still names the pair
    // connected above.
    EXPECT_FALSE(connector.Connect("Sig1", "Slot1($1)"));
    EXPECT_FALSE(connector.Connect("Sig1", "Slot1"));
    EXPECT_EQ(log.Take(), (std::vector<Logged>{already, already}));
    // One call, not three: the refused attempts neither added to nor replaced the first
    // connection.
    EXPECT_EQ(EmitAll(source, target), Calls{"Slot1(11)"});

    // This list matches nothing used in Connect, yet the connection is removed, because only the
    // slot name before the parenthesis counts here.
    EXPECT_TRUE(connector.Disconnect("Sig1", "Slot1(any, 'list')"));
    EXPECT_EQ(EmitAll(source, target), Calls{});
    EXPECT_FALSE(connector.Disconnect("Sig1", "Slot1"));
    EXPECT_EQ(log.Take(), (std::vector<Logged>{missing}));

    // The literal 5 replaces the emitted 11, so the slot must record "Slot1(5)". The later refusal
    // without a list must not turn it back into a direct connection.
    EXPECT_TRUE(connector.Connect("Sig1", "Slot1(5)"));
    EXPECT_FALSE(connector.Connect("Sig1", "Slot1"));
    EXPECT_EQ(log.Take(), (std::vector<Logged>{already}));
    EXPECT_EQ(EmitAll(source, target), Calls{"Slot1(5)"});
    EXPECT_TRUE(connector.Disconnect("Sig1", "Slot1"));
    EXPECT_EQ(EmitAll(source, target), Calls{});
    EXPECT_TRUE(log.Take().empty());
}

// Disconnect has two ways to fail: a name that is not registered logs two lines, while two known
// names without a connection log one.
TEST(SignalConnectorTest, DisconnectLooksBothUpAndNeedsARecord)
{
    LogRecorder log;
    Node source;
    Node target;
    SignalConnector connector(source, target);
    EXPECT_FALSE(connector.Disconnect("Nope", "Slot1"));
    EXPECT_FALSE(connector.Disconnect("Sig1", "Nope(1, 2)"));
    // Unlike Connect, Disconnect does not report a missing parenthesis; "Slot1)" is simply looked
    // up as a name and not found.
    EXPECT_FALSE(connector.Disconnect("Sig1", "Slot1)"));
    // Both names exist but their types differ. The types are not complained about; only the
    // missing connection is.
    EXPECT_FALSE(connector.Disconnect("Sig1", "Slot9"));
    EXPECT_EQ(log.Take(),
              (std::vector<Logged>{
                  At("internal", "warning", "this signal has not been created: Nope"),
                  At("description", "error", "The signal Nope does not exist in this component"),
                  At("internal", "warning", "this slot has not been created: Nope"),
                  At("description", "error", "The slot Nope does not exist in this component"),
                  At("internal", "warning", "this slot has not been created: Slot1)"),
                  At("description", "error", "The slot Slot1) does not exist in this component"),
                  Bare("internal", "error",
                       "[SignalConnector::Disconnect] connection does not exist Sig1")}));
}

// Equal slot names of two owners are two connections; an owner may feed its own slot.
TEST(SignalConnectorTest, SlotOwnersAreToldApartAndAnOwnerMayConnectToItself)
{
    LogRecorder log;
    Node source;
    Node first;
    Node second;
    // The connector is a temporary that is gone after this statement, while the connection stays.
    // Connections therefore do not depend on the connector's lifetime, and any other connector for
    // the same owners can remove them, as happens below.
    EXPECT_TRUE(SignalConnector(source, first).Connect("Sig1", "Slot1"));
    EXPECT_TRUE(SignalConnector(source, second).Connect("Sig1", "Slot1($1)"));
    EXPECT_TRUE(SignalConnector(source, source).Connect("Sig1", "Slot1(3)"));
    source.Emit(e_void_int);
    EXPECT_EQ(first.TakeCalls(), Calls{"Slot1(11)"});
    EXPECT_EQ(second.TakeCalls(), Calls{"Slot1(11)"});
    // The literal list "(3)" applies to this connection alone; the other two owners got the
    // emitted 11 from the same signal.
    EXPECT_EQ(source.TakeCalls(), Calls{"Slot1(3)"});
    EXPECT_TRUE(SignalConnector(source, first).Disconnect("Sig1", "Slot1"));
    source.Emit(e_void_int);
    EXPECT_EQ(first.TakeCalls(), Calls{});
    EXPECT_EQ(second.TakeCalls(), Calls{"Slot1(11)"});
    EXPECT_TRUE(log.Take().empty());
}

// Deleting a signal ends its connections; a new signal in its place connects again.
TEST(SignalConnectorTest, ASignalDeletedByItsOwnerEndsItsConnection)
{
    // The owner deletes its signal and makes a new one in the same place.
    class Owner : public Signals
    {
    public:
        // The registry is given an address, not a signal of its own. After Renew the name
        // "Changed" therefore leads to the new signal without being registered again.
        Owner() { RegisterSignal("Changed", std::construct_at(Get())); }
        // The storage is plain bytes, so the signal's destructor runs only if called here.
        ~Owner() override { std::destroy_at(Get()); }
        Signal<void(int)>* Get() { return reinterpret_cast<Signal<void(int)>*>(mStorage); }
        void Renew()
        {
            // The old signal must be destroyed first, since constructing over it would skip its
            // destructor and with it the end of its connections.
            std::destroy_at(Get());
            std::construct_at(Get());
        }

    private:
        // A byte array alone has no alignment guarantee for a signal, hence the explicit alignas.
        alignas(Signal<void(int)>) unsigned char mStorage[sizeof(Signal<void(int)>)];
    };
    LogRecorder log;
    Owner source;
    Node target;
    SignalConnector connector(source, target);
    ASSERT_TRUE(connector.Connect("Changed", "Slot1"));
    (*source.Get())(4);
    EXPECT_EQ(target.TakeCalls(), Calls{"Slot1(4)"});

    source.Renew();
    (*source.Get())(5);
    EXPECT_EQ(target.TakeCalls(), Calls{});
    // The same pair is accepted again, so the connection that ended with the old signal no longer
    // counts as existing.
    EXPECT_TRUE(connector.Connect("Changed", "Slot1($1)"));
    (*source.Get())(6);
    EXPECT_EQ(target.TakeCalls(), Calls{"Slot1(6)"});
    EXPECT_TRUE(log.Take().empty());
}

// A destroyed slot owner is never called again and its connections end, direct or adapted;
// calling it would reach freed memory.
TEST(SignalConnectorTest, ADestroyedSlotOwnerIsNeverCalled)
{
    // The total lives outside the object, so it can still be read after the object is destroyed.
    class Target : public Slots
    {
    public:
        explicit Target(int& ioCalls) : mCalls(ioCalls)
        {
            // mOffset adds zero but makes each call read the object itself, not just the outside
            // counter.
            RegisterSlot<void(int)>("Set", [this](int inValue) { mCalls += inValue + mOffset; });
        }
        int& mCalls;
        int mOffset = 0;
    };
    Node source;
    int calls = 0;
    auto target = std::make_unique<Target>(calls);
    ASSERT_TRUE(SignalConnector(source, *target).Connect("Sig1", "Set"));
    // "$2" passes on the second value of Sig2, which is 12, through an adapted connection; the one
    // above is direct and passes 11.
    ASSERT_TRUE(SignalConnector(source, *target).Connect("Sig2", "Set($2)"));
    source.Emit(e_void_int);
    source.Emit(e_void_int_int);
    EXPECT_EQ(calls, 11 + 12);

    target.reset();
    source.Emit(e_void_int);
    source.Emit(e_void_int_int);
    EXPECT_EQ(calls, 11 + 12);
    // An unchanged total shows only that nothing was called; the slot counts show that the
    // connections are really gone from the signals.
    EXPECT_EQ(source.SignalOf<e_void_int>().num_slots(), 0u);
    EXPECT_EQ(source.SignalOf<e_void_int_int>().num_slots(), 0u);

    // A new owner connects afresh, even at the address of the old one.
    auto next = std::make_unique<Target>(calls);
    EXPECT_TRUE(SignalConnector(source, *next).Connect("Sig1", "Set"));
    source.Emit(e_void_int);
    // The total grows by 11 once, from 23 to 34, so only the new owner's connection answered.
    EXPECT_EQ(calls, 11 + 12 + 11);
}

// The bulk form cuts every connection from one owner's signals to the given slot owners and
// leaves all others.
TEST(SignalConnectorTest, BulkDisconnectionCutsOnlyTheGivenSlotOwners)
{
    LogRecorder log;
    Node source;
    Node other;
    Node first;
    Node second;
    Node kept;
    ASSERT_TRUE(SignalConnector(source, first).Connect("Sig1", "Slot1"));
    // The empty list drops the emitted string, which lets a string signal feed a slot without
    // parameters.
    ASSERT_TRUE(SignalConnector(source, first).Connect("Sig5", "Slot0()"));
    ASSERT_TRUE(SignalConnector(source, second).Connect("Sig1", "Slot1($1)"));
    ASSERT_TRUE(SignalConnector(source, kept).Connect("Sig1", "Slot1"));
    ASSERT_TRUE(SignalConnector(source, source).Connect("Sig1", "Slot1"));
    ASSERT_TRUE(SignalConnector(other, first).Connect("Sig1", "Slot1"));

    // The three cut are Sig1 and Sig5 to first, and Sig1 to second. The links to kept, to source
    // itself and from other must survive.
    EXPECT_EQ(SignalConnector::DisconnectSlotOwners(source, {&first, &second}), 3u);
    source.Emit(e_void_int);
    source.Emit(e_void_string);
    other.Emit(e_void_int);
    EXPECT_EQ(first.TakeCalls(), Calls{"Slot1(11)"}); // from the other owner only
    EXPECT_EQ(second.TakeCalls(), Calls{});
    EXPECT_EQ(kept.TakeCalls(), Calls{"Slot1(11)"});
    EXPECT_EQ(source.TakeCalls(), Calls{"Slot1(11)"});

    // Repeating the cut finds nothing, returns 0 and logs nothing, unlike the single Disconnect
    // below.
    EXPECT_EQ(SignalConnector::DisconnectSlotOwners(source, {&first, &second}), 0u);
    EXPECT_FALSE(SignalConnector(source, second).Disconnect("Sig1", "Slot1"));
    // The bulk cut also clears what marks a pair as connected, otherwise this would be refused as
    // already existing.
    EXPECT_TRUE(SignalConnector(source, first).Connect("Sig1", "Slot1"));
    source.Emit(e_void_int);
    EXPECT_EQ(first.TakeCalls(), Calls{"Slot1(11)"});
    EXPECT_EQ(log.Take(), (std::vector<Logged>{Bare(
                              "internal", "error",
                              "[SignalConnector::Disconnect] connection does not exist Sig1")}));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI::Test
