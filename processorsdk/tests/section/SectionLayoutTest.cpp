// Identifier arithmetic of the effect section: slot and section identifiers, names, the dry/wet
// forwarding list, the rate-type selectors, the slot tuning and the input layouts.
#include "processorsdk/tests/section/SectionTestSupport.h"
#include "processorsdk/tools/instrument/effects/DistoContainer.h"
#include "processorsdk/tools/instrument/effects/FX9Container.h"
#include "processorsdk/tools/instrument/effects/FXVariant.h"
#include "testsupport/gtest/ParamTableCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Talvesk::SectionTest
{
namespace
{
using Processor::FX9Container;
using Processor::FXVariant;

// Checks the effect section's numbering against written-out expectations: which identifier reaches
// which record, which input entries belong to each effect, and which other records follow when one
// is set. Section identifiers run through three slots of 523 records, one record of a fourth
// effect and three of the section's own, so section tests add multiples of 523 while slot tests
// use the slot's own numbers. Only the input-change test initializes a section and runs blocks,
// because it inspects the slot input tables between them. The last two tests go down into the
// distortion stage and the container that places its own twenty records after the stage's.
struct SectionIds : ::testing::Test
{
    std::unique_ptr<FX9Container<0, 0>> section = std::make_unique<FX9Container<0, 0>>();
};

// Holds one slot outside any section, so the identifiers used here start at 0 and need no slot
// offset. Each test gets a new slot, which lets the tuning and default checks read values no other
// test has touched.
struct SectionSlotIds : ::testing::Test
{
    std::unique_ptr<FXVariant> slot = std::make_unique<FXVariant>("FX1");

    // Finds a record by effect type and its index within that effect. EffectId adds the type's
    // first identifier: the delay starts at 19, so its local 8 is slot identifier 27. The pair
    // must name an existing record, because the returned reference is taken from the found
    // pointer. The check is an EXPECT since a fatal assertion cannot be used in a function that
    // returns a value.
    dsp::ModuleParam& Record(uint32_t inType, uint32_t inLocal)
    {
        dsp::ModuleParam* record = FindRecord(*slot, FXVariant::EffectId(inType, inLocal));
        EXPECT_NE(record, nullptr) << "type " << inType << " local " << inLocal;
        return *record;
    }
};

TEST_F(SectionIds, CountsMatchTheEngineRange)
{
    // The total is 3 * 523 = 1569 for the slots, plus 1 for FX4 and 3 for the section itself.
    // Adding a parameter to any effect shifts every section identifier behind it.
    EXPECT_EQ((FX9Container<0, 0>::kParameterCount), 1573u);
    EXPECT_EQ(section->GetNumParams(), 1573u);
    EXPECT_EQ(FXVariant::kParameterCount, 523u);
    for (uint32_t s = 0; s < 3; ++s)
        EXPECT_EQ(section->GetSlot(s).GetNumParams(), 523u);
    EXPECT_EQ(section->GetNumInputs(), 8);
    EXPECT_EQ(section->GetNumOutputs(), 2);
}

TEST_F(SectionIds, ParameterNamesCarrySlotAndEffectPrefixes)
{
    struct Row
    {
        uint32_t id;
        const char* name;
    };
    // Sums in the identifier column are a first identifier plus a local index: 344 + 22 is local
    // 22 of the effect that starts at 344, and 523 + 507 is the bypass of the second slot. The
    // rows around 1569 cover the step from the slots to FX4 and on to the section's own records.
    const Row rows[] = {
        {0, "FX1_BypassUselessParam"},
        {1, "FX1_Reverb_Predelay"},
        {16, "FX1_Reverb_Wet"},
        {19, "FX1_Delay_DelayTimeMs"},
        {36, "FX1_TapeEcho_DryWet"},
        {93, "FX1_Chorus_DryWet"},
        {196 + 1, "FX1_Compressor_Wet"},
        {310, "FX1_BitCrusher_Wet"},
        {345, "FX1_ParamEq_Scale"},
        {344 + 3, "FX1_ParamEq_On1"},
        {344 + 22, "FX1_ParamEq_Cutoff5"},
        {408 + 40, "FX1_Distortion_InternalDistoType"},
        {408 + 56, "FX1_Distortion_DryWet"},
        {408 + 58, "FX1_Distortion_Filter_Routing"},
        {408 + 63, "FX1_Distortion___InGainCompensated"},
        {472 + 25, "FX1_FlangerBelLite_MixWet"},
        {506, "FX1_ModuleType"},
        {507, "FX1_Bypass"},
        {510, "FX1_FadeOnModuleChange"},
        {511, "FX1_Dry_Wet"},
        {512, "FX1_StereoPan_LFOSimple_RateType"},
        {519, "FX1_TranceGate_RateType"},
        {520, "FX1_RoutingMode"},
        {521, "FX1_SendLevel"},
        {522, "FX1_Dry_Wet_Internal"},
        {523 + 507, "FX2_Bypass"},
        {523 + 19, "FX2_Delay_DelayTimeMs"},
        {1046 + 506, "FX3_ModuleType"},
        {1569, "FX4_BypassUselessParam"},
        {1570, "FX_Routing"},
        {1571, "FX_Enable"},
        {1572, "__FX_InGainCompensated"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NameOf(*section, row.id), row.name) << "id " << row.id;
    // 1573 is one past the last identifier and gives an empty name.
    EXPECT_EQ(NameOf(*section, 1573), "");
}

TEST_F(SectionIds, EveryParameterHasItsOwnName)
{
    std::set<std::string> names;
    for (uint32_t id = 0; id < section->GetNumParams(); ++id)
    {
        const std::string name = NameOf(*section, id);
        EXPECT_FALSE(name.empty()) << "id " << id;
        // The second member of insert's result is false when the name is already in the set, so a
        // repeat is reported at the later of the two identifiers.
        EXPECT_TRUE(names.insert(name).second) << "id " << id << " repeats " << name;
    }
}

TEST_F(SectionIds, SectionIdentifiersReachTheirRecords)
{
    // Slot ids are the section id minus the slot's first id; FX4's single parameter is 1569.
    section->SetParamNormalized(523 + FXVariant::kDryWet, 0.25f);
    EXPECT_FLOAT_EQ(section->GetSlot(1).GetParamNormalized(FXVariant::kDryWet), 0.25f);
    // The first slot has the same local identifier; its value staying at 0 shows that the offset
    // of 523 picked one slot and the write did not reach both.
    EXPECT_FLOAT_EQ(section->GetSlot(0).GetParamNormalized(FXVariant::kDryWet), 0.0f);
    // The rate-type selectors translate when reached through the section too.
    section->SetParamNormalized(523 + FXVariant::kDelayRateType, 1.0f);
    // Position 1.0 of the selector means synced with the third rate type, hence 1 in the sync
    // switch and 2 in the synced type. RateTypeSelectorsSetSyncSwitchAndSyncedType covers the
    // other positions.
    EXPECT_FLOAT_EQ(FindRecord(section->GetSlot(1), FXVariant::EffectId(FXVariant::kTypeDelay, 8))
                        ->GetPlainValue(),
                    1.0f);
    EXPECT_FLOAT_EQ(FindRecord(section->GetSlot(1), FXVariant::EffectId(FXVariant::kTypeDelay, 9))
                        ->GetPlainValue(),
                    2.0f);
    section->SetParamNormalized(1569, 0.75f);
    EXPECT_FLOAT_EQ(section->GetFx4().GetParamNormalized(0), 0.75f);
    section->SetParamValue(1572, 12.0f);
    // Written as a plain value and read back normalized, so this also pins the record's range: 12
    // has to sit at 0.65 of it.
    EXPECT_FLOAT_EQ(section->GetParamNormalized(1572), 0.65f);
    // Past the last record: refused, nothing stored.
    section->SetParamNormalized(1573, 1.0f);
    EXPECT_EQ(section->GetParamNormalized(1573), 0.0f);
    // The section's own records, 1570 onwards, as its table declares them.
    Talvesk::Test::ExpectBuiltFromTable([&](uint32_t inOwn) -> const dsp::ModuleParam&
                                        { return section->GetOwnParam(inOwn); },
                                        Processor::kFX9SectionParams);
    EXPECT_EQ(NameOf(*section, 1570), "FX_Routing");
}

TEST_F(SectionSlotIds, EffectsStartWhereTheirParameterCountsPutThem)
{
    // Running sums of the effects' parameter counts, so the gap between neighbours is an effect's
    // size: reverb runs from 1 to 19 and holds 18, the multiband compressor from 219 to 310 and
    // holds 91. The last entry, 506, is the end of the last effect and the identifier of the
    // slot's module type, which is why the loop goes one beyond the number of types.
    const uint32_t firstIds[] = {0,   1,   19,  32,  46,  93,  109, 146, 164,
                                 196, 219, 310, 326, 344, 372, 408, 472, 506};
    for (uint32_t type = 0; type < FXVariant::kNumTypes + 1; ++type)
        EXPECT_EQ(FXVariant::TypeFirstId(type), firstIds[type]) << "type " << type;
    // The modules hold as many records as they declare.
    EXPECT_EQ(slot->GetChild<FXVariant::kTypeReverb>().GetNumParams(), 18u);
    // The counts below come from the modules themselves and must equal the gaps in the table
    // above, for example 408 - 372 = 36 here. A module that gained a record without the table
    // moving would put later effects' identifiers on the wrong records.
    EXPECT_EQ(slot->GetChild<FXVariant::kTypeStereoPan>().GetNumParams(), 36u);
    EXPECT_EQ(slot->GetChild<FXVariant::kTypeMultibandCompressor>().GetNumParams(), 91u);
    EXPECT_EQ(slot->GetChild<FXVariant::kTypeDistortion>().GetNumParams(), 64u);
    EXPECT_EQ(slot->GetChild<FXVariant::kTypeParamEq>().GetNumParams(), 28u);
    EXPECT_EQ(slot->GetChild<FXVariant::kTypeFlangerBelLite>().GetNumParams(), 34u);
}

TEST_F(SectionSlotIds, InputLayoutGivesEachEffectItsPrivateBlock)
{
    struct Row
    {
        uint32_t type;
        uint32_t start;
        uint32_t count;
    };
    // Each block starts where the one before it ends: type 1 starts at 3 with 9 entries, so type 2
    // starts at 12. Entries 0 and 1 lie before the first block and belong to no single effect.
    const Row rows[] = {{0, 2, 1},   {1, 3, 9},   {2, 12, 8},  {3, 20, 8},   {4, 28, 9},
                        {5, 37, 3},  {6, 40, 2},  {7, 42, 3},  {8, 45, 4},   {9, 49, 6},
                        {10, 55, 8}, {11, 63, 8}, {12, 71, 3}, {13, 74, 16}, {14, 90, 3},
                        {15, 93, 6}, {16, 99, 2}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(slot->GetPrivateInputStart(row.type), row.start) << "type " << row.type;
        EXPECT_EQ(slot->GetPrivateInputCount(row.type), row.count) << "type " << row.type;
    }
    // The last block starts at 99 and has 2 entries, which makes 101 for the effects. The slot has
    // one input more: entry 101, the modulation of the send level.
    EXPECT_EQ(slot->GetRequiredInputs(), 101u);
    EXPECT_EQ(slot->GetNumInputs(), 102);

    Processor::DistoVariant stage;
    EXPECT_EQ(stage.GetRequiredInputs(), 8u);
    EXPECT_EQ(stage.GetNumParams(), 44u);
}

TEST_F(SectionSlotIds, DryWetForwardingListReachesEveryEffect)
{
    // One identifier for each of the effect types 1 to 16, inside that effect's range: 80 is local
    // 34 of the effect that starts at 46. The comparison is by position, so the order counts too,
    // including 80 standing before 36.
    const std::vector<uint32_t> expected{16,  21,  80,  36,  93,  135, 146, 189,
                                         197, 303, 310, 338, 345, 402, 464, 497};
    // The list is copied out and compared before the write below, so a failure tells a wrong list
    // apart from a list that is right but not followed.
    const dsp::ForwardingList* list = slot->GetForwardingList(FXVariant::kDryWetInternal);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(list->begin(), list->end()), expected);

    slot->SetParamValue(FXVariant::kDryWetInternal, 0.3f);
    for (const uint32_t id : expected)
        EXPECT_FLOAT_EQ(slot->GetParamNormalized(id), 0.3f) << "id " << id;
}

TEST_F(SectionSlotIds, RateTypeSelectorsSetSyncSwitchAndSyncedType)
{
    struct Selector
    {
        // Slot identifier of the selector; sync and synced below are local indexes within the
        // effect named by type.
        uint32_t id;
        uint32_t type;
        uint32_t sync;
        uint32_t synced;
    };
    const Selector selectors[] = {
        {512, FXVariant::kTypeStereoPan, 1, 5},     {513, FXVariant::kTypeOctaverDelay, 43, 44},
        {514, FXVariant::kTypeCorvelChorus, 28, 5}, {515, FXVariant::kTypeDelay, 8, 9},
        {516, FXVariant::kTypePhaser, 1, 5},        {517, FXVariant::kTypeFlangerBelLite, 29, 5},
        {518, FXVariant::kTypeFlanger, 9, 10},
    };
    struct Position
    {
        float normalized;
        float sync;
        float synced;
    };
    // The expected values follow the whole part of three times the position. Part 0 switches sync
    // off and sets the synced type to 0; parts 1 to 3 switch it on and select type 0 to 2. So 0.2
    // gives 0.6 and part 0, and 0.5 gives 1.5 and part 1, where rounding would have given 1 and 2.
    // The 0.2 row comes after 1.0 on purpose of order: both records hold nonzero values then and
    // must be brought back to 0.
    const Position positions[] = {{0.0f, 0.0f, 0.0f},        {1.0f / 3.0f, 1.0f, 0.0f},
                                  {2.0f / 3.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 2.0f},
                                  {0.2f, 0.0f, 0.0f},        {0.5f, 1.0f, 0.0f}};
    for (const Selector& selector : selectors)
    {
        for (const Position& position : positions)
        {
            slot->SetParamNormalized(selector.id, position.normalized);
            EXPECT_FLOAT_EQ(Record(selector.type, selector.sync).GetPlainValue(), position.sync)
                << "selector " << selector.id << " at " << position.normalized;
            EXPECT_FLOAT_EQ(Record(selector.type, selector.synced).GetPlainValue(), position.synced)
                << "selector " << selector.id << " at " << position.normalized;
            // The selector keeps the exact position it was given, not the step it was translated
            // to: 0.2 reads back as 0.2 although it acts like 0.
            EXPECT_FLOAT_EQ(slot->GetParamNormalized(selector.id), position.normalized);
        }
    }
}

// The translation hangs on the normalized setter alone. The first call sets the delay's records to
// 1 and 2, and the plain write of 0 then changes only the selector's stored value, so the two
// disagree afterwards. Code that wants the effect to follow has to use SetParamNormalized.
TEST_F(SectionSlotIds, RateTypeStoredByPlainValueLeavesTheEffectAlone)
{
    slot->SetParamNormalized(FXVariant::kDelayRateType, 1.0f);
    slot->SetParamValue(FXVariant::kDelayRateType, 0.0f);
    EXPECT_FLOAT_EQ(Record(FXVariant::kTypeDelay, 8).GetPlainValue(), 1.0f);
    EXPECT_FLOAT_EQ(Record(FXVariant::kTypeDelay, 9).GetPlainValue(), 2.0f);
    EXPECT_FLOAT_EQ(slot->GetParamNormalized(FXVariant::kDelayRateType), 0.0f);

    // The selector of an effect type that does not exist only stores its value.
    slot->SetParamNormalized(FXVariant::kTranceGateRateType, 1.0f);
    EXPECT_FLOAT_EQ(slot->GetParamNormalized(FXVariant::kTranceGateRateType), 1.0f);
}

TEST_F(SectionSlotIds, TuningGivesTheInstrumentsRanges)
{
    // Marks a row without a curve shape. NaN compares unequal to everything, so it has to be
    // tested with isnan before it enters any arithmetic.
    constexpr float kAny = std::numeric_limits<float>::quiet_NaN();
    enum class Check
    {
        eCurve,      // kind, range, value at the minimum, and the curve at its midpoint
        eRange,      // kind and range only (curves without a closed form here)
        ePlain,      // plain value
        eNormalized, // normalised value
        eDiscrete,   // value count, first and last values, plain value
    };
    struct Row
    {
        uint32_t type;
        uint32_t local;
        Check check;
        // The record's kind for eCurve and eRange, but the number of values for eDiscrete. The
        // plain and normalized checks do not read it, nor min and max, and their rows hold 0
        // there.
        int32_t kind;
        float min;
        float max;
        float shape; // curve shape, or the value for ePlain / eNormalized / eDiscrete
    };
    using F = FXVariant;
    // Effects are addressed by type and local index, so rows stay valid when an earlier effect
    // changes size. A record may have two rows when one check does not cover it: local 12 of the
    // chorus has its range checked by eRange, which ignores the current value, and its value of
    // 10000 by ePlain.
    const Row rows[] = {
        {F::kTypeReverb, 0, Check::eCurve, 4, 0.0f, 0.2f, 3.0f},
        {F::kTypeReverb, 3, Check::eCurve, 1, 0.0f, 0.925f, kAny},
        {F::kTypeReverb, 7, Check::ePlain, 0, 0, 0, 0.45f},
        {F::kTypeReverb, 10, Check::eCurve, 1, 0.1f, 1.5f, kAny},
        {F::kTypeReverb, 13, Check::eCurve, 4, 100.0f, 20000.0f, 6.0f},
        {F::kTypeReverb, 14, Check::eCurve, 4, 30.0f, 10000.0f, 6.0f},
        {F::kTypeReverb, 15, Check::eRange, 5, 0.0f, 1.0f, kAny},
        {F::kTypeDelay, 0, Check::eCurve, 4, 2.0f, 2000.0f, 3.0f},
        {F::kTypeDelay, 3, Check::eCurve, 4, 20.0f, 10000.0f, 6.0f},
        {F::kTypeDelay, 4, Check::eCurve, 4, 250.0f, 20000.0f, 6.0f},
        {F::kTypeDelay, 5, Check::eCurve, 1, 0.0f, 0.2f, kAny},
        {F::kTypeDelay, 12, Check::ePlain, 0, 0, 0, 15.0f},
        {F::kTypeOctaverDelay, 1, Check::eCurve, 4, 2.0f, 2000.0f, 3.0f},
        {F::kTypeOctaverDelay, 17, Check::eCurve, 4, 2.0f, 2000.0f, 3.0f},
        {F::kTypeOctaverDelay, 35, Check::eCurve, 4, 2.0f, 2000.0f, 3.0f},
        {F::kTypeChorus, 1, Check::eCurve, 1, 0.6f, 20.0f, kAny},
        {F::kTypeChorus, 2, Check::eCurve, 1, 0.0f, 10.0f, kAny},
        {F::kTypeChorus, 3, Check::eCurve, 4, 0.1f, 5.0f, 1.0f},
        {F::kTypeChorus, 4, Check::eCurve, 1, 0.0f, 0.9f, kAny},
        {F::kTypeChorus, 7, Check::eDiscrete, 3, 1.0f, 3.0f, 1.0f},
        {F::kTypeChorus, 12, Check::eRange, 1, 20.0f, 20000.0f, kAny},
        {F::kTypeChorus, 12, Check::ePlain, 0, 0, 0, 10000.0f},
        {F::kTypeChorus, 14, Check::eNormalized, 0, 0, 0, 1.0f},
        {F::kTypeChorus, 15, Check::eNormalized, 0, 0, 0, 0.0f},
        {F::kTypeCorvelChorus, 25, Check::ePlain, 0, 0, 0, 3.0f},
        {F::kTypeCorvelChorus, 33, Check::eNormalized, 0, 0, 0, 1.0f},
        {F::kTypeCorvelChorus, 29, Check::eDiscrete, 8, 0.0f, 7.0f, 0.0f},
        {F::kTypeFlanger, 3, Check::eCurve, 4, 0.005f, 10.0f, 3.0f},
        {F::kTypeFlanger, 4, Check::eCurve, 4, 0.0f, 0.99f, -1.0f},
        {F::kTypeFlanger, 12, Check::eCurve, 4, 1000.0f, 20000.0f, 4.0f},
        {F::kTypeFlanger, 13, Check::eCurve, 4, 30.0f, 800.0f, 4.0f},
        {F::kTypeFlanger, 14, Check::eNormalized, 0, 0, 0, 1.0f},
        {F::kTypeFlanger, 15, Check::eNormalized, 0, 0, 0, 1.0f},
        {F::kTypeFlanger, 16, Check::eCurve, 1, 0.001f, 10.0f, kAny},
        {F::kTypeFlanger, 17, Check::eCurve, 1, 0.0f, 10.0f, kAny},
        {F::kTypePhaser, 2, Check::eCurve, 4, 0.05f, 10.0f, 6.0f},
        {F::kTypePhaser, 26, Check::eCurve, 4, 30.0f, 15000.0f, 6.0f},
        {F::kTypePhaser, 28, Check::eCurve, 1, 0.0f, 0.99f, kAny},
        {F::kTypePhaser, 29, Check::eCurve, 4, 0.0f, 1.0f, 2.6f},
        {F::kTypePhaser, 30, Check::eCurve, 1, 0.0f, 180.0f, kAny},
        {F::kTypeCompressor, 4, Check::eRange, 5, -36.0f, 36.0f, kAny},
        {F::kTypeCompressor, 5, Check::eCurve, 4, 0.01f, 1000.0f, 10.0f},
        {F::kTypeCompressor, 6, Check::eCurve, 4, 1.0f, 2000.0f, 3.0f},
        {F::kTypeCompressor, 7, Check::eCurve, 1, -60.0f, 20.0f, kAny},
        {F::kTypeCompressor, 8, Check::eCurve, 4, 1.0f, 100.0f, 9.0f},
        {F::kTypeMultibandCompressor, 79, Check::ePlain, 0, 0, 0, 1.0f},
        {F::kTypeMultibandCompressor, 90, Check::ePlain, 0, 0, 0, -13.5f},
        {F::kTypeBitCrusher, 1, Check::eRange, 13, 1.5f, 16.0f, kAny},
        {F::kTypeBitCrusher, 2, Check::eCurve, 4, 1.0f, 80.0f, 3.0f},
        {F::kTypeBitCrusher, 15, Check::ePlain, 0, 0, 0, -6.0f},
        {F::kTypeMultiModeFilter, 14, Check::eCurve, 4, 20.0f, 20000.0f, 6.0f},
        {F::kTypeMultiModeFilter, 15, Check::eCurve, 4, 0.5f, 15.0f, 5.0f},
        {F::kTypeMultiModeFilter, 16, Check::eDiscrete, 3, 12.0f, 36.0f, 12.0f},
        {F::kTypeMultiModeFilter, 17, Check::eCurve, 4, 20.0f, 2000.0f, 6.0f},
        {F::kTypeParamEq, 0, Check::eNormalized, 0, 0, 0, 1.0f},
        {F::kTypeParamEq, 3, Check::eNormalized, 0, 0, 0, 1.0f},
        {F::kTypeParamEq, 7, Check::eNormalized, 0, 0, 0, 1.0f},
        {F::kTypeParamEq, 8, Check::ePlain, 0, 0, 0, 3.0f},
        {F::kTypeParamEq, 9, Check::ePlain, 0, 0, 0, 4.0f},
        {F::kTypeParamEq, 11, Check::ePlain, 0, 0, 0, 4.0f},
        {F::kTypeParamEq, 12, Check::ePlain, 0, 0, 0, 5.0f},
        {F::kTypeParamEq, 13, Check::eCurve, 1, -15.0f, 15.0f, kAny},
        {F::kTypeParamEq, 17, Check::eCurve, 1, -15.0f, 15.0f, kAny},
        {F::kTypeParamEq, 18, Check::eCurve, 4, 50.0f, 500.0f, 6.0f},
        {F::kTypeParamEq, 19, Check::eCurve, 4, 40.0f, 20000.0f, 6.0f},
        {F::kTypeParamEq, 21, Check::eCurve, 4, 40.0f, 20000.0f, 6.0f},
        {F::kTypeParamEq, 22, Check::eCurve, 4, 1000.0f, 10000.0f, 6.0f},
        {F::kTypeParamEq, 23, Check::eCurve, 1, 0.1f, 2.0f, kAny},
        {F::kTypeParamEq, 27, Check::eCurve, 1, 0.1f, 2.0f, kAny},
        {F::kTypeParamEq, 24, Check::eCurve, 4, 0.1f, 15.0f, 5.0f},
        {F::kTypeParamEq, 26, Check::eCurve, 4, 0.1f, 15.0f, 5.0f},
        {F::kTypeStereoPan, 2, Check::eCurve, 4, 0.1f, 20.0f, 6.0f},
        {F::kTypeDistortion, 63, Check::ePlain, 0, 0, 0, -18.0f},
        {F::kTypeDistortion, 8, Check::eNormalized, 0, 0, 0, 1.0f},
        {F::kTypeDistortion, 9, Check::eNormalized, 0, 0, 0, 0.0f},
        {F::kTypeTapeEcho, 13, Check::ePlain, 0, 0, 0, -24.3f},
        {F::kTypeFlangerBelLite, 28, Check::eDiscrete, 28, 0.0f, 27.0f, 0.0f},
    };
    for (const Row& row : rows)
    {
        // Many rows share the same assertions, so the trace is what tells which record failed.
        SCOPED_TRACE("type " + std::to_string(row.type) + " local " + std::to_string(row.local));
        dsp::ModuleParam& record = Record(row.type, row.local);
        switch (row.check)
        {
        case Check::eCurve:
        case Check::eRange:
            EXPECT_EQ(record.GetKind(), row.kind);
            EXPECT_FLOAT_EQ(record.GetMin(), row.min);
            EXPECT_FLOAT_EQ(record.GetMax(), row.max);
            if (row.check == Check::eCurve)
            {
                // Rows checked as curves also start at their minimum. A record that is tuned to
                // start elsewhere needs a different check, or a second row as above.
                EXPECT_FLOAT_EQ(record.GetPlainValue(), row.min);
                const double s = std::isnan(row.shape) ? 0.0 : static_cast<double>(row.shape);
                // The curve's fraction of the range at the midpoint. Shape 3 gives about 0.182, so
                // the reverb's 0 to 0.2 passes about 0.036 halfway; shape 6 gives about 0.047, so
                // 20 to 10000 passes about 493. A negative shape bends the other way: -1 gives
                // about 0.622. Shape 0 would divide zero by zero, so it takes the straight line's
                // 0.5, and rows without a shape are sent there too.
                const double t = s == 0.0 ? 0.5 : (std::exp(s / 2.0) - 1.0) / (std::exp(s) - 1.0);
                const double mid =
                    static_cast<double>(row.min) + t * static_cast<double>(row.max - row.min);
                // The tolerance scales with the range, since one fixed value would be too loose
                // for 0 to 0.2 and too tight for 20 to 20000, where it comes to about 2.
                EXPECT_NEAR(record.NormalizedToPlain(0.5f), mid,
                            1e-4 * static_cast<double>(std::fabs(row.max - row.min)));
            }
            break;
        case Check::ePlain:
            EXPECT_FLOAT_EQ(record.GetPlainValue(), row.shape);
            break;
        case Check::eNormalized:
            EXPECT_FLOAT_EQ(record.GetNormalized(), row.shape);
            break;
        case Check::eDiscrete:
            EXPECT_EQ(record.GetKind(), dsp::ModuleParam::eKindDiscrete);
            // The count sits in the kind column for these rows. The ends of the normalized range
            // must land on the first and last value, such as 12 and 36 for the filter record with
            // 3 values.
            EXPECT_FLOAT_EQ(record.GetValueCount(), static_cast<float>(row.kind));
            EXPECT_FLOAT_EQ(record.NormalizedToPlain(0.0f), row.min);
            EXPECT_FLOAT_EQ(record.NormalizedToPlain(1.0f), row.max);
            EXPECT_FLOAT_EQ(record.GetPlainValue(), row.shape);
            break;
        }
    }
}

TEST_F(SectionSlotIds, SlotOwnParametersStartAsDesigned)
{
    // The slot's own table starts at kDryWet, so table index 0 is that identifier. The records
    // from 506 up to it are not in this table, and three of those are checked separately below.
    Talvesk::Test::ExpectBuiltFromTable(
        [&](uint32_t inIndex) -> const dsp::ModuleParam&
        { return *FindRecord(*slot, FXVariant::kDryWet + inIndex); },
        Processor::kFXVariantSlotParams);
    EXPECT_FLOAT_EQ(slot->GetParamNormalized(FXVariant::kCopyOnBypassId), 1.0f);
    EXPECT_FLOAT_EQ(slot->GetParamNormalized(FXVariant::kCrossfadeOnBypassId), 1.0f);
    EXPECT_FLOAT_EQ(slot->GetParamNormalized(FXVariant::kFadeOnModuleChangeId), 0.0f);
    dsp::ModuleParam* level = FindRecord(*slot, FXVariant::kSendLevel);
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->GetPlainValue(), -70.0f);
    // The default send level is a gain of about 0.000316.
    EXPECT_NEAR(std::pow(10.0f, level->GetPlainValue() / 20.0f), 0.000316, 1e-6);
    dsp::ModuleParam* type = FindRecord(*slot, FXVariant::kModuleTypeId);
    ASSERT_NE(type, nullptr);
    // The full normalized range has to end on type 16, the last effect; a shorter range would
    // leave effects that no normalized value could select.
    EXPECT_FLOAT_EQ(type->NormalizedToPlain(1.0f), 16.0f);
}

// A route says which slot entry receives modulation A, which receives B, and which entries are
// listed as nulls. The numbers are slot entries and fall in the private blocks of the input layout
// test: type 5 owns 37 to 39, takes A at 37 and B at 39 and lists 38. The lists need not fill the
// block: type 1 owns 3 to 11 and names 10 nowhere. Type 14 takes its pair in reverse, A at 91 and
// B at 90.
TEST(SectionModulationRoutes, EveryTypeGetsItsEntries)
{
    using Processor::FX9Section;
    struct Row
    {
        uint32_t type;
        uint8_t a;
        uint8_t b;
        std::vector<uint8_t> nulls;
    };
    const std::vector<Row> rows{
        {0, 0, 0, {}},
        {1, 3, 6, {4, 5, 7, 8, 9, 11}},
        {3, 20, 21, {22, 23, 24, 25}},
        {4, 28, 29, {30, 31, 32, 33, 34, 35, 36}},
        {5, 37, 39, {38}},
        {6, 40, 41, {}},
        {7, 42, 43, {44}},
        {8, 45, 46, {47, 48}},
        {9, 49, 52, {50, 51}},
        {10, 55, 57, {56, 58, 59, 60, 61, 62}},
        {11, 63, 64, {65}},
        {12, 71, 72, {73}},
        {13, 74, 75, {76, 77, 78, 79}},
        {14, 91, 90, {}},
        {15, 93, 94, {95, 96, 97, 98}},
        {16, 99, 100, {}},
    };
    for (const Row& row : rows)
    {
        const FX9Section::ModulationRoute route = FX9Section::GetModulationRoute(row.type, true);
        EXPECT_EQ(route.a, row.a) << "type " << row.type;
        EXPECT_EQ(route.b, row.b) << "type " << row.type;
        // Only the first nullCount elements of nulls are compared; what lies behind them is not
        // part of the route.
        EXPECT_EQ(std::vector<uint8_t>(route.nulls.begin(), route.nulls.begin() + route.nullCount),
                  row.nulls)
            << "type " << row.type;
    }
    // Type 2 is left out of the table because its B entry depends on the second argument. With it
    // B goes to 19 and 13 is among the nulls; without it B goes to 13 and 19 takes the place among
    // the nulls. Either way the entries 12 to 19 are each named once.
    const FX9Section::ModulationRoute withOption = FX9Section::GetModulationRoute(2, true);
    EXPECT_EQ(withOption.a, 12);
    EXPECT_EQ(withOption.b, 19);
    EXPECT_EQ(std::vector<uint8_t>(withOption.nulls.begin(),
                                   withOption.nulls.begin() + withOption.nullCount),
              (std::vector<uint8_t>{13, 14, 15, 16, 17, 18}));
    const FX9Section::ModulationRoute without = FX9Section::GetModulationRoute(2, false);
    EXPECT_EQ(without.b, 13);
    EXPECT_EQ(
        std::vector<uint8_t>(without.nulls.begin(), without.nulls.begin() + without.nullCount),
        (std::vector<uint8_t>{14, 15, 16, 17, 18, 19}));
}

// A section input that changes between two blocks, its buffer or its connection flag, reaches
// the slot's entries on the block it changes, whichever of the six it is, also after many blocks
// in which nothing changed.
TEST(SectionModulationRoutes, ChangedInputReachesItsSlotOnThatBlock)
{
    using Chain = FX9Container<0, 0>;
    constexpr uint32_t kFrames = 48;
    struct Row
    {
        uint32_t input; // section input
        uint32_t slot;
        uint32_t entry; // the slot's entry it feeds for the slot's type
        bool sendToo;   // modulation A also feeds the send level (slot entry 101)
    };
    // The bench's chain: reverb (A 3, B 6), delay (A 12, B 19 with the modulation option),
    // chorus (A 37, B 39).
    const Row rows[] = {{2, 0, 3, true},  {3, 1, 12, true},  {4, 2, 37, true},
                        {5, 0, 6, false}, {6, 1, 19, false}, {7, 2, 39, false}};
    for (const Row& row : rows)
    {
        // A new section for each row, so a change made for one input cannot leave state behind
        // that hides a failure of the next.
        auto section = std::make_unique<Chain>();
        section->SetParamNormalized(Chain::kEnable, 1.0f);
        const float types[] = {1.0f, 2.0f, 5.0f};
        for (uint32_t s = 0; s < 3; ++s)
            section->SetParamValue(Chain::SlotFirstId(s) + FXVariant::kModuleTypeId, types[s]);
        section->Initialize(48000.0f, kFrames);
        // Nine buffers for eight inputs: the last is the spare that an input is switched to later.
        // All hold the same samples, so only the pointer shows which buffer a slot got.
        std::vector<std::vector<float>> storage(9, std::vector<float>(kFrames, 0.1f));
        std::vector<float*> inputs(8);
        std::vector<const bool*> connected(8, nullptr);
        for (uint32_t c = 0; c < 8; ++c)
            inputs[c] = storage[c].data();
        Channels out(2, kFrames);
        // The output channels stand in as inputs only to fill the context; its input fields are
        // replaced just below. Those then point into the inputs and connected vectors, so later
        // changes to the vectors' elements reach the next block without building a new context, as
        // long as the vectors are not resized.
        dsp::ModuleProcessContext context = MakeBlockContext(out, out, kFrames);
        context.inputs = inputs.data();
        context.inputConnected = connected.data();
        context.numInputs = 8;
        const auto run = [&](uint32_t inBlocks)
        {
            for (uint32_t b = 0; b < inBlocks; ++b)
            {
                // A copy for each block keeps changes to the context's own fields from carrying
                // over; the pointer arrays behind it stay shared.
                dsp::ModuleProcessContext block = context;
                dsp::RunModuleBlock(*section, block);
            }
        };
        // Compares the pointers themselves, not samples: the slot's entry must hold the very
        // buffer and flag the section got for this input. The row's slot and entry come from the
        // routes tested above, such as input 3 to slot 1, entry 12. Modulation A inputs must
        // appear at the send entry as well.
        const auto expectEntry = [&](const char* inWhen)
        {
            const auto& table = section->GetSlotInputTable(row.slot);
            const auto& flags = section->GetSlotConnectedTable(row.slot);
            EXPECT_EQ(table[row.entry], inputs[row.input]) << inWhen << ", input " << row.input;
            EXPECT_EQ(flags[row.entry], connected[row.input]) << inWhen << ", input " << row.input;
            if (row.sendToo)
            {
                EXPECT_EQ(table[FXVariant::kSendModulationInput], inputs[row.input])
                    << inWhen << ", input " << row.input;
                EXPECT_EQ(flags[FXVariant::kSendModulationInput], connected[row.input])
                    << inWhen << ", input " << row.input;
            }
        };
        // A long run without changes comes first, so that an entry refreshed only in the first
        // blocks would be found out by the change that follows.
        run(20);
        expectEntry("settled");
        connected[row.input] = &dsp::kAlwaysConnected;
        // Exactly one block after the change: with two, a slot that picked the input up one block
        // late would pass.
        run(1);
        expectEntry("connected");
        run(20);
        // Only the buffer changes here and the flag stays as it was, the reverse of the step
        // before, so each has to be noticed without the other.
        inputs[row.input] = storage[8].data();
        run(1);
        expectEntry("another buffer");
        // Dropping an input must put null into the entry in the same block; an old pointer left
        // there would keep the slot on a buffer its caller has withdrawn.
        inputs[row.input] = nullptr;
        connected[row.input] = nullptr;
        run(1);
        expectEntry("dropped");
    }
}

TEST(SectionDistortionLayout, IdentifiersAndForwardingOfTheStage)
{
    Processor::DistoVariant stage("", true);
    struct Row
    {
        uint32_t id;
        const char* name;
    };
    const Row rows[] = {{0, "Waveshaper_Drive"},   {6, "TS808_DryWet"},
                        {13, "Wavefolder_Type"},   {22, "Wavefolder_eConfFeedbackOn"},
                        {25, "MultiDist_Stereo"},  {30, "MultiDist_ConfFeedbackOn"},
                        {35, "ModuleType"},        {39, "FadeOnModuleChange"},
                        {40, "InternalDistoType"}, {41, "Drive"},
                        {42, "AutoGain"},          {43, "OutputGain"}};
    for (const Row& row : rows)
        EXPECT_EQ(NameOf(stage, row.id), row.name) << "id " << row.id;

    // Turns a missing list into an empty vector, so a comparison that fails prints contents and
    // does not follow a null pointer. Missing and empty look alike through it.
    const auto list = [&](uint32_t inId)
    {
        const dsp::ForwardingList* forwarding = stage.GetForwardingList(inId);
        return forwarding != nullptr ? std::vector<uint32_t>(forwarding->begin(), forwarding->end())
                                     : std::vector<uint32_t>{};
    };
    // The shared drive reaches four engine records, the automatic gain three and the output gain
    // four. As in the slot, the order of each list is part of what is compared.
    EXPECT_EQ(list(41), (std::vector<uint32_t>{15, 0, 7, 27}));
    EXPECT_EQ(list(42), (std::vector<uint32_t>{5, 21, 29}));
    EXPECT_EQ(list(43), (std::vector<uint32_t>{1, 16, 9, 28}));
    // The stage's own records start at identifier 40, table index 0, and end with the output gain
    // at 43, which makes the 44 parameters counted in the layout test.
    Talvesk::Test::ExpectBuiltFromTable(
        [&](uint32_t inIndex) -> const dsp::ModuleParam&
        { return *FindRecord(stage, Processor::DistoVariant::kInternalDistoType + inIndex); },
        Processor::kDistoVariantParams);
    Processor::DistoVariant withoutFlag("", false);
    // Without the flag, the output gain still has a list, but one with no targets, so the pointer
    // can be used here directly.
    EXPECT_TRUE(withoutFlag.GetForwardingList(43)->empty());

    // Drive at 1 sets every engine's drive to its maximum (48 on the reconfigured ones).
    stage.SetParamNormalized(41, 1.0f);
    for (const uint32_t id : {0u, 15u, 27u})
        EXPECT_FLOAT_EQ(FindRecord(stage, id)->GetPlainValue(), 48.0f) << "id " << id;
    // This fourth drive target is compared in normalized form, because its maximum is not the 48
    // of the other three.
    EXPECT_FLOAT_EQ(stage.GetParamNormalized(7), 1.0f);
    // Construction settings of the engines.
    EXPECT_FLOAT_EQ(FindRecord(stage, 11)->GetPlainValue(), -10.0f);
    for (const uint32_t id : {6u, 4u, 2u, 18u, 14u, 25u})
        EXPECT_FLOAT_EQ(stage.GetParamNormalized(id), 1.0f) << "id " << id;
    // Range and value count belong to the record as built; the drive write above does not alter
    // them, so they can be read after it.
    EXPECT_FLOAT_EQ(FindRecord(stage, 16)->GetMin(), -24.0f);
    EXPECT_FLOAT_EQ(FindRecord(stage, 16)->GetMax(), 3.0f);
    EXPECT_FLOAT_EQ(FindRecord(stage, 26)->GetValueCount(), 13.0f);
    // The feedback switches start off.
    EXPECT_FLOAT_EQ(stage.GetParamNormalized(22), 0.0f);
    EXPECT_FLOAT_EQ(stage.GetParamNormalized(30), 0.0f);
}

TEST(SectionDistortionLayout, ContainerIdentifiersAndFilterModes)
{
    Processor::DistoContainer<Processor::DistoDefaultFilterModes> container("Distortion", "",
                                                                            "Filter");
    // The stage's 44 records keep their numbers 0 to 43 and the container's own 20 follow, so its
    // first own record is 44. In a slot, all of them move up by 408.
    EXPECT_EQ(container.GetNumParams(), 64u);
    EXPECT_EQ(NameOf(container, 44), "Distortion_Filter_Stereo");
    EXPECT_EQ(NameOf(container, 57), "Distortion_Type");
    EXPECT_EQ(NameOf(container, 62), "Distortion_Filter_DarkOn");
    const dsp::ForwardingList* typeList = container.GetForwardingList(57);
    ASSERT_NE(typeList, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(typeList->begin(), typeList->end()),
              (std::vector<uint32_t>{40}));
    // "Type" reaches the stage's type selector.
    container.SetParamValue(57, 9.0f);
    // Identifier 40 is the same number in the stage and in the container, and the plain value 9
    // arrives there unchanged through the one-element list checked above.
    EXPECT_FLOAT_EQ(FindRecord(container, 40)->GetPlainValue(), 9.0f);
    EXPECT_FLOAT_EQ(FindRecord(container, 44)->GetNormalized(), 1.0f);
    EXPECT_FLOAT_EQ(FindRecord(container, 45)->GetValueCount(), 15.0f);
    // Without a filter name the own records read exactly as the table spells them.
    using SectionLayoutContainer = Processor::DistoContainer<Processor::DistoDefaultFilterModes>;
    SectionLayoutContainer bare("Distortion", "", "");
    Talvesk::Test::ExpectBuiltFromTable([&](uint32_t inOwn) -> const dsp::ModuleParam&
                                        { return bare.GetOwnParam(inOwn); },
                                        SectionLayoutContainer::kOwnParams);
}
} // namespace
} // namespace Talvesk::SectionTest
