/*
 * Exercises the free helper functions shared by the effects: decibel, sine and equal-power
 * conversions over whole blocks, table building, clean-up of transport and cutoff values, and
 * buffer layout. The tests share no state and call the helpers directly with hand-made arrays and
 * contexts. Accuracy is judged against the standard maths library. Bit equality is judged against
 * the scalar SinCosF, with the block functions run once under SSE2 and once under AVX2.
 */
#include "processorsdk/tools/dsp/effects/EffectModule.h"

#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
TEST(EffectsFrame, DbToGainMatchesTheExactConversion)
{
    std::vector<float> db;
    // The steps give 433 values, from -120 up to about 39.84.
    for (float x = -120.0f; x <= 40.0f; x += 0.37f)
        db.push_back(x);
    // DbToGainBlock counts in groups of four, so a partial group would never be converted and its
    // gains would stay 0. Here three zeros bring 433 up to 436, which is 109 groups.
    while (db.size() % 4 != 0)
        db.push_back(0.0f);
    std::vector<float> gain(db.size());
    DbToGainBlock(static_cast<uint32_t>(db.size() / 4), gain.data(), db.data());
    for (size_t i = 0; i < db.size(); ++i)
    {
        // Dividing by the exact gain makes the tolerance relative. The gains run from 1e-6 to
        // about 100, so one absolute tolerance would be too loose at one end or too tight at the
        // other.
        const double exact = std::pow(10.0, static_cast<double>(db[i]) / 20.0);
        EXPECT_NEAR(static_cast<double>(gain[i]) / exact, 1.0, 2e-6) << db[i];
    }
}

TEST(EffectsFrame, DbToGainEdgeValues)
{
    // 1000 dB would be a gain of 1e50 and -1000 dB one of 1e-50, both outside the range of a
    // float. The first must end up large but finite and the second tiny or zero, never negative.
    // 6.0206 dB is a factor of two.
    float db[8] = {0.0f, -6.0f, 1000.0f, -1000.0f, 6.0206f, -20.0f, 20.0f, 88.0f};
    float gain[8] = {};
    DbToGainBlock(2, gain, db);
    EXPECT_EQ(gain[0], 1.0f);
    EXPECT_NEAR(gain[1], 0.5012, 1e-4);
    EXPECT_TRUE(std::isfinite(gain[2]));
    EXPECT_GT(gain[2], 1e38f);
    EXPECT_GE(gain[3], 0.0f);
    EXPECT_LT(gain[3], 1e-37f);
    EXPECT_NEAR(gain[4], 2.0, 1e-4);
    EXPECT_NEAR(gain[5], 0.1, 1e-6);
    EXPECT_NEAR(gain[6], 10.0, 1e-4);
    // In place.
    DbToGainBlock(2, db, db);
    // The input array now holds gains: 0 dB became 1 and -20 dB became 0.1.
    EXPECT_EQ(db[0], 1.0f);
    EXPECT_NEAR(db[5], 0.1, 1e-6);
}

TEST(EffectsFrame, PiecewiseLinearTableFollowsItsBreakpoints)
{
    const std::vector<std::pair<int32_t, float>> points{
        {0, 0.0f}, {4, 1.0f}, {6, -1.0f}, {9, -1.0f}};
    std::vector<float> table;
    BuildPiecewiseLinearTable(table, points, 10);
    ASSERT_EQ(table.size(), 10u);
    // From 0 to 4 the table climbs by 0.25 per index, and from 4 to 6 it falls by 1 per index,
    // which puts 0 at index 5. The last breakpoint, index 9, is written as well.
    const float expected[10] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    for (size_t j = 0; j < 10; ++j)
        EXPECT_FLOAT_EQ(table[j], expected[j]) << j;
}

