#include "processorsdk/tools/dsp/Downsampler.h"

#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
// The anti-aliasing filter's response at the high rate, from its impulse response: an impulse
// pushed through Upsample comes out as factor x gain x the sections' impulse response, so the
// response at frequency f (fraction of the high rate) is that output's spectrum / factor.
std::vector<double> ImpulseResponse(uint32_t inFactor, size_t inLength)
{
    Downsampler resampler(inFactor);
    std::vector<float> input(inLength / inFactor, 0.0f);
    input[0] = 1.0f;
    std::vector<float> output(input.size() * inFactor);
    resampler.Upsample(input.data(), output.data(), static_cast<uint32_t>(input.size()));
    std::vector<double> response(output.begin(), output.end());
    for (double& v : response)
        v /= inFactor;
    return response;
}

double ResponseDb(const std::vector<double>& inResponse, double inFraction)
{
    std::complex<double> sum = 0.0;
    const double w = -2.0 * std::numbers::pi * inFraction;
    for (size_t n = 0; n < inResponse.size(); ++n)
        sum += inResponse[n] * std::polar(1.0, w * static_cast<double>(n));
    return 20.0 * std::log10(std::max(std::abs(sum), 1e-30));
}

TEST(DownsamplerTest, FactorTwoDesignHasUnityDcGainAndDeepStopBand)
{
    const std::vector<double> h = ImpulseResponse(2, 2048);
    // The tail has died out: the response is complete.
    double tail = 0.0;
    for (size_t n = h.size() - 256; n < h.size(); ++n)
        tail = std::max(tail, std::fabs(h[n]));
    EXPECT_LT(tail, 1e-9);

    EXPECT_NEAR(ResponseDb(h, 0.0), 0.0, 0.01);
    // -3 dB at 0.471 of the low rate's Nyquist... given as a fraction of the low rate: 0.471 of
    // 1/2 of the high rate.
    EXPECT_NEAR(ResponseDb(h, 0.471 / 2.0), -3.0, 0.5);
    // Passband flat: no ripple above 0 dB, less than 0.1 dB down up to 0.35 of the low rate.
    for (double f = 0.0; f <= 0.35 / 2.0; f += 0.001)
    {
        const double db = ResponseDb(h, f);
        ASSERT_LT(db, 0.01) << f;
        ASSERT_GT(db, -0.1) << f;
    }
    // Stop band, in fractions of the low rate (the high rate's Nyquist frequency is 1): -80 dB
    // is reached at 0.550, and from the design's stop edge (5/9) on the response stays at the
    // equiripple -100 dB.
    double edge80 = 1.0;
    double worst = -400.0;
    for (double f = 1.0; f >= 0.45; f -= 0.00005)
    {
        const double db = ResponseDb(h, f / 2.0);
        if (f >= 5.0 / 9.0)
            worst = std::max(worst, db);
        if (db > -80.0)
            break;
        edge80 = f;
    }
    RecordProperty("stopband_worst_db", std::to_string(worst));
    std::printf("[ measured ] factor 2: -80 dB from %.4f x low rate; worst from 5/9 on %.2f dB\n",
                edge80, worst);
    EXPECT_LE(edge80, 0.551);
    EXPECT_LE(worst, -99.5);
}

