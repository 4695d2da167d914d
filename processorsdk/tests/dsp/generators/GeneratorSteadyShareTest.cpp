// The framework's LFO and the function generators take steady blocks (their preparation has no
// share of its own when nothing changed), so a cloned voice of them at control rate skips the
// protocol: every block's output, every value it writes back (phase and value read-backs, gate
// out, segment feedback) and its clock must come out bit for bit as from the protocol, through
// gates, releases, loops, a sustain point moved while held, tempo and rate changes.
#include "processorsdk/tests/dsp/generators/GeneratorHost.h"
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/generators/FunctionGenerator.h"
#include "processorsdk/tools/dsp/generators/LFO.h"
#include "processorsdk/tools/dsp/generators/MultiPointEnvelope.h"
#include "processorsdk/tools/engine/ModuleCloner.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
using Test::ClockDifference;
using Test::GeneratorHost;
using Test::MakeFree;
using Test::MakeSynced;
using ShareEnvelope = MultiPointEnvelope<64>;
using ShareFunction = FunctionGenerator<64, 0>;
using ShareHelper = ShareFunction::Helper;
constexpr uint32_t kShareFirst = IGenerator::kParameterCount;

static_assert(RunsSteadyBlocks<LFO> && RunsSteadyBlocks<ShareEnvelope> && !RunsSteadyBlocks<Module>);

void SharePoints(IGenerator& ioGenerator, const std::vector<std::pair<float, float>>& inPoints,
            float inTension)
{
    ioGenerator.SetParamValue(kShareFirst + ShareHelper::eLastActivePointIndex,
                              static_cast<float>(inPoints.size() - 1));
    for (uint32_t k = 0; k < inPoints.size(); ++k)
    {
        ioGenerator.SetParamValue(kShareFirst + ShareHelper::ePointX + k, inPoints[k].first);
        ioGenerator.SetParamValue(kShareFirst + ShareHelper::ePointY + k, inPoints[k].second);
        if (k + 1 < inPoints.size())
            ioGenerator.SetParamValue(kShareFirst + ShareHelper::eTension + k, inTension);
    }
}

struct ShareCase
{
    const char* name;
    std::function<std::unique_ptr<IGenerator>()> make;
    uint32_t inputs;
    uint32_t outputs;
    // A change made in the middle of the held stretch (a sustain point moved while held).
    std::function<void(IGenerator&)> whileHeld;
};

std::unique_ptr<IGenerator> ShareLfo(int32_t inWave, const std::function<void(LFO&)>& inSetUp)
{
    auto lfo = std::make_unique<LFO>();
    lfo->SetParamValue(IGenerator::eParamControlRate, 1.0f);
    lfo->SetParamValue(LFO::eParamWaveform, static_cast<float>(inWave));
    inSetUp(*lfo);
    return lfo;
}

// Attack to 1 at 0.2, decay to 0.5 at 0.4 (point 3), release to 0 at the last point.
std::unique_ptr<IGenerator> ShareEnvelopeOf(const std::function<void(ShareEnvelope&)>& inSetUp)
{
    auto envelope = std::make_unique<ShareEnvelope>();
    envelope->SetParamValue(IGenerator::eParamControlRate, 1.0f);
    MakeFree(*envelope, 0, 3.0f);
    SharePoints(*envelope, {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.4f, 0.5f}, {1.0f, 0.0f}}, 0.0f);
    envelope->SetParamValue(ShareEnvelope::eParamSustainPoint, 3.0f);
    inSetUp(*envelope);
    return envelope;
}

