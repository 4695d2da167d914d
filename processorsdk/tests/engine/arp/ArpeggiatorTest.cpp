/*
 * Runs the whole arpeggiator block by block on a scripted transport and compares the note events
 * that come out with lists worked out by hand. Keys are queued by Press and Release and delivered
 * in the next block that runs; with sixteen blocks to a step, the block number of an event gives
 * its place within the step. Parameter changes are written straight into the arpeggiator between
 * runs. The adapter with its extra pattern parameter goes through the same transport, and at the
 * end two arpeggiators run side by side to compare the protocol with the steady path.
 */
#include "processorsdk/tools/engine/Arpeggiator.h"

#include "processorsdk/tests/dsp/generators/GeneratorHost.h"
#include "processorsdk/tests/engine/arp/ArpTestHarness.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Talvesk::engine
{
namespace
{
using test::ArpTransport;
using test::kBlocksPerStep;
using test::NoteOnBlocks;
using test::NotesPlayed;
using test::TimedEvent;
using Events = std::vector<TimedEvent>;
using Ints = std::vector<int>;

// The pattern identifiers "MelodicPattern" selects, in value order.
constexpr int kSelectablePatterns[] = {15, 2, 3, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17};

// The cycle of each selectable pattern for one to six notes, written out by hand from the
// pattern rules (positions in the pitch-sorted note list).
const std::map<int, std::vector<Ints>>& PatternCycles()
{
    // The outer key is the pattern identifier, not the parameter value, and the inner list is
    // indexed by the number of notes minus one. Identifier 17 has no entry because its order is
    // random, so looking it up with at() would throw. The table is static, so the loops over
    // patterns and note counts build it once.
    static const std::map<int, std::vector<Ints>> cycles{
        {15, {{0}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5}}},
        {2,
         {{0},
          {1, 0},
          {2, 0, 2, 1},
          {3, 0, 3, 1, 3, 2},
          {4, 0, 4, 1, 4, 2, 4, 3},
          {5, 0, 5, 1, 5, 2, 5, 3, 5, 4}}},
        {3, {{0}, {0, 1}, {0, 2, 1}, {0, 2, 1, 3}, {0, 2, 1, 3, 2, 4}, {0, 2, 1, 3, 2, 4, 3, 5}}},
        {1,
         {{0},
          {0, 1},
          {0, 1, 0, 2},
          {0, 1, 0, 2, 0, 3},
          {0, 1, 0, 2, 0, 3, 0, 4},
          {0, 1, 0, 2, 0, 3, 0, 4, 0, 5}}},
        {4, {{0}, {0, 1}, {0, 2, 1}, {0, 3, 1, 2}, {0, 4, 1, 3, 2}, {0, 5, 1, 4, 2, 3}}},
        {5,
         {{0},
          {0, 1},
          {0, 1, 2},
          {0, 1, 2, 1, 2, 3},
          {0, 1, 2, 1, 2, 3, 2, 3, 4},
          {0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5}}},
        {6,
         {{0},
          {0, 1},
          {0, 2, 1, 2},
          {0, 2, 1, 2, 1, 3, 2, 3},
          {0, 2, 1, 2, 1, 3, 2, 3, 2, 4, 3, 4},
          {0, 2, 1, 2, 1, 3, 2, 3, 2, 4, 3, 4, 3, 5, 4, 5}}},
        {7,
         {{0},
          {0, 0, 1},
          {0, 0, 2, 0, 0, 1},
          {0, 0, 2, 0, 0, 1, 0, 0, 3, 0, 0, 2},
          {0, 0, 2, 0, 0, 1, 0, 0, 3, 0, 0, 2, 0, 0, 4, 0, 0, 3},
          {0, 0, 2, 0, 0, 1, 0, 0, 3, 0, 0, 2, 0, 0, 4, 0, 0, 3, 0, 0, 5, 0, 0, 4}}},
        {8,
         {{0},
          {0, 1},
          {0, 1, 2},
          {0, 1, 2, 0, 1, 3},
          {0, 1, 2, 0, 1, 3, 0, 1, 4},
          {0, 1, 2, 0, 1, 3, 0, 1, 4, 0, 1, 5}}},
        {9,
         {{0},
          {0, 1},
          {0, 1, 2},
          {0, 1, 2, 0, 2, 3},
          {0, 1, 2, 0, 2, 3, 0, 3, 4},
          {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}}},
        {10,
         {{0},
          {0, 1},
          {0, 2, 1},
          {0, 2, 1, 0, 3, 2},
          {0, 2, 1, 0, 3, 2, 0, 4, 3},
          {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 5, 4}}},
        {11,
         {{0},
          {0, 1},
          {1, 2, 0, 2, 1},
          {3, 1, 2, 3, 0, 2, 3, 1},
          {3, 1, 2, 3, 0, 2, 3, 1, 4, 2, 3, 4, 1, 3, 4, 2},
          {3, 1, 2, 3, 0, 2, 3, 1, 4, 2, 3, 4, 1, 3, 4, 2, 5, 3, 4, 5, 2, 4, 5, 3}}},
        {12,
         {{0},
          {0, 1},
          {0, 1, 2, 1, 0, 2},
          {0, 1, 3, 2, 1, 3},
          {0, 1, 4, 3, 2, 4},
          {0, 1, 4, 3, 2, 4, 1, 2, 5, 4, 3, 5}}},
        {13,
         {{0},
          {0, 0, 1, 0, 1, 0, 1, 1},
          {0, 0, 2, 0, 1, 0, 1, 2},
          {0, 0, 3, 0, 1, 0, 1, 2},
          {0, 0, 3, 0, 1, 0, 1, 2, 0, 0, 4, 0, 2, 0, 2, 3},
          {0, 0, 3, 0, 1, 0, 1, 2, 0, 0, 4, 0, 2, 0, 2, 3, 0, 0, 5, 0, 3, 0, 3, 4}}},
        {14,
         {{0},
          {0, 1},
          {0, 1, 2, 1, 0, 2, 1, 2},
          {0, 1, 2, 1, 0, 2, 1, 3},
          {0, 1, 2, 1, 0, 2, 1, 3, 1, 2, 3, 2, 1, 3, 2, 4},
          {0, 1, 2, 1, 0, 2, 1, 3, 1, 2, 3, 2, 1, 3, 2, 4, 2, 3, 4, 3, 2, 4, 3, 5}}},
    };
    return cycles;
}

// Keys in the order they are pressed; sorted by pitch they are 60, 62, 64, 65, 67, 69.
const int kPressOrder[] = {65, 60, 69, 62, 67, 64};

// Fixture with one arpeggiator that is already switched on and synced to sixteenths when a test
// body begins. Tests that loop over rows of cases and need a clean start make their own
// arpeggiator and transport for each row, so that held keys, position and random state do not leak
// into the next.
class ArpeggiatorTest : public ::testing::Test
{
protected:
    void SetUp() override { mTransport.Start(); }
    // The keys of one call arrive together in one block, in the order listed. Nothing reaches the
    // arpeggiator before the next Run.
    void Press(std::initializer_list<int> inNotes, int inVelocity = 100)
    {
        for (const int note : inNotes)
            mTransport.Press(note, inVelocity);
    }
    void Release(std::initializer_list<int> inNotes)
    {
        for (const int note : inNotes)
            mTransport.Release(note);
    }
    // The parameter reads 128, one above the highest MIDI note, while nothing sounds.
    float CurrentNote()
    {
        return mArp.GetParam(Arpeggiator::eParamCurrentMIDINote).GetPlainValue();
    }

    Arpeggiator mArp;
    // Holds a reference to mArp, so it has to be declared after it.
    ArpTransport mTransport{mArp};
};

// The first 14 parameters belong to the underlying generator and the arpeggiator's own start at
// 14. Names, ranges and defaults are pinned by index, so a parameter inserted in the middle shows
// up here.
TEST_F(ArpeggiatorTest, ParametersInModuleOrder)
{
    ASSERT_EQ(mArp.GetNumParams(), 37u);
    EXPECT_EQ(Arpeggiator::kParameterCount, 37u);
    const std::map<uint32_t, std::string> names{{0, "Mode"},
                                                {13, "Swing"},
                                                {14, "OffOn"},
                                                {15, "Spread"},
                                                {20, "Gate"},
                                                {22, "BarRetrigRates"},
                                                {24, "Transpose"},
                                                {29, "MelodicPattern"},
                                                {33, "UserScale"},
                                                {35, "CurrentStepPhaseInRhythmicPattern"},
                                                {36, "CurrentMIDINote"}};
    for (const auto& [index, name] : names)
    {
        char text[96];
        dsp::ParamNameBuffer buffer(text, sizeof(text));
        mArp.GetParameterName(index, buffer);
        EXPECT_EQ(std::string(buffer.View()), "Arp_" + name);
    }
    // The defaults need a new object, since SetUp has already changed OffOn, MidiSync and
    // RateSynced on mArp.
    Arpeggiator fresh;
    EXPECT_EQ(fresh.GetParam(Arpeggiator::eParamMode).GetPlainValue(), 1.0f);
    EXPECT_EQ(fresh.GetParamNormalized(Arpeggiator::eParamControlRate), 1.0f);
    EXPECT_EQ(fresh.GetParamNormalized(Arpeggiator::eParamSppHardFollow), 1.0f);
    EXPECT_EQ(fresh.GetParam(Arpeggiator::eParamTranspose).GetPlainValue(), 0.0f);
    EXPECT_EQ(fresh.GetParam(Arpeggiator::eParamRepeatNote).GetPlainValue(), 1.0f);
    EXPECT_EQ(fresh.GetParam(Arpeggiator::eParamSpread).GetPlainValue(), 1.0f);
    EXPECT_EQ(fresh.GetParamNormalized(Arpeggiator::eParamGate), 1.0f);
    EXPECT_EQ(fresh.GetParam(Arpeggiator::eParamVelocityAmount).GetPlainValue(), 0.0f);
    // A discrete parameter that starts at 0 has one value more than its maximum: the 15 bar rates
    // are the values 0 to 14, and the 33 of PatternRepeat are 0 to 32.
    EXPECT_EQ(fresh.GetParam(Arpeggiator::eParamBarRetrigRates).GetValueCount(), 15.0f);
    EXPECT_EQ(fresh.GetParam(Arpeggiator::eParamStepRetrigRates).GetValueCount(), 16.0f);
    EXPECT_EQ(fresh.GetParam(Arpeggiator::eParamPitchScale).GetValueCount(), 15.0f);
    EXPECT_EQ(fresh.GetParam(Arpeggiator::eParamPatternRepeat).GetValueCount(), 33.0f);
    constexpr int32_t kLinear = dsp::ModuleParam::eKindLinear;
    constexpr int32_t kDiscrete = dsp::ModuleParam::eKindDiscrete;
    const Talvesk::Test::ExpectedParam expected[] = {
        {.index = 0, .name = "Mode", .plain = 1.0f},
        {.index = 11, .name = "ControlRate", .normalized = 1.0f},
        {.index = 12, .name = "SppHardFollow", .normalized = 1.0f},
        {.index = 14, .name = "OffOn", .kind = kDiscrete, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
        {.index = 15, .name = "Spread", .kind = kLinear, .min = 1.0f, .max = 5.0f, .plain = 1.0f},
        {.index = 16, .name = "Hold", .kind = kDiscrete, .min = 0.0f, .max = 1.0f, .plain = 0.0f},
        {.index = 17, .name = "HoldMode", .kind = kDiscrete, .min = 0.0f, .max = 1.0f},
        {.index = 18, .name = "AllowDuplicatedNotes", .kind = kDiscrete, .min = 0.0f, .max = 2.0f},
        {.index = 19,
         .name = "RepeatNote",
         .kind = kDiscrete,
         .min = 1.0f,
         .max = 4.0f,
         .plain = 1.0f},
        {.index = 20,
         .name = "Gate",
         .kind = kLinear,
         .min = 0.0f,
         .max = 1.0f,
         .normalized = 1.0f},
        {.index = 21, .name = "RetrigMode", .kind = kDiscrete, .min = 0.0f, .max = 3.0f},
        {.index = 22, .name = "BarRetrigRates", .kind = kDiscrete, .min = 0.0f, .max = 14.0f},
        {.index = 23, .name = "StepRetrigRates", .kind = kDiscrete, .min = 0.0f, .max = 15.0f},
        {.index = 24,
         .name = "Transpose",
         .kind = kDiscrete,
         .min = -36.0f,
         .max = 36.0f,
         .plain = 0.0f,
         .normalized = 0.5f},
        {.index = 25,
         .name = "VelocityAmount",
         .kind = kLinear,
         .min = -1.0f,
         .max = 1.0f,
         .plain = 0.0f},
        {.index = 26,
         .name = "RandomAmount",
         .kind = kLinear,
         .min = 0.0f,
         .max = 1.0f,
         .plain = 0.0f},
        {.index = 27,
         .name = "StartOffset",
         .kind = kDiscrete,
         .min = 0.0f,
         .max = 7.0f,
         .normalized = 0.0f},
        {.index = 28, .name = "ProgressMode", .kind = kDiscrete, .min = 0.0f, .max = 3.0f},
        {.index = 29, .name = "MelodicPattern", .kind = kDiscrete, .min = 0.0f, .max = 15.0f},
        {.index = 30, .name = "OctaveMode", .kind = kDiscrete, .min = 0.0f, .max = 2.0f},
        {.index = 31, .name = "PatternRepeat", .kind = kDiscrete, .min = 0.0f, .max = 32.0f},
        {.index = 32, .name = "PitchScale", .kind = kDiscrete, .min = 0.0f, .max = 14.0f},
        {.index = 33, .name = "UserScale", .kind = kDiscrete, .min = 0.0f, .max = 4095.0f},
        {.index = 34, .name = "ScaleRootNote", .kind = kDiscrete, .min = 0.0f, .max = 11.0f},
        {.index = 35,
         .name = "CurrentStepPhaseInRhythmicPattern",
         .kind = kLinear,
         .min = 0.0f,
         .max = 16.0f,
         .plain = 0.0f},
        {.index = 36, .name = "CurrentMIDINote", .kind = kDiscrete, .min = 0.0f, .max = 128.0f},
    };
    auto get = [&](uint32_t i) -> const dsp::ModuleParam& { return fresh.GetParam(i); };
    Talvesk::Test::ExpectParams(get, expected);
    Talvesk::Test::ExpectBuiltFromTable(get, dsp::kGeneratorParams);
    // The last argument is the index at which this table begins, right behind the generator's 14
    // entries.
    Talvesk::Test::ExpectBuiltFromTable(get, kArpeggiatorParams, 14);
    EXPECT_EQ(fresh.GetNumInputs(), 8);
    EXPECT_EQ(fresh.GetNumOutputs(), 0);
}

// Covers fifteen of the sixteen selectable values. The last one selects the random pattern, which
// has a test of its own.
TEST_F(ArpeggiatorTest, EveryPatternAtOneToSixNotes)
{
    for (uint32_t patternIndex = 0; patternIndex < 15; ++patternIndex)
    {
        // The parameter takes a position in this list, while the cycle table is keyed by the
        // identifier found there: value 0 is pattern 15 and value 3 is pattern 1.
        const int identifier = kSelectablePatterns[patternIndex];
        for (int n = 1; n <= 6; ++n)
        {
            Arpeggiator arp;
            ArpTransport transport(arp);
            transport.Start();
            transport.SetPlain(Arpeggiator::eParamMelodicPattern, static_cast<float>(patternIndex));
            // The keys are pressed in this unsorted order and sorted afterwards for the
            // expectation, which shows that positions count from the lowest pitch. For n = 3 the
            // keys are 65, 60 and 69, and pattern 2 with its cycle 2 0 2 1 gives 69, 60, 69, 65.
            std::vector<int> sorted(kPressOrder, kPressOrder + n);
            for (const int note : sorted)
                transport.Press(note);
            std::sort(sorted.begin(), sorted.end());

            const Ints& cycle = PatternCycles().at(identifier)[static_cast<size_t>(n - 1)];
            Ints expected;
            // Two rounds, so that the join from the last step of one cycle to the first of the
            // next is covered as well.
            for (int round = 0; round < 2; ++round)
                for (const int position : cycle)
                    expected.push_back(sorted[static_cast<size_t>(position)]);
            const Events events = transport.RunSteps(static_cast<int>(expected.size()));
            EXPECT_EQ(NotesPlayed(events), expected)
                << "pattern " << identifier << ", " << n << " notes";
            // One note per step, on the sixteenth grid.
            const Ints blocks = NoteOnBlocks(events);
            for (size_t i = 0; i < blocks.size(); ++i)
                EXPECT_EQ(blocks[i], static_cast<int>(i) * kBlocksPerStep);
        }
    }
}

// The order is not fixed, so both lists are sorted before they are compared. Exactly n steps are
// run for n keys: a key played twice would push another one out and the lists would differ.
TEST_F(ArpeggiatorTest, RandomPatternPlaysEachNoteOncePerCycle)
{
    for (int n = 1; n <= 6; ++n)
    {
        Arpeggiator arp;
        ArpTransport transport(arp);
        transport.Start();
        transport.SetPlain(Arpeggiator::eParamMelodicPattern, 15.0f);
        std::vector<int> keys(kPressOrder, kPressOrder + n);
        for (const int note : keys)
            transport.Press(note);
        const Ints played = NotesPlayed(transport.RunSteps(n));
        std::sort(keys.begin(), keys.end());
        Ints sortedPlayed = played;
        std::sort(sortedPlayed.begin(), sortedPlayed.end());
        EXPECT_EQ(sortedPlayed, keys) << n << " notes";
    }
}

// In a block where one note ends and another starts, the off comes first. An off made by the
// arpeggiator carries the velocity of its note, here 100, while the one caused by lifting the last
// key has the 0 of the key release.
TEST_F(ArpeggiatorTest, GateOneHoldsEachNoteUntilTheNextStep)
{
    Press({64, 60, 67});
    EXPECT_EQ(mTransport.Run(50), (Events{{0, "on 60 100"},
                                          {16, "off 60 100"},
                                          {16, "on 64 100"},
                                          {32, "off 64 100"},
                                          {32, "on 67 100"},
                                          {48, "off 67 100"},
                                          {48, "on 60 100"}}));
    // Blocks 0 to 49 have run, so the release arrives in block 50, two blocks into the step that
    // began at 48.
    Release({60, 64, 67});
    // The last key released stops the sounding note at once.
    EXPECT_EQ(mTransport.Run(40), (Events{{50, "off 60 0"}}));
    EXPECT_EQ(mTransport.Sounding().Count(), 0u);
}

// A step keeps the velocity and channel of its own key, and its off goes out on the same channel
// as its on; on another channel it would not end the note. Channel 0 is written without a suffix
// in the event text.
TEST_F(ArpeggiatorTest, StepsKeepTheKeysChannel)
{
    mTransport.Press(60, 90, 2);
    mTransport.Press(64, 91, 5);
    EXPECT_EQ(mTransport.Run(17), (Events{{0, "on 60 90 ch2"}, {16, "off 60 90 ch2"}, {16, "on 64 91 ch5"}}));
    mTransport.Release(60, 2);
    mTransport.Release(64, 5);
    EXPECT_EQ(mTransport.Run(1), (Events{{17, "off 64 0 ch5"}}));
}

TEST_F(ArpeggiatorTest, GridFollowDecidesWhereTheFirstStepFalls)
{
    struct Case
    {
        float hardFollow;
        Ints onBlocks;
    };
    // Following the song position, steps stay on the sixteenth grid; otherwise the arpeggio
    // starts at the key.
    const Case cases[] = {{1.0f, {16, 32, 48}}, {0.0f, {5, 21, 37}}};
    for (const Case& c : cases)
    {
        Arpeggiator arp;
        ArpTransport transport(arp);
        transport.Start();
        transport.Set(Arpeggiator::eParamSppHardFollow, c.hardFollow);
        // Moves the transport to block 5, off the sixteenth grid, before the key goes down.
        transport.Run(5);
        transport.Press(60);
        // 48 blocks from block 5 reach block 52, enough for three steps either way: the grid gives
        // 16, 32 and 48, the key itself 5, 21 and 37.
        EXPECT_EQ(NoteOnBlocks(transport.Run(48)), c.onBlocks) << "hard follow " << c.hardFollow;
    }
}

TEST_F(ArpeggiatorTest, GateEndsFallOnBlocks)
{
    struct Case
    {
        float gate;
        int offBlock; // within the step: the first block whose phase exceeds the gate
    };
    // The phase moves 1/16 per block.
    const Case cases[] = {{0.5f, 9}, {0.25f, 5}, {0.0f, 1}, {0.9f, 15}, {0.95f, 16}, {0.0625f, 2}};
    for (const Case& c : cases)
    {
        Arpeggiator arp;
        ArpTransport transport(arp);
        transport.Start();
        transport.Set(Arpeggiator::eParamGate, c.gate);
        transport.Press(60);
        transport.Press(64);
        const Events events = transport.RunSteps(3);
        Events expected;
        const int notes[] = {60, 64, 60};
        for (int step = 0; step < 3; ++step)
        {
            const int start = step * kBlocksPerStep;
            const std::string note = std::to_string(notes[step]);
            // A note that fills its step ends in the block where the next one starts, before the
            // new on. The first step has no predecessor, and the third note is still sounding when
            // the run ends.
            if (step > 0 && c.offBlock == kBlocksPerStep)
                expected.push_back({start, "off " + std::to_string(notes[step - 1]) + " 100"});
            expected.push_back({start, "on " + note + " 100"});
            if (c.offBlock < kBlocksPerStep)
                expected.push_back({start + c.offBlock, "off " + note + " 100"});
        }
        EXPECT_EQ(events, expected) << "gate " << c.gate;
        EXPECT_FLOAT_EQ(arp.GetGateLength(), c.gate);
    }
}

// 0.25 from the parameter and 0.25 from the input make a gate of 0.5, which ends the note in block
// 9. The parameter alone would end it in block 5.
TEST_F(ArpeggiatorTest, GateModulationAddsToTheGate)
{
    mTransport.Set(Arpeggiator::eParamGate, 0.25f);
    mTransport.Modulate(Arpeggiator::eInputGate, 0.25f);
    Press({60});
    EXPECT_EQ(mTransport.Run(16), (Events{{0, "on 60 100"}, {9, "off 60 100"}}));
}

TEST_F(ArpeggiatorTest, CurrentNoteFollowsThePlayingNote)
{
    mTransport.Set(Arpeggiator::eParamGate, 0.5f);
    EXPECT_EQ(mTransport.Run(1).size(), 0u);
    EXPECT_EQ(CurrentNote(), 128.0f); // no note sounding
    // Block 0 has passed, so the key waits for the grid and starts at block 16, the last of the
    // sixteen blocks run next.
    Press({62});
    mTransport.Run(16);
    mTransport.Run(1);
    EXPECT_EQ(CurrentNote(), 62.0f);
    // These seven blocks end with block 24, where the phase equals the gate of 0.5 and the note
    // still sounds. Block 25 exceeds it and the value returns to 128.
    mTransport.Run(7);
    EXPECT_EQ(CurrentNote(), 62.0f);
    mTransport.Run(1);
    EXPECT_EQ(CurrentNote(), 128.0f); // no note sounding
    EXPECT_EQ(mArp.GetParam(Arpeggiator::eParamCurrentStepPhaseInRhythmicPattern).GetPlainValue(),
              16.0f);
}

TEST_F(ArpeggiatorTest, VelocityShaping)
{
    struct Case
    {
        float amount;
        int keyVelocity;
        int expected;
    };
    // A positive amount moves the velocity towards 127 by that share of the distance, a negative
    // one towards 1. For 101 and 0.5 that is 101 + 0.5 * 26 = 114, and for -0.5 it is 101 - 0.5 *
    // 100 = 51. The lower end is 1 because MIDI reads a note-on with velocity 0 as a note-off.
    const Case cases[] = {{1.0f, 100, 127}, {-1.0f, 100, 1},  {0.0f, 100, 100}, {0.0f, 1, 1},
                          {0.5f, 101, 114}, {-0.5f, 101, 51}, {1.0f, 1, 127},   {0.0f, 127, 127}};
    for (const Case& c : cases)
    {
        Arpeggiator arp;
        ArpTransport transport(arp);
        transport.Start();
        transport.SetPlain(Arpeggiator::eParamVelocityAmount, c.amount);
        transport.Press(60, c.keyVelocity);
        const Events events = transport.Run(1);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].text, "on 60 " + std::to_string(c.expected))
            << c.amount << " " << c.keyVelocity;
    }
}

