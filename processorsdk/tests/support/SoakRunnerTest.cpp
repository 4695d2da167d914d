// The soak runner must fail a run for each fault it stands guard over (a runaway level, a NaN,
// denormals, a peak over the bound, allocation while processing) and name the case that failed;
// a runner that let them through would let every soak test pass.
#include "processorsdk/tests/support/ModuleSoak.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::Test
{
namespace
{
// One second of a level per window, as a probe of 1000-frame windows sees it.
SoakProbe ProbeOfLevels(const std::vector<float>& inLevels)
{
    SoakProbe probe(1000);
    std::vector<float> window(1000);
    for (const float level : inLevels)
    {
        for (size_t i = 0; i < window.size(); ++i)
            window[i] = (i % 2 == 0 ? level : -level);
        probe.Feed(window);
    }
    return probe;
}

TEST(SoakRunner, VerdictOnEachFault)
{
    std::vector<float> nan(2000, 0.25f);
    nan[1700] = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> denormal(2000, 0.25f);
    denormal[3] = std::numeric_limits<float>::denorm_min();
    const std::vector<float> loud(2000, 101.0f);
    struct Row
    {
        const char* what;
        std::vector<float> signal;
        SoakLimits limits;
        const char* failure; // nullptr: healthy
    };
    const Row rows[] = {
        {"steady", std::vector<float>(2000, 0.25f), {}, nullptr},
        {"NaN", nan, {}, "non-finite sample at frame 1700"},
        {"denormal", denormal, {}, "1 denormal samples"},
        {"denormal allowed", denormal, {.allowDenormals = true}, nullptr},
        {"over the bound", loud, {.maxPeak = 100.0}, "peak 101 above 100"},
        {"at the bound", loud, {.maxPeak = 101.0}, nullptr},
    };
    for (const Row& row : rows)
    {
        SoakProbe probe;
        probe.Feed(row.signal);
        const ::testing::AssertionResult verdict = SoakHealthy(probe, row.limits);
        if (row.failure == nullptr)
        {
            EXPECT_TRUE(verdict) << row.what;
        }
        else
        {
            EXPECT_FALSE(verdict) << row.what;
            EXPECT_NE(std::string(verdict.message()).find(row.failure), std::string::npos)
                << row.what << ": " << verdict.message();
        }
    }
}

TEST(SoakRunner, GrowthAgainstTheChosenReferenceWindows)
{
    // Loud second window, quiet middle, a last window 1.9 times the second one.
    const SoakProbe probe = ProbeOfLevels({0.1f, 0.5f, 0.1f, 0.1f, 0.1f, 0.1f, 0.95f});
    ASSERT_EQ(probe.Levels().size(), 7u);
    EXPECT_NEAR(probe.Levels()[1], 0.5, 1e-6);
    struct Row
    {
        SoakGrowth growth;
        bool healthy;
    };
    const Row rows[] = {
        {{.referenceFrom = 1, .referenceTo = 2}, true},
        {{.referenceFrom = 0}, true},  // the loudest before the last
        {{.referenceFrom = 2}, false}, // 0.95 against 0.1
        {{.referenceFrom = 1, .referenceTo = 2, .factor = 1.5}, false},
        {{.referenceFrom = 0, .referenceTo = 2, .late = 2}, true}, // the quiet third window
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "reference from " << row.growth.referenceFrom
                                          << " factor " << row.growth.factor);
        EXPECT_EQ(static_cast<bool>(SoakHealthy(probe, {.growth = row.growth})), row.healthy);
    }
    // Windows past the render are a mistake in the test, not a pass.
    const ::testing::AssertionResult misfit =
        SoakHealthy(probe, {.growth = SoakGrowth{.referenceFrom = 4, .referenceTo = 9}});
    EXPECT_FALSE(misfit);
    EXPECT_NE(std::string(misfit.message()).find("do not fit"), std::string::npos);
}

TEST(SoakRunner, CasesCoverEverySubjectRateAndSettingAndNameThem)
{
    const float rates[] = {44100.0f, 96000.0f};
    const std::vector<SoakCase> cases = SoakCases(3, rates);
    ASSERT_EQ(cases.size(), 12u);
    EXPECT_EQ(SoakCaseName("Reverb", cases[0]), "Reverb_44100_min");
    EXPECT_EQ(SoakCaseName("Reverb", cases[3]), "Reverb_96000_max");
    EXPECT_EQ(cases[4].subject, 1u);
    EXPECT_EQ(SoakCaseLabel("Delay", cases[11]), "Delay at 96000 Hz, every parameter at max");
}

// A one-parameter effect that misbehaves at the top of its parameter: "Fault" 1 turns on the
// fault the subject was built with.
class FaultyEffect : public dsp::UnitModule
{
public:
    enum class EFault
    {
        eNone,
        eRunaway,  // the gain grows block after block
        eNaN,      // a NaN late in the run
        eAllocate, // a heap allocation in every block
    };
    static constexpr std::array<dsp::ParamRecord, 1> kParams{{dsp::IdentityParam(0, "Fault")}};

    explicit FaultyEffect(EFault inFault)
        : dsp::UnitModule("Faulty", 2, 2, dsp::MakeParams(kParams)), mFault(inFault)
    {
    }
    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(dsp::ModuleProcessContext&) override { return true; }
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        const bool on = GetParam(0).GetNormalized() > 0.5f;
        ++mBlocks;
        if (on && mFault == EFault::eRunaway)
            mGain *= 1.001f;
        if (on && mFault == EFault::eAllocate)
            mKeep = std::make_unique<int>(static_cast<int>(mBlocks));
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < ioContext.numFrames; ++i)
                ioContext.Output(c)[i] = mGain * ioContext.Input(c)[i];
        if (on && mFault == EFault::eNaN && mBlocks == 9000)
            ioContext.Output(1)[5] = std::numeric_limits<float>::quiet_NaN();
        return true;
    }

