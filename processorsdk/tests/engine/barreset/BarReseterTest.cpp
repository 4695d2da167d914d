#include "processorsdk/tools/engine/BarReseter.h"

#include "processorsdk/tools/dsp/tables/RateTables.h"
#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
constexpr float kSampleRate = 48000.0f;
constexpr uint32_t kBlock = 480; // 10 ms

// Drives a bar reseter with a transport: each block advances the song position by the block's
// length at the tempo while playing.
class BarReseterTest : public ::testing::Test
{
protected:
    void SetUp() override { mClock.Initialize(kSampleRate, kBlock); }

    void SetLength(uint32_t inIndex)
    {
        mClock.SetParamValue(IGenerator::eParamRateSynced, static_cast<float>(inIndex));
    }

    bool RunBlock()
    {
        ModuleProcessContext context;
        context.numFrames = kBlock;
        context.tempo = mTempo;
        context.songPosition = static_cast<float>(mPosition);
        context.isPlaying = mPlaying ? 1 : 0;
        EXPECT_TRUE(RunModuleBlock(mClock, context));
        if (mPlaying)
            mPosition +=
                static_cast<double>(kBlock * mTempo) / 60.0 / static_cast<double>(kSampleRate);
        return mClock.IsTicked();
    }

    // Block indices (from 0) that ticked among inBlocks blocks.
    std::vector<int> TickedBlocks(int inBlocks)
    {
        std::vector<int> ticked;
        for (int b = 0; b < inBlocks; ++b)
            if (RunBlock())
                ticked.push_back(b);
        return ticked;
    }

    BarReseter mClock;
    float mTempo = 120.0f;
    double mPosition = 0.0;
    bool mPlaying = true;
};

TEST_F(BarReseterTest, IsATransportLockedBarClock)
{
    EXPECT_EQ(mClock.GetName(), "BarReseter");
    EXPECT_EQ(mClock.GetNumParams(), 14u);
    EXPECT_EQ(mClock.GetNumInputs(), 0);
    EXPECT_EQ(mClock.GetNumOutputs(), 0);
    EXPECT_EQ(mClock.GetParam(IGenerator::eParamMode).GetPlainValue(), 2.0f);
    EXPECT_EQ(mClock.GetParamNormalized(IGenerator::eParamMidiSync), 1.0f);
    EXPECT_EQ(mClock.GetParamNormalized(IGenerator::eParamGateIn), 1.0f);
    EXPECT_EQ(mClock.GetParamNormalized(IGenerator::eParamControlRate), 1.0f);
    EXPECT_EQ(mClock.GetParamNormalized(IGenerator::eParamSppHardFollow), 0.0f);
    EXPECT_EQ(mClock.GetParam(IGenerator::eParamRateSynced).GetValueCount(), 15.0f);
    EXPECT_EQ(mClock.GetParam(IGenerator::eParamAllRateSynced).GetValueCount(), 45.0f);
    ASSERT_EQ(mClock.GetSyncedRates().size(), 15u);
    EXPECT_EQ(mClock.GetSyncedRates().front(), 0.0625f);
    EXPECT_EQ(mClock.GetSyncedRates().back(), 16.0f);
    EXPECT_FALSE(mClock.IsTicked());
}

TEST_F(BarReseterTest, OneBarAt120TicksEveryTwoSeconds)
{
    SetLength(8);
    // 10 ms blocks: a bar of four beats is 200 blocks; the first block starts the transport.
    const std::vector<int> ticked = TickedBlocks(1001);
    EXPECT_EQ(ticked, (std::vector<int>{0, 200, 400, 600, 800, 1000}));
}

TEST_F(BarReseterTest, TickFallsInTheBlockThatPassesTheBoundary)
{
    struct Case
    {
        uint32_t index;
        float tempo;
        double barsPerTick;
    };
    // Lengths from the table at a few tempi; the block whose start lies on or past a multiple of
    // the length (in bars of four beats) is the one that ticks.
    const Case cases[] = {{0, 120.0f, 0.0625}, {3, 133.0f, 0.25}, {7, 97.0f, 0.875},
                          {9, 150.0f, 1.5},    {10, 200.0f, 2.0}, {11, 180.0f, 3.0}};
    for (const Case& c : cases)
    {
        BarReseter clock;
        clock.Initialize(kSampleRate, kBlock);
        clock.SetParamValue(IGenerator::eParamRateSynced, static_cast<float>(c.index));
        double position = 0.0;
        long previousCycle = -1;
        for (int b = 0; b < 3000; ++b)
        {
            ModuleProcessContext context;
            context.numFrames = kBlock;
            context.tempo = c.tempo;
            context.songPosition = static_cast<float>(position);
            context.isPlaying = 1;
            RunModuleBlock(clock, context);
            const long cycle = static_cast<long>(std::floor(
                static_cast<double>(static_cast<float>(position)) * 0.25 / c.barsPerTick));
            EXPECT_EQ(clock.IsTicked(), cycle != previousCycle)
                << "index " << c.index << " block " << b;
            previousCycle = cycle;
            position +=
                static_cast<double>(kBlock * c.tempo) / 60.0 / static_cast<double>(kSampleRate);
        }
    }
}

