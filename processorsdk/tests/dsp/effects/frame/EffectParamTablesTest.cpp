/*
 * Checks that effect modules build the parameter records their constant tables declare, and that
 * start values are applied, flagged and forwarded properly. Real modules are compared with their
 * tables through small accessor lambdas. Start handling is tested on two silent probes that share
 * one four-record table: a plain module, and a container that holds that module as its child. Both
 * build their records first and move them to their starts afterwards, so the changed flags show
 * which step touched a record.
 */
#include "processorsdk/tools/dsp/effects/BitCrusher.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"
#include "processorsdk/tools/dsp/effects/Flanger.h"
#include "processorsdk/tools/dsp/effects/FlangerBelLite.h"
#include "processorsdk/tools/dsp/effects/MultiDist.h"
#include "processorsdk/tools/dsp/effects/MultiModeFilter.h"
#include "processorsdk/tools/dsp/effects/MultiModeFilterPresetQuenvarFX.h"
#include "processorsdk/tools/dsp/effects/MultibandCompressor.h"
#include "processorsdk/tools/dsp/effects/Phaser.h"
#include "processorsdk/tools/dsp/effects/TubeScreamer808.h"
#include "processorsdk/tools/dsp/effects/Waveshaper.h"
#include "processorsdk/tools/engine/ModuleContainer.h"
#include "testsupport/gtest/ParamTableCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;

// The lambda keeps a reference to the module, so the module must outlive it. Records are returned
// by reference too, not copied.
template <typename M> auto RecordOf(M& inModule)
{
    return
        [&inModule](uint32_t inIndex) -> const ModuleParam& { return inModule.GetParam(inIndex); };
}
// Counterpart of RecordOf for containers: index 0 is the container's first own record, not the
// first one of its child.
template <typename M> auto OwnOf(M& inModule)
{
    return [&inModule](uint32_t inIndex) -> const ModuleParam&
    { return inModule.GetOwnParam(inIndex); };
}

// Modules whose other tests pin behaviour rather than their records: each builds what its
// table declares, in the table's order.
TEST(EffectParamTables, ConstructorsBuildTheirDeclaredRecords)
{
    {
        BitCrusher module;
        // The count is asserted before the records are compared. A failure here leaves the whole
        // test, so the modules below are then not checked.
        ASSERT_EQ(module.GetNumParams(), 16u);
        tb::ExpectBuiltFromTable(RecordOf(module), kBitCrusherParams);
    }
    {
        MultiDist module;
        ASSERT_EQ(module.GetNumParams(), 10u);
        tb::ExpectBuiltFromTable(RecordOf(module), kMultiDistParams);
    }
    {
        MultiModeFilter module;
        ASSERT_EQ(module.GetNumParams(), 12u);
        tb::ExpectBuiltFromTable(RecordOf(module), kMultiModeFilterParams);
    }
    {
        TubeScreamer808 module;
        ASSERT_EQ(module.GetNumParams(), 7u);
        tb::ExpectBuiltFromTable(RecordOf(module), kTubeScreamer808Params);
    }
    {
        Waveshaper module;
        ASSERT_EQ(module.GetNumParams(), 6u);
        tb::ExpectBuiltFromTable(RecordOf(module), kWaveshaperParams);
    }
    {
        MultiModeFilterPresetQuenvarFX module;
        // From here on the modules are containers, and only the records they add themselves are
        // held against the table.
        ASSERT_EQ(module.GetNumOwnParams(), 6u);
        tb::ExpectBuiltFromTable(OwnOf(module), kMultiModeFilterPresetQuenvarFXParams);
    }
    {
        Phaser module;
        ASSERT_EQ(module.GetNumOwnParams(), 7u);
        tb::ExpectBuiltFromTable(OwnOf(module), kPhaserParams);
    }
    {
        FlangerBelLite module;
        ASSERT_EQ(module.GetNumOwnParams(), 9u);
        tb::ExpectBuiltFromTable(OwnOf(module), kFlangerBelLiteParams);
    }
    {
        Flanger module;
        ASSERT_EQ(module.GetNumOwnParams(), 2u);
        tb::ExpectBuiltFromTable(OwnOf(module), kFlangerParams);
    }
    {
        MultibandCompressor module;
        ASSERT_EQ(module.GetNumOwnParams(), 14u);
        tb::ExpectBuiltFromTable(OwnOf(module), kMultibandCompressorParams);
    }
}