// The offset counts played steps, repeats included. Divided by the repeat count it gives the steps
// to skip, and the remainder gives the repeats already used up. In the last row 1 / 2 is 0 with
// remainder 1, so C sounds once and the notes after it twice.
TEST_F(ArpeggiatorTest, RepeatsAndStartOffset)
{
    struct Case
    {
        int repeat;
        int offset;
        Ints expected;
    };
    // Over C E G, up.
    const Case cases[] = {
        {3, 0, {60, 60, 60, 64, 64, 64, 67, 67, 67, 60}},
        // Three played steps of offset with three repeats: one step later.
        {3, 3, {64, 64, 64, 67, 67, 67, 60, 60, 60, 64}},
        {1, 2, {67, 60, 64, 67, 60}},
        // Four played steps: one step later and one repeat into it.
        {3, 4, {64, 64, 67, 67, 67, 60, 60, 60, 64}},
        {2, 1, {60, 64, 64, 67, 67, 60, 60}},
    };
    for (const Case& c : cases)
    {
        Arpeggiator arp;
        ArpTransport transport(arp);
        transport.Start();
        transport.SetPlain(Arpeggiator::eParamRepeatNote, static_cast<float>(c.repeat));
        transport.SetPlain(Arpeggiator::eParamStartOffset, static_cast<float>(c.offset));
        for (const int note : {64, 60, 67})
            transport.Press(note);
        EXPECT_EQ(NotesPlayed(transport.RunSteps(static_cast<int>(c.expected.size()))), c.expected)
            << "repeat " << c.repeat << " offset " << c.offset;
    }
}

