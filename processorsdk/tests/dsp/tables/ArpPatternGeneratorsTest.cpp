// Arpeggiator pattern table: the cycle of each key for the counts the arpeggiator meets, and the
// contract every pattern keeps (empty for no notes, positions inside the note list, bounded length
// so that a reserved vector never reallocates on the audio thread).
#include "processorsdk/tools/dsp/tables/ArpPatternGenerators.h"

#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace Talvesk::dsp::tables
{
namespace
{
using Positions = std::vector<uint16_t>;

// Runs one pattern and returns the positions it wrote. The random state is taken by value, so the
// pattern advances a copy that dies with the call: the result depends on key, count and seed
// alone, and a test that must see the state move has to call the pattern directly.
Positions CycleOf(int32_t inKey, uint16_t inCount, uint32_t inRandom = 12345u)
{
    const ArpPatternFunction pattern = FindArpPattern(inKey);
    EXPECT_NE(pattern, nullptr) << "key " << inKey;
    Positions positions;
    // EXPECT_NE records a failure but lets the function go on, so the null check is still needed.
    // An unknown key then yields an empty vector instead of a call through a null pointer.
    if (pattern != nullptr)
        pattern(inCount, positions, inRandom);
    return positions;
}

// One hand-written expectation. The expected values are positions in the held-note list, not
// pitches, so with four notes they run from 0 to 3.
struct PatternCase
{
    int32_t mKey;
    uint16_t mCount;
    Positions mExpected;
};

TEST(TablesArpPatterns, CyclesForFourNotes)
{
    // Key 0 plays each lower position followed by the last one: 0 3, 1 3, 2 3. Key 7 plays
    // position 0 twice before a third step that moves through 2, 1, 3, 2.
    const std::vector<PatternCase> cases{
        {0, 4, {0, 3, 1, 3, 2, 3}},
        {1, 4, {0, 1, 0, 2, 0, 3}},
        {2, 4, {3, 0, 3, 1, 3, 2}},
        {3, 4, {0, 2, 1, 3}},
        {4, 4, {0, 3, 1, 2}},
        {5, 4, {0, 1, 2, 1, 2, 3}},
        {6, 4, {0, 2, 1, 2, 1, 3, 2, 3}},
        {7, 4, {0, 0, 2, 0, 0, 1, 0, 0, 3, 0, 0, 2}},
        {8, 4, {0, 1, 2, 0, 1, 3}},
        {9, 4, {0, 1, 2, 0, 2, 3}},
        {10, 4, {0, 2, 1, 0, 3, 2}},
        {11, 4, {3, 1, 2, 3, 0, 2, 3, 1}},
        {12, 4, {0, 1, 3, 2, 1, 3}},
        {13, 4, {0, 0, 3, 0, 1, 0, 1, 2}},
        {14, 4, {0, 1, 2, 1, 0, 2, 1, 3}},
        {15, 4, {0, 1, 2, 3}},
        {16, 4, {3, 2, 1, 0}},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(CycleOf(c.mKey, c.mCount), c.mExpected) << "key " << c.mKey;
}

TEST(TablesArpPatterns, CyclesForOtherCounts)
{
    // These counts show how a cycle grows. Key 12 has six steps for five notes and twelve for six,
    // the second half being the first raised by one: 0 1 4 3 2 4, then 1 2 5 4 3 5. Key 11 grows
    // the same way in blocks of eight between four and five notes.
    const std::vector<PatternCase> cases{
        {15, 5, {0, 1, 2, 3, 4}},
        {16, 5, {4, 3, 2, 1, 0}},
        {7, 5, {0, 0, 2, 0, 0, 1, 0, 0, 3, 0, 0, 2, 0, 0, 4, 0, 0, 3}},
        {13, 5, {0, 0, 3, 0, 1, 0, 1, 2, 0, 0, 4, 0, 2, 0, 2, 3}},
        {12, 6, {0, 1, 4, 3, 2, 4, 1, 2, 5, 4, 3, 5}},
        {12, 5, {0, 1, 4, 3, 2, 4}},
        {11, 5, {3, 1, 2, 3, 0, 2, 3, 1, 4, 2, 3, 4, 1, 3, 4, 2}},
        {0, 5, {0, 4, 1, 4, 2, 4, 3, 4}},
        {2, 5, {4, 0, 4, 1, 4, 2, 4, 3}},
        {3, 5, {0, 2, 1, 3, 2, 4}},
        {4, 5, {0, 4, 1, 3, 2}},
        {6, 5, {0, 2, 1, 2, 1, 3, 2, 3, 2, 4, 3, 4}},
        {14, 5, {0, 1, 2, 1, 0, 2, 1, 3, 1, 2, 3, 2, 1, 3, 2, 4}},
        // Three notes: the patterns that spell out their own short cycle.
        {3, 3, {0, 2, 1}},
        {5, 3, {0, 1, 2}},
        {7, 3, {0, 0, 2, 0, 0, 1}},
        {11, 3, {1, 2, 0, 2, 1}},
        {12, 3, {0, 1, 2, 1, 0, 2}},
        {13, 3, {0, 0, 2, 0, 1, 0, 1, 2}},
        {14, 3, {0, 1, 2, 1, 0, 2, 1, 2}},
        // Two notes.
        {0, 2, {0, 1}},
        {1, 2, {0, 1}},
        {2, 2, {1, 0}},
        {4, 2, {0, 1}},
        {7, 2, {0, 0, 1}},
        {13, 2, {0, 0, 1, 0, 1, 0, 1, 1}},
        {16, 2, {1, 0}},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(CycleOf(c.mKey, c.mCount), c.mExpected)
            << "key " << c.mKey << ", " << c.mCount << " notes";

    // The patterns without a cycle of their own for one or two notes play them in order.
    for (const int32_t key : {3, 5, 6, 8, 9, 10, 11, 12, 14})
        EXPECT_EQ(CycleOf(key, 2), (Positions{0, 1})) << "key " << key;
}

TEST(TablesArpPatterns, NoNotesGiveAnEmptyCycleAndOneNoteGivesZero)
{
    // The loop takes in the random keys too, since a shuffle of one note can only give position 0.
    for (int32_t key = 0; key < ArpPatternCount; ++key)
    {
        EXPECT_TRUE(CycleOf(key, 0).empty()) << "key " << key;
        EXPECT_EQ(CycleOf(key, 1), Positions{0}) << "key " << key;
    }
}

TEST(TablesArpPatterns, EveryCycleStaysInsideTheNoteListAndWithinItsBound)
{
    for (int32_t key = 0; key < ArpPatternCount; ++key)
    {
        for (uint16_t count = 1; count <= 48; ++count)
        {
            const Positions cycle = CycleOf(key, count);
            // Checked on its own because std::all_of is true for an empty range, and an empty
            // cycle would also pass the size check.
            EXPECT_FALSE(cycle.empty());
            // The factor 8 is the one the allocation test below reserves with, so the two must
            // change together. Key 7 with five notes gives 18 steps, against a bound of 40.
            EXPECT_LE(cycle.size(), 8u * count) << "key " << key << ", " << count << " notes";
            EXPECT_TRUE(
                std::all_of(cycle.begin(), cycle.end(), [count](uint16_t p) { return p < count; }))
                << "key " << key << ", " << count << " notes";
        }
    }
}

TEST(TablesArpPatterns, RandomKeysShuffleAPermutation)
{
    EXPECT_EQ(FindArpPattern(17), FindArpPattern(18));
    for (const int32_t key : {17, 18})
    {
        for (const uint16_t count : {2, 3, 7, 16, 100})
        {
            // Sorting removes the order and leaves the contents. Equality with 0, 1, ... count - 1
            // then proves that each position occurs exactly once, with none dropped or repeated.
            Positions cycle = CycleOf(key, count);
            std::sort(cycle.begin(), cycle.end());
            Positions all(count);
            std::iota(all.begin(), all.end(), uint16_t{0});
            EXPECT_EQ(cycle, all) << "key " << key << ", " << count << " notes";
        }
    }

    // The order comes from the caller's state: the same state gives the same order, every call
    // advances it, and the other patterns leave it alone.
    EXPECT_EQ(CycleOf(17, 16, 99u), CycleOf(17, 16, 99u));
    // Different seeds may in principle give the same order; sixteen notes make that very unlikely.
    // The seeds are fixed, so the outcome is repeatable for a given shuffle.
    EXPECT_NE(CycleOf(17, 16, 99u), CycleOf(17, 16, 100u));
    uint32_t state = 99u;
    Positions first;
    Positions second;
    // Called directly, not through CycleOf, so that the advanced state comes back and the second
    // call continues from it.
    FindArpPattern(17)(16, first, state);
    EXPECT_NE(state, 99u);
    FindArpPattern(17)(16, second, state);
    EXPECT_NE(first, second);
    const uint32_t before = state;
    FindArpPattern(15)(16, first, state);
    EXPECT_EQ(state, before);
}

TEST(TablesArpPatterns, ACallReplacesWhatTheVectorHeld)
{
    // The old contents are longer than the two-step result and lie outside the note list, so both
    // appending and overwriting without shrinking would show up.
    Positions positions{9, 9, 9};
    uint32_t random = 1u;
    FindArpPattern(15)(2, positions, random);
    EXPECT_EQ(positions, (Positions{0, 1}));
}

TEST(TablesArpPatterns, ReservedVectorIsFilledWithoutAllocating)
{
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is not available in this build";
    constexpr uint16_t kCount = 24;
    Positions positions;
    // Reserved once for all keys: 8 * 24 = 192 positions. A pattern must therefore keep the
    // capacity when it replaces the contents.
    positions.reserve(8u * kCount);
    uint32_t random = 1u;
    for (int32_t key = 0; key < ArpPatternCount; ++key)
    {
        // Created inside the loop, after the reserve, so that each count belongs to the call for
        // one key.
        Talvesk::Test::ScopedAllocationCheck check;
        ArpPatternGenerators[static_cast<size_t>(key)](kCount, positions, random);
        EXPECT_EQ(check.Count(), 0u) << "key " << key;
    }
}

TEST(TablesArpPatterns, KeysOfferedByTheArpeggiatorsArePresent)
{
    for (const int32_t key : {15, 2, 3, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 16})
        EXPECT_NE(FindArpPattern(key), nullptr) << "key " << key;
    // The first key below the table and the first one past its end both give null, so a lookup
    // never reads outside the table.
    EXPECT_EQ(FindArpPattern(-1), nullptr);
    EXPECT_EQ(FindArpPattern(ArpPatternCount), nullptr);
    for (int32_t key = 0; key < ArpPatternCount; ++key)
        EXPECT_EQ(FindArpPattern(key), ArpPatternGenerators[static_cast<size_t>(key)]);
}
} // namespace
} // namespace Talvesk::dsp::tables
