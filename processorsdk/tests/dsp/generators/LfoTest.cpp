// The framework LFO: waveforms against its phase, stereo spread, sample and hold, fade-in,
// amplitude and unipolar output, smoothing, read-back parameters, random seeding, and the
// allocation-free block path.
#include "processorsdk/tools/dsp/generators/LFO.h"
#include "processorsdk/tests/dsp/generators/GeneratorHost.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <span>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
using Test::GeneratorHost;

// One block of 48 frames at 48000 Hz lasts exactly 1 ms, and the tests below lean on that: block
// counts read as milliseconds, and a 10 Hz cycle is a whole 4800 samples.
constexpr float kLfoRate = 48000.0f;
constexpr uint32_t kLfoBlock = 48;

// Free-running (mode 1) at inHz, rate parameter over 0..100 Hz.
void MakeFreeLfo(LFO& ioLfo, float inHz, int inWaveform)
{
    // The rate parameter starts out as an identity over 0..1 (see ParameterTable), so its range
    // has to be widened before a rate in Hz is written to it below.
    ioLfo.ConfigureParam(IGenerator::eParamRateUnSynced, ModuleParam::eKindLinear, 0.0f, 100.0f,
                         1.0f, 0.5f, false);
    ioLfo.SetParamValue(IGenerator::eParamMode, 1.0f);
    ioLfo.SetParamValue(IGenerator::eParamRateUnSynced, inHz);
    ioLfo.SetParamValue(LFO::eParamWaveform, static_cast<float>(inWaveform));
    // A fixed seed makes the sample-and-hold draws the same in each run. A test that needs another
    // seed sets it after this call, as RandomSeeds does.
    ioLfo.SetRandomSeed(12345);
}

// The phase the generator gives step i of a 1 Hz-scaled free run started at 0.
double PhaseAt(size_t inStep, double inHz)
{
    // The phase is worked out from the step index, not accumulated, so rounding doesn't build up
    // over a long run. Step 12000 at 5 Hz is 1.25 cycles, which gives phase 0.25.
    const double cycles = inStep * inHz / static_cast<double>(kLfoRate);
    return cycles - std::floor(cycles);
}

