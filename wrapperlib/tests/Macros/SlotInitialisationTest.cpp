#include <gtest/gtest.h>

#include <algorithm>

#include "MappingTestRig.h"
#include "basictools/exception/CException.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/wrapper/InstrumentTables.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"


namespace Talvesk::Test
{
using namespace WrapperLib;

namespace
{
constexpr uint32_t kOwnerInstrument = 88;
constexpr uint32_t kInconsistentInstrument = 89;

// 88: "Knob" owns Fam_Mapped2 to Fam_Mapped4 (mapping_param Fam_Mapped2, nb_mapping 3); "Third"
// names the macro family by Macro1_Mapped3. 89: the same with two amounts and no envelope.
void BuildOwnerInstruments()
{
    for (uint32_t id : {kOwnerInstrument, kInconsistentInstrument})
        ::Talvesk::Test::BuiltInstrumentTable(
            id,
            [id](InstrumentParamDesc& table)
            {
                table.Reserve(1, 16);
                const auto add = [&](ParameterDescriptor inDescriptor)
                {
                    table.AddDescriptor(inDescriptor,
                                        kInternalParamBit |
                                            static_cast<uint32_t>(table.GetInternalParamCount()));
                };
                ParameterDescriptor knob;
                knob.mName = "Knob";
                knob.SetMappingFlag(kMappingMappable);
                knob.mMappingParam = "Fam_Mapped2";
                knob.mNbMapping = 3;
                add(knob);
                ParameterDescriptor third;
                third.mName = "Third";
                third.SetMappingFlag(kMappingMappable);
                third.mMappingParam = "Macro1_Mapped3";
                add(third);
                for (int i = 1; i <= 5; ++i)
                {
                    ParameterDescriptor mapping;
                    mapping.mName = "Fam_Mapped" + std::to_string(i);
                    mapping.SetMappingFlag(kMappingIsMappingParam);
                    add(mapping);
                }
                if (id == kInconsistentInstrument)
                    for (int i = 1; i <= 2; ++i)
                    {
                        ParameterDescriptor amount;
                        amount.mName = "Fam_Amount" + std::to_string(i);
                        amount.SetMappingFlag(kMappingIsAmountParam);
                        amount.mMappableParam = "Knob";
                        add(amount);
                    }
            });
}

std::string OwnerMappingFile()
{
    std::string text = StandardMappingFile();
    return text.substr(0, text.rfind("</rootnode>")) +
           "<param name=\"Fam_Mapped\" dest_slot=\"current\"><dest "
           "name=\"Cutoff\"/></param></rootnode>";
}
} // namespace

class SlotInitialisationTest : public MappingLogFixture
{
protected:
    void SetUp() override { Configure("parameters info\ncommon info\ngui info\nmacro info\n"); }
};

TEST_F(SlotInitialisationTest, BuildsFamiliesWithOwnersCompanionsAndEnvelopes)
{
    MappingTestRig rig(StandardMappingFile());
    ASSERT_TRUE(rig.Start());
    const SlotMappings& slot0 = rig.mMgr->GetSlotMappings(0);
    ASSERT_EQ(slot0.mMacroIds.size(), 4u);
    EXPECT_EQ(slot0.mMacroIds[2], rig.Id("__Macro3"));
    EXPECT_EQ(slot0.mMacroNameIds[2], rig.Id("__Macro3_Name"));

    // The family names, in name order, and their kinds.
    std::vector<std::string> names;
    for (const auto& [name, family] : slot0.mFamilies)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Macro1_Mapped", "Macro2_Mapped", "Macro3_Mapped",
                                               "Macro4_Mapped", "__HW_Mapped__", "__Mapped__"}));
    EXPECT_EQ(slot0.mFamilies.at("__Mapped__").mKind, 3);
    EXPECT_EQ(slot0.mFamilies.at("Macro2_Mapped").mKind, 0);

    const MappingFamily& macro2 = slot0.mFamilies.at("Macro2_Mapped");
    ASSERT_EQ(macro2.mMappingParamIds.size(), 36u);
    for (size_t k = 0; k < 36; ++k)
        EXPECT_EQ(macro2.mOwnerIds[k], rig.Id("__Macro2")) << k;
    EXPECT_EQ(macro2.mAmountIds[4], rig.Id("Macro2_Amount5"));
    EXPECT_EQ(macro2.mMinValueIds[35], rig.Id("Macro2_MinValue36"));
    EXPECT_EQ(macro2.mPointsPerEnvelope, 32u);

    // Each index takes its envelope parameter, then 32 point-X, then 32 point-Y parameters.
    const EnvelopeControlIds& envelope = macro2.mEnvelopes[6];
    EXPECT_EQ(envelope.mEnvelopeId, rig.Id("Macro2_Env7_LastActivePointIndex"));
    EXPECT_EQ(envelope.mCollected, 65u);
    ASSERT_EQ(envelope.mPointXCount, 32u);
    ASSERT_EQ(envelope.mPointYCount, 32u);
    EXPECT_EQ(envelope.mPointX[0], rig.Id("Macro2_Env7_PointX1"));
    EXPECT_EQ(envelope.mPointX[31], rig.Id("Macro2_Env7_PointX32"));
    EXPECT_EQ(envelope.mPointY[0], rig.Id("Macro2_Env7_PointY1"));

    // Controls own their mapping parameter; macro mapping parameters are listened to, the
    // reserved families are not.
    const MappingFamily& hardware = slot0.mFamilies.at("__HW_Mapped__");
    EXPECT_EQ(hardware.mOwnerIds[13], rig.Id("HwKnob13"));
    EXPECT_EQ(slot0.mMappingParams.count(rig.Id("__Mapped__3")), 0u);
    const auto it = slot0.mMappingParams.find(rig.Id("Macro2_Mapped5"));
    ASSERT_NE(it, slot0.mMappingParams.end());
    EXPECT_EQ(it->second.mFamilyName, "Macro2_Mapped");
    EXPECT_EQ(it->second.mIndex, 4u);
    // Lists without descriptors are padded with -1.
    EXPECT_EQ(hardware.mAmountIds, std::vector<int32_t>(20, -1));
    EXPECT_EQ(hardware.mTargets, std::vector<int32_t>(20, -1));
}

