/*
 * Checks how UnitModule keeps its parameter records, their plain and normalized values, and a
 * change mark for each record. TestUnit leaves its constructor with the marks cleared, so a mark
 * seen later comes from the calls under test. A setter or a configuration call raises a mark, the
 * unit can read it in PrepareBlock, and RunModuleBlock clears it before returning. Further tests
 * append records from a derived constructor, copy units of several sizes, and count allocations
 * while parameters are set and read.
 */
#include "processorsdk/tools/dsp/UnitModule.h"

#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
// A unit with three parameters: "Freq" (linear 0..10), "Mode" (discrete 4) and "Amount".
class TestUnit : public UnitModule
{
public:
    static constexpr uint32_t kParameterCount = 3;

    explicit TestUnit(std::string inName = "VCF")
        : UnitModule(std::move(inName), 2, 1, std::vector<std::string>{"Freq", "Mode", "Amount"})
    {
        ConfigureParam(0, 1, 0.0f, 10.0f, 0.0f, 0.5f, false);
        DefineDiscreteParam(1, 4, 0.0f, 1.0f);
        // Configuring a parameter raises its mark, so this call has to come last. Moved above the
        // two calls before it, parameters 0 and 1 would enter the tests already marked.
        MarkAllParamsChanged(false);
    }

    void SetProcessingSetup(float, uint32_t) override { ++mSetups; }
    void Reset(bool) override { ++mResets; }
    bool PrepareBlock(ModuleProcessContext&) override
    {
        // The marks are copied during the block because RunModuleBlock has cleared them by the
        // time it returns. Emptying the vector first keeps it to the latest block's marks, which
        // the tests compare as a whole.
        mSeenChanged.clear();
        for (uint32_t i = 0; i < GetNumParams(); ++i)
            mSeenChanged.push_back(IsParamChanged(i));
        return true;
    }
    bool ProcessBlock(ModuleProcessContext&) override { return true; }

    int mSetups = 0;
    int mResets = 0;
    std::vector<bool> mSeenChanged;
};

TEST(UnitModuleTest, ChangeFlagFollowsRealChangesAndStaysUntilCleared)
{
    TestUnit unit;
    // The result says that the index was accepted, not that the value moved: it is true here
    // although no mark is raised, and false for an index past the records.
    EXPECT_TRUE(unit.SetParamNormalized(2, 0.0f)); // same as the current value
    EXPECT_FALSE(unit.IsParamChanged(2));
    EXPECT_FALSE(unit.IsAnyParamChanged());

    unit.SetParamNormalized(2, 0.4f);
    EXPECT_TRUE(unit.IsParamChanged(2));
    EXPECT_TRUE(unit.IsAnyParamChanged());
    unit.SetParamNormalized(2, 0.0f); // back again: still changed until the parent clears it
    EXPECT_TRUE(unit.IsParamChanged(2));
    EXPECT_FALSE(unit.IsParamChanged(0));

    ModuleProcessContext context;
    EXPECT_TRUE(RunModuleBlock(unit, context));
    EXPECT_FALSE(unit.IsParamChanged(2));
    EXPECT_FALSE(unit.IsAnyParamChanged());
    EXPECT_EQ(unit.GetParamNormalized(2), 0.0f);
}

TEST(UnitModuleTest, PlainValueSetWhileStaleIsComparedWithTheRefreshedValue)
{
    TestUnit unit;
    // Normalized 0.5 on the range 0..10 is plain 5, so setting plain 5 below is no change.
    // Compared with the outdated 0 it would wrongly raise the mark.
    unit.SetParamNormalized(0, 0.5f); // plain now stale (stored plain still 0)
    unit.MarkAllParamsChanged(false);
    unit.SetParamValue(0, 5.0f);
    EXPECT_FALSE(unit.IsParamChanged(0));
    unit.SetParamValue(0, 0.0f); // equals the outdated stored plain, not the refreshed one
    EXPECT_TRUE(unit.IsParamChanged(0));
    // The state has to be looked at before the normalized value is read: setting a plain value
    // leaves the normalized one stale, and the read on the next line refreshes it and turns the
    // state to valid.
    EXPECT_EQ(unit.GetParam(0).GetState(), ModuleParam::eStateNormalizedStale);
    EXPECT_EQ(unit.GetParamNormalized(0), 0.0f);
    EXPECT_EQ(unit.GetParam(0).GetState(), ModuleParam::eStateValid);
}

