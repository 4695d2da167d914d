// Steady blocks (nothing changed, one step per block) skip the module protocol, one at a time or
// several in a row (unread ones in one loop): the clock must come out bit for bit where the
// protocol leaves it, through
// tempo changes, parameter changes, transport starts and stops, song-position jumps and
// restarts, and a block that is not steady must be refused untouched.
#include "processorsdk/tests/dsp/generators/GeneratorHost.h"
#include "processorsdk/tools/dsp/generators/IGenerator.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
using Test::ClockDifference;
using Test::GeneratorHost;
using Test::MakeFree;
using Test::MakeSynced;
using Test::SteadyTraceGenerator;

struct SteadyCase
{
    const char* name;
    std::function<void(IGenerator&)> setUp;
    bool outputsInUse;
    bool takesSteadyBlocks;
};

void SteadyControlRate(IGenerator& ioGenerator)
{
    ioGenerator.SetParamValue(IGenerator::eParamControlRate, 1.0f);
}

const std::vector<SteadyCase>& SteadyCases()
{
    static const std::vector<SteadyCase> cases = {
        {"free loop at control rate",
         [](IGenerator& g)
         {
             MakeFree(g, 1, 37.3f);
             SteadyControlRate(g);
         },
         true, true},
        {"free loop, outputs unread", [](IGenerator& g) { MakeFree(g, 1, 0.9f); }, false, true},
        {"free loop from late in the cycle, outputs unread",
         [](IGenerator& g)
         {
             MakeFree(g, 1, 17.0f);
             g.SetParamValue(IGenerator::eParamPhaseInit, 359.0f);
         },
         false, true},
        // Runs of unread blocks step the phase between wraps and cycle starts in a loop of
        // their own: fast rates wrap every few blocks, start phases put the cycle starts early,
        // mid-cycle or just after the wrap, and the slowest rates barely move.
        {"free loop near the top rate, outputs unread",
         [](IGenerator& g) { MakeFree(g, 1, 99.7f); }, false, true},
        {"free loop from mid-cycle, outputs unread",
         [](IGenerator& g)
         {
             MakeFree(g, 1, 61.0f);
             g.SetParamValue(IGenerator::eParamPhaseInit, 180.0f);
         },
         false, true},
        {"free loop from just past the start, outputs unread",
         [](IGenerator& g)
         {
             MakeFree(g, 1, 43.0f);
             g.SetParamValue(IGenerator::eParamPhaseInit, 0.001f);
         },
         false, true},
        {"free loop from just before the end, outputs unread",
         [](IGenerator& g)
         {
             MakeFree(g, 1, 29.0f);
             g.SetParamValue(IGenerator::eParamPhaseInit, 359.999f);
         },
         false, true},
        {"free loop at a crawl, outputs unread", [](IGenerator& g) { MakeFree(g, 1, 0.001f); },
         false, true},
        {"free loop at rest, outputs unread", [](IGenerator& g) { MakeFree(g, 1, 0.0f); }, false,
         true},
        {"one-shot, outputs unread",
         [](IGenerator& g)
         {
             MakeFree(g, 0, 11.0f);
             g.SetParamValue(IGenerator::eParamPhaseInit, 45.0f);
         },
         false, true},
        {"synced loop, outputs unread", [](IGenerator& g) { MakeSynced(g, 1, 4, 2.0f); }, false,
         true},
        {"free, locked mode, outputs unread, tracked",
         [](IGenerator& g)
         {
             MakeFree(g, 2, 6.1f);
             g.SetParamNormalized(IGenerator::eParamKbTracking, 1.0f);
             g.SetParamValue(IGenerator::eParamKbTrackingAmount, 50.0f);
             g.SetParamValue(IGenerator::eParamKbTrackingFreq, 311.0f);
         },
         false, true},
        {"one-shot at control rate",
         [](IGenerator& g)
         {
             MakeFree(g, 0, 13.0f);
             SteadyControlRate(g);
             g.SetParamValue(IGenerator::eParamPhaseInit, 90.0f);
         },
         true, true},
        {"synced loop at control rate",
         [](IGenerator& g)
         {
             MakeSynced(g, 1, 7, 0.0f);
             SteadyControlRate(g);
         },
         true, true},
        {"locked to the transport, outputs unread",
         [](IGenerator& g) { MakeSynced(g, 2, 5, 1.0f); }, false, true},
        {"locked, following the song position",
         [](IGenerator& g)
         {
             MakeSynced(g, 2, 9, 2.0f);
             g.SetParamValue(IGenerator::eParamSppHardFollow, 1.0f);
         },
         false, true},
        {"keyboard tracking at control rate",
         [](IGenerator& g)
         {
             MakeSynced(g, 1, 6, 1.0f);
             SteadyControlRate(g);
             g.SetParamNormalized(IGenerator::eParamKbTracking, 1.0f);
             g.SetParamValue(IGenerator::eParamKbTrackingAmount, 80.0f);
             g.SetParamValue(IGenerator::eParamKbTrackingFreq, 523.25f);
         },
         true, true},
        {"swing at control rate",
         [](IGenerator& g)
         {
             MakeSynced(g, 1, 7, 0.0f);
             SteadyControlRate(g);
             g.SetParamValue(IGenerator::eParamSwing, 66.0f);
         },
         true, true},
        // Swing bends the phase inside the block: every sample keeps its step.
        {"swing, outputs unread",
         [](IGenerator& g)
         {
             MakeFree(g, 1, 4.0f);
             g.SetParamValue(IGenerator::eParamSwing, 60.0f);
         },
         false, false},
        // Every sample is a step.
        {"free loop with read outputs", [](IGenerator& g) { MakeFree(g, 1, 3.0f); }, true, false},
    };
    return cases;
}

