// Filter cascades run four frames at a time: the response of the sections they are designed
// from (magnitudes against the analytic ones), the frame recursion's outputs and decay, and the
// same bits on every width and however the groups are split into calls.
#include "processorsdk/tools/dsp/primitives/BlockRecursion.h"

#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;
constexpr double kPi = std::numbers::pi;
constexpr double kRate = 48000.0;

// First-order sections y = a0 x + s, s' = a1 x - b1 y: a prewarped bilinear low-pass and the
// bilinear image of an RC high-pass.
struct FirstOrder
{
    double a0, a1, b1;
};
FirstOrder LowPass(double inHz)
{
    const double k = 1.0 / std::tan(kPi * inHz / kRate);
    return {1.0 / (k + 1.0), 1.0 / (k + 1.0), (1.0 - k) / (k + 1.0)};
}
FirstOrder HighPass(double inHz)
{
    const double c = kRate / (kPi * inHz);
    return {c / (c + 1.0), -c / (c + 1.0), (1.0 - c) / (c + 1.0)};
}

// The low-pass into the high-pass; terms: four inputs, then both states.
BlockRecursion BandCascade(double inLowHz, double inHighHz)
{
    const FirstOrder l = LowPass(inLowHz);
    const FirstOrder h = HighPass(inHighHz);
    BlockRecursion r;
    r.Design(2,
             [&](const BlockRecursion::Terms& inT, BlockRecursion::Group& outY,
                 BlockRecursion::Group& outS)
             {
                 double sl = inT[4];
                 double sh = inT[5];
                 for (uint32_t k = 0; k < 4; ++k)
                 {
                     const double yl = l.a0 * inT[k] + sl;
                     sl = l.a1 * inT[k] - l.b1 * yl;
                     const double yh = h.a0 * yl + sh;
                     sh = h.a1 * yl - h.b1 * yh;
                     outY[k] = yh;
                 }
                 outS = {sl, sh, 0.0, 0.0};
             });
    return r;
}

// inLeft and inRight (a multiple of four frames) through inR from silence.
std::array<std::vector<float>, 2> RunPair(const BlockRecursion& inR,
                                          const std::vector<float>& inLeft,
                                          const std::vector<float>& inRight)
{
    std::array<std::vector<float>, 2> out{std::vector<float>(inLeft.size()),
                                          std::vector<float>(inRight.size())};
    alignas(16) float sl[4] = {};
    alignas(16) float sr[4] = {};
    RunBlockRecursion(inR, inLeft.data(), inRight.data(), out[0].data(), out[1].data(),
                      static_cast<uint32_t>(inLeft.size() / 4), sl, sr);
    return out;
}

// Both channels through BandCascade(6000, 150) on the baseline path (always there on x86-64): the
// bits every other width and split must give.
std::array<std::vector<float>, 2> BaselineBand(const std::vector<float>& inLeft,
                                               const std::vector<float>& inRight)
{
    simd::ScopedIsa baseline(simd::Isa::eSse2);
    EXPECT_TRUE(baseline.Applied());
    return RunPair(BandCascade(6000.0, 150.0), inLeft, inRight);
}

size_t FirstDifference(const std::vector<float>& inA, const std::vector<float>& inB)
{
    for (size_t i = 0; i < inA.size(); ++i)
        if (std::bit_cast<uint32_t>(inA[i]) != std::bit_cast<uint32_t>(inB[i]))
            return i;
    return inA.size();
}

// Low-pass |H| = 1 / sqrt(1 + (tan(w/2) / tan(pi fc / sr))^2) and high-pass
// |H| = c t / sqrt(1 + (c t)^2), t = tan(w/2), c = sr / (pi fc): a sine in each channel comes
// out at the product of the two, within 0.02 dB.
TEST(BlockRecursion, BandCascadeHasTheMagnitudeResponseOfItsSections)
{
    struct Case
    {
        double lowHz, highHz, hz;
    };
    const Case cases[] = {
        {5000.0, 200.0, 1000.0}, {5000.0, 200.0, 5000.0},  {5000.0, 200.0, 200.0},
        {5000.0, 200.0, 50.0},   {5000.0, 200.0, 15000.0}, {19000.0, 30.0, 440.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << c.hz << " Hz through " << c.lowHz << " / " << c.highHz);
        const BlockRecursion r = BandCascade(c.lowHz, c.highHz);
        const size_t n = 96000;
        const std::vector<float> sine = tb::Sine(c.hz, kRate, n, 0.5);
        const auto out = RunPair(r, sine, sine);
        const double t = std::tan(kPi * c.hz / kRate);
        const double low = 1.0 / std::sqrt(1.0 + std::pow(t / std::tan(kPi * c.lowHz / kRate), 2));
        const double ct = kRate / (kPi * c.highHz) * t;
        const double high = ct / std::sqrt(1.0 + ct * ct);
        const std::span<const float> tail(out[0].data() + n / 2, n / 2);
        const std::span<const float> in(sine.data() + n / 2, n / 2);
        const double measured =
            tb::GoertzelMagnitude(tail, c.hz, kRate) / tb::GoertzelMagnitude(in, c.hz, kRate);
        EXPECT_NEAR(tb::ToDb(measured), tb::ToDb(low * high), 0.02);
        EXPECT_EQ(FirstDifference(out[0], out[1]), out[0].size());
    }
}

