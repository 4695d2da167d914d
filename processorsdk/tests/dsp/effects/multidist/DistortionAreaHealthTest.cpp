// Every module of the distortion and filter area through 10 s of noise at each supported rate,
// with every parameter at its minimum and at its maximum: no NaN, Inf, denormal or blow-up,
// and no allocation inside the block calls.
#include "processorsdk/tools/dsp/effects/BitCrusher.h"
#include "processorsdk/tools/dsp/effects/MultiDist.h"
#include "processorsdk/tools/dsp/effects/MultiModeFilter.h"
#include "processorsdk/tools/dsp/effects/MultiModeFilterPresetQuenvarFX.h"
#include "processorsdk/tools/dsp/effects/TubeScreamer808.h"
#include "processorsdk/tools/dsp/effects/Waveshaper.h"

#include "processorsdk/tests/support/EffectBench.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;

struct Subject
{
    std::string name;
    std::function<std::unique_ptr<Module>(float)> make; // argument: normalised value for all
    uint32_t numOutputs;
    double maxPeak;
};

template <typename M> std::unique_ptr<Module> AllAt(float inValue)
{
    auto module = std::make_unique<M>();
    tb::SetAllParamsNormalized(*module, inValue);
    return module;
}

TEST(FxDistHealth, TenSecondsOfNoiseAtEveryRateWithParametersAtBothEnds)
{
    const Subject subjects[] = {
        {"MultiDist", AllAt<MultiDist>, 4, 1e4},
        {"Waveshaper", AllAt<Waveshaper>, 2, 100.0},
        {"TS808", AllAt<TubeScreamer808>, 2, 1e3},
        {"BitCrusher", AllAt<BitCrusher>, 4, 1e3},
        {"MultiModeFilter", AllAt<MultiModeFilter>, 2, 1e3},
        {"MultiModeFilterPreset", AllAt<MultiModeFilterPresetQuenvarFX>, 2, 1e3},
    };
    for (const Subject& s : subjects)
    {
        for (const float rate : tb::kEffectSampleRates)
        {
            for (const float value : {0.0f, 1.0f})
            {
                auto module = s.make(value);
                tb::EffectBench bench({.sampleRate = rate});
                bench.Initialize(*module);
                const auto left = tb::Noise(bench.Frames(10.0), 21);
                const auto right = tb::Noise(bench.Frames(10.0), 22);
                const auto out = bench.Render(
                    *module, {tb::InputChannel::Audio(left), tb::InputChannel::Audio(right)},
                    {.numOutputs = s.numOutputs, .countAllocations = true});
                const std::string where =
                    s.name + " at " + std::to_string(rate) + " Hz, all " + std::to_string(value);
                EXPECT_EQ(out.processAllocations, 0u) << where;
                for (uint32_t c = 0; c < 2; ++c)
                    EXPECT_TRUE(tb::IsHealthy(out.Channel(c), s.maxPeak)) << where << " out " << c;
            }
        }
    }
}
} // namespace
} // namespace Talvesk::dsp
