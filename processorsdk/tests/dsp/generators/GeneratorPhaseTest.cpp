// Phase and cycle-start traces of the generator base: free-running, one-shot, synced to the host
// tempo and song position, swing, keyboard tracking, transport jumps, control rate and the rate
// tables.
#include "processorsdk/tests/dsp/generators/GeneratorHost.h"
#include "processorsdk/tools/dsp/generators/IGenerator.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"
#include "testsupport/gtest/ParamTableCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
using Test::Gaps;
using Test::GeneratorHost;
using Test::MakeFree;
using Test::MakeSynced;
using Test::TraceGenerator;

constexpr float kGeneratorPhaseRate = 48000.0f;
constexpr uint32_t kGeneratorPhaseBlock = 48;
// 48000 samples per second * 60 / 120 beats per minute. It holds only while the host keeps its
// default tempo.
constexpr size_t kStepsPerBeat = 24000; // 120 BPM at 48 kHz
// A quarter of a whole note is one beat, so a straight cycle at this entry lasts kStepsPerBeat
// steps.
constexpr uint32_t kQuarterIndex = 5;   // 0.25 whole notes in the default table

// Runs a generator on a host of its own for inSeconds: the gaps between its cycle starts.
std::vector<size_t> CycleGapsOver(TraceGenerator& ioGenerator, double inSeconds)
{
    // The new host is stopped at song position 0 with the default tempo. The gaps come from the
    // generator's whole trace, so pass one that has not recorded anything yet.
    GeneratorHost host(kGeneratorPhaseRate, kGeneratorPhaseBlock);
    host.Initialize(ioGenerator);
    host.Run(ioGenerator, host.BlocksFor(inSeconds));
    return Gaps(ioGenerator.CycleStarts());
}

void ExpectGapsNear(const std::vector<size_t>& inGaps, const std::vector<size_t>& inExpected,
                    size_t inTolerance)
{
    // Stops the loop from indexing past the measured gaps. Extra gaps are ignored, and a failure
    // here leaves only this helper, not the calling test.
    ASSERT_GE(inGaps.size(), inExpected.size());
    for (size_t i = 0; i < inExpected.size(); ++i)
        EXPECT_NEAR(static_cast<double>(inGaps[i]), static_cast<double>(inExpected[i]),
                    static_cast<double>(inTolerance))
            << "gap " << i;
}

TEST(GeneratorsPhase, FreeRunningOneHertzStartsOnTheStartPhaseAndCyclesEverySecond)
{
    TraceGenerator generator;
    MakeFree(generator, 1, 1.0f);
    GeneratorHost host(kGeneratorPhaseRate, kGeneratorPhaseBlock);
    host.Initialize(generator);
    // 3.2 s are 3200 blocks or 153600 steps, enough for three full cycles and the start of a
    // fourth.
    host.Run(generator, host.BlocksFor(3.2));

    // Guards the fixed index 24000 used below.
    ASSERT_GE(generator.phases.size(), 150000u);
    EXPECT_EQ(generator.phases[0], 0.0f);
    EXPECT_EQ(generator.cycleStarts[0], 1.0f);
    // Half a second at 1 Hz is half a cycle: 24000 / 48000 = 0.5.
    EXPECT_NEAR(generator.phases[24000], 0.5, 1e-4);
    const std::vector<size_t> starts = generator.CycleStarts();
    // Starts are due at steps 0, 48000, 96000 and 144000; the next, at 192000, lies beyond the
    // run.
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[0], 0u);
    ExpectGapsNear(Gaps(starts), {48000, 48000, 48000}, 1);
    // The phase has to wrap before it is written: 1.0 itself must not appear in the step buffer.
    for (const float phase : generator.phases)
    {
        ASSERT_GE(phase, 0.0f);
        ASSERT_LT(phase, 1.0f);
    }
}

TEST(GeneratorsPhase, OneShotRunsOneCycleThenHoldsJustBelowItsEnd)
{
    for (const float degrees : {0.0f, 90.0f, 180.0f})
    {
        SCOPED_TRACE(degrees);
        TraceGenerator generator;
        MakeFree(generator, 0, 2.0f);
        generator.SetParamValue(IGenerator::eParamPhaseInit, degrees);
        GeneratorHost host(kGeneratorPhaseRate, kGeneratorPhaseBlock);
        host.Initialize(generator);
        // At 2 Hz a cycle takes 24000 steps, so 1.5 s would hold three. A generator that looped
        // would show more than the single start checked below.
        host.Run(generator, host.BlocksFor(1.5));

        const float start = degrees / 360.0f;
        EXPECT_NEAR(generator.phases[0], start, 1e-6);
        EXPECT_EQ(generator.CycleStarts(), std::vector<size_t>{0});
        // The end of the cycle is relative to its start phase: from 90 degrees the phase runs
        // through 1.0 and stops at 0.25 + 0.999999 - 1 = 0.249999.
        const double held = std::fmod(static_cast<double>(start) + 0.999999, 1.0);
        // The cycle ends after 24000 steps; the ten extra steps leave room for rounding before the
        // held value is required.
        for (size_t i = 24010; i < generator.phases.size(); ++i)
            ASSERT_NEAR(generator.phases[i], held, 1e-6) << "step " << i;
        EXPECT_TRUE(generator.IsStopped());
    }
}