TEST_F(ArpeggiatorTest, PatternRepeatStopsAfterItsCycles)
{
    mTransport.SetPlain(Arpeggiator::eParamPatternRepeat, 2.0f);
    Press({60, 64, 67});
    // Six notes fill two cycles of three; the other six steps of the run bring no note-on.
    const Events events = mTransport.RunSteps(12);
    EXPECT_EQ(NotesPlayed(events), (Ints{60, 64, 67, 60, 64, 67}));
    // The last note holds with a gate of 1 until the keys go up.
    EXPECT_EQ(mTransport.Sounding().Notes(), Ints{67});
    Release({60, 64, 67});
    mTransport.Run(4);
    EXPECT_EQ(mTransport.Sounding().Count(), 0u);
    // A new key starts the pattern again.
    const int next = ((mTransport.Block() / kBlocksPerStep) + 1) * kBlocksPerStep;
    // Going to the next step boundary, from block 196 to 208, lets the new keys start in the block
    // they arrive in. The six steps that follow show both a fresh count of two cycles and the stop
    // after them.
    mTransport.Run(next - mTransport.Block());
    Press({62, 65});
    EXPECT_EQ(NotesPlayed(mTransport.RunSteps(6)), (Ints{62, 65, 62, 65}));
}

// The transposition makes the sounding pitches differ from both keys: 64 sounds as 69. The off has
// to name 69, the pitch that was sent, or that note would hang.
TEST_F(ArpeggiatorTest, ExhaustedPatternStopsItsLastNoteWhenSwitchedOff)
{
    mTransport.SetPlain(Arpeggiator::eParamPatternRepeat, 1.0f);
    mTransport.SetPlain(Arpeggiator::eParamTranspose, 5.0f);
    Press({60, 64});
    EXPECT_EQ(NotesPlayed(mTransport.RunSteps(4)), (Ints{65, 69}));
    EXPECT_TRUE(mTransport.Sounding().IsSounding(69));
    mTransport.Set(Arpeggiator::eParamOffOn, 0.0f);
    // Off: the held keys sound as themselves, and the transposed last note stops.
    EXPECT_EQ(mTransport.Run(1),
              (Events{{64, "off 69 100"}, {64, "on 60 100"}, {64, "on 64 100"}}));
    Release({60, 64});
    mTransport.Run(1);
    EXPECT_EQ(mTransport.Sounding().Count(), 0u);
}