TEST_F(SlotInitialisationTest, OwnerRuleAndFamilyNames)
{
    BuildOwnerInstruments();
    MappingTestRig rig(OwnerMappingFile());
    ASSERT_TRUE(rig.Start());
    rig.LoadPart(1, kOwnerInstrument);
    const SlotMappings& part = rig.mMgr->GetSlotMappings(1);
    const MappingFamily& family = part.mFamilies.at("Fam_Mapped");
    const int32_t knob = rig.Id("Knob", 1);
    EXPECT_EQ(family.mOwnerIds, (std::vector<int32_t>{-1, knob, knob, knob, -1}));
    // Macro1_Mapped3 belongs to the definition named Macro1_Mapped; part entries keep their slot.
    const auto third = part.mMappables.find(rig.Id("Third", 1));
    ASSERT_NE(third, part.mMappables.end());
    EXPECT_EQ(third->second.mDefinition->mName, "Macro1_Mapped");
    EXPECT_EQ(third->second.mSlot, 1);
    // Slot 0 keeps the descriptor's mapped slot (-1 when absent).
    EXPECT_EQ(rig.mMgr->GetSlotMappings(0).mMappables.at(rig.Id("HwKnob0")).mSlot, -1);
    // Mapping parameters of a part family record the part slot as their target slot.
    const auto info = part.mMappingParams.find(rig.Id("Fam_Mapped3", 1));
    ASSERT_NE(info, part.mMappingParams.end());
    EXPECT_EQ(info->second.mTargetSlot, 1);
    rig.SetMappingValue("Fam_Mapped3", 1181, 1);
    EXPECT_EQ(rig.mMgr->GetSlotMappings(1).mFamilies.at("Fam_Mapped").mTargets[2], 1001181);
}