TEST(GeneratorsPhase, OneShotRunsAgainAfterAGate)
{
    TraceGenerator generator;
    MakeFree(generator, 0, 4.0f);
    GeneratorHost host(kGeneratorPhaseRate, kGeneratorPhaseBlock);
    host.Initialize(generator);
    // A 4 Hz cycle takes 0.25 s, so half a second is enough to reach the stopped state that the
    // gate must end.
    host.Run(generator, host.BlocksFor(0.5));
    ASSERT_TRUE(generator.IsStopped());
    // Taken before the gate is set, so it is the index of the first step the restarted generator
    // writes.
    const size_t gateStep = generator.phases.size();
    generator.SetParamNormalized(IGenerator::eParamGateIn, 1.0f);
    host.Run(generator, host.BlocksFor(0.5));

    const std::vector<size_t> starts = generator.CycleStarts();
    ASSERT_EQ(starts.size(), 2u);
    // The restart takes effect on the very first step of the next block, not somewhere inside it.
    EXPECT_EQ(starts[1], gateStep);
    EXPECT_EQ(generator.phases[gateStep], 0.0f);
    EXPECT_TRUE(generator.IsStopped());
}

TEST(GeneratorsPhase, SyncedCycleLengthFollowsRateAndType)
{
    struct Case
    {
        int mode;
        bool playing;
        // Plain value of the synced type: 0 straight, 1 triplet (two thirds of the length), 2
        // dotted (one and a half times).
        float type;
        size_t steps;
    };
    // The expected lengths are 24000 steps straight, 16000 triplet and 36000 dotted. Mode 2 runs
    // with the transport playing, while mode 1 must give the same lengths with it playing or
    // stopped.
    const Case cases[] = {
        {2, true, 0.0f, kStepsPerBeat},         // quarter note
        {2, true, 1.0f, kStepsPerBeat * 2 / 3}, // triplet
        {2, true, 2.0f, kStepsPerBeat * 3 / 2}, // dotted
        {1, false, 0.0f, kStepsPerBeat},        // looped on the tempo alone
        {1, true, 1.0f, kStepsPerBeat * 2 / 3},
        {0, false, 0.0f, kStepsPerBeat}, // one-shot: one cycle only
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " type " << c.type);
        TraceGenerator generator;
        MakeSynced(generator, c.mode, kQuarterIndex, c.type);
        GeneratorHost host(kGeneratorPhaseRate, kGeneratorPhaseBlock);
        host.playing = c.playing;
        host.Initialize(generator);
        // 4.5 s are 216000 steps. The four gaps of the slowest case need 4 * 36000 = 144000.
        host.Run(generator, host.BlocksFor(4.5));

        const std::vector<size_t> starts = generator.CycleStarts();
        ASSERT_FALSE(starts.empty());
        EXPECT_EQ(starts[0], 0u);
        EXPECT_NEAR(generator.phases[0], 0.0, 1e-6);
        // A one-shot has a single start and therefore no gaps to measure; its last phase shows
        // that it holds at the end instead.
        if (c.mode == 0)
        {
            EXPECT_EQ(starts.size(), 1u);
            EXPECT_NEAR(generator.phases.back(), 0.999999, 1e-6);
            continue;
        }
        ExpectGapsNear(Gaps(starts), std::vector<size_t>(4, c.steps), 2);
    }
}

TEST(GeneratorsPhase, TransportLockedPhaseFollowsTheSongPosition)
{
    TraceGenerator generator;
    MakeSynced(generator, 2, kQuarterIndex, 0.0f);
    GeneratorHost host(kGeneratorPhaseRate, kGeneratorPhaseBlock);
    host.playing = true;
    // Position 5.25 lies a quarter into its beat, and a quarter-note cycle is one beat, so the
    // first phase must be 0.25.
    host.songPosition = 5.25f;
    host.Initialize(generator);
    host.Run(generator, 100);

    // The start of playback restarts the generator on the song position's place in the beat.
    EXPECT_NEAR(generator.phases[0], 0.25, 1e-4);
    // Starting inside a cycle sets no cycle-start flag. The 100 blocks cover 0.2 beats and end at
    // 5.45, short of the next boundary at 6.
    EXPECT_TRUE(generator.CycleStarts().empty());
    // The last recorded step lies one step before the end of the run, hence the subtraction: 5.45
    // beats less 1/24000.
    const double expected = std::fmod(5.25 + 100 * host.BeatsPerBlock() - 1.0 / kStepsPerBeat, 1.0);
    EXPECT_NEAR(generator.phases.back(), expected, 1e-4);
}