TEST_F(ArpeggiatorTest, ProgressModes)
{
    struct Case
    {
        int mode;
        Ints expected;
    };
    // Sorted, the keys are 60, 64, 67 and 72. Modes 2 and 3 turn without repeating the end note,
    // so their period is six steps rather than eight.
    const Case cases[] = {
        {0, {60, 64, 67, 72, 60, 64}},
        {1, {72, 67, 64, 60, 72, 67}},
        {2, {60, 64, 67, 72, 67, 64, 60, 64}},
        {3, {72, 67, 64, 60, 64, 67, 72, 67}},
    };
    for (const Case& c : cases)
    {
        Arpeggiator arp;
        ArpTransport transport(arp);
        transport.Start();
        transport.SetPlain(Arpeggiator::eParamProgressMode, static_cast<float>(c.mode));
        for (const int note : {67, 60, 72, 64})
            transport.Press(note);
        EXPECT_EQ(NotesPlayed(transport.RunSteps(static_cast<int>(c.expected.size()))), c.expected)
            << "mode " << c.mode;
    }
}

TEST_F(ArpeggiatorTest, SpreadAddsOctaves)
{
    mTransport.SetPlain(Arpeggiator::eParamSpread, 2.0f);
    Press({64, 60});
    // The fifth step wraps, which shows that the sequence is four steps long: two keys and their
    // copies an octave up.
    EXPECT_EQ(NotesPlayed(mTransport.RunSteps(5)), (Ints{60, 64, 72, 76, 60}));
    EXPECT_EQ(mArp.GetSpreadOctaves(), 2u);
    // A spread change takes effect at the next step.
    mTransport.SetPlain(Arpeggiator::eParamSpread, 1.0f);
    // Checked by pitch only: 72 and 76 may no longer appear, while the place from which the
    // arpeggio goes on is left open.
    const Ints after = NotesPlayed(mTransport.RunSteps(3));
    for (const int note : after)
        EXPECT_TRUE(note == 60 || note == 64) << note;
}

