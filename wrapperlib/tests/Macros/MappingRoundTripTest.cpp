/*
 * Proves that macro and controller mappings, a macro's range and its custom name come through a
 * preset file unchanged. A source rig is mapped and its parameters are captured by name; the
 * preset is written to disk, read back and applied by name to a second, fresh rig. The target
 * manager then reloads slot 0 and is compared with the source. Parameter names are the link
 * between the two rigs, so both have to run the same instrument table.
 */
#include <gtest/gtest.h>

#include "MappingTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "wrapperlib/src/Params/ParamInterface.h"

namespace Talvesk::Test
{
using namespace WrapperLib;

namespace
{
// Every parameter of slot 0 under its name, as a preset stores them: data values as text values,
// floats as parameter values.
JuceTalveskLib::PresetData Capture(MappingTestRig& inRig)
{
    JuceTalveskLib::PresetData preset;
    preset.mId = JuceTalveskLib::PresetDataId("Round trip", "Tests");
    preset.mId.mInstrumentId = kRigInstrument;
    const InstrumentParamDesc& table = RigInstrumentTable(kRigInstrument);
    const auto store = [&](uint32_t inId, const ParameterDescriptor& inDescriptor)
    {
        const ParamValue& value = inRig.mParams.GetParamInterface(inId).GetValue();
        // A mapping target is four raw bytes and may contain zeros (a target of 5 has three), so
        // the string is built with an explicit size; stopping at a terminator would lose bytes.
        if (value.IsData())
            preset.mTextValues[inDescriptor.mName] =
                std::string(reinterpret_cast<const char*>(value.GetBytes()), value.GetSize());
        else
            preset.mParamValues[inDescriptor.mName] = value.GetFloat();
    };
    for (uint32_t i = 0; i < table.GetVstParamCount(); ++i)
        store(i, table.GetVstParamDescriptors()[i]);
    // Internal parameters are numbered from 0 like the host ones, and the bit keeps the two ranges
    // apart.
    for (uint32_t i = 0; i < table.GetInternalParamCount(); ++i)
        store(i | kInternalParamBit, table.GetInternalParamDescriptors()[i]);
    return preset;
}

void Apply(const JuceTalveskLib::PresetData& inPreset, MappingTestRig& ioRig)
{
    // Id resolves each name in slot 0 of the receiving rig, so a name its instrument lacks fails
    // the test. Origin 4 marks the writes as a load.
    for (const auto& [name, value] : inPreset.mParamValues)
        ioRig.mParams.SetParamValue(4, static_cast<uint32_t>(ioRig.Id(name)), ParamValue(value));
    for (const auto& [name, bytes] : inPreset.mTextValues)
        ioRig.mParams.SetParamValue(4, static_cast<uint32_t>(ioRig.Id(name)),
                                    ParamValue::FromData(bytes.data(), bytes.size()));
}
} // namespace

class MappingRoundTripTest : public MappingLogFixture
{
protected:
    void SetUp() override { Configure("parameters error\npreset error\n"); }
};

TEST_F(MappingRoundTripTest, MappingsAndMacrosSurviveAPresetFile)
{
    MappingTestRig source(StandardMappingFile());
    ASSERT_TRUE(source.Start());
    ParamMappingMgr& mgr = *source.mMgr;
    // The third argument picks the destination of a macro, counted from 0: indices 0 and 1 end up
    // in Macro1_Mapped1 and Macro1_Mapped2. Hardware and generic controls have a single
    // destination and pass -1.
    mgr.SetMapping(source.Id("__Macro1"), source.Id("Cutoff"), 0);
    mgr.SetMapping(source.Id("__Macro1"), source.Id("Resonance"), 1);
    mgr.SetMapping(source.Id("__Macro3"), source.Id("Toggle"), 0);
    mgr.SetMapping(source.Id("HwKnob2"), source.Id("Drive"), -1);
    mgr.SetMapping(source.Id("Ctl5"), source.Id("__Macro3"), -1);
    source.Set("Macro1_MinValue1", 0.25f, 8);
    source.Set("Macro1_MaxValue1", 0.75f, 8);
    source.mParams.SetParamValue(2, static_cast<uint32_t>(source.Id("__Macro1_Name")),
                                 ParamValue::FromData("Air", 3));

    JuceTalveskLib::PresetData saved = Capture(source);
    TempDir folder("kv-mapping-preset");
    const std::string path = (folder.Path() / "Round trip").string();
    ASSERT_TRUE(JuceTalveskLib::PresetData::WritePresetFile(path, saved));
    JuceTalveskLib::PresetData read;
    ASSERT_TRUE(JuceTalveskLib::PresetData::ReadPresetFile(path, read, 0));

    MappingTestRig target(StandardMappingFile());
    ASSERT_TRUE(target.Start());
    // The context's preset and the parameter values are both in place before the reload, which
    // then works on the loaded state.
    target.mContext.mPreset = read;
    Apply(read, target);
    target.mMgr->ReloadMappingsForPart(0);

    // Macro2_Mapped1 was not mapped in the source, so it checks that an unmapped destination stays
    // unmapped.
    for (const char* name : {"Macro1_Mapped1", "Macro1_Mapped2", "Macro3_Mapped1", "__HW_Mapped__2",
                             "__Mapped__5", "Macro2_Mapped1"})
        EXPECT_EQ(target.Stored(name), source.Stored(name)) << name;
    int32_t driven = -1;
    ASSERT_TRUE(target.mMgr->GetNthMappingIndexOfParam(target.Id("__Macro1"), driven, 1));
    EXPECT_EQ(driven, target.Id("Resonance"));
    ASSERT_TRUE(target.mMgr->GetMappingIndexOfParam(target.Id("Ctl5"), driven));
    EXPECT_EQ(driven, target.Id("__Macro3"));
    EXPECT_EQ(target.mMgr->GetSlotMappings(0).mMacroNames[0], "Air");
    EXPECT_EQ(target.mMgr->GetMappedParamName(target.Id("__Macro1"), false), "Air");
    // The load takes the base of a destination from its range minimum.
    bool found = false;
    for (const MacroBaseValue& entry : target.mMgr->GetBaseValues())
        if (entry.mParamId == target.Id("Cutoff"))
        {
            found = true;
            EXPECT_FLOAT_EQ(entry.mValue, 0.25f);
        }
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(target.Value("Macro1_MinValue1"), 0.25f);
    EXPECT_FLOAT_EQ(target.Value("Macro1_MaxValue1"), 0.75f);
}
} // namespace Talvesk::Test
