/*
 * Checks the chorus from its parameter table to its rendered sound. A test typically takes a
 * chorus from MakeChorus, sets parameters, hands it to a bench's Initialize and then renders,
 * because the rendered samples and the delay and gain getters are judged after that point. Delay
 * lengths are measured from noise or clicks, levels from projection and RMS, distortion from
 * single-frequency magnitudes. Chorus and bench keep their state between renders, which the tests
 * that render twice rely on; runs that must be comparable start from a new pair instead.
 */
#include "processorsdk/tools/dsp/effects/CorvelChorus.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/engine/EffectSectionSetup.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test; // "Test" alone names gtest's fixture base inside TEST bodies
using tb::EffectBench;
using tb::InputChannel;
using tb::RenderResult;
using C = CorvelChorus;

// Least-squares gain of inOnto within inSignal: dot(signal, onto) / dot(onto, onto). If the signal
// is 0.7 times the reference plus something uncorrelated, the result is close to 0.7. The
// reference must have energy, since an empty or silent one makes this 0 / 0.
double Projection(std::span<const float> inSignal, std::span<const float> inOnto)
{
    // Summed in double, so that tens of thousands of float products do not pile up rounding error.
    double dot = 0.0;
    double norm = 0.0;
    for (size_t i = 0; i < std::min(inSignal.size(), inOnto.size()); ++i)
    {
        dot += static_cast<double>(inSignal[i]) * static_cast<double>(inOnto[i]);
        norm += static_cast<double>(inOnto[i]) * static_cast<double>(inOnto[i]);
    }
    return dot / norm;
}

// Reproducible: no random start phase, a fixed hiss seed.
C MakeChorus()
{
    // The first argument turns the random start phase off. Tests that compare two choruses sample
    // by sample need both sweeps to start at the same point.
    C chorus(false, 512);
    chorus.SetRandomSeed(1234);
    return chorus;
}

TEST(EffectsBBDChorus, ParametersDefaultsAndLfoSettings)
{
    C chorus = MakeChorus();
    EXPECT_EQ(chorus.GetNumParams(), 37u);
    EXPECT_EQ(chorus.GetName(), "CorvelChorus");
    EXPECT_EQ(chorus.GetNumInputs(), 4);
    EXPECT_EQ(chorus.GetNumOutputs(), 2);
    // The effect's own twelve parameters have the ids 25 to 36; together with the 25 ids before
    // them they make up the 37 counted above.
    const tb::ParamRow own[] = {
        {25, "CorvelChorus_ModeSelector", 18, 0.0f, 3.0f, 0.0f},
        {26, "CorvelChorus_WetMix", 1, 0.0f, 1.0f, 0.0f},
        {27, "CorvelChorus_RateHz", 4, 0.05f, 15.0f, 0.4038f},
        {28, "CorvelChorus_MidiSync", 18, 0.0f, 1.0f, 0.0f},
        {29, "CorvelChorus_RateSync", 18, 0.0f, 27.0f, 0.0f},
        {30, "CorvelChorus_DepthMs", 4, 0.0f, 10.0f, 4.435f},
        {31, "CorvelChorus_ManLFOPhase", 4, 0.0f, 180.0f, 0.0f},
        {32, "CorvelChorus_NoiseGaindB", 1, -60.0f, 60.0f, -60.0f},
        {33, "CorvelChorus_WetMixKnobOn", 18, 0.0f, 1.0f, 0.0f},
        {34, "CorvelChorus_DistA", 1, 0.0f, 1.0f, 0.0f},
        {35, "CorvelChorus_DistB", 1, 0.0f, 1.0f, 0.0f},
        {36, "CorvelChorus_OutputGainLin", 1, 1.0f, 10.0f, 1.0f},
    };
    // GetOwnParam counts from 0 while the rows hold full ids, hence the minus 25: id 25 is own
    // parameter 0, id 36 is own parameter 11.
    tb::ExpectParamTable(
        chorus, own, [&](uint32_t inId) -> ModuleParam& { return chorus.GetOwnParam(inId - 25); },
        1e-5);
    // Here the lambda already receives the own index, so no offset is taken off.
    tb::ExpectBuiltFromTable([&](uint32_t inOwn) -> const ModuleParam&
                             { return chorus.GetOwnParam(inOwn); },
                             kCorvelChorusParams);
    // The LFO has rate parameters of its own, apart from the chorus's RateHz: its unsynced rate
    // reaches 100 where RateHz ends at 15. The values are read before any Initialize, so they are
    // what construction leaves behind.
    EffectLfo& lfo = chorus.GetLfo();
    EXPECT_FLOAT_EQ(lfo.GetParam(LfoParam::kRateUnSynced).GetMax(), 100.0f);
    EXPECT_FLOAT_EQ(lfo.GetParam(LfoParam::kRateUnSynced).GetPlainValue(), 0.5f);
    EXPECT_EQ(lfo.GetParam(LfoParam::kStereoSpread).GetPlainValue(), 180.0f);
    EXPECT_EQ(lfo.GetParam(LfoParam::kWaveform).GetPlainValue(), 1.0f);
    EXPECT_EQ(lfo.GetParam(LfoParam::kStereo).GetPlainValue(), 1.0f);
    EXPECT_EQ(lfo.GetParam(LfoParam::kPhaseInit).GetPlainValue(), 0.0f);
    EXPECT_EQ(lfo.GetParam(LfoParam::kRateSynced).GetMax(), 27.0f);

    // A random start phase lies inside the cycle.
    C randomPhase(true, 512);
    // One draw can only prove the bounds, not that the phase varies. The upper bound is exclusive
    // because 360 degrees would be the same point as 0.
    const float phase = randomPhase.GetLfo().GetParam(LfoParam::kPhaseInit).GetPlainValue();
    EXPECT_GE(phase, 0.0f);
    EXPECT_LT(phase, 360.0f);
}

