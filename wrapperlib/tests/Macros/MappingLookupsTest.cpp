/*
 * Checks what a ParamMappingMgr answers about mappings: what a control drives, what drives a
 * parameter, which macro is being edited, and whether a preset slot holds macro or hardware
 * content. The tests store mappings through SetMapping or straight in the rig's parameters, then
 * read them back by identifier; the preset checks are static and work on hand-built presets
 * instead. Calls count a macro's mappings from 0 and parameter names from 1, so index 2 is
 * Macro1_Mapped3.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "MappingTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

namespace Talvesk::Test
{
using namespace WrapperLib;

// Googletest builds a new fixture for each test, so no mapping or slot change carries over to the
// next one.
class MappingLookupsTest : public MappingLogFixture
{
protected:
    void SetUp() override
    {
        Configure("parameters info\n");
        ASSERT_TRUE(mRig.Start());
    }

    MappingTestRig mRig{StandardMappingFile()};
};

TEST_F(MappingLookupsTest, SingleAndNthLookups)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    const int32_t macro = mRig.Id("__Macro1");
    const char* destinations[] = {"Cutoff", "Resonance", "Drive", "Attack"};
    for (int i = 0; i < 4; ++i)
        mgr.SetMapping(macro, mRig.Id(destinations[i]), i);
    mgr.SetMapping(mRig.Id("HwKnob2"), mRig.Id("Release"), -1);

    int32_t out = 0;
    // A macro is invisible to the single lookup but answers the n-th one.
    EXPECT_FALSE(mgr.GetMappingIndexOfParam(macro, out));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(mgr.GetNthMappingIndexOfParam(macro, out, static_cast<uint64_t>(i)));
        EXPECT_EQ(out, mRig.Id(destinations[i]));
    }
    // Index 4 holds -1: false with out -1.
    EXPECT_FALSE(mgr.GetNthMappingIndexOfParam(macro, out, 4));
    EXPECT_EQ(out, -1);
    // A macro has 36 mappings, 0 to 35, so 36 is the first index past the end.
    EXPECT_FALSE(mgr.GetNthMappingIndexOfParam(macro, out, 36));
    EXPECT_TRUE(mgr.GetMappingIndexOfParam(mRig.Id("HwKnob2"), out));
    EXPECT_EQ(out, mRig.Id("Release"));
    EXPECT_TRUE(mgr.GetNthMappingIndexOfParamByName("HwKnob2", out, 0, 0));
    // The reverse lookup names the source control itself: for Drive it gives the macro, not the
    // parameter Macro1_Mapped3 that stores the target.
    EXPECT_EQ(mgr.GetControlsMappedTo(mRig.Id("Release")),
              std::vector<int32_t>{mRig.Id("HwKnob2")});
    EXPECT_EQ(mgr.GetControlsMappedTo(mRig.Id("Drive")), std::vector<int32_t>{macro});

    int32_t mappingParam = -1;
    MacroDestination details;
    ASSERT_TRUE(mgr.GetNthMappingDetails(macro, 2, mappingParam, details));
    EXPECT_EQ(mappingParam, mRig.Id("Macro1_Mapped3"));
    EXPECT_EQ(details.mAmountParamId, mRig.Id("Macro1_Amount3"));
    EXPECT_EQ(details.mEnvelope.mEnvelopeId, mRig.Id("Macro1_Env3_LastActivePointIndex"));
    EXPECT_TRUE(mgr.IsMappedToPlainParam(mRig.Id("HwKnob2")));
    EXPECT_FALSE(mgr.IsMappedToMacro(mRig.Id("HwKnob2")));

    // A control mapped to a macro leads to that macro's number.
    mgr.SetMapping(mRig.Id("HwKnob5"), mRig.Id("__Macro3"), -1);
    EXPECT_TRUE(mgr.IsMappedToMacro(mRig.Id("HwKnob5")));
    int32_t number = 0;
    // The number is counted from 1 as in the macro's name, whereas GetEditedMacroIndex counts from
    // 0.
    ASSERT_TRUE(mgr.GetMacroIndexOfParam(mRig.Id("HwKnob5"), number));
    EXPECT_EQ(number, 3);

    // With no slot applying, the single and n-th lookups answer false.
    mgr.mCurrentSlot = 3;
    // Both mappings still exist from the steps above, so the slot alone causes these answers. The
    // check stands last because mCurrentSlot stays at 3 and would spoil any lookup after it.
    EXPECT_FALSE(mgr.GetMappingIndexOfParam(mRig.Id("HwKnob2"), out));
    EXPECT_FALSE(mgr.GetNthMappingIndexOfParam(macro, out, 0));
}

TEST_F(MappingLookupsTest, EditedMacroAndPages)
{
    struct Row
    {
        float mValue;
        int32_t mIndex;
    };
    // The edited macro is stored as a normalized float for indexes 0 to 3. Both 0.99 and 1 give 3,
    // so the top value does not run past the fourth macro; writing index 2 stores 2/3.
    for (const Row& row : {Row{0.99f, 3}, Row{1.f, 3}, Row{0.26f, 1}, Row{0.f, 0}})
    {
        mRig.Set("Macro Edited", row.mValue, 8);
        EXPECT_EQ(mRig.mMgr->GetEditedMacroIndex(), row.mIndex) << row.mValue;
    }
    mRig.mMgr->SetEditedMacro(2);
    EXPECT_FLOAT_EQ(mRig.Value("Macro Edited"), 2.f / 3.f);
    EXPECT_EQ(mRig.mMgr->GetCurrentMappingPage(kMappingTypeDest), 0u);
    EXPECT_EQ(mRig.mMgr->GetCurrentMappingPage(kMappingTypeInstrument), kRigInstrument);
    EXPECT_THROW(mRig.mMgr->GetCurrentMappingPage(7), std::out_of_range);
    EXPECT_TRUE(Logged("unknown param mapping type7"));
}

TEST_F(MappingLookupsTest, PresetKeysOfMacroAndHardwareContent)
{
    // Packs a target as a preset's text values hold it: the 4 raw bytes of the int32_t, not its
    // digits.
    const auto target = [](int32_t inId)
    {
        std::string bytes(4, '\0');
        std::memcpy(bytes.data(), &inId, 4);
        return bytes;
    };
    struct Row
    {
        std::string mFloatKey;
        float mFloat;
        std::string mTextKey;
        int32_t mTarget;
        uint32_t mSlot;
        bool mMacros;
        bool mHardware;
    };
    // Slot 0 keys have no prefix, those of slot 2 start with _Slot2_, and a key of another slot
    // counts for nothing. A macro value of 0 with a target of -1 is no content. Macro mapping
    // numbers count up to 32 and hardware ones from 0 to 19, so Macro1_Mapped33 and
    // __HW_Mapped__20 are passed over. Hardware mappings are found in slots 1 and 2, but not in
    // slot 0.
    const Row rows[] = {
        {"__Macro1", 0.2f, "", 0, 0, true, false},
        {"__Macro1", 0.f, "Macro1_Mapped1", -1, 0, false, false},
        {"", 0, "Macro4_Mapped32", 5, 0, true, false},
        {"", 0, "Macro1_Mapped33", 5, 0, false, false},
        {"_Slot2___Macro1", 0.4f, "", 0, 2, true, false},
        {"", 0, "_Slot2_Macro1_Mapped1", 7, 2, true, false},
        {"", 0, "_Slot1___HW_Mapped__19", 7, 1, false, true},
        {"", 0, "_Slot1___HW_Mapped__20", 7, 1, false, false},
        {"", 0, "__HW_Mapped__3", 7, 0, false, false},
        {"__Macro4", 0.1f, "", 0, 0, true, false},
        {"_Slot1___Macro4", 0.1f, "", 0, 2, false, false},
        {"", 0, "Macro3_Mapped10", 9, 0, true, false},
        {"", 0, "_Slot1_Macro2_Mapped17", 9, 1, true, false},
        {"", 0, "_Slot2_Macro2_Mapped17", 9, 1, false, false},
        {"", 0, "_Slot2___HW_Mapped__10", 7, 2, false, true},
        {"", 0, "_Slot2___HW_Mapped__0", 7, 2, false, true},
        {"", 0, "_Slot2___HW_Mapped__0", 7, 1, false, false},
    };
    for (const Row& row : rows)
    {
        JuceTalveskLib::PresetData preset;
        if (!row.mFloatKey.empty())
            preset.mParamValues[row.mFloatKey] = row.mFloat;
        if (!row.mTextKey.empty())
            preset.mTextValues[row.mTextKey] = target(row.mTarget);
        EXPECT_EQ(ParamMappingMgr::SlotHasMacroContent(preset, row.mSlot), row.mMacros)
            << row.mFloatKey << row.mTextKey;
        EXPECT_EQ(ParamMappingMgr::SlotHasHardwareMappings(preset, row.mSlot), row.mHardware)
            << row.mTextKey;
    }
    // A mapping value shorter than 4 bytes holds no target.
    JuceTalveskLib::PresetData shortValue;
    // The explicit length keeps the zero byte; without it the string would end there and hold 1
    // byte, not 2.
    shortValue.mTextValues["Macro1_Mapped1"] = std::string("\x05\x00", 2);
    EXPECT_FALSE(ParamMappingMgr::SlotHasMacroContent(shortValue, 0));
}

TEST_F(MappingLookupsTest, StoredTargetsAndSlots)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    const int32_t mapping = mRig.Id("__Mapped__4");
    mRig.SetMappingValue("__Mapped__4", 1181);
    // The slot is added in millions to the stored value: 2 * 1000000 + 1181 = 2001181. With -2 the
    // value comes back as stored.
    EXPECT_EQ(mgr.GetMappedTarget(mapping, 2), 2001181);
    EXPECT_EQ(mgr.GetMappedTarget(mapping, -2), 1181);
    // A value of fewer than 4 bytes reads as no target.
    const uint8_t two[2] = {1, 0};
    mRig.mParams.SetParamValue(4, static_cast<uint32_t>(mapping), ParamValue::FromData(two, 2));
    EXPECT_EQ(mgr.GetMappedTarget(mapping, 0), -1);

    MappingFamily& family = mgr.GetStagingSlotMappings(0).mFamilies["__Mapped__"];
    family.mMappingParamIds = {mapping};
    // Slot 0 and -2 store the full identifier; a slot-2 identifier is refused for slot 1.
    mgr.WriteMappingParam(mapping, 0, 1000005, family);
    EXPECT_EQ(mRig.Stored("__Mapped__4"), 1000005);
    mgr.WriteMappingParam(mapping, 1, 2000005, family);
    // This is still the value of the slot 0 write, since the refused call leaves the parameter
    // alone.
    EXPECT_EQ(mRig.Stored("__Mapped__4"), 1000005);
    EXPECT_TRUE(Logged("Can't set mapping: paramid 2000005 doesn't belong to slot 1"));
    mgr.WriteMappingParam(mapping, 1, 1000005, family);
    // The parameter loses the slot part, 1000005 - 1 * 1000000 = 5, while the family's entry keeps
    // the full identifier.
    EXPECT_EQ(mRig.Stored("__Mapped__4"), 5);
    EXPECT_EQ(family.mTargets.at(0), 1000005);
}
TEST_F(MappingLookupsTest, DumpNamesTheParameterAndWhatItDrives)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    mgr.SetMapping(mRig.Id("HwKnob2"), mRig.Id("Release"), -1);
    mgr.SetMapping(mRig.Id("HwKnob5"), mRig.Id("__Macro3"), -1);
    // Without this mapping, the NONE expected for HwKnob5 could simply mean that the macro drives
    // nothing.
    mgr.SetMapping(mRig.Id("__Macro3"), mRig.Id("Cutoff"), 0);

    std::ostringstream plain;
    mgr.DumpParamMapping(mRig.Id("HwKnob2"), plain);
    std::ostringstream viaMacro;
    mgr.DumpParamMapping(mRig.Id("HwKnob5"), viaMacro);
    std::ostringstream unmapped;
    mgr.DumpParamMapping(mRig.Id("Cutoff"), unmapped);
    // A hardware knob on a plain parameter; one on a macro, whose many mappings the single lookup
    // does not follow; a destination that drives nothing.
    EXPECT_EQ(plain.str(), "ParamName: HwKnob2 mappable : 1\nMapped: Release\n"
                           "Mapped - NbMapping: 1\nMapped - Mappable:0\n");
    EXPECT_EQ(viaMacro.str(), "ParamName: HwKnob5 mappable : 1\nMapped: __Macro3\n"
                              "Mapped - NbMapping: 36\nMapped - Mappable:1\nMappedMapped: NONE\n");
    // Cutoff is driven by __Macro3, but the dump follows only what a parameter drives, so that
    // source does not appear.
    EXPECT_EQ(unmapped.str(), "ParamName: Cutoff mappable : 0\n");
}

} // namespace Talvesk::Test
