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
// steady one took the steady way.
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
        for (const uint32_t run : {1u, 3u, 8u, 13u})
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
            if (run == 1)
            {
                EXPECT_EQ(steadyHost.Output(0), protocolHost.Output(0));
            }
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
