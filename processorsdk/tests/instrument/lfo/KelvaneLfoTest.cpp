/*
 * Renders an LFO module block by block and compares its two outputs with figures worked out in the
 * tests themselves. Most tests build an LfoUnderTest, set parameters and inputs, call Start and
 * then render through the rig. Input 0 carries an alternative source, input 1 modulates the rate
 * and input 2 the source mix. Output 0 is the mix times one fixed gain, output 1 the same mix
 * through a low-pass with another gain. The last test instead drives two LFOs through generator
 * hosts and requires equal results from them.
 */
#include "processorsdk/tools/instrument/KelvaneLfo.h"

#include "processorsdk/tests/dsp/generators/GeneratorHost.h"
#include "processorsdk/tests/instrument/filter/VoiceModuleRig.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace Talvesk::Processor
{
namespace
{
using namespace KelvaneLfoParam;
namespace kt = Talvesk::Test;
using Gen = dsp::IGenerator;

constexpr uint32_t kBlock = 88;
constexpr float kRate = 88200.0f;
// Gain from the waveform mix to output 0. The square alone, 10.25 in the mix, comes out at about
// 0.991.
constexpr double kDirect = 0.09668342;
// Gain of output 1, applied along with the low-pass.
constexpr double kSmooth = 0.89158326;
// The corner is 1 / (pi * 2RC), which gives 159.15 Hz here.
constexpr double kLowPassConstant = 0.0020000620279461145; // 2RC of the 159 Hz low-pass

// One LFO with its own rig of three inputs and two outputs. A fresh instance per case keeps phase,
// smoothers and low-pass state from leaking between cases.
struct LfoUnderTest
{
    explicit LfoUnderTest(float inSampleRate = kRate) : rig(3, 2, kBlock), sampleRate(inSampleRate)
    {
        // The wheel scales both outputs and its default is 0.1. At full, expected levels need no
        // further factor.
        lfo.SetParamValue(kModWheel, 1.0f);
    }

    // The engine's set-up: processing set-up, reset, every change flag set.
    void Start()
    {
        lfo.SetProcessingSetup(sampleRate, kBlock);
        lfo.Reset(true);
        lfo.SetSetupChanged(true);
        // Flags every parameter, so values set before Start count from the first block on. Tests
        // therefore set parameters first and call this last.
        lfo.MarkAllParamsChanged(true);
    }
    void Set(uint32_t inIndex, float inPlain) { lfo.SetParamValue(inIndex, inPlain); }
    void Switches(bool inRamp, bool inTriangle, bool inSquare)
    {
        Set(kRampSwitch, inRamp ? 1.0f : 0.0f);
        Set(kTriSwitch, inTriangle ? 1.0f : 0.0f);
        Set(kSqrSwitch, inSquare ? 1.0f : 0.0f);
    }
    // Rounds a duration up to whole blocks: at 88200 Hz, 1 s becomes 1003 blocks of 88, or 88264
    // samples.
    size_t Samples(double inSeconds) const
    {
        // The rig runs whole blocks and trims its result. With a length that is a multiple of the
        // block nothing is cut, so a second Render carries on exactly where the first one ended.
        return (static_cast<size_t>(inSeconds * static_cast<double>(sampleRate)) + kBlock - 1) /
               kBlock * kBlock;
    }
    std::vector<float> Render(double inSeconds, uint32_t inOutput = 0)
    {
        // Advances the LFO and keeps one output only. Reading the other output by a second call
        // gives the stretch after this one, not the same samples.
        return rig.Render(lfo, Samples(inSeconds), inOutput);
    }

    KelvaneLfo lfo;
    kt::VoiceModuleRig rig;
    float sampleRate;
};

// Reference waveform mix for a phase and a switch combination.
double Mix(const KelvaneLfo::MixGains& inGains, double inPhase)
{
    // Wraps the phase into 0 up to but not including 1.
    const double p = inPhase - std::floor(inPhase);
    // Falls from 1 at phase 0 to -1 at 0.5 and climbs back towards 1; at 0.25 and 0.75 it is 0.
    const double triangle = p < 0.5 ? 1.0 - 4.0 * p : 4.0 * (p - 0.5) - 1.0;
    const double square = p >= 0.5 ? 1.0 : 0.0;
    // The offset is added once per combination, not per waveform. Triangle alone gives 4.1 + 0.315
    // = 4.415 at phase 0 and -4.1 + 0.315 = -3.785 at phase 0.5.
    return square * static_cast<double>(inGains.square) +
           triangle * static_cast<double>(inGains.triangle) +
           p * static_cast<double>(inGains.ramp) + static_cast<double>(inGains.offset);
}

// Magnitude of the first-order bilinear low-pass with time constant c = 2RC.
double LowPassMagnitude(double inHz, double inConstant, double inSampleRate)
{
    // With k = 2RC times the sample rate, about 176.4 here, the response is (1 + z^-1) / ((k + 1)
    // + (1 - k) z^-1). That is 1 at 0 Hz, about 0.707 at 159.15 Hz and 0 at half the sample rate.
    const double k = inSampleRate * inConstant;
    const std::complex<double> zInv =
        std::polar(1.0, -2.0 * std::numbers::pi * inHz / inSampleRate);
    return std::abs((1.0 + zInv) / ((k + 1.0) + (1.0 - k) * zInv));
}

// Takes the phase from the LFO's own buffer, so this test judges the mixing alone; errors in the
// clock rate are left to the rate tests.
TEST(KelvaneLfoTest, EachSwitchCombinationMixesWithItsTableGains)
{
    struct MixCase
    {
        bool ramp, triangle, square;
        KelvaneLfo::MixGains gains;
    };
    // The gains don't add up across switches, so each combination needs its own row. The square
    // has 10.25 alone, 5.125 with the triangle, 3.264 with the ramp and 1.498 with both.
    const MixCase cases[] = {
        {false, false, false, {0.0f, 0.0f, 0.0f, 0.0f}},
        {false, false, true, {0.0f, 0.0f, 10.25f, 0.0f}},
        {false, true, false, {0.0f, 4.0999999f, 0.0f, 0.31538463f}},
        {false, true, true, {0.0f, 3.9817309f, 5.125f, 0.63076925f}},
        {true, false, false, {15.769231f, 0.0f, 0.0f, 0.0f}},
        {true, false, true, {10.139616f, 0.0f, 3.2642307f, 0.0f}},
        {true, true, false, {7.8846154f, 4.2103848f, 0.0f, 0.63076925f}},
        {true, true, true, {5.156538f, 3.7491345f, 1.4980769f, 0.63076925f}},
    };
    for (const MixCase& c : cases)
    {
        LfoUnderTest t;
        t.Switches(c.ramp, c.triangle, c.square);
        // At 7 Hz, half a second holds about three and a half cycles, so both halves of the
        // waveform and its jumps are covered.
        t.Set(Gen::eParamRateUnSynced, 7.0f);
        t.Start();
        double worst = 0.0;
        double lowest = 1e9;
        double highest = -1e9;
        for (size_t done = 0; done < t.Samples(0.5); done += kBlock)
        {
            t.rig.Run(t.lfo);
            // Read right after the block has run, so that phase[i] belongs to output sample i of
            // the same block.
            const float* phase = t.lfo.GetPhaseBuffer();
            for (uint32_t i = 0; i < kBlock; ++i)
            {
                const double out = t.rig.Out(0)[i];
                worst = std::max(worst, std::fabs(out - Mix(c.gains, phase[i]) * kDirect));
                lowest = std::min(lowest, out);
                highest = std::max(highest, out);
            }
        }
        EXPECT_LT(worst, 1e-5) << c.ramp << c.triangle << c.square;
        // Swing of the mix over whole cycles, from the table.
        double mixLow = 1e9;
        double mixHigh = -1e9;
        // Piecewise linear in the phase: the extremes lie at the ends of the two halves.
        for (const double p : {0.0, 0.49999999, 0.5, 0.99999994})
        {
            // The points just below 0.5 and 1 catch the values before each jump, since 0.5 already
            // belongs to the second half and 1 wraps to 0. For the ramp alone, only the last point
            // shows its top of nearly 15.77.
            mixLow = std::min(mixLow, Mix(c.gains, p));
            mixHigh = std::max(mixHigh, Mix(c.gains, p));
        }
        // The sampled phase need not land on the extremes. It moves about 0.00008 per sample at 7
        // Hz, which shifts the steepest mix by about 0.002, well inside the 0.01 allowed.
        EXPECT_NEAR(highest - lowest, (mixHigh - mixLow) * kDirect, 0.01 * kDirect + 1e-6)
            << c.ramp << c.triangle << c.square;
    }
}

TEST(KelvaneLfoTest, NothingSwitchedOnAndNoSourceIsSilent)
{
    LfoUnderTest t;
    t.Set(Gen::eParamRateUnSynced, 5.0f);
    t.rig.Fill(0, 0.7f); // the source is not mixed in at "SourceMix" 0
    t.Start();
    for (const uint32_t output : {0u, 1u})
    {
        // The second pass continues from the first. Comparing with exactly 0 also rules out a
        // small residue in the low-pass.
        const std::vector<float> out = t.Render(0.2, output);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
    }
}

TEST(KelvaneLfoTest, SquareAndTriangleHaveTheirLevelsAndTheRate)
{
    const double hz = 4.0;
    {
        LfoUnderTest t;
        t.Switches(false, false, true);
        t.Set(Gen::eParamRateUnSynced, static_cast<float>(hz));
        t.Set(kModWheel, 0.5f);
        t.Start();
        const std::vector<float> out = t.Render(2.0);
        // Half wheel: 10.25 * 0.0967 * 0.5, about 0.496.
        const double level = 10.25 * kDirect * 0.5;
        // First half of every cycle 0, second half the level; nothing in between.
        EXPECT_TRUE(std::all_of(out.begin(), out.end(),
                                [&](float v) {
                                    return v == 0.0f ||
                                           std::fabs(static_cast<double>(v) - level) < 1e-6;
                                }));
        std::vector<float> centred(out.size());
        // The square runs between 0 and the level and never goes negative. Taking off half the
        // level gives it the sign changes the frequency measurement counts.
        std::transform(out.begin(), out.end(), centred.begin(),
                       [&](float v) { return v - static_cast<float>(0.5 * level); });
        EXPECT_NEAR(kt::ZeroCrossingFrequency(centred, kRate), hz, 0.01);
        EXPECT_EQ(out[0], 0.0f); // a cycle starts in its low half
    }
    {
        LfoUnderTest t;
        t.Switches(false, true, false);
        t.Set(Gen::eParamRateUnSynced, static_cast<float>(hz));
        t.Start();
        const std::vector<float> out = t.Render(1.0);
        // w runs from about 4.415 at the cycle start down to about -3.785 at mid-cycle.
        EXPECT_NEAR(*std::max_element(out.begin(), out.end()), 4.4153846 * kDirect, 1e-3);
        EXPECT_NEAR(*std::min_element(out.begin(), out.end()), -3.7846153 * kDirect, 1e-3);
    }
}

TEST(KelvaneLfoTest, SourceMixCrossfadesToTheAlternativeInput)
{
    // One second is not a whole number of blocks: Filter pads the last one with 64 zeros, and
    // Render trims them off again.
    const std::vector<float> source = kt::Sine(159.15, kRate, 88200, 1.0);
    const auto render = [&](LfoUnderTest& inT, uint32_t inOutput)
    { return inT.rig.Filter(inT.lfo, source, 0, inOutput); };
    {
        // All source: output 0 is the input scaled, output 1 its 159 Hz low-pass.
        LfoUnderTest t;
        // All waveforms are on, so any share of them left at full source mix would show up in the
        // comparison.
        t.Switches(true, true, true);
        t.Set(kSourceMix, 1.0f);
        t.Start();
        const std::vector<float> direct = render(t, 0);
        double worst = 0.0;
        for (size_t i = 0; i < direct.size(); ++i)
            worst = std::max(worst, std::fabs(static_cast<double>(direct[i]) -
                                              static_cast<double>(source[i]) * kDirect));
        EXPECT_LT(worst, 1e-6);
    }
    for (const double hz : {10.0, 159.15, 1000.0})
    {
        LfoUnderTest t;
        t.Set(kSourceMix, 1.0f);
        t.Start();
        const std::vector<float> sine = kt::Sine(hz, kRate, 88200, 1.0);
        const std::vector<float> smooth = t.rig.Filter(t.lfo, sine, 0, 1);
        // Drops the first half second. The low-pass has a time constant of about 1 ms, so its
        // start-up has died away by then.
        const std::span<const float> tail = std::span<const float>(smooth).subspan(44100);
        const double measured = kt::ToDb(kt::GoertzelMagnitude(tail, hz, kRate));
        // At 1000 Hz the filter takes off about 16 dB and the output gain about another 1 dB.
        const double expected = kt::ToDb(kSmooth * LowPassMagnitude(hz, kLowPassConstant, kRate));
        EXPECT_NEAR(measured, expected, 0.05) << hz;
    }
    {
        // Half way, and the same reached through the routed modulation input.
        LfoUnderTest half;
        half.Switches(false, false, true);
        half.Set(kSourceMix, 0.5f);
        half.rig.Fill(0, 0.4f);
        half.Start();
        LfoUnderTest routed;
        routed.Switches(false, false, true);
        routed.rig.Fill(0, 0.4f);
        // The base mix stays at its default of 0, so the modulation of 0.5 must add up to the same
        // half-way setting. Neither instance sets a rate, so their phases agree sample by sample.
        routed.rig.Modulate(2, 0.5f);
        routed.Start();
        const std::vector<float> a = half.Render(0.5);
        const std::vector<float> b = routed.Render(0.5);
        for (size_t i = 0; i < a.size(); i += 997)
        {
            // Tells the square's halves apart from the output itself. At half mix the low half
            // gives 0.4 * 0.5 = 0.2 and the high half 5.125 + 0.2 = 5.325, both times kDirect, so
            // a threshold of 0.25 lies between them.
            const double expected =
                (static_cast<double>(a[i]) > 0.25 * kDirect ? 10.25 : 0.0) * 0.5 + 0.4 * 0.5;
            EXPECT_NEAR(a[i], expected * kDirect, 1e-5);
        }
        // The routed value is approached by the 5 ms smoother, so compare once it has settled.
        for (size_t i = a.size() / 2; i < a.size(); ++i)
            ASSERT_NEAR(a[i], b[i], 1e-5) << i;
    }
}

TEST(KelvaneLfoTest, ModWheelScalesBothOutputs)
{
    const auto render = [](float inWheel, uint32_t inOutput)
    {
        // A new LFO for each render, so that all of them start at the same phase and differ in the
        // wheel only.
        LfoUnderTest t;
        t.Switches(true, false, true);
        t.Set(Gen::eParamRateUnSynced, 3.0f);
        t.Set(kModWheel, inWheel);
        t.Start();
        return t.Render(0.5, inOutput);
    };
    for (const uint32_t output : {0u, 1u})
    {
        const std::vector<float> full = render(1.0f, output);
        const std::vector<float> quarter = render(0.25f, output);
        const std::vector<float> none = render(0.0f, output);
        // Makes sure there is a signal, since the ratio below would mean nothing for a silent
        // output.
        EXPECT_GT(kt::Rms(full), 0.1);
        EXPECT_NEAR(kt::Rms(quarter) / kt::Rms(full), 0.25, 1e-5);
        EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](float v) { return v == 0.0f; }));
    }
}