TEST_F(ArpeggiatorTest, TransposeAndScale)
{
    struct Case
    {
        int scale;
        int userMask;
        int root;
        int transpose;
        int key;
        int expected;
    };
    // Transposition comes first, then the fit to the scale, counted from the root. The row with
    // key 63 depends on that order: fitting first would give 62 and then 63, not 64. In the last
    // row 62 lies 57 above the root 5, four octaves and class 9; the class becomes 7 and the
    // result is 48 + 7 + 5 = 60.
    const Case cases[] = {
        {1, 0, 0, 0, 61, 60},                           // C major: C sharp rounds down
        {1, 0, 2, 0, 61, 61},                           // D major: C sharp is in it
        {0, 0, 0, 12, 60, 72},   {0, 0, 0, -36, 20, 0}, // clamped at the bottom
        {0, 0, 0, 36, 110, 127},                        // and at the top
        {1, 0, 0, 1, 63, 64},    // transposed first, then fitted: 64 is in C major
        {14, 129, 0, 0, 65, 67}, // user scale root and fifth: F goes to G
        {14, 129, 0, 0, 70, 72}, // B flat rounds up to the next root
        {13, 0, 5, 0, 62, 60},   // root and fifth on F: D goes down to C
    };
    for (const Case& c : cases)
    {
        Arpeggiator arp;
        ArpTransport transport(arp);
        transport.Start();
        transport.SetPlain(Arpeggiator::eParamPitchScale, static_cast<float>(c.scale));
        transport.SetPlain(Arpeggiator::eParamUserScale, static_cast<float>(c.userMask));
        transport.SetPlain(Arpeggiator::eParamScaleRootNote, static_cast<float>(c.root));
        transport.SetPlain(Arpeggiator::eParamTranspose, static_cast<float>(c.transpose));
        transport.Press(c.key);
        EXPECT_EQ(NotesPlayed(transport.Run(1)), Ints{c.expected})
            << "scale " << c.scale << " root " << c.root << " key " << c.key;
    }
}

// The parameter stays at its default of 0 semitones and the whole octave comes from the input. 73
// is the number of values from -36 to 36, both ends included.
TEST_F(ArpeggiatorTest, TransposeModulationMovesByItsOffset)
{
    // The input adds to the normalised value: 1/73 of the range is one semitone.
    mTransport.Modulate(Arpeggiator::eInputTranspose, 12.0f / 73.0f);
    Press({60});
    EXPECT_EQ(NotesPlayed(mTransport.Run(1)), Ints{72});
}

TEST_F(ArpeggiatorTest, OffPassesNotesAndSwitchingMovesTheKeysOver)
{
    mTransport.Set(Arpeggiator::eParamOffOn, 0.0f);
    Press({60, 64});
    // A controller message goes in with the keys; the expected list holds the two note-ons alone.
    mTransport.Input().PushChannelMessage(0xB0, 1, 20);
    EXPECT_EQ(mTransport.Run(8), (Events{{0, "on 60 100"}, {0, "on 64 100"}}));
    mTransport.Set(Arpeggiator::eParamOffOn, 1.0f);
    // On: the passed-through keys stop, the arpeggio starts at the next step.
    EXPECT_EQ(mTransport.Run(32), (Events{{8, "off 60 100"},
                                          {8, "off 64 100"},
                                          {16, "on 60 100"},
                                          {32, "off 60 100"},
                                          {32, "on 64 100"}}));
    mTransport.Set(Arpeggiator::eParamOffOn, 0.0f);
    // This is block 40, in the middle of the step that plays 64. The off for the arpeggio's 64 has
    // to come before the on for the key 64: in the reverse order it would end the key's note as
    // soon as it started.
    EXPECT_EQ(mTransport.Run(1),
              (Events{{40, "off 64 100"}, {40, "on 60 100"}, {40, "on 64 100"}}));
    Release({60, 64});
    EXPECT_EQ(mTransport.Run(1), (Events{{41, "off 60 0"}, {41, "off 64 0"}}));
    EXPECT_EQ(mTransport.Sounding().Count(), 0u);
}

TEST_F(ArpeggiatorTest, HoldLatchesAndANewKeyReplacesTheLatch)
{
    mTransport.Set(Arpeggiator::eParamHold, 1.0f);
    Press({60, 64, 67});
    mTransport.Run(20);
    Release({60, 64, 67});
    mTransport.Run(80);
    // The latched keys are all up by now, so the new key starts a latch of its own and 60, 64 and
    // 67 are gone. Block 100 lies inside a step; the next three begin at 112, 128 and 144.
    Press({62});
    const Events later = mTransport.RunSteps(3);
    EXPECT_EQ(NotesPlayed(later), (Ints{62, 62, 62}));
    // Hold off: no key is down, the playing note stops.
    mTransport.Set(Arpeggiator::eParamHold, 0.0f);
    // Both changes meet in the next block: the hold is off and the last key is up, so nothing is
    // left to play.
    Release({62});
    mTransport.Run(1);
    EXPECT_EQ(mTransport.Sounding().Count(), 0u);
}

TEST_F(ArpeggiatorTest, HoldKeepsTheArpeggioAfterRelease)
{
    mTransport.Set(Arpeggiator::eParamHold, 1.0f);
    Press({60, 64, 67});
    Ints played = NotesPlayed(mTransport.Run(20));
    Release({60, 64, 67});
    // 20 and 108 blocks make 128, eight steps in all, two of them before the release. The joined
    // list has to run on without a gap or a restart.
    const Ints more = NotesPlayed(mTransport.Run(108));
    played.insert(played.end(), more.begin(), more.end());
    EXPECT_EQ(played, (Ints{60, 64, 67, 60, 64, 67, 60, 64}));
}

TEST_F(ArpeggiatorTest, HoldModeAddsNewKeysToTheLatch)
{
    mTransport.Set(Arpeggiator::eParamHold, 1.0f);
    mTransport.SetPlain(Arpeggiator::eParamHoldMode, 1.0f);
    Press({60, 67});
    mTransport.Run(20);
    Release({60, 67});
    mTransport.Run(12);
    // After 32 blocks C and G have sounded once each. With E sorted in, G moves from index 1 to 2;
    // the place follows G, so the next step wraps to C, where counting on from the old index would
    // repeat G.
    Press({64});
    // E joins between C and G; the arpeggio goes on after G.
    EXPECT_EQ(NotesPlayed(mTransport.RunSteps(4)), (Ints{60, 64, 67, 60}));
    EXPECT_TRUE(mArp.IsHoldAddMode());
}

// Pitch 60 is started twice here, so it needs two offs: one when the hold goes off, for the copy
// whose key is already up, and one when the second press is released. The offs caused by the hold
// carry the note's velocity of 100; the key's own release passes with its 0.
TEST_F(ArpeggiatorTest, HoldWithTheArpeggiatorOffIsASustainPedal)
{
    mTransport.Set(Arpeggiator::eParamOffOn, 0.0f);
    mTransport.SetPlain(Arpeggiator::eParamAllowDuplicatedNotes, 2.0f);
    mTransport.Set(Arpeggiator::eParamHold, 1.0f);
    Press({60, 64});
    EXPECT_EQ(mTransport.Run(1), (Events{{0, "on 60 100"}, {0, "on 64 100"}}));
    Release({60, 64});
    EXPECT_TRUE(mTransport.Run(1).empty());
    // 60 again, held this time: a second copy while its first one is sustained.
    Press({60});
    EXPECT_EQ(mTransport.Run(1), (Events{{2, "on 60 100"}}));
    mTransport.Set(Arpeggiator::eParamHold, 0.0f);
    // Released by the pedal: 64, and the copy of 60 beyond the one still down.
    EXPECT_EQ(mTransport.Run(1), (Events{{3, "off 64 100"}, {3, "off 60 100"}}));
    Release({60});
    EXPECT_EQ(mTransport.Run(1), (Events{{4, "off 60 0"}}));
}