// The same script for both; after every stretch the clocks must agree. Answers the blocks the
// steady one took the steady way. Runs of 0: one RunSteadyBlock at a time.
size_t RunSteadyScript(IGenerator& ioProtocol, GeneratorHost& ioProtocolHost, IGenerator& ioSteady,
                       GeneratorHost& ioSteadyHost, uint32_t inRun)
{
    size_t steady = 0;
    const auto both = [&](const std::function<void(IGenerator&, GeneratorHost&)>& inChange)
    {
        inChange(ioProtocol, ioProtocolHost);
        inChange(ioSteady, ioSteadyHost);
    };
    const auto play = [&](size_t inBlocks, const char* inStage)
    {
        ioProtocolHost.Run(ioProtocol, inBlocks);
        if (inRun == 0)
            for (size_t b = 0; b < inBlocks; ++b)
                steady += ioSteadyHost.RunSteadyBlock(ioSteady) ? 1u : 0u;
        else
            steady += ioSteadyHost.RunSteady(ioSteady, inBlocks, inRun);
        EXPECT_EQ(ClockDifference(ioProtocol, ioSteady), "") << inStage;
    };
    play(45, "start");
    both([](IGenerator&, GeneratorHost& h) { h.tempo = 97.5f; });
    play(40, "tempo change");
    both([](IGenerator& g, GeneratorHost&)
         { g.SetParamValue(IGenerator::eParamRateUnSynced, 5.5f); });
    play(33, "rate change");
    both([](IGenerator&, GeneratorHost& h) { h.playing = true; });
    play(20, "transport running");
    both([](IGenerator&, GeneratorHost& h) { h.holdPosition = true; });
    play(21, "transport running, position held");
    both(
        [](IGenerator&, GeneratorHost& h)
        {
            h.playing = false;
            h.holdPosition = false;
        });
    play(30, "transport stopped");
    both([](IGenerator&, GeneratorHost& h) { h.songPosition = 0.25f; });
    play(30, "position moved back while stopped");
    both([](IGenerator& g, GeneratorHost&) { g.SetParamValue(IGenerator::eParamGateIn, 1.0f); });
    play(17, "gate");
    both([](IGenerator& g, GeneratorHost&) { g.SetParamValue(IGenerator::eParamGateIn, 0.0f); });
    play(60, "after the gate");
    return steady;
}

TEST(GeneratorSteadyBlocks, OneOrSeveralAtATimeLeaveTheClockWhereTheProtocolLeavesIt)
{
    for (const SteadyCase& c : SteadyCases())
    {
        for (const uint32_t run : {0u, 1u, 3u, 8u, 13u, 64u})
        {
            SCOPED_TRACE(testing::Message() << c.name << ", runs of " << run);
            SteadyTraceGenerator protocol;
            SteadyTraceGenerator steady;
            GeneratorHost protocolHost(44100.0f, 64);
            GeneratorHost steadyHost(44100.0f, 64);
            for (auto* g : {&protocol, &steady})
            {
                c.setUp(*g);
                g->SetOutputsInUse(c.outputsInUse);
            }
            protocolHost.Initialize(protocol);
            steadyHost.Initialize(steady);
            const size_t steadyBlocks =
                RunSteadyScript(protocol, protocolHost, steady, steadyHost, run);
            if (c.takesSteadyBlocks)
                EXPECT_GT(steadyBlocks, 150u);
            else
                EXPECT_EQ(steadyBlocks, 0u);
            // Every step the outputs were rendered from, and the last block's outputs.
            EXPECT_EQ(steady.phases, protocol.phases);
            EXPECT_EQ(steady.cycleStarts, protocol.cycleStarts);
            EXPECT_EQ(steady.cycleCounts, protocol.cycleCounts);
            if (run <= 1)
            {
                EXPECT_EQ(steadyHost.Output(0), protocolHost.Output(0));
            }
        }
    }
}