TEST(EffectsFrame, PiecewiseLinearTableSkipsBackwardsAndOutsideSegments)
{
    // A backwards segment is skipped; indices beyond the table are not written.
    const std::vector<std::pair<int32_t, float>> points{
        {0, 1.0f}, {3, 4.0f}, {1, 9.0f}, {2, 2.0f}, {40, 40.0f}};
    std::vector<float> table;
    BuildPiecewiseLinearTable(table, points, 4);
    ASSERT_EQ(table.size(), 4u);
    EXPECT_FLOAT_EQ(table[0], 1.0f);
    EXPECT_FLOAT_EQ(table[1], 9.0f); // the 1 -> 2 segment rewrote it
    EXPECT_FLOAT_EQ(table[2], 2.0f + (40.0f - 2.0f) * 0.0f);
    // The segment from 2 to 40 climbs 38 over 38 indices, so index 3 becomes 3 and replaces the 4
    // left by the first segment.
    EXPECT_NEAR(table[3], 2.0f + (40.0f - 2.0f) / 38.0f, 1e-5);
}

TEST(EffectsFrame, SinCosMatchesTheLibrary)
{
    // One absolute error covers both functions. A relative one would blow up wherever the sine or
    // cosine crosses zero.
    double worst = 0.0;
    for (float x = -20.0f; x <= 20.0f; x += 0.001f)
    {
        float s = 0.0f;
        float c = 0.0f;
        SinCosF(x, s, c);
        worst =
            std::max(worst, std::fabs(static_cast<double>(s) - std::sin(static_cast<double>(x))));
        worst =
            std::max(worst, std::fabs(static_cast<double>(c) - std::cos(static_cast<double>(x))));
    }
    EXPECT_LT(worst, 1e-6);
}

// The block forms feed phases and mix angles to effects whose renders must not depend on the
// block length or on which path ran, so they give the scalar function's bits, not just its
// accuracy: octant boundaries (multiples of pi/4 and their neighbours), signed zeros, negative
// values, phases up to a few turns, a tail that is not a multiple of four or of eight, on the
// four-lane and the eight-lane path.
TEST(EffectsFrame, SinCosBlockGivesTheScalarBits)
{
    std::vector<float> x = {0.0f, -0.0f, 1e-30f, -1e-30f, 1e-7f};
    for (int k = -40; k <= 40; ++k)
    {
        const float edge = static_cast<float>(k) * 0.785398163f;
        x.push_back(edge);
        // One representable step to either side of the boundary is where a rounding difference
        // between the paths could pick a different octant.
        x.push_back(std::nextafter(edge, 1e9f));
        x.push_back(std::nextafter(edge, -1e9f));
    }
    for (float v = -20.0f; v <= 20.0f; v += 0.0137f)
        x.push_back(v);
    for (float v : {100.0f, -333.3f, 4096.5f, 8191.0f, -8191.9f})
        x.push_back(v);
    x.push_back(0.3f); // leaves a tail of one to seven after the groups of four or eight
    for (const simd::Isa isa : {simd::Isa::eSse2, simd::Isa::eAvx2})
    {
        simd::ScopedIsa force(isa);
        // If the requested instruction set did not take effect, the comparison below would pass
        // without having tested that path.
        ASSERT_TRUE(force.Applied());
        // Eight consecutive counts cover every remainder modulo eight, and so modulo four, however
        // many inputs were collected above.
        for (size_t shorter = 0; shorter < 8; ++shorter)
        {
            const size_t count = x.size() - shorter;
            SCOPED_TRACE(::testing::Message() << "AVX2 " << (isa == simd::Isa::eAvx2) << ", "
                                              << count << " values");
            // No sine or cosine can be -7, so an element the block function fails to write cannot
            // match the scalar result.
            std::vector<float> sines(count, -7.0f);
            std::vector<float> cosines(count, -7.0f);
            std::vector<float> sinesOnly(count, -7.0f);
            SinCosBlock(x.data(), sines.data(), cosines.data(), static_cast<uint32_t>(count));
            SinBlock(x.data(), sinesOnly.data(), static_cast<uint32_t>(count));
            for (size_t i = 0; i < count; ++i)
            {
                float s = 0.0f;
                float c = 0.0f;
                SinCosF(x[i], s, c);
                // Comparing the bits separates -0 from +0, which a float comparison treats as
                // equal.
                EXPECT_EQ(std::bit_cast<uint32_t>(sines[i]), std::bit_cast<uint32_t>(s)) << x[i];
                EXPECT_EQ(std::bit_cast<uint32_t>(cosines[i]), std::bit_cast<uint32_t>(c)) << x[i];
                EXPECT_EQ(std::bit_cast<uint32_t>(sinesOnly[i]), std::bit_cast<uint32_t>(s))
                    << x[i];
            }
        }
    }
}