TEST(KelvaneLfoTest, FreeRateFollowsItsCurveAndTheRateInput)
{
    struct RateCase
    {
        float normalized;
        float modulation;
        bool routed;
        double expectedHz;
    };
    // The curve is 0.015 + 29.985 * (e^(7x) - 1) / (e^7 - 1) for a normalized x. At x = 0.5 that
    // is about 0.894 Hz, far below the middle of the range.
    const double middle = 0.015 + (30.0 - 0.015) * (std::exp(3.5) - 1.0) / (std::exp(7.0) - 1.0);
    // Modulation adds to the normalized value, not to the frequency: 0.5 + 0.5 reaches 1 and thus
    // 30 Hz. The last row leaves the same 0.5 in the buffer but unrouted, and it must have no
    // effect.
    const RateCase cases[] = {
        {1.0f, 0.0f, false, 30.0},
        {0.5f, 0.0f, false, middle},
        {0.5f, 0.5f, true, 30.0},
        {0.5f, 0.5f, false, middle},
    };
    for (const RateCase& c : cases)
    {
        LfoUnderTest t;
        t.Switches(false, false, true);
        t.lfo.SetParamNormalized(Gen::eParamRateUnSynced, c.normalized);
        t.rig.Fill(1, c.modulation);
        t.rig.Mark(1, c.routed);
        t.Start();
        // The slowest case, about 0.894 Hz, completes only some five cycles in these 6 s; a
        // shorter render would leave few crossings to measure.
        const std::vector<float> out = t.Render(6.0);
        std::vector<float> centred(out.size());
        const float half = static_cast<float>(0.5 * 10.25 * kDirect);
        std::transform(out.begin(), out.end(), centred.begin(), [&](float v) { return v - half; });
        EXPECT_NEAR(kt::ZeroCrossingFrequency(centred, kRate), c.expectedHz,
                    0.002 * c.expectedHz + 0.01)
            << c.normalized << " + " << c.modulation;
    }
}

