/*
 * Tests how the voice manager hands out, steals, releases and ends voices, by comparing the call
 * log of a RecordingVoiceOwner with expected text. Scripted scenarios run through ScenarioPlayer
 * block by block: settings and notes are applied in order, then UpdateVoices and RenderTails close
 * the block. Further tests read the manager's state directly for steal ranks, clamped settings,
 * held-key counters and reset. Random play searches for hanging voices across mode changes, and
 * the last two tests cover allocations and notes filtered by a tuning master.
 */
#include "processorsdk/tests/engine/voices/RecordingVoiceOwner.h"

#include "processorsdk/tools/engine/IVoiceManager.h"
#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::engine::Test
{
namespace
{
// One scripted block: tokens applied in order, then the calls the manager is expected to make
// during that block. Tokens: "+60" note-on, "-60" note-off, "+60/2" on channel 2, "v0+60"
// note-on with velocity 0, "poly=4" (SetPolyphony), "mono" / "polymode" (SetMonoMode),
// "unison=4" (SetUnison), "alloc=0" (allocationMode), "mpe" (notes keep their channels).
struct Block
{
    const char* tokens;
    // The log must match exactly, in order; an empty string means that the manager may make no
    // logged call in that block.
    const char* expected;
};

struct Scenario
{
    const char* name;
    uint32_t releaseBlocks; // release tail of every voice
    std::vector<Block> blocks;
    std::map<uint32_t, uint32_t> releaseOverrides{}; // per-voice tails
};

// Plays the scenario, checks each block's calls, then lifts every key still down (as the
// player's hands would) and checks that the pool falls silent.
class ScenarioPlayer
{
public:
    // The player keeps a reference, so the scenario must outlive it. The range-for in
    // ScriptedScenarios keeps the returned vector alive for the whole loop.
    explicit ScenarioPlayer(const Scenario& inScenario) : mScenario(inScenario)
    {
        // The common tail is filled in first; the other way round it would wipe out the per-voice
        // tails.
        mOwner.SetReleaseBlocks(inScenario.releaseBlocks);
        for (const auto& [voice, blocks] : inScenario.releaseOverrides)
            mOwner.releaseBlocks[voice] = blocks;
    }

    void Play()
    {
        for (size_t b = 0; b < mScenario.blocks.size(); ++b)
        {
            const Block& block = mScenario.blocks[b];
            RunTokens(block.tokens);
            EXPECT_EQ(mOwner.TakeLog(), block.expected)
                << mScenario.name << ", block " << b << " \"" << block.tokens << "\"";
        }
        // A key struck twice and never released gets two note-offs, as each note-on is counted on
        // its own.
        std::vector<Processor::EngineMidiEvent> lifts;
        for (const auto& [key, count] : mDown)
        {
            for (int i = 0; i < count; ++i)
                lifts.push_back(NoteOffEvent(key.first, key.second));
        }
        mOwner.Block(lifts);
        // The limit of 64 blocks turns a hanging voice into a failed check instead of an endless
        // loop. The longest tail in the scenarios is 10 blocks.
        for (int i = 0; i < 64 && mOwner.AnySounding(); ++i)
            mOwner.Block({});
        // In a block the tails advance after UpdateVoices, so a voice whose tail has just reached
        // 0 is silent but still listed as active. One more update is needed to end it.
        mOwner.Block({});
        EXPECT_FALSE(mOwner.AnySounding()) << mScenario.name << ": a voice hangs";
        EXPECT_EQ(mOwner.activeVoices.size(), 0u) << mScenario.name;
        EXPECT_EQ(mOwner.heldCount, 0u) << mScenario.name;
    }

private:
    // Follows the same order as RecordingVoiceOwner::Block, but lets settings and notes mix within
    // one block. The stamp advances once, so notes of one block count as equally old.
    void RunTokens(const std::string& inTokens)
    {
        ++mOwner.stampCounter;
        std::istringstream in(inTokens);
        std::string token;
        while (in >> token)
            RunToken(token);
        mOwner.UpdateVoices();
        mOwner.RenderTails();
    }

    void RunToken(const std::string& inToken)
    {
        auto value = [&](size_t inFrom) { return std::stoi(inToken.substr(inFrom)); };
        // rfind with position 0 is a prefix test. The "=" belongs to the prefix, so "polymode" is
        // not taken for a polyphony setting.
        if (inToken.rfind("poly=", 0) == 0)
            mOwner.SetPolyphony(static_cast<uint32_t>(value(5)));
        else if (inToken == "mono")
            mOwner.SetMonoMode(true);
        else if (inToken == "polymode")
            mOwner.SetMonoMode(false);
        else if (inToken.rfind("unison=", 0) == 0)
            mOwner.SetUnison(static_cast<uint8_t>(value(7)));
        else if (inToken.rfind("alloc=", 0) == 0)
            mOwner.allocationMode = static_cast<uint32_t>(value(6));
        else if (inToken == "mpe")
            mOwner.ignoreChannel = false;
        else
            RunNote(inToken);
    }

    void RunNote(const std::string& inToken)
    {
        // For "v0+60" the two leading characters are cut off and "+60" is parsed like a plain
        // note-on.
        const bool zeroVelocity = inToken.rfind("v0", 0) == 0;
        const std::string body = zeroVelocity ? inToken.substr(2) : inToken;
        const bool on = body[0] == '+';
        const size_t slash = body.find('/');
        // For "+60/2" the slash is at 3, so the note is substr(1, 2) = "60" and the channel is
        // "2". Without a slash npos - 1 is still a huge length, and substr stops at the end of the
        // text.
        const auto note = static_cast<uint8_t>(std::stoi(body.substr(1, slash - 1)));
        const auto channel = static_cast<uint8_t>(
            slash == std::string::npos ? 0 : std::stoi(body.substr(slash + 1)));
        const auto key = std::make_pair(note, channel);
        if (on && !zeroVelocity)
        {
            // Real note-ons alone are counted; the velocity-0 form falls through to the note-off
            // path below.
            ++mDown[key];
            DispatchNoteEvent(mOwner, NoteOnEvent(note, channel));
            return;
        }
        // A note-off for a key that is not down leaves an entry of 0, which later produces no
        // lift. With "+60/1" and then "-60/2" the key on channel 1 still counts as down, so Play
        // sends one more note-off for it, which must do no harm.
        if (mDown[key] > 0 && --mDown[key] == 0)
            mDown.erase(key);
        DispatchNoteEvent(mOwner, zeroVelocity ? NoteOnEvent(note, channel, 0)
                                               : NoteOffEvent(note, channel));
    }

    const Scenario& mScenario;
    RecordingVoiceOwner mOwner;
    // Number of note-ons without a matching note-off, by note and channel.
    std::map<std::pair<uint8_t, uint8_t>, int> mDown;
};

// An entry holds the name, the release tail in blocks, the script and, where needed, tails for
// single voices. With a tail of 0 a released voice is already finished at the update that closes
// the block, so R and E appear together, with the ends after all releases: "R0 R2 E0 E2". With a
// longer tail the E does not show in the block of the release.
std::vector<Scenario> Scenarios()
{
    // Some expectations need a second look. Two settings in one block may kill the same voice
    // twice, yet it ends once: "K1 K1 E1". In the mono unison entry the override {1, 0} finishes
    // voice 1 at once while voice 0 still rings, so the next note logs "L0:62 S1:62". In the
    // rotation entry note 60 returns to voice 0 without moving the rotation, so note 64 gets voice
    // 2, the one after 62's voice 1. Where a note-off expects "", its voice has usually been
    // stolen or killed before.
    return {
        {"poly, allocation 1: the same key restarts its sounding voice by legato",
         0,
         {{"+60", "S0:60"}, {"+60", "L0:60"}, {"-60", "R0 E0"}, {"-60", ""}}},
        {"poly, allocation 1: the same key restarts its releasing voice by legato",
         3,
         {{"+60", "S0:60"}, {"-60", "R0"}, {"+60", "L0:60"}, {"-60", "R0"}}},
        {"poly, allocation 0: the same key takes a new voice",
         0,
         {{"alloc=0 +60", "S0:60"}, {"+60", "S1:60"}, {"-60", "R0 E0"}, {"-60", "R1 E1"}}},
        {"note-on with velocity 0 is a note-off", 0, {{"+60", "S0:60"}, {"v0+60", "R0 E0"}}},
        {"an ended note returns to its voice without advancing the rotation",
         0,
         {{"+60", "S0:60"},
          {"-60", "R0 E0"},
          {"+62", "S1:62"},
          {"-62", "R1 E1"},
          {"+60", "S0:60"},
          {"+64", "S2:64"},
          {"-60 -64", "R0 R2 E0 E2"}}},
        {"allocation 0 rotates even for a repeated note",
         0,
         {{"alloc=0 +60", "S0:60"}, {"-60", "R0 E0"}, {"+60", "S1:60"}, {"-60", "R1 E1"}}},
        {"full pool: the oldest released voice is stolen by legato",
         10,
         {{"poly=2 +60", "S0:60"},
          {"+62", "S1:62"},
          {"-60", "R0"},
          {"+64", "L0:64"},
          {"-62 -64", "R1 R0"}}},
        {"full pool, none released: the oldest held voice is stolen",
         10,
         {{"poly=2 +60", "S0:60"}, {"+62", "S1:62"}, {"+64", "L0:64"}, {"-60", ""}, {"-64", "R0"}}},
        {"full pool: voices started in one block are equally old, the lowest is stolen",
         10,
         {{"poly=2 +60 +62", "S0:60 S1:62"}, {"+64", "L0:64"}}},
        {"a released voice is stolen before an older held one",
         10,
         {{"poly=3 +60", "S0:60"},
          {"+62", "S1:62"},
          {"+64", "S2:64"},
          {"-64", "R2"},
          {"+65", "L2:65"}}},
        {"two note-ons of one note and one note-off release exactly one voice",
         0,
         {{"alloc=0 +60", "S0:60"}, {"+60", "S1:60"}, {"-60", "R0 E0"}}},
        {"a note-off for a note no voice plays is harmless",
         0,
         {{"-61", ""}, {"+60", "S0:60"}, {"-61", ""}, {"-60", "R0 E0"}}},
        {"mono: releasing the newest key returns to the newest key still down, no retrigger",
         5,
         {{"poly=1 mono +60", "S0:60"},
          {"+62", "L0:62"},
          {"+64", "L0:64"},
          {"-64", "L0:62"},
          {"-60", ""},
          {"-62", "R0"}}},
        {"mono: releasing the last held key releases the voice",
         0,
         {{"poly=1 mono +60", "S0:60"}, {"-60", "R0 E0"}}},
        {"mono: a double note-on and one note-off leave nothing hanging",
         0,
         {{"poly=1 mono +60", "S0:60"}, {"+60", "L0:60"}, {"-60", "R0 E0"}}},
        {"mono after poly: counters left by a double note-on do not hold a mono note",
         0,
         {{"alloc=0 +60", "S0:60"},
          {"+60", "S1:60"},
          {"-60", "R0 E0"},
          {"poly=1 mono", "K1 K1 E1"},
          {"+62", "S0:62"},
          {"-62", "R0 E0"}}},
        {"mono after poly: a key still down is returned to",
         0,
         {{"alloc=0 +60", "S0:60"},
          {"+60", "S1:60"},
          {"poly=1 mono", "K1 K0 K1 E0 E1"},
          {"+62", "S0:62"},
          {"-62", "L0:60"}}},
        {"mono unison: a note during the release restarts finished voices, takes over others",
         5,
         {{"poly=2 mono unison=2 +60", "S0:60 S1:60"},
          {"-60", "R0 R1 E1"},
          {"+62", "L0:62 S1:62"},
          {"-62", "R0 R1 E1"}},
         {{1, 0}}},
        {"lowering the polyphony kills the voices above the new count",
         10,
         {{"+60 +62 +64 +65", "S0:60 S1:62 S2:64 S3:65"},
          {"poly=2", "K2 K3 E2 E3"},
          {"-64 -65", ""},
          {"-60 -62", "R0 R1"}}},
        {"poly to unison kills every sounding voice",
         0,
         {{"+60 +62", "S0:60 S1:62"},
          {"poly=4 mono unison=4", "K0 K1 E0 E1"},
          {"+67", "S0:67 S1:67 S2:67 S3:67"},
          {"-60 -62", ""},
          {"-67", "R0 R1 R2 R3 E0 E1 E2 E3"}}},
        {"unison back to poly keeps the first voice of the group sounding",
         0,
         {{"poly=4 mono unison=4 +67", "S0:67 S1:67 S2:67 S3:67"},
          {"poly=16 polymode unison=1",
           "K1 K2 K3 K1 K2 K3 K5 K6 K7 K9 K10 K11 K13 K14 K15 E1 E2 E3"},
          {"-67", "R0 E0"}}},
        {"unison groups: a stolen group that would run past the pool starts at voice 0",
         10,
         {{"unison=4 +60", "S0:60 S1:60 S2:60 S3:60"},
          {"+62", "S4:62 S5:62 S6:62 S7:62"},
          {"+64", "S8:64 S9:64 S10:64 S11:64"},
          {"+65", "S12:65 S13:65 S14:65 S15:65"},
          {"-65", "R12 R13 R14 R15"},
          {"+67", "L0:67 L1:67 L2:67 L3:67"},
          {"-60", ""}}},
        {"unison groups: the oldest group is stolen whole",
         10,
         {{"unison=4 +60", "S0:60 S1:60 S2:60 S3:60"},
          {"+62", "S4:62 S5:62 S6:62 S7:62"},
          {"+64", "S8:64 S9:64 S10:64 S11:64"},
          {"+65", "S12:65 S13:65 S14:65 S15:65"},
          {"-62", "R4 R5 R6 R7"},
          {"+67", "L4:67 L5:67 L6:67 L7:67"}}},
        {"with MPE a note-off releases only the voice of its own channel",
         0,
         {{"alloc=0 mpe +60/1", "S0:60"},
          {"+60/2", "S1:60"},
          {"-60/2", "R1 E1"},
          {"-60/1", "R0 E0"}}},
        {"with MPE in mono a note-off of another channel leaves the voice alone",
         0,
         {{"poly=1 mono mpe +60/1", "S0:60"},
          {"+60/2", "L0:60"},
          {"-60/1", ""},
          {"-60/2", "R0 E0"}}},
        {"with MPE the same note on another channel takes a voice of its own",
         0,
         {{"mpe +60/1", "S0:60"}, {"+60/2", "S1:60"}, {"+60/2", "L1:60"}, {"-60/1", "R0 E0"}}},
        {"without MPE the same note on another channel restarts its voice (allocation 1)",
         0,
         {{"+60/1", "S0:60"}, {"+60/2", "L0:60"}, {"-60/1", "R0 E0"}}},
        {"without MPE a note-off matches the note on any channel",
         0,
         {{"alloc=0 +60/1", "S0:60"}, {"-60/2", "R0 E0"}}},
    };
}

TEST(VoicesManager, ScriptedScenarios)
{
    for (const Scenario& scenario : Scenarios())
    {
        SCOPED_TRACE(scenario.name);
        ScenarioPlayer(scenario).Play();
    }
}

// The candidate with the lowest rank is stolen. A held voice ranks at its start stamp plus
// kHeldVoiceRankOffset, a released one at the bare stamp, so being released outweighs being
// younger.
TEST(VoicesManager, StealRankPutsEveryReleasedVoiceBelowHeldOnes)
{
    RecordingVoiceOwner owner;
    owner.SetReleaseBlocks(10);
    owner.SetPolyphony(2);
    EXPECT_EQ(owner.FindVoiceToSteal().voice, 0u);
    // With nothing sounding the result is voice 0 with the highest possible rank, so callers must
    // not read voice 0 as a real candidate without looking at the rank.
    EXPECT_EQ(owner.FindVoiceToSteal().rank, ~uint64_t{0});
    owner.Block({NoteOnEvent(60)});
    owner.Block({NoteOnEvent(62)});
    const StealCandidate held = owner.FindVoiceToSteal();
    EXPECT_EQ(held.voice, 0u);
    EXPECT_EQ(held.rank, owner.voices[0].startStamp + kHeldVoiceRankOffset);
    owner.Block({NoteOffEvent(62)});
    const StealCandidate released = owner.FindVoiceToSteal();
    // Voice 1 started a block later than voice 0 and would be the second choice by age; its
    // release alone moves it to the front.
    EXPECT_EQ(released.voice, 1u);
    EXPECT_EQ(released.rank, owner.voices[1].startStamp);
    EXPECT_LT(released.rank, held.rank);
}

TEST(VoicesManager, UnisonStealReturnsTheLastVoiceOfTheOldestGroup)
{
    RecordingVoiceOwner owner;
    owner.SetUnison(4);
    owner.Block({NoteOnEvent(60)});
    EXPECT_EQ(owner.TakeLog(), "S0:60 S1:60 S2:60 S3:60");
    // The four voices of the group start in one block with equal stamps. Without unison such a tie
    // goes to the lowest voice, but here the last one, 3, is returned, so code that needs the
    // start of the group must work back from it.
    EXPECT_EQ(owner.FindVoiceToSteal().voice, 3u);
}

TEST(VoicesManager, PolyphonyListAndClampedSettings)
{
    RecordingVoiceOwner owner;
    EXPECT_EQ(owner.polyphonyVoices.size(), 16u);
    // The list holds the voices 0 to polyphony - 1 in rising order and is rebuilt when the count
    // changes.
    owner.SetPolyphony(5);
    ASSERT_EQ(owner.polyphonyVoices.size(), 5u);
    for (uint32_t v = 0; v < 5; ++v)
        EXPECT_EQ(owner.polyphonyVoices[v], v);
    // Out-of-range settings are pulled to the nearest valid value: 0 becomes 1 and 99 becomes 16,
    // the size of the pool.
    owner.SetPolyphony(0);
    EXPECT_EQ(owner.polyphony, 1u);
    owner.SetPolyphony(99);
    EXPECT_EQ(owner.polyphony, 16u);
    owner.SetUnison(0);
    EXPECT_EQ(owner.unison, 1u);
}

TEST(VoicesManager, ResetKeepsHeldKeysUntilTheOwnerClearsThem)
{
    RecordingVoiceOwner owner;
    owner.Block({NoteOnEvent(60), NoteOnEvent(64)});
    // Reset clears the voices but not the keys, since the player's fingers may still be down.
    // Forgetting those takes a separate call to ClearHeldNotes.
    owner.Reset();
    EXPECT_EQ(owner.activeVoices.size(), 0u);
    EXPECT_EQ(owner.voices[0].lastNote, kNoLastNote);
    EXPECT_EQ(owner.voices[0].startStamp, kNoStartStamp);
    EXPECT_EQ(owner.heldCount, 2u);
    // heldCount and the result of CountHeldKeys must agree, before and after clearing.
    EXPECT_EQ(owner.CountHeldKeys(), 2u);
    owner.ClearHeldNotes();
    EXPECT_EQ(owner.heldCount, 0u);
    EXPECT_EQ(owner.CountHeldKeys(), 0u);
}

TEST(VoicesManager, MalformedAndForeignEventsAreIgnored)
{
    RecordingVoiceOwner owner;
    // 200 is no valid MIDI note, as data bytes end at 127. The other three are a controller, poly
    // aftertouch and pitch bend message; their data could pass for a note if the status were not
    // checked.
    owner.Block({NoteEvent(0x90, 200, 100), NoteEvent(0xB0, 60, 100), NoteEvent(0xA0, 60, 100),
                 NoteEvent(0xE0, 0, 64)});
    EXPECT_EQ(owner.TakeLog(), "");
    EXPECT_EQ(owner.heldCount, 0u);
}

TEST(VoicesManager, HeldCountersSaturateInsteadOfWrapping)
{
    RecordingVoiceOwner owner;
    std::vector<Processor::EngineMidiEvent> events(300, NoteOnEvent(60));
    owner.Block(events);
    // 300 note-ons stop the counter at 255; an 8-bit counter that wrapped would show 300 - 256 =
    // 44. heldCount counts keys and not strikes, so it stays at 1.
    EXPECT_EQ(owner.heldCounters[60], 255u);
    EXPECT_EQ(owner.heldCount, 1u);
}

// Random play with changes of play mode between blocks, then every key lifted: no voice may be
// left sounding, in any mode.
TEST(VoicesManager, RandomPlayNeverLeavesAVoiceHanging)
{
    for (uint32_t seed = 1; seed <= 200; ++seed)
    {
        SCOPED_TRACE(seed);
        // std::mt19937 gives the same sequence for the same seed on every platform, so a seed
        // named in a failure can be replayed. Adding or removing a random() call changes the play
        // that follows it.
        std::mt19937 random(seed);
        RecordingVoiceOwner owner;
        // Tails of 0 to 3 blocks cover voices that end at once as well as voices still ringing
        // when the next notes or mode changes arrive.
        owner.SetReleaseBlocks(random() % 4);
        owner.allocationMode = random() % 2;
        owner.ignoreChannel = random() % 3 != 0;
        std::map<std::pair<uint8_t, uint8_t>, int> down;
        for (int block = 0; block < 200; ++block)
        {
            if (random() % 16 == 0)
            {
                // The instrument's play-mode switch: unison N or poly P.
                const bool unisonOn = random() % 3 == 0;
                // Unison takes 2 to 8 voices, poly play 1 to 16; a single voice is played as mono
                // too.
                const uint32_t n = unisonOn ? 2 + random() % 7 : 1 + random() % 16;
                // The three setters run one after the other with no update between them, so the
                // manager also passes through mixed states, such as a new polyphony with the old
                // unison.
                owner.SetPolyphony(n);
                owner.SetMonoMode(unisonOn || n == 1);
                owner.SetUnison(static_cast<uint8_t>(unisonOn ? n : 1));
            }
            std::vector<Processor::EngineMidiEvent> events;
            const uint32_t count = random() % 4;
            for (uint32_t e = 0; e < count; ++e)
            {
                // Eight notes on three channels make just 24 keys, so repeated notes and the same
                // note on two channels come up often.
                const auto note = static_cast<uint8_t>(48 + random() % 8);
                const auto channel = static_cast<uint8_t>(random() % 3);
                auto key = std::make_pair(note, channel);
                // A note-off is sent just for a key that is down. The lookup may leave an entry of
                // 0 in the map, which adds no lift at the end.
                if (random() % 2 == 0)
                {
                    ++down[key];
                    events.push_back(NoteOnEvent(note, channel));
                }
                else if (down[key] > 0)
                {
                    --down[key];
                    events.push_back(NoteOffEvent(note, channel));
                }
            }
            owner.Block(events);
        }
        std::vector<Processor::EngineMidiEvent> lifts;
        for (const auto& [key, n] : down)
        {
            for (int i = 0; i < n; ++i)
                lifts.push_back(NoteOffEvent(key.first, key.second));
        }
        owner.Block(lifts);
        // Eight empty blocks outlast the longest tail of 3 and the update that ends the voices
        // after it.
        for (int i = 0; i < 8; ++i)
            owner.Block({});
        EXPECT_FALSE(owner.AnySounding());
        EXPECT_EQ(owner.activeVoices.size(), 0u);
        EXPECT_EQ(owner.CountHeldKeys(), 0u);
    }
}

TEST(VoicesManager, NotePathDoesNotAllocate)
{
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    RecordingVoiceOwner owner;
    // Room for the log is reserved ahead, since a growing vector would allocate during the check
    // and be counted against the manager.
    owner.log.reserve(4096);
    std::vector<Processor::EngineMidiEvent> on, off;
    // 24 notes on 16 voices make the last eight steal, so the stealing path is measured too. The
    // events are built before the check begins because filling the vectors allocates.
    for (uint8_t n = 0; n < 24; ++n)
    {
        on.push_back(NoteOnEvent(static_cast<uint8_t>(40 + n)));
        off.push_back(NoteOffEvent(static_cast<uint8_t>(40 + n)));
    }
    Talvesk::Test::ScopedAllocationCheck check;
    ++owner.stampCounter;
    for (const auto& event : on)
        DispatchNoteEvent(owner, event);
    owner.UpdateVoices();
    ++owner.stampCounter;
    for (const auto& event : off)
        DispatchNoteEvent(owner, event);
    owner.UpdateVoices();
    // Changes of play mode are held to the same rule as notes.
    owner.SetPolyphony(4);
    owner.SetMonoMode(true);
    owner.SetUnison(4);
    // The recording owner's log strings are short enough for the small-string buffer.
    EXPECT_EQ(check.Count(), 0u);
}
} // namespace
} // namespace Talvesk::engine::Test

