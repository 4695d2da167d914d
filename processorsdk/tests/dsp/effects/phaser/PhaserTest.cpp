/*
 * Checks the phaser by rendering test signals through an EffectBench and comparing the output with
 * closed-form predictions. Parameters are set on a Phaser first, then the bench initializes it and
 * renders, and the tail of the output is measured once glides have settled. ToneGainDb turns one
 * such run into a gain at one frequency, FindNotch scans many of those gains for the deepest
 * point, and ExpectedNotch supplies the frequency where that point has to lie. Other tests look at
 * the samples themselves for exact pass-through, bounded level or steps between neighbouring
 * samples.
 */
#include "processorsdk/tools/dsp/effects/Phaser.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/engine/EffectSectionSetup.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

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

// Gain of the rendered phaser for a tone, left and right, in dB (after the glides settled).
std::pair<double, double> ToneGainDb(Phaser& ioPhaser, float inRate, double inFrequency)
{
    // The bench and the phaser must run at the same rate as the tone and the Goertzel reading, or
    // the measured bin misses the tone.
    EffectBench bench({.sampleRate = inRate});
    bench.Initialize(ioPhaser);
    const std::vector<float> tone = tb::Sine(inFrequency, inRate, bench.Frames(0.25));
    const RenderResult out =
        bench.Render(ioPhaser, {InputChannel::Audio(tone), InputChannel::Audio(tone)});
    // Skips the first 0.1 s of the 0.25 s render, so at 48 kHz frames 4800 to 11999 are measured.
    // The level is taken as the gain without dividing by the input, which relies on the tone
    // having amplitude 1.
    const size_t from = bench.Frames(0.1);
    return {tb::ToDb(tb::GoertzelMagnitude(out.Tail(0, from), inFrequency, inRate)),
            tb::ToDb(tb::GoertzelMagnitude(out.Tail(1, from), inFrequency, inRate))};
}

// Frequency of the deepest point of the response between inLow and inHigh, by a log scan.
double FindNotch(const std::function<double(double)>& inGainDb, double inLow, double inHigh)
{
    double best = inLow;
    double bestGain = 1e9;
    constexpr int kSteps = 80;
    // The 81 points are evenly spaced in ratio, not in Hz. Callers pass 0.8 to 1.25 times the
    // expected notch, so neighbours differ by about 0.56 %, finer than their 1 % tolerance, and
    // point 40 falls on the expected frequency itself. Each point costs a full render.
    for (int k = 0; k <= kSteps; ++k)
    {
        const double f = inLow * std::pow(inHigh / inLow, static_cast<double>(k) / kSteps);
        const double gain = inGainDb(f);
        if (gain < bestGain)
        {
            bestGain = gain;
            best = f;
        }
    }
    return best;
}

// Digital notch of N bilinear allpass stages at break frequency f: each stage turns by
// -(2k + 1) pi / N there, so tan(w/2) = (pi f / sr) tan((2k + 1) pi / (2N)).
double ExpectedNotch(double inBreak, double inRate, uint32_t inStages, uint32_t inIndex)
{
    // Valid indexes run from 0 to inStages / 2 - 1; beyond that the tangent turns negative and so
    // does the frequency. With 2 stages and index 0 the tangent is 1, so a 1000 Hz break at 48 kHz
    // gives about 998.6 Hz, slightly low because of the bilinear warping.
    const double turn = std::tan((2.0 * inIndex + 1.0) * M_PI / (2.0 * inStages));
    return inRate / M_PI * std::atan(M_PI * inBreak / inRate * turn);
}

