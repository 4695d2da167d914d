// The output peak meter: instant attack, 20 dB fall-back in 1.7 s, readings clamped to 0..1.
#include "processorsdk/tools/instrument/effects/DigitalPPM.h"
#include "processorsdk/tests/section/SectionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Talvesk::SectionTest
{
namespace
{
using Meter = Processor::DigitalPPMN<2>;

TEST(SectionMeter, HoldsAPeakAndFallsTwentyDecibelsIn1_7s)
{
    constexpr float kRate = 48000.0f;
    constexpr uint32_t kBlock = 48;
    Meter meter;
    EXPECT_EQ(NameOf(meter, 0), "DigitalPPM_Level1");
    EXPECT_EQ(NameOf(meter, 1), "DigitalPPM_Level2");
    meter.Initialize(kRate, kBlock);
    // A fall of 20 dB is a factor of 0.1 spread over 81600 samples: ln(0.1) / 81600 is about
    // -2.8218e-5 per sample.
    EXPECT_NEAR(meter.GetFallCoefficient(), std::exp(-2.8218e-5), 1e-7);

    Channels in(2, kBlock);
    // No output channels: the meter only has to read its input.
    Channels none(0, kBlock);
    in.Fill(0, 0.0f);
    in.Fill(1, 0.0f);
    // The peaks sit on the last sample, so no fall follows within the block and the readings are
    // exact.
    in[0][kBlock - 1] = -1.0f; // full scale, negative: the meter reads magnitudes
    in[1][kBlock - 1] = 0.5f;
    RunBlock(meter, in, none);
    EXPECT_FLOAT_EQ(meter.GetParamNormalized(0), 1.0f);
    EXPECT_FLOAT_EQ(meter.GetParamNormalized(1), 0.5f);

    in.Fill(0, 0.0f);
    in.Fill(1, 0.0f);
    // 81600 samples make 1700 blocks of 48.
    const uint32_t blocks = static_cast<uint32_t>(1.7f * kRate) / kBlock;
    for (uint32_t b = 0; b < blocks; ++b)
        RunBlock(meter, in, none);
    EXPECT_NEAR(20.0 * static_cast<double>(std::log10(meter.GetPeak(0))), -20.0, 0.05);
    // Measured against its own start of 0.5, so this channel ends near 0.05. Both fall at the same
    // rate in decibels.
    EXPECT_NEAR(20.0 * std::log10(static_cast<double>(meter.GetPeak(1)) / 0.5), -20.0, 0.05);

    // Above full scale the reading stays at 1.
    in.Fill(0, 4.0f);
    RunBlock(meter, in, none);
    EXPECT_FLOAT_EQ(meter.GetParamNormalized(0), 1.0f);
    // A hard reset drops the held peak at once instead of letting it fall.
    meter.Reset(true);
    EXPECT_EQ(meter.GetPeak(0), 0.0f);
}
} // namespace
} // namespace Talvesk::SectionTest