TEST(KelvaneLfoTest, RateTypeSelectsTempoSyncAndItsFactor)
{
    struct SyncCase
    {
        float rateType;
        float midiSync;
        float syncedType;
        double periodSeconds; // a quarter note at 120 BPM times the type's factor
    };
    // Types 1 to 3 switch sync on and select synced types 0 to 2, with factors 1, 2/3 and 3/2. At
    // 120 BPM a quarter lasts 0.5 s, so the periods are 0.5, 0.333 and 0.75 s.
    const SyncCase cases[] = {
        {1.0f, 1.0f, 0.0f, 0.5},
        {2.0f, 1.0f, 1.0f, 0.5 * 2.0 / 3.0},
        {3.0f, 1.0f, 2.0f, 0.75},
    };
    for (const SyncCase& c : cases)
    {
        LfoUnderTest t;
        t.Switches(false, false, true);
        t.Set(Gen::eParamRateSynced, 5.0f); // a quarter of a whole note
        t.Set(kRateType, c.rateType);
        t.rig.SetTempo(120.0f);
        t.Start();
        const std::vector<float> out = t.Render(6.0);
        // The test sets only the rate type; these two parameters must have followed it, so they
        // are read after rendering.
        EXPECT_EQ(t.lfo.GetParam(Gen::eParamMidiSync).GetPlainValue(), c.midiSync);
        EXPECT_EQ(t.lfo.GetParam(Gen::eParamRateSyncedType).GetPlainValue(), c.syncedType);
        std::vector<float> centred(out.size());
        const float half = static_cast<float>(0.5 * 10.25 * kDirect);
        std::transform(out.begin(), out.end(), centred.begin(), [&](float v) { return v - half; });
        EXPECT_NEAR(1.0 / kt::ZeroCrossingFrequency(centred, kRate), c.periodSeconds, 1e-3)
            << c.rateType;
    }

    // Back to type 0: free-running again.
    LfoUnderTest t;
    t.Set(kRateType, 2.0f);
    t.Start();
    // Lets the LFO run 11 blocks in the synced type before the change back, so that the return to
    // free-running is a real transition.
    t.Render(0.01);
    t.Set(kRateType, 0.0f);
    t.Render(0.01);
    EXPECT_EQ(t.lfo.GetParam(Gen::eParamMidiSync).GetPlainValue(), 0.0f);
    EXPECT_FALSE(t.lfo.IsSynced());
}