TEST(EffectsBBDChorus, ModesSetTheDelayRange)
{
    struct Case
    {
        float mode;
        float depthMs;
        double minMs;
        double maxMs;
    };
    // Mode 3 takes its width from DepthMs around a centre of 3.293 ms: depth 4 gives 3.293 - 2 =
    // 1.293 to 5.293. Depth 10 would start at -1.707, so the range is moved up to begin at 0.1 and
    // keeps its 10 ms width. Modes 0 to 2 still sweep at depth 0, so their width does not come
    // from that parameter.
    for (const Case c : {Case{0.0f, 0.0f, 1.075, 5.511}, Case{1.0f, 0.0f, 1.075, 5.511},
                         Case{2.0f, 0.0f, 3.016, 3.474}, Case{3.0f, 10.0f, 0.1, 10.1},
                         Case{3.0f, 4.0f, 1.293, 5.293}, Case{3.0f, 0.0f, 3.293, 3.293}})
    {
        EffectBench bench({.sampleRate = 48000.0f});
        C chorus = MakeChorus();
        chorus.SetParamValue(C::kModeSelector, c.mode);
        chorus.SetParamValue(C::kDepthMs, c.depthMs);
        bench.Initialize(chorus);
        // A short silent render comes first, because the range is worked out again as blocks are
        // processed; the content of the input does not matter here.
        bench.Render(chorus, {InputChannel::Audio(std::vector<float>(96, 0.0f))});
        EXPECT_EQ(chorus.GetMode(), static_cast<int32_t>(c.mode));
        // The getters return seconds. The tolerance of 0.002 ms is about a tenth of a sample at 48
        // kHz.
        EXPECT_NEAR(chorus.GetMinDelay() * 1000.0, c.minMs, 2e-3) << c.mode << " " << c.depthMs;
        EXPECT_NEAR(chorus.GetMaxDelay() * 1000.0, c.maxMs, 2e-3) << c.mode << " " << c.depthMs;
    }
}

TEST(EffectsBBDChorus, FixedDelayIsHeardAtItsLength)
{
    constexpr float kRate = 48000.0f;
    EffectBench bench({.sampleRate = kRate});
    C chorus = MakeChorus();
    // Mode 3 with depth 0 makes the shortest and longest delay equal, so the line stands still.
    // The crossfade is then set to wet only; otherwise the dry signal would put a correlation peak
    // at lag 0.
    chorus.SetParamValue(C::kModeSelector, 3.0f);
    chorus.SetParamValue(C::kDepthMs, 0.0f);
    chorus.SetParamNormalized(C::kWetMixKnobOn, 1.0f);
    chorus.SetParamValue(C::kWetMix, 1.0f);
    bench.Initialize(chorus);
    // Band-limited noise: the line's own low-passes leave it as it is.
    const std::vector<float> input = tb::Noise(bench.Frames(0.5), 2);
    const RenderResult out = bench.Render(chorus, {InputChannel::Audio(input)});
    // 3.2930934 ms at 48 kHz is about 158.07 samples. The measured lag is a whole number, so 159
    // to 166 pass.
    const double expected = 3.2930934e-3 * static_cast<double>(kRate);
    const auto found = static_cast<double>(tb::CrossCorrelationDelay(input, out.Channel(0), 1000));
    EXPECT_GE(found, expected);
    EXPECT_LE(found, expected + 8.0); // plus the group delay of the filters
    EXPECT_EQ(tb::CrossCorrelationDelay(input, out.Channel(1), 1000), static_cast<long>(found));
}