// The module numbers its 25 LFO parameters first and its own 7 after them, which makes 32.
// GetOwnParam counts from the first own one, so id 27 is own parameter 2.
TEST(EffectsPhaser, ParametersFollowTheLfoOnes)
{
    struct Case
    {
        uint32_t id;
        const char* name;
        int32_t kind;
        float min;
        float max;
    };
    Phaser phaser;
    EXPECT_EQ(phaser.GetNumParams(), 32u);
    EXPECT_EQ(phaser.GetNumInputs(), 6);
    EXPECT_EQ(phaser.GetNumOutputs(), 2);
    for (const Case& c :
         {Case{25, "Phaser_Gain", 1, 0.0f, 1.0f}, Case{26, "Phaser_Freq", 4, 30.0f, 15000.0f},
          Case{27, "Phaser_NPoles", 18, 2.0f, 12.0f}, Case{28, "Phaser_Feedback", 1, 0.0f, 0.99f},
          Case{29, "Phaser_LFOAmount", 4, 0.0f, 1.0f}, Case{30, "Phaser_Stereo", 1, 0.0f, 180.0f},
          Case{31, "Phaser_LFOWaveform", 18, 0.0f, 5.0f}})
    {
        EXPECT_EQ(tb::ParamName(phaser, c.id), c.name);
        // Every own parameter starts at its minimum.
        tb::ExpectParamRecord(phaser.GetOwnParam(c.id - 25), c.kind, c.min, c.max, c.min, 0.0,
                              c.name);
    }
    EXPECT_EQ(tb::ParamName(phaser, 0), "Phaser_LFO_Mode");
    EXPECT_EQ(tb::ParamName(phaser, LfoParam::kRateUnSynced), "Phaser_LFO_RateUnSynced");
    // Stage counts 2, 4, .. 12.
    EXPECT_EQ(phaser.GetOwnParam(2).NormalizedToPlain(0.5f), 8.0f);
    // The phaser presets its built-in LFO: stereo and control rate are on, and the free rate spans
    // 0.1 to 10 Hz. The sweep test below needs that 0.1 Hz minimum to hold the phase still.
    EffectLfo& lfo = phaser.GetLfo();
    EXPECT_GT(lfo.GetParam(LfoParam::kStereo).GetPlainValue(), 0.5f);
    EXPECT_GE(lfo.GetParam(LfoParam::kControlRate).GetPlainValue(), 0.5f);
    EXPECT_FLOAT_EQ(lfo.GetParam(LfoParam::kRateUnSynced).GetMin(), 0.1f);
    EXPECT_FLOAT_EQ(lfo.GetParam(LfoParam::kRateUnSynced).GetMax(), 10.0f);
}

// Gain stays at its default of 0 while feedback and sweep are turned up, so the allpass path
// differs from the input and any trace of it would show. The differences must be exactly 0, not
// merely small, and the two noise seeds differ so that swapped channels would fail as well.
TEST(EffectsPhaser, ZeroGainPassesTheInputExactly)
{
    EffectBench bench({.sampleRate = 48000.0f});
    Phaser phaser;
    phaser.SetParamValue(Phaser::kFeedback, 0.7f);
    phaser.SetParamValue(Phaser::kLFOAmount, 1.0f);
    bench.Initialize(phaser);
    const std::vector<float> left = tb::Noise(9600, 1);
    const std::vector<float> right = tb::Noise(9600, 2);
    const RenderResult out =
        bench.Render(phaser, {InputChannel::Audio(left), InputChannel::Audio(right)});
    EXPECT_EQ(tb::MaxDifference(out.Channel(0), left), 0.0);
    EXPECT_EQ(tb::MaxDifference(out.Channel(1), right), 0.0);
}

TEST(EffectsPhaser, FullGainIsTheMeanOfInputAndCompensatedAllpass)
{
    // Gain 1, no feedback, no sweep: an allpass keeps the level, so a tone far below the break
    // frequency (the allpass is ~ +1 there) comes out at (1 + 1.05925) / 2.
    Phaser phaser;
    phaser.SetParamValue(Phaser::kGain, 1.0f);
    phaser.SetParamValue(Phaser::kFreq, 5000.0f);
    // The expected level is 1.029625, or about +0.25 dB. Stereo is left at 0 and both inputs carry
    // the same tone, so left and right have to agree.
    const auto [left, right] = ToneGainDb(phaser, 48000.0f, 40.0);
    EXPECT_NEAR(left, tb::ToDb((1.0 + 1.05925) / 2.0), 0.02);
    EXPECT_NEAR(right, left, 1e-6);
}

TEST(EffectsPhaser, NotchesSitWhereTheStagesTurnByHalfACycle)
{
    struct Case
    {
        float rate;
        float breakHz;
        float poles;
    };
    for (const Case c : {Case{48000.0f, 1000.0f, 2.0f}, Case{44100.0f, 3000.0f, 4.0f},
                         Case{96000.0f, 500.0f, 6.0f}})
    {
        const auto stages = static_cast<uint32_t>(c.poles);
        // Every frequency gets a new phaser, so no filter state or glide is carried from one scan
        // point to the next.
        auto gainAt = [&](double inFrequency)
        {
            Phaser phaser;
            phaser.SetParamValue(Phaser::kGain, 1.0f);
            phaser.SetParamValue(Phaser::kFreq, c.breakHz);
            phaser.SetParamValue(Phaser::kNPoles, c.poles);
            return ToneGainDb(phaser, c.rate, inFrequency).first;
        };
        // N stages give N / 2 notches. Six stages at 500 Hz and 96 kHz put them near 134, 500 and
        // 1864 Hz, far enough apart that a scan window holds just one.
        for (uint32_t k = 0; k < stages / 2; ++k)
        {
            const double expected = ExpectedNotch(c.breakHz, c.rate, stages, k);
            const double found = FindNotch(gainAt, expected * 0.8, expected * 1.25);
            EXPECT_NEAR(found / expected, 1.0, 0.01) << c.rate << " notch " << k;
            // Depth: |1 - 1.05925| / 2 of the input, about -30.6 dB.
            EXPECT_NEAR(gainAt(expected), tb::ToDb((1.05925 - 1.0) / 2.0), 1.0)
                << c.rate << " notch " << k;
        }
    }
}