TEST(KelvaneLfoTest, NoiseGainIsDeclaredButChangesNothing)
{
    const auto render = [](float inNoiseGain)
    {
        LfoUnderTest t;
        t.Switches(true, true, false);
        t.Set(kSourceMix, 0.5f);
        t.Set(kNoiseGain, inNoiseGain);
        t.rig.Fill(0, 0.3f);
        t.Start();
        return t.Render(0.2, 1);
    };
    // Compares the two ends of the parameter's range, sample for sample and without tolerance.
    // Ramp, triangle and source are all in the mix, so an effect on any of them would show.
    EXPECT_EQ(render(30.0f), render(1.0f));
}

TEST(KelvaneLfoTest, RandomSettingsStayFiniteAndFreeOfDenormals)
{
    LfoUnderTest t;
    t.Start();
    // A fixed seed, so that a failure can be repeated.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    bool finite = true;
    bool denormal = false;
    // The largest mix is the ramp alone, 15.77 before the output gains.
    const double bound[2] = {15.8 * kDirect, 15.8 * kSmooth};
    double peak[2] = {0.0, 0.0};
    for (int block = 0; block < 20000; ++block)
    {
        // New settings every 50 blocks, about 50 ms, which makes 400 random set-ups over the run
        // of about 20 s.
        if (block % 50 == 0)
        {
            // Covers all 21 parameters, those of the generator as well as the LFO's own; only the
            // control rate keeps its value.
            for (uint32_t p = 0; p < 21; ++p)
            {
                if (p != Gen::eParamControlRate)
                    t.lfo.SetParamNormalized(p, unit(random));
            }
            t.rig.Modulate(1, unit(random) - 0.5f);
            t.rig.Modulate(2, unit(random) - 0.5f);
            t.rig.SetTempo(60.0f + 120.0f * unit(random));
        }
        // Noise between -1 and 1, with about one sample in a thousand set to exactly 0.
        for (uint32_t i = 0; i < kBlock; ++i)
            t.rig.In(0)[i] = unit(random) < 0.001f ? 0.0f : 2.0f * unit(random) - 1.0f;
        t.rig.Run(t.lfo);
        for (const uint32_t output : {0u, 1u})
        {
            const std::span<const float> out(t.rig.Out(output), kBlock);
            finite = finite && kt::AllFinite(out);
            denormal = denormal || kt::AnyDenormal(out);
            // Kept per output because the two gains, and so the two bounds, differ.
            peak[output] = std::max(peak[output], kt::Peak(out));
        }
    }
    EXPECT_TRUE(finite);
    EXPECT_FALSE(denormal);
    EXPECT_LT(peak[0], bound[0]);
    EXPECT_LT(peak[1], bound[1]);
}