// A module's records at their built values, then their starts through the module's setters.
class StartProbe : public UnitModule
{
public:
    static constexpr uint32_t kParameterCount = 4;
    // Each record covers one case: a normalized start that moves the value, a start equal to the
    // built value, a plain start that moves it, and no start. Record 2 starts at 5 in a range of
    // -10 to 10, which is (5 + 10) / 20 = 0.75 normalized.
    static constexpr std::array<ParamRecord, 4> kTable{{
        IdentityParam(0, "Moved").StartNormalized(0.25f),
        CurveParam(1, "AtMin", ModuleParam::eKindLinear, -10.0f, 10.0f, 1.0f).StartPlain(-10.0f),
        CurveParam(2, "Plain", ModuleParam::eKindLinear, -10.0f, 10.0f, 1.0f).StartPlain(5.0f),
        SwitchParam(3, "Untouched"),
    }};
    // MakeParamsAtBuild leaves the starts out; they are applied in the body, once the records
    // exist and the setters can work on them. The flag adds the marking of reshaped records, so
    // the tests can tell the two sources of a changed flag apart.
    explicit StartProbe(bool inMarkReshaped) : UnitModule("Probe", 0, 0, MakeParamsAtBuild(kTable))
    {
        ApplyParamStarts(*this, kTable);
        if (inMarkReshaped)
            MarkReshapedParams(*this, kTable);
    }
    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(ModuleProcessContext&) override { return true; }
    bool ProcessBlock(ModuleProcessContext&) override { return true; }
};

// Container with one StartProbe as its child. Its own records come from the same table as the
// child's, which makes it easy to see whether a value landed on the own record or on the child's.
class OwnStartProbe : public ModuleContainer<StartProbe>
{
public:
    // The child's four records take indices 0 to 3 in the container's numbering, so the own
    // records begin at 4.
    static constexpr uint32_t kForwarded = 4; // own record 0, forwarding to the child's record 3
    // The tuple passes false to the child, so the child does not mark its reshaped records itself.
    OwnStartProbe()
        : ModuleContainer<StartProbe>("Own", 0, 0, MakeParamsAtBuild(StartProbe::kTable),
                                      kChildArgs, std::make_tuple(false))
    {
        // The last argument shifts the table's indices past the child's records; without it the
        // calls would address the child's records instead of the own ones.
        MarkReshapedParams(*this, StartProbe::kTable, kChildParameterCount);
        // The list is in place before the starts are applied, so the 0.25 that own record 0
        // receives travels on to the child's record 3.
        SetForwardingList(kForwarded, ForwardingList{3});
        ApplyParamStarts(*this, StartProbe::kTable, kChildParameterCount);
    }
    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(ModuleProcessContext&) override { return true; }
    bool ProcessBlock(ModuleProcessContext&) override { return true; }
};
TEST(EffectParamTables, StartsMarkOnlyTheRecordsTheyMove)
{
    StartProbe probe(false);
    const tb::ExpectedParam expected[] = {
        {.index = 0, .name = "Moved", .kind = 0, .normalized = 0.25f},
        {.index = 1, .name = "AtMin", .kind = 1, .plain = -10.0f},
        {.index = 2, .name = "Plain", .kind = 1, .plain = 5.0f, .normalized = 0.75f},
        {.index = 3, .name = "Untouched", .kind = 18, .plain = 0.0f},
    };
    tb::ExpectParams(RecordOf(probe), expected);
    EXPECT_TRUE(probe.IsParamChanged(0));
    // Record 1 was built at -10 already, so setting its start changes nothing and leaves the flag
    // clear.
    EXPECT_FALSE(probe.IsParamChanged(1));
    EXPECT_TRUE(probe.IsParamChanged(2));
    EXPECT_FALSE(probe.IsParamChanged(3));

    // Reshaped records are marked too; identity records only when their start moved them.
    StartProbe reshaped(true);
    tb::ExpectParams(RecordOf(reshaped), expected);
    // Records 1 and 3 are flagged here although no start moved them; their flags come from the
    // marking alone.
    for (const uint32_t i : {0u, 1u, 2u, 3u})
        EXPECT_TRUE(reshaped.IsParamChanged(i)) << i;
}

TEST(EffectParamTables, ContainersMarkByReshapingAndForwardTheirStarts)
{
    OwnStartProbe probe;
    const tb::ExpectedParam expected[] = {
        {.index = 0, .name = "Moved", .kind = 0, .normalized = 0.25f},
        {.index = 1, .name = "AtMin", .kind = 1, .min = -10.0f, .max = 10.0f, .plain = -10.0f},
        {.index = 2, .name = "Plain", .kind = 1, .min = -10.0f, .max = 10.0f, .plain = 5.0f},
        {.index = 3, .name = "Untouched", .kind = 18, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
    };
    tb::ExpectParams(OwnOf(probe), expected);
    // Own records are addressed from 0 here, without the child's offset used in the constructor.
    for (const uint32_t i : {0u, 1u, 2u, 3u})
        EXPECT_TRUE(probe.IsOwnParamChanged(i)) << i;
    // The child's record 3 received the own start along the forwarding list.
    EXPECT_FLOAT_EQ(probe.GetChild<0>().GetParam(3).GetNormalized(), 0.25f);
}
} // namespace
} // namespace Talvesk::dsp
