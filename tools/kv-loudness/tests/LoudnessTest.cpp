// The loudness measure against the figures of the K-weighted loudness scale: a 1 kHz sine at
// -20 dBFS in both channels reads -20 LUFS (one channel 3 dB less) at every sample rate, the
// weighting lifts the highs by about 4 dB and cuts the deep bass, and the loudest 400 ms decide.
// The master volume curve and the median as the loudness table uses them.
#include "tools/kv-loudness/src/Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace Talvesk::PresetMeasure
{
namespace
{
std::vector<float> Sine(double inHz, double inAmplitude, double inSeconds, double inRate)
{
    std::vector<float> out(static_cast<size_t>(inSeconds * inRate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] =
            static_cast<float>(inAmplitude * std::sin(2.0 * std::numbers::pi * inHz * i / inRate));
    return out;
}

TEST(Loudness, SinesReadOnTheLoudnessScale)
{
    struct Case
    {
        double mHz;
        bool mBothChannels;
        double mLufs;
        double mTolerance;
    };
    const std::vector<Case> cases = {
        {1000.0, true, -20.0, 0.1},
        {1000.0, false, -23.01, 0.1},
        {10000.0, true, -16.7, 0.3}, // the shelf lifts 4 dB against the 0.7 dB at 1 kHz
        {20.0, true, -33.0, 3.0},    // the high-pass
    };
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (const Case& c : cases)
        {
            const std::vector<float> tone = Sine(c.mHz, 0.1, 1.0, rate);
            const std::vector<float> silence(tone.size(), 0.f);
            EXPECT_NEAR(MaxMomentaryLoudness(tone, c.mBothChannels ? tone : silence, rate), c.mLufs,
                        c.mTolerance)
                << c.mHz << " Hz at " << rate;
        }
    const std::vector<float> silence(48000, 0.f);
    EXPECT_EQ(MaxMomentaryLoudness(silence, silence, 48000.0), -200.0);
}

TEST(Loudness, TheLoudestWindowDecides)
{
    constexpr double rate = 48000.0;
    std::vector<float> signal = Sine(1000.0, 0.01, 3.0, rate);
    // Half a second 20 dB louder in the middle.
    const std::vector<float> loud = Sine(1000.0, 0.1, 0.5, rate);
    std::copy(loud.begin(), loud.end(), signal.begin() + static_cast<long>(rate));
    EXPECT_NEAR(MaxMomentaryLoudness(signal, signal, rate), -20.0, 0.2);
    // Shorter than a window: it counts for its share of the window.
    std::vector<float> blip = Sine(1000.0, 0.01, 3.0, rate);
    const std::vector<float> shortLoud = Sine(1000.0, 0.1, 0.1, rate);
    std::copy(shortLoud.begin(), shortLoud.end(), blip.begin() + static_cast<long>(rate));
    EXPECT_NEAR(MaxMomentaryLoudness(blip, blip, rate),
                -20.0 + 10.0 * std::log10(0.25 + 0.75 * 0.01), 0.3);
}

TEST(Loudness, MasterVolumeCurveAndMedian)
{
    // The curve of shape -3 over -60..0 dB: the init preset's 0.4759 sits near -12 dB.
    EXPECT_NEAR(MasterVolumeDb(0.0), -60.0, 1e-9);
    EXPECT_NEAR(MasterVolumeDb(1.0), 0.0, 1e-9);
    EXPECT_NEAR(MasterVolumeDb(0.4759), -12.0, 0.01);
    for (double db : {-48.0, -12.0, -3.0, 0.0})
        EXPECT_NEAR(MasterVolumeDb(MasterVolumeNormalised(db)), db, 1e-9);

    EXPECT_EQ(Median({}), 0.0);
    EXPECT_EQ(Median({3.0, -1.0, 2.0}), 2.0);
    EXPECT_EQ(Median({4.0, 1.0, 3.0, 2.0}), 2.5);
}
} // namespace
} // namespace Talvesk::PresetMeasure
