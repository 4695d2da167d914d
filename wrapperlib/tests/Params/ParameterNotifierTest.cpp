/*
 * Checks a notifier that keeps listeners by parameter id and passes a value change on to those
 * registered for that id. The test listeners write to one shared journal, so a test reads there
 * who was called, in which order and with what. A registration is known on both sides: the
 * notifier finds the listener through the id, and the listener names its notifier through
 * GetRegistration, so the tests look at both. A registration is either active or pending; a
 * pending one is called only after MergePendingListeners has run for the slot of its id. The
 * captured log shows which calls warn and which stay silent.
 */
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

namespace Talvesk::WrapperLib
{
namespace
{
// One call as a listener saw it. The value is kept as an address, not as a copy, so a test can
// check that the very object given to Notify arrived. Several tests notify with a temporary, whose
// address is stale afterwards: compare the pointer, never read through it.
struct Received
{
    std::string listener;
    uint32_t id;
    const ParamValue* value;
    uint32_t source;
};

// Appends what it receives to a shared journal, then runs its action, if any.
class JournalListener : public IParamListener
{
public:
    JournalListener(std::string inName, std::vector<Received>& ioJournal)
        : mName(std::move(inName)), mJournal(ioJournal)
    {
    }
    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override
    {
        // The entry is written before the action runs, so a call is on record even when the action
        // removes or destroys listeners, and entries stay in the order in which the calls began.
        mJournal.push_back({mName, inParamId, &inValue, inChangeSource});
        if (mAction)
            mAction();
    }
    std::string mName;
    // A reference to the fixture's journal, which must outlive the listener. Listeners are locals
    // of a test body, so they are destroyed before the fixture and its members.
    std::vector<Received>& mJournal;
    // Runs inside the notifier's pass, which lets a test change the registrations while Notify is
    // still going through them. An empty function means that the listener only records.
    std::function<void()> mAction;
};

class ParameterNotifierTest : public Test::ProcessLogFixture
{
protected:
    // Lets warnings of the "internal" category into the captured log. Tests that expect an empty
    // log or an exact number of messages depend on this setting.
    void SetUp() override { Configure("internal warning\n"); }

    // Returns the listener names in the order of the calls, with a repeat for a listener called
    // twice, so a comparison checks order and count together.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Received& r : mJournal)
            names.push_back(r.listener);
        return names;
    }

