#include <gtest/gtest.h>

#include <algorithm>

#include "MappingTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

namespace Talvesk::Test
{
using namespace WrapperLib;

class MacroValueEngineTest : public MappingLogFixture
{
protected:
    void SetUp() override
    {
        Configure("parameters info\n");
        ASSERT_TRUE(mRig.Start());
    }
    // Macro m (1-based) index i drives inDestination, with a straight full-range envelope.
    void MapMacro(int inMacro, int inIndex, const std::string& inDestination)
    {
        mRig.mMgr->SetMapping(mRig.Id("__Macro" + std::to_string(inMacro)), mRig.Id(inDestination),
                              inIndex);
    }
    std::string Companion(int inMacro, const std::string& inWhat, int inIndex)
    {
        return "Macro" + std::to_string(inMacro) + "_" + inWhat + std::to_string(inIndex + 1);
    }
    float StoredBase(const std::string& inName)
    {
        for (const MacroBaseValue& entry : mRig.mMgr->GetBaseValues())
            if (entry.mParamId == mRig.Id(inName))
                return entry.mValue;
        ADD_FAILURE() << "no base value for " << inName;
        return -99.f;
    }

    MappingTestRig mRig{StandardMappingFile()};
};

TEST_F(MacroValueEngineTest, TotalIsBasePlusBipolarContributionClamped)
{
    MapMacro(1, 0, "Cutoff");
    mRig.Set("__Macro1", 0.5f, 8);
    struct Row
    {
        float mAmount;
        float mContribution;
        float mTotal;
    };
    for (const Row& row : {Row{1.f, 0.5f, 0.8f}, Row{0.5f, 0.f, 0.3f}, Row{0.f, -0.5f, 0.f}})
    {
        mRig.Set(Companion(1, "Amount", 0), row.mAmount, 8);
        MacroDestinationList list;
        mRig.mMgr->GetMacroDestinationsForParam(mRig.Id("Cutoff"), list);
        ASSERT_EQ(list.Size(), 1u);
        EXPECT_FLOAT_EQ(mRig.mMgr->SumMacroContributions(list, mRig.Id("Cutoff")),
                        row.mContribution);
        mRig.mMgr->SetDestinationBaseValue(2, mRig.Id("Cutoff"), 0.3f);
        EXPECT_FLOAT_EQ(mRig.Value("Cutoff"), row.mTotal) << row.mAmount;
        // Companions: base, total, minimum = base, maximum = base + 2a - 1.
        EXPECT_FLOAT_EQ(mRig.Value(Companion(1, "BaseValue", 0)), 0.3f);
        EXPECT_FLOAT_EQ(mRig.Value(Companion(1, "MinValue", 0)), 0.3f);
        EXPECT_FLOAT_EQ(mRig.Value(Companion(1, "MaxValue", 0)), 0.3f + 2 * row.mAmount - 1);
    }
}

TEST_F(MacroValueEngineTest, SettingTheTotalKeepsTheBaseUnclamped)
{
    MapMacro(1, 0, "Cutoff");
    mRig.Set("__Macro1", 0.5f, 8);
    mRig.Set(Companion(1, "Amount", 0), 1.f, 8);
    mRig.mMgr->SetDestinationTotalValue(2, mRig.Id("Cutoff"), 0.9f);
    EXPECT_FLOAT_EQ(StoredBase("Cutoff"), 0.4f);
    mRig.mMgr->SetDestinationTotalValue(2, mRig.Id("Cutoff"), 0.2f);
    EXPECT_FLOAT_EQ(StoredBase("Cutoff"), -0.3f);
    EXPECT_FLOAT_EQ(mRig.Value(Companion(1, "BaseValue", 0)), -0.3f);
    EXPECT_FLOAT_EQ(mRig.Value(Companion(1, "MinValue", 0)), -0.3f);
}

TEST_F(MacroValueEngineTest, EnvelopeShapes)
{
    MapMacro(1, 0, "Cutoff");
    mRig.Set(Companion(1, "Amount", 0), 1.f, 8);
    MacroDestinationList list;
    mRig.mMgr->GetMacroDestinationsForParam(mRig.Id("Cutoff"), list);
    ASSERT_EQ(list.Size(), 1u);
    const MacroDestination& d = list[0];
    struct Row
    {
        float mMacro;
        float mPointY2;
        bool mTwoState;
        float mExpected;
    };
    // A straight envelope is the identity; a two-state destination takes y0 of the segment; a
    // macro at exactly 1 takes the end of a segment ending at 1.
    const Row rows[] = {
        {0.5f, 1.f, false, 0.5f},
        {0.25f, 1.f, false, 0.25f},
        {0.5f, 1.f, true, 0.f},
        {1.f, 0.7f, false, 0.7f},
    };
    for (const Row& row : rows)
    {
        mRig.Set("__Macro1", row.mMacro, 8);
        mRig.Set("Macro1_Env1_PointY2", row.mPointY2, 8);
        EXPECT_FLOAT_EQ(mRig.mMgr->ComputeMacroContribution(d, row.mTwoState), row.mExpected)
            << row.mMacro << " " << row.mTwoState;
    }
}

TEST_F(MacroValueEngineTest, SyncFitsTheMacroToATwoStateDestination)
{
    // The only destination is a two-state parameter at 0 with one segment (0, 0)-(1, 1):
    // the interval [0, 1] stays and the macro goes to 0.
    mRig.Set("Toggle", 0.f, 8);
    MapMacro(1, 0, "Toggle");
    mRig.Set("__Macro1", 0.6f, 8);
    mRig.mMgr->SyncMacroToDestination(0, 0);
    EXPECT_FLOAT_EQ(mRig.Value("__Macro1"), 0.f);
    // At 1 nothing is collected: the macro goes to 1 and the end point of the active segment
    // takes the destination's value.
    mRig.Set("Macro1_Env1_PointY2", 0.f, 8);
    mRig.Set("Toggle", 1.f, 8);
    mRig.mMgr->SyncMacroToDestination(0, 0);
    EXPECT_FLOAT_EQ(mRig.Value("__Macro1"), 1.f);
    EXPECT_FLOAT_EQ(mRig.Value("Macro1_Env1_PointY2"), 1.f);
}

TEST_F(MacroValueEngineTest, SyncInvertsTheEnvelopeOfASingleDestination)
{
    // A continuous destination alone on its macro: the macro is placed where the envelope
    // reaches the destination's position in its range.
    mRig.Set("Cutoff", 0.25f, 8);
    MapMacro(1, 0, "Cutoff");
    mRig.Set(Companion(1, "TotalValue", 0), 0.25f, 8);
    mRig.Set(Companion(1, "MinValue", 0), 0.f, 8);
    mRig.Set(Companion(1, "MaxValue", 0), 0.5f, 8);
    mRig.mMgr->SyncMacroToDestination(0, 0);
    // t = (0.25 - 0) / 0.5 = 0.5 on the straight envelope.
    EXPECT_FLOAT_EQ(mRig.Value("__Macro1"), 0.5f);
    EXPECT_FLOAT_EQ(mRig.Value(Companion(1, "Amount", 0)), 0.75f);
}

TEST_F(MacroValueEngineTest, SetMacroValueOnASingleControlChangesNothing)
{
    mRig.Set("HwKnob0", 0.2f, 8);
    mRig.mParams.ClearCalls();
    mRig.mMgr->SetMacroValue(mRig.Id("HwKnob0"), 0.7f);
    EXPECT_FLOAT_EQ(mRig.Value("HwKnob0"), 0.2f);
    EXPECT_TRUE(mRig.mParams.GetCalls("SetParamValue").empty());
}

TEST_F(MacroValueEngineTest, ChainedControlsStopAtACycle)
{
    // HwKnob0 -> HwKnob1 -> HwKnob0, written straight into the mapping parameters as an old or
    // damaged preset could hold them.
    mRig.SetMappingValue("__HW_Mapped__0", mRig.Id("HwKnob1"));
    mRig.SetMappingValue("__HW_Mapped__1", mRig.Id("HwKnob0"));
    mRig.mMgr->LoadCurrentSlot(2, false, false, false, 0);
    int32_t macro = 0;
    EXPECT_FALSE(mRig.mMgr->GetMacroIndexOfParam(mRig.Id("HwKnob0"), macro));
    mRig.mMgr->ForwardMappedControlValue(11, mRig.Id("HwKnob0"), 0.5f);
    std::string name;
    std::string prefix;
    mRig.mMgr->GetParamDisplayName(mRig.Id("HwKnob0"), name, prefix);
    mRig.mMgr->RefreshDisplayName(mRig.Id("HwKnob0"));
    EXPECT_TRUE(Logged("Mapping cycle through parameter"));
}

TEST_F(MacroValueEngineTest, ForwardsAControlValueToItsDestination)
{
    mRig.mMgr->SetMapping(mRig.Id("HwKnob3"), mRig.Id("Resonance"), -1);
    mRig.mParams.ClearCalls();
    mRig.mMgr->ForwardMappedControlValue(11, mRig.Id("HwKnob3"), 0.65f);
    EXPECT_FLOAT_EQ(mRig.Value("Resonance"), 0.65f);
    // A plain control's edit is recorded for undo on its destination.
    const auto records = mRig.mParams.GetCalls("RecordParamChange");
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().mParamId, static_cast<uint32_t>(mRig.Id("Resonance")));
}
} // namespace Talvesk::Test
