#include "processorsdk/tools/dsp/primitives/KnottedSine.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;

// Fills inCount frames from inFrame in blocks whose lengths cycle through inCuts.
std::vector<float> FillInCuts(KnottedSine& ioSine, uint64_t inFrame, size_t inCount,
                              const std::vector<uint32_t>& inCuts)
{
    std::vector<float> out(inCount);
    size_t done = 0;
    for (size_t k = 0; done < inCount; ++k)
    {
        const auto n =
            static_cast<uint32_t>(std::min<size_t>(inCuts[k % inCuts.size()], inCount - done));
        ioSine.Fill(inFrame + done, out.data() + done, n);
        done += n;
    }
    return out;
}

// Ten minutes of a modulator at its fastest (1 Hz) and a slow one, filled in uneven blocks,
// against the exact sine: the line between knots sags by at most (32 w)^2 / 8, w the step in
// radians, and the float arithmetic adds under 1e-6; the bound holds to the last minute (no
// drift).
TEST(KnottedSine, StaysWithinItsBoundOfTheExactSineForTenMinutes)
{
    struct Case
    {
        double sampleRate;
        double frequency;
        double phase;
        double bound; // sag plus 1e-6
    };
    const Case cases[] = {
        {44100.0, 1.0, 0.0, 3.6e-6},
        {48000.0, 1.0, 1.0, 3.2e-6},
        {96000.0, 1.0, 1.0, 1.6e-6},
        {48000.0, 0.05, 5.5, 1.0e-6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.sampleRate << " Hz, " << c.frequency << " Hz sine");
        const double increment = kTwoPi * c.frequency / c.sampleRate;
        KnottedSine sine;
        sine.Start(c.phase, increment);
        const auto total = static_cast<uint64_t>(600.0 * c.sampleRate);
        const uint32_t cuts[] = {48, 7, 128, 1, 33};
        std::vector<float> block(128);
        double worst = 0.0;
        double worstLastMinute = 0.0;
        uint64_t frame = 0;
        for (size_t k = 0; frame < total; ++k)
        {
            const auto n = static_cast<uint32_t>(std::min<uint64_t>(cuts[k % 5], total - frame));
            sine.Fill(frame, block.data(), n);
            for (uint32_t i = 0; i < n; ++i)
            {
                const double exact = std::sin(c.phase + static_cast<double>(frame + i) * increment);
                const double error = std::fabs(static_cast<double>(block[i]) - exact);
                worst = std::max(worst, error);
                if (frame + i >= total - static_cast<uint64_t>(60.0 * c.sampleRate))
                    worstLastMinute = std::max(worstLastMinute, error);
            }
            frame += n;
        }
        EXPECT_LE(worst, c.bound);
        EXPECT_LE(worstLastMinute, c.bound);
        // The bound is not loose by orders of magnitude: the sag shows where it should.
        if (c.frequency == 1.0)
        {
            EXPECT_GT(worst, 0.25 * c.bound);
        }
    }
}

// Every frame's value depends only on its place in the stream: any cut into blocks, from any
// starting frame (also past 2^32), on every instruction set, gives the bits of one whole fill.
TEST(KnottedSine, GivesTheSameBitsHoweverTheStreamIsCutAndOnEveryWidth)
{
    const double increment = kTwoPi * 0.8 / 48000.0;
    const uint64_t starts[] = {0, 13, 4294967000ull};
    const std::vector<std::vector<uint32_t>> cuts = {{1}, {3}, {32}, {48}, {5, 2, 7, 31}, {1000}};
    std::vector<simd::Isa> isas = {simd::Isa::eSse2};
    if (simd::IsSupported(simd::Isa::eAvx2))
        isas.push_back(simd::Isa::eAvx2);
    for (const uint64_t start : starts)
    {
        KnottedSine whole;
        whole.Start(2.0, increment);
        std::vector<float> reference(3000);
        {
            simd::ScopedIsa force(simd::Isa::eSse2);
            whole.Fill(start, reference.data(), static_cast<uint32_t>(reference.size()));
        }
        for (const simd::Isa isa : isas)
        {
            simd::ScopedIsa force(isa);
            for (size_t k = 0; k < cuts.size(); ++k)
            {
                KnottedSine sine;
                sine.Start(2.0, increment);
                const std::vector<float> out = FillInCuts(sine, start, reference.size(), cuts[k]);
                size_t first = out.size();
                for (size_t i = 0; i < out.size() && first == out.size(); ++i)
                    if (std::bit_cast<uint32_t>(out[i]) != std::bit_cast<uint32_t>(reference[i]))
                        first = i;
                EXPECT_EQ(first, out.size())
                    << "start " << start << ", cut " << k << ", isa " << static_cast<int>(isa);
            }
        }
    }
}
// What a clock has made for earlier fills never leaks into a later one: after a restart with
// another phase and step, or a fill that goes back or leaps ahead, the frames have the bits a
// fresh clock gives them.
TEST(KnottedSine, ARestartOrAJumpGivesTheBitsOfAFreshClock)
{
    const double increment = kTwoPi * 0.9 / 48000.0;
    struct Case
    {
        const char* name;
        double phase;     // after the first fill
        double increment; // after the first fill
        uint64_t frame;   // where the second fill starts
    };
    const Case cases[] = {{"restart, same frames", 1.1, kTwoPi * 0.3 / 48000.0, 100},
                          {"restart, next frames", 5.0, increment, 148},
                          {"back within the knots made", 2.0, increment, 120},
                          {"back before them", 2.0, increment, 10},
                          {"leap ahead", 2.0, increment, 100000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KnottedSine sine;
        sine.Start(2.0, increment);
        std::vector<float> first(48);
        sine.Fill(100, first.data(), 48);
        if (c.phase != 2.0 || c.increment != increment)
            sine.Start(c.phase, c.increment);
        std::vector<float> out(100);
        sine.Fill(c.frame, out.data(), 100);
        KnottedSine fresh;
        fresh.Start(c.phase, c.increment);
        std::vector<float> expected(100);
        fresh.Fill(c.frame, expected.data(), 100);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(out[i]), std::bit_cast<uint32_t>(expected[i]))
                << "frame " << i;
        // And the fresh clock is the sine it claims to be (within the sag and float noise).
        for (size_t i = 0; i < out.size(); ++i)
        {
            const double exact = std::sin(c.phase + static_cast<double>(c.frame + i) * c.increment);
            EXPECT_NEAR(out[i], exact, 1e-5) << "frame " << i;
        }
    }
}

