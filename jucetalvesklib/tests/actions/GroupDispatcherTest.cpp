/*
 * Checks how a GroupDispatcher sorts entries into groups 0 to 4, where 0 means ungrouped, and what
 * it tells others about it. Clicks on the entries' components and calls to its slots go in;
 * parameter values, component borders and signals come out. GroupSignals connects to the signals
 * and keeps them as text until Take fetches them, so a test can compare them step by step. The
 * fake parameters hold the groups, and a test that writes to them directly has to ask the
 * dispatcher to recount or update.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/actions/GroupDispatcher.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::SmartComponent;

// Records the dispatcher's signals as "Name(args)".
class GroupSignals : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    explicit GroupSignals(GroupDispatcher& ioDispatcher) : ISmartComponentListener("signals")
    {
        RegisterSlot<void(int, int)>("changed", [this](int inEntry, int inGroup)
                                     { Add("GroupChanged(" + std::to_string(inEntry) + "," + std::to_string(inGroup) + ")"); });
        RegisterSlot<void(int)>("select", [this](int inGroup) { Add("SelectGroup(" + std::to_string(inGroup) + ")"); });
        RegisterSlot<void(int)>("nonEmpty", [this](int inGroup) { Add("GroupIsNonEmpty(" + std::to_string(inGroup) + ")"); });
        RegisterSlot<void(int)>("empty", [this](int inGroup) { Add("GroupIsEmpty(" + std::to_string(inGroup) + ")"); });
        // The connector looks the slots up by name, so they are registered before this point.
        DeclarativeUI::SignalConnector connector(ioDispatcher, *this);
        EXPECT_TRUE(connector.Connect("GroupChanged", "changed"));
        EXPECT_TRUE(connector.Connect("SelectGroup", "select"));
        EXPECT_TRUE(connector.Connect("GroupIsNonEmpty", "nonEmpty"));
        EXPECT_TRUE(connector.Connect("GroupIsEmpty", "empty"));
    }
    // Hands over the events since the last call and leaves the list empty, so each check sees just
    // the step before it.
    std::vector<std::string> Take()
    {
        std::vector<std::string> events;
        events.swap(mEvents);
        return events;
    }

private:
    void Add(const std::string& inText) { mEvents.push_back(inText); }
    std::vector<std::string> mEvents;
};

// Entries a (P1, component ka) and b (P2, kb), five values each.
class GroupDispatcherTest : public ::testing::Test
{
protected:
    GroupDispatcherTest()
    {
        // Five values make a parameter step by a quarter, and group g is stored as g / 4: 0.25 is
        // group 1, 1.0 is group 4.
        for (int32_t id : {1, 2})
            mContext.mGenerator.mItems[id] = {"none", "1", "2", "3", "4"};
        for (auto* component : {&mA, &mB})
        {
            // Gives the component an area, so that the centre Click aims at lies inside it.
            component->setSize(10, 10);
            mContext.mShared.mComponents[component->getName().toStdString()] = component;
        }
    }
    std::unique_ptr<GroupDispatcher> Make()
    {
        return GroupDispatcher::Create(mContext.Node("<group_dispatcher title='gd'>"
                                                     "<node name='a' param='P1'><component name='ka'/></node>"
                                                     "<node name='b' param='P2'><component name='kb'/></node>"
                                                     "</group_dispatcher>"),
                                       "gd", mContext.mShared);
    }
    void Click(SmartComponent& ioComponent)
    {
        ::Talvesk::Test::MouseSynth mouse(ioComponent);
        mouse.Click(mouse.Centre());
    }
    // Call it after Make: a test that builds several dispatchers needs the controller belonging to
    // the newest one.
    ActionTest::Parameter& Param(int32_t inId) { return mContext.mGenerator.Latest(inId); }

    ActionTest::Context mContext;
    SmartComponent mA{"ka"};
    SmartComponent mB{"kb"};
};

TEST_F(GroupDispatcherTest, AClickMovesAnEntryIntoTheCurrentGroupAndOutAgain)
{
    auto dispatcher = Make();
    GroupSignals signals(*dispatcher);
    ActionTest::Call<void(int)>(*dispatcher, "CurrentGroupNumberChanged", 2);
    ActionTest::Call<void(int)>(*dispatcher, "EditModeChanged", 1);
    ActionTest::Call<void(int)>(*dispatcher, "CurrentGroupNumberChanged", 2);
    Click(mA);
    // Group 2 of 0..4 is stored as 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(Param(1).mValue, 0.5f);
    EXPECT_EQ(signals.Take(), std::vector<std::string>{"GroupIsNonEmpty(2)"});
    Click(mB);
    // Group 2 goes from one member to two. The signals report a change between empty and not
    // empty, so nothing is sent.
    EXPECT_TRUE(signals.Take().empty());
    // The entry is already in the current group, so the same click takes it out again. Group 2
    // still holds b and is not reported empty.
    Click(mA);
    EXPECT_FLOAT_EQ(Param(1).mValue, 0.0f);
    // The ungrouped count is kept as well, from its first member on.
    EXPECT_EQ(signals.Take(), std::vector<std::string>{"GroupIsNonEmpty(0)"});
    Click(mB);
    EXPECT_EQ(signals.Take(), std::vector<std::string>{"GroupIsEmpty(2)"});
}

TEST_F(GroupDispatcherTest, ClearingAGroupEmptiesItAndSelectsNone)
{
    auto dispatcher = Make();
    Param(1).mValue = 0.75f;
    Param(2).mValue = 0.25f;
    // The values above were written straight into the fakes, so the dispatcher's counts are out of
    // date until it reads them again.
    dispatcher->RecountGroups();
    // Connected after the recount, so that signals sent by the recount do not end up in the list.
    GroupSignals signals(*dispatcher);
    ActionTest::Call<void(int)>(*dispatcher, "ClearGroupInt", 3);
    EXPECT_FLOAT_EQ(Param(1).mValue, 0.0f);
    // Entry b is in group 1 (0.25 * 4) and must not be touched by clearing group 3.
    EXPECT_FLOAT_EQ(Param(2).mValue, 0.25f);
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"GroupIsEmpty(3)", "SelectGroup(0)"}));
    EXPECT_EQ(dispatcher->GetCount(3), 0);

    // Group numbers past 4 are no counters: logged and ignored.
    ::Talvesk::Test::LogCapture capture("gui error\n");
    ActionTest::Call<void(int)>(*dispatcher, "ClearGroupInt", 5);
    ActionTest::Call<void(int)>(*dispatcher, "CurrentGroupNumberChanged", -1);
    EXPECT_EQ(capture.Matching("is not one of 0..4").size(), 2u);
    EXPECT_TRUE(signals.Take().empty());
    EXPECT_EQ(dispatcher->GetCurrentGroup(), 0);
}

TEST_F(GroupDispatcherTest, BordersShowTheGroups)
{
    struct Case
    {
        float mValue;
        bool mEditMode;
        juce::uint32 mColour;
        float mDash;
        const char* mSignal;
    };
    // The first argument of GroupChanged is the entry's index, here 0 for a, the second its group:
    // 0.75 * 4 = 3. Edit mode turns the ungrouped border from grey to white. The dash length of 2
    // belongs to group 0, and groups 1 to 4 have -1.
    const Case cases[] = {
        {0.0f, false, 0xff5e5e62u, 2.0f, "GroupChanged(0,0)"},
        {0.0f, true, 0xffffffffu, 2.0f, "GroupChanged(0,0)"},
        {0.25f, false, 0xff28c897u, -1.0f, "GroupChanged(0,1)"},
        {0.5f, true, 0xffec9cf9u, -1.0f, "GroupChanged(0,2)"},
        {0.75f, false, 0xff46c6f5u, -1.0f, "GroupChanged(0,3)"},
        {1.0f, false, 0xffff9187u, -1.0f, "GroupChanged(0,4)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mSignal);
        auto dispatcher = Make();
        GroupSignals signals(*dispatcher);
        // Set before the update, because the border colour of an ungrouped entry depends on it.
        dispatcher->SetEditMode(c.mEditMode);
        Param(1).mValue = c.mValue;
        dispatcher->UpdateViewFromModel(1);
        EXPECT_EQ(mA.GetBorder().GetColour().getARGB(), c.mColour);
        EXPECT_FLOAT_EQ(mA.GetBorder().GetDashLength(), c.mDash);
        const auto events = signals.Take();
        ASSERT_FALSE(events.empty());
        // Compares the first event alone, which leaves room for count signals behind it. The check
        // for an empty list comes first, as front() needs an element.
        EXPECT_EQ(events.front(), c.mSignal);
    }
}

TEST_F(GroupDispatcherTest, BuildErrors)
{
    // Six values would include a group 5, for which there is no counter, so the build must refuse
    // this parameter.
    mContext.mGenerator.mItems[3] = {"0", "1", "2", "3", "4", "5"};
    struct Case
    {
        const char* mXml;
        const char* mError;
    };
    const Case cases[] = {
        {"<group_dispatcher title='gd'><node name='a'/></group_dispatcher>",
         "[Group Dispatcher] gd : The node a does not have a parameter "},
        {"<group_dispatcher title='gd'><node name='a' param='P1'><component name='ghost'/></node></group_dispatcher>",
         "[Group Dispatcher] gd : Child component ghost of node a does not exist."},
        {"<group_dispatcher title='gd'><node name='a' param='P3'/></group_dispatcher>",
         "[Group Dispatcher] gd : parameter 3 has 6 values, at most 5 are groups"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mError);
        // The whole message is compared, including the space that ends the first one.
        EXPECT_EQ(ActionTest::ErrorOf([&] { GroupDispatcher::Create(mContext.Node(c.mXml), "gd", mContext.mShared); }),
                  c.mError);
    }
}

TEST_F(GroupDispatcherTest, ADeletedComponentIsNoLongerReached)
{
    auto dispatcher = Make();
    {
        // Lives only as long as this block, while the dispatcher built inside it lives on.
        SmartComponent gone("kc");
        mContext.mShared.mComponents["kc"] = &gone;
        dispatcher = GroupDispatcher::Create(
            mContext.Node("<group_dispatcher title='gd'><node name='c' param='P1'><component name='kc'/>"
                          "<component name='ka'/></node></group_dispatcher>"),
            "gd", mContext.mShared);
        // The table holds plain pointers, so the entry is removed before the component goes.
        mContext.mShared.mComponents.erase("kc");
    }
    Param(1).mValue = 0.25f;
    // The node lists kc before ka. Updating it must skip the destroyed component and still reach
    // the one behind it, whose border then shows group 1.
    dispatcher->UpdateViewFromModel(1);
    dispatcher->SetEditMode(false);
    EXPECT_EQ(mA.GetBorder().GetColour().getARGB(), 0xff28c897u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
