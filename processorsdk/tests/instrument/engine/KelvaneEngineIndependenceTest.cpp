// Engines of one process share their read-only parts (parameter tables, curves, mappings) but
// nothing they write: every parameter of one engine changed while another plays leaves the other
// playing and reading back exactly what an engine alone would.
#include "processorsdk/tests/instrument/engine/KelvaneEngineRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
constexpr float kRate = 48000.0f;
constexpr int kBlocks = 80;

std::vector<std::optional<float>> ReadAll(KelvaneEngineRig& ioRig)
{
    std::vector<std::optional<float>> values(KelvaneAdapter::kParameterCount);
    for (uint32_t id = 0; id < KelvaneAdapter::kParameterCount; ++id)
    {
        float value = 0.0f;
        if (ioRig.Adapter().GetParamValue(id, &value))
            values[id] = value;
    }
    return values;
}

void Play(KelvaneEngineRig& ioRig, int inBlock, std::vector<float>& ioOut)
{
    if (inBlock == 1)
        ioRig.NoteOn(60);
    if (inBlock == kBlocks / 2)
        ioRig.NoteOff(60);
    ioRig.Block();
    ioOut.insert(ioOut.end(), ioRig.LastLeft().begin(), ioRig.LastLeft().end());
}

TEST(KelvaneEngineIndependenceTest, WritesToOneEngineLeaveAnotherAsIfAlone)
{
    const ScopedSeedVariable seed("11");
    std::vector<float> alone;
    std::vector<std::optional<float>> aloneValues;
    {
        KelvaneEngineRig rig(kRate);
        rig.ApplySawPatch();
        for (int b = 0; b < kBlocks; ++b)
            Play(rig, b, alone);
        aloneValues = ReadAll(rig);
    }

    KelvaneEngineRig changed(kRate);
    KelvaneEngineRig untouched(kRate);
    changed.ApplySawPatch();
    untouched.ApplySawPatch();
    std::vector<float> changedOut;
    std::vector<float> untouchedOut;
    for (int b = 0; b < kBlocks; ++b)
    {
        // Every parameter moved away from where it stands, twice while the note plays.
        if (b == 2 || b == kBlocks / 4)
            for (uint32_t id = 0; id < KelvaneAdapter::kParameterCount; ++id)
            {
                float value = 0.0f;
                if (changed.Adapter().GetParamValue(id, &value))
                    changed.SetId(id, value < 0.5f ? 1.0f - 0.5f * value : 0.5f * value);
            }
        Play(changed, b, changedOut);
        Play(untouched, b, untouchedOut);
    }

    float peak = 0.0f;
    for (const float sample : alone)
        peak = std::max(peak, std::fabs(sample));
    ASSERT_GT(peak, 0.05f); // the note sounds: equal renders are not two silences
    ASSERT_EQ(untouchedOut.size(), alone.size());
    EXPECT_EQ(untouchedOut, alone);
    EXPECT_EQ(ReadAll(untouched), aloneValues);
    // The writes did reach the engine they were made to.
    EXPECT_NE(changedOut, alone);
    EXPECT_NE(ReadAll(changed), aloneValues);
}

TEST(KelvaneEngineIndependenceTest, EnginesBuiltOnSeveralThreadsAtOncePlayAsOneBuiltAlone)
{
    // Engines built at the same time fill and read the process's kept tables (parameter tables,
    // parts, rate tables, the start-phase tables) together: each must come out, play and read
    // back as an engine of the same seed built alone afterwards.
    const ScopedSeedVariable seed("23");
    constexpr int kThreads = 4;
    std::vector<std::vector<float>> outs(kThreads);
    std::vector<std::vector<std::optional<float>>> values(kThreads);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                try
                {
                    KelvaneEngineRig rig(kRate);
                    rig.ApplySawPatch();
                    for (int b = 0; b < kBlocks; ++b)
                        Play(rig, b, outs[static_cast<size_t>(t)]);
                    values[static_cast<size_t>(t)] = ReadAll(rig);
                }
                catch (...)
                {
                    ++failures;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_EQ(failures.load(), 0);

    std::vector<float> alone;
    KelvaneEngineRig rig(kRate);
    rig.ApplySawPatch();
    for (int b = 0; b < kBlocks; ++b)
        Play(rig, b, alone);
    float peak = 0.0f;
    for (const float sample : alone)
        peak = std::max(peak, std::fabs(sample));
    ASSERT_GT(peak, 0.05f);
    const std::vector<std::optional<float>> aloneValues = ReadAll(rig);
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(outs[static_cast<size_t>(t)], alone) << "thread " << t;
        EXPECT_EQ(values[static_cast<size_t>(t)], aloneValues) << "thread " << t;
    }
}
} // namespace
} // namespace Talvesk::Processor::Test