// Clicks about every 15 ms, drifting against the sweep, come back after the delay of the
// moment: the measured delays span the mode's range.
TEST(EffectsBBDChorus, SweepSpansTheDelayRange)
{
    constexpr float kRate = 48000.0f;
    struct Case
    {
        float mode;
        float depthMs;
        double minMs;
        double maxMs;
    };
    for (const Case c : {Case{3.0f, 10.0f, 0.1, 10.1}, Case{1.0f, 0.0f, 1.075, 5.511}})
    {
        EffectBench bench({.sampleRate = kRate});
        C chorus = MakeChorus();
        chorus.SetParamValue(C::kModeSelector, c.mode);
        chorus.SetParamValue(C::kDepthMs, c.depthMs);
        // At 1.3 Hz one sweep lasts about 36923 samples, so the four seconds of clicks cover
        // roughly five sweeps.
        chorus.SetParamValue(C::kRateHz, 1.3f);
        chorus.SetParamNormalized(C::kWetMixKnobOn, 1.0f);
        chorus.SetParamValue(C::kWetMix, 1.0f);
        bench.Initialize(chorus);
        // The spacing must exceed the longest delay, so that an echo arrives before the next
        // click: 10.1 ms is about 485 samples, plus the filters' delay. One sweep holds about 50.8
        // clicks, not a whole number, so later sweeps are sampled at other points than the first.
        constexpr size_t kSpacing = 727;
        std::vector<float> clicks(bench.Frames(4.0), 0.0f);
        for (size_t i = kSpacing; i < clicks.size(); i += kSpacing)
            clicks[i] = 1.0f;
        const RenderResult out = bench.Render(chorus, {InputChannel::Audio(clicks)});
        double shortest = 1e9;
        double longest = 0.0;
        // The condition admits complete windows only, which keeps the subspan below inside the
        // output.
        for (size_t i = kSpacing; i + kSpacing <= clicks.size(); i += kSpacing)
        {
            // The window starts at the click itself, so the index of its highest sample is the
            // delay in samples. A window with no echo would leave the index at 0, which falls
            // outside the tolerance for the shortest delay.
            const auto window = out.Channel(0).subspan(i, kSpacing);
            size_t best = 0;
            for (size_t k = 0; k < window.size(); ++k)
                if (window[k] > window[best])
                    best = k;
            shortest = std::min(shortest, static_cast<double>(best));
            longest = std::max(longest, static_cast<double>(best));
        }
        // The filters around the line add about 8 samples of group delay.
        EXPECT_NEAR(shortest, c.minMs * static_cast<double>(kRate) / 1000.0 + 8.0, 4.0) << c.mode;
        EXPECT_NEAR(longest, c.maxMs * static_cast<double>(kRate) / 1000.0 + 8.0, 8.0) << c.mode;
    }
}

