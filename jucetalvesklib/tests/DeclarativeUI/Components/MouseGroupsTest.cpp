/*
 * Checks when the mouse and drag groups report that the pointer has entered or left them. Mouse
 * events are passed straight to the group's listener and change its state, but the signals follow
 * in a later update, so the tests pump messages before reading the probe. Drag events are reported
 * within the call itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using ::Talvesk::Test::PumpMessages;
using ::Talvesk::Test::SignalProbe;

// Makes the group's own listener callable, so that a test needs no real pointer movement.
class Group : public SmartComponentMouseGroup
{
public:
    using SmartComponentMouseGroup::SmartComponentMouseGroup;
    void Enter() { GetGroupMouseListener().mouseEnter(Event()); }
    void Exit() { GetGroupMouseListener().mouseExit(Event()); }

private:
    juce::MouseEvent Event()
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, this, this, juce::Time(), {},
                                juce::Time(), 0, false);
    }
};

class MouseGroupsTest : public ::testing::Test
{
protected:
    // A failed ASSERT in a helper returns from the helper alone; the test itself goes on.
    void Watch(Signals& ioOwner, const char* inVoid1, const char* inVoid2, const char* inInt)
    {
        ASSERT_TRUE(mProbe.Watch<void()>(ioOwner, inVoid1));
        ASSERT_TRUE(mProbe.Watch<void()>(ioOwner, inVoid2));
        ASSERT_TRUE(mProbe.Watch<void(int)>(ioOwner, inInt));
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
    SignalProbe mProbe;
};

TEST_F(MouseGroupsTest, EventsBeforeTheUpdateCollapse)
{
    Group group("g");
    Watch(group, "MouseEnterVoid", "MouseExitVoid", "MouseIsOverGroup");
    group.Enter();
    PumpMessages();
    // The void signal comes before the one with the new state.
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"MouseEnterVoid", "MouseIsOverGroup(1)"}));
    mProbe.Clear();
    // Child to parent: exit then enter before the update.
    group.Exit();
    group.Enter();
    PumpMessages();
    // The state is inside again when the update runs, just as last reported, so nothing is sent.
    EXPECT_TRUE(mProbe.Events().empty());
    group.Exit();
    PumpMessages();
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"MouseExitVoid", "MouseIsOverGroup(0)"}));
    mProbe.Clear();
    // Two pairs ending outside while pending.
    group.Enter();
    group.Exit();
    group.Enter();
    group.Exit();
    PumpMessages();
    EXPECT_TRUE(mProbe.Events().empty());
}

TEST_F(MouseGroupsTest, DisabledGroupTracksButDoesNotEmit)
{
    Group group("g");
    Watch(group, "MouseEnterVoid", "MouseExitVoid", "MouseIsOverGroup");
    SignalSlotEntry entry;
    ASSERT_TRUE(group.GetSlot("DisableMouseEvents", entry));
    // The cast names the slot's exact type; boost::any_cast throws if the entry holds another one.
    auto disable = boost::any_cast<SlotFunction<void(int)>>(entry.mValue);
    disable(1);
    group.Enter();
    PumpMessages();
    // Enabling again does not send the enter that was missed.
    disable(0);
    PumpMessages();
    EXPECT_TRUE(mProbe.Events().empty());
    group.Exit();
    PumpMessages();
    // The exit is reported because the enter was tracked while disabled. Otherwise the group would
    // go from outside to outside and stay silent.
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"MouseExitVoid", "MouseIsOverGroup(0)"}));
}

TEST_F(MouseGroupsTest, LoadedGuiReportsOnlyRequestedSignals)
{
    SShared shared;
    Group quiet("q");
    quiet.InitAfterAllGUILoaded(shared);
    Group asked("a");
    ASSERT_TRUE(mProbe.Watch<void(int)>(asked, "MouseIsOverGroup"));
    // Asking for the signal is what makes the group report its initial state, 0, when loading
    // ends. No messages are pumped, so the report is made inside the init call.
    EXPECT_TRUE(asked.CreateSignal("MouseIsOverGroup"));
    asked.InitAfterAllGUILoaded(shared);
    EXPECT_EQ(mProbe.Events(), std::vector<std::string>{"MouseIsOverGroup(0)"});
}

TEST_F(MouseGroupsTest, DragsEnterOnceAndLeaveFromTheAreaOnly)
{
    DropComponentMouseGroup drop("d");
    Watch(drop, "ItemDragEnterVoid", "ItemDragExitVoid", "ItemDragIsOverGroup");
    juce::Component source;
    const juce::DragAndDropTarget::SourceDetails origin({}, &source, {0, 0});
    const juce::DragAndDropTarget::SourceDetails inside({}, &source, {4, 5});
    drop.itemDragEnter(origin);
    drop.itemDragEnter(inside);
    // An exit at (4, 5) changes nothing, whereas the one at (0, 0) below counts as leaving. The
    // second exit at (0, 0) finds the group already left and sends nothing.
    drop.itemDragExit(inside);
    EXPECT_EQ(mProbe.Events(),
              (std::vector<std::string>{"ItemDragEnterVoid", "ItemDragIsOverGroup(1)"}));
    drop.itemDragExit(origin);
    drop.itemDragExit(origin);
    EXPECT_EQ(mProbe.Events(),
              (std::vector<std::string>{"ItemDragEnterVoid", "ItemDragIsOverGroup(1)",
                                        "ItemDragExitVoid", "ItemDragIsOverGroup(0)"}));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
