#include "processorsdk/tools/dsp/effects/MultibandSplitter.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;
using tb::EffectBench;
using tb::InputChannel;
using tb::RenderResult;

// |H(f)| in dB of an impulse response.
double ResponseDb(std::span<const float> inImpulseResponse, double inFrequency, double inSampleRate)
{
    const double w = 2.0 * 3.141592653589793 * inFrequency / inSampleRate;
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < inImpulseResponse.size(); ++n)
        sum += static_cast<double>(inImpulseResponse[n]) *
               std::polar(1.0, -w * static_cast<double>(n));
    return 20.0 * std::log10(std::abs(sum));
}

std::vector<float> Sum(std::span<const float> inA, std::span<const float> inB)
{
    std::vector<float> out(inA.size());
    for (size_t i = 0; i < inA.size(); ++i)
        out[i] = inA[i] + inB[i];
    return out;
}

struct Bands
{
    bool low = false;
    bool high = false;
    float lowMid = 30.0f;
    float midHigh = 300.0f;
    bool stereo = true;
};

void Configure(MultibandSplitter& ioSplitter, const Bands& inBands)
{
    ioSplitter.SetParamValue(MultibandSplitter::kLowOnOff, inBands.low ? 1.0f : 0.0f);
    ioSplitter.SetParamValue(MultibandSplitter::kHighOnOff, inBands.high ? 1.0f : 0.0f);
    ioSplitter.SetParamValue(MultibandSplitter::kLowMidCrossover, inBands.lowMid);
    ioSplitter.SetParamValue(MultibandSplitter::kMidHighCrossover, inBands.midHigh);
    ioSplitter.SetParamValue(MultibandSplitter::kStereo, inBands.stereo ? 1.0f : 0.0f);
}

RenderResult RenderImpulse(const Bands& inBands, float inSampleRate, size_t inLength = 16384)
{
    MultibandSplitter splitter;
    Configure(splitter, inBands);
    EffectBench bench({.sampleRate = inSampleRate});
    bench.Initialize(splitter);
    const std::vector<float> impulse = tb::Impulse(inLength);
    return bench.Render(splitter, {InputChannel::Audio(impulse), InputChannel::Audio(impulse)},
                        {.numOutputs = 6});
}

TEST(EffectsSplitter, ParametersHaveTheirNamesRangesAndDefaults)
{
    const tb::ExpectedParam cases[] = {
        {MultibandSplitter::kLowMidCrossover, "LowMidCrossover", 1, 30.0f, 3000.0f, 30.0f},
        {MultibandSplitter::kMidHighCrossover, "MidHighCrossover", 1, 300.0f, 15000.0f, 300.0f},
        {MultibandSplitter::kLowOnOff, "LowOnOff", 18, 0.0f, 1.0f, 0.0f},
        {MultibandSplitter::kHighOnOff, "HighOnOff", 18, 0.0f, 1.0f, 0.0f},
        {MultibandSplitter::kStereo, "Stereo", 18, 0.0f, 1.0f, 1.0f},
    };
    MultibandSplitter splitter;
    ASSERT_EQ(splitter.GetNumParams(), 5u);
    EXPECT_EQ(splitter.GetNumInputs(), 2);
    EXPECT_EQ(splitter.GetNumOutputs(), 6);
    const auto record = [&](uint32_t inId) -> const ModuleParam&
    { return splitter.GetParam(inId); };
    tb::ExpectParams(record, cases);
    tb::ExpectBuiltFromTable(record, kMultibandSplitterParams);
    for (const tb::ExpectedParam& c : cases)
        EXPECT_EQ(tb::ParamName(splitter, c.index), std::string("MultibandSplitter_") + c.name);
    // Every record starts marked changed.
    for (const tb::ExpectedParam& c : cases)
        EXPECT_TRUE(splitter.IsParamChanged(c.index)) << c.name;
}

TEST(EffectsSplitter, DefaultsPassTheInputToTheMidOutputsOnly)
{
    MultibandSplitter splitter;
    EffectBench bench;
    bench.Initialize(splitter);
    const std::vector<float> left = tb::Noise(4800, 1);
    const std::vector<float> right = tb::Noise(4800, 2);
    const RenderResult out = bench.Render(
        splitter, {InputChannel::Audio(left), InputChannel::Audio(right)}, {.numOutputs = 6});
    EXPECT_EQ(tb::MaxDifference(out.Channel(2), left), 0.0);
    EXPECT_EQ(tb::MaxDifference(out.Channel(3), right), 0.0);
    for (uint32_t c : {0u, 1u, 4u, 5u})
        EXPECT_EQ(tb::Peak(out.Channel(c)), 0.0) << "output " << c;
}