TEST(EffectsBBDChorus, CrossfadeAndFixedSum)
{
    constexpr float kRate = 48000.0f;
    const std::vector<float> input = tb::Noise(48000, 6);
    struct Case
    {
        const char* name;
        float knob;
        float wetMix;
        float outputGain;
        double dryShare;
    };
    // With the knob off the dry share is a constant 0.70795 (-3 dB) times the output gain,
    // whatever WetMix says: gain 2 gives 1.4159. With the knob on, WetMix crossfades at equal
    // power, so the middle gives sqrt(0.5) = 0.7071. The tolerance of 0.01 is too coarse to tell
    // these two constants apart.
    for (const Case c : {Case{"knob off", 0.0f, 1.0f, 1.0f, 0.70795},
                         Case{"knob off with gain", 0.0f, 0.0f, 2.0f, 2.0 * 0.70795},
                         Case{"dry only", 1.0f, 0.0f, 1.0f, 1.0},
                         Case{"equal power", 1.0f, 0.5f, 1.0f, std::sqrt(0.5)},
                         Case{"wet only", 1.0f, 1.0f, 1.0f, 0.0}})
    {
        EffectBench bench({.sampleRate = kRate});
        C chorus = MakeChorus();
        chorus.SetParamNormalized(C::kWetMixKnobOn, c.knob);
        chorus.SetParamValue(C::kWetMix, c.wetMix);
        chorus.SetParamValue(C::kOutputGainLin, c.outputGain);
        bench.Initialize(chorus);
        // The comparison below leaves out the first 4800 samples (0.1 s) of output and input
        // alike. Both offsets must stay equal, or the dry part would no longer sit at lag 0.
        const RenderResult out = bench.Render(chorus, {InputChannel::Audio(input)});
        // The wet part is delayed by at least a millisecond, so it does not correlate with the
        // dry input at lag 0.
        EXPECT_NEAR(Projection(out.Tail(0, 4800), std::span(input).subspan(4800)), c.dryShare, 0.01)
            << c.name;
        // The projection cannot see an added uncorrelated signal, so the dry-only case is also
        // compared sample by sample to show that no wet part leaks in.
        if (c.knob > 0.5f && c.wetMix == 0.0f)
        {
            EXPECT_LT(tb::MaxDifference(out.Channel(0), input), 1e-6) << c.name;
        }
    }
}

TEST(EffectsBBDChorus, SwitchingTheCrossfadeOnTakesEffectAtOnce)
{
    EffectBench bench({.sampleRate = 48000.0f});
    C chorus = MakeChorus();
    bench.Initialize(chorus);
    const std::vector<float> input = tb::Noise(4800, 1);
    // This first render gets the chorus running with the knob off. The second one is compared from
    // its very first sample, so even a short fade into the new setting would fail.
    bench.Render(chorus, {InputChannel::Audio(input)});
    chorus.SetParamNormalized(C::kWetMixKnobOn, 1.0f); // "WetMix" stays 0: dry only
    const RenderResult out = bench.Render(chorus, {InputChannel::Audio(input)});
    EXPECT_LT(tb::MaxDifference(out.Channel(0), input), 1e-6);
}

TEST(EffectsBBDChorus, HissFollowsItsLevelAndIsOffAtTheMinimum)
{
    constexpr float kRate = 48000.0f;
    // Returns the RMS of the output and the linear hiss gain. Every call builds a new chorus with
    // the same seed, so the levels differ by the gain and not by the noise drawn.
    auto hissRms = [&](float inDb)
    {
        EffectBench bench({.sampleRate = kRate});
        C chorus = MakeChorus();
        chorus.SetParamValue(C::kNoiseGaindB, inDb);
        bench.Initialize(chorus);
        const RenderResult out =
            bench.Render(chorus, {InputChannel::Audio(std::vector<float>(48000, 0.0f))});
        return std::pair{tb::Rms(out.Tail(0, 4800)), chorus.GetNoiseGain()};
    };
    const auto [silent, offGain] = hissRms(-60.0f);
    // Converted like any other level, -60 dB would be a gain of 0.001. The minimum means off
    // instead, so exactly 0 is expected.
    EXPECT_EQ(offGain, 0.0f);
    EXPECT_LT(silent, 1e-6);
    const auto [quiet, quietGain] = hissRms(0.0f);
    const auto [loud, loudGain] = hissRms(20.0f);
    EXPECT_FLOAT_EQ(quietGain, 1.0f);
    EXPECT_NEAR(loudGain, 10.0f, 1e-4);
    EXPECT_GT(quiet, 1e-6);
    // 20 dB is a factor of 10 in amplitude, and the rendered hiss has to follow the gain that the
    // getter reports.
    EXPECT_NEAR(tb::ToDb(loud / quiet), 20.0, 0.5);
}