// The same through the decimator itself: a tone in the stop band at the high rate comes out,
// folded, below -80 dB; a tone in the passband comes out at full level.
TEST(DownsamplerTest, DecimatedToneLevels)
{
    constexpr double kHighRate = 96000.0;
    constexpr size_t kLowLength = 16384;
    constexpr size_t kSkip = 1024; // filter settling
    double worstStop = -400.0;
    for (double f = 48000.0 * 5.0 / 9.0; f < 48000.0; f += 313.0)
    {
        Downsampler resampler(2);
        const std::vector<float> input = Talvesk::Test::Sine(f, kHighRate, kLowLength * 2);
        std::vector<float> output(kLowLength);
        resampler.Process(input.data(), output.data(), kLowLength);
        const std::span<const float> settled(output.data() + kSkip, kLowLength - kSkip);
        const double aliased = std::fabs(48000.0 - f);
        const double level =
            Talvesk::Test::ToDb(Talvesk::Test::GoertzelMagnitude(settled, aliased, 48000.0));
        worstStop = std::max(worstStop, level);
    }
    std::printf("[ measured ] factor 2 decimated stop-band tones: worst %.2f dB\n", worstStop);
    EXPECT_LE(worstStop, -80.0);

    for (const double f : {100.0, 1000.0, 10000.0, 15000.0})
    {
        Downsampler resampler(2);
        const std::vector<float> input = Talvesk::Test::Sine(f, kHighRate, kLowLength * 2);
        std::vector<float> output(kLowLength);
        resampler.Process(input.data(), output.data(), kLowLength);
        const std::span<const float> settled(output.data() + kSkip, kLowLength - kSkip);
        EXPECT_NEAR(Talvesk::Test::ToDb(Talvesk::Test::GoertzelMagnitude(settled, f, 48000.0)), 0.0,
                    0.1)
            << f;
    }
}

TEST(DownsamplerTest, UpsampledImagesAreSuppressed)
{
    constexpr size_t kLength = 8192;
    constexpr size_t kSkip = 2048;
    for (const double f : {1000.0, 8000.0, 15000.0, 21000.0})
    {
        Downsampler resampler(2);
        const std::vector<float> input = Talvesk::Test::Sine(f, 48000.0, kLength);
        std::vector<float> output(kLength * 2);
        resampler.Upsample(input.data(), output.data(), kLength);
        const std::span<const float> settled(output.data() + kSkip, output.size() - kSkip);
        EXPECT_NEAR(Talvesk::Test::ToDb(Talvesk::Test::GoertzelMagnitude(settled, f, 96000.0)), 0.0,
                    0.1)
            << f;
        EXPECT_LE(
            Talvesk::Test::ToDb(Talvesk::Test::GoertzelMagnitude(settled, 48000.0 - f, 96000.0)),
            -80.0)
            << f;
    }
}

TEST(DownsamplerTest, DcPassesAtUnityGain)
{
    Downsampler resampler(2);
    constexpr uint32_t kBlock = 44;
    std::vector<float> dc(kBlock, 1.0f);
    std::vector<float> up(kBlock * 2);
    std::vector<float> down(kBlock);
    std::vector<float> directDown(kBlock);
    Downsampler direct(2);
    std::vector<float> dcHigh(kBlock * 2, 1.0f);
    for (int block = 0; block < 200; ++block)
    {
        resampler.Upsample(dc.data(), up.data(), kBlock);
        resampler.Process(up.data(), down.data(), kBlock);
        direct.Process(dcHigh.data(), directDown.data(), kBlock);
    }
    for (uint32_t i = 0; i < kBlock; ++i)
    {
        EXPECT_NEAR(down[i], 1.0f, 1e-4f);
        EXPECT_NEAR(up[2 * i], 1.0f, 1e-4f);
        EXPECT_NEAR(up[2 * i + 1], 1.0f, 1e-4f);
        EXPECT_NEAR(directDown[i], 1.0f, 1e-4f);
    }
    EXPECT_EQ(resampler.GetLatency(), 4);
}