TEST(GeneratorsLfo, WaveformsFollowThePhase)
{
    // The expected shapes are written out here as plain formulas of the phase in 0..1, independent
    // of the generator. The lambdas capture nothing, so they convert to function pointers.
    struct Case
    {
        int waveform;
        double (*shape)(double);
    };
    // The triangle starts at 0 and rises, peaks at 0.25 and bottoms at 0.75: phase 0.5 gives 2 - 4
    // * 0.5 = 0. Sample and hold has no formula of the phase, so it has tests of its own.
    const Case cases[] = {
        {LFO::eWaveSine, [](double p) { return std::sin(2.0 * M_PI * p); }},
        {LFO::eWaveTriangle,
         [](double p) { return p < 0.25 ? 4 * p : (p < 0.75 ? 2 - 4 * p : 4 * p - 4); }},
        {LFO::eWaveSawDown, [](double p) { return 1 - 2 * p; }},
        {LFO::eWaveSawUp, [](double p) { return 2 * p - 1; }},
        {LFO::eWaveSquare, [](double p) { return p >= 0.5 ? -1.0 : 1.0; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.waveform);
        LFO lfo;
        MakeFreeLfo(lfo, 5.0f, c.waveform);
        GeneratorHost host(kLfoRate, kLfoBlock);
        host.Initialize(lfo);
        host.Run(lfo, host.BlocksFor(1.0));

        const std::vector<float>& out = host.Output(0);
        // A 5 Hz cycle is 9600 samples and 37 shares no factor with it, so successive cycles are
        // probed at different phases. Within the five cycles of this run the stride meets the wrap
        // point at step 0 alone, so the jump of the saws needs no exception.
        for (size_t i = 0; i < out.size(); i += 37)
        {
            const double phase = PhaseAt(i, 5.0);
            // The square's edge is a step: skip the samples next to it.
            if (c.waveform == LFO::eWaveSquare && std::fabs(phase - 0.5) < 1e-3)
                continue;
            // The tolerance is narrower than one step of phase: being one sample off moves a saw
            // by 2 / 9600, about 2.08e-4, and the triangle by twice that.
            ASSERT_NEAR(out[i], c.shape(phase), 2e-4) << "step " << i;
        }
        // The peak and the finite check cover the whole output, including the samples that the
        // stride passes over.
        EXPECT_LE(Talvesk::Test::Peak(out), 1.0 + 1e-6);
        EXPECT_TRUE(Talvesk::Test::AllFinite(out));
    }
    // The pitch of the sine, measured.
    LFO sine;
    MakeFreeLfo(sine, 5.0f, LFO::eWaveSine);
    GeneratorHost host(kLfoRate, kLfoBlock);
    host.Initialize(sine);
    host.Run(sine, host.BlocksFor(2.0));
    // The loop above compares point by point; this measures the frequency from the zero crossings
    // over two seconds, so it does not depend on PhaseAt.
    EXPECT_NEAR(Talvesk::Test::ZeroCrossingFrequency(host.Output(0), kLfoRate), 5.0, 0.01);
}

TEST(GeneratorsLfo, StereoSpreadShiftsTheSecondOutput)
{
    struct Case
    {
        float spread;
        bool stereo;
    };
    // The last case keeps a spread of 180 degrees with stereo off, which shows that the spread by
    // itself does not bring the second output to life.
    for (const Case c : {Case{180.0f, true}, Case{90.0f, true}, Case{180.0f, false}})
    {
        SCOPED_TRACE(testing::Message() << c.spread << (c.stereo ? " stereo" : " mono"));
        LFO lfo;
        MakeFreeLfo(lfo, 2.0f, LFO::eWaveSine);
        lfo.SetParamValue(LFO::eParamStereo, c.stereo ? 1.0f : 0.0f);
        lfo.SetParamValue(LFO::eParamStereoSpread, c.spread);
        GeneratorHost host(kLfoRate, kLfoBlock);
        host.Initialize(lfo);
        host.Run(lfo, host.BlocksFor(1.0));

        const std::vector<float>& left = host.Output(0);
        const std::vector<float>& right = host.Output(1);
        if (!c.stereo)
        {
            EXPECT_EQ(lfo.GetNumActiveOutputs(), 1);
            EXPECT_EQ(Talvesk::Test::Peak(right), 0.0); // the second output is left alone
            continue;
        }
        // Degrees become a fraction of a cycle: 90 / 360 = 0.25. The sum with the phase may pass 1
        // below, which the sine takes without wrapping.
        const double offset = static_cast<double>(c.spread) / 360.0;
        for (size_t i = 0; i < left.size(); i += 101)
        {
            const double phase = PhaseAt(i, 2.0);
            ASSERT_NEAR(right[i], std::sin(2.0 * M_PI * (phase + offset)), 2e-4) << i;
            // Half a cycle turns a sine into its negative, so at 180 degrees the two outputs are
            // also checked against each other, without the formula.
            if (c.spread == 180.0f)
            {
                ASSERT_NEAR(right[i], -left[i], 2e-4) << i;
            }
        }
    }
}

TEST(GeneratorsLfo, SampleAndHoldHoldsOneValuePerCycle)
{
    LFO lfo;
    MakeFreeLfo(lfo, 10.0f, LFO::eWaveSampleAndHold);
    GeneratorHost host(kLfoRate, kLfoBlock);
    host.Initialize(lfo);
    host.Run(lfo, host.BlocksFor(2.0));

    const std::vector<float>& out = host.Output(0);
    std::set<float> values;
    // 48000 samples per second at 10 Hz make 4800 samples per held value.
    const size_t cycle = 4800;
    for (size_t start = 0; start + cycle <= out.size(); start += cycle)
    {
        // The first and last sample of a cycle are left out of the comparison, because rounding of
        // the phase may put the change of value one sample to either side of the exact boundary.
        for (size_t i = start + 1; i < start + cycle - 1; ++i)
            ASSERT_EQ(out[i], out[start + 1]) << "step " << i;
        values.insert(out[start + 1]);
        EXPECT_GE(out[start + 1], -1.0f);
        EXPECT_LE(out[start + 1], 1.0f);
    }
    // Two seconds at 10 Hz are 20 cycles. Asking for 18 distinct values leaves room for a chance
    // repeat but fails if the generator draws once and keeps the value.
    EXPECT_GE(values.size(), 18u); // a new value nearly every cycle
}

TEST(GeneratorsLfo, SampleAndHoldSecondOutput)
{
    for (const int mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        LFO lfo;
        MakeFreeLfo(lfo, 10.0f, LFO::eWaveSampleAndHold);
        lfo.SetParamValue(LFO::eParamStereo, 1.0f);
        lfo.SetParamValue(LFO::eParamStereoSpread, 90.0f);
        lfo.SetParamValue(LFO::eParamSnHStereoMode, static_cast<float>(mode));
        GeneratorHost host(kLfoRate, kLfoBlock);
        host.Initialize(lfo);
        host.Run(lfo, host.BlocksFor(1.0));

        const std::vector<float>& left = host.Output(0);
        const std::vector<float>& right = host.Output(1);
        const size_t cycle = 4800;
        // Cycle 0 has no earlier cycle to compare with, and start - 10 would wrap around below
        // zero there. The upper bound keeps the look ahead by a quarter cycle inside the output.
        for (size_t c = 1; c + 1 < left.size() / cycle; ++c)
        {
            const size_t start = c * cycle;
            if (mode == 1)
            {
                // In mode 1 the second output is the first one negated at the same moment; the 90
                // degree spread has no part in it. The comparison is exact because negating a
                // float loses nothing.
                ASSERT_EQ(right[start + 10], -left[start + 10]) << "cycle " << c;
                continue;
            }
            // A copy of the first output delayed by the spread (a quarter cycle).
            ASSERT_EQ(right[start + 10], left[start - 10]) << "cycle " << c;
            // The quarter cycle is 1200 samples: up to there the second output still holds the
            // previous cycle's value, and from there on it holds this one's. The probes sit 10
            // samples away from the changes to avoid their exact position.
            ASSERT_EQ(right[start + cycle / 4 + 10], left[start + 10]) << "cycle " << c;
        }
    }
}

TEST(GeneratorsLfo, FadeInRisesAlongTheExponentialCurve)
{
    LFO lfo;
    MakeFreeLfo(lfo, 0.0f, LFO::eWaveSquare); // phase 0 held: a constant +1 before the fade
    lfo.SetParamValue(LFO::eParamFade, 1.0f);
    GeneratorHost host(kLfoRate, kLfoBlock);
    host.Initialize(lfo);
    host.Run(lfo, host.BlocksFor(1.5));

    const std::vector<float>& out = host.Output(0);
    EXPECT_LT(std::fabs(out[0]), 1e-3);
    for (const double level : {0.1, 0.25, 0.5, 0.75, 0.9})
    {
        // The fade lasts one second, so a level is also a time: 0.25 is read at sample 12000.
        const size_t i = static_cast<size_t>(level * static_cast<double>(kLfoRate));
        // The curve is (e^(10x) - 1) / (e^10 - 1), which is exactly 0 at x = 0 and 1 at x = 1. It
        // stays low for long: half way through it is at about 0.0067, and at 0.9 at about 0.37.
        const double expected = std::expm1(10.0 * level) / std::expm1(10.0);
        // The relative part of the tolerance matters for the later levels. At level 0.1 the
        // expected value is about 0.00008, far below the absolute 1e-3, so that check says no more
        // than that the output is still nearly silent.
        EXPECT_NEAR(out[i], expected, 1e-3 + expected * 1e-3) << "level " << level;
    }
    // The output must rise throughout, with 1e-6 of slack for rounding, and must not overshoot 1
    // at any sample.
    for (size_t i = 1; i < out.size(); ++i)
    {
        ASSERT_GE(out[i], out[i - 1] - 1e-6f) << i;
        ASSERT_LE(out[i], 1.0f) << i;
    }
    // The run lasts half a second longer than the fade, and by then the output has to be exactly
    // 1, not merely close to it.
    EXPECT_EQ(out.back(), 1.0f);
    EXPECT_GE(lfo.GetFadeLevel(), 1.0f);
}

TEST(GeneratorsLfo, AmplitudeUnipolarAndAmplitudeInput)
{
    struct Case
    {
        float amp;
        bool unipolar;
        float ampInput; // NaN: not connected
        double low;
        double high;
    };
    // The amplitude input adds to the parameter: 0.5 + 0.25 gives a swing of 0.75. A sum below
    // zero stops at zero, so 0.5 - 1 gives silence and not an inverted wave. Unipolar output runs
    // from 0 to the amplitude.
    const Case cases[] = {
        {1.0f, false, NAN, -1.0, 1.0},     {0.5f, false, NAN, -0.5, 0.5},
        {1.0f, true, NAN, 0.0, 1.0},       {0.5f, true, NAN, 0.0, 0.5},
        {0.5f, false, 0.25f, -0.75, 0.75}, {0.5f, false, -1.0f, 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.amp << (c.unipolar ? " unipolar " : " ") << c.ampInput);
        LFO lfo;
        MakeFreeLfo(lfo, 3.0f, LFO::eWaveSine);
        lfo.SetParamNormalized(LFO::eParamAmp, c.amp);
        lfo.SetParamNormalized(LFO::eParamUnipolar, c.unipolar ? 1.0f : 0.0f);
        GeneratorHost host(kLfoRate, kLfoBlock);
        // NaN compares unequal to everything, itself included, so the marker for "not connected"
        // has to be tested with isnan.
        if (!std::isnan(c.ampInput))
            host.ConnectInput(1, c.ampInput);
        host.Initialize(lfo);
        host.Run(lfo, host.BlocksFor(1.0));
        const std::vector<float>& out = host.Output(0);
        // One second holds three full cycles of 3 Hz, so both extremes of the sine are reached.
        const auto [low, high] = std::minmax_element(out.begin(), out.end());
        EXPECT_NEAR(*low, c.low, 1e-3);
        EXPECT_NEAR(*high, c.high, 1e-3);
    }
}

TEST(GeneratorsLfo, PhaseInputShiftsTheWave)
{
    LFO lfo;
    MakeFreeLfo(lfo, 2.0f, LFO::eWaveSawUp);
    GeneratorHost host(kLfoRate, kLfoBlock);
    host.ConnectInput(2, 0.25f); // +90 degrees on the 0..360 range
    host.Initialize(lfo);
    host.Run(lfo, 10);
    const std::vector<float>& out = host.Output(0);
    // The shift applies from the very first sample: the free run starts at phase 0, so the rising
    // saw is read at 0.25 and gives -0.5.
    EXPECT_NEAR(out[0], 2.0 * 0.25 - 1.0, 1e-5);
    // The read-back includes the phase input and belongs to the first step of the last block. Nine
    // blocks earlier the run began at 0.25, and 9 * 48 * 2 / 48000 = 0.018 is added, which makes
    // 0.268.
    EXPECT_NEAR(lfo.GetParam(LFO::eParamCurrentPhaseFeedback).GetPlainValue(),
                0.25 + 9 * kLfoBlock * 2.0 / static_cast<double>(kLfoRate), 1e-5);
}

TEST(GeneratorsLfo, SmoothingRoundsTheSquaresEdges)
{
    struct Case
    {
        const char* name;
        float smooth;
        bool linked;
        double maxJump;
    };
    // 10 ms of smoothing moves at most 2 x (1 - e^(-5 / 480)) per sample; linked to the cycle,
    // 0.02 of a 2 Hz cycle is the same 10 ms.
    const double smoothedJump = 2.0 * (1.0 - std::exp(-5.0 / 480.0));
    const Case cases[] = {
        {"off", 0.0f, false, 2.0},
        {"10 ms", 0.01f, false, smoothedJump},
        {"a fiftieth of the cycle", 0.02f, true, smoothedJump},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LFO lfo;
        MakeFreeLfo(lfo, 2.0f, LFO::eWaveSquare);
        lfo.SetParamValue(LFO::eParamSmooth, c.smooth);
        lfo.SetParamNormalized(LFO::eParamSmoothRateLinked, c.linked ? 1.0f : 0.0f);
        GeneratorHost host(kLfoRate, kLfoBlock);
        host.Initialize(lfo);
        host.Run(lfo, host.BlocksFor(1.0));
        // The first 100 samples are dropped so that the way the smoother starts does not count.
        // The first edge inside the run comes much later, at sample 12000.
        const double jump =
            Talvesk::Test::MaxJump(std::span<const float>(host.Output(0)).subspan(100));
        EXPECT_NEAR(jump, c.maxJump, c.maxJump * 1e-3);
    }
}

TEST(GeneratorsLfo, ControlRateBlocksTakeTheShapeAtTheBlockPhase)
{
    struct Case
    {
        int waveform;
        float amp;
        bool unipolar;
        bool stereo;
        float spread; // degrees
        float fade;   // seconds; the first blocks fade in, the later ones must not
    };
    const Case cases[] = {
        {LFO::eWaveSine, 1.0f, false, true, 90.0f, 0.0f},
        {LFO::eWaveSine, 0.5f, true, true, 180.0f, 0.0f},
        {LFO::eWaveTriangle, 1.0f, false, false, 0.0f, 0.0f},
        {LFO::eWaveSawDown, 0.25f, false, true, 270.0f, 0.0f},
        {LFO::eWaveSawUp, 1.0f, true, false, 0.0f, 0.0f},
        {LFO::eWaveSquare, 1.0f, false, true, 90.0f, 0.0f},
        {LFO::eWaveSine, 1.0f, false, true, 90.0f, 0.05f},
    };
    // This shape wraps the phase itself, since the second output's phase is passed in unwrapped:
    // 0.9 plus a spread of 270 degrees is 1.65, which is read as 0.65.
    const auto shape = [](int inWaveform, double inPhase)
    {
        const double p = inPhase - std::floor(inPhase);
        switch (inWaveform)
        {
        case LFO::eWaveTriangle: return p < 0.25 ? 4 * p : (p < 0.75 ? 2 - 4 * p : 4 * p - 4);
        case LFO::eWaveSawDown: return 1 - 2 * p;
        case LFO::eWaveSawUp: return 2 * p - 1;
        case LFO::eWaveSquare: return p >= 0.5 ? -1.0 : 1.0;
        default: return std::sin(2.0 * M_PI * p);
        }
    };
    constexpr double kHz = 3.0;
    constexpr size_t kBlocks = 400;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "waveform " << c.waveform << " amp " << c.amp
                                        << (c.unipolar ? " unipolar" : "") << " spread "
                                        << c.spread << " fade " << c.fade);
        LFO lfo;
        MakeFreeLfo(lfo, static_cast<float>(kHz), c.waveform);
        lfo.SetParamNormalized(IGenerator::eParamControlRate, 1.0f);
        lfo.SetParamNormalized(LFO::eParamAmp, c.amp);
        lfo.SetParamNormalized(LFO::eParamUnipolar, c.unipolar ? 1.0f : 0.0f);
        lfo.SetParamValue(LFO::eParamStereo, c.stereo ? 1.0f : 0.0f);
        lfo.SetParamValue(LFO::eParamStereoSpread, c.spread);
        lfo.SetParamValue(LFO::eParamFade, c.fade);
        GeneratorHost host(kLfoRate, kLfoBlock);
        host.Initialize(lfo);
        host.Run(lfo, kBlocks);

        // A fade of 0.05 s is over after 50 blocks of 1 ms.
        const size_t first = c.fade > 0.0f ? 60 : 0;
        const auto expected = [&](double inPhase)
        {
            const double v = shape(c.waveform, inPhase);
            // The shape is moved to 0..1 first and scaled afterwards, so the low end stays at 0
            // whatever the amplitude: a trough of -1 gives 0, and a peak of 1 at amplitude 0.5
            // gives 0.5.
            return (c.unipolar ? (v + 1.0) * 0.5 : v) * static_cast<double>(c.amp);
        };
        for (size_t b = first; b < kBlocks; ++b)
        {
            // At control rate there is one phase per block, that of the block's first sample. At 3
            // Hz it advances by 0.003 a block, so block 100 stands at 0.3.
            const double phase = PhaseAt(b * kLfoBlock, kHz);
            const double second = phase + static_cast<double>(c.spread) / 360.0;
            // The square's edges are steps: skip the blocks next to them.
            const auto nearEdge = [&](double p)
            {
                // The square jumps where the cycle wraps as well as at its middle, so both ends of
                // 0..1 count as edges here.
                const double q = p - std::floor(p);
                return c.waveform == LFO::eWaveSquare &&
                       (std::fabs(q - 0.5) < 1e-3 || q < 1e-3 || q > 1.0 - 1e-3);
            };
            // One value per block is expected at control rate, and it is read from the block's
            // first sample; the other 47 are not looked at.
            const float left = host.Output(0)[b * kLfoBlock];
            if (!nearEdge(phase))
            {
                ASSERT_NEAR(left, expected(phase), 2e-4) << "block " << b;
            }
            if (c.stereo && !nearEdge(second))
            {
                ASSERT_NEAR(host.Output(1)[b * kLfoBlock], expected(second), 2e-4)
                    << "block " << b;
            }
        }
        if (!c.stereo)
        {
            EXPECT_EQ(Talvesk::Test::Peak(host.Output(1)), 0.0); // the second output untouched
        }
        // The read-back parameters follow the last block.
        const double lastPhase = PhaseAt((kBlocks - 1) * kLfoBlock, kHz);
        EXPECT_NEAR(lfo.GetParam(LFO::eParamCurrentPhaseFeedback).GetPlainValue(), lastPhase,
                    1e-5);
        // The value read-back equals the first output as delivered, after amplitude and unipolar
        // scaling, not the bare shape.
        EXPECT_FLOAT_EQ(lfo.GetParam(LFO::eParamCurrentValueLFeedback).GetPlainValue(),
                        host.Output(0)[(kBlocks - 1) * kLfoBlock]);
    }
}

