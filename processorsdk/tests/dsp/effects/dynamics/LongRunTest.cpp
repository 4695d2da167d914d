// Ten seconds of noise and a second of silence through every module of this group, at every
// sample rate, with every parameter at its minimum and at its maximum: no NaN, no infinity, no
// denormals, no runaway level and no allocation while processing.
#include "processorsdk/tools/dsp/effects/Compressor.h"
#include "processorsdk/tools/dsp/effects/CompressorUpDown.h"
#include "processorsdk/tools/dsp/effects/MultibandCompressor.h"
#include "processorsdk/tools/dsp/effects/OctaverDelay.h"
#include "processorsdk/tools/dsp/effects/PitchShiftDelay.h"
#include "processorsdk/tools/dsp/effects/Wavefolder.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;

struct Subject
{
    const char* name;
    std::function<std::unique_ptr<Module>(float inNormalized)> make;
    uint32_t numAudioInputs;
};

template <typename M, typename Configure>
std::unique_ptr<Module> MakeAt(float inNormalized, Configure&& inConfigure)
{
    auto module = std::make_unique<M>();
    inConfigure(*module);
    tb::SetAllParamsNormalized(*module, inNormalized);
    return module;
}

const std::vector<Subject>& Subjects()
{
    static const std::vector<Subject> subjects{
        {"Wavefolder",
         [](float inAt)
         {
             return MakeAt<Wavefolder>(inAt,
                                       [](Wavefolder& ioFolder)
                                       {
                                           // The distortion slot's ranges.
                                           ioFolder.ConfigureParam(Wavefolder::kDrive, 1, 0.0f,
                                                                   48.0f, 1.0f, 0.5f, false);
                                           ioFolder.ConfigureParam(Wavefolder::kOutputGain, 1,
                                                                   -24.0f, 3.0f, 1.0f, 0.5f, false);
                                       });
         },
         2},
        {"PitchShiftDelay", [](float inAt) { return MakeAt<PitchShiftDelay>(inAt, [](auto&) {}); },
         2},
        {"OctaverDelay", [](float inAt) { return MakeAt<OctaverDelay>(inAt, [](auto&) {}); }, 2},
        {"Compressor", [](float inAt) { return MakeAt<Compressor>(inAt, [](auto&) {}); }, 2},
        {"CompressorUpDown",
         [](float inAt)
         {
             return MakeAt<CompressorUpDown>(
                 inAt, [](CompressorUpDown& ioBand)
                 { ioBand.SetLevelFloorCoefficients(-36.2f, -29.1f, -76.2f); });
         },
         4},
        {"MultibandCompressor",
         [](float inAt) { return MakeAt<MultibandCompressor>(inAt, [](auto&) {}); }, 2},
    };
    return subjects;
}

using Params = std::tuple<size_t, float, float>; // subject, sample rate, normalised value

class EffectsLongRun : public ::testing::TestWithParam<Params>
{
};

TEST_P(EffectsLongRun, StaysHealthy)
{
    const auto [index, rate, at] = GetParam();
    const Subject& subject = Subjects()[index];
    std::unique_ptr<Module> module = subject.make(at);
    tb::EffectBench bench({.sampleRate = rate});
    bench.Initialize(*module);

    const size_t noiseLength = bench.Frames(10.0);
    std::vector<float> left = tb::Noise(noiseLength, 101);
    std::vector<float> right = tb::Noise(noiseLength, 202);
    left.resize(noiseLength + bench.Frames(1.0), 0.0f);
    right.resize(left.size(), 0.0f);
    std::vector<tb::InputChannel> inputs{tb::InputChannel::Audio(left),
                                         tb::InputChannel::Audio(right)};
    if (subject.numAudioInputs == 4)
    {
        inputs.push_back(tb::InputChannel::Audio(left));
        inputs.push_back(tb::InputChannel::Audio(right));
    }
    tb::RenderOptions options;
    options.countAllocations = true;
    const tb::RenderResult out = bench.Render(*module, inputs, options);

    EXPECT_EQ(out.skippedBlocks, 0u);
    if (tb::AllocationCountingAvailable())
    {
        EXPECT_EQ(out.processAllocations, 0u);
    }
    const size_t second = bench.Frames(1.0);
    for (uint32_t c = 0; c < 2; ++c)
    {
        const std::span<const float> channel = out.Channel(c);
        // Extremes include up to +60 dB of gain; what matters is that nothing runs away.
        EXPECT_TRUE(tb::IsHealthy(channel, 1e3)) << "channel " << c;
        const std::vector<double> levels = tb::WindowedRms(channel.first(noiseLength), second);
        const double earlier = *std::max_element(levels.begin(), levels.end() - 1);
        EXPECT_LE(levels.back(), 1.5 * earlier + 1e-6) << "channel " << c;
    }
}

std::string Name(const ::testing::TestParamInfo<Params>& inInfo)
{
    const auto [index, rate, at] = inInfo.param;
    return std::string(Subjects()[index].name) + "_" + std::to_string(static_cast<int>(rate)) +
           (at > 0.5f ? "_max" : "_min");
}

INSTANTIATE_TEST_SUITE_P(AllModules, EffectsLongRun,
                         ::testing::Combine(::testing::Range<size_t>(0, 6),
                                            ::testing::ValuesIn(tb::kEffectSampleRates),
                                            ::testing::Values(0.0f, 1.0f)),
                         Name);
} // namespace
} // namespace Talvesk::dsp
