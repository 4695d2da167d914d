// A minute of audio through the effect section while effect types, bypass switches and the
// routing change block after block: no NaN or Inf and no click.
//
// A click is a step in the signal: one sample-to-sample jump that lies outside the range of the
// jumps on either side of it (the smooth reference). The distance by which it lies outside is
// the step's size, measured against -60 dB of the input level. The slope changes where linear
// fades start and stop are not steps, and the steady effects alone stay near -75 dB on this
// measure with the 50 Hz input.
#include "basictools/math/ScopedFlushDenormals.h"
#include "processorsdk/tests/section/SectionTestSupport.h"
#include "processorsdk/tools/instrument/effects/FX9Container.h"
#include "testsupport/gtest/SoakRunner.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace Talvesk::SectionTest
{
namespace
{
namespace tb = ::Talvesk::Test;
using Processor::FXVariant;
using Section = Processor::FX9Container<0, 0>;

// Largest step in inSignal (see above).
double LargestStep(const std::vector<float>& inSignal)
{
    double largest = 0.0;
    for (size_t n = 2; n + 1 < inSignal.size(); ++n)
    {
        const double before =
            static_cast<double>(inSignal[n - 1]) - static_cast<double>(inSignal[n - 2]);
        const double jump = static_cast<double>(inSignal[n]) - static_cast<double>(inSignal[n - 1]);
        const double after =
            static_cast<double>(inSignal[n + 1]) - static_cast<double>(inSignal[n]);
        const double low = std::min(before, after);
        const double high = std::max(before, after);
        const double outside = jump > high ? jump - high : (jump < low ? low - jump : 0.0);
        largest = std::max(largest, outside);
    }
    return largest;
}

struct SoakCase
{
    float sampleRate;
    uint32_t blockSize;
    uint32_t seed;
};

class SectionSwitchingSoak : public ::testing::TestWithParam<SoakCase>
{
};

TEST_P(SectionSwitchingSoak, NoNonFiniteSampleAndNoClick)
{
    const SoakCase setup = GetParam();
    const float rate = setup.sampleRate;
    const uint32_t block = setup.blockSize;
    constexpr double kAmplitude = 0.5;
    constexpr double kFrequency = 50.0;

    auto section = std::make_unique<Section>();
    section->SetParamNormalized(Section::kEnable, 1.0f);
    for (uint32_t s = 0; s < 3; ++s)
    {
        section->SetParamValue(Section::SlotFirstId(s) + FXVariant::kDryWet, 0.5f);
        section->SetParamValue(Section::SlotFirstId(s) + FXVariant::kFadeOnModuleChangeId, 1.0f);
        // The crusher's steps at low bit depths and sample-rate reduction are its sound, not
        // clicks; at 16 bits without rate reduction it is smooth.
        section->SetParamValue(
            Section::SlotFirstId(s) + FXVariant::EffectId(FXVariant::kTypeBitCrusher, 1), 16.0f);
        section->SetParamValue(
            Section::SlotFirstId(s) + FXVariant::EffectId(FXVariant::kTypeBitCrusher, 2), 1.0f);
    }
    section->Initialize(rate, block);

    Channels in(8, block);
    Channels out(2, block);
    std::vector<std::vector<float>> output(2);
    const uint32_t blocks = static_cast<uint32_t>(60.0f * rate / static_cast<float>(block));
    output[0].reserve(static_cast<size_t>(blocks) * block);
    output[1].reserve(static_cast<size_t>(blocks) * block);

    uint32_t random = setup.seed;
    const auto next = [&random]
    {
        random ^= random << 13;
        random ^= random >> 17;
        random ^= random << 5;
        return random;
    };
    std::array<bool, 3> bypassed{};
    float routing = 0.0f;
    uint32_t typeChanges = 0;
    uint32_t bypassChanges = 0;
    uint32_t routingChanges = 0;
    const double omega = 2.0 * std::numbers::pi * kFrequency / static_cast<double>(rate);
    for (uint32_t b = 0; b < blocks; ++b)
    {
        // One switch per block: half of them effect types, the rest bypass and routing.
        const uint32_t what = next() % 10;
        const uint32_t slot = next() % 3;
        if (what < 5)
        {
            section->SetParamValue(Section::SlotFirstId(slot) + FXVariant::kModuleTypeId,
                                   static_cast<float>(next() % FXVariant::kNumTypes));
            ++typeChanges;
        }
        else if (what < 8)
        {
            bypassed[slot] = !bypassed[slot];
            section->SetParamNormalized(Section::SlotFirstId(slot) + FXVariant::kBypassId,
                                        bypassed[slot] ? 1.0f : 0.0f);
            ++bypassChanges;
        }
        else
        {
            routing = 1.0f - routing;
            section->SetParamValue(Section::kRouting, routing);
            ++routingChanges;
        }
        for (uint32_t i = 0; i < block; ++i)
        {
            const double t = static_cast<double>(b) * block + i;
            in[0][i] = static_cast<float>(kAmplitude * std::sin(omega * t));
            in[1][i] = static_cast<float>(kAmplitude * std::sin(omega * t + 0.3));
        }
        {
            const ScopedFlushDenormals flush;
            RunBlock(*section, in, out);
        }
        for (uint32_t c = 0; c < 2; ++c)
            output[c].insert(output[c].end(), out[c], out[c] + block);
    }
    EXPECT_GT(typeChanges, 1000u);
    EXPECT_GT(bypassChanges, 1000u);
    EXPECT_GT(routingChanges, 1000u);

    const double limit = kAmplitude * std::pow(10.0, -60.0 / 20.0);
    for (uint32_t c = 0; c < 2; ++c)
    {
        SCOPED_TRACE("channel " + std::to_string(c));
        // Finite and free of denormals; the bound is the overload soak's 60 dBFS.
        tb::SoakProbe probe;
        probe.Feed(output[c]);
        EXPECT_TRUE(tb::SoakHealthy(probe, {.maxPeak = 1000.0}));
        // The section is audible most of the time, so the measure has something to measure.
        EXPECT_GT(tb::Rms(output[c]), 0.05);
        const double step = LargestStep(output[c]);
        RecordProperty("largest_step_db_channel_" + std::to_string(c),
                       std::to_string(tb::ToDb(step / kAmplitude)));
        EXPECT_LT(step, limit) << "largest step " << tb::ToDb(step / kAmplitude)
                               << " dB relative to the input";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, SectionSwitchingSoak,
    ::testing::Values(SoakCase{48000.0f, 48, 12345u}, SoakCase{44100.0f, 44, 777u}),
    [](const ::testing::TestParamInfo<SoakCase>& inInfo)
    { return "At" + std::to_string(static_cast<int>(inInfo.param.sampleRate)); });
} // namespace
} // namespace Talvesk::SectionTest