    std::vector<Received> mJournal;
    // Destroyed after the listeners a test declares as locals, so a listener that removes its
    // registrations as it dies still finds the notifier there.
    ParameterNotifier mNotifier;
};

TEST_F(ParameterNotifierTest, EveryListenerOfTheIdentifierIsCalledOnceWithTheSameValue)
{
    JournalListener a("a", mJournal), b("b", mJournal), c("c", mJournal), other("x", mJournal);
    for (JournalListener* l : {&a, &b, &c})
        mNotifier.AddListener(1000005, l, false);
    mNotifier.AddListener(1000005, &b, false); // a second registration is ignored
    mNotifier.AddListener(1000006, &other, false);
    mNotifier.AddListener(1000005, nullptr, false);

    const ParamValue value(0.5f);
    mNotifier.Notify(1000005, value, 3);
    ASSERT_EQ(mJournal.size(), 3u);
    // Sorted because the test asks for no particular order among listeners, only that the order
    // stays the same from pass to pass, which the second Notify checks.
    std::vector<std::string> names = Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    for (const Received& r : mJournal)
    {
        EXPECT_EQ(r.id, 1000005u);
        // Compares addresses: the listeners get the caller's object itself, not equal copies of
        // it.
        EXPECT_EQ(r.value, &value);
        EXPECT_EQ(r.source, 3u);
    }
    // The same order on every pass.
    const std::vector<std::string> firstOrder = Names();
    mJournal.clear();
    mNotifier.Notify(1000005, value, 4);
    EXPECT_EQ(Names(), firstOrder);

    mJournal.clear();
    // Neither id has a listener; the first lies right beside registered ids, the second far above
    // them. Notifying such an id calls nobody and logs nothing.
    mNotifier.Notify(1000007, value, 3);
    mNotifier.Notify(3000005, value, 3);
    EXPECT_TRUE(mJournal.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ParameterNotifierTest, PendingRegistrationsWaitForTheirSlotToBeMerged)
{
    JournalListener early("early", mJournal), late("late", mJournal);
    // One listener goes to the active registrations of the id, the other to the pending ones. The
    // third call would put "early" in both, and the merge would then meet it twice.
    mNotifier.AddListener(1000005, &early, false);
    mNotifier.AddListener(1000005, &late, true);
    // The first registration wins: a later pending one for the same identifier is dropped.
    mNotifier.AddListener(1000005, &early, true);
    EXPECT_FALSE(mNotifier.HasListener(1000005, &early, true));

    mNotifier.Notify(1000005, ParamValue(0.1f), 2);
    EXPECT_EQ(Names(), std::vector<std::string>{"early"});
    // Id 1000005 belongs to slot 1, so merging slots 0 and 2 must leave "late" pending, and the
    // pass that follows still reaches "early" alone.
    mNotifier.MergePendingListeners(0);
    mNotifier.MergePendingListeners(2);
    mJournal.clear();
    mNotifier.Notify(1000005, ParamValue(0.1f), 2);
    EXPECT_EQ(Names(), std::vector<std::string>{"early"});

    mNotifier.MergePendingListeners(1);
    mJournal.clear();
    mNotifier.Notify(1000005, ParamValue(0.1f), 2);
    // The merge moves the registration rather than copying it: "late" is now called, is found
    // among the active ones and is no longer found among the pending ones.
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_TRUE(mNotifier.HasListener(1000005, &late, false));
    EXPECT_FALSE(mNotifier.HasListener(1000005, &late, true));
}

TEST_F(ParameterNotifierTest, RemovingAnUnknownRegistrationWarnsAndChangesNothing)
{
    JournalListener a("a", mJournal), stranger("s", mJournal);
    mNotifier.AddListener(7, &a, false);
    // Two ways to be unknown: id 7 exists but not with this listener, and this listener exists but
    // not under id 8. Each gives one warning.
    mNotifier.RemoveListener(7, &stranger);
    mNotifier.RemoveListener(8, &a);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("Param 7:could not find listener to remove "), std::string::npos)
        << messages[0];
    // The message names the file of the caller, not of the notifier, so a stray removal can be
    // traced to the code that asked for it.
    EXPECT_NE(messages[0].find("ParameterNotifierTest.cpp"), std::string::npos) << messages[0];
    EXPECT_EQ(Levels()[0], "warning");
    EXPECT_EQ(Categories()[0], "internal");
    // The failed removal of id 8 must not touch what the listener knows about id 7, nor the
    // notifier's own entry, which the next pass proves by calling it.
    EXPECT_EQ(a.GetRegistration(7), &mNotifier);
    mNotifier.Notify(7, ParamValue(), 2);
    EXPECT_EQ(Names(), std::vector<std::string>{"a"});

    // A pending registration is found too, and the listener forgets it.
    JournalListener pending("p", mJournal);
    mNotifier.AddListener(1000001, &pending, true);
    mNotifier.RemoveListener(1000001, &pending);
    EXPECT_EQ(pending.GetRegistration(1000001), nullptr);
    // Still the two warnings from before: removing a pending registration counts as a normal
    // removal.
    EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(ParameterNotifierTest, ListenersRemovedDuringAPassAreNotCalledAgainInIt)
{
    auto a = std::make_unique<JournalListener>("a", mJournal);
    auto b = std::make_unique<JournalListener>("b", mJournal);
    auto c = std::make_unique<JournalListener>("c", mJournal);
    for (JournalListener* l : {a.get(), b.get(), c.get()})
        mNotifier.AddListener(5, l, false);

    // Whichever listener runs first removes itself and the other two: one call in all.
    const auto removeAll = [&]
    {
        // The action belongs to all three listeners, and RemoveListener warns about an unknown
        // registration. Asking the listener first keeps the log empty, as the end of the test
        // demands.
        for (JournalListener* l : {a.get(), b.get(), c.get()})
            if (l->GetRegistration(5) != nullptr)
                mNotifier.RemoveListener(5, l);
    };
    for (JournalListener* l : {a.get(), b.get(), c.get()})
        l->mAction = removeAll;
    mNotifier.Notify(5, ParamValue(0.3f), 2);
    // The other two were still registered when the pass began, so a pass that went through a list
    // copied at its start would call them and give 3 here.
    EXPECT_EQ(mJournal.size(), 1u);
    mJournal.clear();
    mNotifier.Notify(5, ParamValue(0.3f), 2);
    EXPECT_TRUE(mJournal.empty());

    // Destroyed during the pass: the first listener called destroys the other two.
    for (JournalListener* l : {a.get(), b.get(), c.get()})
    {
        l->mAction = nullptr;
        mNotifier.AddListener(5, l, false);
    }
    std::vector<std::unique_ptr<JournalListener>*> owners{&a, &b, &c};
    // The running listener must spare itself: destroying it would also destroy the std::function
    // that is being executed. Its address is captured by value because the loop variable is gone
    // by the time the action runs.
    for (auto* owner : owners)
        (*owner)->mAction = [&, self = owner->get()]
        {
            for (auto* other : owners)
                if (other->get() != self)
                    other->reset();
        };
    mNotifier.Notify(5, ParamValue(0.3f), 2);
    EXPECT_EQ(mJournal.size(), 1u);
    // Exactly one owner still holds its listener, which shows that the action ran once and that
    // the pass went on without touching the two destroyed ones.
    EXPECT_EQ(static_cast<int>(a != nullptr) + static_cast<int>(b != nullptr) +
                  static_cast<int>(c != nullptr),
              1);

    // Adding during a pass does not disturb it either.
    mJournal.clear();
    JournalListener added("added", mJournal);
    JournalListener adder("adder", mJournal);
    // The new listener is registered for the id that is being notified at that moment. It must not
    // be called in the running pass, so the journal holds "adder" alone.
    adder.mAction = [&] { mNotifier.AddListener(6, &added, false); };
    mNotifier.AddListener(6, &adder, false);
    mNotifier.Notify(6, ParamValue(), 2);
    EXPECT_EQ(Names(), std::vector<std::string>{"adder"});
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ParameterNotifierTest, ShutdownDetachesListenersSoTheirTeardownDoesNothing)
{
    auto a = std::make_unique<JournalListener>("a", mJournal);
    auto b = std::make_unique<JournalListener>("b", mJournal);
    mNotifier.AddListener(5, a.get(), false);
    // A pending registration in another slot, so that the count of 0 after Shutdown shows that
    // slots and pending maps are covered as well as the active one of slot 0.
    mNotifier.AddListener(2000005, a.get(), true);
    mNotifier.AddListener(5, b.get(), false);

    mNotifier.Shutdown();
    EXPECT_TRUE(mNotifier.IsClosed());
    EXPECT_EQ(a->GetRegistrationCount(), 0u);
    EXPECT_EQ(b->GetRegistrationCount(), 0u);
    a.reset();
    b.reset();
    mNotifier.Notify(5, ParamValue(), 2);
    EXPECT_TRUE(mJournal.empty());

    // Closed: registrations are refused (nothing would remove them), removals do nothing.
    JournalListener late("late", mJournal);
    mNotifier.AddListener(5, &late, false);
    EXPECT_EQ(late.GetRegistrationCount(), 0u);
    mNotifier.RemoveListener(5, &late);
    const auto messages = Messages();
    // One message for everything since the start: the refused AddListener. The destruction of a
    // and b after Shutdown and the removal while closed, which would warn on an open notifier, add
    // none.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("shut down"), std::string::npos);

    mNotifier.Reopen();
    mNotifier.AddListener(5, &late, false);
    mNotifier.Notify(5, ParamValue(), 2);
    EXPECT_EQ(Names(), std::vector<std::string>{"late"});
}

TEST_F(ParameterNotifierTest, ClearingOneSlotKeepsTheListenersOtherRegistrations)
{
    auto listener = std::make_unique<JournalListener>("a", mJournal);
    // Three registrations of one listener: active in slot 0, active in slot 1 and pending in slot
    // 1. Each ClearSlot call below must take away one of them and leave the rest.
    mNotifier.AddListener(5, listener.get(), false);
    mNotifier.AddListener(1000005, listener.get(), false);
    mNotifier.AddListener(1000006, listener.get(), true);

    mNotifier.ClearSlot(0, false);
    EXPECT_EQ(listener->GetRegistration(5), nullptr);
    EXPECT_EQ(listener->GetRegistration(1000005), &mNotifier);
    mNotifier.Notify(5, ParamValue(), 2);
    EXPECT_TRUE(mJournal.empty());

    mNotifier.ClearSlot(1, true);
    EXPECT_EQ(listener->GetRegistration(1000006), nullptr);
    EXPECT_TRUE(mNotifier.HasListener(1000005, listener.get(), false));

    // The listener still knows its slot-1 registration, so dying removes it: the notifier
    // never calls a destroyed listener.
    const IParamListener* gone = listener.get();
    listener.reset();
    EXPECT_FALSE(mNotifier.HasListener(1000005, gone, false));
    mNotifier.Notify(1000005, ParamValue(), 2);
    EXPECT_TRUE(mJournal.empty());
    EXPECT_TRUE(Messages().empty());

    // ForgetNotifier drops every registration held by that notifier.
    JournalListener b("b", mJournal);
    ParameterNotifier second;
    mNotifier.AddListener(5, &b, false);
    second.AddListener(6, &b, false);
    b.ForgetNotifier(mNotifier);
    EXPECT_EQ(b.GetRegistration(5), nullptr);
    EXPECT_EQ(b.GetRegistration(6), &second);
    // The second notifier is declared after b and so is destroyed first. Its registration is taken
    // out while both are alive.
    second.RemoveListener(6, &b);
    // After ForgetNotifier the listener no longer knows of this registration, so its destruction
    // could not be relied on to take it out of the notifier.
    mNotifier.RemoveListener(5, &b);
}
} // namespace
// Registering a list at once leaves every registration as registering its ids one by one would:
// runs in either order, ids shared with another listener already there, repeats, ids of slots
// past the last, into the active or the pending maps.
TEST_F(ParameterNotifierTest, ARegisteredListLeavesTheRegistrationsOfOneByOne)
{
    // One list of ids, given to one notifier id by id and to another in a single call; both must
    // end up in the same state.
    struct Case
    {
        const char* name;
        std::vector<uint32_t> ids;
        bool pending;
    };
    const std::vector<Case> cases = {
        {"ascending run", {5, 6, 7, 8, 9}, false},
        {"descending run", {9, 8, 7, 6, 5}, false},
        {"runs of two slots interleaved", {1000001, 2, 1000002, 3, 1000003}, false},
        {"around the other listener's ids", {3, 4, 5, 6, 7, 20, 21}, false},
        {"repeats, an internal id and a slot past the last", {4, 4, 3000004, 5, 4, 0x80000006u}, false},
        {"pending", {6, 7, 1000008, 7}, true},
        {"empty", {}, false},
    };
    const std::vector<uint32_t> probes = {2, 3, 4, 5, 6, 7, 8, 9, 20, 21, 1000001, 1000002,
                                          1000003, 1000008, 3000004, 0x80000006u};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParameterNotifier single, bulk;
        // A listener holds one notifier's registration per id: one "other" for each.
        JournalListener otherOfOne("other", mJournal), otherOfAll("other", mJournal);
        JournalListener one("one", mJournal), all("all", mJournal);
        // These ids overlap some of the lists on purpose: in the list 3, 4, 5, 6, 7, 20, 21 the
        // ids 4, 6 and 21 already have a listener, so new entries go before, between and beside
        // existing ones.
        for (uint32_t id : {4u, 6u, 21u})
        {
            single.AddListener(id, &otherOfOne, c.pending);
            bulk.AddListener(id, &otherOfAll, c.pending);
        }
        for (uint32_t id : c.ids)
            single.AddListener(id, &one, c.pending);
        bulk.AddListeners(c.ids, &all, c.pending);

        EXPECT_EQ(one.GetRegisteredIds(), all.GetRegisteredIds());
        // Looks in both the active and the pending registrations, so an entry put in the wrong one
        // shows. The other listener is checked too, as adding a list must not displace it.
        for (uint32_t id : probes)
            for (bool pending : {false, true})
            {
                EXPECT_EQ(single.HasListener(id, &one, pending),
                          bulk.HasListener(id, &all, pending))
                    << id << " " << pending;
                EXPECT_EQ(single.HasListener(id, &otherOfOne, pending),
                          bulk.HasListener(id, &otherOfAll, pending))
                    << id << " " << pending;
            }
        // Merging every slot makes the pending case callable as well. For the other cases there is
        // nothing pending, and the merge must change nothing.
        for (ParameterNotifier* notifier : {&single, &bulk})
            for (uint32_t slot = 0; slot < ParameterNotifier::kSlotCount; ++slot)
                notifier->MergePendingListeners(slot);
        for (uint32_t id : probes)
        {
            mJournal.clear();
            single.Notify(id, ParamValue(0.25f), 3);
            std::vector<std::string> byOne = Names();
            mJournal.clear();
            bulk.Notify(id, ParamValue(0.25f), 3);
            std::vector<std::string> byList = Names();
            // After the renaming the names can be compared directly. Both lists are sorted because
            // the two notifiers hold different listener objects: who is called must match, not in
            // which order.
            std::replace(byList.begin(), byList.end(), std::string("all"), std::string("one"));
            std::sort(byOne.begin(), byOne.end());
            std::sort(byList.begin(), byList.end());
            EXPECT_EQ(byOne, byList) << id;
        }
        single.Shutdown();
        bulk.Shutdown();
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ParameterNotifierTest, AListRegisteredWhileClosedWarnsForEachIdAndRegistersNothing)
{
    JournalListener l("l", mJournal);
    mNotifier.Shutdown();
    const std::vector<uint32_t> ids = {5, 6};
    mNotifier.AddListeners(ids, &l, false);
    // A null listener registers nothing and logs nothing even here. The 2 messages counted at the
    // end are those for ids 5 and 6 of the call before.
    mNotifier.AddListeners(ids, nullptr, false);
    EXPECT_EQ(l.GetRegistrationCount(), 0u);
    mNotifier.Reopen();
    EXPECT_FALSE(mNotifier.HasListener(5, &l, false));
    EXPECT_EQ(Messages().size(), 2u);
}

// Thousands of controllers watch one reserved identifier: registrations come and go in any
// order, interleaved with pending ones merged later, and each pass still calls every live
// listener once, in the same order as before.
TEST_F(ParameterNotifierTest, ManyListenersOfOneIdentifierStayCalledOnceInAStableOrder)
{
    constexpr uint32_t kId = 1000042;
    constexpr int kCount = 64;
    std::vector<std::unique_ptr<JournalListener>> owners;
    for (int i = 0; i < kCount; ++i)
        owners.push_back(std::make_unique<JournalListener>(std::to_string(i), mJournal));
    // A scrambled order (17 is prime to 64): reaches every listener once.
    for (int k = 0; k < kCount; ++k)
    {
        const int i = (k * 17) % kCount;
        // The order begins 0, 17, 34, 51, 4. Every fourth number goes to the pending
        // registrations, 51 for example since 51 % 4 is 3, which makes 16 pending and 48 active.
        mNotifier.AddListener(kId, owners[i].get(), i % 4 == 3);
        mNotifier.AddListener(kId, owners[i].get(), false); // ignored: registered already
    }
    mNotifier.Notify(kId, ParamValue(0.2f), 2);
    // 64 - 16 = 48. This also shows that the repeated, non-pending AddListener did not make a
    // pending registration active.
    EXPECT_EQ(mJournal.size(), static_cast<size_t>(kCount - kCount / 4)); // pending wait
    mNotifier.MergePendingListeners(1);
    mJournal.clear();
    mNotifier.Notify(kId, ParamValue(0.2f), 2);
    const std::vector<std::string> order = Names();
    std::vector<std::string> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> expected;
    for (int i = 0; i < kCount; ++i)
        expected.push_back(std::to_string(i));
    // Sorted as text, where "10" comes before "2", so the expected names need the same sort as
    // those received.
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(sorted, expected);

    // Removed: the first and last called, some in between, one destroyed while registered.
    std::vector<std::string> gone{order.front(), order.back(), order[10], order[11], order[40]};
    for (const std::string& name : gone)
        mNotifier.RemoveListener(kId, owners[std::stoi(name)].get());
    // Destroyed without a RemoveListener call: the listener's own teardown has to take the entry
    // out.
    owners[std::stoi(order[20])].reset();
    gone.push_back(order[20]);
    // Re-registered after removal: back in its place.
    mNotifier.AddListener(kId, owners[std::stoi(order[11])].get(), false);
    gone.erase(std::find(gone.begin(), gone.end(), order[11]));
    for (const std::string& name : gone)
    {
        // The destroyed listener is in the list too, but its owner is null, so there is no address
        // to ask about.
        if (owners[std::stoi(name)] != nullptr)
        {
            EXPECT_FALSE(mNotifier.HasListener(kId, owners[std::stoi(name)].get(), false));
        }
    }

    std::vector<std::string> remaining;
    for (const std::string& name : order)
        if (std::find(gone.begin(), gone.end(), name) == gone.end())
            remaining.push_back(name);
    mJournal.clear();
    mNotifier.Notify(kId, ParamValue(0.2f), 2);
    // Six listeners left and one came back, so 59 of 64 are called. The comparison is not sorted:
    // the others keep their relative order, and the one registered again does not move to the end.
    EXPECT_EQ(Names(), remaining);
    EXPECT_TRUE(Messages().empty());

    // Everyone gone, in any order: nothing is called and nothing is left to remove.
    for (int k = 0; k < kCount; ++k)
        owners[(k * 29) % kCount].reset();
    mJournal.clear();
    mNotifier.Notify(kId, ParamValue(0.2f), 2);
    EXPECT_TRUE(mJournal.empty());
    EXPECT_TRUE(Messages().empty());
}

// One map emptied, however, leaves the registrations of every other map working, and a notifier
// whose maps were all emptied takes and calls new registrations: the maps share the room their
// entries are kept in.
TEST_F(ParameterNotifierTest, EmptyingOneMapLeavesTheOthersAndAnEmptiedNotifierWorksAgain)
{
    struct Case
    {
        const char* name;
        uint32_t kept;     // the registration that must survive
        bool keptPending;  // ... in the pending map of its slot
        uint32_t emptied;  // the only registration of the map emptied
        bool emptiedPending;
        std::function<void(ParameterNotifier&, IParamListener&)> empty;
    };
    const std::vector<Case> cases = {
        {"removal, other slot", 1000005, false, 7, false,
         [](ParameterNotifier& n, IParamListener& l) { n.RemoveListener(7, &l); }},
        {"removal, same slot's pending map", 8, true, 9, false,
         [](ParameterNotifier& n, IParamListener& l) { n.RemoveListener(9, &l); }},
        {"removal from a pending map", 2000001, false, 3, true,
         [](ParameterNotifier& n, IParamListener& l) { n.RemoveListener(3, &l); }},
        {"slot cleared", 4, false, 2000004, false,
         [](ParameterNotifier& n, IParamListener&) { n.ClearSlot(2, false); }},
        {"pending slot cleared", 1000002, true, 1000003, false,
         [](ParameterNotifier& n, IParamListener&) { n.ClearSlot(1, false); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParameterNotifier notifier;
        JournalListener kept("kept", mJournal);
        JournalListener emptied("emptied", mJournal);
        notifier.AddListener(c.kept, &kept, c.keptPending);
        notifier.AddListener(c.emptied, &emptied, c.emptiedPending);
        // Takes out the only entry of one map, by removal or by clearing its slot, while the entry
        // of another map stays.
        c.empty(notifier, emptied);
        EXPECT_FALSE(notifier.HasListener(c.emptied, &emptied, c.emptiedPending));
        EXPECT_EQ(emptied.GetRegistration(c.emptied), nullptr);

        // New entries made after the emptying must not disturb the one kept.
        JournalListener later("later", mJournal);
        std::vector<uint32_t> laterIds;
        // 64 new ids, 100 to 163, enough to make the notifier find room for many entries right
        // after one map was emptied.
        for (uint32_t id = 100; id < 164; ++id)
            laterIds.push_back(id);
        notifier.AddListeners(laterIds, &later, false);
        EXPECT_TRUE(notifier.HasListener(c.kept, &kept, c.keptPending));
        if (c.keptPending)
            notifier.MergePendingListeners(SlotOfParamId(c.kept));
        mJournal.clear();
        notifier.Notify(c.kept, ParamValue(0.5f), 3);
        notifier.Notify(c.emptied, ParamValue(0.5f), 3);
        notifier.Notify(163, ParamValue(0.25f), 3);
        // Three notifications but two calls: the emptied id must reach nobody, while the kept id
        // and the last id of the list, 163, each reach one listener.
        ASSERT_EQ(mJournal.size(), 2u);
        EXPECT_EQ(mJournal[0].listener, "kept");
        EXPECT_EQ(mJournal[0].id, c.kept);
        EXPECT_EQ(mJournal[1].listener, "later");
        EXPECT_EQ(mJournal[1].id, 163u);

        // Everything gone: the notifier starts again from nothing.
        notifier.RemoveListener(c.kept, &kept);
        for (uint32_t id : laterIds)
            notifier.RemoveListener(id, &later);
        EXPECT_EQ(kept.GetRegistrationCount(), 0u);
        EXPECT_EQ(later.GetRegistrationCount(), 0u);
        // The listeners swap roles, so an entry left over from the first half would show up as a
        // wrong name or an extra call.
        notifier.AddListeners(laterIds, &kept, false);
        notifier.AddListener(1000005, &emptied, true);
        notifier.MergePendingListeners(1);
        mJournal.clear();
        notifier.Notify(100, ParamValue(0.5f), 3);
        notifier.Notify(1000005, ParamValue(0.5f), 3);
        ASSERT_EQ(mJournal.size(), 2u);
        EXPECT_EQ(mJournal[0].listener, "kept");
        EXPECT_EQ(mJournal[1].listener, "emptied");
    }
    EXPECT_TRUE(Messages().empty());
}

} // namespace Talvesk::WrapperLib
