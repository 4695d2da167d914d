/*
 * Checks the layers beneath the arpeggiator from the bottom up: the stack of held notes, the
 * generator of step indices, the expansion of notes into a step sequence, and the scale tables.
 * Notes are pushed in played order, a generate call turns them into steps, and NextStep yields an
 * index into those steps. After the notes change, RegenerateSequence has to run before the next
 * step is drawn, and its argument decides whether the place reached so far is kept.
 */
#include "processorsdk/tools/engine/ArpNoteSequence.h"

#include "processorsdk/tests/engine/arp/EngineLogCapture.h"
#include "processorsdk/tools/engine/ArpScale.h"
#include "processorsdk/tools/engine/NoteStack.h"
#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace Talvesk::engine
{
namespace
{
std::vector<int> Indices(SequenceStepGenerator& ioSteps, int inCount)
{
    std::vector<int> indices;
    for (int i = 0; i < inCount; ++i)
        indices.push_back(static_cast<int>(ioSteps.NextStep()));
    return indices;
}

std::vector<int> Notes(const std::vector<ArpStep>& inSequence)
{
    std::vector<int> notes;
    for (const ArpStep& step : inSequence)
        notes.push_back(step.note);
    return notes;
}

// The list order is the played order. The false flag means that a push onto a full stack is
// refused rather than making room.
NoteStack MakeNotes(std::initializer_list<int> inNotes)
{
    NoteStack stack;
    for (const int note : inNotes)
        stack.Push({static_cast<uint8_t>(note), 100, 0}, false);
    return stack;
}

TEST(ArpNoteStackTest, KeepsInsertionOrderAndClosesGaps)
{
    NoteStack stack = MakeNotes({60, 64, 67, 64});
    EXPECT_EQ(stack.Size(), 4u);
    // The pitch 64 is stored twice and Find answers the earlier copy. The channel is part of the
    // match.
    EXPECT_EQ(stack.Find(64, 0), 1);
    EXPECT_EQ(stack.Find(64, 1), -1);
    stack.RemoveAt(1);
    ASSERT_EQ(stack.Size(), 3u);
    EXPECT_EQ(stack[0].note, 60);
    EXPECT_EQ(stack[1].note, 67);
    EXPECT_EQ(stack[2].note, 64);
    stack.RemoveAt(7);
    EXPECT_EQ(stack.Size(), 3u);
}

TEST(ArpNoteStackTest, FullStackDropsOldestQuarterOrRefuses)
{
    NoteStack stack;
    for (int i = 0; i < 128; ++i)
        ASSERT_TRUE(stack.Push({static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0}, false));
    EXPECT_FALSE(stack.Push({1, 1, 1}, false));
    EXPECT_EQ(stack.Size(), 128u);

    // The audio thread logs nothing: both cases are counted for the message side.
    test::EngineLogCapture log;
    EXPECT_FALSE(stack.Push({2, 2, 2}, false));
    // Making room removes 32 of the 128 entries, so 96 remain and the new note makes 97. Entry 32
    // becomes the first, and entry 127 stands at index 95.
    EXPECT_TRUE(stack.Push({5, 5, 5}, true));
    EXPECT_EQ(log.Count("NoteStack"), 0u);
    // Two pushes were refused, one before the log capture and one during it. Taking a counter also
    // clears it.
    EXPECT_EQ(stack.TakeRefused(), 2u);
    EXPECT_EQ(stack.TakeDiscarded(), 32u);
    EXPECT_EQ(stack.TakeRefused(), 0u);
    ASSERT_EQ(stack.Size(), 97u);
    EXPECT_EQ(stack[0].velocity, 32);
    EXPECT_EQ(stack[95].velocity, 127);
    EXPECT_EQ(stack[96].channel, 5);
}

// Indices of the step order, by hand from the direction rules.
TEST(ArpStepOrderTest, DirectionsOverSequences)
{
    struct Case
    {
        int mode;
        bool repeatEnds;
        int count;
        int offset;
        std::vector<int> expected;
    };
    // Going up over four steps, offset 1 starts on 1. Going down, the first step lies one below
    // the offset, so offset 2 gives 1, and offset 0 wraps to the top. With repeatEnds the turning
    // steps are played twice.
    const Case cases[] = {
        {0, false, 4, 0, {0, 1, 2, 3, 0, 1, 2, 3, 0}},
        {1, false, 4, 0, {3, 2, 1, 0, 3, 2, 1, 0, 3}},
        {2, false, 4, 0, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
        {2, true, 4, 0, {0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3, 3}},
        {3, false, 4, 0, {3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1}},
        {3, true, 4, 0, {3, 2, 1, 0, 0, 1, 2, 3, 3, 2, 1, 0, 0}},
        {2, false, 2, 0, {0, 1, 0, 1, 0}},
        {2, false, 1, 0, {0, 0, 0, 0}},
        {1, false, 1, 0, {0, 0, 0}},
        {0, false, 4, 1, {1, 2, 3, 0, 1, 2}},
        {1, false, 5, 2, {1, 0, 4, 3, 2, 1}},
    };
    for (const Case& c : cases)
    {
        SequenceStepGenerator steps;
        steps.SetProgressMode(c.mode);
        steps.SetRepeatEnds(c.repeatEnds);
        steps.SetStepCount(c.count);
        steps.SetStartOffset(static_cast<uint32_t>(c.offset));
        steps.RestartSequence();
        EXPECT_EQ(Indices(steps, static_cast<int>(c.expected.size())), c.expected)
            << "mode " << c.mode << " ends " << c.repeatEnds << " count " << c.count;
    }
}

TEST(ArpStepOrderTest, CyclesCompleteAtTheTurningStep)
{
    struct Case
    {
        int mode;
        int count;
        std::vector<int> cyclesAfterEachStep;
    };
    // The count rises on the step that completes the cycle, not on the one after it: three steps
    // up give 0, 0, 1. Up-down over three steps is 0 1 2 1 0, so the fifth step raises it.
    const Case cases[] = {
        {0, 3, {0, 0, 1, 1, 1, 2}},
        {1, 3, {0, 0, 1, 1, 1, 2}},
        // Up-down completes when it lands on 0 going down; down-up on the top going up.
        {2, 3, {0, 0, 0, 0, 1, 1, 1, 1, 2}},
        {3, 3, {0, 0, 0, 0, 1, 1, 1, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SequenceStepGenerator steps;
        steps.SetProgressMode(c.mode);
        steps.SetStepCount(c.count);
        steps.RestartSequence();
        std::vector<int> cycles;
        for (size_t i = 0; i < c.cyclesAfterEachStep.size(); ++i)
        {
            steps.NextStep();
            cycles.push_back(static_cast<int>(steps.GetCycleCount()));
        }
        EXPECT_EQ(cycles, c.cyclesAfterEachStep) << "mode " << c.mode;
    }
}

TEST(ArpStepOrderTest, RandomOrderStaysInRangeAndReachesEveryStep)
{
    SequenceStepGenerator steps;
    // A fixed seed makes the draws the same in each run, so the 400 steps below pass or fail
    // reproducibly.
    steps.SetRandomSeed(12345);
    steps.SetRandomOrder(true);
    steps.SetStepCount(5);
    steps.RestartSequence();
    std::set<int> seen;
    for (int i = 0; i < 400; ++i)
    {
        const int index = static_cast<int>(steps.NextStep());
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 5);
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 5u);

    // A zero seed is replaced, so the order does not freeze.
    steps.SetRandomSeed(0);
    std::set<int> afterZero;
    for (int i = 0; i < 50; ++i)
        afterZero.insert(static_cast<int>(steps.NextStep()));
    EXPECT_GT(afterZero.size(), 1u);
}

// octaveMode chooses where octave copies are made: 0 expands the played notes before sorting, 2
// after sorting, 1 after the pattern. sortMode 0 is by pitch, 1 as played, 2 the played order
// backwards. A spread of 1.5 over three notes adds two copies, and the stage decides which: G and
// C as played, C and E once sorted, or the first two steps of the pattern.
TEST(ArpSequenceTest, SpreadSortAndOctavePlacement)
{
    struct Case
    {
        float spread;
        int octaveMode;
        int sortMode;
        int pattern;
        std::vector<int> expected;
    };
    // Played in the order G C E.
    const Case cases[] = {
        {1.0f, 0, 0, 15, {60, 64, 67}},
        {2.0f, 0, 0, 15, {60, 64, 67, 72, 76, 79}},
        {3.0f, 0, 0, 15, {60, 64, 67, 72, 76, 79, 84, 88, 91}},
        // Half an octave more: copies of the first two played notes (G, C), sorted in.
        {1.5f, 0, 0, 15, {60, 64, 67, 72, 79}},
        // Expanded after sorting: the copies of the lowest ones.
        {1.5f, 2, 0, 15, {60, 64, 67, 72, 76}},
        {2.0f, 2, 0, 16, {79, 76, 72, 67, 64, 60}},
        // Expanded after the pattern: the pattern cycle again an octave up.
        {2.0f, 1, 0, 16, {67, 64, 60, 79, 76, 72}},
        {1.5f, 1, 0, 16, {67, 64, 60, 79, 76}},
        {2.0f, 1, 0, 1, {60, 64, 60, 67, 72, 76, 72, 79}},
        {1.0f, 0, 1, 15, {67, 60, 64}},
        {1.0f, 0, 2, 15, {64, 60, 67}},
        {2.0f, 0, 2, 15, {76, 72, 79, 64, 60, 67}},
        {2.0f, 2, 1, 15, {67, 60, 64, 79, 72, 76}},
    };
    for (const Case& c : cases)
    {
        MelodicPatternGenerator generator;
        generator.octaveMode = c.octaveMode;
        generator.sortMode = c.sortMode;
        ASSERT_TRUE(generator.SelectIdentifier(c.pattern));
        std::vector<ArpStep> sequence;
        generator.GenerateSequence(MakeNotes({67, 60, 64}), c.spread, sequence);
        EXPECT_EQ(Notes(sequence), c.expected)
            << "spread " << c.spread << " octaves " << c.octaveMode << " sort " << c.sortMode;
    }
}

// 120 plus one octave is 132 and plus two is 144; both are held at 127. The capped pitches are
// equal, so the stored octave is what tells these copies apart.
TEST(ArpSequenceTest, OctaveCopiesCapAtTheTopNoteAndRecordTheirOctave)
{
    MelodicPatternGenerator generator;
    std::vector<ArpStep> sequence;
    generator.GenerateSequence(MakeNotes({120}), 3.0f, sequence);
    ASSERT_EQ(sequence.size(), 3u);
    EXPECT_EQ(Notes(sequence), (std::vector<int>{120, 127, 127}));
    EXPECT_EQ(sequence[0].octave, 0);
    EXPECT_EQ(sequence[1].octave, 1);
    EXPECT_EQ(sequence[2].octave, 2);

    // The vector still holds three steps from the call above, so this also shows that old contents
    // are cleared.
    generator.GenerateSequence(NoteStack{}, 2.0f, sequence);
    EXPECT_TRUE(sequence.empty());
}

// The sequence is built and filled before counting starts, so just the regeneration is measured.
// For pattern 13, expanding after the pattern gives 125 groups of 8 steps times 5 octaves, which
// is 5000, less than the 5096 reached when the notes are expanded first.
TEST(ArpSequenceTest, LargestSequenceDoesNotAllocate)
{
    if (!::Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable";
    ArpNoteSequence sequence;
    NoteStack& notes = sequence.GetNotes();
    for (int i = 0; i < 128; ++i)
        notes.Push({static_cast<uint8_t>(i), 90, 0}, false);
    sequence.SetSpread(5.0f);
    size_t longest = 0;
    ::Talvesk::Test::ScopedAllocationCheck check;
    for (const int pattern : {13, 11, 14, 6, 7, 17})
        for (const int octaveMode : {0, 1, 2})
        {
            sequence.GetPatternGenerator().SelectIdentifier(pattern);
            sequence.GetPatternGenerator().octaveMode = octaveMode;
            sequence.RegenerateSequence(false);
            longest = std::max(longest, sequence.GetSequence().size());
        }
    EXPECT_EQ(check.Count(), 0u);
    // Pattern 13 over 640 expanded notes: 8 steps for each of 637 groups.
    EXPECT_EQ(longest, 8u * 637u);
}

// Stands for the arpeggiator: records the step it played.
struct PlayingSequence : ArpNoteSequence
{
    // Keeps the step itself and not its index, because an index loses its meaning once the
    // sequence is rebuilt. Call it with an index just drawn; the index is not checked.
    void Played(uint32_t inIndex)
    {
        mLastStep = mSequence[inIndex];
        mHasPlayed = true;
    }
};

TEST(ArpSequenceTest, AddedNoteKeepsThePlaceInTheNewOrder)
{
    PlayingSequence sequence;
    for (const int note : {60, 64, 67})
        sequence.GetNotes().Push({static_cast<uint8_t>(note), 100, 0}, false);
    sequence.RegenerateSequence(false);
    sequence.RestartSequence();
    // Plays C, then E; then D is added below E.
    EXPECT_EQ(sequence.NextStep(), 0u);
    sequence.Played(0);
    EXPECT_EQ(sequence.NextStep(), 1u);
    sequence.Played(1);
    sequence.GetNotes().Push({62, 100, 0}, false);
    // E moves from index 1 to 2 when D is sorted in. Counting on from the old index would play E
    // again, so the place has to follow the step last played.
    sequence.RegenerateSequence(true);
    EXPECT_EQ(Notes(sequence.GetSequence()), (std::vector<int>{60, 62, 64, 67}));
    // The next step follows E: G.
    const uint32_t next = sequence.NextStep();
    EXPECT_EQ(sequence.GetSequence()[next].note, 67);
    sequence.Played(next);

    // The note just played is released: the sequence goes on from its end.
    sequence.GetNotes().RemoveAt(2); // 67
    // G stood last, at index 3, and is gone; with three steps left the next one wraps to C.
    sequence.RegenerateSequence(true);
    EXPECT_EQ(Notes(sequence.GetSequence()), (std::vector<int>{60, 62, 64}));
    EXPECT_EQ(sequence.GetSequence()[sequence.NextStep()].note, 60);
}

TEST(ArpSequenceTest, RemovedNoteInUpDownContinuesTheSwing)
{
    PlayingSequence sequence;
    sequence.SetProgressMode(SequenceStepGenerator::eProgressUpDown);
    for (const int note : {60, 62, 64, 65})
        sequence.GetNotes().Push({static_cast<uint8_t>(note), 100, 0}, false);
    sequence.RegenerateSequence(false);
    sequence.RestartSequence();
    std::vector<int> played;
    for (int i = 0; i < 3; ++i)
    {
        const uint32_t index = sequence.NextStep();
        sequence.Played(index);
        played.push_back(sequence.GetSequence()[index].note);
    }
    EXPECT_EQ(played, (std::vector<int>{60, 62, 64}));
    // 64 sounds and 62 is released: the swing goes on upwards from 64.
    sequence.GetNotes().RemoveAt(1);
    // 64 moves from index 2 to 1 and the upward direction is kept: 65 follows, then the turn down
    // to 64 and 60.
    sequence.RegenerateSequence(true);
    for (int i = 0; i < 4; ++i)
        played.push_back(sequence.GetSequence()[sequence.NextStep()].note);
    EXPECT_EQ(played, (std::vector<int>{60, 62, 64, 65, 64, 60, 64}));
}

TEST(ArpSequenceTest, RestartedSequenceBeginsAtItsFirstStep)
{
    PlayingSequence sequence;
    for (const int note : {60, 64, 67})
        sequence.GetNotes().Push({static_cast<uint8_t>(note), 100, 0}, false);
    sequence.RegenerateSequence(false);
    sequence.RestartSequence();
    sequence.NextStep();
    sequence.Played(sequence.NextStep());
    // The restart must win over the recorded step: 64 was played, yet the regeneration with true
    // begins at 60.
    sequence.RestartSequence();
    sequence.GetNotes().Push({62, 100, 0}, false);
    sequence.RegenerateSequence(true);
    EXPECT_EQ(sequence.GetSequence()[sequence.NextStep()].note, 60);
}

TEST(ArpSequenceTest, ResetEmptiesNotesAndSetsRepeatPhase)
{
    ArpNoteSequence sequence;
    sequence.SetRepeatNote(3);
    // The offset counts played steps, so four of them at three repeats per step are one whole step
    // and one repeat. GetStartOffset answers the whole step; the remainder shows as the repeat
    // counter after the reset.
    sequence.SetStartOffset(4);
    EXPECT_EQ(sequence.GetStartOffset(), 1);
    sequence.GetNotes().Push({60, 100, 0}, false);
    sequence.RegenerateSequence(false);
    sequence.ResetSequence();
    EXPECT_TRUE(sequence.GetNotes().IsEmpty());
    EXPECT_TRUE(sequence.GetSequence().empty());
    EXPECT_FALSE(sequence.HasPlayed());
    EXPECT_EQ(sequence.GetRepeatCounter(), 1u);
    EXPECT_EQ(sequence.GetPosition(), SequenceStepGenerator::kNotStarted);
}

TEST(ArpScaleTest, TablesSendEachClassToTheNearestScaleClass)
{
    struct Case
    {
        uint32_t mask;
        ScaleTable expected;
    };
    // Bit k of the mask stands for k semitones above the root, and an entry of 12 is the root of
    // the next octave. A tie goes down: in the first row class 1 lies between 0 and 2 and becomes
    // 0. With 129, class 3 goes to 0, class 4 to 7 and class 10 to 12.
    const Case cases[] = {
        {2741, {0, 0, 2, 2, 4, 5, 5, 7, 7, 9, 9, 11}},
        {129, {0, 0, 0, 0, 7, 7, 7, 7, 7, 7, 12, 12}},
        {4095, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {661, {0, 0, 2, 2, 4, 4, 7, 7, 7, 9, 9, 12}},
        // Root alone (also for the out-of-range masks): the upper half goes to the next root.
        {1, {0, 0, 0, 0, 0, 0, 0, 12, 12, 12, 12, 12}},
        {0, {0, 0, 0, 0, 0, 0, 0, 12, 12, 12, 12, 12}},
        {5000, {0, 0, 0, 0, 0, 0, 0, 12, 12, 12, 12, 12}},
        // A scale without its root bit still keeps the root.
        {2740, {0, 0, 2, 2, 4, 5, 5, 7, 7, 9, 9, 11}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildScaleTable(c.mask), c.expected) << c.mask;
}

TEST(ArpScaleTest, BuiltInTablesRiseAndLandOnScaleClasses)
{
    for (const uint32_t mask : kBuiltInScales)
    {
        const ScaleTable table = BuildScaleTable(mask);
        for (int k = 0; k < 12; ++k)
        {
            const int value = table[static_cast<size_t>(k)];
            EXPECT_TRUE(value == 12 || ((mask >> value) & 1u) != 0) << mask << " class " << k;
            // With the root available at both 0 and 12, no class is more than six semitones away
            // from a scale tone.
            EXPECT_LE(std::abs(value - k), 6) << mask << " class " << k;
            if (k > 0)
            {
                // A table that does not fall keeps the order of notes: a higher key cannot end up
                // below a lower one.
                EXPECT_GE(value, table[static_cast<size_t>(k - 1)]) << mask;
            }
        }
    }
}

TEST(ArpScaleTest, QuantizeKeepsTheOctave)
{
    const ScaleTable major = BuildScaleTable(2741);
    EXPECT_EQ(QuantizeToScale(major, 1), 0);
    EXPECT_EQ(QuantizeToScale(major, 13), 12);
    EXPECT_EQ(QuantizeToScale(major, 25), 24);
    // 18 is class 6 in its octave; the class becomes 5 and the 12 is added back, giving 17. For
    // 22, class 10 maps to 12, which carries the note up to 24.
    EXPECT_EQ(QuantizeToScale(major, 18), 17);
    EXPECT_EQ(QuantizeToScale(BuildScaleTable(129), 22), 24);
}
} // namespace
} // namespace Talvesk::engine
