/*
 * Checks TubeScreamer808 in two ways. Two tests take the coefficients from its static design
 * functions and evaluate them as transfer functions, with no audio involved. The other three run
 * signals through a whole pedal: they set normalised parameters, initialise the pedal on a 48 kHz
 * bench, render two input channels, and then read the output or a parameter back. Each setting
 * gets a newly built pedal, so no filter or LED state passes from one to the next.
 */
#include "processorsdk/tools/dsp/effects/TubeScreamer808.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;
constexpr double kPi = 3.14159265358979323846;

// Gain of the tone filter at one frequency in dB, relative to its gain at 0 Hz. The result
// therefore describes the shape of the curve and says nothing about its absolute level.
double ToneDb(float inRate, float inTone, double inFrequency)
{
    const auto c = TubeScreamer808::DesignTone(inRate, inTone);
    // One sample of delay at this frequency is a unit vector turned by minus omega. Putting it in
    // place of z^-1 gives the complex response.
    const auto z1 = std::polar(1.0, -2.0 * kPi * inFrequency / double(inRate));
    const auto h = (double(c.b0) + double(c.b1) * z1 + double(c.b2) * z1 * z1) /
                   (1.0 + double(c.a1) * z1 + double(c.a2) * z1 * z1);
    // At 0 Hz z^-1 is 1, so the response reduces to the sums of the coefficients. The leading 1.0
    // is the implied a0, which DesignTone does not return.
    const double dc =
        (double(c.b0) + double(c.b1) + double(c.b2)) / (1.0 + double(c.a1) + double(c.a2));
    return 20.0 * std::log10(std::abs(h) / std::fabs(dc));
}