TEST(EffectsFrame, EqualPowerGainsKeepPowerConstant)
{
    std::vector<float> mix;
    for (int i = 0; i <= 100; ++i)
        mix.push_back(static_cast<float>(i) / 100.0f);
    std::vector<float> dry(mix.size());
    std::vector<float> wet(mix.size());
    EqualPowerGains(mix.data(), dry.data(), wet.data(), static_cast<uint32_t>(mix.size()));
    // Dry follows the cosine and wet the sine of mix times pi/2. Mix 0 is exact, while mix 1 is
    // only near because pi/2 has no exact float value. Index 50 is mix 0.5, where both gains are
    // the square root of one half.
    EXPECT_EQ(dry.front(), 1.0f);
    EXPECT_EQ(wet.front(), 0.0f);
    EXPECT_NEAR(dry.back(), 0.0f, 1e-7);
    EXPECT_NEAR(wet.back(), 1.0f, 1e-7);
    EXPECT_NEAR(dry[50], std::sqrt(0.5), 1e-6);
    for (size_t i = 0; i < mix.size(); ++i)
        EXPECT_NEAR(dry[i] * dry[i] + wet[i] * wet[i], 1.0, 1e-6) << mix[i];
}

// The gains run in lanes, yet each is the scalar function's value at mix x pi/2, bit for bit:
// the ends, steps across the range, values next to them and a tail after whole registers.
TEST(EffectsFrame, EqualPowerGainsGiveTheScalarBits)
{
    std::vector<float> mix = {0.0f, 1.0f, 0.5f, std::nextafter(1.0f, 0.0f), 1e-7f};
    for (int i = 0; i <= 200; ++i)
        mix.push_back(static_cast<float>(i) / 200.0f);
    for (float v = 0.0f; v <= 1.0f; v += 0.0173f)
        mix.push_back(std::nextafter(v, 2.0f));
    for (const simd::Isa isa : {simd::Isa::eSse2, simd::Isa::eAvx2})
    {
        simd::ScopedIsa force(isa);
        ASSERT_TRUE(force.Applied());
        for (size_t shorter = 0; shorter < 8; ++shorter)
        {
            const auto count = static_cast<uint32_t>(mix.size() - shorter);
            SCOPED_TRACE(::testing::Message() << "AVX2 " << (isa == simd::Isa::eAvx2) << ", "
                                              << count << " values");
            std::vector<float> dry(count, -7.0f);
            std::vector<float> wet(count, -7.0f);
            EqualPowerGains(mix.data(), dry.data(), wet.data(), count);
            for (uint32_t i = 0; i < count; ++i)
            {
                float s = 0.0f;
                float c = 0.0f;
                // The product is rounded to a float before the sine is taken, and that rounding is
                // part of the expected result: an angle computed in double precision could give
                // other bits.
                SinCosF(mix[i] * 1.5707964f, s, c);
                ASSERT_EQ(std::bit_cast<uint32_t>(wet[i]), std::bit_cast<uint32_t>(s)) << mix[i];
                ASSERT_EQ(std::bit_cast<uint32_t>(dry[i]), std::bit_cast<uint32_t>(c)) << mix[i];
            }
        }
    }
}

