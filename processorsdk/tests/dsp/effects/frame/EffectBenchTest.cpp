// The shared effect bench: the tests of every effect stand on it, so its block length,
// transport, channel wiring and checks are proven here on a probe module.
#include "processorsdk/tests/support/EffectBench.h"

#include "processorsdk/tools/dsp/UnitModule.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Talvesk::Test
{
namespace
{
// Copies input 0 to output 0 and, unless told to leave it, to output 1; records what it saw.
class ProbeModule : public dsp::UnitModule
{
public:
    // Three inputs and two outputs: input 0 is audio and input 2 serves as the modulation slot.
    // The base class puts the module name before each parameter name, giving "Probe_Gain".
    ProbeModule() : UnitModule("Probe", 3, 2, std::vector<std::string>{"Gain", "Skip"}) {}

    void SetProcessingSetup(float, uint32_t inBlockSize) override { setupBlock = inBlockSize; }
    void Reset(bool) override {}
    // With Skip at 0.5 or more this returns false, which the bench must count as a skipped block
    // with silent output.
    bool PrepareBlock(dsp::ModuleProcessContext&) override
    {
        return mParams[1].GetPlainValue() < 0.5f;
    }
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        // These vectors grow inside the process path, so a test that counts allocations has to
        // reserve their space beforehand.
        tempos.push_back(ioContext.tempo);
        positions.push_back(ioContext.songPosition);
        frames.push_back(ioContext.numFrames);
        modulationSeen = dsp::IsModulationConnected(ioContext, 2);
        // Serves as a counter-check: an ordinary audio input must not be reported as modulation.
        audioLooksModulated = dsp::IsModulationConnected(ioContext, 0);
        const float gain = mParams[0].GetPlainValue();
        const float* in = ioContext.Input(0);
        for (uint32_t c = 0; c < ioContext.numOutputs; ++c)
        {
            float* out = ioContext.Output(c);
            // Leaves the buffer untouched, so whatever the bench had put there stays visible to
            // the caller. The null check comes first because an output may be switched off
            // entirely.
            if (out == nullptr || (c == 1 && leaveSecondOutput))
                continue;
            // A missing input yields zeros, which keeps an absent channel distinct from an output
            // that was never written.
            for (uint32_t i = 0; i < ioContext.numFrames; ++i)
                out[i] = in != nullptr ? gain * in[i] : 0.0f;
        }
        // Makes exactly one allocation per block; the previous object is released by the
        // assignment. Keeping it in a member matters, since a compiler may remove an allocation
        // that never leaves the function.
        if (allocate)
            held = std::make_unique<int>(1);
        return true;
    }

    uint32_t setupBlock = 0;
    // The three vectors gain one entry per ProcessBlock call and are never cleared here, so a test
    // that renders twice must clear them itself or count both runs.
    std::vector<float> tempos;
    std::vector<float> positions;
    std::vector<uint32_t> frames;
    bool modulationSeen = false;
    bool audioLooksModulated = false;
    bool leaveSecondOutput = false;
    bool allocate = false;
    std::unique_ptr<int> held;
};

TEST(EffectsBench, BlockLengthFollowsTheEngineRule)
{
    struct Case
    {
        float rate;
        uint32_t block;
    };
    // The default block is the whole number of samples in one millisecond: 44.1 becomes 44 at 44.1
    // kHz.
    for (const Case& c :
         {Case{44100.0f, 44}, Case{48000.0f, 48}, Case{96000.0f, 96}, Case{192000.0f, 192}})
    {
        EXPECT_EQ(EngineBlockSize(c.rate), c.block);
        EffectBench bench({.sampleRate = c.rate});
        EXPECT_EQ(bench.BlockSize(), c.block);
        ProbeModule probe;
        bench.Initialize(probe);
        EXPECT_EQ(probe.setupBlock, c.block);
    }
    // An explicit block size takes precedence over the rule, which would have given 48.
    EffectBench fixed({.sampleRate = 48000.0f, .blockSize = 64});
    EXPECT_EQ(fixed.BlockSize(), 64u);
}

TEST(EffectsBench, RendersWholeSignalsBlockByBlock)
{
    EffectBench bench({.sampleRate = 44100.0f});
    ProbeModule probe;
    bench.Initialize(probe);
    probe.SetParamValue(0, 2.0f);
    const std::vector<float> input = Noise(1000, 3);
    const RenderResult result = bench.Render(probe, {InputChannel::Audio(input)});
    ASSERT_EQ(result.outputs.size(), 2u);
    ASSERT_EQ(result.Channel(0).size(), input.size());
    // Rounds up: 1043 / 44 gives 23 blocks. The first 22 cover 968 samples, and the last holds the
    // remaining 32.
    EXPECT_EQ(result.blocks, (1000u + 43u) / 44u);
    EXPECT_EQ(result.skippedBlocks, 0u);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ(result.Channel(0)[i], 2.0f * input[i]) << i;
    // The module is given full blocks even at the end of the signal; the result is cut back to the
    // input length of 1000 afterwards.
    for (const uint32_t n : probe.frames)
        EXPECT_EQ(n, 44u);
    // The second argument is the index to start from, not a length: from 990 to the end of 1000
    // samples leaves 10.
    EXPECT_EQ(result.Tail(0, 990).size(), 10u);
    EXPECT_TRUE(IsHealthy(result.Channel(1), 2.0));
}

TEST(EffectsBench, TransportAdvancesWhilePlaying)
{
    EffectBench bench(
        {.sampleRate = 48000.0f, .tempo = 150.0f, .songPosition = 8.0f, .playing = true});
    ProbeModule probe;
    bench.Initialize(probe);
    bench.Render(probe, {InputChannel::Audio(std::vector<float>(48 * 10, 0.0f))});
    ASSERT_EQ(probe.positions.size(), 10u);
    for (size_t b = 0; b < 10; ++b)
    {
        EXPECT_EQ(probe.tempos[b], 150.0f);
        // A block lasts 1 ms, and 150 beats per minute are 2.5 per second, so the position moves
        // by 0.0025 per block. The module sees the value at the block's start: 8 in block 0 and
        // 8.0225 in block 9.
        EXPECT_NEAR(probe.positions[b], 8.0 + b * 48.0 / 48000.0 * 150.0 / 60.0, 1e-5);
    }
    // A second render continues; a stopped transport keeps its position.
    bench.SetTransport(90.0f, 2.0f, false);
    // Removes the ten entries of the first render so that the exact comparison below sees only the
    // new ones.
    probe.positions.clear();
    bench.Render(probe, {InputChannel::Audio(std::vector<float>(96, 0.0f))});
    EXPECT_EQ(probe.positions, (std::vector<float>{2.0f, 2.0f}));
}

TEST(EffectsBench, OnlyModulationInputsCountAsConnected)
{
    EffectBench bench;
    ProbeModule probe;
    bench.Initialize(probe);
    const std::vector<float> audio(96, 0.5f);
    bench.Render(probe, {InputChannel::Audio(audio), InputChannel::Absent(),
                         InputChannel::Modulation(0.25f)});
    EXPECT_TRUE(probe.modulationSeen);
    EXPECT_FALSE(probe.audioLooksModulated);
    // The same module renders again with the slot present but unrouted. The probe rewrites its
    // flag in each block, so the earlier true cannot linger.
    bench.Render(probe,
                 {InputChannel::Audio(audio), InputChannel::Absent(), InputChannel::Unrouted()});
    EXPECT_FALSE(probe.modulationSeen);
}

TEST(EffectsBench, UnwrittenOutputsAndNullOutputsAreVisible)
{
    EffectBench bench;
    ProbeModule probe;
    probe.leaveSecondOutput = true;
    bench.Initialize(probe);
    const std::vector<float> audio = Noise(480);
    RenderResult result = bench.Render(probe, {InputChannel::Audio(audio)});
    EXPECT_TRUE(IsHealthy(result.Channel(0)));
    // An output that nobody wrote must fail the health check. Otherwise a module that forgets a
    // channel would look as if it produced silence.
    EXPECT_FALSE(IsHealthy(result.Channel(1)));

    RenderOptions options;
    // Output 1 is passed as null here, so the module has to cope with it and the result holds an
    // empty channel instead of samples.
    options.nullOutputs = {1};
    result = bench.Render(probe, {InputChannel::Audio(audio)}, options);
    EXPECT_TRUE(result.Channel(1).empty());
    EXPECT_TRUE(IsHealthy(result.Channel(0)));
}

TEST(EffectsBench, SkippedBlocksAreCountedAndParameterChangesLandBetweenBlocks)
{
    EffectBench bench;
    ProbeModule probe;
    bench.Initialize(probe);
    probe.SetParamValue(0, 1.0f);
    RenderOptions options;
    options.beforeBlock = [](dsp::Module& ioModule, size_t inFrame)
    {
        auto& module = static_cast<ProbeModule&>(ioModule);
        // Frames 96 to 191 are blocks 2 and 3 of 48 samples, which explains the two skipped blocks
        // expected below.
        module.SetParamValue(1, inFrame >= 96 && inFrame < 192 ? 1.0f : 0.0f);
    };
    const RenderResult result =
        bench.Render(probe, {InputChannel::Audio(std::vector<float>(48 * 6, 1.0f))}, options);
    EXPECT_EQ(result.blocks, 6u);
    EXPECT_EQ(result.skippedBlocks, 2u);
    // A skipped block leaves silence.
    EXPECT_EQ(result.Channel(0)[100], 0.0f);
    // Sample 200 belongs to block 4, the first after the skipped stretch, and shows that
    // processing resumes at once.
    EXPECT_EQ(result.Channel(0)[200], 1.0f);
}

TEST(EffectsBench, CountsAllocationsInsideTheProcessPath)
{
    if (!AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    EffectBench bench;
    ProbeModule probe;
    // Each render adds ten entries, twenty in all, so room for 64 rules out vector growth that
    // would be counted as an allocation.
    probe.tempos.reserve(64);
    probe.positions.reserve(64);
    probe.frames.reserve(64);
    bench.Initialize(probe);
    RenderOptions options;
    options.countAllocations = true;
    const std::vector<float> audio(480, 0.0f);
    EXPECT_EQ(bench.Render(probe, {InputChannel::Audio(audio)}, options).processAllocations, 0u);
    probe.allocate = true;
    // The 480 samples make ten blocks with one allocation each. An exact count proves that the
    // bench adds none of its own.
    EXPECT_EQ(bench.Render(probe, {InputChannel::Audio(audio)}, options).processAllocations, 10u);
}

TEST(EffectsBench, FindsParametersByName)
{
    ProbeModule probe;
    EXPECT_EQ(ParamName(probe, 1), "Probe_Skip");
    // Both the bare name and the one with the module prefix must lead to the parameter.
    EXPECT_EQ(FindParam(probe, "Skip"), 1u);
    EXPECT_EQ(FindParam(probe, "Probe_Gain"), 0u);
    SetParamByName(probe, "Gain", 0.75f, ParamUnit::eNormalized);
    EXPECT_EQ(probe.GetParamNormalized(0), 0.75f);
    SetAllParamsNormalized(probe, 1.0f);
    EXPECT_EQ(probe.GetParamNormalized(1), 1.0f);
}

TEST(EffectsBench, MeasurementHelpers)
{
    const std::vector<float> a{1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_EQ(Delayed(a, 2), (std::vector<float>{0.0f, 0.0f, 1.0f, 2.0f}));
    EXPECT_EQ(MaxDifference(a, Delayed(a, 0)), 0.0);
    // The vectors differ in length, and only the common part counts: the differences are 0 and
    // 0.5.
    EXPECT_DOUBLE_EQ(MaxDifference(a, std::vector<float>{1.0f, 2.5f}), 0.5);
    std::vector<float> half(a);
    for (float& x : half)
        x *= 0.5f;
    // Half the amplitude is 20 * log10(0.5) = -6.0206 dB.
    EXPECT_NEAR(RelativeDb(half, a), -6.0206, 1e-3);
    // Ten samples give two full windows of 4; the remaining two samples are dropped and do not
    // form a shorter window.
    const std::vector<double> levels = WindowedRms(std::vector<float>(10, 2.0f), 4);
    EXPECT_EQ(levels, (std::vector<double>{2.0, 2.0}));
    std::vector<float> bad(8, 0.0f);
    bad[3] = std::nanf("");
    EXPECT_FALSE(IsHealthy(bad));
    // This value is below the smallest normal float, about 1.18e-38. Such subnormal numbers count
    // as unhealthy because they can slow down processing considerably.
    bad[3] = 1e-40f;
    EXPECT_FALSE(IsHealthy(bad));
    // A finite value can still fail by size: 200 exceeds the default limit but passes once the
    // caller raises it to 300.
    bad[3] = 200.0f;
    EXPECT_FALSE(IsHealthy(bad));
    EXPECT_TRUE(IsHealthy(bad, 300.0));
}
} // namespace
} // namespace Talvesk::Test