TEST_F(ArpeggiatorTest, StepRetriggerRestartsEveryNSteps)
{
    mTransport.SetPlain(Arpeggiator::eParamRetrigMode, 2.0f);
    mTransport.SetPlain(Arpeggiator::eParamStepRetrigRates, 1.0f); // two steps
    Press({60, 64, 67});
    // With a restart every two steps the third key, 67, is not reached.
    EXPECT_EQ(NotesPlayed(mTransport.RunSteps(7)), (Ints{60, 64, 60, 64, 60, 64, 60}));
}

TEST_F(ArpeggiatorTest, KeyRetriggerRestartsAtTheNextStep)
{
    mTransport.SetPlain(Arpeggiator::eParamRetrigMode, 3.0f);
    Press({60, 64, 67});
    Ints played = NotesPlayed(mTransport.Run(20));
    // The steps at blocks 0 and 16 have played 60 and 64. Without the retrigger 67 would come
    // next; the new key makes the step at 32 begin again at 60, and 69 then plays in its sorted
    // place.
    Press({69});
    const Ints more = NotesPlayed(mTransport.RunSteps(5));
    played.insert(played.end(), more.begin(), more.end());
    EXPECT_EQ(played, (Ints{60, 64, 60, 64, 67, 69, 60}));
}

TEST_F(ArpeggiatorTest, BarRetriggerRestartsOnBarBoundaries)
{
    struct Case
    {
        int barIndex;
        Ints expected;
    };
    // A bar is four beats here, sixteen steps, so the period in steps is sixteen times the bar
    // fraction. With half a bar the five notes play once and the second pass is cut off after
    // three: 60 62 64 65 67 60 62 64, then 60 again.
    const Case cases[] = {
        // A sixteenth of a bar is one step: the first note every time.
        {0, {60, 60, 60, 60, 60}},
        // Three sixteenths of a bar: three steps.
        {2, {60, 62, 64, 60, 62, 64, 60, 62, 64, 60}},
        // A quarter of a bar: four steps.
        {3, {60, 62, 64, 65, 60, 62, 64, 65, 60, 62}},
        // Half a bar: eight steps of five notes.
        {5, {60, 62, 64, 65, 67, 60, 62, 64, 60, 62, 64, 65, 67, 60, 62, 64, 60}},
    };
    for (const Case& c : cases)
    {
        Arpeggiator arp;
        ArpTransport transport(arp);
        transport.Start();
        transport.SetPlain(Arpeggiator::eParamRetrigMode, 1.0f);
        transport.SetPlain(Arpeggiator::eParamBarRetrigRates, static_cast<float>(c.barIndex));
        for (const int note : {62, 65, 60, 67, 64})
            transport.Press(note);
        const Events events = transport.RunSteps(static_cast<int>(c.expected.size()));
        EXPECT_EQ(NotesPlayed(events), c.expected) << "bar index " << c.barIndex;
        // Every note stops before the next one starts.
        EXPECT_LE(transport.Sounding().Count(), 1u);
    }
}

TEST_F(ArpeggiatorTest, OffGridBarPeriodReachesTheBarClockAsReported)
{
    // Bar periods in bars, and the straight, triplet and dotted length factors.
    const float kBarPeriods[] = {1.0f / 16, 0.125f, 3.0f / 16, 0.25f, 0.375f, 0.5f, 0.75f, 0.875f,
                                 1.0f,      1.5f,   2.0f,      3.0f,  4.0f,   8.0f, 16.0f};
    const float kTypeFactors[] = {1.0f, 2.0f / 3.0f, 1.5f};
    // 0.031 is less than half of 1/15, so the sweep reaches each of the 15 rates, also at
    // positions between their exact values. Rate and type get the same number and so change in one
    // pass.
    for (float normalized = 0.0f; normalized <= 1.0f; normalized += 0.031f)
    {
        mTransport.Set(Arpeggiator::eParamBarRetrigRates, normalized);
        mTransport.Set(Arpeggiator::eParamRateSyncedType, normalized);
        mTransport.SetPlain(Arpeggiator::eParamRetrigMode, 1.0f);
        // One block is run so that the new settings take effect before the bar clock is read.
        mTransport.Run(1);
        const float index = mArp.GetParam(Arpeggiator::eParamBarRetrigRates).GetPlainValue();
        dsp::BarReseter& clock = mArp.GetBarClock();
        EXPECT_EQ(clock.GetParam(dsp::IGenerator::eParamRateSynced).GetPlainValue(), index)
            << normalized;
        // Fatal, because the index is used to read the table in the next line.
        ASSERT_LT(index, 15.0f);
        EXPECT_EQ(clock.GetCurrentRate(), kBarPeriods[static_cast<size_t>(index)]) << normalized;
        const float type = mArp.GetParam(Arpeggiator::eParamRateSyncedType).GetPlainValue();
        ASSERT_LT(type, 3.0f);
        EXPECT_EQ(mArp.GetSyncFactor(), kTypeFactors[static_cast<size_t>(type)]) << normalized;
    }
}