TEST(GeneratorsPhase, TransportJumps)
{
    struct Case
    {
        const char* name;
        bool hardFollow;
        float jumpTo; // beats, from 2.75
        bool cycleStartAtJump;
        // A negative value means that no fixed phase is expected and the phase must simply run on
        // from the step before the jump.
        double phaseAtJump;
    };
    const Case cases[] = {
        {"back inside the beat", false, 2.5f, false, -1.0},
        {"back inside the beat, hard follow", true, 2.5f, false, 0.5},
        {"back across a beat, hard follow", true, 1.3f, false, 0.3},
        {"forward across a beat", false, 3.6f, true, 0.6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TraceGenerator generator;
        MakeSynced(generator, 2, kQuarterIndex, 0.0f);
        generator.SetParamNormalized(IGenerator::eParamSppHardFollow, c.hardFollow ? 1.0f : 0.0f);
        GeneratorHost host(kGeneratorPhaseRate, kGeneratorPhaseBlock);
        host.playing = true;
        host.songPosition = 2.0f;
        host.Initialize(generator);
        // At 0.002 beats per block this takes about 375 blocks. The position is a summed float, so
        // the loop tests for reaching 2.75, not for equality.
        while (host.songPosition < 2.75f)
            host.RunBlock(generator);
        const double phaseBefore = generator.phases.back();
        // The trace length before the jump is the index of the first step rendered at the new
        // position.
        const size_t jumpStep = generator.phases.size();
        // Written between blocks: the next RunBlock passes this position to the generator and then
        // advances from it.
        host.songPosition = c.jumpTo;
        host.RunBlock(generator);

        const std::vector<size_t> starts = generator.CycleStarts();
        // Just one block has run since the jump, so if the jump itself began a cycle, that start
        // is the last one recorded.
        const bool startAtJump = !starts.empty() && starts.back() == jumpStep;
        EXPECT_EQ(startAtJump, c.cycleStartAtJump);
        if (c.phaseAtJump >= 0.0)
            EXPECT_NEAR(generator.phases[jumpStep], c.phaseAtJump, 1e-3);
        else // without hard follow the phase runs on smoothly through a jump inside the beat
            EXPECT_NEAR(generator.phases[jumpStep], phaseBefore + 1.0 / kStepsPerBeat, 1e-4);

        // The next beat boundary of the song position starts the next cycle.
        const float boundary = std::floor(host.songPosition) + 1.0f;
        // Starts before this index belong to the jump block or earlier and cannot be the boundary
        // start looked for.
        const size_t firstAfter = generator.phases.size();
        // Runs a tenth of a beat past the boundary, so the expected start is in the trace with
        // some margin.
        while (host.songPosition < boundary + 0.1f)
            host.RunBlock(generator);
        const std::vector<size_t> later = generator.CycleStarts();
        ASSERT_FALSE(later.empty());
        ASSERT_GE(later.back(), firstAfter);
        // Turns the step of the last start back into song beats. After a jump to 2.5, a start
        // 12000 steps later lies at 2.5 + 0.5 = 3.0, the boundary. Two steps of rounding are
        // allowed.
        const double beatOfStart = static_cast<double>(c.jumpTo) +
                                   (later.back() - jumpStep) / static_cast<double>(kStepsPerBeat);
        EXPECT_NEAR(beatOfStart, boundary, 2.0 / kStepsPerBeat);
    }
}

TEST(GeneratorsPhase, PhaseInitShiftsARunningGeneratorWithoutRestart)
{
    TraceGenerator generator;
    MakeFree(generator, 1, 1.0f);
    GeneratorHost host(kGeneratorPhaseRate, kGeneratorPhaseBlock);
    host.Initialize(generator);
    host.Run(generator, 250); // 12000 steps, a quarter cycle
    const double before = generator.phases.back();
    const size_t changeStep = generator.phases.size();
    generator.SetParamValue(IGenerator::eParamPhaseInit, 90.0f);
    host.Run(generator, 10);

    // The last phase was 11999 / 48000. One ordinary step plus the new offset of 90 / 360 brings
    // it to 0.5.
    EXPECT_NEAR(generator.phases[changeStep], before + 0.25 + 1.0 / static_cast<double>(kGeneratorPhaseRate),
                1e-5);
    // The jump in phase must count neither as a new cycle nor as a completed one: step 0 stays the
    // only start and the cycle count stays 0.
    EXPECT_EQ(generator.CycleStarts(), std::vector<size_t>{0});
    EXPECT_EQ(generator.cycleCounts[changeStep], 0.0f);
}

// Swing is the percentage of a pair of cycles that the first one gets; the pair as a whole keeps
// its length.
TEST(GeneratorsPhase, SwingGivesTheFirstCycleOfAPairItsShare)
{
    struct Case
    {
        bool synced;
        float swing;
        size_t first;
        size_t second;
    };
    // A free pair is 2 * 48000 = 96000 steps, and 75 percent of it is 72000, leaving 24000. A
    // synced pair is 48000 steps, split at 60 percent into 28800 and 19200.
    const Case cases[] = {
        {false, 75.0f, 72000, 24000}, // 1 Hz: pairs of 2 s
        {false, 60.0f, 57600, 38400},
        {true, 75.0f, 36000, 12000}, // quarter notes at 120 BPM: pairs of 2 beats
        {true, 60.0f, 28800, 19200},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.synced ? "synced " : "free ") << c.swing);
        TraceGenerator generator;
        if (c.synced)
            MakeSynced(generator, 2, kQuarterIndex, 0.0f);
        else
            MakeFree(generator, 1, 1.0f);
        generator.SetParamValue(IGenerator::eParamSwing, c.swing);
        GeneratorHost host(kGeneratorPhaseRate, kGeneratorPhaseBlock);
        host.playing = c.synced;
        host.Initialize(generator);
        // Two whole pairs give the five starts needed: 4 s free and 2 s synced. The runs are about
        // twice as long.
        host.Run(generator, host.BlocksFor(c.synced ? 4.2 : 8.2));

        const std::vector<size_t> starts = generator.CycleStarts();
        ASSERT_GE(starts.size(), 5u);
        EXPECT_EQ(starts[0], 0u);
        // Two pairs in a row show that long and short cycles keep alternating, not just that the
        // first one is stretched.
        ExpectGapsNear(Gaps(starts), {c.first, c.second, c.first, c.second}, 2);
    }
}

TEST(GeneratorsPhase, KeyboardTrackingScalesTheRate)
{
    struct Case
    {
        float amount;
        float noteHz;
        bool synced;
        double factor;
    };
    // The factors are relative to 261.6256 Hz: 523.2512 is one octave up and doubles the rate, 392
    // gives 1.4983. At 50 percent, two octaves up count as one, so 1046.5023 also gives 2. The
    // synced case at 392 Hz lands on the full octave, 2.0 instead of 1.4983.
    const Case cases[] = {
        {100.0f, 523.2512f, false, 2.0}, {100.0f, 392.0f, false, 1.4983},
        {100.0f, 392.0f, true, 2.0}, // synced: whole octaves only
        {50.0f, 1046.5023f, false, 2.0}, {100.0f, 130.8128f, false, 0.5},
        {0.0f, 392.0f, false, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.amount << "% at " << c.noteHz << " Hz" << (c.synced ? " synced" : ""));
        TraceGenerator generator;
        if (c.synced)
            MakeSynced(generator, 1, kQuarterIndex, 0.0f);
        else
            MakeFree(generator, 1, 1.0f);
        generator.SetParamNormalized(IGenerator::eParamKbTracking, 1.0f);
        generator.SetParamValue(IGenerator::eParamKbTrackingAmount, c.amount);
        generator.SetParamValue(IGenerator::eParamKbTrackingFreq, c.noteHz);
        // The run time shrinks as the rate grows, so each case sees about the same number of
        // cycles. At factor 0.5 a free cycle lasts 2 s and the run 6.1 s, which gives three gaps.
        const std::vector<size_t> gaps = CycleGapsOver(generator, 3.0 / c.factor + 0.1);
        const double base = c.synced ? kStepsPerBeat : kGeneratorPhaseRate;
        ASSERT_GE(gaps.size(), 2u);
        // Cycle length is inverse to rate, so the untracked length over the measured one is the
        // factor. With 24000 steps measured, one step of error shifts a factor of 2 by about
        // 0.00008, inside the tolerance.
        EXPECT_NEAR(base / static_cast<double>(gaps[1]), c.factor, 2e-4);
    }
}