const std::vector<ShareCase>& ShareCases()
{
    const auto none = [](IGenerator&) {};
    static const std::vector<ShareCase> cases = {
        {"LFO sine, free loop",
         [] { return ShareLfo(LFO::eWaveSine, [](LFO& g) { MakeFree(g, 1, 7.3f); }); }, 3, 2,
         none},
        {"LFO sample and hold, stereo, smoothed",
         []
         {
             return ShareLfo(LFO::eWaveSampleAndHold,
                            [](LFO& g)
                            {
                                MakeFree(g, 1, 19.0f);
                                g.SetParamValue(LFO::eParamStereo, 1.0f);
                                g.SetParamValue(LFO::eParamSmooth, 0.02f);
                                // Both draw the same values.
                                g.SetRandomSeed(4242);
                            });
         },
         3, 2, none},
        {"LFO square, synced, fading in",
         []
         {
             return ShareLfo(LFO::eWaveSquare,
                            [](LFO& g)
                            {
                                MakeSynced(g, 1, 6, 0.0f);
                                g.SetParamValue(LFO::eParamFade, 0.4f);
                            });
         },
         3, 2, none},
        {"LFO triangle, one-shot",
         [] { return ShareLfo(LFO::eWaveTriangle, [](LFO& g) { MakeFree(g, 0, 2.5f); }); }, 3,
         2, none},
        {"function, looping curve",
         []
         {
             auto function = std::make_unique<ShareFunction>("Function");
             function->SetParamValue(IGenerator::eParamControlRate, 1.0f);
             MakeFree(*function, 1, 4.0f);
             SharePoints(*function, {{0.0f, 0.2f}, {0.3f, 1.0f}, {0.7f, -0.4f}, {1.0f, 0.0f}}, 0.6f);
             return std::unique_ptr<IGenerator>(std::move(function));
         },
         2, 1, none},
        {"envelope, sustain and release",
         [] { return ShareEnvelopeOf([](ShareEnvelope&) {}); }, 2, 1, none},
        {"envelope, sustain point moved while held",
         [] { return ShareEnvelopeOf([](ShareEnvelope&) {}); }, 2, 1,
         [](IGenerator& g) { g.SetParamValue(kShareFirst + ShareHelper::ePointX + 2, 0.5f); }},
        {"envelope, looping between loop start and sustain",
         []
         {
             return ShareEnvelopeOf(
                 [](ShareEnvelope& g)
                 {
                     g.SetParamValue(ShareEnvelope::eParamLoopOn, 1.0f);
                     g.SetParamValue(ShareEnvelope::eParamLoopStartPoint, 2.0f);
                 });
         },
         2, 1, none},
        {"envelope, looping on the shifted last point",
         []
         {
             return ShareEnvelopeOf(
                 [](ShareEnvelope& g)
                 {
                     SharePoints(g, {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.4f, 0.5f}, {1.0f, 0.2f}}, -3.0f);
                     g.SetParamValue(ShareEnvelope::eParamSustainPoint, 4.0f);
                     g.SetParamValue(ShareEnvelope::eParamLoopOn, 1.0f);
                     g.SetParamValue(ShareEnvelope::eParamLoopStartPoint, 2.0f);
                 });
         },
         2, 1, none},
        {"envelope off, one-shot curve resting on its last point",
         []
         {
             return ShareEnvelopeOf([](ShareEnvelope& g)
                                 { g.SetParamValue(ShareEnvelope::eParamEnvMode, 0.0f); });
         },
         2, 1, none},
    };
    return cases;
}

// Where the two differ ("" when they agree bit for bit): clock, every parameter's plain value
// (the read-backs the generator writes among them).
std::string ShareDifference(IGenerator& inProtocol, IGenerator& inSteady)
{
    std::string difference = ClockDifference(inProtocol, inSteady);
    for (uint32_t i = 0; i < inProtocol.GetNumParams(); ++i)
        if (std::bit_cast<uint32_t>(inProtocol.GetParam(i).GetPlainValue()) !=
            std::bit_cast<uint32_t>(inSteady.GetParam(i).GetPlainValue()))
            difference += " parameter " + std::to_string(i);
    return difference;
}