// In the first row the steps at blocks 0 to 64 have played C three times and E twice, so one
// repeat is open; it is spent on C, and G follows three times. In the second row the step at 80
// has used the last repeat, and the next step goes straight to G.
TEST_F(ArpeggiatorTest, KeyReleasedDuringRepeatsStopsAtTheNextStep)
{
    struct Case
    {
        const char* name;
        int blocksBefore; // the release comes in the last of them
        Ints before;
        Ints after;
    };
    // Three repeats over C E G, E released while its step plays. Without E the sequence stands
    // on C, so that its next step is G.
    const Case cases[] = {
        {"one repeat left: played first, on the step the sequence now stands on",
         70,
         {60, 60, 60, 64, 64},
         {60, 67, 67, 67, 60, 60, 60, 67, 67}},
        {"no repeat left: the next step at once",
         86,
         {60, 60, 60, 64, 64, 64},
         {67, 67, 67, 60, 60, 60, 67, 67, 67}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Arpeggiator arp;
        ArpTransport transport(arp);
        transport.Start();
        transport.SetPlain(Arpeggiator::eParamRepeatNote, 3.0f);
        for (const int note : {60, 64, 67})
            transport.Press(note);
        EXPECT_EQ(NotesPlayed(transport.Run(c.blocksBefore)), c.before);
        transport.Release(64);
        // Still sounding until the next step.
        const int next = (c.blocksBefore / kBlocksPerStep + 1) * kBlocksPerStep;
        // The integer division finds the next step boundary, 80 for 70 and 96 for 86. Until then
        // no event may appear: lifting one of several keys does not cut the sounding note.
        EXPECT_TRUE(transport.Run(next - c.blocksBefore).empty());
        EXPECT_TRUE(transport.Sounding().IsSounding(64));
        EXPECT_EQ(NotesPlayed(transport.RunSteps(static_cast<int>(c.after.size()))), c.after);
        EXPECT_FALSE(transport.Sounding().IsSounding(64));
    }
}

TEST_F(ArpeggiatorTest, KeyBackBeforeTheNextStepKeepsRepeating)
{
    mTransport.SetPlain(Arpeggiator::eParamRepeatNote, 3.0f);
    Press({60, 64, 67});
    mTransport.Run(70);
    Release({64});
    mTransport.Run(5);
    // E comes back at block 75, before the step at 80. Its two repeats already played still count,
    // so it sounds once more and then G takes its three.
    Press({64});
    EXPECT_EQ(NotesPlayed(mTransport.RunSteps(5)), (Ints{64, 67, 67, 67, 60}));
    // Release and press cancel out: three held keys, with no second entry for 64.
    EXPECT_EQ(mArp.GetHeldKeys().Size(), 3u);
}

TEST_F(ArpeggiatorTest, RestartAtANewLatchStopsANoteLeftSounding)
{
    // Exhausted with hold on: the last note holds; a new first key restarts and stops it.
    mTransport.SetPlain(Arpeggiator::eParamPatternRepeat, 1.0f);
    mTransport.Set(Arpeggiator::eParamHold, 1.0f);
    mTransport.SetPlain(Arpeggiator::eParamTranspose, 3.0f);
    Press({60, 64});
    // The single cycle plays 63 at block 0 and 67 at block 16, and 67 then holds because the gate
    // is 1. Both keys are lifted at block 40, so 62 at block 48 is the first key of a new latch.
    mTransport.Run(40);
    Release({60, 64});
    mTransport.Run(8);
    EXPECT_TRUE(mTransport.Sounding().IsSounding(67));
    Press({62});
    mTransport.Run(16);
    // 67 is the key 64 plus three semitones. The old note has to stop under the pitch that was
    // sent, and the new key sounds as 65.
    EXPECT_FALSE(mTransport.Sounding().IsSounding(67));
    EXPECT_TRUE(mTransport.Sounding().IsSounding(65));
}

TEST_F(ArpeggiatorTest, ResetStopsWhatSoundsInTheNextBlock)
{
    Press({60, 64});
    mTransport.Run(20);
    // Called between two blocks, so the off for the sounding 64 comes out in the next one, block
    // 20. The keys have not been released, but they are forgotten and none of them is left to
    // play.
    mArp.Reconfigure(true);
    EXPECT_EQ(mTransport.Run(1), (Events{{20, "off 64 100"}}));
    EXPECT_EQ(mTransport.Sounding().Count(), 0u);
    EXPECT_TRUE(mArp.GetHeldKeys().IsEmpty());
    EXPECT_TRUE(mArp.GetNotes().IsEmpty());
}

TEST_F(ArpeggiatorTest, RandomnessStaysInsideTheSpreadAndTheVelocityRange)
{
    mTransport.SetPlain(Arpeggiator::eParamSpread, 3.0f);
    mTransport.SetPlain(Arpeggiator::eParamRandomAmount, 1.0f);
    mTransport.Set(Arpeggiator::eParamGate, 0.5f);
    Press({60, 64, 67});
    const Events events = mTransport.RunSteps(200);
    std::set<int> notes;
    std::set<int> gates;
    int onBlock = -1;
    for (const TimedEvent& event : events)
    {
        if (event.text.rfind("on ", 0) == 0)
        {
            const int note = std::stoi(event.text.substr(3));
            // The search for a space starts at index 3, behind the word "on" and its space, so it
            // finds the one between note and velocity; in "on 60 100" that is index 5.
            const int velocity = std::stoi(event.text.substr(event.text.find(' ', 3) + 1));
            // Randomness may move a note by octaves but not out of the chord: classes 0, 4 and 7
            // are C, E and G, and three octaves from 60 end below 96.
            EXPECT_TRUE(note % 12 == 0 || note % 12 == 4 || note % 12 == 7) << note;
            EXPECT_GE(note, 60);
            EXPECT_LT(note, 96);
            EXPECT_GE(velocity, 1);
            EXPECT_LE(velocity, 127);
            notes.insert(note);
            onBlock = event.block;
        }
        else if (onBlock >= 0)
        {
            gates.insert(event.block - onBlock);
            // Cleared so that one on is paired with one off; an off with no on before it is
            // skipped.
            onBlock = -1;
        }
    }
    // Three keys in three octaves make nine pitches, and 200 steps with the fixed seed have to
    // reach them all.
    EXPECT_EQ(notes.size(), 9u);
    EXPECT_GT(gates.size(), 2u);
    EXPECT_EQ(mTransport.Sounding().Count() <= 1u, true);
}

TEST_F(ArpeggiatorTest, BlocksDoNotAllocate)
{
    if (!::Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable";
    mTransport.SetPlain(Arpeggiator::eParamSpread, 4.0f);
    mTransport.SetPlain(Arpeggiator::eParamRandomAmount, 0.7f);
    mTransport.SetPlain(Arpeggiator::eParamRepeatNote, 2.0f);
    mTransport.SetPlain(Arpeggiator::eParamRetrigMode, 1.0f);
    mTransport.Set(Arpeggiator::eParamGate, 0.4f);
    // One block runs before counting starts, so that work done on the first block after these
    // settings is left out.
    mTransport.Run(1);
    // The blocks are driven by hand and not through the transport, whose Run collects lists of
    // strings that would be counted too.
    dsp::ModuleProcessContext context;
    context.numFrames = test::kArpBlock;
    context.tempo = test::kArpTempo;
    context.isPlaying = 1;
    Processor::MidiEventQueue input;
    context.midiIn = &input;
    ::Talvesk::Test::ScopedAllocationCheck check;
    for (int block = 0; block < 2000; ++block)
    {
        input.Clear();
        if (block % 40 == 0)
            test::PushNoteOn(input, 48 + (block / 40) % 30);
        // Releases lag three presses behind, so several keys are down at once: round 5 presses 53
        // and releases 50, the key of round 2. The first three releases name keys that were not
        // pressed, and these must not allocate either.
        if (block % 40 == 20)
            test::PushNoteOff(input, 48 + (block / 40) % 30 - 3);
        // Integer division makes the pattern value 0, 3, 6 and 9 in turn. The changes at blocks
        // 500, 1000 and 1500 come while keys are held.
        if (block % 500 == 0)
            mArp.SetParamValue(Arpeggiator::eParamMelodicPattern,
                               static_cast<float>((block / 500) * 3 % 16));
        context.songPosition = static_cast<float>(block) / test::kBlocksPerBeat;
        dsp::RunModuleBlock(mArp, context);
    }
    EXPECT_EQ(check.Count(), 0u);
}

// --- The pattern-mode adapter ------------------------------------------------------------------

class ArpLegacyAdapterTest : public ::testing::Test
{
protected:
    // One step runs without keys, which puts the press at block 16, on the grid. The keys go down
    // as 64, 60, 67: this order neither rises nor falls, so the up, down and as-played results all
    // differ.
    Ints Play(LegacyArpeggiatorAdapter& ioArp, int inPattern, int inSteps)
    {
        ArpTransport transport(ioArp);
        transport.Start();
        transport.SetPlain(LegacyArpeggiatorAdapter::eParamPattern, static_cast<float>(inPattern));
        transport.Run(kBlocksPerStep);
        for (const int note : {64, 60, 67})
            transport.Press(note);
        return NotesPlayed(transport.RunSteps(inSteps));
    }
};

TEST_F(ArpLegacyAdapterTest, ParametersAfterTheArpeggiators)
{
    LegacyArpeggiatorAdapter arp;
    // The 37 parameters of the arpeggiator plus the adapter's Pattern at index 37. MelodicPattern
    // keeps its index but offers 2 values instead of 16.
    ASSERT_EQ(arp.GetNumParams(), 38u);
    constexpr int32_t kDiscrete = dsp::ModuleParam::eKindDiscrete;
    // Two selectable melodic patterns, octaves after the pattern, seven modes.
    const Talvesk::Test::ExpectedParam expected[] = {
        {.index = 29, .name = "MelodicPattern", .kind = kDiscrete, .min = 0.0f, .max = 1.0f},
        {.index = 30, .name = "OctaveMode", .plain = 1.0f},
        {.index = 37,
         .name = "Pattern",
         .kind = kDiscrete,
         .min = 0.0f,
         .max = 6.0f,
         .plain = 0.0f},
    };
    auto get = [&](uint32_t i) -> const dsp::ModuleParam& { return arp.GetParam(i); };
    Talvesk::Test::ExpectParams(get, expected);
    Talvesk::Test::ExpectBuiltFromTable(get, kLegacyArpeggiatorParams, 37);
}

TEST_F(ArpLegacyAdapterTest, PatternModes)
{
    struct Case
    {
        int pattern;
        Ints expected;
    };
    // In order: up, down, as played, as played backwards, up-down with the end notes repeated, and
    // up-down without. The last two part at the fourth step, where one plays 67 again and the
    // other 64.
    const Case cases[] = {
        {0, {60, 64, 67, 60, 64}},
        {1, {67, 64, 60, 67, 64}},
        {2, {64, 60, 67, 64, 60}},
        {3, {67, 60, 64, 67, 60}},
        {4, {60, 64, 67, 67, 64, 60, 60, 64, 67}},
        {5, {60, 64, 67, 64, 60, 64, 67}},
    };
    for (const Case& c : cases)
    {
        LegacyArpeggiatorAdapter arp;
        EXPECT_EQ(Play(arp, c.pattern, static_cast<int>(c.expected.size())), c.expected)
            << "pattern " << c.pattern;
    }
}

TEST_F(ArpLegacyAdapterTest, RandomModeDrawsFromTheHeldKeys)
{
    LegacyArpeggiatorAdapter arp;
    const Ints played = Play(arp, 6, 60);
    ASSERT_EQ(played.size(), 60u);
    const std::set<int> distinct(played.begin(), played.end());
    // Comparing the sets asks for two things: no pitch from outside the held keys, and none of the
    // three missing after 60 steps.
    EXPECT_EQ(distinct, (std::set<int>{60, 64, 67}));
    EXPECT_TRUE(arp.IsRandomOrder());
}

TEST_F(ArpLegacyAdapterTest, InstrumentTableSelectsTheDownPattern)
{
    LegacyArpeggiatorAdapter arp;
    // The table maps values of the Pattern parameter to modes, and its length becomes the value
    // count. Value 1 picks entry 7, which plays downwards, and value 3 picks entry 2, the
    // as-played order that mode 2 has in the test above.
    static constexpr int32_t kTable[] = {0, 7, 5, 2, 6};
    arp.SetPatternTable(kTable);
    EXPECT_EQ(arp.GetParam(LegacyArpeggiatorAdapter::eParamPattern).GetValueCount(), 5.0f);
    EXPECT_EQ(Play(arp, 1, 4), (Ints{67, 64, 60, 67}));
    EXPECT_EQ(arp.GetParam(Arpeggiator::eParamMelodicPattern).GetPlainValue(), 1.0f);
    // A second adapter is needed because the first still has its keys down: Play presses them and
    // does not release them.
    LegacyArpeggiatorAdapter second;
    second.SetPatternTable(kTable);
    EXPECT_EQ(Play(second, 3, 3), (Ints{64, 60, 67}));
}

TEST_F(ArpLegacyAdapterTest, ConstructionDefaults)
{
    LegacyArpeggiatorAdapter arp;
    EXPECT_EQ(arp.GetNumParams(), 38u);
    char text[64];
    dsp::ParamNameBuffer name(text, sizeof(text));
    arp.GetParameterName(LegacyArpeggiatorAdapter::eParamPattern, name);
    EXPECT_EQ(std::string(name.View()), "Arp_Pattern");
    EXPECT_EQ(arp.GetParam(LegacyArpeggiatorAdapter::eParamPattern).GetValueCount(), 7.0f);
    EXPECT_EQ(arp.GetParam(Arpeggiator::eParamMelodicPattern).GetValueCount(), 2.0f);
    EXPECT_EQ(arp.GetParam(Arpeggiator::eParamOctaveMode).GetPlainValue(), 1.0f);
    EXPECT_EQ(arp.GetPatternGenerator().GetPatternCount(), 2u);
    // Identifier 16 is the falling order, so the second of the two melodic patterns plays the
    // notes from the top down.
    EXPECT_EQ(arp.GetPatternGenerator().GetPatternIdentifier(1), 16);
}
// With the transport stopped the clock runs on its own; its blocks without notes in go the
// steady way. Latched and running, with its gate modulated, switched off while sounding and on
// again, free-running or synced, it plays what the one run by the protocol plays, block for
// block, and its clock stands where that one's stands, also when its blocks at rest go several
// at a time.
TEST(ArpeggiatorSteadyBlocks, StoppedTransportPlaysTheSameNotesAsTheProtocol)
{
    // A run of 1 takes the steady way block by block; 7 and 11 are the largest groups allowed
    // while the output is at rest.
    for (const auto& [synced, run] :
         {std::pair{true, 1}, std::pair{false, 1}, std::pair{true, 7}, std::pair{false, 11}})
    {
        SCOPED_TRACE(testing::Message()
                     << (synced ? "synced" : "free-running") << ", runs of " << run);
        // Start gives both arpeggiators the same seed, so their random choices agree as long as
        // both draw equally often and in the same order.
        Arpeggiator whole;
        Arpeggiator steady;
        ArpTransport wholeTransport(whole);
        ArpTransport steadyTransport(steady);
        // Only this transport tries RunSteadyBlocks. When that answers 0, the harness runs the
        // block by the protocol.
        steadyTransport.steady = true;
        steadyTransport.steadyRun = run;
        std::vector<ArpTransport*> transports{&wholeTransport, &steadyTransport};
        for (ArpTransport* t : transports)
        {
            t->Start();
            // While stopped, the harness advances neither its block number nor the song position,
            // so the arpeggiator's clock has to move by itself.
            t->mPlaying = false;
            if (!synced)
            {
                t->Set(Arpeggiator::eParamMidiSync, 0.0f);
                t->SetPlain(Arpeggiator::eParamRateUnSynced, 7.3f);
            }
            t->Set(Arpeggiator::eParamHold, 1.0f);
            t->SetPlain(Arpeggiator::eParamRandomAmount, 0.6f);
            t->SetPlain(Arpeggiator::eParamGate, 0.4f);
        }
        // Applies a change to both transports between two stages, so that it reaches them before
        // the same block.
        const auto both = [&](const std::function<void(ArpTransport&)>& inChange)
        {
            for (ArpTransport* t : transports)
                inChange(*t);
        };
        const auto play = [&](int inBlocks, const char* inStage)
        {
            // Both run the same number of blocks, and their event lists must match in text and
            // order. The clock comparison that follows would show a drift that has not yet changed
            // a note.
            EXPECT_EQ(steadyTransport.Run(inBlocks), wholeTransport.Run(inBlocks)) << inStage;
            EXPECT_EQ(Talvesk::Test::ClockDifference(whole, steady), "") << inStage;
        };
        both(
            [](ArpTransport& t)
            {
                t.Press(60);
                t.Press(64, 90);
                t.Press(67, 70);
            });
        play(30, "keys down");
        both(
            [](ArpTransport& t)
            {
                t.Release(60);
                t.Release(64);
                t.Release(67);
            });
        play(200, "latched");
        for (ArpTransport* t : transports)
            t->Modulate(Arpeggiator::eInputGate, 0.2f);
        play(90, "gate modulated");
        both([](ArpTransport& t) { t.Set(Arpeggiator::eParamOffOn, 0.0f); });
        play(60, "off");
        both(
            [](ArpTransport& t)
            {
                t.Set(Arpeggiator::eParamHold, 0.0f);
                t.Set(Arpeggiator::eParamOffOn, 0.0f);
            });
        // With hold and arpeggiator off the output can come to rest, which lets the longer runs
        // apply. The harness shortens a run that would pass the end of the stage, so both stop
        // after 61 blocks.
        play(61, "off, at rest");
        both([](ArpTransport& t) { t.Set(Arpeggiator::eParamOffOn, 1.0f); });
        play(120, "on again");
        both([](ArpTransport& t) { t.Press(62); });
        play(40, "a key on again");
        // The stages add up to 601 blocks. Without this check the test would also pass if
        // RunSteadyBlocks declined each block, since the harness then falls back to the protocol.
        EXPECT_GT(steadyTransport.SteadyBlocks(), 350);
    }
}

} // namespace
} // namespace Talvesk::engine