// A steady run of read control-rate blocks is stepped by the clock at once and shaped once at its
// last step where the shape keeps nothing between blocks (no smoothing, no fade, no sample and
// hold). Against a twin run block by block, the last block's outputs, the read-backs and the
// clock must agree bit for bit after every stretch, for the shapes that may be shaped once and
// for those that may not, through input, rate, transport and gate changes.
TEST(GeneratorsLfo, SteadyRunsOfReadBlocksLeaveWhatBlockByBlockLeaves)
{
    struct Case
    {
        const char* name;
        int waveform;
        bool stereo;
        float smooth; // seconds
        float fade;   // seconds
        bool locked;  // transport-locked and tempo-synced
    };
    const Case cases[] = {
        {"sine", LFO::eWaveSine, false, 0.0f, 0.0f, false},
        {"triangle, stereo", LFO::eWaveTriangle, true, 0.0f, 0.0f, false},
        {"square, locked", LFO::eWaveSquare, true, 0.0f, 0.0f, true},
        {"sample and hold", LFO::eWaveSampleAndHold, true, 0.0f, 0.0f, false},
        {"smoothed saw", LFO::eWaveSawUp, false, 0.02f, 0.0f, false},
        {"fading sine", LFO::eWaveSine, false, 0.0f, 0.3f, false},
    };
    // The run lengths do not divide most of the stretches played below. The first one, 97 blocks,
    // leaves one or two blocks over for all three lengths, so a stretch also ends away from a
    // whole run.
    for (const Case& c : cases)
        for (const uint32_t run : {2u, 5u, 16u})
        {
            SCOPED_TRACE(testing::Message() << c.name << ", runs of " << run);
            LFO steady;
            LFO alone;
            GeneratorHost steadyHost(kLfoRate, kLfoBlock);
            GeneratorHost aloneHost(kLfoRate, kLfoBlock);
            for (LFO* lfo : {&steady, &alone})
            {
                MakeFreeLfo(*lfo, 11.3f, c.waveform);
                // This has to follow MakeFreeLfo, so that the synced settings are the ones that
                // stand.
                if (c.locked)
                    Talvesk::Test::MakeSynced(*lfo, 2, 6, 0.0f);
                lfo->SetParamNormalized(IGenerator::eParamControlRate, 1.0f);
                lfo->SetParamValue(LFO::eParamStereo, c.stereo ? 1.0f : 0.0f);
                lfo->SetParamValue(LFO::eParamStereoSpread, 120.0f);
                lfo->SetParamValue(LFO::eParamSmooth, c.smooth);
                lfo->SetParamValue(LFO::eParamFade, c.fade);
            }
            steadyHost.Initialize(steady);
            aloneHost.Initialize(alone);
            size_t steadyBlocks = 0;
            const auto play = [&](size_t inBlocks, const char* inStage)
            {
                // The twins share neither a generator nor a host, so nothing that one run leaves
                // behind can hide a difference in the other. The count of blocks that went the
                // steady way is kept for the check at the end.
                steadyBlocks += steadyHost.RunSteady(steady, inBlocks, run);
                aloneHost.Run(alone, inBlocks);
                EXPECT_EQ(Talvesk::Test::ClockDifference(steady, alone), "") << inStage;
                for (const uint32_t o : {0u, 1u})
                {
                    // The two traces may differ in length, so both are indexed from their ends:
                    // the size minus 48 is the first sample of the last block.
                    const std::vector<float>& a = steadyHost.Output(o);
                    const std::vector<float>& b = aloneHost.Output(o);
                    // The steady host's trace has each run's last block only.
                    EXPECT_EQ(a[a.size() - kLfoBlock], b[b.size() - kLfoBlock])
                        << inStage << ", output " << o;
                }
                for (const uint32_t p :
                     {LFO::eParamCurrentPhaseFeedback, LFO::eParamCurrentValueLFeedback})
                    EXPECT_EQ(steady.GetParam(p).GetPlainValue(), alone.GetParam(p).GetPlainValue())
                        << inStage << ", read-back " << p;
            };
            // A change is made to both twins between stretches, never during one. The changes add
            // up: the amplitude input stays connected when the phase input, the rate, the
            // transport and the gate follow.
            const auto both = [&](const auto& inDo)
            {
                inDo(steady, steadyHost);
                inDo(alone, aloneHost);
            };
            play(97, "start");
            both([](LFO&, GeneratorHost& h) { h.ConnectInput(1, -0.3f); });
            play(41, "amplitude input");
            both([](LFO&, GeneratorHost& h) { h.ConnectInput(2, 0.2f); });
            play(41, "phase input");
            both([](LFO& l, GeneratorHost&)
                 { l.SetParamValue(IGenerator::eParamRateUnSynced, 7.5f); });
            play(53, "rate change");
            both([](LFO&, GeneratorHost& h) { h.playing = true; });
            play(60, "transport running");
            both([](LFO& l, GeneratorHost&) { l.SetParamValue(IGenerator::eParamGateIn, 1.0f); });
            play(37, "gate");
            // The stretches add up to 329 blocks. Without this check the comparison would also
            // pass if the steady path were never taken and both twins simply ran block by block.
            EXPECT_GT(steadyBlocks, 200u);
        }
}

