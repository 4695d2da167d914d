#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "MappingTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/wrapper/FakeUndoSystem.h"

namespace Talvesk::Test
{
using namespace WrapperLib;

class MappingAssignmentTest : public MappingLogFixture
{
protected:
    void SetUp() override
    {
        Configure("parameters info\nmacro info\n");
        mRig.mContext.mUndo = &mUndo;
        ASSERT_TRUE(mRig.Start());
    }
    int32_t Target(int inMacro, int inIndex)
    {
        return mRig.Stored("Macro" + std::to_string(inMacro) + "_Mapped" +
                           std::to_string(inIndex + 1));
    }

    FakeUndoSystem mUndo;
    MappingTestRig mRig{StandardMappingFile()};
};

TEST_F(MappingAssignmentTest, ExclusivityUndoAndRedo)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    const int32_t macro1 = mRig.Id("__Macro1");
    const int32_t macro2 = mRig.Id("__Macro2");
    const int32_t cutoff = mRig.Id("Cutoff");
    mgr.SetMapping(macro1, mRig.Id("Drive"), 0);
    mgr.SetMapping(macro2, cutoff, 0);
    ASSERT_EQ(Target(2, 0), cutoff);
    mgr.SetMapping(macro1, cutoff, 0);
    // A destination is driven by one macro mapping slot only.
    EXPECT_EQ(Target(1, 0), cutoff);
    EXPECT_EQ(Target(2, 0), -1);
    // The assignment's own step comes first; the removal from macro 2 is a step of its own.
    ASSERT_EQ(mUndo.mSteps.size(), 4u);
    EXPECT_EQ(mUndo.mSteps[2].mName, "__Macro1 : Drive --> Cutoff");
    EXPECT_EQ(mUndo.mSteps[3].mName, "__Macro2 : Cutoff --> ");

    // Undoing the assignment gives macro 1 its previous target back only.
    mUndo.mApplying = true;
    mUndo.mSteps[2].mRevert();
    EXPECT_EQ(Target(1, 0), mRig.Id("Drive"));
    EXPECT_EQ(Target(2, 0), -1);
    mUndo.mSteps[2].mApply();
    mUndo.mApplying = false;
    EXPECT_EQ(Target(1, 0), cutoff);
    EXPECT_EQ(mUndo.mSteps.size(), 4u) << "replays record no steps";

    // The same target again records nothing but rewrites the companions.
    mRig.Set("Macro1_Amount1", 0.3f, 8);
    mgr.SetMapping(macro1, cutoff, 0);
    EXPECT_EQ(mUndo.mSteps.size(), 4u);
    EXPECT_FLOAT_EQ(mRig.Value("Macro1_Amount1"), 1.f);
}

TEST_F(MappingAssignmentTest, RemovalAndRefusals)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    mgr.SetMapping(mRig.Id("HwKnob0"), mRig.Id("Cutoff"), -1);
    ASSERT_EQ(mRig.Stored("__HW_Mapped__0"), mRig.Id("Cutoff"));
    mgr.SetMapping(mRig.Id("HwKnob0"), -1, -1);
    EXPECT_EQ(mRig.Stored("__HW_Mapped__0"), -1);
    // Index -1 is refused for a macro.
    mgr.SetMapping(mRig.Id("__Macro1"), mRig.Id("Cutoff"), 0);
    mgr.SetMapping(mRig.Id("__Macro1"), -1, -1);
    EXPECT_EQ(Target(1, 0), mRig.Id("Cutoff"));
    // A control cannot be pointed at a control that already leads back to it.
    mgr.SetMapping(mRig.Id("HwKnob1"), mRig.Id("HwKnob2"), -1);
    mgr.SetMapping(mRig.Id("HwKnob2"), mRig.Id("HwKnob1"), -1);
    EXPECT_EQ(mRig.Stored("__HW_Mapped__2"), -1);
    EXPECT_TRUE(Logged("it would close a mapping cycle"));
}