TEST(GeneratorSteadyShare, SteadyBlocksLeaveOutputsValuesAndClockWhereTheProtocolLeavesThem)
{
    for (const ShareCase& c : ShareCases())
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<IGenerator> protocol = c.make();
        const std::unique_ptr<IGenerator> steady = c.make();
        GeneratorHost protocolHost(48000.0f, 48, c.inputs, c.outputs);
        GeneratorHost steadyHost(48000.0f, 48, c.inputs, c.outputs);
        protocolHost.Initialize(*protocol);
        steadyHost.Initialize(*steady);
        size_t steadyBlocks = 0;
        const auto both = [&](const std::function<void(IGenerator&)>& inChange)
        {
            inChange(*protocol);
            inChange(*steady);
        };
        const auto play = [&](size_t inBlocks, const char* inStage)
        {
            protocolHost.Run(*protocol, inBlocks);
            steadyBlocks += steadyHost.RunSteady(*steady, inBlocks, 1);
            EXPECT_EQ(ShareDifference(*protocol, *steady), "") << inStage;
        };
        play(120, "start");
        both([](IGenerator& g) { g.SetParamNormalized(IGenerator::eParamGateIn, 1.0f); });
        play(200, "gate on");
        both(c.whileHeld);
        play(300, "held");
        protocolHost.tempo = steadyHost.tempo = 97.0f;
        play(100, "tempo change");
        both([](IGenerator& g) { g.SetParamNormalized(IGenerator::eParamGateIn, 0.0f); });
        play(400, "released");
        both([](IGenerator& g) { g.SetParamValue(IGenerator::eParamRateUnSynced, 1.5f); });
        play(300, "rate change");
        both([](IGenerator& g) { g.SetParamNormalized(IGenerator::eParamGateIn, 1.0f); });
        play(150, "gate again");
        // Most blocks changed nothing; those went the steady way.
        EXPECT_GT(steadyBlocks, 1000u);
        for (uint32_t channel = 0; channel < c.outputs; ++channel)
        {
            const std::vector<float>& a = protocolHost.Output(channel);
            const std::vector<float>& b = steadyHost.Output(channel);
            ASSERT_EQ(a.size(), b.size());
            size_t differing = 0;
            for (size_t i = 0; i < a.size(); ++i)
                differing += std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i]);
            EXPECT_EQ(differing, 0u) << "output " << channel;
        }
    }
}