TEST(GeneratorsLfo, ReadBackParametersReportPhaseAndValue)
{
    LFO lfo;
    MakeFreeLfo(lfo, 1.0f, LFO::eWaveSine);
    lfo.SetParamNormalized(IGenerator::eParamControlRate, 1.0f);
    GeneratorHost host(kLfoRate, kLfoBlock);
    host.Initialize(lfo);
    host.Run(lfo, 250); // a quarter second at one step per block
    const float phase = lfo.GetPhaseBuffer()[0];
    // The last of 250 blocks starts after 249 full ones, so the phase is 249 * 48 / 48000 = 0.249,
    // not a full quarter.
    EXPECT_NEAR(phase, 249.0 * kLfoBlock / static_cast<double>(kLfoRate), 1e-6);
    EXPECT_FLOAT_EQ(lfo.GetParam(LFO::eParamCurrentPhaseFeedback).GetPlainValue(), phase);
    const float value = host.Output(0)[249 * kLfoBlock];
    EXPECT_FLOAT_EQ(lfo.GetParam(LFO::eParamCurrentValueLFeedback).GetPlainValue(), value);
    // The parameter is linear over -1..1, so its normalized form is (value + 1) / 2: an output of
    // 0 would read back as 0.5.
    EXPECT_NEAR(lfo.GetParamNormalized(LFO::eParamCurrentValueLFeedback),
                (static_cast<double>(value) + 1.0) / 2.0, 1e-6);
}