// Against the frame recursion in double: the same outputs within single-precision rounding, and
// an impulse rings out alike (a 30 Hz high-pass decays slowly).
TEST(BlockRecursion, BandCascadeFollowsTheFrameRecursionAndItsDecay)
{
    const FirstOrder l = LowPass(19000.0);
    const FirstOrder h = HighPass(30.0);
    const BlockRecursion r = BandCascade(19000.0, 30.0);
    const std::vector<float> noise = tb::WhiteNoise(48000, 7, 0.5);
    const std::vector<float> impulse = tb::Impulse(48000, 3, 1.0f);
    const auto out = RunPair(r, noise, impulse);
    const auto reference = [&](const std::vector<float>& inX)
    {
        std::vector<double> y(inX.size());
        double sl = 0.0;
        double sh = 0.0;
        for (size_t i = 0; i < inX.size(); ++i)
        {
            const double x = inX[i];
            const double yl = l.a0 * x + sl;
            sl = l.a1 * x - l.b1 * yl;
            y[i] = h.a0 * yl + sh;
            sh = h.a1 * yl - h.b1 * y[i];
        }
        return y;
    };
    const std::vector<double> wantNoise = reference(noise);
    const std::vector<double> ring = reference(impulse);
    double worst = 0.0;
    for (size_t i = 0; i < noise.size(); ++i)
        worst = std::max(worst, std::fabs(wantNoise[i] - static_cast<double>(out[0][i])));
    EXPECT_LT(worst, 1e-5);
    for (const size_t at : {100u, 2000u, 20000u, 47000u})
    {
        const double want = std::fabs(ring[at]);
        const double got = std::fabs(static_cast<double>(out[1][at]));
        EXPECT_NEAR(got, want, 1e-7 + 1e-3 * want) << "frame " << at;
    }
}

// Both widths give the same bits, one call or groups split over calls (states carried), one
// channel or a pair.
TEST(BlockRecursion, EveryWidthAndEverySplitGiveTheSameBits)
{
    const std::vector<float> left = tb::WhiteNoise(4800, 3, 0.7);
    const std::vector<float> right = tb::WhiteNoise(4800, 4, 0.7);
    const std::array<std::vector<float>, 2> reference = BaselineBand(left, right);
    for (const simd::Isa isa : {simd::Isa::eSse2, simd::Isa::eAvx2})
    {
        simd::ScopedIsa forced(isa);
        if (!forced.Applied())
            continue;
        SCOPED_TRACE(::testing::Message() << "isa " << static_cast<int>(isa));
        const BlockRecursion r = BandCascade(6000.0, 150.0);
        const auto whole = RunPair(r, left, right);
        EXPECT_EQ(FirstDifference(whole[0], reference[0]), left.size());
        EXPECT_EQ(FirstDifference(whole[1], reference[1]), right.size());
        // 7 groups, then the rest.
        std::vector<float> outL(left.size()), outR(right.size()), single(left.size());
        alignas(16) float sl[4] = {};
        alignas(16) float sr[4] = {};
        alignas(16) float ss[4] = {};
        RunBlockRecursion(r, left.data(), right.data(), outL.data(), outR.data(), 7, sl, sr);
        RunBlockRecursion(r, left.data() + 28, right.data() + 28, outL.data() + 28,
                          outR.data() + 28, static_cast<uint32_t>(left.size() / 4 - 7), sl, sr);
        RunBlockRecursion(r, left.data(), single.data(), static_cast<uint32_t>(left.size() / 4),
                          ss);
        EXPECT_EQ(FirstDifference(outL, reference[0]), left.size());
        EXPECT_EQ(FirstDifference(outR, reference[1]), right.size());
        EXPECT_EQ(FirstDifference(single, reference[0]), left.size());
        for (uint32_t m = 0; m < 4; ++m)
        {
            EXPECT_EQ(std::bit_cast<uint32_t>(sl[m]), std::bit_cast<uint32_t>(ss[m])) << m;
        }
    }
}
// A one-pole's state is its last output: taking that output instead of summing the state's
// weights gives the same bits. A cascade's states are not its output.
TEST(BlockRecursion, AOnePoleTakesItsLastOutputAsItsState)
{
    BlockRecursion onePole;
    onePole.Design(1,
                   [](const BlockRecursion::Terms& inT, BlockRecursion::Group& outY,
                      BlockRecursion::Group& outS)
                   {
                       double z = inT[4];
                       for (uint32_t k = 0; k < 4; ++k)
                       {
                           z = 0.35 * inT[k] + 0.65 * z;
                           outY[k] = z;
                       }
                       outS = {z, 0.0, 0.0, 0.0};
                   });
    ASSERT_TRUE(onePole.stateIsLastOutput);
    EXPECT_FALSE(BandCascade(6000.0, 150.0).stateIsLastOutput);
    BlockRecursion summed = onePole;
    summed.stateIsLastOutput = false;
    const std::vector<float> noise = tb::WhiteNoise(4800, 9, 0.7);
    std::vector<float> taken(noise.size()), sums(noise.size());
    alignas(16) float st[4] = {};
    alignas(16) float ss[4] = {};
    const auto groups = static_cast<uint32_t>(noise.size() / 4);
    RunBlockRecursion(onePole, noise.data(), taken.data(), groups, st);
    RunBlockRecursion(summed, noise.data(), sums.data(), groups, ss);
    EXPECT_EQ(FirstDifference(taken, sums), noise.size());
    EXPECT_EQ(std::bit_cast<uint32_t>(st[0]), std::bit_cast<uint32_t>(ss[0]));
}

