// The start-phase search screens its draws with an estimate: the draw it chooses must be the one
// the exact count of every draw chooses, for any seed, and the estimate must stay close to the
// exact sum even where a stack cancels.
#include "processorsdk/tools/instrument/StartPhases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
constexpr double kNoBound = std::numeric_limits<double>::infinity();

bool SamePhases(const VoicePhases& inA, const VoicePhases& inB)
{
    return std::memcmp(inA.data(), inB.data(), sizeof(VoicePhases)) == 0;
}

TEST(StartPhasesTest, ScreenedSearchChoosesTheDrawOfTheFullCount)
{
    // Edge seeds and a spread of others (a zero seed is replaced by the generator's own).
    std::vector<uint32_t> seeds = {0u, 1u, 2u, 0xFFFFFFFFu, 0x80000000u, 0x9E3779B9u};
    for (uint32_t i = 1; i <= 400; ++i)
        seeds.push_back(i * 2654435761u);
    for (const uint32_t seed : seeds)
    {
        dsp::XorShift32 screened(seed);
        dsp::XorShift32 full(seed);
        const VoicePhases chosen = DrawStartPhases(screened, true);
        const VoicePhases reference = DrawStartPhases(full, false);
        ASSERT_TRUE(SamePhases(chosen, reference)) << "seed " << seed;
        // Both took the same draws from the source: what the engine draws next is the same.
        EXPECT_EQ(screened.GetState(), full.GetState()) << "seed " << seed;
        for (const auto& voice : chosen)
            for (const float phase : voice)
                ASSERT_TRUE(phase >= 0.0f && phase < 1.0f) << "seed " << seed;
    }
}

TEST(StartPhasesTest, DrawsTooCloseToCallAreSettledByTheExactCount)
{
    // Draws hardly ever come within the margin of the best; a margin wider than any sum leaves
    // every draw after the first to the exact count, which must then choose what it chooses.
    for (const uint32_t seed : {1u, 0x9E3779B9u, 0xDEADBEEFu, 424242u})
    {
        dsp::XorShift32 close(seed);
        dsp::XorShift32 full(seed);
        EXPECT_TRUE(SamePhases(DrawStartPhases(close, true, 1e9), DrawStartPhases(full, false)))
            << "seed " << seed;
        EXPECT_EQ(close.GetState(), full.GetState()) << "seed " << seed;
    }
}

TEST(StartPhasesTest, EstimateStaysWithinItsErrorOfTheExactSum)
{
    dsp::XorShift32 random(12345u);
    auto draw = [&] { return static_cast<float>(random.NextBits() >> 8) * 0x1p-24f; };
    for (int trial = 0; trial < 3000; ++trial)
    {
        VoicePhases phases;
        for (auto& voice : phases)
            for (float& phase : voice)
                phase = draw();
        switch (trial % 4)
        {
        case 1: // oscillator 2 half a turn from oscillator 1: the pair cancels at odd harmonics
            for (auto& voice : phases)
                voice[1] = std::fmod(voice[0] + 0.5f, 1.0f);
            break;
        case 2: // every phase the same: every stack at its largest
            for (auto& voice : phases)
                voice = {phases[0][0], phases[0][0]};
            break;
        case 3: // voices in opposite pairs near the wrap: stacks cancel, phases near 0 and 1
            for (uint32_t v = 0; v < kStartPhaseVoices; ++v)
                phases[v] = v % 2 == 0 ? std::array<float, 2>{0x1p-24f, 1.0f - 0x1p-24f}
                                       : std::array<float, 2>{0.5f + 0x1p-24f, 0.5f - 0x1p-24f};
            break;
        default:
            break;
        }
        const double exact = StackDeviation(phases, kNoBound);
        const double estimate = EstimateStackDeviation(phases, kNoBound);
        ASSERT_TRUE(std::isfinite(exact));
        ASSERT_NEAR(estimate, exact, kStackEstimateError) << "trial " << trial;
        // A best just above the exact sum: this draw would win, so the screen must keep it; a
        // best well below it: the draw loses and the screen may drop it.
        for (const double above : {1e-12, 1e-9, 1e-6})
            ASSERT_FALSE(ScreenDrops(phases, exact + above)) << "trial " << trial;
        EXPECT_TRUE(ScreenDrops(phases, 0.5 * exact)) << "trial " << trial;
    }
}

TEST(StartPhasesTest, AStoppedEstimateIsAtItsBoundAndNeverPastTheWholeSum)
{
    // A count stopped early must still tell a losing draw: at or past the bound it was given,
    // and no more than the whole count (its terms are squares). A bound above the whole sum
    // gives the whole sum.
    dsp::XorShift32 random(0xA5A5A5u);
    for (int trial = 0; trial < 200; ++trial)
    {
        VoicePhases phases;
        for (auto& voice : phases)
            for (float& phase : voice)
                phase = static_cast<float>(random.NextBits() >> 8) * 0x1p-24f;
        const double whole = EstimateStackDeviation(phases, kNoBound);
        ASSERT_GT(whole, 0.0);
        for (const double fraction : {0.01, 0.3, 0.7, 0.999})
        {
            const double bound = fraction * whole;
            const double stopped = EstimateStackDeviation(phases, bound);
            ASSERT_GE(stopped, bound) << "trial " << trial << " fraction " << fraction;
            ASSERT_LE(stopped, whole * (1.0 + 1e-12)) << "trial " << trial;
        }
        EXPECT_NEAR(EstimateStackDeviation(phases, 1.001 * whole), whole, 1e-12 * whole)
            << "trial " << trial;
    }
}

TEST(StartPhasesTest, EstimatesDecideOnlyAMarginApart)
{
    // The margin is ten times the estimate's error (1e-3): within it the exact counts decide.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double mEstimate;
        double mBest;
        EstimateVerdict mVerdict;
    };
    const Case cases[] = {
        {2.0, 1.0, EstimateVerdict::kLoses},
        {1.0 + 1.001e-3, 1.0, EstimateVerdict::kLoses},
        {1.0 + 0.999e-3, 1.0, EstimateVerdict::kTooClose},
        {1.0, 1.0, EstimateVerdict::kTooClose},
        {1.0 - 0.999e-3, 1.0, EstimateVerdict::kTooClose},
        {1.0 - 1.001e-3, 1.0, EstimateVerdict::kWins},
        {0.0, 1.0, EstimateVerdict::kWins},
        {123.0, kInf, EstimateVerdict::kWins}, // the first draw
        {kInf, 1.0, EstimateVerdict::kLoses},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareEstimates(c.mEstimate, c.mBest), c.mVerdict)
            << c.mEstimate << " against " << c.mBest;
}

TEST(StartPhasesTest, SearchesOnTwoThreadsChooseWhatEachChoosesAlone)
{
    // The estimate's tables are built once for the process, on whichever search comes first.
    constexpr uint32_t kSeeds[2] = {77u, 0xC0FFEEu};
    VoicePhases together[2];
    std::thread other([&] {
        dsp::XorShift32 random(kSeeds[1]);
        together[1] = DrawStartPhases(random);
    });
    dsp::XorShift32 random(kSeeds[0]);
    together[0] = DrawStartPhases(random);
    other.join();
    for (uint32_t i = 0; i < 2; ++i)
    {
        dsp::XorShift32 alone(kSeeds[i]);
        EXPECT_TRUE(SamePhases(together[i], DrawStartPhases(alone, false))) << "seed " << kSeeds[i];
    }
}
} // namespace
} // namespace Talvesk::Processor::Test
