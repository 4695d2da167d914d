/*
 * Builds tabbed groups and drives them through synthetic mouse events, named slots and parameter
 * updates, then compares page visibility, button toggles and emitted signals with short expected
 * strings. Most groups come from an XML description run through the UI builder, so those tests
 * also cover parsing and its error texts. The parameter-bound tests create the group directly with
 * hand-made buttons and pages, so that writes to the fake parameter can be logged. The resizable
 * variant reuses the XML fixture and checks the size of a base component. In the XML fixtures a
 * new build replaces the whole rig, so pointers taken from an earlier build must not be used
 * afterwards.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/actions/TabbedGroup.h"
#include "jucetalvesklib/src/actions/UiActions.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::Box;
using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilderRig;

// Records the group's four signals by name, in order.
class SignalLog : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    // The slots have to be registered before the connector runs, because Connect pairs a signal of
    // the group with a slot of this object by name. A failed connection is reported by EXPECT_TRUE
    // without stopping the test.
    explicit SignalLog(TabbedGroup& ioGroup) : ISmartComponentListener("log")
    {
        RegisterSlot<void(int)>("byClick", [this](int inPage) { Add("SwitchVisibleByClick", inPage); });
        RegisterSlot<void(int)>("visible", [this](int inPage) { Add("SwitchVisible", inPage); });
        RegisterSlot<void(int)>("forComp", [this](int inPage) { Add("ChangeFinishedForComponent", inPage); });
        RegisterSlot<void()>("finished", [this] { mEvents.push_back("ChangeFinished"); });
        DeclarativeUI::SignalConnector connector(ioGroup, *this);
        EXPECT_TRUE(connector.Connect("SwitchVisibleByClick", "byClick"));
        EXPECT_TRUE(connector.Connect("SwitchVisible", "visible"));
        EXPECT_TRUE(connector.Connect("ChangeFinishedForComponent", "forComp"));
        EXPECT_TRUE(connector.Connect("ChangeFinished", "finished"));
    }
    // Swapping with an empty vector clears the log while handing it over, so each call returns
    // only what was recorded since the previous one.
    std::vector<std::string> Take()
    {
        std::vector<std::string> events;
        events.swap(mEvents);
        return events;
    }

private:
    // Joins name and page with one space, so page 1 of SwitchVisible reads "SwitchVisible 1".
    // ChangeFinished carries no page and is pushed as the bare name.
    void Add(const char* inName, int inPage) { mEvents.push_back(std::string(inName) + " " + std::to_string(inPage)); }
    std::vector<std::string> mEvents;
};

std::string ButtonXml(const std::string& inTitle)
{
    return Box(inTitle, "", "button");
}

// Owns the rig and keeps a plain pointer to the group inside it. mGroup is set only when a build
// succeeds, so read it after Build has returned true, and fetch it again after every new Build.
class TabbedGroupTest : public ::testing::Test
{
protected:
    // The creators for widgets and actions must be known before Build, since the description
    // refers to them by element name.
    void SetUp() override
    {
        RegisterWidgets();
        RegisterUiActions();
    }
    // Pages a (button A, p0 and s), b (B, p1 and s), c (C, p2), with the group's attributes and
    // "default" node.
    bool Build(const std::string& inAttributes, const std::string& inDefault = "<default idx='0'/>",
               const std::string& inPages = "<controller control='A' component='p0,s'/>"
                                            "<controller control='B' component='p1' component='s'/>"
                                            "<controller control='C' component='p2'/>")
    {
        // A fresh rig per call lets one test build several descriptions with the same titles. In
        // the default pages, page a lists its two components with a comma and page b repeats the
        // attribute; the tests expect both ways to give the page two components.
        mRig = std::make_unique<UIBuilderRig>();
        const bool built = mRig->BuildText(Description(
            Components(ButtonXml("A") + ButtonXml("B") + ButtonXml("C") + Box("p0") + Box("p1") + Box("p2") +
                       Box("s") + Box("off")) +
            "<actions><tabbed_group title='tabs' " + inAttributes + ">" + inPages + inDefault +
            "</tabbed_group></actions>"));
        // The cast yields null if "tabs" is some other kind of action.
        if (built)
            mGroup = dynamic_cast<TabbedGroup*>(mRig->mBuilder->FindActionByName("tabs"));
        return built;
    }
    std::string Error() const
    {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // starts-with test. A message without the prefix is returned whole, which makes a mismatch
        // readable in the test output.
        const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
        const std::string text = mRig->ErrorMessage();
        return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
    }
    // Requested visibility of the named components as "1" and "0".
    std::string Visible(const std::vector<std::string>& inNames = {"p0", "p1", "p2", "s"}) const
    {
        // One digit per name, in the order asked for. With the default names, "1001" means p0 and
        // s are shown while p1 and p2 are hidden.
        std::string text;
        for (const auto& name : inNames)
            text += mRig->Find(name)->GetRequestedVisible() ? '1' : '0';
        return text;
    }
    std::string Toggles() const
    {
        // The digits stand for A, B and C in that order, so "010" means only B is lit.
        std::string text;
        for (const char* name : {"A", "B", "C"})
            text += dynamic_cast<ButtonBase*>(mRig->Find(name))->GetToggleState() ? '1' : '0';
        return text;
    }
    void Click(const std::string& inName)
    {
        ::Talvesk::Test::MouseSynth mouse(*mRig->Find(inName));
        mouse.Click(mouse.Centre());
    }

    std::unique_ptr<UIBuilderRig> mRig;
    TabbedGroup* mGroup = nullptr;
};

// Follows one group through a click, a step back, a named page and a reset, checking pages and
// buttons after the first two moves and the pages alone after the others.
TEST_F(TabbedGroupTest, AClickSwitchesPagesWithItsSignalsInOrderAndSetPreviousReturns)
{
    ASSERT_TRUE(Build("")) << mRig->mBuilder->GetLastError();
    ASSERT_NE(mGroup, nullptr);
    // The default node names index 0, so page a is active straight after the build: p0 and s are
    // visible and button A is lit.
    EXPECT_EQ(Visible(), "1001");
    EXPECT_EQ(Toggles(), "100");
    // The log is attached after the build, so it starts empty whatever the first activation
    // emitted.
    SignalLog log(*mGroup);

    Click("B");
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"SwitchVisibleByClick 1", "SwitchVisible 1",
                                                    "ChangeFinishedForComponent 1", "ChangeFinished"}));
    // s belongs to both pages and stays.
    EXPECT_EQ(Visible(), "0101");
    EXPECT_EQ(Toggles(), "010");
    // The page left by the click is remembered, which is what SetPrevious goes back to.
    EXPECT_EQ(mGroup->GetPreviousPage(), 0);

    // A slot call is not a click, so the same switch runs without SwitchVisibleByClick.
    ActionTest::Call<void()>(*mGroup, "SetPrevious");
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"SwitchVisible 0", "ChangeFinishedForComponent 0", "ChangeFinished"}));
    EXPECT_EQ(Visible(), "1001");
    EXPECT_EQ(Toggles(), "100");
    // Going back uses up the remembered page: -1 means there is none, so page 1 does not become
    // the new previous page.
    EXPECT_EQ(mGroup->GetPreviousPage(), -1);

    // The slot name ends in the title of the controlling button, here C, which is page 2.
    ActionTest::Call<void()>(*mGroup, "SetActivePage_C");
    EXPECT_EQ(Visible(), "0010");
    // Leaves page 2 for the page of the default node, index 0.
    ActionTest::Call<void()>(*mGroup, "ResetActive");
    EXPECT_EQ(Visible(), "1001");
}

// With three pages the valid indexes are 0 to 2, so 3 is just past the end and -1 just below the
// start.
TEST_F(TabbedGroupTest, InvalidIndexesAtRunTimeAreLoggedAndChangeNothing)
{
    ASSERT_TRUE(Build("")) << mRig->mBuilder->GetLastError();
    SignalLog log(*mGroup);
    ::Talvesk::Test::LogCapture capture("gui error\n");
    ActionTest::Call<void(int)>(*mGroup, "SetActive", 3);
    ActionTest::Call<void(int)>(*mGroup, "SetActive", -1);
    ActionTest::Call<void(int)>(*mGroup, "HidePage", 3);
    // Each bad call logs one message. The SetActive text names the index and the group, while the
    // HidePage text names neither, so one count covers its single call.
    EXPECT_EQ(capture.Matching("Idx 3 not valid for tabbed button group tabs").size(), 1u);
    EXPECT_EQ(capture.Matching("Idx -1 not valid for tabbed button group tabs").size(), 1u);
    EXPECT_EQ(capture.Matching("Inavlid index for TabbedGroup::HidePage").size(), 1u);
    // A refused index is dropped before any signal goes out, so listeners never hear of a page
    // that does not exist.
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(Visible(), "1001");
    EXPECT_EQ(Toggles(), "100");
}

// Runs each attribute alone with at most one click, then covers two sequences that do not fit the
// table: a second click on the lit button and a mouse entry.
TEST_F(TabbedGroupTest, VisibilityRulesOfTheAttributes)
{
    struct Case
    {
        const char* mAttributes;
        const char* mAction; // a button to click, or "" for none
        const char* mVisible;
        const char* mToggles;
    };
    // Strings read p0 p1 p2 s, then A B C. With close-instead-of-open, page 0 hides p0 and s and
    // leaves "0110"; clicking C hides only p2 and gives "1101". With select-on-mouse-entry the
    // click still toggles button C itself, so A and C are both lit ("101") although page 0 stays
    // active.
    const Case cases[] = {
        // The active page's components are the hidden ones.
        {"close-instead-of-open='true'", "", "0110", "100"},
        {"close-instead-of-open='true'", "C", "1101", "001"},
        // Switching the active page's button off activates the all-off page.
        {"all-off-idx='0'", "B", "0101", "010"},
        // Entering with the mouse selects, clicks are ignored.
        {"select-on-mouse-entry='true'", "C", "1001", "101"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes + std::string(" / ") + c.mAction);
        ASSERT_TRUE(Build(c.mAttributes)) << mRig->mBuilder->GetLastError();
        // An empty action string checks the state left by the build alone.
        if (*c.mAction != 0)
            Click(c.mAction);
        EXPECT_EQ(Visible(), c.mVisible);
        EXPECT_EQ(Toggles(), c.mToggles);
    }
    // All-off: clicking the lit button again turns it off and page 0 comes back.
    ASSERT_TRUE(Build("all-off-idx='0'"));
    Click("B");
    // The first click activates page 1, the second turns B off. With no button lit the group falls
    // back to page 0, which lights A again.
    Click("B");
    EXPECT_EQ(Visible(), "1001");
    EXPECT_EQ(Toggles(), "100");
    // Mouse entry selects.
    ASSERT_TRUE(Build("select-on-mouse-entry='true'"));
    ::Talvesk::Test::MouseSynth(*mRig->Find("C")).Enter();
    // Only an entry event is sent, with no click, and page 2 with p2 alone is shown.
    EXPECT_EQ(Visible(), "0010");
}

// Each description breaks one rule, and the build must fail with exactly that rule's message.
TEST_F(TabbedGroupTest, BuildErrors)
{
    struct Case
    {
        const char* mAttributes;
        const char* mDefault;
        const char* mPages;
        const char* mError;
    };
    // In turn: two attributes that exclude each other; a control that is a plain box, not a
    // button; index 7 in a group of two pages; a second controller after one with component_off,
    // which already makes the group a two-state switch; and a component name that does not exist.
    const Case cases[] = {
        {"bring-to-front='1' close-instead-of-open='1'", "", "<controller component='p0'/>",
         "Attributes bring-to-front and close-instead-of-open are exclusives"},
        {"", "", "<controller control='p1' component='p0'/>",
         "Controller (p1) on group tabs should be a ButtonBase object (button, ibutton)"},
        {"", "<default idx='7'/>", "<controller component='p0'/><controller component='p1'/>",
         "Idx 7 not valid for tabbed button group tabs"},
        {"", "", "<controller component='p0' component_off='off'/><controller component='p1'/>",
         "Cannot add another connection when using a tabbed group controlled by one toggle for component tabs"},
        {"", "", "<controller component='p0,nowhere'/>", "Mandatory component nowhere not found."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mError);
        EXPECT_FALSE(Build(c.mAttributes, c.mDefault, c.mPages));
        // The rig survives a failed build, so the error can still be read from it.
        EXPECT_EQ(Error(), c.mError);
    }
}

// A parameter-bound group shows the parameter's page whatever index its "default" node gives.
TEST_F(TabbedGroupTest, ABoundGroupStartsOnTheParametersPage)
{
    struct Case
    {
        const char* mElement;
        const char* mDefault;
    };
    // The index 3 cases matter most: with three pages it is out of range and would fail an unbound
    // group, yet here the build must succeed because the parameter decides the page.
    const Case cases[] = {
        {"tabbed_group", "<default param='Tab'/>"},
        {"tabbed_group", "<default param='Tab' idx='3'/>"},
        {"tabbed_group", "<default param='Tab' idx='0'/>"},
        {"resizable_tabbed_group", "<default param='Tab'/>"},
        {"sliding_tabbed_group", "<default param='Tab'/>"},
        {"sliding_tabbed_group", "<default param='Tab' idx='3'/>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mElement) + " " + c.mDefault);
        // The parameter has to be in the generator before BuildText, since the group already shows
        // its page when the build returns.
        mRig = std::make_unique<UIBuilderRig>();
        // Item 1 of 3.
        mRig->mGenerator.mParams[5] = {"Tab", {"a", "b", "c"}, 1, 0.5f, {}};
        // Item 1 of three corresponds to the normalised value 1 / (3 - 1) = 0.5, so the item index
        // and the value agree on page 1.
        const std::string element = c.mElement;
        ASSERT_TRUE(mRig->BuildText(Description(
            Components(Box("p0") + Box("p1") + Box("p2")) + "<actions><" + element +
            " title='tabs'>" +
            "<controller component='p0'/><controller component='p1'/><controller component='p2'/>" +
            c.mDefault + "</" + element + "></actions>")))
            << mRig->mBuilder->GetLastError();
        // The sliding group is checked only for building without error; its page visibility is not
        // compared. For the other two, "010" means that p1 is shown.
        if (element != "sliding_tabbed_group")
        {
            EXPECT_EQ(Visible({"p0", "p1", "p2"}), "010");
        }
    }
}

// With component_off the single page has two states: 0 shows the off component and 1 shows the
// page's own component. The controller has no button, so the slot names end in the state number.
TEST_F(TabbedGroupTest, AOnePageGroupWithAnOffComponentIsASwitch)
{
    ASSERT_TRUE(Build("", "", "<controller component='p0' component_off='off'/>")) << mRig->mBuilder->GetLastError();
    SignalLog log(*mGroup);
    ActionTest::Call<void()>(*mGroup, "SetActivePage_0");
    EXPECT_EQ(Visible({"p0", "off"}), "01");
    // Flipping the switch sends only ChangeFinished, without the page-numbered signals of an
    // ordinary group.
    EXPECT_EQ(log.Take(), std::vector<std::string>{"ChangeFinished"});
    ActionTest::Call<void()>(*mGroup, "SetActivePage_1");
    EXPECT_EQ(Visible({"p0", "off"}), "10");
    EXPECT_EQ(log.Take(), std::vector<std::string>{"ChangeFinished"});

    ::Talvesk::Test::LogCapture capture("gui error\n");
    // State 1 is valid for SetActivePage, but the group holds one page, so for HidePage the index
    // 1 is out of range. It is logged and the visibility stays as it was.
    ActionTest::Call<void()>(*mGroup, "HidePage_1");
    EXPECT_EQ(capture.Matching("Inavlid index for TabbedGroup::HidePage").size(), 1u);
    EXPECT_EQ(Visible({"p0", "off"}), "10");
}

// Losing one component of one page clears all three pages, not just the page that used it.
TEST_F(TabbedGroupTest, ADeletedPageComponentEmptiesTheGroup)
{
    ASSERT_TRUE(Build("")) << mRig->mBuilder->GetLastError();
    SmartComponent* p1 = mRig->Find("p1");
    // The deletion goes through the parent, and p1 must not be used after this call.
    dynamic_cast<SmartComponent*>(p1->getParentComponent())->DeleteChild(p1);
    EXPECT_EQ(mGroup->GetPageCount(), 0u);
    // Nothing of the old pages is reached any more.
    Click("C");
    ActionTest::Call<void(int)>(*mGroup, "SetActive", 2);
    // Page 2 would have shown p2 and hidden p0 if the click or the slot still reached it, so "10"
    // proves that the old state was left alone.
    EXPECT_EQ(Visible({"p0", "p2"}), "10");
}

// ---- controlled ---------------------------------------------------------------------------------

class TabbedGroupControlledTest : public ::testing::Test
{
protected:
    // Sets up parameter 7 with three items, matching the three pages, before any group is made
    // from it.
    TabbedGroupControlledTest()
    {
        mContext.mGenerator.mItems[7] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i)
        {
            mButtons.push_back(std::make_unique<Button>("b" + std::to_string(i), true));
            // The click is aimed at the button's centre, so the button needs an area to hit.
            mButtons.back()->setSize(10, 10);
            mPages.push_back(std::make_unique<SmartComponent>("page" + std::to_string(i)));
        }
    }
    // The param attribute of the default node makes Create return the parameter-bound kind. Pages
    // are then added in index order without an off component. The group gets plain pointers to the
    // fixture's buttons and pages, and since the tests hold it in a local variable it is gone
    // before they are.
    std::unique_ptr<TabbedGroup> Make(const std::string& inAttributes)
    {
        auto group = TabbedGroup::Create(
            mContext.Node("<tabbed_group title='g' " + inAttributes + "><default param='P7'/></tabbed_group>"), "g",
            mContext.mShared);
        for (size_t i = 0; i < mButtons.size(); ++i)
            group->AddPage(mButtons[i].get(), {mPages[i].get()}, nullptr);
        return group;
    }
    ActionTest::Parameter& Param() { return mContext.mGenerator.Latest(7); }
    // A change of the parameter, as the editor reports it.
    void Automate(TabbedGroup& ioGroup, float inValue)
    {
        // The value is stored before the notification, because the group reads the parameter when
        // told to update. The cast to a reference throws if the group is not bound to a parameter.
        Param().mValue = inValue;
        dynamic_cast<TabbedGroupControlled&>(ioGroup).UpdateViewFromModel(7);
    }
    std::string Visible() const
    {
        std::string text;
        for (const auto& page : mPages)
            text += page->GetRequestedVisible() ? '1' : '0';
        return text;
    }
    void Click(size_t inButton)
    {
        ::Talvesk::Test::MouseSynth mouse(*mButtons[inButton]);
        mouse.Click(mouse.Centre());
    }

    ActionTest::Context mContext;
    std::vector<std::unique_ptr<Button>> mButtons;
    std::vector<std::unique_ptr<SmartComponent>> mPages;
};

// Checks both directions: user actions write the parameter, and the visible page is derived from
// it.
TEST_F(TabbedGroupControlledTest, ThePageFollowsTheParameterBothWays)
{
    auto group = Make("");
    ASSERT_NE(dynamic_cast<TabbedGroupControlled*>(group.get()), nullptr);
    group->onAllGUILoaded();
    Click(2);
    // The click writes item 2 of 3 inside a gesture, with notification.
    EXPECT_EQ(Param().mLog, (std::vector<std::string>{"begin", "value 1 notify", "end"}));
    EXPECT_EQ(Visible(), "001");
    // Items 0, 1 and 2 lie at 0, 0.5 and 1, so 0.4 is closest to item 1 and page 1 is shown.
    Automate(*group, 0.4f);
    EXPECT_EQ(Visible(), "010");
    // A slot that activates a page only re-reads the parameter.
    ActionTest::Call<void(int)>(*group, "SetActive", 0);
    // The parameter still holds 0.4, so asking for page 0 ends on page 1 again. To really change
    // the page, the parameter itself must be written.
    EXPECT_EQ(Visible(), "010");

    Param().mLog.clear();
    ActionTest::Call<void(int)>(*group, "ActivateParameter", 1);
    // The value 0.4 already means item 1, so nothing is written, not even to round it to 0.5.
    EXPECT_TRUE(Param().mLog.empty());
    ActionTest::Call<void()>(*group, "ActivateParameterIdx_0");
    EXPECT_EQ(Param().mLog, (std::vector<std::string>{"begin", "value 0 notify", "end"}));
    EXPECT_EQ(Visible(), "100");
    Param().mLog.clear();
    ActionTest::Call<void()>(*group, "ResetParameter");
    // The reset writes 0.5, which is item 1 of 3, hence page 1.
    EXPECT_EQ(Param().mLog, (std::vector<std::string>{"begin", "value 0.5 notify", "end"}));
    EXPECT_EQ(Visible(), "010");
}

// Until onAllGUILoaded the page still follows the parameter, so a starting value can arrive late.
// After that call an update to 0, which would mean page 0, leaves page 2 in place.
TEST_F(TabbedGroupControlledTest, NoChangeAfterInitFreezesThePageOnceLoaded)
{
    auto group = Make("no-change-after-init='true'");
    Automate(*group, 0.9f);
    EXPECT_EQ(Visible(), "001");
    group->onAllGUILoaded();
    Automate(*group, 0.0f);
    EXPECT_EQ(Visible(), "001");
}

// The same mismatch is met twice: an update that lands on the surplus item is only logged, while
// CheckParameterItems raises an error.
TEST_F(TabbedGroupControlledTest, MoreItemsThanPagesIsLoggedAtRunTimeAndRefusedByTheCheck)
{
    mContext.mGenerator.mItems[7] = {"a", "b", "c", "d"};
    auto group = Make("");
    ::Talvesk::Test::LogCapture capture("gui error\n");
    // With four items 0.9 is closest to item 3, and the pages end at index 2.
    Automate(*group, 0.9f);
    EXPECT_EQ(capture.Matching("Idx 3 not valid for tabbed button group g").size(), 1u);
    EXPECT_EQ(ActionTest::ErrorOf([&] { group->CheckParameterItems(); }),
              "There is not as many parameter id as buttons in the tabbed group 'g'. comp: 3 param: 4");

    // A group with one page counts as an on/off switch, so the check asks for two items rather
    // than one.
    auto single = TabbedGroup::Create(mContext.Node("<tabbed_group title='s'><default param='P7'/></tabbed_group>"),
                                      "s", mContext.mShared);
    single->AddPage(mButtons[0].get(), {mPages[0].get()}, nullptr);
    EXPECT_EQ(ActionTest::ErrorOf([&] { single->CheckParameterItems(); }),
              "Parameter used for tabbed group 's' with 2 elements should have 2 items instead of 4");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Reuses the rig, clicks and error text of the base fixture. Its tests must call BuildResizable,
// as the inherited Build makes a plain tabbed group.
class ResizableTabbedGroupTest : public TabbedGroupTest
{
protected:
    static std::string Sized(const std::string& inTitle, int inWidth, int inHeight)
    {
        return "<smartcomponent title='" + inTitle + "' x='0' y='0' w='" + std::to_string(inWidth) + "' h='" +
               std::to_string(inHeight) + "'/>";
    }
    bool BuildResizable(const std::string& inAttributes, const std::string& inPages)
    {
        // The pages have different sizes, 30x40 and 50x60, and the base starts at 100x100, so an
        // untouched dimension still reads 100.
        mRig = std::make_unique<UIBuilderRig>();
        const bool built = mRig->BuildText(Description(
            Components(ButtonXml("A") + ButtonXml("B") + Sized("p0", 30, 40) + Sized("p1", 50, 60) +
                       Sized("base", 100, 100)) +
            "<actions><resizable_tabbed_group title='tabs' base-component='base' " + inAttributes + ">" + inPages +
            "<default idx='0'/></resizable_tabbed_group></actions>"));
        if (built)
            mGroup = dynamic_cast<TabbedGroup*>(mRig->mBuilder->FindActionByName("tabs"));
        return built;
    }
    std::string BaseSize() const
    {
        const auto* base = mRig->Find("base");
        return std::to_string(base->getWidth()) + "x" + std::to_string(base->getHeight());
    }
};

TEST_F(ResizableTabbedGroupTest, TheBaseFollowsTheActivePageComponent)
{
    struct Case
    {
        const char* mAttributes;
        const char* mAtStart;
        const char* mOnB;
    };
    // The flag value 1 fits the width, 2 the height and 3 both, each with the base-w or base-h
    // amount added. For flag 2 the height is 40 + 20 = 60 on page A and 60 + 20 = 80 on page B,
    // while the width stays 100.
    const Case cases[] = {
        {"resize-flags='2' base-h='20'", "100x60", "100x80"},
        {"resize-flags='1' base-w='5'", "35x100", "55x100"},
        {"resize-flags='3' base-w='1' base-h='2'", "31x42", "51x62"},
    };
    const std::string pages = "<controller control='A' component='p0'/><controller control='B' component='p1'/>";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        ASSERT_TRUE(BuildResizable(c.mAttributes, pages)) << mRig->mBuilder->GetLastError();
        EXPECT_EQ(BaseSize(), c.mAtStart);
        Click("B");
        EXPECT_EQ(BaseSize(), c.mOnB);
    }
    // A resize of the shown page component fits the base again.
    ASSERT_TRUE(BuildResizable("resize-flags='2' base-h='20'", pages));
    mRig->Find("p0")->setSize(30, 10);
    // Page 0 is active after the rebuild, so the new height gives 10 + 20 = 30.
    EXPECT_EQ(BaseSize(), "100x30");
    // Deleting a page component empties the group; deleting the base only drops the base.
    auto* p1 = mRig->Find("p1");
    dynamic_cast<SmartComponent*>(p1->getParentComponent())->DeleteChild(p1);
    EXPECT_EQ(mGroup->GetPageCount(), 0u);
    // No check follows: the click only has to pass through a group whose pages are gone.
    Click("A");
}

// The base takes its size from the page's component, so a controller that names two is refused at
// build time.
TEST_F(ResizableTabbedGroupTest, APageHoldsOneComponent)
{
    EXPECT_FALSE(BuildResizable("", "<controller control='A' component='p0,p1'/><controller control='B' component='p1'/>"));
    EXPECT_EQ(Error(), "ResizableTabbedGroup can only deal with 1 component per controller. Name:tabs");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
