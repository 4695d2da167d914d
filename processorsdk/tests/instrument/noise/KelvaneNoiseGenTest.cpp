/*
 * Checks the noise module's two outputs against a double-precision model: a low-pass and a
 * high-pass in series for the audio output, and one more low-pass after them for the slow output.
 * ExpectedRms and Section::Response turn that model into predicted levels and spectra, and
 * NoiseUnderTest renders the real module through a rig for comparison. Other tests read the
 * generator's state word to pin down seeding, reset and when random numbers are drawn. The
 * rendering tests use fixed seeds, so their statistical tolerances see the same samples on each
 * run.
 */
#include "processorsdk/tools/instrument/KelvaneNoiseGen.h"

#include "processorsdk/tests/instrument/filter/VoiceModuleRig.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace Talvesk::Processor
{
namespace
{
namespace kt = Talvesk::Test;

constexpr uint32_t kBlock = 88;
// Time constants (2RC) of the three sections and the two output gains at 192 kHz.
constexpr double kLowPassConstant = 0.00002750452586042229;    // about 11573 Hz
// A corner follows from its constant as 1 / (pi * constant): 1 / (pi * 0.0076333) is 41.7 Hz.
constexpr double kHighPassConstant = 0.007633329834789038;     // about 41.7 Hz
constexpr double kSlowLowPassConstant = 0.0020000620279461145; // about 159 Hz
// Both gains are repeated as literals in OutputLevelsFollowTheGainsAndTheBand, so a change here
// has to be made there too.
constexpr double kAudioGain = 6.1669545;
constexpr double kSlowGain = 80.0;

// ---- Reference sections in double precision ----

struct Section
{
    // s is the only memory. It starts at zero, so a newly built section gives its impulse response
    // from rest.
    double b0, b1, a1, s = 0.0;
    double Process(double inX)
    {
        const double y = b0 * inX + s;
        s = b1 * inX - a1 * y;
        return y;
    }
    // Evaluates the transfer function on the unit circle from the coefficients alone. It neither
    // reads nor changes s, so it can be mixed freely with Process.
    std::complex<double> Response(double inHz, double inSampleRate) const
    {
        const std::complex<double> zInv =
            std::polar(1.0, -2.0 * std::numbers::pi * inHz / inSampleRate);
        return (b0 + b1 * zInv) / (1.0 + a1 * zInv);
    }
};

// Bilinear one-pole low-pass with unity gain at DC and a zero at Nyquist. At 88.2 kHz the first
// constant gives k = 2.426, so b0 = b1 = 0.292 and a1 = -0.416; at DC that is 0.584 / 0.584 = 1.
Section LowPass(double inConstant, double inSampleRate)
{
    const double k = inSampleRate * inConstant;
    return {1.0 / (k + 1.0), 1.0 / (k + 1.0), (1.0 - k) / (k + 1.0)};
}

// Shares its pole formula with LowPass, but b1 = -b0 puts the zero at DC, and the gain reaches 1
// at Nyquist.
Section HighPass(double inConstant, double inSampleRate)
{
    const double k = inSampleRate * inConstant;
    return {k / (k + 1.0), -k / (k + 1.0), (1.0 - k) / (k + 1.0)};
}

// RMS of unit-variance white noise through the audio path (output 0) or the slow path (1).
double ExpectedRms(double inSampleRate, uint32_t inOutput)
{
    Section lp = LowPass(kLowPassConstant, inSampleRate);
    Section hp = HighPass(kHighPassConstant, inSampleRate);
    Section slow = LowPass(kSlowLowPassConstant, inSampleRate);
    double energy = 0.0;
    // For white input of variance 1 the output variance is the sum of the squared impulse
    // response. 400000 samples are over 2 s even at 192 kHz, against a longest time constant of
    // about 4 ms, so the cut-off tail is negligible.
    for (int i = 0; i < 400000; ++i)
    {
        const double b = hp.Process(lp.Process(i == 0 ? 1.0 : 0.0));
        const double h = inOutput == 0 ? b : slow.Process(b);
        energy += h * h;
    }
    // Unit-variance noise spreads its power up to half the sample rate. Scaling by the root of the
    // rate keeps the density in the passband the same at each rate, with 192 kHz as the reference
    // where the factor is 1.
    const double gain =
        std::sqrt(inSampleRate / 192000.0) * (inOutput == 0 ? kAudioGain : kSlowGain);
    return gain * std::sqrt(energy);
}

struct NoiseUnderTest
{
    explicit NoiseUnderTest(float inSampleRate, uint32_t inSeed = 12345) : rig(0, 2, kBlock)
    {
        noise.SetSeed(inSeed);
        noise.SetProcessingSetup(inSampleRate, kBlock);
        noise.Reset(true);
    }
    // Returns one output per call, and each call moves the generator on. Comparing both outputs
    // over the same draws needs rig.Run and Out instead.
    std::vector<float> Render(size_t inSamples, uint32_t inOutput = 0)
    {
        return rig.Render(noise, inSamples, inOutput);
    }

    KelvaneNoiseGen noise;
    kt::VoiceModuleRig rig;
};

TEST(KelvaneNoiseTest, OutputLevelsFollowTheGainsAndTheBand)
{
    for (const float fs : {88200.0f, 96000.0f, 192000.0f})
    {
        NoiseUnderTest t(fs);
        const double g = std::sqrt(static_cast<double>(fs) / 192000.0);
        EXPECT_NEAR(t.noise.GetAudioGain(), 6.1669545 * g, 1e-5);
        EXPECT_NEAR(t.noise.GetSlowGain(), 80.0 * g, 1e-4);

        const auto samples = static_cast<size_t>(30.0 * static_cast<double>(fs));
        std::vector<float> audio;
        std::vector<float> slow;
        audio.reserve(samples);
        slow.reserve(samples);
        // Whole blocks only, so the last one may overshoot: at 88.2 kHz, 2646000 samples take
        // 30069 blocks, which is 72 samples more.
        for (size_t done = 0; done < samples; done += kBlock)
        {
            t.rig.Run(t.noise);
            audio.insert(audio.end(), t.rig.Out(0), t.rig.Out(0) + kBlock);
            slow.insert(slow.end(), t.rig.Out(1), t.rig.Out(1) + kBlock);
        }
        EXPECT_NEAR(kt::Rms(audio) / ExpectedRms(fs, 0), 1.0, 0.01) << fs;
        // The slow output is a narrow low-frequency band, so 30 s hold far fewer independent
        // values and its RMS scatters more; hence 3 % rather than 1 %.
        EXPECT_NEAR(kt::Rms(slow) / ExpectedRms(fs, 1), 1.0, 0.03) << fs;
        EXPECT_TRUE(kt::AllFinite(audio) && kt::AllFinite(slow));
        EXPECT_FALSE(kt::AnyDenormal(audio) || kt::AnyDenormal(slow));
    }
    // At 88.2 kHz the gains are 6.17 and 80 times 0.6778.
    NoiseUnderTest t(88200.0f);
    EXPECT_NEAR(t.noise.GetAudioGain(), 6.1669545 * 0.6778, 1e-3);
    EXPECT_NEAR(t.noise.GetSlowGain(), 80.0 * 0.6778, 1e-2);
}

TEST(KelvaneNoiseTest, SpectrumIsFlatBetweenTheCornersAndFallsOutside)
{
    const double fs = 88200.0;
    NoiseUnderTest t(static_cast<float>(fs));
    const size_t segment = 16384;
    const size_t segments = 128;
    const std::vector<float> audio = t.Render(segment * segments);
    std::vector<double> power;
    double binHz = 0.0;
    for (size_t s = 0; s < segments; ++s)
    {
        const kt::Spectrum spectrum =
            kt::MagnitudeSpectrum(std::span<const float>(audio).subspan(s * segment, segment), fs);
        binHz = spectrum.mBinHz;
        // Only the first pass adds zeros; on later passes the size already matches and the sums
        // are kept.
        power.resize(spectrum.mMagnitude.size(), 0.0);
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += spectrum.mMagnitude[k] * spectrum.mMagnitude[k];
    }
    const auto band = [&](double inHz)
    {
        // Sums seven bins to reduce the scatter of noise power. For bins of 88200 / 16384 = 5.38
        // Hz, 41.7 Hz falls on bin 8 and takes bins 5 to 11. A centre below 3 would wrap the
        // unsigned subtraction.
        const auto centre = static_cast<size_t>(std::lround(inHz / binHz));
        double sum = 0.0;
        for (size_t k = centre - 3; k <= centre + 3; ++k)
            sum += power[k];
        return sum;
    };
    const Section lp = LowPass(kLowPassConstant, fs);
    const Section hp = HighPass(kHighPassConstant, fs);
    const auto expected = [&](double inHz)
    { return std::norm(lp.Response(inHz, fs) * hp.Response(inHz, fs)); };
    // Digital corners of the two sections (bilinear, not pre-warped).
    const double lowCorner = fs / std::numbers::pi * std::atan(1.0 / (fs * kHighPassConstant));
    // The bilinear transform pulls the upper corner down, here from 11573 Hz to about 10.98 kHz.
    const double highCorner = fs / std::numbers::pi * std::atan(1.0 / (fs * kLowPassConstant));
    const double reference = 1000.0; // Hz, mid-band
    for (const double hz : {lowCorner, 300.0, 4000.0, highCorner, 25000.0})
    {
        // Dividing by the 1 kHz band cancels the output gain and the transform's scaling, so only
        // the shape is compared.
        const double measured = 10.0 * std::log10(band(hz) / band(reference));
        const double predicted = 10.0 * std::log10(expected(hz) / expected(reference));
        EXPECT_NEAR(measured, predicted, 0.5) << hz << " Hz";
    }
    // These two lines check the model's own corner formulas; no rendered audio is involved.
    EXPECT_NEAR(10.0 * std::log10(expected(highCorner) / expected(reference)), -3.0, 0.1);
    EXPECT_NEAR(10.0 * std::log10(expected(lowCorner) / expected(reference)), -3.0, 0.1);
}

TEST(KelvaneNoiseTest, SeedsFixTheSequenceAndZeroDoesNotFreezeIt)
{
    const float fs = 96000.0f;
    // Each call builds a new generator, so equal results can come only from the seed.
    const auto render = [&](uint32_t inSeed) { return NoiseUnderTest(fs, inSeed).Render(9600); };
    EXPECT_EQ(render(777), render(777));
    EXPECT_NE(render(777), render(778));

    const std::vector<float> fromZero = render(0);
    EXPECT_EQ(fromZero, render(dsp::kFallbackRandomSeed));
    // Only 0.1 s is rendered here, hence the wider 10 % tolerance.
    EXPECT_NEAR(kt::Rms(fromZero) / ExpectedRms(fs, 0), 1.0, 0.1);
    NoiseUnderTest zero(fs, 0);
    EXPECT_NE(zero.noise.GetState(), 0u);

    // A clock-seeded source is running too.
    KelvaneNoiseGen clocked;
    EXPECT_NE(clocked.GetState(), 0u);
}

TEST(KelvaneNoiseTest, ResetClearsTheFiltersButTheGeneratorRunsOn)
{
    const float fs = 88200.0f;
    NoiseUnderTest running(fs, 99);
    const std::vector<float> first = running.Render(kBlock);
    const uint32_t state = running.noise.GetState();
    running.noise.Reset(true);
    EXPECT_EQ(running.noise.GetState(), state);
    const std::vector<float> afterReset = running.Render(kBlock);
    EXPECT_NE(afterReset, first);

    // The same draws from a fresh generator started at that state give the same block.
    NoiseUnderTest fresh(fs, state);
    // Exact equality also needs the filters to have been cleared: anything left in them would show
    // in the first samples after the reset.
    EXPECT_EQ(fresh.Render(kBlock), afterReset);
}

TEST(KelvaneNoiseTest, UnreadOutputsAreZerosAndTheGeneratorStandsStill)
{
    // inAudio, inSlow: which outputs the owner reads.
    const bool uses[][2] = {{false, false}, {true, false}, {false, true}};
    for (const auto& use : uses)
    {
        NoiseUnderTest t(88200.0f, 7);
        // Filled with a nonzero value first, so zeros found later were written by the module and
        // not left over from the rig.
        t.rig.Fill(0, 5.0f);
        t.rig.Fill(1, 5.0f);
        t.noise.SetOutputsInUse(use[0], use[1]);
        const uint32_t state = t.noise.GetState();
        ASSERT_TRUE(t.rig.Run(t.noise));
        for (uint32_t output = 0; output < 2; ++output)
        {
            const float* o = t.rig.Out(output);
            const bool read = use[output];
            const bool allZero = std::all_of(o, o + kBlock, [](float v) { return v == 0.0f; });
            EXPECT_EQ(allZero, !read)
                << "audio " << use[0] << " slow " << use[1] << " output " << output;
        }
        // With just one output in use the state must still move, since both outputs are made from
        // the generator's noise.
        EXPECT_EQ(t.noise.GetState() == state, !use[0] && !use[1])
            << "the generator draws only while someone reads";
    }
    // Read again, it sounds again.
    NoiseUnderTest t(88200.0f, 7);
    t.noise.SetOutputsInUse(false, false);
    t.Render(4 * kBlock);
    t.noise.SetOutputsInUse(true, true);
    const std::vector<float> again = t.Render(4 * kBlock);
    // The model predicts an RMS a little over 2 here, so 0.01 only tells sound from silence.
    EXPECT_GT(kt::Rms(again), 0.01);
}

TEST(KelvaneNoiseTest, ModuleShapeAndNoAllocationWhileProcessing)
{
    KelvaneNoiseGen noise;
    EXPECT_EQ(noise.GetName(), "WhiteNoise");
    EXPECT_EQ(noise.GetNumInputs(), 0);
    EXPECT_EQ(noise.GetNumOutputs(), 2);
    ASSERT_EQ(noise.GetNumParams(), 1u);
    EXPECT_EQ(noise.GetParam(0).GetName(), "");
    kt::ExpectBuiltFromTable([&](uint32_t inIndex) -> const dsp::ModuleParam&
                             { return noise.GetParam(inIndex); },
                             kKelvaneNoiseGenParams);

    // Skipping comes after the shape checks, so those still count in builds without allocation
    // counting.
    if (!kt::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    NoiseUnderTest t(88200.0f);
    // Starts after the module and rig are built and set up, so their allocations are not counted.
    // The rig's own Run is inside the scope and must not allocate either.
    kt::ScopedAllocationCheck check;
    for (int block = 0; block < 100; ++block)
        t.rig.Run(t.noise);
    EXPECT_EQ(check.Count(), 0u);
}
} // namespace
} // namespace Talvesk::Processor