// A cloner of them hands a listed voice's steady block (or the mono voice's) to the voice
// itself: the same outputs and values as one generator run by the protocol, block after block.
TEST(GeneratorSteadyShare, ClonedVoicesTakeTheirSteadyBlocksAsTheProtocolRunsThem)
{
    using Cloner = engine::ModuleCloner<ShareEnvelope, 4, 1, 0>;
    const auto setUp = [](ShareEnvelope& ioEnvelope)
    {
        ioEnvelope.SetParamValue(IGenerator::eParamControlRate, 1.0f);
        MakeFree(ioEnvelope, 0, 3.0f);
        SharePoints(ioEnvelope, {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.4f, 0.5f}, {1.0f, 0.0f}}, 0.0f);
        ioEnvelope.SetParamValue(ShareEnvelope::eParamSustainPoint, 3.0f);
    };
    for (const bool polyphonic : {true, false})
    {
        SCOPED_TRACE(polyphonic ? "voice 2" : "mono voice");
        Cloner cloner("Functions");
        cloner.polyphonic = polyphonic;
        ShareEnvelope alone;
        for (uint32_t v = 0; v < 4; ++v)
            setUp(cloner.GetVoice(v));
        setUp(alone);
        constexpr uint32_t kFrames = 48;
        cloner.Initialize(48000.0f, kFrames);
        alone.Initialize(48000.0f, kFrames);
        // Five slices (four voices, then the mono one) of two inputs and one output each.
        std::vector<std::vector<float>> store(15, std::vector<float>(kFrames, 0.0f));
        std::vector<float*> inputs(10);
        std::vector<float*> outputs(5);
        const std::vector<const bool*> connected(10, nullptr);
        for (uint32_t i = 0; i < 10; ++i)
            inputs[i] = store[i].data();
        for (uint32_t i = 0; i < 5; ++i)
            outputs[i] = store[10 + i].data();
        const uint32_t voice = polyphonic ? 2 : 0;
        const uint32_t slice = polyphonic ? 2 : 4;
        const uint32_t listed[1] = {voice};
        size_t differing = 0;
        for (uint32_t b = 0; b < 900; ++b)
        {
            if (b == 100 || b == 500)
            {
                const float gate = b == 100 ? 1.0f : 0.0f;
                cloner.GetVoice(voice).SetParamNormalized(IGenerator::eParamGateIn, gate);
                alone.SetParamNormalized(IGenerator::eParamGateIn, gate);
            }
            ModuleProcessContext context{};
            context.inputs = inputs.data();
            context.inputConnected = connected.data();
            context.numInputs = 10;
            context.outputs = outputs.data();
            context.numOutputs = 5;
            context.numFrames = kFrames;
            cloner.ProcessVoices(context, listed);
            // The same inputs, its own output.
            ModuleProcessContext single = context;
            single.inputs = inputs.data() + 2 * slice;
            single.inputConnected = connected.data() + 2 * slice;
            single.numInputs = 2;
            std::vector<float> out(kFrames);
            float* singleOutputs[1] = {out.data()};
            single.outputs = singleOutputs;
            single.numOutputs = 1;
            RunModuleBlock(alone, single);
            differing += std::bit_cast<uint32_t>(outputs[slice][0]) !=
                         std::bit_cast<uint32_t>(out[0]);
        }
        EXPECT_EQ(differing, 0u);
        EXPECT_EQ(ShareDifference(alone, cloner.GetVoice(voice)), "");
    }
}
// The read-backs a function generator writes every block: a write of the value a record holds
// leaves it as the plain setter does, even after the host wrote its normalized value (whose
// plain value may read back the same while the normalized one differs), and the observers hear
// of every write with the normalized value the setter derives.
TEST(GeneratorSteadyShare, ReadBackWritesOfTheHeldValueLeaveTheRecordAsTheSetterDoes)
{
    struct Heard final : Observer<IGenerator>
    {
        void OnParameterChanged(uint32_t, float inNormalized) override { last = inNormalized; }
        float last = -1.0f;
    };
    const uint32_t readBacks[] = {ShareFunction::eParamGateOut, ShareFunction::eParamOutputValue,
                                  kShareFirst + ShareHelper::eFeedbackNextPoint,
                                  kShareFirst + ShareHelper::eFeedbackPositionInSegment};
    ShareFunction generator("Function");
    Heard heard;
    generator.AddObserver(heard);
    uint32_t state = 12345u;
    const auto next = [&state]
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (const uint32_t index : readBacks)
    {
        SCOPED_TRACE(index);
        for (int round = 0; round < 400; ++round)
        {
            // The host's write, then the generator's of the plain value it reads as (twice: the
            // second finds the record as the first left it).
            generator.SetParamNormalized(index, next());
            const float plain = generator.GetParam(index).GetPlainValue();
            for (int write = 0; write < 2; ++write)
            {
                ModuleParam reference = generator.GetParam(index);
                reference.SetPlain(plain);
                const float expected = reference.GetNormalized();
                generator.SetParamValue(index, plain);
                EXPECT_EQ(std::bit_cast<uint32_t>(generator.GetParam(index).GetNormalized()),
                          std::bit_cast<uint32_t>(expected));
                EXPECT_EQ(std::bit_cast<uint32_t>(generator.GetParam(index).GetPlainValue()),
                          std::bit_cast<uint32_t>(plain));
                EXPECT_EQ(std::bit_cast<uint32_t>(heard.last), std::bit_cast<uint32_t>(expected));
            }
            generator.MarkAllParamsChanged(false);
        }
    }
    generator.RemoveObserver(heard);
}

} // namespace
} // namespace Talvesk::dsp