TEST(GeneratorsPhase, ControlRateTakesOneStepPerBlock)
{
    TraceGenerator generator;
    MakeFree(generator, 1, 1.0f);
    generator.SetParamNormalized(IGenerator::eParamControlRate, 1.0f);
    GeneratorHost host(kGeneratorPhaseRate, kGeneratorPhaseBlock);
    host.Initialize(generator);
    host.Run(generator, 2500);

    // One recorded step per block, so from here on indices count blocks of 1 ms rather than
    // samples.
    ASSERT_EQ(generator.phases.size(), 2500u);
    EXPECT_EQ(generator.phases[0], 0.0f);
    // A step must advance by a whole block of time: 48 / 48000 = 0.001 of a 1 Hz cycle.
    EXPECT_NEAR(generator.phases[1], kGeneratorPhaseBlock / kGeneratorPhaseRate, 1e-6);
    const std::vector<size_t> starts = generator.CycleStarts();
    // 2500 blocks are 2.5 s, with starts at blocks 0, 1000 and 2000.
    ASSERT_EQ(starts.size(), 3u);
    ExpectGapsNear(Gaps(starts), {1000, 1000}, 1);
}

TEST(GeneratorsPhase, RateInputOffsetsTheRateOnlyWhenConnected)
{
    for (const bool connected : {false, true})
    {
        SCOPED_TRACE(connected);
        TraceGenerator generator;
        // A span of 0 to 10 Hz makes a normalised 0.1 worth 1 Hz, for the parameter and for the
        // input alike.
        generator.ConfigureParam(IGenerator::eParamRateUnSynced, ModuleParam::eKindLinear, 0.0f,
                                 10.0f, 1.0f, 0.5f, false);
        generator.SetParamValue(IGenerator::eParamMode, 1.0f);
        generator.SetParamNormalized(IGenerator::eParamRateUnSynced, 0.1f); // 1 Hz
        // Names input channel 0 as the rate modulation, read per block. The host below therefore
        // has just that one input and no outputs.
        generator.SetRateInput(IGenerator::eRateInputPerBlock, 0);
        GeneratorHost host(kGeneratorPhaseRate, kGeneratorPhaseBlock, 1, 0);
        if (connected)
            host.ConnectInput(0, 0.1f); // +1 Hz
        host.Initialize(generator);
        host.Run(generator, host.BlocksFor(2.2));

        const std::vector<size_t> gaps = Gaps(generator.CycleStarts());
        ASSERT_FALSE(gaps.empty());
        // The connected input adds its 0.1 to the parameter's 0.1, which makes 2 Hz and halves the
        // cycle from 48000 to 24000 steps.
        EXPECT_NEAR(static_cast<double>(gaps[0]), connected ? 24000.0 : 48000.0, 2.0);
    }
}

TEST(GeneratorsPhase, GateRestartsExceptWhenLockedToTheTransport)
{
    for (const int mode : {1, 2})
    {
        SCOPED_TRACE(mode);
        TraceGenerator generator;
        MakeFree(generator, mode, 1.0f);
        GeneratorHost host(kGeneratorPhaseRate, kGeneratorPhaseBlock);
        host.Initialize(generator);
        // 300 blocks are 14400 steps, or phase 0.3 at 1 Hz. That is far enough from 0 to tell a
        // restart from a generator that runs on.
        host.Run(generator, 300);
        const size_t gateStep = generator.phases.size();
        generator.SetParamNormalized(IGenerator::eParamGateIn, 1.0f);
        host.Run(generator, 2);

        const std::vector<size_t> starts = generator.CycleStarts();
        const bool restarted = starts.back() == gateStep;
        // The rate is free in both cases, so it is mode 2 itself, not tempo sync, that makes the
        // generator ignore the gate.
        EXPECT_EQ(restarted, mode != 2);
        if (restarted)
            EXPECT_EQ(generator.phases[gateStep], 0.0f);
        else
            EXPECT_GT(generator.phases[gateStep], 0.25f);
    }
}