TEST(UnitModuleTest, NanIsStoredButNeverCountsAsAChange)
{
    TestUnit unit;
    // In C++ "a != b" is true when either side is NaN, so a change test written that way would
    // raise the mark both here and on the step from NaN to 0.5. The number still has to replace
    // the NaN, even though no mark announces it.
    unit.SetParamNormalized(2, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(unit.IsParamChanged(2));
    unit.SetParamNormalized(2, 0.5f); // compared with the stored NaN
    EXPECT_FALSE(unit.IsParamChanged(2));
    EXPECT_EQ(unit.GetParamNormalized(2), 0.5f);
}

TEST(UnitModuleTest, InitializeMarksEveryParameterForTheFirstBlock)
{
    TestUnit unit;
    // One call has to run SetProcessingSetup once and Reset once, and mark the setup and all three
    // parameters, whose marks the constructor had cleared. The first block sees them and the
    // second sees none.
    unit.Initialize(48000.0f, 48);
    EXPECT_EQ(unit.mSetups, 1);
    EXPECT_EQ(unit.mResets, 1);
    EXPECT_TRUE(unit.IsSetupChanged());
    ModuleProcessContext context;
    RunModuleBlock(unit, context);
    EXPECT_EQ(unit.mSeenChanged, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(unit.IsSetupChanged());
    RunModuleBlock(unit, context);
    EXPECT_EQ(unit.mSeenChanged, (std::vector<bool>{false, false, false}));
}

TEST(UnitModuleTest, HardReconfigureMarksEveryParameterSoftDoesNot)
{
    TestUnit unit;
    // A soft reconfigure raises the setup mark alone. This has to be checked before the hard one,
    // which marks the parameters as well.
    unit.Reconfigure(false);
    EXPECT_FALSE(unit.IsAnyParamChanged());
    EXPECT_TRUE(unit.IsSetupChanged());
    unit.Reconfigure(true);
    EXPECT_TRUE(unit.IsParamChanged(0) && unit.IsParamChanged(1) && unit.IsParamChanged(2));
}

TEST(UnitModuleTest, ConfigurationMarksTheParameterChanged)
{
    TestUnit unit;
    unit.ConfigureParam(2, 1, -24.0f, 3.0f, 0.0f, 0.5f, false);
    EXPECT_TRUE(unit.IsParamChanged(2));
    EXPECT_FALSE(unit.IsParamChanged(1));
    // Parameter 2 is still marked from the call above; clearing here leaves the mark checked next
    // to DefineDiscreteParam alone.
    unit.MarkAllParamsChanged(false);
    unit.DefineDiscreteParam(1, 5, 0.0f, 1.0f);
    EXPECT_TRUE(unit.IsParamChanged(1));
    // Five values from 0 in steps of 1 end at 4, and 0.99 already selects that last one.
    unit.SetParamNormalized(1, 0.99f);
    EXPECT_EQ(unit.GetParam(1).GetPlainValue(), 4.0f);
}

TEST(UnitModuleTest, IndicesPastTheRecordsAreRefused)
{
    TestUnit unit;
    // Index 3 equals the record count, so it is the first one refused; the large index checks that
    // the bound holds far out too.
    EXPECT_FALSE(unit.SetParamNormalized(3, 0.5f));
    EXPECT_FALSE(unit.SetParamValue(1000000, 0.5f));
    EXPECT_EQ(unit.GetParamNormalized(3), 0.0f);
    // These two calls return nothing that is checked, so the absence of any mark at the end of the
    // test stands as the sign that they were ignored.
    unit.ConfigureParam(3, 1, 0.0f, 1.0f, 0.0f, 0.5f, false);
    unit.DefineDiscreteParam(3, 2, 0.0f, 1.0f);
    char text[16];
    ParamNameBuffer buffer(text, sizeof(text), 1);
    // The text array starts uninitialised, so the length is checked and not the characters.
    unit.GetParameterName(3, buffer);
    EXPECT_EQ(buffer.length, 0u);
    EXPECT_FALSE(unit.IsAnyParamChanged());
}

TEST(UnitModuleTest, NamesCarryTheModuleName)
{
    struct Case
    {
        const char* module;
        uint32_t index;
        const char* expected;
    };
    // The module name and an underscore go before the parameter name, but an empty module name
    // drops the underscore too.
    const Case cases[] = {{"VCF", 0, "VCF_Freq"}, {"", 0, "Freq"}, {"LFO", 2, "LFO_Amount"}};
    for (const Case& c : cases)
    {
        TestUnit unit(c.module);
        char text[32];
        ParamNameBuffer buffer(text, sizeof(text), 1);
        unit.GetParameterName(c.index, buffer);
        EXPECT_STREQ(text, c.expected);
    }
    TestUnit noise("Noise");
    // The rule is not symmetric: an empty parameter name keeps the underscore after the module
    // name.
    noise.GetParam(0).SetName("");
    char text[32];
    ParamNameBuffer buffer(text, sizeof(text), 1);
    noise.GetParameterName(0, buffer);
    EXPECT_STREQ(text, "Noise_");
}

// Ready records appended after the unit's own keep their order, shape and values, and each gets
// a change flag of its own.
TEST(UnitModuleTest, ReadyRecordsAreAppendedInOrderWithTheirFlags)
{
    class Extended : public TestUnit
    {
    public:
        // The TestUnit constructor has finished by now, so the ready records land behind its
        // three, at indices 3 and 4.
        explicit Extended(std::span<const ModuleParam> inReady) { AddParams(inReady); }
    };
    std::vector<ModuleParam> ready;
    ready.emplace_back("Cutoff", 1, 20.0f, 20000.0f, 1.0f);
    // Three values from 1 in steps of 2 are 1, 3 and 5, which is why normalized 1.0 gives 5 below
    // and 3 is a valid setting.
    ready.emplace_back("Slope", 3u, 1.0f, 2.0f);
    ready[0].SetPlain(440.0f);
    Extended unit(ready);

    ASSERT_EQ(unit.GetNumParams(), 5u);
    EXPECT_EQ(unit.GetParam(3).GetName(), "Cutoff");
    EXPECT_EQ(unit.GetParam(4).GetName(), "Slope");
    EXPECT_FLOAT_EQ(unit.GetParam(3).GetPlainValue(), 440.0f);
    EXPECT_FLOAT_EQ(unit.GetParam(4).NormalizedToPlain(1.0f), 5.0f);
    EXPECT_FALSE(unit.IsParamChanged(4));
    EXPECT_TRUE(unit.SetParamValue(4, 3.0f));
    EXPECT_TRUE(unit.IsParamChanged(4));
    EXPECT_FALSE(unit.IsParamChanged(3));
    // The source records are copies' origin only.
    EXPECT_FLOAT_EQ(ready[1].GetPlainValue(), 1.0f);
}

// A table appended at its starts gives each record its start value with no change flag, as a
// record built at that value would have; a later unit built from the kept table the same.
TEST(UnitModuleTest, TabledRecordsAppendedAtTheirStartsAreNotMarked)
{
    // The ids go on from the unit's own 0 to 2. Static storage lets the local class below use the
    // table, which it could not do with an automatic variable. "Slope" has the values 1, 2 and 3,
    // so its normalized start of 1.0 is plain 3.
    static constexpr std::array<ParamRecord, 3> kMore{{
        CurveParam(3, "Cutoff", ModuleParam::eKindLinear, 20.0f, 20000.0f, 1.0f).StartPlain(440.0f),
        DiscreteParam(4, "Slope", 3, 1.0f, 1.0f).StartNormalized(1.0f),
        IdentityParam(5, "Tone"),
    }};
    class Extended : public TestUnit
    {
    public:
        Extended() { AddParamsAtStart(kMore); }
    };
    // The strings only label the trace; what matters is that a second unit is built from the same
    // table.
    for (const char* build : {"first", "from the kept table"})
    {
        SCOPED_TRACE(build);
        Extended unit;
        ASSERT_EQ(unit.GetNumParams(), 6u);
        EXPECT_EQ(unit.GetParam(3).GetName(), "Cutoff");
        EXPECT_FLOAT_EQ(unit.GetParam(3).GetPlainValue(), 440.0f);
        EXPECT_FLOAT_EQ(unit.GetParam(4).GetPlainValue(), 3.0f);
        EXPECT_FLOAT_EQ(unit.GetParam(5).GetPlainValue(), 0.0f);
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_FALSE(unit.IsParamChanged(i)) << i;
        EXPECT_FALSE(unit.IsAnyParamChanged());
        EXPECT_TRUE(unit.SetParamValue(5, 0.5f));
        EXPECT_TRUE(unit.IsParamChanged(5));
    }
}

// A unit of any size, and one that grows past its first records: a copy holds the marks of its
// original, and after that the marks of each are its own.
TEST(UnitModuleTest, CopiesOfAnySizeHoldTheirOwnChangeMarks)
{
    class Sized : public UnitModule
    {
    public:
        // The base constructor makes the first inCount records and AddParams the rest, so a
        // non-zero inAdded makes the unit grow after its marks already exist.
        Sized(uint32_t inCount, uint32_t inAdded)
            : UnitModule("Sized", 0, 0, std::vector<std::string>(inCount, "P"))
        {
            std::vector<ModuleParam> added(inAdded, ModuleParam("Q"));
            AddParams(std::span<const ModuleParam>(added));
        }
        void SetProcessingSetup(float, uint32_t) override {}
        void Reset(bool) override {}
        bool PrepareBlock(ModuleProcessContext&) override { return true; }
        bool ProcessBlock(ModuleProcessContext&) override { return true; }
    };
    // The totals fall below, on and above 48, reached both at construction and by growing: 47 + 1
    // gives 48 and 47 + 2 gives 49.
    const struct
    {
        uint32_t count;
        uint32_t added;
    } sizes[] = {{1, 0}, {47, 0}, {48, 0}, {49, 0}, {120, 0}, {47, 1}, {47, 2}, {40, 30}};
    for (const auto& size : sizes)
    {
        const uint32_t n = size.count + size.added;
        SCOPED_TRACE(::testing::Message() << size.count << " + " << size.added);
        Sized original(size.count, size.added);
        ASSERT_EQ(original.GetNumParams(), n);
        original.SetParamNormalized(n - 1, 0.5f);
        Sized copy(original);
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(copy.IsParamChanged(i), i == n - 1) << i;
        EXPECT_TRUE(copy.IsAnyParamChanged());
        // Asking for the mark one past the last record has to give false.
        EXPECT_FALSE(copy.IsParamChanged(n));

        copy.MarkAllParamsChanged(false);
        copy.SetParamNormalized(0, 0.25f);
        EXPECT_TRUE(original.IsParamChanged(n - 1));
        // With a single record, index 0 is also the last one, so the mark set on the original
        // before copying is expected there. For larger units index 0 was marked in the copy alone.
        EXPECT_EQ(original.IsParamChanged(0), n == 1);
        EXPECT_EQ(copy.IsParamChanged(n - 1), n == 1);
        original.MarkAllParamsChanged(false);
        EXPECT_TRUE(copy.IsParamChanged(0));
    }
}

TEST(UnitModuleTest, ParameterTrafficAllocatesNothing)
{
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    TestUnit unit;
    unit.Initialize(44100.0f, 44);
    ModuleProcessContext context;
    RunModuleBlock(unit, context);
    // Counting starts after Initialize and a first block, so whatever those allocate is left out.
    Talvesk::Test::ScopedAllocationCheck check;
    for (int i = 0; i < 100; ++i)
    {
        unit.SetParamNormalized(i % 3, static_cast<float>(i) / 100.0f);
        // Parameter 0 is set in both forms, so on every third pass a plain value meets a freshly
        // set normalized one and the conversion between them is counted too.
        unit.SetParamValue(0, static_cast<float>(i % 10));
        unit.GetParam(0).GetPlainValue();
        unit.GetParamNormalized(1);
    }
    unit.MarkAllParamsChanged(false);
    EXPECT_EQ(check.Count(), 0u);
}
} // namespace
} // namespace Talvesk::dsp