TEST_F(BarReseterTest, FlagDoesNotLatch)
{
    SetLength(8);
    EXPECT_TRUE(RunBlock());
    EXPECT_FALSE(RunBlock());
    EXPECT_FALSE(RunBlock());
}

TEST_F(BarReseterTest, BlockSpanningSeveralCyclesReportsOneStart)
{
    // A sixteenth of a bar (one beat) at 600 BPM with 10 ms blocks: 0.1 beat per block.
    // With 4096-frame blocks at 300 BPM a block spans more than four such cycles.
    BarReseter clock;
    clock.Initialize(kSampleRate, 4096);
    clock.SetParamValue(IGenerator::eParamRateSynced, 0.0f);
    double position = 0.0;
    for (int b = 0; b < 20; ++b)
    {
        ModuleProcessContext context;
        context.numFrames = 4096;
        context.tempo = 300.0f;
        context.songPosition = static_cast<float>(position);
        context.isPlaying = 1;
        RunModuleBlock(clock, context);
        EXPECT_TRUE(clock.IsTicked()) << b;
        EXPECT_EQ(clock.GetNumSteps(), 1u);
        position += 4096 * 300.0 / 60.0 / static_cast<double>(kSampleRate);
    }
}

TEST_F(BarReseterTest, NewLengthAppliesInTheSameBlock)
{
    SetLength(14); // 16 bars
    EXPECT_EQ(TickedBlocks(400), std::vector<int>{0});
    // The next block passes beat 8 (two bars): with one bar set just before it, it ticks.
    SetLength(8);
    EXPECT_TRUE(RunBlock());
    EXPECT_FALSE(RunBlock());
}

TEST_F(BarReseterTest, TransportStartedMidBarWaitsForTheBarLine)
{
    SetLength(8);
    mPlaying = false;
    mPosition = 6.0;
    TickedBlocks(50);
    mPlaying = true;
    // Beat 8 is 2 beats (100 blocks) after beat 6; starting between bar lines is no boundary.
    EXPECT_EQ(TickedBlocks(300), (std::vector<int>{100}));
}

TEST_F(BarReseterTest, StoppedTransportRunsOnAtTheTempo)
{
    SetLength(8);
    mPlaying = false;
    const std::vector<int> ticked = TickedBlocks(1000);
    ASSERT_GE(ticked.size(), 4u);
    for (size_t i = 1; i < ticked.size(); ++i)
        EXPECT_NEAR(ticked[i] - ticked[i - 1], 200, 1) << i;
}

TEST_F(BarReseterTest, RestartIsFollowedOnlyWithHardFollow)
{
    SetLength(8);
    RunBlock();
    mClock.Restart();
    RunBlock();
    EXPECT_FALSE(mClock.IsRestartFollowed());

    mClock.SetParamNormalized(IGenerator::eParamSppHardFollow, 1.0f);
    RunBlock();
    EXPECT_FALSE(mClock.IsRestartFollowed());
    mClock.Restart();
    RunBlock();
    EXPECT_TRUE(mClock.IsRestartFollowed());
    RunBlock();
    EXPECT_FALSE(mClock.IsRestartFollowed());
}

TEST_F(BarReseterTest, OffGridValuesSelectTheLengthTheyReport)
{
    // Normalised values between the grid points: the length applied is the one of the index the
    // parameter reports, and so is the synced type's factor.
    const float kBarPeriods[] = {1.0f / 16, 0.125f, 3.0f / 16, 0.25f, 0.375f, 0.5f, 0.75f, 0.875f,
                                 1.0f,      1.5f,   2.0f,      3.0f,  4.0f,   8.0f, 16.0f};
    const float kTypeFactors[] = {1.0f, 2.0f / 3.0f, 1.5f}; // straight, triplet, dotted
    for (float normalized = 0.0f; normalized <= 1.0f; normalized += 0.0137f)
    {
        mClock.SetParamNormalized(IGenerator::eParamRateSynced, normalized);
        mClock.SetParamNormalized(IGenerator::eParamRateSyncedType, normalized);
        RunBlock();
        const float index = mClock.GetParam(IGenerator::eParamRateSynced).GetPlainValue();
        const float type = mClock.GetParam(IGenerator::eParamRateSyncedType).GetPlainValue();
        ASSERT_GE(index, 0.0f);
        ASSERT_LE(index, 14.0f);
        EXPECT_EQ(index, std::floor(index));
        ASSERT_LT(type, 3.0f);
        const float factor = kTypeFactors[static_cast<size_t>(type)];
        EXPECT_FLOAT_EQ(mClock.GetCurrentRate(), kBarPeriods[static_cast<size_t>(index)] * factor)
            << normalized;
        EXPECT_EQ(mClock.GetSyncFactor(), factor) << normalized;
    }
}

TEST_F(BarReseterTest, BlocksDoNotAllocate)
{
    if (!::Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable";
    SetLength(3);
    RunBlock();
    ::Talvesk::Test::ScopedAllocationCheck check;
    int ticks = 0;
    for (int b = 0; b < 500; ++b)
        ticks += RunBlock() ? 1 : 0;
    EXPECT_EQ(check.Count(), 0u);
    EXPECT_GT(ticks, 0);
}
} // namespace
} // namespace Talvesk::dsp