// The applied synced type is the one the parameter stores, and it applies exactly when the rate
// is synced, for any normalised value, on the grid or between its points.
TEST(GeneratorsPhase, AppliedSyncTypeAgreesWithTheStoredTypeOffGrid)
{
    // The pairs 0.3 and 0.34, and 0.66 and 0.67, lie on either side of one third and two thirds;
    // 0, 0.5 and 1 are the grid points of three values.
    const float typeValues[] = {0.0f, 0.2f, 0.3f, 0.34f, 0.5f, 0.66f, 0.67f, 0.9f, 1.0f};
    // One value below the switching point, one exactly on it and one above; 0.5 itself already
    // counts as synced.
    const float syncValues[] = {0.3f, 0.5f, 0.75f};
    for (const float sync : syncValues)
    {
        for (const float type : typeValues)
        {
            SCOPED_TRACE(testing::Message() << "sync " << sync << " type " << type);
            TraceGenerator generator;
            generator.SetParamValue(IGenerator::eParamMode, 1.0f);
            generator.ConfigureParam(IGenerator::eParamRateUnSynced, ModuleParam::eKindLinear, 0.0f,
                                     100.0f, 1.0f, 0.5f, false);
            generator.SetParamValue(IGenerator::eParamRateUnSynced, 2.0f);
            generator.SetParamNormalized(IGenerator::eParamMidiSync, sync);
            generator.SetParamValue(IGenerator::eParamRateSynced, kQuarterIndex);
            generator.SetParamNormalized(IGenerator::eParamRateSyncedType, type);
            GeneratorHost host(kGeneratorPhaseRate, kGeneratorPhaseBlock);
            host.Initialize(generator);
            host.Run(generator, host.BlocksFor(2.5));

            const bool synced = sync >= 0.5f;
            EXPECT_EQ(generator.IsSynced(), synced);
            // The expectation is built from the type the parameter reports, so the test checks
            // that both sides agree without fixing where one type gives way to the next.
            const float storedType =
                generator.GetParam(IGenerator::eParamRateSyncedType).GetPlainValue();
            // Straight 1, triplet 2/3, dotted 1.5.
            const float kTypeFactors[] = {1.0f, 2.0f / 3.0f, 1.5f};
            // The stored type indexes the three-entry factor table next, so a larger value has to
            // stop the test here.
            ASSERT_LT(storedType, 3.0f);
            const float expectedFactor =
                synced ? kTypeFactors[static_cast<size_t>(storedType)] : 1.0f;
            EXPECT_EQ(generator.GetSyncFactor(), expectedFactor);
            // The normalised value must read back as it was set, not snapped to the grid point of
            // the type it selects.
            EXPECT_FLOAT_EQ(generator.GetParamNormalized(IGenerator::eParamRateSyncedType), type);

            // Unsynced at 2 Hz also gives 24000 steps, the length of a straight quarter. The
            // factor and IsSynced checks above are what tell those two apart.
            const double expectedSteps = synced
                                             ? static_cast<double>(kStepsPerBeat * expectedFactor)
                                             : static_cast<double>(kGeneratorPhaseRate) / 2.0;
            const std::vector<size_t> gaps = Gaps(generator.CycleStarts());
            ASSERT_FALSE(gaps.empty());
            EXPECT_NEAR(static_cast<double>(gaps[0]), expectedSteps, 2.0);
        }
    }
}

TEST(GeneratorsRates, CombinedTableOfTheDefaultRates)
{
    const std::vector<float> all = IGenerator::BuildAllRates(tables::DefaultSyncedRates);
    // Nine rates in three types each: straight, times two thirds and times one and a half.
    ASSERT_EQ(all.size(), 27u);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1], all[i]);
    // The slots mix entries of different rates in rising order: 0.03125 * 2/3 = 0.0208333, then
    // 0.03125 itself, then 0.0625 * 2/3 = 0.0416667, then 0.03125 * 1.5 = 0.046875. The top entry
    // is 8 * 1.5 = 12.
    EXPECT_NEAR(all[0], 0.0208333, 1e-6);
    EXPECT_EQ(all[1], 0.03125f);
    EXPECT_NEAR(all[2], 0.0416667, 1e-6);
    EXPECT_EQ(all[3], 0.046875f);
    EXPECT_EQ(all[25], 8.0f);
    EXPECT_EQ(all[26], 12.0f);
}

TEST(GeneratorsRates, CombinedTablesFollowTheRatesGivenNotWhereTheyLie)
{
    // Combined tables are kept for the process: a table rewritten in place must still give its
    // new entries, not what an earlier table at the same address gave.
    TraceGenerator generator;
    std::vector<float> rates = {1.0f, 2.0f};
    generator.SetSyncedRates(rates);
    // A copy, so that the next SetSyncedRates cannot change what is compared.
    const std::vector<float> first = generator.GetAllSyncedRates();
    ASSERT_EQ(first.size(), 6u);
    // Rate 1 contributes 2/3, 1 and 3/2, rate 2 contributes 4/3, 2 and 3, and the result is
    // sorted.
    const float firstExpected[] = {2.0f / 3.0f, 1.0f, 4.0f / 3.0f, 1.5f, 2.0f, 3.0f};
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_FLOAT_EQ(first[i], firstExpected[i]) << "entry " << i;

    // Only the contents change; address and length stay the same. The rates are now 4 and 2, out
    // of order, and the combined table must still come out sorted.
    rates[0] = 4.0f;
    generator.SetSyncedRates(rates);
    const std::vector<float> second = generator.GetAllSyncedRates();
    ASSERT_EQ(second.size(), 6u);
    const float secondExpected[] = {4.0f / 3.0f, 2.0f, 8.0f / 3.0f, 3.0f, 4.0f, 6.0f};
    for (size_t i = 0; i < second.size(); ++i)
        EXPECT_FLOAT_EQ(second[i], secondExpected[i]) << "entry " << i;

    // A negative zero is another table than a zero.
    generator.SetSyncedRates(std::vector<float>{0.0f});
    // The two zeros compare equal with ==, so a lookup by plain float equality would hand back the
    // table of the positive zero. Only the sign bit shows which table came back.
    generator.SetSyncedRates(std::vector<float>{-0.0f});
    ASSERT_EQ(generator.GetAllSyncedRates().size(), 3u);
    for (const float rate : generator.GetAllSyncedRates())
        EXPECT_TRUE(std::signbit(rate));
}

