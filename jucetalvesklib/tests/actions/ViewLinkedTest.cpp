/*
 * Builds ViewLinked and ViewLinkedGroup from XML text and checks which parameter writes follow
 * from a change or a signal. A test seeds starting values in the fake generator, creates the link,
 * changes one parameter through Move and compares the writes, given as "id=value" strings. Signals
 * are sent by name through Call, the way a connected widget would reach the link. The generator's
 * call record is shared state: creation ends by emptying it and Writes empties it on reading, so
 * an expectation covers just the steps since the one before.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/actions/ViewLinked.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ActionTest::Call;
using ActionTest::ErrorOf;
using Strings = std::vector<std::string>;

// The order of the ids matters: {5, 9} puts P5 at position 0 and P9 at position 1, and several
// attributes and signals address parameters by that position, not by id.
std::string ViewLinkedParams(std::initializer_list<int> inIds)
{
    std::string text;
    for (int id : inIds)
        text += "<multiple_params param='P" + std::to_string(id) + "'/>";
    return text;
}

class ViewLinkedTest : public ::testing::Test
{
protected:
    // Replaces the link of an earlier call, so a reference returned before must not be used
    // afterwards. When creation throws, the assignment is not reached and the earlier link stays.
    ViewLinked& Link(const std::string& inAttributes, std::initializer_list<int> inIds,
                     const std::string& inElement = "view_linked")
    {
        mLink = ViewLinked::CreateVL(
            mContext.Node("<" + inElement + " " + inAttributes + ">" + ViewLinkedParams(inIds) +
                          "</" + inElement + ">"),
            "link", mContext.mShared, &mPresets, inElement == "view_linked_controlled");
        // Watching starts after creation, so the probe holds only signals sent by later steps.
        mProbe.Watch<void(int)>(*mLink, "IsLinkedAlready");
        mContext.mGenerator.mCalls.clear();
        return *mLink;
    }
    ActionTest::Parameter& P(int32_t inId) { return mContext.mGenerator.Latest(inId); }
    // Sets the parameter as the host would and tells the link.
    void Move(int32_t inId, float inValue)
    {
        // The value is stored straight into the fake, so the moved parameter does not show up
        // among the writes; what Writes returns comes from the link.
        P(inId).mValue = inValue;
        mLink->UpdateViewFromModel(inId);
    }
    // Reading consumes the record: a second call without a step in between returns an empty list.
    Strings Writes()
    {
        Strings writes = mContext.mGenerator.Writes();
        mContext.mGenerator.mCalls.clear();
        return writes;
    }
    // Call this before Link or Group, so that the parameters have these values when the link is
    // created.
    void Values(std::initializer_list<std::pair<int, float>> inValues)
    {
        for (const auto& [id, value] : inValues)
            mContext.mGenerator.mValues[id] = value;
    }
    ActionTest::Context mContext;
    ActionTest::PresetManager mPresets;
    // Declared after the context and the presets it is created with, so it is destroyed before
    // them.
    std::unique_ptr<ViewLinked> mLink;
    ::Talvesk::Test::SignalProbe mProbe;
};

TEST_F(ViewLinkedTest, NotifiedModeCopiesToTheEnabledParameters)
{
    // Without a mode attribute the new value is copied to the others in list order, leaving out
    // the source.
    ViewLinked& link = Link("", {1, 2, 3});
    Move(2, 0.7f);
    EXPECT_EQ(Writes(), (Strings{"1=0.7", "3=0.7"}));
    // Positions count from 0, so position 2 is parameter 3. Switched off, it neither receives the
    // change of parameter 2 nor passes on its own.
    Call<void(int, int)>(link, "Parameter_NotifyIdx", 2, 0);
    Move(2, 0.4f);
    EXPECT_EQ(Writes(), (Strings{"1=0.4"}));
    Move(3, 0.1f);
    EXPECT_TRUE(Writes().empty());
    // A position past the list changes nothing.
    Call<void(int, int)>(link, "Parameter_NotifyIdx", 3, 0);
    // Parameter 3 is still off here, which leaves 2 as the one receiver.
    Move(1, 0.9f);
    EXPECT_EQ(Writes(), (Strings{"2=0.9"}));
}

struct IncreasingCase
{
    float mMoved;
    Strings mWrites;
};

class ViewLinkedIncreasingTest : public ViewLinkedTest, public ::testing::WithParamInterface<IncreasingCase>
{
};

// The start is 0.2, 0.5, 0.8 and the middle one moves. At 0.9 it passes its upper neighbour, which
// is raised to 0.9; at 0.1 it passes the lower one, which drops to 0.1. Landing exactly on a
// neighbour, 0.8 or 0.2, writes nothing, since equal values are in order.
TEST_P(ViewLinkedIncreasingTest, KeepsTheListNonDecreasingAroundTheChange)
{
    Values({{1, 0.2f}, {2, 0.5f}, {3, 0.8f}});
    Link("mode='increasing'", {1, 2, 3});
    Move(2, GetParam().mMoved);
    EXPECT_EQ(Writes(), GetParam().mWrites);
}

INSTANTIATE_TEST_SUITE_P(Values, ViewLinkedIncreasingTest,
                         ::testing::Values(IncreasingCase{0.9f, {"3=0.9"}}, IncreasingCase{0.1f, {"1=0.1"}},
                                           IncreasingCase{0.5f, {}}, IncreasingCase{0.8f, {}},
                                           IncreasingCase{0.2f, {}}),
                         [](const auto& inInfo) { return "Case" + std::to_string(inInfo.index); });

// The leader has 4 items and the follower 8. The follower starts at 0.15, index 1, which is below
// the leader's index 2, so it is raised to index 2. The value written is 2 / 8 = 0.25, dividing by
// the item count and not by the last index.
TEST_F(ViewLinkedTest, DiscreteIncreasingWritesTheIndexOverTheFollowersCount)
{
    mContext.mGenerator.mItems[1] = {"a", "b", "c", "d"};
    mContext.mGenerator.mItems[2] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    Values({{2, 0.15f}});
    Link("mode='discrete-increasing'", {1, 2});
    Move(1, 0.6f); // index 2
    EXPECT_EQ(Writes(), (Strings{"2=0.25"}));
    // Parameter 3 was given no items, which makes creation fail.
    EXPECT_EQ(ErrorOf([&] { Link("mode='discrete-increasing'", {1, 3}); }),
              "Trying to use the discrete inscreasing mode with non discrete parameters");
}

TEST_F(ViewLinkedTest, NothingIsLinkedWhileAPresetLoads)
{
    Link("", {1, 2});
    mPresets.mLoading = true;
    Move(1, 0.3f);
    EXPECT_TRUE(Writes().empty());
    mPresets.mLoading = false;
    // The same move goes through once the flag is down, so the loading state is asked at the
    // update and not fixed at creation.
    Move(1, 0.3f);
    EXPECT_EQ(Writes(), (Strings{"2=0.3"}));
}

struct AffinityCase
{
    // Also used as the test's name, so it may hold only characters that are valid there.
    const char* mAffinity;
    Strings mWrites;
};

class ViewLinkedAffinityTest : public ViewLinkedTest, public ::testing::WithParamInterface<AffinityCase>
{
};

// The link starts off and aligns on being switched on. With min the lowest value, 0.2, is held by
// parameter 2, so only 1 and 3 are written; with max parameter 3 is the source. With reset there
// is no source, and all three are written.
TEST_P(ViewLinkedAffinityTest, SwitchingOnAligns)
{
    Values({{1, 0.6f}, {2, 0.2f}, {3, 0.9f}});
    ViewLinked& link = Link(std::string("start-as-unlinked='1' link-affinity='") + GetParam().mAffinity + "'", {1, 2, 3});
    EXPECT_FALSE(link.IsActive());
    Call<void(int)>(link, "ToggleLinkedViewActive", 1);
    EXPECT_EQ(Writes(), GetParam().mWrites);
}

INSTANTIATE_TEST_SUITE_P(Affinities, ViewLinkedAffinityTest,
                         ::testing::Values(AffinityCase{"min", {"1=0.2", "3=0.2"}},
                                           AffinityCase{"max", {"1=0.9", "2=0.9"}},
                                           AffinityCase{"reset", {"1=0.5", "2=0.5", "3=0.5"}}),
                         [](const auto& inInfo) { return std::string(inInfo.param.mAffinity); });

// Positions 0 and 2 name parameters 1 and 3. The link starts on, so the first toggle changes
// nothing and sends no signal; the writes read after the second toggle cover both, which shows
// that the first wrote nothing either.
TEST_F(ViewLinkedTest, SwitchingOffResetsTheNamedParametersAndASameStateDoesNothing)
{
    Values({{1, 0.6f}, {2, 0.2f}, {3, 0.9f}});
    ViewLinked& link = Link("rst-on-unlink='0;2' ignore-updates-condition='1' idx='2'", {1, 2, 3});
    Call<void(int)>(link, "ToggleLinkedViewActive", 1);
    EXPECT_TRUE(mProbe.Events().empty());
    Call<void(int)>(link, "ToggleLinkedViewActive", 0);
    EXPECT_EQ(Writes(), (Strings{"1=0.5", "3=0.5"}));
    // The signal carries the link's own idx attribute.
    EXPECT_EQ(mProbe.Events(), Strings{"IsLinkedAlready(2)"});
}

// CheckLink takes an index and a state, and the link listens only to its own idx, 2. Clearing
// index 1 therefore leaves it paused, and moves made during the pause write nothing.
TEST_F(ViewLinkedTest, AConditionalLinkPausesWhileItsConditionIsSet)
{
    ViewLinked& link = Link("ignore-updates-condition='1' idx='2'", {1, 2});
    Call<void(int, int)>(link, "CheckLink", 2, 1);
    Move(1, 0.3f);
    EXPECT_TRUE(Writes().empty());
    Call<void(int, int)>(link, "CheckLink", 1, 0);
    Move(1, 0.3f);
    EXPECT_TRUE(Writes().empty());
    Call<void(int, int)>(link, "CheckLink", 2, 0);
    Move(1, 0.3f);
    EXPECT_EQ(Writes(), (Strings{"2=0.3"}));
}

TEST_F(ViewLinkedTest, TheControlParameterSwitchesTheLink)
{
    // On switching on, parameter 1 drives first and sets 2 to 0.6. When 2 then drives, 1 already
    // has that value, hence a single write. Parameter 7 only controls the link and is not among
    // the linked ids.
    Values({{1, 0.6f}, {2, 0.2f}, {7, 0.0f}});
    ViewLinked& link = Link("param='P7' start-as-unlinked='true'", {1, 2}, "view_linked_controlled");
    EXPECT_EQ(link.GetLinkedIds(), (std::vector<int32_t>{1, 2}));
    Move(7, 1.0f);
    EXPECT_TRUE(link.IsActive());
    EXPECT_EQ(mPresets.mUndo.mEvents, Strings{"order forward"});
    // Affinity none: each parameter in list order drives the others.
    EXPECT_EQ(Writes(), (Strings{"2=0.6"}));
    Move(7, 0.0f);
    EXPECT_FALSE(link.IsActive());
    EXPECT_EQ(ErrorOf([&] { Link("", {1, 2}, "view_linked_controlled"); }),
              "std: ViewLinkedControlled requires a paramId");
}

TEST_F(ViewLinkedTest, CreationErrors)
{
    // The list has two parameters, so valid positions are 0 and 1. Position 2 and a negative
    // position end in the same error.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"mode='fast'", "Unknown mode fast for ViewLinked"},
        {"link-affinity='middle'", "Unknown affinity middle for ViewLinked"},
        {"rst-on-unlink='0;2'", "[ViewLinked] Resettable idx bigger than param list size."},
        {"rst-on-unlink='-1'", "[ViewLinked] Resettable idx bigger than param list size."},
        {"ignore-updates-condition='1'",
         "[ViewLinked] link have ignore-updates-condition attribute set to 1 but no idx is set. "},
    };
    for (const auto& [attributes, error] : cases)
        EXPECT_EQ(ErrorOf([&] { Link(attributes, {1, 2}); }), error) << attributes;
}

// Reuses the context and the write record of the base fixture, but drives a group; the base's
// mLink stays null here.
class ViewLinkedGroupTest : public ViewLinkedTest
{
protected:
    ViewLinkedGroup& Group(const std::string& inAttributes, std::initializer_list<int> inIds)
    {
        mGroup =
            ViewLinkedGroup::Create(mContext.Node("<view_linked_group " + inAttributes + ">" +
                                                  ViewLinkedParams(inIds) + "</view_linked_group>"),
                                    "g", mContext.mShared);
        // The source reads mKeys when it is called, so a test can change the held keys after
        // creation.
        mGroup->SetModifierSource([this] { return mKeys; });
        mContext.mGenerator.mCalls.clear();
        return *mGroup;
    }
    // Hides the base version, which would go through the null mLink.
    void Move(int32_t inId, float inValue)
    {
        P(inId).mValue = inValue;
        mGroup->UpdateViewFromModel(inId);
    }
    std::unique_ptr<ViewLinkedGroup> mGroup;
    juce::ModifierKeys mKeys;
};

// Positions 0 and 1 join group 1; positions 5 and -1 are outside the list and change nothing. The
// distance is 0.6 - 0.3 = 0.3, so 0.5 gives 0.8, and 0.9 would give 1.2 and is held at 1. Going
// back to 0.5 gives 0.8 again: the distance survives the limit and is not taken anew from the
// limited value, which would give 0.6.
TEST_F(ViewLinkedGroupTest, OffsetModeKeepsTheDistanceBeyondTheRange)
{
    Values({{1, 0.3f}, {2, 0.6f}, {3, 0.1f}});
    ViewLinkedGroup& group = Group("mode='offset'", {1, 2, 3});
    // Without a group nothing spreads.
    Move(3, 0.4f);
    EXPECT_TRUE(Writes().empty());
    Call<void(int, int)>(group, "ChangeGroupValue", 0, 1);
    Call<void(int, int)>(group, "ChangeGroupValue", 1, 1);
    Call<void(int, int)>(group, "ChangeGroupValue", 5, 1);
    Call<void(int, int)>(group, "ChangeGroupValue", -1, 1);
    Move(1, 0.5f);
    EXPECT_EQ(Writes(), (Strings{"2=0.8"}));
    Move(1, 0.9f);
    EXPECT_EQ(Writes(), (Strings{"2=1"}));
    Move(1, 0.5f);
    EXPECT_EQ(Writes(), (Strings{"2=0.8"}));
    Move(3, 0.2f);
    EXPECT_TRUE(Writes().empty());
}

// Positions 0 and 2 share group 4, so parameter 2 is left out. The held Shift key and the
// SuspendLinks signal each stop the spreading, and a move made meanwhile is not made up for later.
TEST_F(ViewLinkedGroupTest, CopyModeAndSuspension)
{
    ViewLinkedGroup& group = Group("suspend-link='shift'", {1, 2, 3});
    for (int index : {0, 2})
        Call<void(int, int)>(group, "ChangeGroupValue", index, 4);
    Move(1, 0.4f);
    EXPECT_EQ(Writes(), (Strings{"3=0.4"}));
    mKeys = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    Move(1, 0.6f);
    EXPECT_TRUE(Writes().empty());
    mKeys = {};
    Call<void(int)>(group, "SuspendLinks", 1);
    Move(3, 0.2f);
    EXPECT_TRUE(Writes().empty());
    Call<void(int)>(group, "SuspendLinks", 0);
    Move(3, 0.2f);
    EXPECT_EQ(Writes(), (Strings{"1=0.2"}));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
