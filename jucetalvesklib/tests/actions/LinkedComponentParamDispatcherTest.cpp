/*
 * Drives a parameter link dispatcher through its slots, looked up by name, and checks which
 * parameter writes or signal events come out. Build creates three members over ids 1 to 3 and
 * sends the statuses that make id 2 the master; MoveMaster then changes the fake model and reports
 * the move, and Writes collects the result. Statuses address members by an index from zero, while
 * change reports use the parameter id. Writes also empties the shared call log, so a check sees
 * just what happened since the previous one.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/actions/LinkedComponentParamDispatcher.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ActionTest::Call;
using ActionTest::ErrorOf;
using Strings = std::vector<std::string>;

class LinkedDispatcherTest : public ::testing::Test
{
protected:
    LinkedComponentParamDispatcher& Build(const std::string& inMore)
    {
        mContext.mGenerator.mValues = {{1, 0.2f}, {2, 0.5f}, {3, 0.7f}};
        mDispatcher = LinkedComponentParamDispatcher::Create(
            mContext.Node("<linkedcompparamdispatcher title='l' param_prefix='P' params_count='3' " + inMore + "/>"),
            "l", mContext.mShared);
        mProbe.Watch<void(int, float)>(*mDispatcher, "lcpd_updateparam");
        // The second member leads; the first and the third follow.
        Status(1, 3);
        // Status 3 names the leader and 1 a follower; the keep_diff test sends 0 to unlink.
        Status(0, 1);
        Status(2, 1);
        // Drops whatever linking itself wrote, so the first Writes starts from an empty log.
        mContext.mGenerator.mCalls.clear();
        return *mDispatcher;
    }
    void Status(int inIndex, int inStatus)
    {
        Call<void(int, int)>(*mDispatcher, "LinkedComponentParamDispatcherStatus", inIndex, inStatus);
    }
    // The host moves the master and the component reports it.
    void MoveMaster(float inValue)
    {
        mContext.mGenerator.Latest(2).mValue = inValue;
        Call<void(int, float)>(*mDispatcher, "lcpdParamChanged", 2, inValue);
    }
    Strings Writes()
    {
        Strings writes = mContext.mGenerator.Writes();
        // Sorting makes the expected lists independent of the order in which followers are
        // written.
        std::sort(writes.begin(), writes.end());
        mContext.mGenerator.mCalls.clear();
        return writes;
    }
    ActionTest::Context mContext;
    std::unique_ptr<LinkedComponentParamDispatcher> mDispatcher;
    ::Talvesk::Test::SignalProbe mProbe;
};

TEST_F(LinkedDispatcherTest, OffsetModeMovesTheLinkedMembersByTheSameStep)
{
    Build("");
    MoveMaster(0.6f);
    EXPECT_EQ(Writes(), (Strings{"1=0.3", "3=0.8"}));
    // The step is 0.3: the first goes from 0.3 to 0.6, the third would reach 1.1 and is held at 1.
    MoveMaster(0.9f);
    EXPECT_EQ(Writes(), (Strings{"1=0.6", "3=1"}));
    // The third is at 1 already: only the first moves on.
    MoveMaster(0.95f);
    EXPECT_EQ(Writes(), (Strings{"1=0.65"}));
    // Not the master: nothing, also for a linked member.
    Call<void(int, float)>(*mDispatcher, "lcpdParamChanged", 1, 0.1f);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(LinkedDispatcherTest, KeepDiffFollowsAtTheRecordedDifference)
{
    LinkedComponentParamDispatcher& d = Build("keep_diff='1'");
    MoveMaster(0.6f);
    EXPECT_EQ(Writes(), (Strings{"1=0.3", "3=0.8"}));
    // The first parameter moves by itself while the master is at 0.6, so its recorded difference
    // changes from -0.3 to -0.4. With the master at 0.5 it must then land on 0.1.
    mContext.mGenerator.Latest(1).mValue = 0.2f;
    d.UpdateViewFromModel(1);
    // Linking again keeps the difference just recorded.
    Status(0, 1);
    MoveMaster(0.5f);
    EXPECT_EQ(Writes(), (Strings{"1=0.1", "3=0.7"}));
    Status(0, 0);
    // The first is unlinked now; the third still follows at 0.4 + 0.2.
    MoveMaster(0.4f);
    EXPECT_EQ(Writes(), (Strings{"3=0.6"}));
}

TEST_F(LinkedDispatcherTest, AbsoluteLinkAndSignalMode)
{
    Build("absolute_link='1' update-mode='signal'");
    MoveMaster(0.7f);
    // The model stays unwritten in signal mode, and the event carries the master's own 0.7 rather
    // than a follower's value plus a step.
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(mProbe.Events(), Strings{"lcpd_updateparam(1,0.7)"});
}

TEST_F(LinkedDispatcherTest, StatusesOutsideTheFamilyAndBeforeAMasterAreIgnored)
{
    mContext.mGenerator.mValues = {{1, 0.2f}};
    mDispatcher = LinkedComponentParamDispatcher::Create(
        mContext.Node("<linkedcompparamdispatcher title='l' param_prefix='P' params_count='2'/>"), "l",
        mContext.mShared);
    Status(0, 1);
    Call<void(int, float)>(*mDispatcher, "lcpdParamChanged", 1, 0.9f);
    // With two members the valid indices are 0 and 1, so 5 and -1 fall outside.
    Status(5, 3);
    Status(-1, 1);
    Status(1, 2);
    EXPECT_TRUE(Writes().empty());
    EXPECT_FALSE(mDispatcher->IsLinked(2));
}

TEST_F(LinkedDispatcherTest, CreationErrors)
{
    const auto error = [&](const std::string& inAttributes)
    {
        return ErrorOf([&] { LinkedComponentParamDispatcher::Create(
                                 mContext.Node("<linkedcompparamdispatcher " + inAttributes + "/>"), "l",
                                 mContext.mShared); });
    };
    EXPECT_EQ(error("params_count='2'"), "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute param_prefix");
    EXPECT_EQ(error("param_prefix='P'"), "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute params_count");
    // Parameter names are prefix, number from one, then suffix: hence Cutoff1 here and P1x below.
    EXPECT_EQ(error("param_prefix='Cutoff' params_count='2'"),
              "[LINKED COMPONENT PARAM DISPATCHER] l: unknown parameter Cutoff1");
    EXPECT_EQ(error("param_prefix='P' param_suffix='x' params_count='1'"),
              "[LINKED COMPONENT PARAM DISPATCHER] l: unknown parameter P1x");
    EXPECT_EQ(error("param_prefix='P' params_count='0'"),
              "[LINKED COMPONENT PARAM DISPATCHER] l: params_count must be 1 to 4096, not 0");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