TEST(GeneratorsRates, ManyTablesOnSeveralThreadsGetTheirOwnCombinedTables)
{
    // More distinct tables than the process keeps, built on four threads at once: each
    // generator's combined table is the one its own rates make.
    constexpr int kThreads = 4;
    // Four threads with 40 tables each ask for 160 tables, and no two are the same: i fixes the
    // first entry and t shifts the second.
    constexpr int kTables = 40;
    // One slot per thread, so the counters need no lock, and a failure can be reported with its
    // thread number.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &mismatches]
            {
                for (int i = 0; i < kTables; ++i)
                {
                    const std::vector<float> rates = {0.25f * static_cast<float>(i + 1),
                                                      static_cast<float>(i + t + 2)};
                    TraceGenerator generator;
                    generator.SetSyncedRates(rates);
                    // BuildAllRates computes the table directly from the same rates, which makes
                    // it the reference for whatever the generator obtained.
                    if (generator.GetAllSyncedRates() != IGenerator::BuildAllRates(rates))
                        ++mismatches[static_cast<size_t>(t)];
                    if (generator.GetAllSyncedRates().size() != 6u)
                        ++mismatches[static_cast<size_t>(t)];
                }
            });
    // All threads are joined before the counters are read, so the main thread sees their final
    // values.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(mismatches[static_cast<size_t>(t)], 0) << "thread " << t;
}

