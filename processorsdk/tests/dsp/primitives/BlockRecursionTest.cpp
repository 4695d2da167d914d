// Filter cascades run four frames at a time: the response of the sections they are designed
// from (magnitudes against the analytic ones), the frame recursion's outputs and decay, the
// same bits on one processor however the groups are split into calls, and the baseline's
// output within rounding on AVX2 (where the sums are fused).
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
BlockRecursion BandCascade(double inLowHz, double inHighHz, bool inFused = false)
{
    const FirstOrder l = LowPass(inLowHz);
    const FirstOrder h = HighPass(inHighHz);
    BlockRecursion r;
    r.Design(
        2,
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
        },
        inFused);
    return r;
}

// Sections in series, each one state; terms: four inputs, then the sections' states in order.
BlockRecursion Cascade(const std::vector<FirstOrder>& inSections, bool inFused)
{
    BlockRecursion r;
    r.Design(
        static_cast<uint32_t>(inSections.size()),
        [&](const BlockRecursion::Terms& inT, BlockRecursion::Group& outY,
            BlockRecursion::Group& outS)
        {
            std::array<double, 4> s{};
            for (size_t m = 0; m < inSections.size(); ++m)
                s[m] = inT[4 + m];
            for (uint32_t k = 0; k < 4; ++k)
            {
                double x = inT[k];
                for (size_t m = 0; m < inSections.size(); ++m)
                {
                    const FirstOrder& f = inSections[m];
                    const double y = f.a0 * x + s[m];
                    s[m] = f.a1 * x - f.b1 * y;
                    x = y;
                }
                outY[k] = x;
            }
            outS = s;
        },
        inFused);
    return r;
}

// inX through the sections frame by frame in double.
std::vector<double> FrameCascade(const std::vector<FirstOrder>& inSections,
                                 const std::vector<float>& inX)
{
    std::vector<double> out(inX.size());
    std::vector<double> s(inSections.size(), 0.0);
    for (size_t i = 0; i < inX.size(); ++i)
    {
        double x = inX[i];
        for (size_t m = 0; m < inSections.size(); ++m)
        {
            const FirstOrder& f = inSections[m];
            const double y = f.a0 * x + s[m];
            s[m] = f.a1 * x - f.b1 * y;
            x = y;
        }
        out[i] = x;
    }
    return out;
}

// One to four states: each count has its own way of summing the states' terms.
const std::vector<std::vector<FirstOrder>>& SectionTable()
{
    static const std::vector<std::vector<FirstOrder>> table = {
        {HighPass(40.0)},
        {LowPass(9000.0), HighPass(120.0)},
        {LowPass(7000.0), HighPass(60.0), LowPass(12000.0)},
        {HighPass(30.0), LowPass(5000.0), HighPass(200.0), LowPass(15000.0)},
    };
    return table;
}

