// Tempo-sync tables, envelope time points and the below-one limit, against values typed in here.
#include "processorsdk/tools/dsp/tables/RateTables.h"
#include "processorsdk/tools/dsp/tables/EnvelopeTimeTables.h"
#include "processorsdk/tools/dsp/tables/FloatLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

namespace Talvesk::dsp::tables
{
namespace
{
// An expected table entry typed as a ratio of whole numbers, so lengths such as 16/3 or 3/128 need
// no rounded decimal.
struct Fraction
{
    double mNumerator;
    double mDenominator;
    // Divides in double and rounds to float once at the end, so {16, 3} gives 5.3333335f. The
    // tables are compared with this exactly, without a tolerance.
    float Nearest() const { return static_cast<float>(mNumerator / mDenominator); }
};

void ExpectFractions(std::span<const float> inTable, const std::vector<Fraction>& inExpected)
{
    // The size check has to be fatal, since the loop indexes the table by the expected length and
    // would run past the end of a shorter one. ASSERT_EQ leaves only this helper, so the calling
    // test still goes on to its later checks.
    ASSERT_EQ(inTable.size(), inExpected.size());
    for (size_t i = 0; i < inExpected.size(); ++i)
        EXPECT_EQ(inTable[i], inExpected[i].Nearest()) << "index " << i;
}

// Equal neighbours count as a failure, and so does a NaN, because the negated comparison is true
// whenever the ordering does not hold. A table of zero or one entry passes.
bool StrictlyDecreasing(std::span<const float> inTable)
{
    for (size_t i = 1; i < inTable.size(); ++i)
        if (!(inTable[i] < inTable[i - 1]))
            return false;
    return true;
}

// Mirror of StrictlyDecreasing, with the same treatment of equal neighbours, NaN and short tables.
bool StrictlyIncreasing(std::span<const float> inTable)
{
    for (size_t i = 1; i < inTable.size(); ++i)
        if (!(inTable[i] > inTable[i - 1]))
            return false;
    return true;
}

TEST(TablesRates, GeneratorAndLfoRateLists)
{
    ExpectFractions(DefaultSyncedRates,
                    {{8, 1}, {4, 1}, {2, 1}, {1, 1}, {1, 2}, {1, 4}, {1, 8}, {1, 16}, {1, 32}});
    ExpectFractions(LfoSyncedRates, {{1, 1}, {1, 2}, {1, 4}, {1, 8}, {1, 16}, {1, 32}, {1, 64}});
    EXPECT_TRUE(StrictlyDecreasing(DefaultSyncedRates));
    EXPECT_TRUE(StrictlyDecreasing(LfoSyncedRates));
}

TEST(TablesRates, ArpeggiatorRetriggerLists)
{
    // The steps between these lengths follow no single ratio (3/4, 7/8, 1, 3/2), so the list is
    // spelled out in full and not computed.
    ExpectFractions(BarRetrigRates, {{1, 16},
                                     {1, 8},
                                     {3, 16},
                                     {1, 4},
                                     {3, 8},
                                     {1, 2},
                                     {3, 4},
                                     {7, 8},
                                     {1, 1},
                                     {3, 2},
                                     {2, 1},
                                     {3, 1},
                                     {4, 1},
                                     {8, 1},
                                     {16, 1}});
    EXPECT_TRUE(StrictlyIncreasing(BarRetrigRates));

    ASSERT_EQ(StepRetrigRates.size(), 16u);
    // Entry i holds i + 1, which makes the counts run from 1 to 16 with no zero entry.
    for (size_t i = 0; i < StepRetrigRates.size(); ++i)
        EXPECT_EQ(StepRetrigRates[i], static_cast<int32_t>(i + 1));
}

TEST(TablesRates, SyncedRateTableHoldsStraightDottedAndTripletLengths)
{
    // Ten straight lengths from 8 down to 1/64. The first nine bring two neighbours each and the
    // last has none, which gives 9 * 3 + 1 = 28 entries.
    ExpectFractions(SyncedRateTable,
                    {{8, 1},  {6, 1},  {16, 3}, {4, 1},  {3, 1},   {8, 3},  {2, 1},
                     {3, 2},  {4, 3},  {1, 1},  {3, 4},  {2, 3},   {1, 2},  {3, 8},
                     {1, 3},  {1, 4},  {3, 16}, {1, 6},  {1, 8},   {3, 32}, {1, 12},
                     {1, 16}, {3, 64}, {1, 24}, {1, 32}, {3, 128}, {1, 48}, {1, 64}});
    EXPECT_TRUE(StrictlyDecreasing(SyncedRateTable));
    EXPECT_EQ(SyncedRateTable[2], 5.3333335f);

    // Each straight length x is followed by its dotted (3x/4) and triplet (2x/3) neighbours.
    for (size_t k = 0; k + 1 < SyncedRateTable.size(); k += 3)
    {
        // k moves in threes, so k / 3 is the number of halvings: k = 6 gives 8 / 4 = 2, with 3/2
        // and 4/3 after it. The loop ends after k = 24, because the lone 1/64 at index 27 has no
        // neighbours to read.
        const double straight = 8.0 / std::pow(2.0, static_cast<double>(k / 3));
        EXPECT_EQ(SyncedRateTable[k], static_cast<float>(straight));
        EXPECT_EQ(SyncedRateTable[k + 1], static_cast<float>(straight * 3.0 / 4.0));
        EXPECT_EQ(SyncedRateTable[k + 2], static_cast<float>(straight * 2.0 / 3.0));
    }
}

TEST(TablesRates, SyncedDelayTableIsPowersOfTwo)
{
    ExpectFractions(SyncedDelayTable,
                    {{1, 32}, {1, 16}, {1, 8}, {1, 4}, {1, 2}, {1, 1}, {2, 1}, {4, 1}, {8, 1}});
    EXPECT_TRUE(StrictlyIncreasing(SyncedDelayTable));

    // One whole note at 120 beats per minute: 2 s straight, 4/3 s as triplet, 3 s dotted.
    const float seconds = SyncedDelayTable[5] * 240.0f / 120.0f;
    // Index 5 holds 1, and 240 / 120 is the four beats of a whole note at 60 / 120 s each.
    EXPECT_FLOAT_EQ(seconds, 2.0f);
    // 1.333 is a shortened 4/3, hence the wider tolerance here.
    EXPECT_NEAR(seconds * 2.0f / 3.0f, 1.333f, 1e-3f);
    EXPECT_FLOAT_EQ(seconds * 1.5f, 3.0f);
}

TEST(TablesEnvelopeTimes, AttackAndDecayPoints)
{
    // Nine significant digits are enough to name one float uniquely, so these points can be
    // compared exactly.
    const std::vector<float> attack{0.00133014168f, 0.00539087411f, 0.0218435246f,
                                    0.0884280801f,  0.356663555f,   1.41757095f,
                                    5.32682323f,    16.6664429f,    35.1031075f};
    const std::vector<float> decay{0.00937500037f, 0.0234375f,   0.130208328f,
                                   0.375f,         0.989583313f, 3.33333325f,
                                   9.89583302f,    54.6875f,     158.854172f};
    // Copying into vectors compares length and contents in one step and prints both lists on a
    // failure.
    EXPECT_EQ(std::vector<float>(AttackTimeTablePoints.begin(), AttackTimeTablePoints.end()),
              attack);
    EXPECT_EQ(std::vector<float>(DecayTimeTablePoints.begin(), DecayTimeTablePoints.end()), decay);
    // A table mapping rejects points that do not strictly increase.
    EXPECT_TRUE(StrictlyIncreasing(AttackTimeTablePoints));
    EXPECT_TRUE(StrictlyIncreasing(DecayTimeTablePoints));
    EXPECT_EQ(AttackTimeTablePoints[4], 0.356663555f);
    EXPECT_EQ(DecayTimeTablePoints[7], 54.6875f);
}

TEST(TablesFloatLimits, LargestBelowOneIsTheFloatJustBelowOne)
{
    EXPECT_LT(LargestBelowOne, 1.0f);
    EXPECT_EQ(LargestBelowOne, std::nextafter(1.0f, 0.0f));
    // Stepping both ways shows that no other float lies between this value and 1.
    EXPECT_EQ(std::nextafter(LargestBelowOne, 2.0f), 1.0f);
    // A float has 24 significant bits, so the spacing just below 1 is 2^-24. Widening to double is
    // exact, and the comparison involves no rounding.
    EXPECT_EQ(static_cast<double>(LargestBelowOne), 1.0 - std::ldexp(1.0, -24));
}
} // namespace
} // namespace Talvesk::dsp::tables