TEST(EffectsBBDChorus, ModeTwoSweepsBothSidesInPhase)
{
    const std::vector<float> input = tb::Noise(48000, 3);
    // Mode 0 is the counter-check: without it, an effect whose two sides were always identical
    // would pass too.
    for (const float mode : {0.0f, 2.0f})
    {
        EffectBench bench({.sampleRate = 48000.0f});
        C chorus = MakeChorus();
        chorus.SetParamValue(C::kModeSelector, mode);
        bench.Initialize(chorus);
        // Both inputs carry the same samples, so any difference between the outputs comes from the
        // effect itself.
        const RenderResult out =
            bench.Render(chorus, {InputChannel::Audio(input), InputChannel::Audio(input)});
        const double difference = tb::MaxDifference(out.Channel(0), out.Channel(1));
        if (mode == 2.0f)
        {
            EXPECT_EQ(difference, 0.0);
        }
        else
        {
            EXPECT_GT(difference, 0.01);
        }
        // Choosing mode 2 also changes the LFO's own waveform parameter to 0; in mode 0 it holds
        // the 1 it had after construction.
        EXPECT_EQ(chorus.GetLfo().GetParam(LfoParam::kWaveform).GetPlainValue(),
                  mode == 2.0f ? 0.0f : 1.0f);
    }
}

TEST(EffectsBBDChorus, OneOutputCarriesTheAverageOfBothLines)
{
    const std::vector<float> input = tb::Noise(24000, 5);
    EffectBench stereoBench({.sampleRate = 48000.0f});
    C stereo = MakeChorus();
    stereo.SetParamNormalized(C::kWetMixKnobOn, 1.0f);
    stereo.SetParamValue(C::kWetMix, 1.0f);
    stereoBench.Initialize(stereo);
    const RenderResult both = stereoBench.Render(stereo, {InputChannel::Audio(input)});

    // A second chorus is needed because the first render has already moved the lines and the sweep
    // on. Equal seed, start phase and settings make the two runs comparable.
    EffectBench monoBench({.sampleRate = 48000.0f});
    C mono = MakeChorus();
    mono.SetParamNormalized(C::kWetMixKnobOn, 1.0f);
    mono.SetParamValue(C::kWetMix, 1.0f);
    monoBench.Initialize(mono);
    tb::RenderOptions options;
    options.numOutputs = 1;
    const RenderResult single = monoBench.Render(mono, {InputChannel::Audio(input)}, options);
    double worst = 0.0;
    // Wet-only samples of 0.4 and 0.2 must become 0.3 in the single output. The default mode 0
    // gives the two sides different sweeps, so passing on just one of them would not match.
    for (size_t i = 0; i < input.size(); ++i)
        worst = std::max(
            worst, std::fabs(static_cast<double>(single.Channel(0)[i]) -
                             0.5 * static_cast<double>(both.Channel(0)[i] + both.Channel(1)[i])));
    EXPECT_LT(worst, 1e-5);
}

TEST(EffectsBBDChorus, DepthInputMovesTheRangeEveryBlock)
{
    EffectBench bench({.sampleRate = 48000.0f});
    C chorus = MakeChorus();
    chorus.SetParamValue(C::kModeSelector, 3.0f);
    chorus.SetParamValue(C::kDepthMs, 0.0f);
    bench.Initialize(chorus);
    // Inputs go by position: the two absent ones keep the modulation in the fourth place, where it
    // drives the depth.
    bench.Render(chorus,
                 {InputChannel::Audio(std::vector<float>(480, 0.0f)), InputChannel::Absent(),
                  InputChannel::Absent(), InputChannel::Modulation(1.0f)});
    // Normalised 0 + 1: the full 10 ms.
    EXPECT_NEAR(chorus.GetMaxDelay() * 1000.0, 10.1, 2e-3);
    // Without the input the set depth comes back on the next block.
    bench.Render(chorus, {InputChannel::Audio(std::vector<float>(96, 0.0f))});
    EXPECT_NEAR(chorus.GetMaxDelay() * 1000.0, 3.293, 2e-3);
}

