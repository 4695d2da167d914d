// Every effect of this share, in the configuration the effect section gives it, at every
// supported sample rate, with every parameter (its LFO's included) at its minimum and at its
// maximum: ten seconds of noise must come out finite, free of denormals and bounded. And no
// effect allocates while processing, whatever its parameters do between blocks.
#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/engine/EffectSectionSetup.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test; // "Test" alone names gtest's fixture base inside TEST bodies

// A module built as the effect section builds it, with a uniform handle on its parameters.
struct EffectUnderTest
{
    std::unique_ptr<Module> module;
    std::function<uint32_t()> numParams;
    std::function<void(uint32_t, float)> setNormalized;
};

template <typename M, typename... Args> EffectUnderTest Build(Args... inArgs)
{
    auto module = std::make_unique<M>(inArgs...);
    tb::ApplyEffectSectionSetup(*module);
    M* raw = module.get();
    return {std::move(module), [raw] { return raw->GetNumParams(); },
            [raw](uint32_t inId, float inValue) { raw->SetParamNormalized(inId, inValue); }};
}

struct EffectKind
{
    const char* name;
    EffectUnderTest (*build)();
};

const EffectKind kEffects[] = {
    {"Chorus", [] { return Build<Chorus>(std::string("Chorus")); }},
    {"Flanger", [] { return Build<Flanger>(std::string("Flanger")); }},
    {"FlangerBelLite", [] { return Build<FlangerBelLite>(std::string("FlangerBelLite")); }},
    {"Phaser", [] { return Build<Phaser>(); }},
    {"CorvelChorus", [] { return Build<CorvelChorus>(true, 512u); }},
};

// One noise signal per rate and channel, shared by every case of the run.
const std::vector<float>& SharedNoise(float inRate, uint32_t inChannel, size_t inLength)
{
    static std::map<std::pair<float, uint32_t>, std::vector<float>> cache;
    std::vector<float>& noise = cache[{inRate, inChannel}];
    if (noise.size() != inLength)
        noise = tb::Noise(inLength, 17 + inChannel, 0.5);
    return noise;
}

struct ExtremeCase
{
    size_t effect;
    float rate;
    float normalized;
};

std::string CaseName(const ::testing::TestParamInfo<ExtremeCase>& inInfo)
{
    return std::string(kEffects[inInfo.param.effect].name) + "_" +
           std::to_string(static_cast<int>(inInfo.param.rate)) + "_" +
           (inInfo.param.normalized > 0.5f ? "max" : "min");
}

std::vector<ExtremeCase> AllCases()
{
    std::vector<ExtremeCase> cases;
    for (size_t e = 0; e < std::size(kEffects); ++e)
        for (const float rate : tb::kEffectSampleRates)
            for (const float value : {0.0f, 1.0f})
                cases.push_back({e, rate, value});
    return cases;
}

class EffectsSweepsExtremes : public ::testing::TestWithParam<ExtremeCase>
{
};