TEST(DownsamplerTest, FactorsWithoutDesignAreSilentAndLargeFactorsAreLimited)
{
    Downsampler three(3);
    EXPECT_EQ(three.GetLatency(), 0);
    const std::vector<float> noise = Talvesk::Test::WhiteNoise(96, 3);
    std::vector<float> up(96 * 3, 1.0f);
    std::vector<float> down(32, 1.0f);
    three.Upsample(noise.data(), up.data(), 96);
    three.Process(noise.data(), down.data(), 32);
    EXPECT_EQ(Talvesk::Test::Peak(up), 0.0);
    EXPECT_EQ(Talvesk::Test::Peak(down), 0.0);

    Downsampler forty(40);
    Downsampler thirtyTwo(32);
    EXPECT_EQ(forty.GetFactor(), 32u);
    // The factor-32 design's latency figure.
    EXPECT_EQ(forty.GetLatency(), 5);
    EXPECT_EQ(thirtyTwo.GetLatency(), 5);
    const std::vector<float> input = Talvesk::Test::WhiteNoise(32 * 8, 5);
    std::vector<float> a(8), b(8);
    forty.Process(input.data(), a.data(), 8);
    thirtyTwo.Process(input.data(), b.data(), 8);
    EXPECT_EQ(a, b);
}

TEST(DownsamplerTest, ResetGivesRepeatableBlocks)
{
    Downsampler resampler(2);
    const std::vector<float> input = Talvesk::Test::WhiteNoise(88, 9);
    std::vector<float> first(44), second(44), up1(176), up2(176);
    resampler.Process(input.data(), first.data(), 44);
    resampler.Upsample(input.data(), up1.data(), 88);
    resampler.Reset();
    resampler.Process(input.data(), second.data(), 44);
    resampler.Upsample(input.data(), up2.data(), 88);
    EXPECT_EQ(first, second);
    EXPECT_EQ(up1, up2);
}

TEST(DownsamplerTest, OutputIsTheFilteredFirstSampleOfEachPair)
{
    const std::vector<float> input = Talvesk::Test::WhiteNoise(64, 11);
    std::vector<float> reference(32);
    Downsampler(2).Process(input.data(), reference.data(), 32);

    // A change at an odd position moves the filter but reaches only later outputs.
    std::vector<float> changed = input;
    changed[21] += 1.0f;
    std::vector<float> output(32);
    Downsampler(2).Process(changed.data(), output.data(), 32);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(output[i], reference[i]) << i;
    EXPECT_NE(output[11], reference[11]);

    // A change at an even position reaches the output of its own pair.
    changed = input;
    changed[20] += 1.0f;
    Downsampler(2).Process(changed.data(), output.data(), 32);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(output[i], reference[i]) << i;
    EXPECT_NE(output[10], reference[10]);

    // Two high-rate samples of delay are one low-rate sample of delay.
    std::vector<float> delayed(66, 0.0f);
    std::copy(input.begin(), input.end(), delayed.begin() + 2);
    std::vector<float> delayedOut(33);
    Downsampler(2).Process(delayed.data(), delayedOut.data(), 33);
    EXPECT_EQ(delayedOut[0], 0.0f);
    for (int i = 0; i < 32; ++i)
        EXPECT_NEAR(delayedOut[i + 1], reference[i], 1e-7f) << i;
}

// The filter carries its state across blocks exactly: a stream cut into blocks of any length
// (down to one output sample, fewer input samples than the cascade has sections) gives the same
// bits as the stream in one block, for every factor with a design.
TEST(DownsamplerTest, BlockLengthsDoNotChangeABit)
{
    for (const uint32_t factor : {2u, 4u, 8u, 32u})
    {
        SCOPED_TRACE(factor);
        constexpr uint32_t kOutputs = 300;
        const std::vector<float> input = Talvesk::Test::WhiteNoise(kOutputs * factor, 5, 0.5);
        std::vector<float> whole(kOutputs);
        Downsampler(factor).Process(input.data(), whole.data(), kOutputs);

        Downsampler pieces(factor);
        std::vector<float> cut(kOutputs);
        uint32_t done = 0;
        for (uint32_t length = 1; done < kOutputs; length = length % 13 + 1)
        {
            const uint32_t n = std::min(length, kOutputs - done);
            pieces.Process(input.data() + done * factor, cut.data() + done, n);
            done += n;
        }
        for (uint32_t i = 0; i < kOutputs; ++i)
            ASSERT_EQ(cut[i], whole[i]) << "output " << i;
    }
}