TEST(EffectsBBDChorus, DistortionAddsHarmonics)
{
    constexpr float kRate = 48000.0f;
    // Returns the levels at 1000 and 1500 Hz, the second and third harmonic of the 500 Hz sine.
    // The delay stands still because a moving one would shift the sine's pitch and spread energy
    // around the measured frequencies.
    auto harmonicDb = [&](float inDistA, float inDistB)
    {
        EffectBench bench({.sampleRate = kRate});
        C chorus = MakeChorus();
        chorus.SetParamValue(C::kModeSelector, 3.0f);
        chorus.SetParamValue(C::kDepthMs, 0.0f);
        chorus.SetParamNormalized(C::kWetMixKnobOn, 1.0f);
        chorus.SetParamValue(C::kWetMix, 1.0f);
        chorus.SetParamValue(C::kDistA, inDistA);
        chorus.SetParamValue(C::kDistB, inDistB);
        bench.Initialize(chorus);
        const RenderResult out =
            bench.Render(chorus, {InputChannel::Audio(tb::Sine(500.0, kRate, 24000, 0.5))});
        // The remaining 19200 samples are 0.4 s, which hold whole cycles of both harmonics (400
        // and 600), so the strong fundamental does not leak into the readings.
        const auto tail = out.Tail(0, 4800);
        return std::pair{tb::ToDb(tb::GoertzelMagnitude(tail, 1000.0, kRate)),
                         tb::ToDb(tb::GoertzelMagnitude(tail, 1500.0, kRate))};
    };
    const auto [clean2, clean3] = harmonicDb(0.0f, 0.0f);
    // Squaring a sine of amplitude a puts a^2 / 2 at twice its frequency, and cubing it puts a^3 /
    // 4 at three times: 0.125 and about 0.031 for a = 0.5, before the coefficients. DistA is
    // therefore checked on the second harmonic and DistB on the third.
    const auto [even2, even3] = harmonicDb(0.5f, 0.0f);
    const auto [odd2, odd3] = harmonicDb(0.0f, 0.5f);
    EXPECT_LT(clean2, -60.0);
    EXPECT_LT(clean3, -60.0);
    EXPECT_GT(even2, clean2 + 30.0); // the second-order term
    EXPECT_GT(odd3, clean3 + 30.0);  // the third-order term
}

// The input distortion x - P x^2 - Q x^3 + P turns back beyond its turning points and then
// grows as x^3: driven hard, the line saturates at the edge of its rising part instead.
TEST(EffectsBBDChorus, HardDrivenDistortionSaturatesInsteadOfRunningAway)
{
    // The limit 1 / (P + sqrt(P^2 + 3 Q)) where the curve's slope reaches 0.
    const struct
    {
        float p, q, limit;
    } limits[] = {
        {0.0f, 1.0f, 0.57735027f},  {1.0f, 0.0f, 0.5f},        {1.0f, 1.0f, 1.0f / 3.0f},
        {0.5f, 0.25f, 2.0f / 3.0f}, {0.0f, 0.01f, 5.7735027f},
    };
    for (const auto& row : limits)
    {
        const float limit = MonotonicLimit(row.p, row.q);
        EXPECT_NEAR(limit, row.limit, 1e-6f * row.limit) << row.p << " " << row.q;
        // The derivative of x - P x^2 - Q x^3; the constant P drops out.
        auto slope = [&](float inX)
        { return 1.0f - 2.0f * row.p * inX - 3.0f * row.q * inX * inX; };
        EXPECT_NEAR(slope(limit), 0.0f, 1e-5f);
        // Walks from -limit to +limit to show that the curve never falls in between. At -limit the
        // slope equals 4 P limit, so it is not negative there either; the small allowance covers
        // rounding at the end where the slope is 0.
        for (int k = -100; k <= 100; ++k)
            ASSERT_GE(slope(limit * static_cast<float>(k) / 100.0f), -1e-5f) << k;
    }
    // With both coefficients 0 the curve is a straight line without a turning point, so the limit
    // is infinite.
    EXPECT_TRUE(std::isinf(MonotonicLimit(0.0f, 0.0f)));

    // A sine 40 dB over full scale through the full cubic term: bounded and finite.
    constexpr float kRate = 48000.0f;
    for (const float distA : {0.0f, 1.0f})
    {
        EffectBench bench({.sampleRate = kRate});
        C chorus = MakeChorus();
        chorus.SetParamNormalized(C::kWetMixKnobOn, 1.0f);
        chorus.SetParamValue(C::kWetMix, 1.0f);
        chorus.SetParamValue(C::kDistA, distA);
        chorus.SetParamValue(C::kDistB, 1.0f);
        bench.Initialize(chorus);
        // At amplitude 100 an unlimited cubic term would reach a million, far above the peak of 10
        // allowed below.
        const RenderResult out =
            bench.Render(chorus, {InputChannel::Audio(tb::Sine(200.0, kRate, 48000, 100.0))});
        ASSERT_TRUE(tb::AllFinite(out.Channel(0)));
        EXPECT_LT(tb::Peak(out.Channel(0)), 10.0) << distA;
    }
}