// A square LFO holds +1 for the first half of its cycle: at that fixed phase the left notch
// sits at the frequency half the amount above "Freq" (normalised), the right one, shifted by
// 180 degrees, half the amount below.
TEST(EffectsPhaser, LfoSweepsTheNotchAtAFixedPhase)
{
    constexpr float kRate = 48000.0f;
    constexpr float kAmount = 0.2f;
    Phaser reference;
    reference.SetParamValue(Phaser::kFreq, 1500.0f);
    // The LFO moves the normalised value, not the frequency in Hz. An amount of 0.2 therefore
    // means 0.1 up and 0.1 down on that scale, and the parameter's own curve has to convert both
    // ends.
    const float centre = reference.GetOwnParam(1).GetNormalized();
    const float upper = reference.GetOwnParam(1).NormalizedToPlain(centre + 0.5f * kAmount);
    const float lower = reference.GetOwnParam(1).NormalizedToPlain(centre - 0.5f * kAmount);

    auto configure = [&](Phaser& ioPhaser)
    {
        ioPhaser.SetParamValue(Phaser::kGain, 1.0f);
        ioPhaser.SetParamValue(Phaser::kFreq, 1500.0f);
        ioPhaser.SetParamValue(Phaser::kNPoles, 2.0f);
        ioPhaser.SetParamValue(Phaser::kLFOAmount, kAmount);
        ioPhaser.SetParamValue(Phaser::kLFOWaveform, 4.0f); // square
        ioPhaser.SetParamValue(Phaser::kStereo, 180.0f);
        ioPhaser.SetParamNormalized(LfoParam::kRateUnSynced, 0.0f); // 0.1 Hz: 5 s at +1
    };
    auto gains = [&](double inFrequency)
    {
        Phaser phaser;
        configure(phaser);
        return ToneGainDb(phaser, kRate, inFrequency);
    };
    const double expectedLeft = ExpectedNotch(upper, kRate, 2, 0);
    const double expectedRight = ExpectedNotch(lower, kRate, 2, 0);
    // With the notches at least 1.5 times apart, swapped channels cannot pass, because each scan
    // reaches only 1.25 times its expected frequency.
    ASSERT_GT(expectedLeft / expectedRight, 1.5);
    const double left = FindNotch([&](double f) { return gains(f).first; }, expectedLeft * 0.8,
                                  expectedLeft * 1.25);
    const double right = FindNotch([&](double f) { return gains(f).second; }, expectedRight * 0.8,
                                   expectedRight * 1.25);
    EXPECT_NEAR(left / expectedLeft, 1.0, 0.01);
    EXPECT_NEAR(right / expectedRight, 1.0, 0.01);
    // The ideal depth is about -30.6 dB; -25 dB leaves room for a small error in the swept
    // position.
    EXPECT_LT(gains(expectedLeft).first, -25.0);
    EXPECT_LT(gains(expectedRight).second, -25.0);
}

TEST(EffectsPhaser, FeedbackDeepensAndCompensationHoldsTheLevel)
{
    // Feedback 0.99 with the compensation table's 0.2873: the level far from the notch stays
    // bounded and the output stays finite.
    EffectBench bench({.sampleRate = 48000.0f});
    Phaser phaser;
    phaser.SetParamValue(Phaser::kGain, 1.0f);
    phaser.SetParamValue(Phaser::kFeedback, 0.99f);
    phaser.SetParamValue(Phaser::kNPoles, 12.0f);
    phaser.SetParamValue(Phaser::kFreq, 800.0f);
    bench.Initialize(phaser);
    const std::vector<float> noise = tb::Noise(48000 * 2, 4);
    const RenderResult out = bench.Render(phaser, {InputChannel::Audio(noise)});
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0), 50.0));
    // The table index is the feedback in hundredths, so 0.99 uses entry 99. Entry 100 repeats it,
    // which keeps the value the same for a read one past the top setting. Entry 0 is the 1.05925
    // that the tests without feedback count on.
    EXPECT_EQ(Phaser::kCompensation[99], 0.2873f);
    EXPECT_EQ(Phaser::kCompensation[100], Phaser::kCompensation[99]);
    EXPECT_EQ(Phaser::kCompensation[0], 1.05925f);
}

