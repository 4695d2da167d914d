// Every effect of this share, in the configuration the effect section gives it, at every
// supported sample rate, with every parameter (its LFO's included) at its minimum and at its
// maximum: ten seconds of noise must come out finite, free of denormals and bounded. And no
// effect allocates while processing, whatever its parameters do between blocks.
#include "processorsdk/tests/support/ModuleSoak.h"
#include "testsupport/engine/EffectSectionSetup.h"
#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test; // "Test" alone names gtest's fixture base inside TEST bodies

// A module built as the effect section builds it.
template <typename M, typename... Args> tb::SoakModule Build(Args... inArgs)
{
    auto module = std::make_unique<M>(inArgs...);
    tb::ApplyEffectSectionSetup(*module);
    return tb::HoldForSoak(std::move(module));
}

// Loud is allowed (the bucket-brigade chorus at +60 dB hiss and x10 output is meant to be),
// growing is not.
constexpr double kMaxPeak = 1000.0;

const tb::ModuleSoakKind kEffects[] = {
    {.name = "Chorus",
     .build = [] { return Build<Chorus>(std::string("Chorus")); },
     .maxPeak = kMaxPeak},
    {.name = "Flanger",
     .build = [] { return Build<Flanger>(std::string("Flanger")); },
     .maxPeak = kMaxPeak},
    {.name = "FlangerBelLite",
     .build = [] { return Build<FlangerBelLite>(std::string("FlangerBelLite")); },
     .maxPeak = kMaxPeak},
    {.name = "Phaser", .build = [] { return Build<Phaser>(); }, .maxPeak = kMaxPeak},
    {.name = "CorvelChorus",
     .build = [] { return Build<CorvelChorus>(true, 512u); },
     .maxPeak = kMaxPeak},
};

// The last second is no louder than the second one.
const tb::ModuleSoakRun kRun{.noiseSeeds = {17, 18},
                             .tempo = 133.0f,
                             .playing = true,
                             .growth = tb::SoakGrowth{.referenceFrom = 1, .referenceTo = 2}};

class EffectsSweepsExtremes : public ::testing::TestWithParam<tb::SoakCase>
{
};

TEST_P(EffectsSweepsExtremes, TenSecondsOfNoiseStayHealthy)
{
    tb::ExpectExtremeSoak(kEffects[GetParam().subject], GetParam(), kRun);
}

INSTANTIATE_TEST_SUITE_P(
    EffectsSweeps, EffectsSweepsExtremes,
    ::testing::ValuesIn(tb::SoakCases(std::size(kEffects), tb::kEffectSampleRates)),
    [](const ::testing::TestParamInfo<tb::SoakCase>& inInfo)
    { return tb::SoakCaseName(kEffects[inInfo.param.subject].name, inInfo.param); });

// Below the supported rates the fixed filter designs of the circuit models would put their
// prewarp frequencies past Nyquist; they are held below it, so every effect stays stable.
TEST(EffectsSweepsLowRates, FilterDesignsStayStableBelowTheSupportedRates)
{
    for (const tb::ModuleSoakKind& kind : kEffects)
    {
        for (const float rate : {16000.0f, 22050.0f, 32000.0f})
        {
            tb::SoakModule effect = kind.build();
            effect.SetAllNormalized(0.8f);
            tb::EffectBench bench({.sampleRate = rate, .blockSize = 32});
            bench.Initialize(*effect.module);
            const size_t length = bench.Frames(2.0);
            const tb::RenderResult out =
                bench.Render(*effect.module, {tb::InputChannel::Audio(tb::Noise(length, 1)),
                                              tb::InputChannel::Audio(tb::Noise(length, 2))});
            EXPECT_TRUE(tb::IsHealthy(out.Channel(0), kMaxPeak)) << kind.name << " " << rate;
            EXPECT_TRUE(tb::IsHealthy(out.Channel(1), kMaxPeak)) << kind.name << " " << rate;
        }
    }
}

// A host that sends a NaN or infinite tempo and song position while the sweeps are synced:
// the transport the effects hand to their LFOs is made usable first.
TEST(EffectsSweepsTransport, BrokenTransportDoesNotReachTheSweeps)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const tb::ModuleSoakKind& kind : kEffects)
    {
        for (const auto& [tempo, position] : {std::pair{nan, nan}, {inf, -inf}, {-5.0f, 1e30f}})
        {
            tb::SoakModule effect = kind.build();
            effect.SetAllNormalized(0.6f);
            // Every "sync" switch on, wherever a module has one.
            for (uint32_t id = 0; id < effect.numParams(); ++id)
            {
                const std::string name = tb::ParamName(*effect.module, id);
                if (name.find("Sync") != std::string::npos &&
                    name.find("Rate") == std::string::npos)
                    effect.setNormalized(id, 1.0f);
            }
            tb::EffectBench bench({.sampleRate = 48000.0f,
                                   .tempo = tempo,
                                   .songPosition = position,
                                   .playing = true});
            bench.Initialize(*effect.module);
            const tb::RenderResult out =
                bench.Render(*effect.module, {tb::InputChannel::Audio(tb::Noise(24000, 1)),
                                              tb::InputChannel::Audio(tb::Noise(24000, 2))});
            EXPECT_TRUE(tb::IsHealthy(out.Channel(0), kMaxPeak)) << kind.name << " " << tempo;
            EXPECT_TRUE(tb::IsHealthy(out.Channel(1), kMaxPeak)) << kind.name << " " << tempo;
        }
    }
}

// Parameters swing between their extremes (every stage count, mode, voice count, switch)
// between blocks, modulation inputs are connected, the transport plays: nothing inside
// PrepareBlock and ProcessBlock allocates.
TEST(EffectsSweepsAllocation, ProcessingNeverAllocates)
{
    if (!tb::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    for (const tb::ModuleSoakKind& kind : kEffects)
        tb::ExpectSwingingSoak(kind, 100.0);
}
} // namespace
} // namespace Talvesk::dsp