// Two-band splits are Linkwitz-Riley pairs: each band is 6 dB down at the crossover and the two
// sum to an allpass (flat magnitude). Single-precision coefficients leave up to 0.1 dB of ripple
// when the crossover sits very low against the rate (30 Hz at 48 kHz).
TEST(EffectsSplitter, TwoBandSplitsSumFlatAndCrossAtMinusSixDb)
{
    struct Case
    {
        bool lowBand; // false: the high band is the one switched on
        float crossover;
        float sampleRate;
    };
    const Case cases[] = {
        {true, 30.0f, 48000.0f},     {true, 150.0f, 48000.0f},     {true, 3000.0f, 44100.0f},
        {true, 1000.0f, 192000.0f},  {false, 300.0f, 48000.0f},    {false, 5000.0f, 96000.0f},
        {false, 15000.0f, 44100.0f}, {false, 15000.0f, 192000.0f},
    };
    for (const Case& c : cases)
    {
        Bands bands;
        bands.low = c.lowBand;
        bands.high = !c.lowBand;
        bands.lowMid = c.lowBand ? c.crossover : 30.0f;
        bands.midHigh = c.lowBand ? 300.0f : c.crossover;
        const RenderResult out = RenderImpulse(bands, c.sampleRate);
        const uint32_t outer = c.lowBand ? 0u : 4u;
        const std::vector<float> sum = Sum(out.Channel(outer), out.Channel(2));
        SCOPED_TRACE(::testing::Message()
                     << (c.lowBand ? "low " : "high ") << c.crossover << " Hz at " << c.sampleRate);
        for (double f = 20.0; f < 0.45 * static_cast<double>(c.sampleRate); f *= 1.41)
            EXPECT_NEAR(ResponseDb(sum, f, c.sampleRate), 0.0, 0.1) << f << " Hz";
        EXPECT_NEAR(ResponseDb(out.Channel(outer), c.crossover, c.sampleRate), -6.02, 0.05);
        EXPECT_NEAR(ResponseDb(out.Channel(2), c.crossover, c.sampleRate), -6.02, 0.05);
        // Both channels see the same filters.
        EXPECT_EQ(tb::MaxDifference(out.Channel(outer), out.Channel(outer + 1)), 0.0);
    }
}

TEST(EffectsSplitter, ThreeBandsFollowTheirCrossovers)
{
    Bands bands{.low = true, .high = true, .lowMid = 200.0f, .midHigh = 4000.0f};
    const float sr = 48000.0f;
    const RenderResult out = RenderImpulse(bands, sr);
    // Low band: LR4 low-pass at f1; high band: LR4 high-pass at f2 of the input.
    EXPECT_NEAR(ResponseDb(out.Channel(0), 200.0, sr), -6.02, 0.05);
    EXPECT_LT(ResponseDb(out.Channel(0), 2000.0, sr), -70.0);
    EXPECT_NEAR(ResponseDb(out.Channel(4), 4000.0, sr), -6.02, 0.05);
    EXPECT_LT(ResponseDb(out.Channel(4), 400.0, sr), -70.0);
    // Mid band: passes between the crossovers, 6 dB down at both.
    EXPECT_NEAR(ResponseDb(out.Channel(2), 900.0, sr), 0.0, 0.1);
    EXPECT_NEAR(ResponseDb(out.Channel(2), 200.0, sr), -6.02, 0.1);
    EXPECT_NEAR(ResponseDb(out.Channel(2), 4000.0, sr), -6.02, 0.1);
}

// Mono processing computes channel 0 and copies its bands to the right outputs instead of
// leaving whatever those buffers held.
TEST(EffectsSplitter, StereoOffWritesTheLeftBandsToTheRightOutputs)
{
    MultibandSplitter splitter;
    Configure(splitter,
              {.low = true, .high = true, .lowMid = 300.0f, .midHigh = 3000.0f, .stereo = false});
    EffectBench bench;
    bench.Initialize(splitter);
    const std::vector<float> left = tb::Noise(4800, 3);
    const std::vector<float> right = tb::Noise(4800, 4);
    const RenderResult out = bench.Render(
        splitter, {InputChannel::Audio(left), InputChannel::Audio(right)}, {.numOutputs = 6});
    EXPECT_EQ(splitter.GetChannelCount(), 1u);
    for (uint32_t band = 0; band < 3; ++band)
    {
        EXPECT_TRUE(tb::IsHealthy(out.Channel(2 * band + 1))) << "band " << band;
        EXPECT_EQ(tb::MaxDifference(out.Channel(2 * band), out.Channel(2 * band + 1)), 0.0);
        EXPECT_GT(tb::Rms(out.Channel(2 * band)), 0.01);
    }
}