// The LFO's own parameters reach outside the sweep's -1..1 (its amount is not clamped): the
// clock period then drops to zero or below, and the tick loop must still end.
TEST(EffectsBBDChorus, RunawaySweepNeitherStallsNorBlowsUp)
{
    // Overdriven, absurdly large and inverted sweeps. A tick loop that did not end would show up
    // as a hanging test rather than a failed expectation.
    for (const float amount : {3.0f, 1e6f, -40.0f})
    {
        EffectBench bench({.sampleRate = 48000.0f});
        C chorus = MakeChorus();
        // Applied first, so that the settings below have the last word.
        tb::ApplyEffectSectionSetup(chorus);
        chorus.SetParamValue(C::kDepthMs, 10.0f);
        chorus.SetParamValue(C::kWetMix, 0.5f);
        // The normalised setter takes these amounts although they lie outside 0..1, which is what
        // lets the sweep leave its usual range.
        chorus.GetLfo().SetParamNormalized(LfoParam::kAmp, amount);
        chorus.GetLfo().SetParamValue(LfoParam::kRateUnSynced, 30.0f);
        bench.Initialize(chorus);
        const RenderResult out = bench.Render(chorus, {InputChannel::Audio(tb::Noise(24000))});
        EXPECT_TRUE(tb::IsHealthy(out.Channel(0), 20.0)) << amount;
        EXPECT_TRUE(tb::IsHealthy(out.Channel(1), 20.0)) << amount;
    }
}
} // namespace
} // namespace Talvesk::dsp

namespace Talvesk::dsp
{
namespace
{
// With the hiss off the chorus sleeps through silence and wakes, at an odd sample, with the
// bits of one that processed every block (lines, clocks and the hiss generator where they would
// be); with the hiss on it never sleeps, at 48 and 96 kHz, with and without the distortion.
TEST(EffectsBBDChorus, SleepsThroughSilenceOnlyWithTheHissOff)
{
    for (const float rate : {48000.0f, 96000.0f})
        for (const float distortion : {0.0f, 0.4f})
            for (const float hissDb : {-60.0f, -30.0f})
            {
                SCOPED_TRACE(::testing::Message() << rate << " Hz, distortion " << distortion
                                                  << ", hiss " << hissDb << " dB");
                const std::vector<float> input = tb::SilenceToneSilenceBurst(rate);

                RenderResult renders[2];
                uint64_t skipped[2] = {};
                // Index 0 holds the run that may skip, index 1 the reference that has to process
                // every block.
                for (const bool skipping : {true, false})
                {
                    EffectBench bench({.sampleRate = rate});
                    C chorus = MakeChorus();
                    chorus.SetParamValue(C::kNoiseGaindB, hissDb);
                    chorus.SetParamValue(C::kDistA, distortion);
                    chorus.SetParamValue(C::kDistB, distortion);
                    bench.Initialize(chorus);
                    chorus.GetSilenceSleep().SetSkipAllowed(skipping);
                    renders[skipping ? 0 : 1] = bench.Render(chorus, {InputChannel::Audio(input)});
                    skipped[skipping ? 0 : 1] = chorus.GetSilenceSleep().GetSkippedBlocks();
                }
                // Confirms that the reference really did all the work; otherwise the comparison
                // below would prove nothing.
                EXPECT_EQ(skipped[1], 0u);
                if (hissDb == -60.0f)
                {
                    // At least one block must have been skipped, or equal outputs would say
                    // nothing about waking up.
                    EXPECT_GT(skipped[0], 0u);
                }
                else
                {
                    EXPECT_EQ(skipped[0], 0u);
                }
                for (uint32_t c = 0; c < 2; ++c)
                {
                    const std::span<const float> a = renders[0].Channel(c);
                    const std::span<const float> b = renders[1].Channel(c);
                    ASSERT_EQ(a.size(), b.size());
                    // Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 count
                    // as different, while two NaNs with the same bits count as equal. ASSERT stops
                    // at the first mismatch instead of reporting thousands.
                    for (size_t k = 0; k < a.size(); ++k)
                        ASSERT_EQ(std::bit_cast<uint32_t>(a[k]), std::bit_cast<uint32_t>(b[k]))
                            << "channel " << c << ", sample " << k;
                }
            }
}
} // namespace
} // namespace Talvesk::dsp