// Mapping parameters of two families that alternate in the description each join their own
// family, in description order.
TEST_F(SlotInitialisationTest, AlternatingFamiliesKeepTheirOwnParameters)
{
    constexpr uint32_t kAlternating = 87;
    ::Talvesk::Test::BuiltInstrumentTable(
        kAlternating,
        [](InstrumentParamDesc& table)
        {
            table.Reserve(1, 16);
            for (const char* name :
                 {"Fam_Mapped1", "Two_Mapped1", "Fam_Mapped2", "Two_Mapped2", "Fam_Mapped3"})
            {
                ParameterDescriptor mapping;
                mapping.mName = name;
                mapping.SetMappingFlag(kMappingIsMappingParam);
                table.AddDescriptor(mapping,
                                    kInternalParamBit |
                                        static_cast<uint32_t>(table.GetInternalParamCount()));
            }
        });
    std::string file = OwnerMappingFile();
    file = file.substr(0, file.rfind("</rootnode>")) +
           "<param name=\"Two_Mapped\" dest_slot=\"current\"><dest "
           "name=\"Cutoff\"/></param></rootnode>";
    MappingTestRig rig(file);
    ASSERT_TRUE(rig.Start());
    rig.LoadPart(1, kAlternating);
    const SlotMappings& part = rig.mMgr->GetSlotMappings(1);
    const auto ids = [&](std::initializer_list<const char*> inNames)
    {
        std::vector<int32_t> result;
        for (const char* name : inNames)
            result.push_back(rig.Id(name, 1));
        return result;
    };
    EXPECT_EQ(part.mFamilies.at("Fam_Mapped").mMappingParamIds,
              ids({"Fam_Mapped1", "Fam_Mapped2", "Fam_Mapped3"}));
    EXPECT_EQ(part.mFamilies.at("Two_Mapped").mMappingParamIds,
              ids({"Two_Mapped1", "Two_Mapped2"}));
    EXPECT_EQ(part.mMappingParams.at(rig.Id("Fam_Mapped3", 1)).mIndex, 2u);
    EXPECT_EQ(part.mMappingParams.at(rig.Id("Two_Mapped2", 1)).mFamilyName, "Two_Mapped");
    EXPECT_EQ(part.mMappingParams.at(rig.Id("Two_Mapped2", 1)).mIndex, 1u);
}

TEST_F(SlotInitialisationTest, ErrorsOfSlotInitialisation)
{
    BuildOwnerInstruments();
    MappingTestRig rig(OwnerMappingFile());
    ASSERT_TRUE(rig.Start());
    ParamMappingMgr& mgr = *rig.mMgr;
    // Amounts without envelopes.
    rig.mParams.SetInstrumentOfSlot(2, kInconsistentInstrument);
    try
    {
        mgr.InitializeSlot(2, kInconsistentInstrument);
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_NE(
            std::string(e.what()).find("Inconsistency between macro amount and envelopes size"),
            std::string::npos);
    }
    // A slot above 2 is refused; instrument 0 leaves the slot empty.
    EXPECT_FALSE(mgr.InitializeSlot(3, kRigInstrument));
    EXPECT_TRUE(mgr.InitializeSlot(1, 0));
    EXPECT_TRUE(mgr.GetStagingSlotMappings(1).mFamilies.empty());
    EXPECT_EQ(mgr.GetStagingSlotMappings(1).mInstrument, 0u);
    // "Macro Edited" declaring 5 macros for 4 macro parameters.
    SlotMappings record;
    EXPECT_FALSE(mgr.InitMacroParameters(record, 0, kRigInstrument, 5));
    EXPECT_EQ(record.mMacroIds.size(), 4u);
    EXPECT_TRUE(Logged("The parameter Macro Edited has 5 macros, but there are actually 4 macro "
                       "parameters defined in the XML."));
}

TEST_F(SlotInitialisationTest, ClearSlotUnmapsTargetsOfThatSlot)
{
    MappingTestRig rig(StandardMappingFile());
    ASSERT_TRUE(rig.Start());
    rig.LoadPart(1, kRigPartInstrument);
    ParamMappingMgr& mgr = *rig.mMgr;
    mgr.SetMapping(rig.Id("HwKnob0"), rig.Id("Cutoff"), -1);
    // A main control pointing into part 1, stored as a full identifier.
    rig.SetMappingValue("__Mapped__1", rig.Id("Cutoff", 1));
    mgr.LoadCurrentSlot(2, false, false, false, 0);
    ASSERT_EQ(rig.Stored("__Mapped__1"), rig.Id("Cutoff", 1));
    ASSERT_EQ(rig.Stored("__HW_Mapped__0"), rig.Id("Cutoff"));
    EXPECT_TRUE(mgr.ClearSlot(1, false));
    EXPECT_EQ(rig.Stored("__Mapped__1"), -1);
    EXPECT_EQ(rig.Stored("__HW_Mapped__0"), rig.Id("Cutoff"));
    EXPECT_TRUE(mgr.GetSlotMappings(1).mFamilies.empty());
}
} // namespace Talvesk::Test