TEST(EffectsSplitter, MissingRightInputSplitsTheLeftOnBothChannels)
{
    MultibandSplitter splitter;
    Configure(splitter, {.low = true, .lowMid = 500.0f});
    EffectBench bench;
    bench.Initialize(splitter);
    const std::vector<float> left = tb::Noise(4800, 5);
    const RenderResult out = bench.Render(splitter, {InputChannel::Audio(left)}, {.numOutputs = 6});
    for (uint32_t c = 0; c < 6; c += 2)
    {
        EXPECT_TRUE(tb::IsHealthy(out.Channel(c + 1)));
        EXPECT_EQ(tb::MaxDifference(out.Channel(c), out.Channel(c + 1)), 0.0);
    }
}

// Switching a band on clears that crossover's sections: afterwards it behaves exactly like a
// splitter that starts there with fresh state.
TEST(EffectsSplitter, SwitchingTheHighBandOnStartsFromClearedSections)
{
    const float sr = 48000.0f;
    const uint32_t block = tb::EngineBlockSize(sr);
    const size_t switchFrame = 40 * block;
    const std::vector<float> input = tb::Noise(80 * block, 6);

    MultibandSplitter running;
    Configure(running, {.high = false, .midHigh = 2000.0f});
    EffectBench bench({.sampleRate = sr});
    bench.Initialize(running);
    tb::RenderOptions options{.numOutputs = 6};
    options.beforeBlock = [&](Module& ioModule, size_t inFirst)
    {
        if (inFirst == switchFrame)
            static_cast<MultibandSplitter&>(ioModule).SetParamValue(MultibandSplitter::kHighOnOff,
                                                                    1.0f);
    };
    const RenderResult out = bench.Render(running, {InputChannel::Audio(input)}, options);

    MultibandSplitter fresh;
    Configure(fresh, {.high = true, .midHigh = 2000.0f});
    EffectBench freshBench({.sampleRate = sr});
    freshBench.Initialize(fresh);
    const std::vector<float> tail(input.begin() + static_cast<long>(switchFrame), input.end());
    const RenderResult expected =
        freshBench.Render(fresh, {InputChannel::Audio(tail)}, {.numOutputs = 6});

    EXPECT_EQ(tb::MaxDifference(out.Tail(4, switchFrame), expected.Channel(4)), 0.0);
    EXPECT_EQ(tb::MaxDifference(out.Tail(2, switchFrame), expected.Channel(2)), 0.0);
}

// Crossovers above Nyquist (a 15 kHz maximum at a 24 kHz rate) are limited below it, so the
// sections stay stable.
TEST(EffectsSplitter, CrossoversAboveNyquistStayStable)
{
    for (const float sr : {24000.0f, 16000.0f})
    {
        MultibandSplitter splitter;
        Configure(splitter, {.low = true, .high = true, .lowMid = 3000.0f, .midHigh = 15000.0f});
        EffectBench bench({.sampleRate = sr});
        bench.Initialize(splitter);
        const RenderResult out =
            bench.Render(splitter, {InputChannel::Audio(tb::Noise(static_cast<size_t>(sr), 7))},
                         {.numOutputs = 6});
        for (uint32_t c = 0; c < 6; ++c)
            EXPECT_TRUE(tb::IsHealthy(out.Channel(c), 10.0)) << sr << " Hz, output " << c;
    }
}

TEST(EffectsSplitter, DesignsStayInsideTheUnitCircle)
{
    for (const float sr : tb::kEffectSampleRates)
    {
        for (const float f : {30.0f, 1000.0f, 15000.0f, 0.6f * sr})
        {
            MultibandSplitter::Section lp;
            MultibandSplitter::Section hp;
            MultibandSplitter::DesignLowPass(lp, f, sr);
            MultibandSplitter::DesignHighPass(hp, f, sr);
            for (const auto* s : {&lp, &hp})
            {
                // Second-order stability triangle: |a2| < 1 and |a1| < 1 + a2.
                EXPECT_LT(std::fabs(s->a2), 1.0f) << f << " Hz at " << sr;
                EXPECT_LT(std::fabs(s->a1), 1.0f + s->a2) << f << " Hz at " << sr;
            }
            if (f < 1000.0f)
                continue; // the DC sums cancel below float resolution at low f / sr
            // Unity gain at DC (low-pass) and at Nyquist (high-pass).
            EXPECT_NEAR((lp.b0 + lp.b1 + lp.b2) / (1.0f + lp.a1 + lp.a2), 1.0f, 2e-3f);
            EXPECT_NEAR((hp.b0 - hp.b1 + hp.b2) / (1.0f - hp.a1 + hp.a2), 1.0f, 2e-3f);
        }
    }
}
} // namespace
} // namespace Talvesk::dsp