// Two clocks filled together give each one's own bits: no knot or output crosses over.
TEST(KnottedSine, APairFillGivesTheBitsOfTwoFills)
{
    const double increments[2] = {kTwoPi * 1.0 / 48000.0, kTwoPi * 0.13 / 48000.0};
    const double phases[2] = {0.3, 4.1};
    const std::vector<uint32_t> cuts = {48, 5, 31, 1, 64, 17};
    std::vector<simd::Isa> isas = {simd::Isa::eSse2};
    if (simd::IsSupported(simd::Isa::eAvx2))
        isas.push_back(simd::Isa::eAvx2);
    for (const float scale : {1.0f, 38.4f})
    {
        std::vector<float> reference[2];
        {
            simd::ScopedIsa force(simd::Isa::eSse2);
            for (uint32_t k = 0; k < 2; ++k)
            {
                KnottedSine sine;
                sine.Start(phases[k], increments[k]);
                reference[k].resize(2000);
                sine.Fill(77, reference[k].data(), 2000, scale);
            }
        }
        for (const simd::Isa isa : isas)
        {
            simd::ScopedIsa force(isa);
            KnottedSine first;
            KnottedSine second;
            first.Start(phases[0], increments[0]);
            second.Start(phases[1], increments[1]);
            std::vector<float> out[2] = {std::vector<float>(2000), std::vector<float>(2000)};
            for (uint32_t at = 0, c = 0; at < 2000; ++c)
            {
                const uint32_t count = std::min<uint32_t>(cuts[c % cuts.size()], 2000 - at);
                KnottedSine::FillPair(first, second, 77 + at, out[0].data() + at,
                                      out[1].data() + at, count, scale);
                at += count;
            }
            for (uint32_t k = 0; k < 2; ++k)
                for (size_t i = 0; i < out[k].size(); ++i)
                    ASSERT_EQ(std::bit_cast<uint32_t>(out[k][i]),
                              std::bit_cast<uint32_t>(reference[k][i]))
                        << "clock " << k << ", frame " << i << ", scale " << scale << ", isa "
                        << static_cast<int>(isa);
        }
    }
}

// What the plate bounds its reads by: the extremes of any fill lie at the span ends it is
// shown, scaled or not, wherever the fill starts and ends.
TEST(KnottedSine, AFillsExtremesLieAtTheSpanEndsItShows)
{
    const double increment = kTwoPi * 1.0 / 44100.0;
    const float scales[] = {1.0f, 38.4f, 0.0f};
    const uint64_t starts[] = {0, 31, 32, 45, 4294967290ull};
    const uint32_t counts[] = {1, 2, 31, 32, 33, 48, 200};
    for (const float scale : scales)
    {
        for (const uint64_t start : starts)
        {
            for (const uint32_t count : counts)
            {
                // Across the crest and the trough of the sine as well as its slopes.
                for (const double phase : {0.0, 1.5707, 3.1, 4.7123})
                {
                    KnottedSine sine;
                    sine.Start(phase - static_cast<double>(start) * increment, increment);
                    std::vector<float> out(count);
                    sine.Fill(start, out.data(), count, scale);
                    float low = out[0];
                    float high = out[0];
                    std::vector<bool> shown(count, false);
                    KnottedSine::ForEachSpanEnd(start, count,
                                                [&](uint32_t inI)
                                                {
                                                    ASSERT_LT(inI, count);
                                                    shown[inI] = true;
                                                    low = std::min(low, out[inI]);
                                                    high = std::max(high, out[inI]);
                                                });
                    EXPECT_TRUE(shown[0] && shown[count - 1]);
                    for (uint32_t i = 0; i < count; ++i)
                    {
                        EXPECT_LE(low, out[i]) << "scale " << scale << ", start " << start
                                               << ", count " << count << ", frame " << i;
                        EXPECT_GE(high, out[i]) << "scale " << scale << ", start " << start
                                                << ", count " << count << ", frame " << i;
                    }
                }
            }
        }
    }
}
} // namespace
} // namespace Talvesk::dsp
