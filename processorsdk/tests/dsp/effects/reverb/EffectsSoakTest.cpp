// Long-run health of the reverb, plate core, envelope follower, splitter, delay, tape echo and
// stereo pan: at every supported rate, with every parameter (children's included) at its minimum
// and at its maximum, ten seconds of noise come out finite, free of denormals, bounded and not
// growing, and nothing allocates while processing, also when parameters swing between blocks and
// every modulation input is connected.
#include "processorsdk/tests/support/EffectBench.h"
#include "processorsdk/tools/dsp/effects/DattorroCore.h"
#include "processorsdk/tools/dsp/effects/EnvFollower.h"
#include "processorsdk/tools/dsp/effects/MultibandSplitter.h"
#include "processorsdk/tools/dsp/effects/StereoPan.h"
#include "testsupport/engine/DelaySection.h"
#include "testsupport/engine/ReverbSection.h"
#include "testsupport/engine/TapeEchoSection.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;

struct ModuleUnderTest
{
    std::unique_ptr<Module> module;
    std::function<uint32_t()> numParams;
    std::function<void(uint32_t, float)> setNormalized;
};

template <typename M>
ModuleUnderTest Wrap(std::unique_ptr<M> inModule)
{
    M* raw = inModule.get();
    return {std::move(inModule), [raw] { return raw->GetNumParams(); },
            [raw](uint32_t inId, float inValue) { raw->SetParamNormalized(inId, inValue); }};
}

struct ModuleKind
{
    const char* name;
    ModuleUnderTest (*build)();
    uint32_t numOutputs;
    double maxPeak; // loud is allowed where the parameters ask for it
};

const ModuleKind kModules[] = {
    {"Reverb",
     []
     {
         auto reverb = std::make_unique<Reverb>();
         tb::ApplyReverbSectionSetup(*reverb);
         return Wrap(std::move(reverb));
     },
     2, 100.0},
    {"PlateCore", [] { return Wrap(std::make_unique<DattorroCore>()); }, 2, 100.0},
    // +24 dB input gain times a fixed gain of 100.
    {"EnvFollower", [] { return Wrap(std::make_unique<EnvFollower>()); }, 1, 1e4},
    {"Splitter", [] { return Wrap(std::make_unique<MultibandSplitter>()); }, 6, 10.0},
    {"Delay",
     []
     {
         auto delay = std::make_unique<Delay>();
         tb::ApplyDelaySectionSetup(*delay);
         return Wrap(std::move(delay));
     },
     2, 100.0},
    {"TapeEcho",
     []
     {
         auto echo = std::make_unique<SpaceEchoLite>();
         tb::ApplyTapeEchoSectionSetup(*echo);
         return Wrap(std::move(echo));
     },
     2, 100.0},
    {"StereoPan", [] { return Wrap(std::make_unique<StereoPan>()); }, 2, 10.0},
};

const std::vector<float>& SharedNoise(float inRate, uint32_t inChannel, size_t inLength)
{
    static std::map<std::pair<float, uint32_t>, std::vector<float>> cache;
    std::vector<float>& noise = cache[{inRate, inChannel}];
    if (noise.size() != inLength)
        noise = tb::Noise(inLength, 31 + inChannel, 0.5);
    return noise;
}

struct SoakCase
{
    size_t module;
    float rate;
    float normalized;
};

std::string CaseName(const ::testing::TestParamInfo<SoakCase>& inInfo)
{
    return std::string(kModules[inInfo.param.module].name) + "_" +
           std::to_string(static_cast<int>(inInfo.param.rate)) + "_" +
           (inInfo.param.normalized > 0.5f ? "max" : "min");
}

std::vector<SoakCase> AllCases()
{
    std::vector<SoakCase> cases;
    for (size_t m = 0; m < std::size(kModules); ++m)
        for (const float rate : tb::kEffectSampleRates)
            for (const float value : {0.0f, 1.0f})
                cases.push_back({m, rate, value});
    return cases;
}

class EffectsSoak : public ::testing::TestWithParam<SoakCase>
{
};

TEST_P(EffectsSoak, TenSecondsOfNoiseStayHealthy)
{
    const SoakCase c = GetParam();
    const ModuleKind& kind = kModules[c.module];
    ModuleUnderTest subject = kind.build();
    for (uint32_t id = 0; id < subject.numParams(); ++id)
        subject.setNormalized(id, c.normalized);
    tb::EffectBench bench({.sampleRate = c.rate, .tempo = 133.0f, .playing = true});
    bench.Initialize(*subject.module);
    const size_t length = bench.Frames(10.0);
    const tb::RenderResult out =
        bench.Render(*subject.module,
                     {tb::InputChannel::Audio(SharedNoise(c.rate, 0, length)),
                      tb::InputChannel::Audio(SharedNoise(c.rate, 1, length))},
                     {.numOutputs = kind.numOutputs, .countAllocations = true});
    ASSERT_EQ(out.skippedBlocks, 0u);
    EXPECT_EQ(out.processAllocations, 0u);
    for (uint32_t channel = 0; channel < kind.numOutputs; ++channel)
    {
        EXPECT_TRUE(tb::IsHealthy(out.Channel(channel), kind.maxPeak)) << "output " << channel;
        // Growth is judged once the longest delays (4 s, 8 s to the far side of a ping-pong)
        // have brought their echoes: the last second against the loudest one before it.
        const std::vector<double> seconds = tb::WindowedRms(out.Channel(channel), bench.Frames(1.0));
        ASSERT_EQ(seconds.size(), 10u);
        const double early = *std::max_element(seconds.begin() + 4, seconds.end() - 1);
        const double late = seconds.back();
        EXPECT_LE(late, 2.0 * early + 1e-6) << "output " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P(EffectsB, EffectsSoak, ::testing::ValuesIn(AllCases()), CaseName);

TEST(EffectsSoakAllocation, ProcessingNeverAllocates)
{
    if (!tb::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    for (const ModuleKind& kind : kModules)
    {
        ModuleUnderTest subject = kind.build();
        tb::EffectBench bench({.sampleRate = 48000.0f, .tempo = 128.0f, .playing = true});
        bench.Initialize(*subject.module);
        tb::RenderOptions options{.numOutputs = kind.numOutputs, .countAllocations = true};
        options.beforeBlock = [&subject](Module&, size_t inFrame)
        {
            const size_t block = inFrame / 48;
            const float value = static_cast<float>(block % 7) / 6.0f;
            for (uint32_t id = 0; id < subject.numParams(); ++id)
                if ((id + block) % 3 == 0)
                    subject.setNormalized(id, value);
        };
        const std::vector<float> noise = tb::Noise(48000, 3);
        std::vector<tb::InputChannel> inputs{tb::InputChannel::Audio(noise),
                                             tb::InputChannel::Audio(noise)};
        for (int m = 2; m < subject.module->GetNumInputs(); ++m)
            inputs.push_back(tb::InputChannel::Modulation(tb::Noise(48000, 40 + m, 0.3)));
        const tb::RenderResult out = bench.Render(*subject.module, inputs, options);
        EXPECT_EQ(out.skippedBlocks, 0u) << kind.name;
        EXPECT_EQ(out.processAllocations, 0u) << kind.name;
        EXPECT_TRUE(tb::IsHealthy(out.Channel(0), kind.maxPeak)) << kind.name;
    }
}
} // namespace
} // namespace Talvesk::dsp