TEST(GeneratorsLfo, ParameterTable)
{
    LFO lfo;
    constexpr int32_t kIdentity = ModuleParam::eKindIdentity;
    constexpr int32_t kLinear = ModuleParam::eKindLinear;
    constexpr int32_t kDiscrete = ModuleParam::eKindDiscrete;
    const Talvesk::Test::ExpectedParam expected[] = {
        {.index = 0, .name = "Mode", .kind = kDiscrete, .plain = 2.0f},
        {.index = 1,
         .name = "MidiSync",
         .kind = kIdentity,
         .min = 0.0f,
         .max = 1.0f,
         .plain = 0.0f},
        {.index = 2,
         .name = "RateUnSynced",
         .kind = kIdentity,
         .min = 0.0f,
         .max = 1.0f,
         .plain = 0.0f},
        {.index = 11,
         .name = "ControlRate",
         .kind = kIdentity,
         .min = 0.0f,
         .max = 1.0f,
         .plain = 0.0f},
        {.index = 14,
         .name = "Waveform",
         .kind = kDiscrete,
         .min = 0.0f,
         .max = 5.0f,
         .plain = 0.0f},
        {.index = 15, .name = "Amp", .normalized = 1.0f},
        {.index = 16, .name = "Smooth"},
        {.index = 17, .name = "SmoothRateLinked", .kind = kDiscrete, .min = 0.0f, .max = 1.0f},
        {.index = 18, .name = "Fade"},
        {.index = 19, .name = "Stereo"},
        {.index = 20, .name = "StereoSpread", .kind = kLinear, .min = 0.0f, .max = 360.0f},
        {.index = 21, .name = "SnHStereoMode", .kind = kDiscrete, .min = 0.0f, .max = 1.0f},
        {.index = 22, .name = "Unipolar"},
        {.index = 23, .name = "CurrentPhaseFeedback"},
        {.index = 24, .name = "CurrentValueLFeedback", .kind = kLinear, .min = -1.0f, .max = 1.0f},
    };
    // Indices 0 to 13 belong to the parameters shared by the generators and 14 to 24 to the LFO,
    // which makes 25. Inserting a parameter shifts the later indices and fails here.
    ASSERT_EQ(lfo.GetNumParams(), 25u);
    // The explicit return type keeps this a reference; with plain deduction the lambda would
    // return a copy of the record.
    auto get = [&](uint32_t i) -> const ModuleParam& { return lfo.GetParam(i); };
    Talvesk::Test::ExpectParams(get, expected);
    Talvesk::Test::ExpectBuiltFromTable(get, kGeneratorParams);
    // The offset 14 is where the LFO's own table begins, at Waveform. It must match the number of
    // shared parameters ahead of it.
    Talvesk::Test::ExpectBuiltFromTable(get, kLfoParams, 14);
    EXPECT_EQ(lfo.GetParam(LFO::eParamWaveform).GetValueCount(), 6.0f);
    EXPECT_EQ(lfo.GetParam(LFO::eParamAmp).GetPlainValue(), 1.0f);
    EXPECT_EQ(lfo.GetParam(IGenerator::eParamMode).GetPlainValue(), 2.0f);
    EXPECT_EQ(lfo.GetParam(LFO::eParamStereoSpread).GetMax(), 360.0f);
    EXPECT_EQ(lfo.GetParam(LFO::eParamCurrentValueLFeedback).GetMin(), -1.0f);
    EXPECT_EQ(lfo.GetNumInputs(), 3);
    EXPECT_EQ(lfo.GetNumOutputs(), 2);
}