TEST_P(EffectsSweepsExtremes, TenSecondsOfNoiseStayHealthy)
{
    const ExtremeCase c = GetParam();
    EffectUnderTest effect = kEffects[c.effect].build();
    for (uint32_t id = 0; id < effect.numParams(); ++id)
        effect.setNormalized(id, c.normalized);
    tb::EffectBench bench({.sampleRate = c.rate, .tempo = 133.0f, .playing = true});
    bench.Initialize(*effect.module);
    const size_t length = bench.Frames(10.0);
    const tb::RenderResult out =
        bench.Render(*effect.module, {tb::InputChannel::Audio(SharedNoise(c.rate, 0, length)),
                                      tb::InputChannel::Audio(SharedNoise(c.rate, 1, length))});
    ASSERT_EQ(out.skippedBlocks, 0u);
    for (uint32_t channel = 0; channel < 2; ++channel)
    {
        // Loud is allowed (the bucket-brigade chorus at +60 dB hiss and x10 output is meant to
        // be), growing is not: the last second is no louder than the second one.
        EXPECT_TRUE(tb::IsHealthy(out.Channel(channel), 1000.0)) << "output " << channel;
        const double early =
            tb::Rms(out.Channel(channel).subspan(bench.Frames(1.0), bench.Frames(1.0)));
        const double late = tb::Rms(out.Tail(channel, length - bench.Frames(1.0)));
        EXPECT_LE(late, 2.0 * early + 1e-6) << "output " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P(EffectsSweeps, EffectsSweepsExtremes, ::testing::ValuesIn(AllCases()),
                         CaseName);

// Below the supported rates the fixed filter designs of the circuit models would put their
// prewarp frequencies past Nyquist; they are held below it, so every effect stays stable.
TEST(EffectsSweepsLowRates, FilterDesignsStayStableBelowTheSupportedRates)
{
    for (const EffectKind& kind : kEffects)
    {
        for (const float rate : {16000.0f, 22050.0f, 32000.0f})
        {
            EffectUnderTest effect = kind.build();
            for (uint32_t id = 0; id < effect.numParams(); ++id)
                effect.setNormalized(id, 0.8f);
            tb::EffectBench bench({.sampleRate = rate, .blockSize = 32});
            bench.Initialize(*effect.module);
            const size_t length = bench.Frames(2.0);
            const tb::RenderResult out =
                bench.Render(*effect.module, {tb::InputChannel::Audio(tb::Noise(length, 1)),
                                              tb::InputChannel::Audio(tb::Noise(length, 2))});
            EXPECT_TRUE(tb::IsHealthy(out.Channel(0), 1000.0)) << kind.name << " " << rate;
            EXPECT_TRUE(tb::IsHealthy(out.Channel(1), 1000.0)) << kind.name << " " << rate;
        }
    }
}

// A host that sends a NaN or infinite tempo and song position while the sweeps are synced:
// the transport the effects hand to their LFOs is made usable first.
TEST(EffectsSweepsTransport, BrokenTransportDoesNotReachTheSweeps)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const EffectKind& kind : kEffects)
    {
        for (const auto& [tempo, position] : {std::pair{nan, nan}, {inf, -inf}, {-5.0f, 1e30f}})
        {
            EffectUnderTest effect = kind.build();
            for (uint32_t id = 0; id < effect.numParams(); ++id)
                effect.setNormalized(id, 0.6f);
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
            EXPECT_TRUE(tb::IsHealthy(out.Channel(0), 1000.0)) << kind.name << " " << tempo;
            EXPECT_TRUE(tb::IsHealthy(out.Channel(1), 1000.0)) << kind.name << " " << tempo;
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
    for (const EffectKind& kind : kEffects)
    {
        EffectUnderTest effect = kind.build();
        tb::EffectBench bench({.sampleRate = 48000.0f, .tempo = 128.0f, .playing = true});
        bench.Initialize(*effect.module);
        tb::RenderOptions options;
        options.countAllocations = true;
        options.beforeBlock = [&effect](Module&, size_t inFrame)
        {
            const size_t block = inFrame / 48;
            const float value = static_cast<float>(block % 7) / 6.0f;
            for (uint32_t id = 0; id < effect.numParams(); ++id)
                if ((id + block) % 3 == 0)
                    effect.setNormalized(id, value);
        };
        const std::vector<float> noise = tb::Noise(48000, 3);
        std::vector<tb::InputChannel> inputs{tb::InputChannel::Audio(noise),
                                             tb::InputChannel::Audio(noise)};
        for (int m = 0; m < 4; ++m)
            inputs.push_back(tb::InputChannel::Modulation(tb::Noise(48000, 40 + m, 0.3)));
        // Only as many inputs as the module takes, or the protocol skips it.
        inputs.resize(
            std::min<size_t>(inputs.size(), static_cast<size_t>(effect.module->GetNumInputs())));
        const tb::RenderResult out = bench.Render(*effect.module, inputs, options);
        EXPECT_EQ(out.skippedBlocks, 0u) << kind.name;
        EXPECT_EQ(out.processAllocations, 0u) << kind.name;
        EXPECT_TRUE(tb::IsHealthy(out.Channel(0), 100.0)) << kind.name;
    }
}
} // namespace
} // namespace Talvesk::dsp