#include "processorsdk/tests/engine/voices/FakeTuningMaster.h"

namespace Talvesk::engine::Test
{
namespace
{
TEST(VoicesManager, NoteFilteredByTheTuningMasterIsNeitherHeldNorStarted)
{
    // Declared first so that it is destroyed last: the loader goes back to the platform folders
    // after the client has been deleted.
    FakeTuningMaster master;
    if (!master.Bind())
        GTEST_SKIP() << "fake tuning library not available";
    // Created after Bind, when the loader already points at the fake library.
    TuningClient* client = CreateTuningClient();
    RecordingVoiceOwner owner;
    owner.tuningClient = client;
    master.SetFiltered(61, true);

    owner.Block({NoteOnEvent(61)});
    EXPECT_EQ(owner.TakeLog(), "");
    // The filter has to act before the key is counted, or a note that never sounded would stay
    // held.
    EXPECT_EQ(owner.heldCount, 0u);
    EXPECT_EQ(owner.heldCounters[61], 0u);
    owner.Block({NoteOnEvent(60)});
    // Voice 0 shows that the filtered note did not use up a voice or move the rotation.
    EXPECT_EQ(owner.TakeLog(), "S0:60");
    // The filtered note's note-off still goes through and releases nothing.
    owner.Block({NoteOffEvent(61)});
    EXPECT_EQ(owner.TakeLog(), "");
    owner.Block({NoteOffEvent(60)});
    EXPECT_EQ(owner.TakeLog(), "R0 E0");
    // The owner holds a plain pointer, which is cleared before the client it points to is deleted.
    owner.tuningClient = nullptr;
    DeleteTuningClient(client);
}
} // namespace
} // namespace Talvesk::engine::Test