// Seeds: the same seed repeats the sequence, and a zero seed does not freeze the generator.
TEST(GeneratorsLfo, RandomSeeds)
{
    // An xorshift step maps 0 to 0, so a state of zero would repeat forever. The constructor
    // therefore must not keep a zero seed as its state.
    XorShift32 zero(0);
    EXPECT_NE(zero.GetState(), 0u);
    std::set<float> drawn;
    for (int i = 0; i < 100; ++i)
    {
        const float value = zero.NextBipolar();
        ASSERT_GE(value, -1.0f);
        ASSERT_LE(value, 1.0f);
        drawn.insert(value);
    }
    // A set drops repeats, so a size of 100 means that no two of the 100 draws were equal.
    EXPECT_EQ(drawn.size(), 100u);

    // A new LFO and host are built per call, so equal results for equal seeds can't come from
    // shared state. The deduced return type is a value, so the output is copied out before the
    // host goes away.
    auto render = [](uint32_t inSeed)
    {
        LFO lfo;
        MakeFreeLfo(lfo, 20.0f, LFO::eWaveSampleAndHold);
        lfo.SetRandomSeed(inSeed);
        GeneratorHost host(kLfoRate, kLfoBlock);
        host.Initialize(lfo);
        host.Run(lfo, host.BlocksFor(0.5));
        return host.Output(0);
    };
    EXPECT_EQ(render(7), render(7));
    EXPECT_NE(render(7), render(8));
    const std::vector<float> zeroSeeded = render(0);
    // Half a second at 20 Hz is 10 cycles, and nine distinct values allow for a single repeat.
    EXPECT_GE(std::set<float>(zeroSeeded.begin(), zeroSeeded.end()).size(), 9u);
}