TEST_F(MappingAssignmentTest, EditedMacroTakesTheFreeTail)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    const char* names[] = {"Cutoff", "Resonance", "Drive", "Attack", "Release", "Mode"};
    struct Row
    {
        std::vector<int> mUsed;
        int mExpected; // -1: nothing assigned
    };
    const Row rows[] = {{{0, 1, 2, 3, 4, 5}, 6}, {{35}, -1}, {{}, 0}, {{0, 7}, 8}};
    for (const Row& row : rows)
    {
        for (int i = 0; i < kRigDestinations; ++i)
            mRig.SetMappingValue("Macro1_Mapped" + std::to_string(i + 1), -1);
        for (size_t k = 0; k < row.mUsed.size(); ++k)
            mRig.SetMappingValue("Macro1_Mapped" + std::to_string(row.mUsed[k] + 1),
                                 mRig.Id(names[k % 6]) + 100);
        mRig.Set("Macro Edited", 0.f, 8);
        mgr.AssignParamToEditedMacro(mRig.Id("Toggle"));
        for (int i = 0; i < kRigDestinations; ++i)
        {
            const bool used = std::find(row.mUsed.begin(), row.mUsed.end(), i) != row.mUsed.end();
            const int32_t expected = i == row.mExpected ? mRig.Id("Toggle") : -1;
            if (i == row.mExpected || !used)
            {
                EXPECT_EQ(Target(1, i), expected) << i;
            }
        }
    }
}

TEST_F(MappingAssignmentTest, ASelectedParameterJoinsTheAssignmentTargetAtItsFirstFreeMapping)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    const int32_t cutoff = mRig.Id("Cutoff");
    const int32_t drive = mRig.Id("Drive");
    struct Step
    {
        const char* mTarget; // nullptr: no target
        const char* mOffered;
        int32_t mOnlyMember;
        const char* mStored;
        int32_t mStoredValue;
    };
    const Step steps[] = {
        {nullptr, "Cutoff", -1, "__HW_Mapped__0", -1},
        // A control of one mapping takes the parameter, then has no room for another.
        {"HwKnob0", "Cutoff", cutoff, "__HW_Mapped__0", cutoff},
        {"HwKnob0", "Drive", -1, "__HW_Mapped__0", cutoff},
        // A macro fills its mappings in order; the first member is its only one.
        {"__Macro1", "Cutoff", cutoff, "Macro1_Mapped1", cutoff},
        {"__Macro1", "Drive", -1, "Macro1_Mapped2", drive},
        {"__Macro1", "Cutoff", -1, "Macro1_Mapped3", -1},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string(step.mTarget != nullptr ? step.mTarget : "none") + " " +
                     step.mOffered);
        mgr.mMapAssignTarget = step.mTarget != nullptr ? mRig.Id(step.mTarget) : -1;
        EXPECT_EQ(mgr.OfferSelectedParam(mRig.Id(step.mOffered)), step.mOnlyMember);
        EXPECT_EQ(mRig.Stored(step.mStored), step.mStoredValue);
    }
}

TEST_F(MappingAssignmentTest, SelectorAssignmentFollowsIndirection)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    // HwKnob4 drives Cutoff; assigning HwKnob4 to Ctl0 with depth 1 assigns Cutoff.
    mgr.SetMapping(mRig.Id("HwKnob4"), mRig.Id("Cutoff"), -1);
    EXPECT_TRUE(mgr.AssignFromSelector("Ctl0", "HwKnob4", 0, 1));
    EXPECT_EQ(mRig.Stored("__Mapped__0"), mRig.Id("Cutoff"));
    EXPECT_FLOAT_EQ(mRig.Value("HardwareMappingChanged"), 1.f);
    // "-" and unknown names map nothing.
    EXPECT_FALSE(mgr.AssignFromSelector("Ctl0", "-", 0, 0));
    EXPECT_EQ(mRig.Stored("__Mapped__0"), -1);
    EXPECT_FALSE(mgr.AssignFromSelector("NoSuchControl", "Cutoff", 0, 0));
}
} // namespace Talvesk::Test