TEST(EffectsFrame, TransportIsSanitised)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float tempo;
        float expected;
    };
    // Tempos that are not finite, zero or negative become 120. Usable ones are limited to 1 to
    // 999, so 0.2 becomes 1 and 5000 becomes 999, while 97.5 passes unchanged.
    for (const Case& c :
         {Case{nan, 120.0f}, Case{inf, 120.0f}, Case{-inf, 120.0f}, Case{-3.0f, 120.0f},
          Case{0.0f, 120.0f}, Case{0.2f, 1.0f}, Case{97.5f, 97.5f}, Case{5000.0f, 999.0f}})
        EXPECT_EQ(SanitizedTempo(c.tempo), c.expected) << c.tempo;
    EXPECT_EQ(SanitizedSongPosition(nan), 0.0f);
    EXPECT_EQ(SanitizedSongPosition(inf), 0.0f);
    // A negative position is valid and keeps its value; only non-finite ones turn into 0.
    EXPECT_EQ(SanitizedSongPosition(-8.5f), -8.5f);

    ModuleProcessContext parent;
    parent.tempo = nan;
    parent.songPosition = inf;
    parent.numFrames = 48;
    parent.isPlaying = 1;
    parent.offline = 1;
    float* ins[1] = {nullptr};
    float* outs[2] = {nullptr, nullptr};
    const ModuleProcessContext child = MakeChildContext(parent, ins, 1, outs, 2);
    EXPECT_EQ(child.tempo, 120.0f);
    EXPECT_EQ(child.songPosition, 0.0f);
    // The child refers to the caller's own pointer arrays, so these must outlive it.
    EXPECT_EQ(child.inputs, ins);
    EXPECT_EQ(child.numInputs, 1u);
    EXPECT_EQ(child.outputs, outs);
    EXPECT_EQ(child.numOutputs, 2u);
    // Everything else is copied.
    EXPECT_EQ(child.numFrames, 48u);
    EXPECT_EQ(child.isPlaying, 1);
    EXPECT_EQ(child.offline, 1u);
}

TEST(EffectsFrame, CutoffsStayBelowNyquist)
{
    for (const float rate : {22050.0f, 44100.0f, 192000.0f})
    {
        // At 22050 Hz Nyquist is 11025 Hz, so 20 kHz has to be pulled down; at 192000 Hz it
        // already fits.
        EXPECT_LT(ClampCutoff(20000.0f, rate), 0.5f * rate);
        EXPECT_LT(ClampCutoff(1e9f, rate), 0.5f * rate);
        EXPECT_EQ(ClampCutoff(1000.0f, rate), 1000.0f);
        EXPECT_GT(ClampCutoff(0.0f, rate), 0.0f);
        // Comparisons with NaN are false, so this also proves that the NaN was replaced.
        EXPECT_GT(ClampCutoff(std::numeric_limits<float>::quiet_NaN(), rate), 0.0f);
        // ClampPrewarp works in radians per second, where Nyquist is pi times the rate. 30 kHz
        // lies beyond it at the two lower rates.
        EXPECT_LT(ClampPrewarp(2.0 * M_PI * 30000.0, rate), M_PI * static_cast<double>(rate));
    }
}

TEST(EffectsFrame, BlockBuffersRoundTheStrideUpToFour)
{
    AlignedFloatVector storage;
    float* slices[9] = {};
    // Five frames round up to a stride of eight floats, 72 in all for nine slices. That stride is
    // 32 bytes, so an aligned start keeps each slice on a 16-byte boundary. The slices point into
    // storage, which must stay alive and unresized while they are used.
    EXPECT_EQ(AllocateBlockBuffers<9>(5, storage, slices), 9u);
    EXPECT_EQ(storage.size(), 9u * 8u);
    for (int k = 0; k < 9; ++k)
    {
        EXPECT_EQ(slices[k], storage.data() + 8 * k);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slices[k]) % 16u, 0u);
    }
    for (const float x : storage)
        EXPECT_EQ(x, 0.0f);
}

TEST(EffectsFrame, SilenceOutputsFromClearsTheTail)
{
    float a[8];
    float b[8];
    std::fill(a, a + 8, 1.0f);
    std::fill(b, b + 8, 1.0f);
    // The null entry sits in the middle: it must be skipped without ending the loop, or b would
    // keep its ones.
    float* outs[3] = {a, nullptr, b};
    ModuleProcessContext context;
    context.outputs = outs;
    context.numOutputs = 3;
    context.numFrames = 8;
    SilenceOutputsFrom(context, 5);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(a[i], i < 5 ? 1.0f : 0.0f);
        EXPECT_EQ(b[i], i < 5 ? 1.0f : 0.0f);
    }
    // The result is the smaller of the context's eight frames and the given limit.
    EXPECT_EQ(FramesToProcess(context, 4), 4u);
    EXPECT_EQ(FramesToProcess(context, 64), 8u);
}
} // namespace
} // namespace Talvesk::dsp