TEST(KelvaneLfoTest, ProcessingDoesNotAllocate)
{
    // Without working counters the check at the end would say nothing, so the test is skipped
    // rather than passed.
    if (!kt::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    LfoUnderTest t;
    t.Switches(true, true, true);
    t.rig.Modulate(1, 0.1f);
    t.Start();
    // Opened after Start, so allocations during set-up don't count; only the blocks below do.
    kt::ScopedAllocationCheck check;
    for (int block = 0; block < 100; ++block)
    {
        // The source mix moves every block and the rate type steps through 0 to 3, so parameter
        // updates and changes between free-running and synced fall within the counted stretch.
        t.lfo.SetParamNormalized(kSourceMix, 0.01f * static_cast<float>(block));
        t.lfo.SetParamValue(kRateType, static_cast<float>(block % 4));
        t.rig.Run(t.lfo);
    }
    EXPECT_EQ(check.Count(), 0u);
}

TEST(KelvaneLfoTest, ParameterRecordsHaveTheirNamesAndRanges)
{
    KelvaneLfo lfo;
    ASSERT_EQ(lfo.GetNumParams(), 21u);
    EXPECT_EQ(lfo.GetName(), "KelvaneLfo");
    EXPECT_EQ(lfo.GetNumInputs(), 3);
    EXPECT_EQ(lfo.GetNumOutputs(), 2);
    using dsp::ModuleParam;
    constexpr int32_t kSwitch = ModuleParam::eKindDiscrete;
    // Columns are index, name, kind, minimum, maximum and default. Indices 0 to 13 belong to the
    // generator; the LFO's own seven follow from 14, which gives the 21 asserted above.
    const kt::ExpectedParam expected[] = {
        {14, "RampSwitch", kSwitch, 0.0f, 1.0f, 0.0f},
        {15, "TriSwitch", kSwitch, 0.0f, 1.0f, 0.0f},
        {16, "SqrSwitch", kSwitch, 0.0f, 1.0f, 0.0f},
        {17, "SourceMix", ModuleParam::eKindIdentity, 0.0f, 1.0f, 0.0f},
        {18, "NoiseGain", ModuleParam::eKindLinear, 1.0f, 30.0f, 1.0f},
        {19, "ModWheel", ModuleParam::eKindIdentity, 0.0f, 1.0f, 0.1f},
        {20, "RateType", ModuleParam::eKindDiscrete, 0.0f, 3.0f, 0.0f},
    };
    const auto get = [&](uint32_t inIndex) -> const ModuleParam& { return lfo.GetParam(inIndex); };
    kt::ExpectParams(get, expected);
    kt::ExpectBuiltFromTable(get, kKelvaneLfoParams, 14);
    EXPECT_EQ(lfo.GetParam(Gen::eParamMode).GetPlainValue(), 2.0f);
    const dsp::ModuleParam& rate = lfo.GetParam(Gen::eParamRateUnSynced);
    // Both ends of the range that the rate test's curve is built on.
    EXPECT_FLOAT_EQ(rate.NormalizedToPlain(0.0f), 0.015f);
    EXPECT_FLOAT_EQ(rate.NormalizedToPlain(1.0f), 30.0f);
    EXPECT_TRUE(lfo.IsParamChanged(Gen::eParamRateUnSynced));
    EXPECT_FLOAT_EQ(lfo.GetParam(kModWheel).GetPlainValue(), 0.1f);
    EXPECT_FLOAT_EQ(lfo.GetParam(kNoiseGain).GetPlainValue(), 1.0f);
    EXPECT_FLOAT_EQ(lfo.GetParam(kNoiseGain).NormalizedToPlain(1.0f), 30.0f);
    EXPECT_EQ(lfo.GetParam(kRateType).GetValueCount(), 4.0f);
    EXPECT_FLOAT_EQ(lfo.GetParam(kRateType).NormalizedToPlain(1.0f), 3.0f);
}
// While nobody reads the LFO, its clock and its crossfade run on in steady blocks, one or several
// at a time, through moves of the rate modulation; once read again, free-running or tempo-synced,
// the outputs (the low-pass restarting from the first value read included) come out as from an LFO
// that ran every block whole.
TEST(KelvaneLfo, UnreadStretchesInSteadyBlocksReadBackAsWholeBlocks)
{
    for (const float rateType : {0.0f, 2.0f})
    {
        for (const uint32_t run : {1u, 5u, 13u})
        {
            SCOPED_TRACE(testing::Message() << "rate type " << rateType << ", runs of " << run);
            KelvaneLfo whole;
            KelvaneLfo steady;
            kt::GeneratorHost wholeHost(kRate, kBlock);
            kt::GeneratorHost steadyHost(kRate, kBlock);
            // Both instances get the same settings and later the same changes, so a difference can
            // only come from how their unread blocks are run.
            for (KelvaneLfo* lfo : {&whole, &steady})
            {
                lfo->SetParamValue(Gen::eParamMode, 1.0f);
                lfo->SetParamValue(kRateType, rateType);
                lfo->SetParamValue(Gen::eParamRateUnSynced, 2.3f);
                lfo->SetParamValue(kTriSwitch, 1.0f);
                lfo->SetParamValue(kSourceMix, 0.4f);
                lfo->SetParamValue(kModWheel, 1.0f);
            }
            wholeHost.Initialize(whole);
            steadyHost.Initialize(steady);
            for (kt::GeneratorHost* host : {&wholeHost, &steadyHost})
                host->ConnectInput(0, 0.5f);
            size_t steadyBlocks = 0;
            // Neither LFO is read here; one runs each block whole, the other in steady runs of the
            // given length. Output can't be compared in this stretch, so the clocks are.
            const auto unread = [&](size_t inBlocks)
            {
                whole.SetOutputsInUse(false);
                steady.SetOutputsInUse(false);
                wholeHost.Run(whole, inBlocks);
                steadyBlocks += steadyHost.RunSteady(steady, inBlocks, run);
                EXPECT_EQ(kt::ClockDifference(whole, steady), "");
            };
            const auto read = [&](size_t inBlocks)
            {
                whole.SetOutputsInUse(true);
                steady.SetOutputsInUse(true);
                // Clears what was recorded before, so that the comparison covers the blocks of
                // this read only. The outputs must match exactly, from the first sample after the
                // unread stretch.
                wholeHost.ClearTraces();
                steadyHost.ClearTraces();
                wholeHost.Run(whole, inBlocks);
                steadyHost.Run(steady, inBlocks);
                EXPECT_EQ(steadyHost.Output(0), wholeHost.Output(0));
                EXPECT_EQ(steadyHost.Output(1), wholeHost.Output(1));
            };
            read(20);
            // The crossfade moves towards its new target through the unread stretch.
            for (KelvaneLfo* lfo : {&whole, &steady})
                lfo->SetParamValue(kSourceMix, 0.9f);
            // 301 blocks are no multiple of 5 or 13, so the stretch doesn't divide evenly into
            // those runs.
            unread(301);
            read(30);
            // The tempo changes just before an unread stretch, so in the synced case the clock has
            // to take it up while nobody reads.
            wholeHost.tempo = 131.0f;
            steadyHost.tempo = 131.0f;
            unread(77);
            read(30);
            // A rate modulation that moves between steady runs: each run's first block steps
            // from the rate before it.
            for (const float offset : {0.07f, -0.05f, 0.11f})
            {
                for (kt::GeneratorHost* host : {&wholeHost, &steadyHost})
                    host->ConnectInput(1, offset);
                unread(23);
            }
            read(30);
            // The unread stretches total 301 + 77 + 3 * 23 = 447 blocks. Requiring more than 400
            // steady ones keeps the test from passing merely because both LFOs ran whole blocks.
            EXPECT_GT(steadyBlocks, 400u);
        }
    }
}

} // namespace
} // namespace Talvesk::Processor