TEST(GeneratorsRates, ACopyKeepsItsSyncedTableWhenTheOriginalChangesOrGoes)
{
    // Voices are copies of one generator: a copy runs on the table it was made with after the
    // original takes another table and is destroyed, whether the process keeps that table or
    // (past the tables it keeps) the generators alone hold it.
    struct Case
    {
        const char* name;
        bool fillKeepFirst;
        std::vector<float> rates;
        // A rate of 0.25 bars is 0.25 * 4 = 1 beat, and 0.375 bars are 1.5 beats.
        double gapBeats; // entry 1 in bars, times four beats
    };
    const Case cases[] = {
        {"kept table", false, {0.125f, 0.25f, 0.5f}, 1.0},
        {"table past the keep", true, {0.1875f, 0.375f, 0.75f}, 1.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Forty tables, distinct in their first entry (3 to 42), take up the places the process
        // has, so the table of this case arrives too late to be kept.
        if (c.fillKeepFirst)
            for (int i = 0; i < 40; ++i)
            {
                TraceGenerator filler;
                filler.SetSyncedRates(std::vector<float>{3.0f + static_cast<float>(i), 7.0f});
            }
        auto original = std::make_unique<TraceGenerator>();
        original->SetSyncedRates(c.rates);
        // The copy must be made before the original changes its table, and the original is gone
        // before the copy is first read or run.
        TraceGenerator copy(*original);
        original->SetSyncedRates(std::vector<float>{0.0625f, 0.125f});
        original.reset();

        EXPECT_EQ(copy.GetSyncedRates(), c.rates);
        ASSERT_EQ(copy.GetAllSyncedRates().size(), 9u);
        // The last combined entry is the longest rate dotted: 0.5 * 1.5 = 0.75 in the first case,
        // 0.75 * 1.5 = 1.125 in the second.
        EXPECT_FLOAT_EQ(copy.GetAllSyncedRates()[8], c.rates[2] * 1.5f);
        // Entry 1 of the copy's own table, straight. Had the copy followed the original, entry 1
        // would be 0.125 bars and the gap only half a beat.
        MakeSynced(copy, 1, 1, 0.0f);
        const std::vector<size_t> gaps = CycleGapsOver(copy, 2.0);
        ASSERT_FALSE(gaps.empty());
        EXPECT_NEAR(static_cast<double>(gaps[0]), c.gapBeats * kStepsPerBeat, 2.0);
    }
}

TEST(GeneratorsRates, SyncedRateTablesRedefineTheRateParameters)
{
    TraceGenerator generator;
    // The value count is the number of table entries, so the parameter ranges must be rebuilt
    // whenever the table changes.
    EXPECT_EQ(generator.GetParam(IGenerator::eParamRateSynced).GetValueCount(), 9.0f);
    EXPECT_EQ(generator.GetParam(IGenerator::eParamAllRateSynced).GetValueCount(), 27.0f);

    generator.SetSyncedRates(tables::LfoSyncedRates);
    EXPECT_EQ(generator.GetSyncedRates().size(), 7u);
    EXPECT_EQ(generator.GetParam(IGenerator::eParamRateSynced).GetValueCount(), 7.0f);
    EXPECT_EQ(generator.GetParam(IGenerator::eParamAllRateSynced).GetValueCount(), 21.0f);

    const float all[] = {1.0f, 2.0f};
    // The second argument replaces the source of the combined table alone: RateSynced follows the
    // 15 bar periods, while the combined table has 2 * 3 = 6 entries, not 45.
    generator.SetSyncedRates(tables::BarRetrigRates, all);
    EXPECT_EQ(generator.GetParam(IGenerator::eParamRateSynced).GetValueCount(), 15.0f);
    EXPECT_EQ(generator.GetAllSyncedRates().size(), 6u);

    // An empty table is refused: the generator keeps a usable one.
    generator.SetSyncedRates({});
    EXPECT_EQ(generator.GetSyncedRates().size(), 15u);

    // The selected entry sets the cycle length: index 2 of the bar periods is 3/16 of a bar.
    MakeSynced(generator, 1, 2, 0.0f);
    const std::vector<size_t> gaps = CycleGapsOver(generator, 1.0);
    ASSERT_FALSE(gaps.empty());
    // 0.1875 bars * 4 beats * 24000 steps = 18000 steps.
    EXPECT_NEAR(static_cast<double>(gaps[0]), 0.1875 * 4 * kStepsPerBeat, 2.0);
}

TEST(GeneratorsRates, ParameterTableOfTheBase)
{
    TraceGenerator generator;
    constexpr int32_t kIdentity = ModuleParam::eKindIdentity;
    constexpr int32_t kLinear = ModuleParam::eKindLinear;
    constexpr int32_t kDiscrete = ModuleParam::eKindDiscrete;
    // The maximum of a discrete parameter is its entry count less one: 8 for nine rates, 26 for 27
    // combined ones. Changing the default rate table means changing these rows too.
    const Talvesk::Test::ExpectedParam expected[] = {
        {.index = 0, .name = "Mode", .kind = kDiscrete, .min = 0.0f, .max = 2.0f, .plain = 0.0f},
        {.index = 1,
         .name = "MidiSync",
         .kind = kIdentity,
         .min = 0.0f,
         .max = 1.0f,
         .plain = 0.0f},
        {.index = 2, .name = "RateUnSynced", .kind = kIdentity, .min = 0.0f, .max = 1.0f},
        // One value per entry of the nine default rates, and of their 27 combined entries.
        {.index = 3, .name = "RateSynced", .kind = kDiscrete, .min = 0.0f, .max = 8.0f},
        {.index = 4, .name = "AllRateSynced", .kind = kDiscrete, .min = 0.0f, .max = 26.0f},
        {.index = 5, .name = "RateSyncedType", .kind = kDiscrete, .min = 0.0f, .max = 2.0f},
        {.index = 6,
         .name = "PhaseInit",
         .kind = kLinear,
         .min = 0.0f,
         .max = 360.0f,
         .plain = 0.0f},
        {.index = 7, .name = "KbTracking", .kind = kIdentity, .normalized = 0.0f},
        {.index = 8, .name = "KbTrackingAmount", .kind = kIdentity, .min = 0.0f, .max = 1.0f},
        {.index = 9,
         .name = "KbTrackingFreq",
         .kind = kLinear,
         .min = 1.0f,
         .max = 40000.0f,
         .plain = 1.0f},
        {.index = 10, .name = "GateIn", .kind = kIdentity, .plain = 0.0f},
        {.index = 11, .name = "ControlRate", .kind = kIdentity, .normalized = 0.0f},
        {.index = 12, .name = "SppHardFollow", .kind = kIdentity, .plain = 0.0f},
        {.index = 13,
         .name = "Swing",
         .kind = kLinear,
         .min = 50.0f,
         .max = 75.0f,
         .plain = 50.0f,
         .normalized = 0.0f},
    };
    ASSERT_EQ(generator.GetNumParams(), 14u);
    // The return type is spelled out because plain deduction would drop the reference and copy the
    // parameter on each call.
    auto get = [&](uint32_t i) -> const ModuleParam& { return generator.GetParam(i); };
    Talvesk::Test::ExpectParams(get, expected);
    // Checks the live parameters against the generator's own table too, so the table and the rows
    // above cannot drift apart unnoticed.
    Talvesk::Test::ExpectBuiltFromTable(get, kGeneratorParams);
    EXPECT_EQ(generator.GetParam(IGenerator::eParamMode).GetValueCount(), 3.0f);
    EXPECT_EQ(generator.GetParam(IGenerator::eParamPhaseInit).GetMax(), 360.0f);
    EXPECT_EQ(generator.GetParam(IGenerator::eParamKbTrackingFreq).GetPlainValue(), 1.0f);
    EXPECT_EQ(generator.GetParam(IGenerator::eParamSwing).GetPlainValue(), 50.0f);
    EXPECT_EQ(generator.GetParam(IGenerator::eParamSwing).GetMax(), 75.0f);
}

// Copies keep their own step buffers.
TEST(GeneratorsPhase, CopiesRunIndependently)
{
    TraceGenerator original;
    MakeFree(original, 1, 1.0f);
    GeneratorHost host(kGeneratorPhaseRate, kGeneratorPhaseBlock);
    host.Initialize(original);
    // Copied after Initialize, so the copy has to arrive ready to run; it gets no set-up of its
    // own.
    TraceGenerator copy = original;
    // With a shared buffer, running one generator would overwrite the steps of the other.
    ASSERT_NE(copy.GetPhaseBuffer(), original.GetPhaseBuffer());
    copy.SetParamValue(IGenerator::eParamRateUnSynced, 4.0f);
    // One host can serve both in turn: it is not playing, so its song position stays put between
    // the runs.
    host.Run(original, 10);
    host.Run(copy, 10);
    // Ten blocks are 480 steps, and the last one has index 479, hence 479 / 48000 at 1 Hz and four
    // times that for the copy.
    EXPECT_NEAR(original.phases.back(),
                480.0 / static_cast<double>(kGeneratorPhaseRate) - 1.0 / static_cast<double>(kGeneratorPhaseRate), 1e-6);
    EXPECT_NEAR(copy.phases.back(), 4.0 * (480.0 - 1.0) / static_cast<double>(kGeneratorPhaseRate), 1e-5);
}
} // namespace
} // namespace Talvesk::dsp

