/*
 * Exercises the manager calls that keep a macro's stored data consistent: repairing ranges,
 * generating macros, rewriting amount and base after a range edit, and passing on a new macro
 * name. The tests set up mappings and parameters first, then call the manager, which has to bring
 * the dependent values, selector views and display names in line. Log text is checked too, so
 * SetUp configures logging before the rig starts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "MappingTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/wrapper/FakeParamSelectorView.h"
#include "wrapperlib/src/Params/ParamInterface.h"

namespace Talvesk::Test
{
using namespace WrapperLib;

class MacroUpkeepTest : public MappingLogFixture
{
protected:
    void SetUp() override
    {
        Configure("parameters info\ngui info\ncommon info\n");
        ASSERT_TRUE(mRig.Start());
    }
    // The value is read by its byte count, not up to a terminator. Anything but data gives an
    // empty string, so an unset name fails the comparison.
    std::string Text(const std::string& inName)
    {
        const ParamValue& value =
            mRig.mParams.GetParamInterface(static_cast<uint32_t>(mRig.Id(inName))).GetValue();
        return value.IsData()
                   ? std::string(reinterpret_cast<const char*>(value.GetBytes()), value.GetSize())
                   : std::string();
    }

    MappingTestRig mRig{StandardMappingFile()};
};

TEST_F(MacroUpkeepTest, FixMacroRepairsRangesOutsideTheUnitInterval)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    mgr.SetMapping(mRig.Id("__Macro1"), mRig.Id("Cutoff"), 0);
    mgr.SetMapping(mRig.Id("__Macro1"), mRig.Id("Resonance"), 1);
    EXPECT_FALSE(mgr.FixMacro(0, 0));
    EXPECT_TRUE(Logged("No changes."));

    // MaxValue2 belongs to index 1, as the companion names count from 1; the 1.2 lies above the
    // unit interval.
    mRig.Set("Macro1_MaxValue2", 1.2f, 8);
    // Cleared so that the calls examined below come from FixMacro and not from the setup.
    mRig.mParams.ClearCalls();
    EXPECT_TRUE(mgr.FixMacro(0, 0));
    EXPECT_TRUE(Logged("Unmap - remap parameter at idx 1"));
    EXPECT_EQ(mRig.Stored("Macro1_Mapped2"), mRig.Id("Resonance"));
    EXPECT_FLOAT_EQ(mRig.Value("Macro1_MaxValue2"), 1.f);
    const auto calls = mRig.mParams.GetCalls("SetParamValue");
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [&](const FakeParamManager::Call& inCall)
                            { return inCall.mOrigin == 9 || inCall.mOrigin == 11; }));
}

TEST_F(MacroUpkeepTest, GenerateMacros)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    // Both slot numbers start at 1 so that a change left behind by the refused call would show.
    mgr.mCurrentSlot = mgr.mSelectedSlot = 1;
    EXPECT_FALSE(mgr.GenerateMacros(1, 7));
    EXPECT_TRUE(Logged("Trying to generate macro at 7"));
    EXPECT_EQ(mgr.mCurrentSlot, 1);
    EXPECT_EQ(mgr.mSelectedSlot, 1);

    EXPECT_TRUE(mgr.GenerateMacros(1));
    EXPECT_EQ(Text("__Macro1_Name"), "Brightness");
    EXPECT_EQ(Text("__Macro2_Name"), "Timbre");
    EXPECT_EQ(Text("__Macro3_Name"), "Time");
    EXPECT_EQ(Text("__Macro4_Name"), "Movement");
    EXPECT_EQ(mgr.mCurrentSlot, 1);
}

TEST_F(MacroUpkeepTest, RangeEditRewritesAmountAndBase)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    mgr.SetMapping(mRig.Id("__Macro1"), mRig.Id("Cutoff"), 0);
    mRig.Set("Macro1_MaxValue1", 0.75f, 8);
    mRig.Set("Macro1_MinValue1", 0.25f, 8);
    // The amount follows from max = min + 2 x amount - 1: (0.75 - 0.25 + 1) / 2 = 0.75, and the
    // base becomes the minimum, 0.25. Both ends are set before the call because the amount needs
    // both.
    mgr.ApplyRangeEdit(11, mRig.Id("Macro1_MinValue1"));
    EXPECT_FLOAT_EQ(mRig.Value("Macro1_Amount1"), 0.75f);
    EXPECT_FLOAT_EQ(mRig.Value("Macro1_BaseValue1"), 0.25f);
}

TEST_F(MacroUpkeepTest, MacroNamesReachSelectorsAndDisplayNames)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    // With index -1 the view shows the macro's own name, with index 0 the name of its first
    // destination.
    FakeParamSelectorView label("__Macro2", -1, false);
    FakeParamSelectorView slot("__Macro2", 0, true);
    mgr.RecordParamSelector("__Macro2", &label);
    mgr.RecordParamSelector("__Macro2", &slot);
    mgr.SetMapping(mRig.Id("__Macro2"), mRig.Id("Drive"), 0);
    EXPECT_EQ(slot.mText, "Drive");
    mRig.mParams.SetParamValue(2, static_cast<uint32_t>(mRig.Id("__Macro2_Name")),
                               ParamValue::FromData("Grit", 4));
    mgr.OnMacroNameChanged(mRig.Id("__Macro2_Name"));
    EXPECT_EQ(mgr.GetSlotMappings(0).mMacroNames[1], "Grit");
    EXPECT_EQ(label.mText, "Grit");
    // A control mapped to the macro is named after it.
    mgr.SetMapping(mRig.Id("HwKnob7"), mRig.Id("__Macro2"), -1);
    EXPECT_EQ(mgr.GetMappedParamName(mRig.Id("HwKnob7"), false), "Grit");
    EXPECT_EQ(mRig.mParams.GetDisplayText(static_cast<uint32_t>(mRig.Id("HwKnob7"))), "Grit");
    // The views are locals and were recorded by address, so they are removed before they go out of
    // scope.
    mgr.UnrecordParamSelector("__Macro2", &label);
    mgr.UnrecordParamSelector("__Macro2", &slot);
    mgr.UnrecordParamSelector("NoSuchParam", &slot);
    EXPECT_TRUE(Logged(
        "ParamMappingMgr::RecordParamSelector : No ParamId found for parameter: NoSuchParam"));
}
} // namespace Talvesk::Test