// The baseline and the AVX2 decimation agree to rounding: sound, its tail into silence and
// sound again, in blocks whose lengths leave every remainder of the factor and go below the
// cascade's length.
TEST(DownsamplerTest, BothInstructionSetsDecimateAlikeToRounding)
{
    if (!simd::IsSupported(simd::Isa::eAvx2))
        GTEST_SKIP() << "no AVX2 on this processor";
    for (const uint32_t factor : {2u, 4u, 8u, 32u})
    {
        SCOPED_TRACE(factor);
        constexpr uint32_t kOutputs = 700;
        std::vector<float> input = Talvesk::Test::WhiteNoise(kOutputs * factor, 9, 0.7);
        std::fill(input.begin() + 200 * factor, input.begin() + 450 * factor, 0.0f);
        std::vector<float> outputs[2];
        for (const simd::Isa isa : {simd::Isa::eSse2, simd::Isa::eAvx2})
        {
            simd::ScopedIsa force(isa);
            ASSERT_TRUE(force.Applied());
            Downsampler resampler(factor);
            std::vector<float>& out = outputs[isa == simd::Isa::eAvx2 ? 1 : 0];
            out.assign(kOutputs, -1.0f);
            uint32_t done = 0;
            for (uint32_t length = 1; done < kOutputs; length = length % 37 + 3)
            {
                const uint32_t n = std::min(length, kOutputs - done);
                resampler.Process(input.data() + done * factor, out.data() + done, n);
                done += n;
            }
        }
        ASSERT_GT(Talvesk::Test::Peak(outputs[0]), 0.01);
        // The wide path fuses its multiply-adds: the two differ by rounding only, which the
        // narrowest designs amplify most (about 2.4e-6 at 32, 2e-7 at 2); an error in the
        // arithmetic or the pipeline shows far above this.
        for (uint32_t i = 0; i < kOutputs; ++i)
            ASSERT_NEAR(outputs[1][i], outputs[0][i], 1e-5f) << "output " << i;
    }
}

// Step by step decimation is offered only on the AVX2 wavefront, for a design of eight sections
// and a block of at least eight input samples.
TEST(DownsamplerTest, StepsRunOnTheWideWavefrontForBlocksOfEightInputsOrMore)
{
    struct Case
    {
        simd::Isa isa;
        uint32_t factor;
        uint32_t outputs;
        bool steps;
    };
    const Case cases[] = {
        {simd::Isa::eAvx2, 2, 4, true},  {simd::Isa::eAvx2, 2, 3, false},
        {simd::Isa::eAvx2, 8, 1, true},  {simd::Isa::eAvx2, 4, 1, false},
        {simd::Isa::eAvx2, 3, 44, false}, {simd::Isa::eSse2, 2, 44, false},
    };
    for (const Case& c : cases)
    {
        if (!simd::IsSupported(c.isa))
            continue;
        SCOPED_TRACE(testing::Message() << "factor " << c.factor << ", " << c.outputs
                                        << " outputs" << (c.isa == simd::Isa::eAvx2 ? ", AVX2" : ""));
        simd::ScopedIsa force(c.isa);
        ASSERT_TRUE(force.Applied());
        EXPECT_EQ(Downsampler(c.factor).RunsInSteps(c.outputs), c.steps);
    }
}