TEST(GeneratorsLfo, BlocksAllocateNothing)
{
    // Where allocations can't be counted, a count of zero would prove nothing, so the test is
    // skipped instead of passing.
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    // These are the first and the last waveform of the 0..5 range. Stereo, fade and linked
    // smoothing are switched on below so that their code runs inside the counted blocks too.
    for (const int waveform : {0, 5})
    {
        LFO lfo;
        MakeFreeLfo(lfo, 3.0f, waveform);
        lfo.SetParamValue(LFO::eParamStereo, 1.0f);
        lfo.SetParamValue(LFO::eParamStereoSpread, 45.0f);
        lfo.SetParamValue(LFO::eParamFade, 0.5f);
        lfo.SetParamValue(LFO::eParamSmooth, 0.3f);
        lfo.SetParamNormalized(LFO::eParamSmoothRateLinked, 1.0f);
        GeneratorHost host(kLfoRate, kLfoBlock);
        host.ConnectInput(0, 0.1f);
        host.ConnectInput(1, -0.1f);
        host.Initialize(lfo);
        // Two blocks are run ahead of the count, so that work done once at the start stays out of
        // it.
        host.Run(lfo, 2);
        // The arrays are on the stack and so cost no allocation. They have one float to spare
        // because the outputs start at the second element, leaving exactly 48 to write.
        float outL[kLfoBlock + 1] = {};
        float outR[kLfoBlock + 1] = {};
        float* outputs[2] = {outL + 1, outR + 1};
        ModuleProcessContext context;
        context.outputs = outputs;
        context.numOutputs = 2;
        context.numFrames = kLfoBlock;
        // The count has to start after the host, buffers and context are in place, since their own
        // allocations would otherwise be included.
        Talvesk::Test::ScopedAllocationCheck check;
        for (int b = 0; b < 200; ++b)
        {
            // The gate is up for 10 blocks and down for 10, which gives ten gate starts in 200
            // blocks. The parameter write falls under the count as well, so it must not allocate
            // either.
            lfo.SetParamNormalized(IGenerator::eParamGateIn, (b % 20) < 10 ? 1.0f : 0.0f);
            RunModuleBlock(lfo, context);
        }
        EXPECT_EQ(check.Count(), 0u) << "waveform " << waveform;
    }
}
} // namespace
} // namespace Talvesk::dsp