TEST(FxDistTS808, ToneStackMagnitudes)
{
    struct Case
    {
        float tone;
        double frequency;
        double db;
        double tolerance;
    };
    const Case cases[] = {
        {0.0f, 1000.0, -9.7, 1.0},  {0.0f, 10000.0, -25.0, 1.5}, {1.0f, 500.0, 0.0, 1.0},
        {1.0f, 2000.0, 0.0, 1.0},   {1.0f, 10000.0, -9.7, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ToneDb(48000.0f, c.tone, c.frequency), c.db, c.tolerance)
            << "tone " << c.tone << " at " << c.frequency;
}

TEST(FxDistTS808, InputHighPassCorner)
{
    for (const float rate : tb::kEffectSampleRates)
    {
        const auto hp = TubeScreamer808::DesignInputHighPass(rate);
        // Response of a first-order high-pass: hp[0] scales the zero at 0 Hz and hp[1] is the
        // feedback coefficient.
        auto mag = [&](double f) {
            const auto z1 = std::polar(1.0, -2.0 * kPi * f / double(rate));
            return std::abs(double(hp[0]) * (1.0 - z1) / (1.0 + double(hp[1]) * z1));
        };
        // Dividing by the gain at 2 kHz, far above the corner, cancels hp[0]. The -3 dB point must
        // stay at 11.5 Hz for all rates in the list.
        EXPECT_NEAR(20.0 * std::log10(mag(11.5) / mag(2000.0)), -3.0, 0.3) << rate;
    }
}

TEST(FxDistTS808, DryIsExactAndMonoWritesBothOutputs)
{
    for (const bool stereo : {true, false})
    {
        TubeScreamer808 pedal;
        pedal.SetParamNormalized(TubeScreamer808::kDryWet, 0.0f);
        // Full drive makes the wet path differ strongly from the input, so any trace of it in the
        // dry output would break the exact comparison.
        pedal.SetParamNormalized(TubeScreamer808::kDrive, 1.0f);
        pedal.SetParamNormalized(TubeScreamer808::kStereo, stereo ? 1.0f : 0.0f);
        tb::EffectBench bench({.sampleRate = 48000.0f});
        bench.Initialize(pedal);
        const auto left = tb::Noise(4800, 3);
        const auto right = tb::Noise(4800, 4);
        const auto out =
            bench.Render(pedal, {tb::InputChannel::Audio(left), tb::InputChannel::Audio(right)});
        EXPECT_EQ(tb::MaxDifference(out.Channel(0), left), 0.0);
        EXPECT_TRUE(tb::IsHealthy(out.Channel(1)));
        // In mono the right input carries different noise from the left, so equality with channel
        // 0 shows that the left result was copied across.
        EXPECT_EQ(tb::MaxDifference(out.Channel(1), stereo ? std::span<const float>(right)
                                                           : out.Channel(0)),
                  0.0);
    }
}

TEST(FxDistTS808, ClippingLedRisesWithDriveAndSaturates)
{
    const auto loud = tb::Sine(440.0, 48000.0, 24000, 0.8);
    // Starts below the LED's range so that the first reading, which must be 0, passes the
    // not-falling check.
    float previous = -1.0f;
    for (const float drive : {0.0f, 0.1f, 0.5f, 1.0f})
    {
        TubeScreamer808 pedal;
        pedal.SetParamNormalized(TubeScreamer808::kDryWet, 1.0f);
        pedal.SetParamNormalized(TubeScreamer808::kDrive, drive);
        tb::EffectBench bench({.sampleRate = 48000.0f});
        bench.Initialize(pedal);
        bench.Render(pedal, {tb::InputChannel::Audio(loud), tb::InputChannel::Audio(loud)});
        // The LED is an output of the effect exposed as a parameter, so it is read after
        // rendering.
        const float led = pedal.GetParamNormalized(TubeScreamer808::kClippingLED);
        if (drive == 0.0f)
        {
            EXPECT_EQ(led, 0.0f);
        }
        EXPECT_GE(led, previous);
        EXPECT_LE(led, 1.0f);
        previous = led;
    }
    EXPECT_EQ(previous, 1.0f);
}

TEST(FxDistTS808, DriveRaisesGainAndHarmonics)
{
    // gainDb is the level of the fundamental against the input amplitude; third is the 3 kHz
    // magnitude as a fraction of the 1 kHz one.
    struct Measure
    {
        double gainDb;
        double third;
    };
    auto measure = [](float inDrive) {
        TubeScreamer808 pedal;
        pedal.SetParamNormalized(TubeScreamer808::kDryWet, 1.0f);
        pedal.SetParamNormalized(TubeScreamer808::kDrive, inDrive);
        pedal.SetParamNormalized(TubeScreamer808::kTone, 1.0f);
        pedal.SetParamNormalized(TubeScreamer808::kLevel, 1.0f);
        tb::EffectBench bench({.sampleRate = 48000.0f});
        bench.Initialize(pedal);
        // The input is kept small so that the stage stays nearly linear at drive 0: a gain of 21.5
        // dB is a factor of about 11.9, which lifts 0.01 to roughly 0.12.
        const auto sine = tb::Sine(1000.0, 48000.0, 48000, 0.01);
        const auto out =
            bench.Render(pedal, {tb::InputChannel::Audio(sine), tb::InputChannel::Audio(sine)});
        // The first half second is dropped as settling time. The remaining 24000 samples hold
        // exactly 500 periods of 1 kHz and 1500 of 3 kHz, so neither tone leaks into the other's
        // reading.
        const auto tail = out.Tail(0, 24000);
        const double h1 = tb::GoertzelMagnitude(tail, 1000.0, 48000.0);
        return Measure{tb::ToDb(h1 / 0.01), tb::GoertzelMagnitude(tail, 3000.0, 48000.0) / h1};
    };
    const Measure clean = measure(0.0f);
    const Measure driven = measure(1.0f);
    // Op-amp stage gain 1 + Rf / 4.7 kOhm: about 21.5 dB at drive 0, far more at full drive,
    // where the diodes limit it.
    EXPECT_NEAR(clean.gainDb, 20.0, 2.0);
    EXPECT_GT(driven.gainDb, clean.gainDb + 6.0);
    EXPECT_LT(clean.third, 0.01);
    EXPECT_GT(driven.third, 0.05);
}
} // namespace
} // namespace Talvesk::dsp