// Steps ended on a silent block into a settled filter leave it as Process leaves it, which does
// not filter such a block: zeros out, whatever the steps' cascade holds, and the states as they
// were, so the next block sounds as through a filter that never ran.
TEST(DownsamplerTest, StepsEndedOnSilenceIntoASettledFilterLeaveItSettled)
{
    constexpr uint32_t kOutputs = 44;
    const std::vector<float> silence(2 * kOutputs, 0.0f);
    const std::vector<float> tone = Talvesk::Test::WhiteNoise(2 * kOutputs, 3, 0.5);
    Downsampler stepped(2), fresh(2);
    ASSERT_TRUE(stepped.IsDecimationSettled());
    wavefront::Sections sections;
    stepped.BeginSteps(sections);
    std::fill(std::begin(sections.s1), std::end(sections.s1), 0.25f);
    std::fill(std::begin(sections.s2), std::end(sections.s2), -0.5f);
    std::vector<float> out(kOutputs, 7.0f);
    stepped.EndSteps(sections, silence.data(), out.data(), kOutputs);
    EXPECT_EQ(out, std::vector<float>(kOutputs, 0.0f));
    EXPECT_TRUE(stepped.IsDecimationSettled());
    std::vector<float> a(kOutputs), b(kOutputs);
    stepped.Process(tone.data(), a.data(), kOutputs);
    fresh.Process(tone.data(), b.data(), kOutputs);
    ASSERT_GT(Talvesk::Test::Peak(b), 0.01);
    EXPECT_EQ(a, b);

    // Sound: the steps' states are taken, and the filter is no longer settled.
    stepped.BeginSteps(sections);
    std::fill(std::begin(sections.s1), std::end(sections.s1), 0.25f);
    stepped.EndSteps(sections, tone.data(), out.data(), kOutputs);
    EXPECT_FALSE(stepped.IsDecimationSettled());
    stepped.Process(silence.data(), a.data(), kOutputs);
    fresh.Process(silence.data(), b.data(), kOutputs);
    EXPECT_NE(a, b);
}

TEST(DownsamplerTest, OneObjectCanRaiseAndLowerTheSameStream)
{
    // Separate states: interleaving the two directions changes neither.
    const std::vector<float> input = Talvesk::Test::WhiteNoise(44, 13);
    Downsampler both(2);
    Downsampler upOnly(2);
    Downsampler downOnly(2);
    std::vector<float> upA(88), upB(88), downA(44), downB(44);
    for (int block = 0; block < 3; ++block)
    {
        both.Upsample(input.data(), upA.data(), 44);
        both.Process(upA.data(), downA.data(), 44);
        upOnly.Upsample(input.data(), upB.data(), 44);
        downOnly.Process(upB.data(), downB.data(), 44);
        EXPECT_EQ(upA, upB);
        EXPECT_EQ(downA, downB);
    }
}
// Silence after sound: the filter's tail still comes out, then the output is exact zeros and
// the filter is settled (silence costs no filtering any more); sound afterwards is filtered
// from a clean state.
TEST(DownsamplerTest, SilenceAfterSoundEndsInExactZerosAndASettledFilter)
{
    Downsampler decimator(2);
    const uint32_t n = 128;
    std::vector<float> tone(2 * n), silence(2 * n, 0.0f), out(n);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    EXPECT_TRUE(decimator.IsDecimationSettled());
    decimator.Process(tone.data(), out.data(), n);
    EXPECT_FALSE(decimator.IsDecimationSettled());

    decimator.Process(silence.data(), out.data(), n);
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 1e-6f) << "the tail is not cut";
    int blocks = 1;
    for (; blocks < 1000 && !decimator.IsDecimationSettled(); ++blocks)
        decimator.Process(silence.data(), out.data(), n);
    ASSERT_TRUE(decimator.IsDecimationSettled());
    EXPECT_LT(blocks, 200) << "settles within a couple of hundred blocks";
    decimator.Process(silence.data(), out.data(), n);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));

    // The same tone into a fresh decimator and into the settled one: the same block.
    Downsampler fresh(2);
    std::vector<float> expected(n);
    fresh.Process(tone.data(), expected.data(), n);
    decimator.Process(tone.data(), out.data(), n);
    EXPECT_EQ(out, expected);
}

} // namespace
} // namespace Talvesk::dsp