template <typename Values> double LargestDistance(const std::vector<float>& inA, const Values& inB)
{
    double largest = 0.0;
    for (size_t i = 0; i < inA.size(); ++i)
        largest =
            std::max(largest, std::fabs(static_cast<double>(inA[i]) - static_cast<double>(inB[i])));
    return largest;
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

// Both channels through BandCascade(6000, 150) on inIsa, one call: the bits every split and
// channel count on that processor must give.
std::array<std::vector<float>, 2> WholeBand(simd::Isa inIsa, bool inFused,
                                            const std::vector<float>& inLeft,
                                            const std::vector<float>& inRight)
{
    simd::ScopedIsa forced(inIsa);
    EXPECT_TRUE(forced.Applied());
    return RunPair(BandCascade(6000.0, 150.0, inFused), inLeft, inRight);
}

// Fused and rounded sums of 0.7 noise part by a few roundings carried through the states.
constexpr double kFusedTolerance = 1e-6;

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

// Rounded sums give the baseline's bits on every processor, fused ones its output within
// rounding (and the same bits on the baseline, which does not fuse); on one processor the bits
// are the same in one call or groups split over calls (states carried), one channel or a pair.
TEST(BlockRecursion, EverySplitGivesTheSameBitsAndEveryWidthTheSameOutput)
{
    const std::vector<float> left = tb::WhiteNoise(4800, 3, 0.7);
    const std::vector<float> right = tb::WhiteNoise(4800, 4, 0.7);
    const std::array<std::vector<float>, 2> baseline =
        WholeBand(simd::Isa::eSse2, false, left, right);
    for (const bool fused : {false, true})
        for (const simd::Isa isa : {simd::Isa::eSse2, simd::Isa::eAvx2})
        {
            if (!simd::IsSupported(isa))
                continue;
            SCOPED_TRACE(::testing::Message()
                         << "isa " << static_cast<int>(isa) << (fused ? ", fused" : ""));
            const std::array<std::vector<float>, 2> reference = WholeBand(isa, fused, left, right);
            if (fused && isa == simd::Isa::eAvx2)
            {
                EXPECT_LE(LargestDistance(reference[0], baseline[0]), kFusedTolerance);
                EXPECT_LE(LargestDistance(reference[1], baseline[1]), kFusedTolerance);
                // Fusing changes the rounding: not the baseline's bits.
                EXPECT_LT(FirstDifference(reference[0], baseline[0]), left.size());
            }
            else
            {
                EXPECT_EQ(FirstDifference(reference[0], baseline[0]), left.size());
                EXPECT_EQ(FirstDifference(reference[1], baseline[1]), right.size());
            }
            simd::ScopedIsa forced(isa);
            const BlockRecursion r = BandCascade(6000.0, 150.0, fused);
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

// One to four sections in series, rounded and fused, follow the frame recursion in double on
// every processor (each state count sums its states' terms its own way), a pair and one channel
// alike, and a stream stepped frame by frame gives the whole run's bits.
TEST(BlockRecursion, CascadesOfEveryLengthFollowTheFrameRecursion)
{
    const std::vector<float> noise = tb::WhiteNoise(9600, 12, 0.7);
    const std::vector<float> impulse = tb::Impulse(9600, 5, 1.0f);
    for (const simd::Isa isa : {simd::Isa::eSse2, simd::Isa::eAvx2})
    {
        simd::ScopedIsa forced(isa);
        if (!forced.Applied())
            continue;
        for (const bool fused : {false, true})
            for (const std::vector<FirstOrder>& sections : SectionTable())
            {
                SCOPED_TRACE(::testing::Message()
                             << "isa " << static_cast<int>(isa) << ", " << sections.size()
                             << " sections" << (fused ? ", fused" : ""));
                const BlockRecursion r = Cascade(sections, fused);
                ASSERT_EQ(r.fused, fused && isa == simd::Isa::eAvx2);
                ASSERT_EQ(r.states, sections.size());
                const auto out = RunPair(r, noise, impulse);
                EXPECT_LT(LargestDistance(out[0], FrameCascade(sections, noise)), 1e-5);
                EXPECT_LT(LargestDistance(out[1], FrameCascade(sections, impulse)), 1e-6);
                std::vector<float> single(noise.size());
                alignas(16) float st[4] = {};
                RunBlockRecursion(r, noise.data(), single.data(),
                                  static_cast<uint32_t>(noise.size() / 4), st);
                EXPECT_EQ(FirstDifference(single, out[0]), noise.size());
                std::vector<float> stepped(noise.size());
                BlockRecursionStream s;
                for (size_t i = 0; i < noise.size(); ++i)
                    stepped[i] = StepBlockRecursionStream(r, noise[i], s);
                EXPECT_EQ(FirstDifference(stepped, out[0]), noise.size());
            }
    }
}
// A one-pole's state is its last output: taking that output instead of summing the state's
// weights gives the same bits. A cascade's states are not its output.
TEST(BlockRecursion, AOnePoleTakesItsLastOutputAsItsState)
{
    EXPECT_FALSE(BandCascade(6000.0, 150.0).stateIsLastOutput);
    const std::vector<float> noise = tb::WhiteNoise(4800, 9, 0.7);
    // Rounded and fused sums; a pair (eight lanes wide on AVX2) and one channel.
    for (const bool fused : {false, true})
    {
        SCOPED_TRACE(fused ? "fused" : "rounded");
        BlockRecursion onePole;
        onePole.Design(
            1,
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
            },
            fused);
        ASSERT_TRUE(onePole.stateIsLastOutput);
        BlockRecursion summed = onePole;
        summed.stateIsLastOutput = false;
        std::vector<float> taken(noise.size()), sums(noise.size());
        alignas(16) float st[4] = {};
        alignas(16) float ss[4] = {};
        const auto groups = static_cast<uint32_t>(noise.size() / 4);
        RunBlockRecursion(onePole, noise.data(), taken.data(), groups, st);
        RunBlockRecursion(summed, noise.data(), sums.data(), groups, ss);
        EXPECT_EQ(FirstDifference(taken, sums), noise.size());
        EXPECT_EQ(std::bit_cast<uint32_t>(st[0]), std::bit_cast<uint32_t>(ss[0]));
        std::vector<float> pairL(noise.size()), pairR(noise.size());
        alignas(16) float sl[4] = {};
        alignas(16) float sr[4] = {};
        RunBlockRecursion(onePole, noise.data(), noise.data(), pairL.data(), pairR.data(), groups,
                          sl, sr);
        EXPECT_EQ(FirstDifference(pairL, taken), noise.size());
        EXPECT_EQ(FirstDifference(pairR, taken), noise.size());
        EXPECT_EQ(std::bit_cast<uint32_t>(sl[0]), std::bit_cast<uint32_t>(st[0]));
    }
}

// A stream cut into blocks of any length gives the bits of whole groups run in one call on the
// same processor: one frame at a time, blocks that open and close groups, both widths, a pair
// or one channel.
TEST(BlockRecursion, StreamsGiveTheSameBitsHoweverTheyAreCut)
{
    const std::vector<float> left = tb::WhiteNoise(2400, 5, 0.7);
    const std::vector<float> right = tb::WhiteNoise(2400, 6, 0.7);
    const std::vector<std::vector<uint32_t>> cuts = {{1}, {3}, {5, 2, 7}, {37}, {4, 128}};
    for (const simd::Isa isa : {simd::Isa::eSse2, simd::Isa::eAvx2})
    {
        for (const bool fused : {false, true})
        {
            if (!simd::IsSupported(isa))
                continue;
            const std::array<std::vector<float>, 2> reference = WholeBand(isa, fused, left, right);
            simd::ScopedIsa forced(isa);
            const BlockRecursion r = BandCascade(6000.0, 150.0, fused);
            for (size_t k = 0; k < cuts.size(); ++k)
            {
                SCOPED_TRACE(::testing::Message() << "isa " << static_cast<int>(isa) << ", cuts "
                                                  << k << (fused ? ", fused" : ""));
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
                                                outL.data() + inAt, outR.data() + inAt, inCount, sl,
                                                sr);
                    });
                // One channel cut another way, in place.
                std::vector<float> single = left;
                cut(cuts[(k + 1) % cuts.size()],
                    [&](size_t inAt, uint32_t inCount) {
                        RunBlockRecursionStream(r, single.data() + inAt, single.data() + inAt,
                                                inCount, ss);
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
}
} // namespace
} // namespace Talvesk::dsp