// A steady generator that sets one of its clock parameters inside the block of one step.
class SettingGenerator : public SteadyTraceGenerator
{
public:
    bool GenerateBlock(ModuleProcessContext& ioContext) override
    {
        SteadyTraceGenerator::GenerateBlock(ioContext);
        if (++blocks == setAtBlock)
            SetParamValue(param, value);
        return true;
    }
    uint32_t blocks = 0;
    uint32_t setAtBlock = 0;
    uint32_t param = 0;
    float value = 0.0f;
};

// Between single steady blocks the rate input may move, lose its connection, the outputs may
// gain or lose their readers, and a block may set a parameter the rate or the tracking reads
// straight: each such block must step as the protocol steps it, with the rate it reads.
TEST(GeneratorSteadyBlocks, ASingleSteadyBlockRereadsWhatMovedSinceTheLastOne)
{
    struct InputCase
    {
        const char* name;
        std::function<void(IGenerator&)> setUp;
        bool controlRate;
        uint32_t param; // set inside a block: the free rate or the tracking amount
        float value;
    };
    const std::vector<InputCase> cases = {
        {"free at control rate", [](IGenerator& g) { MakeFree(g, 1, 9.0f); }, true,
         IGenerator::eParamRateUnSynced, 23.0f},
        {"free, outputs unread", [](IGenerator& g) { MakeFree(g, 1, 3.5f); }, false,
         IGenerator::eParamRateUnSynced, 23.0f},
        {"synced at control rate", [](IGenerator& g) { MakeSynced(g, 1, 8, 0.0f); }, true,
         IGenerator::eParamRateUnSynced, 23.0f},
        {"tracked at control rate",
         [](IGenerator& g)
         {
             MakeFree(g, 1, 7.0f);
             g.SetParamNormalized(IGenerator::eParamKbTracking, 1.0f);
             g.SetParamValue(IGenerator::eParamKbTrackingAmount, 40.0f);
             g.SetParamValue(IGenerator::eParamKbTrackingFreq, 440.0f);
         },
         true, IGenerator::eParamKbTrackingAmount, 90.0f},
    };
    // The steady one through RunSteadyBlocks one block at a time, or through RunSteadyBlock.
    for (const InputCase& c : cases)
        for (const bool single : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.name << (single ? ", RunSteadyBlock" : ""));
            SettingGenerator protocol;
            SettingGenerator steady;
            GeneratorHost protocolHost(48000.0f, 32);
            GeneratorHost steadyHost(48000.0f, 32);
            for (SettingGenerator* g : {&protocol, &steady})
            {
                c.setUp(*g);
                g->SetRateInput(IGenerator::eRateInputPerBlock, 0);
                if (c.controlRate)
                    SteadyControlRate(*g);
                g->SetOutputsInUse(c.controlRate);
                g->param = c.param;
                g->value = c.value;
            }
            protocolHost.Initialize(protocol);
            steadyHost.Initialize(steady);
            size_t steadyBlocks = 0;
            const auto play = [&](size_t inBlocks, const char* inStage)
            {
                for (size_t b = 0; b < inBlocks; ++b)
                {
                    protocolHost.Run(protocol, 1);
                    steadyBlocks += single ? (steadyHost.RunSteadyBlock(steady) ? 1u : 0u)
                                           : steadyHost.RunSteady(steady, 1, 1);
                    ASSERT_EQ(ClockDifference(protocol, steady), "") << inStage << ", block " << b;
                    ASSERT_EQ(protocol.GetRateBuffer()[0], steady.GetRateBuffer()[0])
                        << inStage << ", block " << b;
                }
            };
            const auto both =
                [&](const std::function<void(SettingGenerator&, GeneratorHost&)>& inDo)
            {
                inDo(protocol, protocolHost);
                inDo(steady, steadyHost);
            };
            play(10, "start");
            both([](SettingGenerator&, GeneratorHost& h) { h.ConnectInput(0, 0.2f); });
            play(10, "rate input connected");
            both([](SettingGenerator&, GeneratorHost& h) { h.ConnectInput(0, -0.05f); });
            play(10, "rate input moved");
            both([](SettingGenerator&, GeneratorHost& h) { h.ConnectInput(0, -0.0f); });
            play(10, "rate input at minus zero");
            both([](SettingGenerator&, GeneratorHost& h) { h.DisconnectInput(0); });
            play(10, "rate input disconnected");
            both([&](SettingGenerator& g, GeneratorHost&) { g.SetOutputsInUse(!c.controlRate); });
            play(10, "readers switched");
            both([&](SettingGenerator& g, GeneratorHost&) { g.SetOutputsInUse(c.controlRate); });
            play(10, "readers switched back");
            both(
                [](SettingGenerator& g, GeneratorHost& h)
                {
                    h.ConnectInput(0, 0.1f);
                    g.setAtBlock = g.blocks + 3;
                });
            play(10, "a clock parameter set inside a block");
            EXPECT_GT(steadyBlocks, 50u);
            EXPECT_EQ(steady.phases, protocol.phases);
        }
}