namespace Talvesk::dsp
{
namespace
{
// A generator nobody reads for a while renders nothing but comes back at the phase it would have
// reached running all along.
TEST(GeneratorsPhase, UnreadOutputsRenderNothingAndThePhaseRunsOn)
{
    struct Case
    {
        const char* name;
        bool synced;
        int mode;
        float hz;
        float swing;
        bool playing;
    };
    const Case cases[] = {
        {"free loop", false, 1, 0.7f, 50.0f, false},
        {"free one-shot", false, 0, 1.0f, 50.0f, false},
        {"free with swing", false, 1, 3.0f, 60.0f, false},
        {"synced loop", true, 1, 0.0f, 50.0f, false},
        {"transport-locked, playing", true, 2, 0.0f, 50.0f, true},
    };
    // Chosen off any cycle boundary: 537 blocks are 1.074 beats, so the synced cases have wrapped
    // once and stand at about 0.074, while the 1 Hz one-shot is about half way.
    constexpr size_t kUnreadBlocks = 537; // about 0.54 s
    constexpr size_t kReadBlocks = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TraceGenerator reference;
        TraceGenerator skipped;
        for (TraceGenerator* g : {&reference, &skipped})
        {
            if (c.synced)
                MakeSynced(*g, c.mode, kQuarterIndex, 0.0f);
            else
                MakeFree(*g, c.mode, c.hz);
            g->SetParamValue(IGenerator::eParamSwing, c.swing);
        }
        // Each generator needs its own host, because a playing host moves its song position with
        // every block it runs.
        GeneratorHost referenceHost(kGeneratorPhaseRate, kGeneratorPhaseBlock);
        GeneratorHost skippedHost(kGeneratorPhaseRate, kGeneratorPhaseBlock);
        for (GeneratorHost* h : {&referenceHost, &skippedHost})
            h->playing = c.playing;
        referenceHost.Initialize(reference);
        skippedHost.Initialize(skipped);

        // Only this generator is told that nobody reads it; its blocks still run, so its clock
        // gets the same calls as the reference.
        skipped.SetOutputsInUse(false);
        referenceHost.Run(reference, kUnreadBlocks);
        skippedHost.Run(skipped, kUnreadBlocks);
        EXPECT_TRUE(skipped.phases.empty());
        skipped.SetOutputsInUse(true);
        referenceHost.Run(reference, kReadBlocks);
        skippedHost.Run(skipped, kReadBlocks);

        ASSERT_EQ(skipped.phases.size(), kReadBlocks * kGeneratorPhaseBlock);
        // The skipped generator's trace begins with the first read block, so its step i matches
        // reference step 537 * 48 + i = 25776 + i.
        const size_t offset = kUnreadBlocks * kGeneratorPhaseBlock;
        ASSERT_EQ(reference.phases.size(), offset + kReadBlocks * kGeneratorPhaseBlock);
        double worst = 0.0;
        for (size_t i = 0; i < skipped.phases.size(); ++i)
        {
            const double d = std::fabs(static_cast<double>(skipped.phases[i]) -
                                       static_cast<double>(reference.phases[offset + i]));
            // Distance around the circle: phases 0.999 and 0.001 are 0.002 apart, not 0.998.
            // Without this, a wrap one step early or late would look like a huge error.
            worst = std::max(worst, std::min(d, 1.0 - d));
        }
        EXPECT_LT(worst, 1e-5);
    }
}
} // namespace
} // namespace Talvesk::dsp

namespace Talvesk::dsp
{
namespace
{
// A restart of a generator that has run reads zero phases and cycle counts in every step a
// later block does not write, whatever earlier blocks left there.
TEST(GeneratorsPhase, RestartOfAUsedGeneratorReadsZerosBeyondTheWrittenSteps)
{
    enum class Restart
    {
        eReset,
        eGateAtControlRate,
        eSyncSwitchAtControlRate,
        eSecondSetup
    };
    struct Case
    {
        const char* name;
        Restart how;
        // 0 where no block runs after the restart, so the whole buffer must read zero. 1 where a
        // control-rate block follows, which writes step 0 alone.
        size_t firstZeroStep; // steps before it are written again after the restart
    };
    const Case cases[] = {{"reset", Restart::eReset, 0},
                          {"gate at control rate", Restart::eGateAtControlRate, 1},
                          {"sync switch at control rate", Restart::eSyncSwitchAtControlRate, 1},
                          {"second set-up", Restart::eSecondSetup, 0}};
    constexpr size_t kSteps = 48; // the block of 48 samples
    for (const Case& c : cases)
    {
        TraceGenerator generator;
        // A cycle is ten blocks long, so the 30 blocks below end near the top of a cycle with
        // several cycles behind them.
        MakeFree(generator, 1, 100.0f); // a cycle every 480 samples
        GeneratorHost host(kGeneratorPhaseRate, kGeneratorPhaseBlock);
        host.Initialize(generator);
        host.Run(generator, 30);
        // Makes sure the buffers really hold old nonzero values at their far end; otherwise the
        // zeros checked later would prove nothing.
        ASSERT_NE(generator.GetPhaseBuffer()[kSteps - 1], 0.0f) << c.name;
        ASSERT_GE(generator.GetCycleCountBuffer()[kSteps - 1], 1.0f) << c.name;
        switch (c.how)
        {
        case Restart::eReset:
            generator.Reset(false);
            break;
        case Restart::eGateAtControlRate:
            // Control rate is switched on together with the gate, so the restarting block writes
            // one step and the other 47 show what the restart left there.
            generator.SetParamValue(IGenerator::eParamControlRate, 1.0f);
            generator.SetParamValue(IGenerator::eParamGateIn, 1.0f);
            host.RunBlock(generator);
            break;
        case Restart::eSyncSwitchAtControlRate:
            generator.SetParamValue(IGenerator::eParamControlRate, 1.0f);
            // Here the change from free to synced is itself the restart; no gate is given.
            generator.SetParamNormalized(IGenerator::eParamMidiSync, 1.0f);
            host.RunBlock(generator);
            break;
        case Restart::eSecondSetup:
            // Setting up a generator that has already run must clear it just as a reset does.
            host.Initialize(generator);
            break;
        }
        for (size_t i = c.firstZeroStep; i < kSteps; ++i)
        {
            ASSERT_EQ(generator.GetPhaseBuffer()[i], 0.0f) << c.name << ", step " << i;
            ASSERT_EQ(generator.GetCycleCountBuffer()[i], 0.0f) << c.name << ", step " << i;
        }
    }
}
} // namespace
} // namespace Talvesk::dsp
