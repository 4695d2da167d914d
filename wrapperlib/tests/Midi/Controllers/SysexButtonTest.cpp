/*
 * Builds small SysEx descriptions from XML strings and drives the resulting buttons and tab groups
 * with hardware events, named slots and timer callbacks. Description does the building in its
 * constructor and can then record a component's signals as text, so a case compares the emitted
 * sequence including its order. Tab group cases work through the same buttons: toggling one makes
 * the group switch tabs, which changes component visibility and emits the new state. Errors are
 * read from a log capture, which has to be created before the step that logs.
 */
#include "wrapperlib/src/Midi/Controllers/SysexButton.h"

#include <gtest/gtest.h>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Midi/Controllers/HardwareDisplay.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Midi/Controllers/SysexTabGroup.h"
#include "wrapperlib/src/Midi/Controllers/SysexUIBuilder.h"
#include "wrapperlib/tests/Midi/Controllers/SysexTestRig.h"

namespace Talvesk::WrapperLib
{
namespace
{
using SysexTest::NamedSlot;

// A description built under a manager, the registry kept for lookups.
struct Description : SysexTest::SysexRig
{
    explicit Description(const std::string& inBody)
    {
        // The rig base is already constructed here, so the manager and the holder exist before the
        // registry takes their pointers.
        mShared = std::make_unique<SysexShared>(mManager.get(), mHolder.get());
        mBuilt = SysexUIBuilder::BuildSysexBrowserFromXML(
            *mShared, "<rootnode>" + inBody + "</rootnode>", "test.xml");
    }
    // Left to the language, mShared, a member of the derived struct, would be destroyed before the
    // base's mHolder. The explicit resets turn that order round, and the tree also goes while
    // mEvents, which the recording lambdas write to, is still alive.
    ~Description()
    {
        // The tree goes before the registry that owns the tab groups.
        mHolder.reset();
        mShared.reset();
    }
    template <typename T> T& Get(const std::string& inName)
    {
        auto* component = dynamic_cast<T*>(mShared->FindComponent(inName));
        EXPECT_NE(component, nullptr) << inName;
        return *component;
    }
    // Needs a live mShared; at(0) throws if the description built no tab group.
    SysexTabGroup& Group() { return *mShared->GetTabGroups().at(0); }
    // Every signal of a component, recorded by name.
    void Record(SysexComponent& inComponent)
    {
        auto& signals = static_cast<JuceTalveskLib::DeclarativeUI::Signals&>(inComponent);
        const std::string name = inComponent.GetName();
        // Signals are split into two loops by signature because any_cast wants the exact stored
        // pointer type and throws on another. These three carry no value, the two below carry an
        // int.
        for (const char* signal : {"ToggleOn", "ToggleOff", "ButtonLongPressed"})
        {
            JuceTalveskLib::DeclarativeUI::SignalSlotEntry entry;
            ASSERT_TRUE(signals.GetSignal(signal, entry));
            boost::any_cast<JuceTalveskLib::DeclarativeUI::Signal<void()>*>(entry.mValue)
                ->connect([this, name, signal] { mEvents.push_back(name + " " + signal); });
        }
        for (const char* signal : {"ToggleStatus", "ButtonPressed"})
        {
            JuceTalveskLib::DeclarativeUI::SignalSlotEntry entry;
            ASSERT_TRUE(signals.GetSignal(signal, entry));
            boost::any_cast<JuceTalveskLib::DeclarativeUI::Signal<void(int)>*>(entry.mValue)
                ->connect([this, name, signal](int inValue)
                          { mEvents.push_back(name + " " + signal + " " + std::to_string(inValue)); });
        }
    }
    std::unique_ptr<SysexShared> mShared;
    // Kept rather than asserted in the constructor, so that a case can also expect a failed build.
    bool mBuilt = false;
    std::vector<std::string> mEvents;
};

HardwareEvent Button(int32_t inIndex, bool inPressed)
{
    HardwareEvent event = HardwareEvent::Of(HardwareEvent::kScreenButton, inIndex);
    event.mFlag = inPressed;
    return event;
}

// Each row gives the exact signals for one press and release. The monostable button goes on and
// off again before "ButtonPressed 0", so it ends off. With action-on-long-press a long press emits
// ButtonLongPressed and leaves the toggle alone. In the last row the toggle comes after
// ButtonLongPressed, which shows that the press itself doesn't toggle.
TEST(SysexButton, PressesReleasesAndLongPresses)
{
    struct Case
    {
        const char* mAttributes;
        bool mLongPress;
        std::vector<std::string> mEvents;
        bool mOn;
    };
    const Case cases[] = {
        {"", false, {"b ButtonPressed 1", "b ToggleStatus 1", "b ToggleOn", "b ButtonPressed 0"}, true},
        {"monostable='1'", false,
         {"b ButtonPressed 1", "b ToggleStatus 1", "b ToggleOn", "b ToggleStatus 0", "b ToggleOff",
          "b ButtonPressed 0"},
         false},
        {"action-on-long-press='1'", true,
         {"b ButtonPressed 1", "b ButtonLongPressed", "b ButtonPressed 0"}, false},
        {"", true,
         {"b ButtonPressed 1", "b ButtonLongPressed", "b ToggleStatus 1", "b ToggleOn",
          "b ButtonPressed 0"},
         true},
    };
    for (const Case& c : cases)
    {
        // The index is an expression: '1 + 2' gives 3, the index of the events dispatched below.
        Description ui(std::string("<syxcomponents><zq3_button title='b' index='1 + 2' ") +
                       c.mAttributes + "/></syxcomponents>");
        ASSERT_TRUE(ui.mBuilt) << c.mAttributes;
        auto& button = ui.Get<SysexButton>("b");
        ui.Record(button);
        EXPECT_TRUE(button.DispatchEvent(Button(3, true)));
        EXPECT_TRUE(button.isTimerRunning(SysexButton::kLongPressTimer));
        // The callback is called by hand, so the case neither waits for the period nor needs a
        // running message loop.
        if (c.mLongPress)
            button.timerCallback(SysexButton::kLongPressTimer);
        EXPECT_TRUE(button.DispatchEvent(Button(3, false)));
        EXPECT_FALSE(button.isTimerRunning(SysexButton::kLongPressTimer));
        EXPECT_EQ(ui.mEvents, c.mEvents) << c.mAttributes;
        EXPECT_EQ(button.IsOn(), c.mOn) << c.mAttributes;
    }
}

TEST(SysexButton, OnlyItsOwnScreenButtonEvents)
{
    Description ui("<syxcomponents><zq3_button title='b' index='2'/>"
                   "<zq3_button title='none'/></syxcomponents>");
    auto& button = ui.Get<SysexButton>("b");
    EXPECT_FALSE(button.DispatchEvent(Button(1, true)));
    // The value 2 matches the button's index, so only the event's kind can make it refuse.
    EXPECT_FALSE(button.DispatchEvent(HardwareEvent::Of(HardwareEvent::kBrowseClick, 2)));
    // A button without an index must not count as button 0, so the event for index 0 is refused.
    EXPECT_FALSE(ui.Get<SysexButton>("none").DispatchEvent(Button(0, true)));
    // The current state again emits and logs nothing.
    ui.Record(button);
    button.SetToggle(false, true);
    EXPECT_TRUE(ui.mEvents.empty());
}

TEST(SysexButton, ActiveTextAndColour)
{
    Description ui("<syxcomponents><zq3_button title='b' text='t' color='FF112233'/>"
                   "<zq3_button title='c' text-active='A' color-active='FF000000'/>"
                   "</syxcomponents>");
    auto& b = ui.Get<SysexButton>("b");
    // The common attributes come after the button's own: nothing to copy yet.
    EXPECT_EQ(b.GetTextActive(), "");
    EXPECT_FALSE(b.GetColourActive());
    auto& c = ui.Get<SysexButton>("c");
    EXPECT_EQ(c.GetTextActive(), "A");
    // Eight hex digits are read with alpha first, so FF000000 is opaque black.
    EXPECT_EQ(c.GetColourActive(), std::optional<uint32_t>(0xFF000000));
    NamedSlot<void(const std::string&)>(c, "SetColorActive")("");
    EXPECT_FALSE(c.GetColourActive());
    const ::Talvesk::Test::LogCapture log("controllers error\n");
    EXPECT_NO_THROW(NamedSlot<void(const std::string&)>(c, "SetColorActive")("zz"));
    EXPECT_EQ(log.Matching("Attribute color malformed").size(), 1u);
    // One call is enough to turn the button on; no hardware event or release has to follow.
    NamedSlot<void(int, int)>(c, "Press")(1, 0);
    EXPECT_TRUE(c.IsOn());
}

// Three tabs, numbered in controller order. Component 'both' is listed in tabs 0 and 1, the others
// in one tab each. The placeholder is filled in by Tabs, and the unknown tag is there to be
// logged, or to be replaced by another child.
const char* const kTabs =
    "<syxcomponents>"
    "<zq3_button title='Tab One' index='0'/><zq3_button title='t1' index='1'/>"
    "<zq3_button title='t2' index='2'/>"
    "<syxcomponent title='only0'/><syxcomponent title='both'/><syxcomponent title='only1'/>"
    "<syxcomponent title='only2'/>"
    "</syxcomponents><actions><tab_group title='tabs' %ALLOFF%><default index='0'/>"
    "<controller control='Tab One' title='First'><component name='only0'/>"
    "<component name='both'/></controller>"
    "<controller control='t1'><component name='only1'/><component name='both'/></controller>"
    "<controller control='t2'><component name='only2'/></controller>"
    "<unknown/></tab_group></actions>";

std::string Tabs(const std::string& inAllOff = {})
{
    std::string body = kTabs;
    // 8 is the length of the placeholder; with no argument it is simply removed.
    body.replace(body.find("%ALLOFF%"), 8, inAllOff);
    return body;
}

TEST(SysexTabGroup, StartsOnTheDefaultTab)
{
    const ::Talvesk::Test::LogCapture log("controllers error\n");
    Description ui(Tabs());
    ASSERT_TRUE(ui.mBuilt);
    // An unknown tag is logged once but doesn't fail the build.
    EXPECT_EQ(log.Matching(": Unknown tag unknown in tab_group tabs").size(), 1u);
    SysexTabGroup& group = ui.Group();
    EXPECT_EQ(group.GetCurrent(), 0);
    EXPECT_TRUE(ui.Get<SysexButton>("Tab One").IsOn());
    EXPECT_FALSE(ui.Get<SysexButton>("t1").IsOn());
    // Listed under another tab: hidden at start, even when the default tab lists it too.
    EXPECT_FALSE(ui.Get<SysexComponent>("both").IsVisible());
    EXPECT_FALSE(ui.Get<SysexComponent>("only1").IsVisible());
    EXPECT_FALSE(ui.Get<SysexComponent>("only2").IsVisible());
    EXPECT_TRUE(ui.Get<SysexComponent>("only0").IsVisible());
}


// A child whose hash is "default"'s is another tag: logged, and the default tab stays.
TEST(SysexTabGroup, AChildIsKnownByItsText)
{
    // The hash multiplies by 33 and adds each character. 'd' then 'e' contributes 100 * 33 + 101 =
    // 3401, and 'e' then 'D' gives 101 * 33 + 68 = 3401; the remaining letters are the same.
    static_assert(Djb2Hash("eDfault") == Djb2Hash("default"));
    std::string body = Tabs();
    // Index 2 makes a mix-up visible: taken for the default tag, this child would start the group
    // on tab 2 instead of 0. 10 is the length of the replaced tag.
    body.replace(body.find("<unknown/>"), 10, "<eDfault index='2'/>");
    const ::Talvesk::Test::LogCapture log("controllers error\n");
    Description ui(body);
    ASSERT_TRUE(ui.mBuilt);
    EXPECT_EQ(log.Matching(": Unknown tag eDfault in tab_group tabs").size(), 1u);
    EXPECT_EQ(ui.Group().GetCurrent(), 0);
    EXPECT_TRUE(ui.Get<SysexButton>("Tab One").IsOn());
}
TEST(SysexTabGroup, SwitchingShowsAndHidesWhatDiffers)
{
    Description ui(Tabs());
    SysexTabGroup& group = ui.Group();
    std::vector<int> states;
    JuceTalveskLib::DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(group.GetSignal("StateChanged", entry));
    boost::any_cast<JuceTalveskLib::DeclarativeUI::Signal<void(int)>*>(entry.mValue)
        ->connect([&](int inState) { states.push_back(inState); });

    // Pressing t1's button switches to tab 1.
    auto& t1 = ui.Get<SysexButton>("t1");
    t1.DispatchEvent(Button(1, true));
    t1.DispatchEvent(Button(1, false));
    EXPECT_EQ(group.GetCurrent(), 1);
    EXPECT_FALSE(ui.Get<SysexButton>("Tab One").IsOn());
    EXPECT_FALSE(ui.Get<SysexComponent>("only0").IsVisible());
    EXPECT_TRUE(ui.Get<SysexComponent>("only1").IsVisible());
    EXPECT_EQ(states, std::vector<int>{1});
    // Hidden since the start and listed in both tabs, it wasn't shown by the switch from 0 to 1.
    // Shown by hand here, it has to stay visible through the next two switches.
    ui.Get<SysexComponent>("both").SetVisible(true);
    // The slot name comes from the control's name with the space turned into an underscore. The
    // same tab also answers to its own title, as SetActive_First below.
    NamedSlot<void()>(group, "SetActive_Tab_One")();
    NamedSlot<void()>(group, "Next")();
    EXPECT_TRUE(ui.Get<SysexComponent>("both").IsVisible()); // in tabs 0 and 1
    NamedSlot<void()>(group, "SetActive_First")();
    EXPECT_EQ(group.GetCurrent(), 0);
    NamedSlot<void()>(group, "Prev")(); // on tab 0: nothing
    EXPECT_EQ(group.GetCurrent(), 0);

    const ::Talvesk::Test::LogCapture log("controllers error\n");
    NamedSlot<void(int)>(group, "SetActive")(7);
    EXPECT_EQ(group.GetCurrent(), 0);
    EXPECT_EQ(log.Matching("tabs - Trying to set a state that doesn't exists : 7").size(), 1u);
    // In order: t1's press, SetActive_Tab_One, Next and SetActive_First. Prev on tab 0 and the
    // refused state 7 emit nothing.
    EXPECT_EQ(states, (std::vector<int>{1, 0, 1, 0}));
}

// Without all-off-idx the group stays on tab 0 and its button ends up on again; with it the group
// moves to tab 2 and the button stays off.
TEST(SysexTabGroup, SwitchingTheActiveTabOff)
{
    for (const bool allOff : {false, true})
    {
        Description ui(Tabs(allOff ? "all-off-idx='2'" : ""));
        auto& first = ui.Get<SysexButton>("Tab One");
        ui.Record(first);
        first.DispatchEvent(Button(0, true));
        first.DispatchEvent(Button(0, false));
        EXPECT_EQ(ui.Group().GetCurrent(), allOff ? 2 : 0);
        EXPECT_EQ(first.IsOn(), !allOff);
        // Both runs record the same signals: when the group puts the button back on, no ToggleOn
        // is emitted.
        EXPECT_EQ(ui.mEvents, (std::vector<std::string>{"Tab One ButtonPressed 1",
                                                        "Tab One ToggleStatus 0", "Tab One ToggleOff",
                                                        "Tab One ButtonPressed 0"}));
    }
}

TEST(SysexTabGroup, BadReferencesFailTheBuild)
{
    struct Case
    {
        const char* mController;
        const char* mMessage;
    };
    // The description holds a valid button 'b' and a non-button 'plain', so each row fails for its
    // own reason only. 2147483648 is one more than a signed 32-bit integer can hold.
    const Case cases[] = {
        {"<controller control='missing'/>",
         "[SYXML] Cannot find reference to component named missing in XML"},
        {"<controller control='plain'/>",
         "[SYXML] Cannot point non-button component 'plain' to tab group 'g'"},
        {"<controller control='b'><component name='nowhere'/></controller>",
         "[SYXML] Cannot find component named nowhere in tab_group g"},
        {"<default index='2147483648'/>", "index out of range"},
    };
    for (const Case& c : cases)
    {
        const ::Talvesk::Test::LogCapture log("controllers error\n");
        Description ui(std::string("<syxcomponents><zq3_button title='b' index='0'/>"
                                   "<syxcomponent title='plain'/></syxcomponents>"
                                   "<actions><tab_group title='g'>") +
                       c.mController + "</tab_group></actions>");
        EXPECT_FALSE(ui.mBuilt) << c.mController;
        EXPECT_EQ(log.Matching(c.mMessage).size(), 1u) << c.mController;
    }
}

TEST(SysexTabGroup, EitherDestructionOrderIsSafe)
{
    // The registry (with its groups) going first leaves no group behind the buttons' signals.
    Description ui(Tabs());
    auto& t1 = ui.Get<SysexButton>("t1");
    ui.mShared.reset();
    // Switching on and then off has to end off. A group still listening would follow t1 to its tab
    // and then turn the button back on, as this description has no all-off tab.
    t1.SetToggle(true, true);
    t1.SetToggle(false, true);
    EXPECT_FALSE(t1.IsOn());
}
} // namespace
} // namespace Talvesk::WrapperLib