private:
    EFault mFault;
    float mGain = 1.0f;
    uint32_t mBlocks = 0;
    std::unique_ptr<int> mKeep;
};

ModuleSoakKind Faulty(const char* inName, FaultyEffect::EFault inFault)
{
    // Bound far away: the growth rule alone must catch the runaway.
    return {.name = inName,
            .build = [inFault] { return HoldForSoak(std::make_unique<FaultyEffect>(inFault)); },
            .maxPeak = 1e6};
}

// The failure messages inRun reports, kept from the test's own result.
std::vector<std::string> FailuresOf(const std::function<void()>& inRun)
{
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        inRun();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        messages.emplace_back(results.GetTestPartResult(i).message());
    return messages;
}

bool AllContain(const std::vector<std::string>& inMessages, const char* inText)
{
    return std::all_of(inMessages.begin(), inMessages.end(),
                       [inText](const std::string& m)
                       { return m.find(inText) != std::string::npos; });
}

TEST(SoakRunner, ExtremeSoakFailsTheFaultyCaseOnlyAndNamesIt)
{
    const ModuleSoakRun run{.growth = SoakGrowth{}};
    const SoakCase atMin{.sampleRate = 48000.0f, .normalized = 0.0f};
    const SoakCase atMax{.sampleRate = 48000.0f, .normalized = 1.0f};
    struct Row
    {
        FaultyEffect::EFault fault;
        const char* name;
        const char* failure;
        size_t failures; // at the maximum
    };
    const Row rows[] = {
        {FaultyEffect::EFault::eRunaway, "Runaway", "level grows", 2},
        {FaultyEffect::EFault::eNaN, "NaN", "non-finite sample at frame 431957 ", 1},
        {FaultyEffect::EFault::eAllocate, "Allocating", "processAllocations", 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        if (row.fault == FaultyEffect::EFault::eAllocate && !AllocationCountingAvailable())
            continue;
        const ModuleSoakKind kind = Faulty(row.name, row.fault);
        EXPECT_TRUE(FailuresOf([&] { ExpectExtremeSoak(kind, atMin, run); }).empty());
        const std::vector<std::string> failures =
            FailuresOf([&] { ExpectExtremeSoak(kind, atMax, run); });
        EXPECT_EQ(failures.size(), row.failures);
        EXPECT_TRUE(AllContain(failures, row.failure));
        EXPECT_TRUE(AllContain(
            failures, (std::string(row.name) + " at 48000 Hz, every parameter at max").c_str()));
    }
    if (AllocationCountingAvailable())
    {
        const ModuleSoakKind allocating = Faulty("Allocating", FaultyEffect::EFault::eAllocate);
        const std::vector<std::string> failures =
            FailuresOf([&] { ExpectSwingingSoak(allocating, 100.0); });
        EXPECT_EQ(failures.size(), 1u);
        EXPECT_TRUE(AllContain(failures, "processAllocations"));
        EXPECT_TRUE(AllContain(failures, "Allocating with its parameters swinging"));
    }
}
} // namespace
} // namespace Talvesk::Test