// A stream cut into blocks of any length gives the bits of whole groups run in one call: one
// frame at a time, blocks that open and close groups, both widths, a pair or one channel.
TEST(BlockRecursion, StreamsGiveTheSameBitsHoweverTheyAreCut)
{
    const std::vector<float> left = tb::WhiteNoise(2400, 5, 0.7);
    const std::vector<float> right = tb::WhiteNoise(2400, 6, 0.7);
    const std::array<std::vector<float>, 2> reference = BaselineBand(left, right);
    const std::vector<std::vector<uint32_t>> cuts = {{1}, {3}, {5, 2, 7}, {37}, {4, 128}};
    for (const simd::Isa isa : {simd::Isa::eSse2, simd::Isa::eAvx2})
    {
        simd::ScopedIsa forced(isa);
        if (!forced.Applied())
            continue;
        const BlockRecursion r = BandCascade(6000.0, 150.0);
        for (size_t k = 0; k < cuts.size(); ++k)
        {
            SCOPED_TRACE(::testing::Message() << "isa " << static_cast<int>(isa) << ", cuts " << k);
            // Blocks of the lengths in inCuts, over and over, to the end.
            const auto cut = [&](const std::vector<uint32_t>& inCuts, const auto& inRun)
            {
                size_t at = 0;
                for (size_t c = 0; at < left.size(); ++c)
                {
                    const auto count = static_cast<uint32_t>(
                        std::min<size_t>(inCuts[c % inCuts.size()], left.size() - at));
                    inRun(at, count);
                    at += count;
                }
            };
            std::vector<float> outL(left.size()), outR(right.size());
            BlockRecursionStream sl, sr, ss;
            cut(cuts[k],
                [&](size_t inAt, uint32_t inCount)
                {
                    RunBlockRecursionStream(r, left.data() + inAt, right.data() + inAt,
                                            outL.data() + inAt, outR.data() + inAt, inCount, sl, sr);
                });
            // One channel cut another way, in place.
            std::vector<float> single = left;
            cut(cuts[(k + 1) % cuts.size()],
                [&](size_t inAt, uint32_t inCount)
                {
                    RunBlockRecursionStream(r, single.data() + inAt, single.data() + inAt, inCount,
                                            ss);
                });
            EXPECT_EQ(FirstDifference(outL, reference[0]), left.size());
            EXPECT_EQ(FirstDifference(outR, reference[1]), right.size());
            EXPECT_EQ(FirstDifference(single, reference[0]), left.size());
        }
        std::vector<float> stepped(right.size());
        BlockRecursionStream s;
        for (size_t i = 0; i < right.size(); ++i)
            stepped[i] = StepBlockRecursionStream(r, right[i], s);
        EXPECT_EQ(FirstDifference(stepped, reference[1]), right.size());
    }
}
} // namespace
} // namespace Talvesk::dsp
