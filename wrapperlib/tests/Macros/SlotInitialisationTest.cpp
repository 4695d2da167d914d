/*
 * Checks how the manager builds the record of a slot from an instrument's descriptors and the
 * mapping preferences: families, owners, companion parameters, envelopes and listened mapping
 * parameters. Small instruments built in code cover ownership, interleaved families and errors,
 * while the rig's large table covers the full macro layout. The later tests turn a slot record
 * into text and compare it across managers, preferences, changed descriptors and threads, so that
 * a build taken over from an earlier start cannot differ from a new one. Instrument tables are
 * shared by the whole process, so a test that changes a descriptor has to put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <thread>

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
// Tables stay registered for the whole process, so these numbers must differ from each other, from
// the rig's 90 and 91 and from the 87 used further down.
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
                    // The identifier is the number of internal parameters so far with the internal
                    // bit set, so identifiers follow the order of the add calls: Knob is 0, Third
                    // is 1 and Fam_Mapped1 is 2, each with the bit.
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
                    // The mapping parameters name no owner themselves; ownership comes from the
                    // mapping_param and nb_mapping of Knob.
                    ParameterDescriptor mapping;
                    mapping.mName = "Fam_Mapped" + std::to_string(i);
                    mapping.SetMappingFlag(kMappingIsMappingParam);
                    add(mapping);
                }
                if (id == kInconsistentInstrument)
                    for (int i = 1; i <= 2; ++i)
                    {
                        // An amount points at its owner by name through mMappableParam. Two of
                        // them without an envelope make the sizes disagree, which the error test
                        // relies on.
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
    // Cuts the text at the last closing root tag and writes the tag again after the new entry, so
    // the result is still one document. "current" ties the family's destinations to the slot the
    // family is in.
    return text.substr(0, text.rfind("</rootnode>")) +
           "<param name=\"Fam_Mapped\" dest_slot=\"current\"><dest "
           "name=\"Cutoff\"/></param></rootnode>";
}

// Every field of a slot's families and mapping parameters, in a fixed order.
std::string Dump(const SlotMappings& inRecord)
{
    std::ostringstream out;
    // The label is written even for an empty list. An identifier that moves from the minimums to
    // the maximums, or a list that is empty instead of padded with -1, therefore changes the text.
    const auto list = [&](const char* inLabel, const std::vector<int32_t>& inIds)
    {
        out << ' ' << inLabel;
        for (int32_t id : inIds)
            out << ',' << id;
    };
    for (const auto& [name, family] : inRecord.mFamilies)
    {
        out << name << " kind " << family.mKind << " points " << family.mPointsPerEnvelope;
        list("mapping", family.mMappingParamIds);
        list("targets", family.mTargets);
        list("owners", family.mOwnerIds);
        list("amounts", family.mAmountIds);
        list("bases", family.mBaseValueIds);
        list("totals", family.mTotalValueIds);
        list("mins", family.mMinValueIds);
        list("maxs", family.mMaxValueIds);
        for (const EnvelopeControlIds& e : family.mEnvelopes)
        {
            out << " envelope " << e.mEnvelopeId << '/' << e.mCollected << '/' << e.mPoints;
            // Just the first mPointXCount entries are printed, and likewise for Y, so slots of the
            // arrays that were not filled cannot make two equal records look different.
            for (uint32_t k = 0; k < e.mPointXCount; ++k)
                out << ',' << e.mPointX[k];
            out << ';';
            for (uint32_t k = 0; k < e.mPointYCount; ++k)
                out << ',' << e.mPointY[k];
        }
        for (const std::string& unknown : family.mUnknownDestinations)
            out << " unknown " << unknown;
        out << '\n';
    }
    // Copied into an ordered map so that the lines come out by identifier, whatever order the
    // record keeps them in; without this, equal records could give different texts.
    const std::map<int32_t, MappingParamInfo> sorted(inRecord.mMappingParams.begin(),
                                                     inRecord.mMappingParams.end());
    for (const auto& [id, info] : sorted)
        out << id << ' ' << info.mFamilyName << ' ' << info.mIndex << ' ' << info.mSlot << ' '
            << info.mTargetSlot << '\n';
    out << "instrument " << inRecord.mInstrument;
    return out.str();
}

// Slot 0 of a manager started on inMappingFile.
std::string StartedSlotZero(const std::string& inMappingFile)
{
    // The rig lives only inside this call, and the text it returns does not depend on it. Each
    // call is thus a complete start of a new manager.
    MappingTestRig rig(inMappingFile);
    EXPECT_TRUE(rig.Start());
    return Dump(rig.mMgr->GetSlotMappings(0));
}

// A descriptor of the rig's table handed out for change: the table's revision moves on.
ParameterDescriptor& RigDescriptor(const std::string& inName)
{
    InstrumentParamDesc& table = RigInstrumentTable(kRigInstrument);
    const auto [id, found] = table.GetParamIdFromName(inName);
    EXPECT_TRUE(found) << inName;
    // Asking for the mutable descriptor is enough to move the revision, even if the caller ignores
    // the result. The reference leads into the process-wide table, so a change made through it is
    // seen by later rigs until it is undone.
    return *table.GetMutableDescriptor(id);
}

// The standard file without the hardware family: its controls' companions join no family.
std::string WithoutHardwareFamily()
{
    std::string text = StandardMappingFile();
    const size_t begin = text.find("<param name=\"__HW_Mapped__\"");
    // The end is the first closing tag after the opening one, plus the length of that tag, so the
    // whole entry goes. If the entry were not in the file, begin would be npos and erase would
    // throw std::out_of_range.
    const size_t end = text.find("</param>", begin) + std::string("</param>").size();
    return text.erase(begin, end - begin);
}

// The standard file with macro 1's family declared for slot 1 ahead of the one made for it.
std::string MacroOneForSlotOne()
{
    std::string text = StandardMappingFile();
    // The entry is added at the end of the file and the rest is left as it is, so a difference
    // from the standard record comes from macro 1's family alone.
    return text.substr(0, text.rfind("</rootnode>")) +
           "<param name=\"Macro1_Mapped\" dest_slot=\"1\"><dest name=\"Cutoff\"/></param>"
           "</rootnode>";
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
    // Asserted before the indexing below. The vectors count from 0 and the names from 1, so index
    // 2 is __Macro3.
    ASSERT_EQ(slot0.mMacroIds.size(), 4u);
    EXPECT_EQ(slot0.mMacroIds[2], rig.Id("__Macro3"));
    EXPECT_EQ(slot0.mMacroNameIds[2], rig.Id("__Macro3_Name"));

    // The family names, in name order, and their kinds.
    std::vector<std::string> names;
    for (const auto& [name, family] : slot0.mFamilies)
        names.push_back(name);
    // The map sorts by character code: "M" comes before "_", so the macro families precede the two
    // reserved ones, and "__H" precedes "__M".
    EXPECT_EQ(names, (std::vector<std::string>{"Macro1_Mapped", "Macro2_Mapped", "Macro3_Mapped",
                                               "Macro4_Mapped", "__HW_Mapped__", "__Mapped__"}));
    EXPECT_EQ(slot0.mFamilies.at("__Mapped__").mKind, 3);
    EXPECT_EQ(slot0.mFamilies.at("Macro2_Mapped").mKind, 0);

    const MappingFamily& macro2 = slot0.mFamilies.at("Macro2_Mapped");
    ASSERT_EQ(macro2.mMappingParamIds.size(), 36u);
    for (size_t k = 0; k < 36; ++k)
        EXPECT_EQ(macro2.mOwnerIds[k], rig.Id("__Macro2")) << k;
    // Companion lists run parallel to the mapping parameters, from 0: index 4 is Macro2_Amount5
    // and index 35, the last, is Macro2_MinValue36.
    EXPECT_EQ(macro2.mAmountIds[4], rig.Id("Macro2_Amount5"));
    EXPECT_EQ(macro2.mMinValueIds[35], rig.Id("Macro2_MinValue36"));
    EXPECT_EQ(macro2.mPointsPerEnvelope, 32u);

    // Each index takes its envelope parameter, then 32 point-X, then 32 point-Y parameters.
    const EnvelopeControlIds& envelope = macro2.mEnvelopes[6];
    EXPECT_EQ(envelope.mEnvelopeId, rig.Id("Macro2_Env7_LastActivePointIndex"));
    // 65 is the envelope parameter itself plus 32 X and 32 Y points. A lower number would mean
    // that the envelope was left before it was complete.
    EXPECT_EQ(envelope.mCollected, 65u);
    ASSERT_EQ(envelope.mPointXCount, 32u);
    ASSERT_EQ(envelope.mPointYCount, 32u);
    EXPECT_EQ(envelope.mPointX[0], rig.Id("Macro2_Env7_PointX1"));
    EXPECT_EQ(envelope.mPointX[31], rig.Id("Macro2_Env7_PointX32"));
    EXPECT_EQ(envelope.mPointY[0], rig.Id("Macro2_Env7_PointY1"));

    // Controls own their mapping parameter; macro mapping parameters are listened to, the
    // reserved families are not.
    const MappingFamily& hardware = slot0.mFamilies.at("__HW_Mapped__");
    // Control names already count from 0, so here index 13 is HwKnob13, without the shift by one
    // seen in the macro names.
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
    // The part goes into slot 1 so that the rules which differ between slot 0 and a part can be
    // compared within one manager.
    rig.LoadPart(1, kOwnerInstrument);
    const SlotMappings& part = rig.mMgr->GetSlotMappings(1);
    const MappingFamily& family = part.mFamilies.at("Fam_Mapped");
    const int32_t knob = rig.Id("Knob", 1);
    // The family has five mapping parameters. Knob starts at Fam_Mapped2 and takes three, which
    // are indices 1 to 3; the first and the last have no owner and hold -1.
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
    // The stored value 1181 is relative to the part. With target slot 1 it becomes 1 * 1000000 +
    // 1181 = 1001181, and Fam_Mapped3 sits at index 2. The write alone updates the target, since
    // this family is listened to.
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
            // The names switch family at each step, so a build that expected the parameters of one
            // family to be adjacent would mix them up or lose some.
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
    // Both families need an entry in the preferences; the owner file already declares Fam_Mapped,
    // and this adds Two_Mapped.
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
    // The index counts within the family and not within the description: Fam_Mapped3 is the fifth
    // parameter of the table but has index 2.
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
    // InitializeSlot writes to the staging record and no swap follows, so the result is read there
    // and not from the current record.
    EXPECT_TRUE(mgr.GetStagingSlotMappings(1).mFamilies.empty());
    EXPECT_EQ(mgr.GetStagingSlotMappings(1).mInstrument, 0u);
    // "Macro Edited" declaring 5 macros for 4 macro parameters.
    SlotMappings record;
    // The declared 5 is compared with the 4 macro parameters found. The mismatch gives false and a
    // log line, yet the record still receives the four identifiers, as the next check shows.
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
    // One control of slot 0 stays within slot 0 and the other points into part 1. Clearing part 1
    // must tell them apart by the slot of the target, not of the control.
    mgr.SetMapping(rig.Id("HwKnob0"), rig.Id("Cutoff"), -1);
    // A main control pointing into part 1, stored as a full identifier.
    rig.SetMappingValue("__Mapped__1", rig.Id("Cutoff", 1));
    // The value was written straight to the parameter and not through SetMapping, and the
    // __Mapped__ family is not listened to, so a load runs before the clear. The two asserts then
    // fix the state the clear starts from.
    mgr.LoadCurrentSlot(2, false, false, false, 0);
    ASSERT_EQ(rig.Stored("__Mapped__1"), rig.Id("Cutoff", 1));
    ASSERT_EQ(rig.Stored("__HW_Mapped__0"), rig.Id("Cutoff"));
    EXPECT_TRUE(mgr.ClearSlot(1, false));
    // The control belongs to slot 0, which is not cleared, but its target lay in slot 1 and would
    // now lead nowhere, so it is set to -1.
    EXPECT_EQ(rig.Stored("__Mapped__1"), -1);
    EXPECT_EQ(rig.Stored("__HW_Mapped__0"), rig.Id("Cutoff"));
    EXPECT_TRUE(mgr.GetSlotMappings(1).mFamilies.empty());
}

// A later manager of the process starts slot 0 as the first one did: the same families, owners,
// companions, envelopes and mapping parameters, and it hears its own mapping parameters.
TEST_F(SlotInitialisationTest, ALaterManagerStartsSlotZeroAsTheFirstDid)
{
    RigDescriptor("Cutoff"); // no build of an earlier test serves the first manager
    MappingTestRig first(StandardMappingFile());
    ASSERT_TRUE(first.Start());
    // Taken as text before the second manager starts, so nothing that manager does can alter what
    // it is compared with.
    const std::string built = Dump(first.mMgr->GetSlotMappings(0));
    MappingTestRig later(StandardMappingFile());
    ASSERT_TRUE(later.Start());
    EXPECT_EQ(Dump(later.mMgr->GetSlotMappings(0)), built);

    // Both managers are alive here. If they shared one record instead of each having its own, the
    // write to the later one would also appear in the first; the next pair of checks does the same
    // in the other direction with macro 3.
    later.SetMappingValue("Macro2_Mapped5", later.Id("Cutoff"));
    EXPECT_EQ(later.mMgr->GetSlotMappings(0).mFamilies.at("Macro2_Mapped").mTargets[4],
              later.Id("Cutoff"));
    EXPECT_EQ(first.mMgr->GetSlotMappings(0).mFamilies.at("Macro2_Mapped").mTargets[4], -1);
    first.SetMappingValue("Macro3_Mapped1", first.Id("Drive"));
    EXPECT_EQ(first.mMgr->GetSlotMappings(0).mFamilies.at("Macro3_Mapped").mTargets[0],
              first.Id("Drive"));
    EXPECT_EQ(later.mMgr->GetSlotMappings(0).mFamilies.at("Macro3_Mapped").mTargets[0], -1);
}

// Other mapping preferences or a changed descriptor build slot 0 anew, each time they differ.
TEST_F(SlotInitialisationTest, OtherPreferencesOrDescriptorsBuildSlotZeroAnew)
{
    RigDescriptor("Cutoff");
    // These three texts are the references for the rest of the test. The ASSERT_NE checks make
    // sure that they differ, since equal texts would let a wrongly reused build pass unnoticed.
    const std::string standard = StartedSlotZero(StandardMappingFile());
    const std::string withoutHardware = StartedSlotZero(WithoutHardwareFamily());
    ASSERT_NE(withoutHardware, standard);
    {
        MappingTestRig rig(WithoutHardwareFamily());
        ASSERT_TRUE(rig.Start());
        // The family still exists without its entry in the file, but the companions have not
        // joined it: the list of minimums is empty, not filled with -1.
        EXPECT_EQ(rig.mMgr->GetSlotMappings(0).mFamilies.at("__HW_Mapped__").mMinValueIds,
                  std::vector<int32_t>{});
    }
    // The same entries, one family's definition differing.
    const std::string macroOneForSlotOne = StartedSlotZero(MacroOneForSlotOne());
    ASSERT_NE(macroOneForSlotOne, standard);
    {
        MappingTestRig rig(MacroOneForSlotOne());
        ASSERT_TRUE(rig.Start());
        const auto& params = rig.mMgr->GetSlotMappings(0).mMappingParams;
        // Only macro 1's definition names a slot, so macro 1 loses the "any" target slot while
        // macro 2 keeps it.
        EXPECT_NE(params.at(rig.Id("Macro1_Mapped3")).mTargetSlot, kTargetSlotAny);
        EXPECT_EQ(params.at(rig.Id("Macro2_Mapped3")).mTargetSlot, kTargetSlotAny);
    }
    // Each start follows one with other preferences, and in the second round each of the three
    // records has been built before. A build kept from an earlier start and matched too loosely
    // would return the wrong text here.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(StartedSlotZero(StandardMappingFile()), standard) << round;
        EXPECT_EQ(StartedSlotZero(WithoutHardwareFamily()), withoutHardware) << round;
        EXPECT_EQ(StartedSlotZero(MacroOneForSlotOne()), macroOneForSlotOne) << round;
    }

    // The last minimum of macro 2 declared a maximum: macro 2 has 35 minimums and 37 maximums.
    ParameterDescriptor& minimum = RigDescriptor("Macro2_MinValue36");
    // Kept so that the shared table can be restored below. One flag is exchanged for the other
    // while the remaining bits stay, so the parameter is still a companion of macro 2, just of
    // another kind.
    const uint32_t flags = minimum.mMappingFlags;
    minimum.mMappingFlags = (flags & ~static_cast<uint32_t>(kMappingIsMinValueParam)) |
                            kMappingIsMaxValueParam;
    {
        MappingTestRig rig(StandardMappingFile());
        ASSERT_TRUE(rig.Start());
        const MappingFamily& macro2 = rig.mMgr->GetSlotMappings(0).mFamilies.at("Macro2_Mapped");
        // 36 - 1 = 35 minimums and 36 + 1 = 37 maximums. The count below makes sure that the extra
        // maximum is the changed parameter and that it was added once.
        EXPECT_EQ(macro2.mMinValueIds.size(), 35u);
        ASSERT_EQ(macro2.mMaxValueIds.size(), 37u);
        EXPECT_EQ(std::count(macro2.mMaxValueIds.begin(), macro2.mMaxValueIds.end(),
                             rig.Id("Macro2_MinValue36")),
                  1);
    }
    // Fetched anew instead of written through the reference above, because the call moves the
    // revision on. Otherwise the record built with the changed flag would still match the table's
    // revision.
    RigDescriptor("Macro2_MinValue36").mMappingFlags = flags;
    EXPECT_EQ(StartedSlotZero(StandardMappingFile()), standard);
}

// Managers started at once on several threads each build or take the same slot 0.
TEST_F(SlotInitialisationTest, ManagersStartedTogetherBuildTheSameSlotZero)
{
    // Moves the revision on so that no build of an earlier test fits, and the threads meet a slot
    // 0 that has yet to be built.
    RigDescriptor("Cutoff");
    constexpr int kManagers = 4;
    std::vector<std::unique_ptr<MappingTestRig>> rigs;
    // The rigs are constructed one after another on this thread; just Start runs concurrently. The
    // vector is complete before the first thread begins, so the references the threads hold stay
    // valid.
    for (int i = 0; i < kManagers; ++i)
        rigs.push_back(std::make_unique<MappingTestRig>(StandardMappingFile()));
    std::vector<std::thread> threads;
    for (auto& rig : rigs)
        threads.emplace_back([&rig] { rig->Start(); });
    // The records are read after every thread has been joined, so the comparison does not race
    // with a start.
    for (std::thread& thread : threads)
        thread.join();
    // Made after the threads have finished; made earlier, it would have given them a ready build
    // to take and there would be no concurrent building to test.
    const std::string standard = StartedSlotZero(StandardMappingFile());
    for (const auto& rig : rigs)
        EXPECT_EQ(Dump(rig->mMgr->GetSlotMappings(0)), standard);
}
} // namespace Talvesk::Test