// A held free clock steps by its rate over the sample rate, times the block and the keyboard
// tracking factor, as they are at that block: a steady block after any of them moved steps by
// the new amount, not by the one worked out for the blocks before.
TEST(GeneratorSteadyBlocks, AFreeClockStepsByTheRateSampleRateAndTrackingOfItsBlock)
{
    struct Stage
    {
        const char* what;
        float sampleRate;
        float trackedHz; // 0: tracking off
        float rateHz;
        double advance; // cycles per 48-frame block
    };
    // Tracking at 100 % an octave above middle C doubles the rate.
    const Stage stages[] = {
        {"untracked at 48 kHz", 48000.0f, 0.0f, 10.0f, 0.01},
        {"untracked at 96 kHz", 96000.0f, 0.0f, 10.0f, 0.005},
        {"an octave above middle C", 96000.0f, 523.2511f, 10.0f, 0.01},
        {"two octaves above", 96000.0f, 1046.5023f, 10.0f, 0.02},
        {"the same at 48 kHz", 48000.0f, 1046.5023f, 10.0f, 0.04},
        {"a faster rate", 48000.0f, 0.0f, 30.0f, 0.03},
    };
    // Unread, a block is one step of its length; read, one step a sample.
    for (const bool read : {false, true})
        for (const bool single : {false, true})
        {
            SteadyTraceGenerator g;
            MakeFree(g, 1, stages[0].rateHz);
            g.SetParamValue(IGenerator::eParamKbTrackingAmount, 100.0f);
            g.SetOutputsInUse(read);
            float hostRate = 0.0f;
            GeneratorHost host48(48000.0f, 48);
            GeneratorHost host96(96000.0f, 48);
            for (const Stage& stage : stages)
            {
                SCOPED_TRACE(testing::Message() << stage.what << (read ? ", read" : ", unread")
                                                << (single ? ", RunSteadyBlock" : ""));
                GeneratorHost& host = stage.sampleRate == 48000.0f ? host48 : host96;
                if (stage.sampleRate != hostRate)
                {
                    host.Initialize(g);
                    hostRate = stage.sampleRate;
                }
                g.SetParamNormalized(IGenerator::eParamKbTracking,
                                     stage.trackedHz > 0.0f ? 1.0f : 0.0f);
                if (stage.trackedHz > 0.0f)
                    g.SetParamValue(IGenerator::eParamKbTrackingFreq, stage.trackedHz);
                g.SetParamValue(IGenerator::eParamRateUnSynced, stage.rateHz);
                // The blocks that take the new values by the protocol, then steady ones.
                host.Run(g, 2);
                size_t steadyBlocks = 0;
                for (int b = 0; b < 12; ++b)
                {
                    const double before = g.GetFreePhase();
                    steadyBlocks +=
                        single ? (host.RunSteadyBlock(g) ? 1u : 0u) : host.RunSteady(g, 1, 1);
                    double advance = g.GetFreePhase() - before;
                    if (advance < 0.0)
                        advance += 1.0;
                    ASSERT_NEAR(advance, stage.advance, stage.advance * 1e-4) << "block " << b;
                }
                // Read at audio rate, the blocks go by the protocol: the same steps.
                EXPECT_EQ(steadyBlocks, read ? 0u : 12u);
            }
        }
}

// A generator whose preparation has a share of its own does not take steady blocks unless it
// says what that share is.
TEST(GeneratorSteadyBlocks, AGeneratorWithoutASteadyPreparationIsRefusedUntouched)
{
    Talvesk::Test::TraceGenerator generator;
    MakeFree(generator, 1, 2.0f);
    SteadyControlRate(generator);
    GeneratorHost host;
    host.Initialize(generator);
    host.Run(generator, 3);
    EXPECT_EQ(host.RunSteady(generator, 10, 4), 0u);
    // Every block went by the protocol, one step each.
    EXPECT_EQ(generator.phases.size(), 13u);
}
} // namespace
} // namespace Talvesk::dsp