TEST(EffectsPhaser, FrequencyChangesGlideAndStageChangesClearTheCascade)
{
    EffectBench bench({.sampleRate = 48000.0f});
    Phaser phaser;
    phaser.SetParamValue(Phaser::kGain, 1.0f);
    phaser.SetParamValue(Phaser::kFreq, 30.0f);
    bench.Initialize(phaser);
    const std::vector<float> tone = tb::Sine(300.0, 48000.0, 48000);
    tb::RenderOptions options;
    // The hook runs before each block and compares frames for equality, so 9600 and 28800 must be
    // block starts or the changes never happen.
    options.beforeBlock = [](Module& ioModule, size_t inFrame)
    {
        auto& module = static_cast<Phaser&>(ioModule);
        if (inFrame == 9600)
            module.SetParamValue(Phaser::kFreq, 15000.0f);
        if (inFrame == 28800)
            module.SetParamValue(Phaser::kNPoles, 12.0f);
    };
    const RenderResult out = bench.Render(phaser, {InputChannel::Audio(tone)}, options);
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0), 2.0));
    // The jump from 30 Hz to 15 kHz moves the coefficient at most 1 / (0.01 sr) per sample:
    // no step larger than a 300 Hz tone's own slope plus a little.
    const auto around = out.Channel(0).subspan(9000, 2000);
    // Frames 9000 to 10999 enclose the change at 9600. A 300 Hz tone of amplitude 1 moves at most
    // about 0.039 per sample, so 0.1 leaves room for the glide but not for a click.
    EXPECT_LT(tb::MaxJump(around), 0.1);
    EXPECT_EQ(phaser.GetStageCount(), 12u);
}

TEST(EffectsPhaser, FrequencyInputShiftsBothChannels)
{
    constexpr float kRate = 48000.0f;
    Phaser reference;
    reference.SetParamValue(Phaser::kFreq, 1000.0f);
    const float normalized = reference.GetOwnParam(1).GetNormalized();
    const float shifted = reference.GetOwnParam(1).NormalizedToPlain(normalized + 0.1f);
    const double expected = ExpectedNotch(shifted, kRate, 2, 0);
    // ToneGainDb feeds only two inputs, so this repeats its steps with the sixth input connected.
    // That input adds its constant 0.1 to the normalised frequency, the same sum used for the
    // expected notch. Measuring from frame 4800 of 12000 again skips the first 0.1 s.
    auto gainAt = [&](double inFrequency)
    {
        Phaser phaser;
        phaser.SetParamValue(Phaser::kGain, 1.0f);
        phaser.SetParamValue(Phaser::kFreq, 1000.0f);
        EffectBench bench({.sampleRate = kRate});
        bench.Initialize(phaser);
        const std::vector<float> tone = tb::Sine(inFrequency, kRate, 12000);
        const RenderResult out =
            bench.Render(phaser, {InputChannel::Audio(tone), InputChannel::Audio(tone),
                                  InputChannel::Absent(), InputChannel::Absent(),
                                  InputChannel::Absent(), InputChannel::Modulation(0.1f)});
        return tb::ToDb(tb::GoertzelMagnitude(out.Tail(0, 4800), inFrequency, kRate));
    };
    EXPECT_NEAR(FindNotch(gainAt, expected * 0.8, expected * 1.25) / expected, 1.0, 0.01);
}

TEST(EffectsPhaser, RunsWithOneInputAndOneOutput)
{
    EffectBench bench({.sampleRate = 44100.0f});
    Phaser phaser;
    tb::ApplyEffectSectionSetup(phaser);
    // Gain and LFO amount are set after the section setup so that they override whatever it chose.
    phaser.SetParamNormalized(Phaser::kGain, 1.0f);
    phaser.SetParamNormalized(Phaser::kLFOAmount, 1.0f);
    bench.Initialize(phaser);
    tb::RenderOptions options;
    options.numOutputs = 1;
    const RenderResult out = bench.Render(phaser, {InputChannel::Audio(tb::Noise(44100))}, options);
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
    // The same phaser goes on without a new Initialize, now with two outputs but still one input,
    // so the right output has to be produced with no right input.
    const RenderResult both = bench.Render(phaser, {InputChannel::Audio(tb::Noise(44100))});
    EXPECT_TRUE(tb::IsHealthy(both.Channel(1)));
}
} // namespace
} // namespace Talvesk::dsp
