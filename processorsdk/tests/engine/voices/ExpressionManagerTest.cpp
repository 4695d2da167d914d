/*
 * Drives the expression manager with scripted input and compares its bend, slide and aftertouch
 * with values worked out by hand. A test starts voices through Start, which records note and
 * channel before it calls OnVoiceStarted, hands over changes with ApplyInput or the poly
 * aftertouch calls, and moves the ramps on with Tick. Aftertouch and slide that the manager sends
 * out land in the recording arrays, while bends, channel lists and smoothers are read from the
 * manager's own members.
 */
#include "processorsdk/tests/engine/voices/RecordingVoiceOwner.h"
#include "processorsdk/tools/engine/IAftertouchAndMPEManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace Talvesk::engine::Test
{
namespace
{
// The three constants belong together: 0.04 s * 48000 / 48 gives the 40 ticks, so a new rate or
// block size needs a new kRampBlocks.
constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;      // 1 ms per tick
constexpr uint32_t kRampBlocks = 40; // 0.04 s

// Keeps what the manager writes into the modulation sources; voices "play" the note and channel
// set in mNotes for CollectVoicesForNote.
class RecordingExpression : public IAftertouchAndMPEManager<16>
{
public:
    // The arrays start at -1, which lies outside the 0 to 1 range the tests expect, so a written 0
    // can be told from no write at all.
    RecordingExpression()
    {
        voiceAftertouch.fill(-1.0f);
        voiceSlide.fill(-1.0f);
        SetupSmoothers(kRate, kBlock);
    }

    void SetAftertouchMono(bool inMono) override
    {
        aftertouchMono = inMono;
        ++monoCalls;
    }
    // Note and channel must both match: poly aftertouch for note 64 on channel 0 finds voice 1 on
    // that note but not voice 0 on note 60. Matches are appended in rising voice order, and ioList
    // is not cleared here.
    void CollectVoicesForNote(uint8_t inNote, uint8_t inChannel, VoiceIndexList& ioList) override
    {
        for (uint32_t v = 0; v < 16; ++v)
        {
            if (playing[v] && notes[v] == inNote && channels[v] == inChannel)
                ioList.PushBack(v);
        }
    }
    void SetVoiceAftertouch(uint32_t inVoice, float inValue) override
    {
        voiceAftertouch[inVoice] = inValue;
        // The count shows a write even when the value stays the same, which the stored value alone
        // cannot.
        ++aftertouchWrites[inVoice];
    }
    void SetGlobalAftertouch(float inValue) override
    {
        globalTouch = inValue;
        ++globalWrites;
    }
    void SetVoiceSlide(uint32_t inVoice, float inValue) override { voiceSlide[inVoice] = inValue; }

    // A voice starts on a note and channel with the given start values.
    void Start(uint32_t inVoice, uint8_t inNote, uint8_t inChannel, const MPEStartValues& inValues,
               bool inLegato = false)
    {
        playing[inVoice] = true;
        notes[inVoice] = inNote;
        channels[inVoice] = inChannel;
        // The voice joins the active list before the manager hears of it. Tick passes this list
        // on, so a voice that is missing from it gets no ramped bend.
        active.InsertSorted(inVoice);
        OnVoiceStarted(inChannel, inVoice, inLegato, inValues);
    }
    void Tick(uint32_t inBlocks = 1)
    {
        for (uint32_t i = 0; i < inBlocks; ++i)
            UpdateSmoothers(active);
    }

    bool aftertouchMono = true;
    int monoCalls = 0;
    float globalTouch = -1.0f;
    int globalWrites = 0;
    std::array<float, 16> voiceAftertouch{};
    std::array<int, 16> aftertouchWrites{};
    std::array<float, 16> voiceSlide{};
    std::array<bool, 16> playing{};
    std::array<uint8_t, 16> notes{};
    std::array<uint8_t, 16> channels{};
    // Start adds voices and nothing in this class removes them, so a voice given to OnVoiceEnded
    // still stays in the list for later ticks.
    FixedIndexList<uint32_t, 16> active;
};

ExpressionInput NoChange()
{
    return {};
}

TEST(VoicesExpression, EveryChangeIsAStraightRampOfFortyMilliseconds)
{
    // Two sizes of change: both take 40 blocks and move by equal steps.
    for (const float target : {2.0f, 0.25f})
    {
        SCOPED_TRACE(target);
        RecordingExpression manager;
        manager.Start(0, 60, 0, {});
        ExpressionInput input;
        // The pair is a value and its changed flag; the fields left at their defaults count as no
        // change.
        input.globalBend = {target, true};
        manager.ApplyInput(input);
        float previous = 0.0f;
        for (uint32_t b = 1; b <= kRampBlocks; ++b)
        {
            manager.Tick();
            const float bend = manager.voiceBend[0];
            // For 2.0 the step is 2.0 / 40 = 0.05, for 0.25 it is 0.00625. The tolerance grows
            // with the target, so both sizes are held to the same relative precision.
            EXPECT_NEAR(bend - previous, target / kRampBlocks, target * 1e-4f) << "block " << b;
            previous = bend;
        }
        // The last step may fall a rounding short; the next tick lands exactly.
        EXPECT_NEAR(manager.voiceBend[0], target, target * 1e-5f);
        manager.Tick();
        EXPECT_EQ(manager.voiceBend[0], target);
        // One more tick after landing must leave the value alone, with no overshoot.
        manager.Tick();
        EXPECT_EQ(manager.voiceBend[0], target);
    }
}

TEST(VoicesExpression, ChannelAftertouchIsOneRampedValueForAllVoices)
{
    RecordingExpression manager;
    manager.Start(0, 60, 0, {});
    manager.Start(1, 64, 0, {});
    ExpressionInput input;
    input.aftertouch = {1.0f, true};
    manager.ApplyInput(input);
    EXPECT_TRUE(manager.aftertouchMono);
    manager.Tick(kRampBlocks / 2);
    EXPECT_NEAR(manager.globalTouch, 0.5f, 1e-4f);
    // 20 + 21 ticks make 41: the extra one lands a ramp that ended a rounding short, which allows
    // the exact comparison below.
    manager.Tick(kRampBlocks / 2 + 1);
    EXPECT_EQ(manager.globalTouch, 1.0f);
    // A voice started now gets 0 of its own and the global value again.
    manager.Start(2, 67, 0, {});
    // The array began at -1, so 0 here proves that the start wrote a value for voice 2.
    EXPECT_EQ(manager.voiceAftertouch[2], 0.0f);
    EXPECT_EQ(manager.globalTouch, 1.0f);
}

TEST(VoicesExpression, PolyAftertouchRampsTheVoicesOfItsNoteOnly)
{
    RecordingExpression manager;
    manager.Start(0, 60, 0, {});
    manager.Start(1, 64, 0, {});
    Processor::MidiEventQueue events;
    // Both messages carry note 64 and value 127 and differ in their status byte alone, so a
    // manager that skipped the status check would take the second one too. 127 maps to the full
    // value 1.0.
    events.PushChannelMessage(0xA0, 64, 127);
    events.PushChannelMessage(0xB0, 64, 127); // not aftertouch
    manager.ApplyPolyAftertouchEvents(events);
    EXPECT_FALSE(manager.aftertouchMono);
    manager.Tick(kRampBlocks / 2);
    EXPECT_NEAR(manager.voiceAftertouch[1], 0.5f, 1e-4f);
    EXPECT_EQ(manager.voiceAftertouch[0], 0.0f);
    manager.Tick(kRampBlocks / 2 + 1);
    EXPECT_EQ(manager.voiceAftertouch[1], 1.0f);
    // Channel aftertouch afterwards makes the source one value again.
    ExpressionInput input;
    input.aftertouch = {0.3f, true};
    manager.ApplyInput(input);
    EXPECT_TRUE(manager.aftertouchMono);
}

TEST(VoicesExpression, PolyAftertouchIsIgnoredWithMpe)
{
    RecordingExpression manager;
    ExpressionInput input;
    input.mpeEnabled = {1.0f, true};
    manager.ApplyInput(input);
    manager.Start(0, 60, 1, {});
    // Starting a voice may write aftertouch itself, so the counts are taken after Start; any
    // growth from here on comes from the poly message or the ticks.
    const int writes = manager.aftertouchWrites[0];
    const int monoCalls = manager.monoCalls;
    manager.ApplyPolyAftertouch(60, 1, 127);
    manager.Tick(kRampBlocks);
    EXPECT_EQ(manager.aftertouchWrites[0], writes);
    EXPECT_EQ(manager.monoCalls, monoCalls);
}

TEST(VoicesExpression, MpeNoteSnapsItsChannelAndLaterBendsGlide)
{
    RecordingExpression manager;
    ExpressionInput enable;
    enable.mpeEnabled = {1.0f, true};
    manager.ApplyInput(enable);
    EXPECT_FALSE(manager.aftertouchMono);

    MPEStartValues first;
    first.globalBend = 1.0f;
    first.channelBend = 0.5f;
    first.channelPressure = 0.2f;
    first.globalBrightness = 0.1f;
    first.channelBrightness = 0.3f;
    manager.Start(0, 60, 3, first);
    // Global and channel parts add up: 1.0 + 0.5 = 1.5 for the bend and 0.1 + 0.3 = 0.4 for the
    // slide. No Tick has run, so the start itself must have set them.
    EXPECT_FLOAT_EQ(manager.voiceBend[0], 1.5f);
    EXPECT_FLOAT_EQ(manager.voiceSlide[0], 0.4f);
    EXPECT_FLOAT_EQ(manager.voiceAftertouch[0], 0.2f);

    // A second note on the same channel snaps the channel and updates the first voice too.
    MPEStartValues second = first;
    second.channelBend = -2.0f;
    second.channelPressure = 0.9f;
    second.channelBrightness = 0.95f;
    manager.Start(1, 64, 3, second);
    for (const uint32_t v : {0u, 1u})
    {
        // The bend is 1.0 - 2.0 = -1.0 and the slide 0.1 + 0.95 = 1.05, cut to 1.0. Voice 0
        // changes as well because it shares channel 3.
        EXPECT_FLOAT_EQ(manager.voiceBend[v], -1.0f) << v;
        EXPECT_FLOAT_EQ(manager.voiceSlide[v], 1.0f) << v; // clamped
        EXPECT_FLOAT_EQ(manager.voiceAftertouch[v], 0.9f) << v;
    }

    // A later bend of channel 3 glides over 0.04 s; channel 4's voices are untouched.
    MPEStartValues third;
    // The start values carry the global bend too, so 1.0 is repeated here to keep it as it was for
    // the two voices already sounding.
    third.globalBend = 1.0f;
    manager.Start(2, 67, 4, third);
    ExpressionInput bend;
    bend.mpePitchRange = 48.0f;
    bend.channelBend[3] = {0.5f, true}; // 24 semitones
    manager.ApplyInput(bend);
    manager.Tick(kRampBlocks / 2);
    const float midway = manager.voiceBend[0];
    // The channel part runs from -2 to 24 and stands at -2 + 26 * 0.5 = 11 after 20 of 40 ticks;
    // the global 1 makes it 12.
    EXPECT_NEAR(midway, 1.0f + (-2.0f + 24.0f) * 0.5f, 1e-3f);
    manager.Tick(kRampBlocks / 2);
    EXPECT_FLOAT_EQ(manager.voiceBend[0], 25.0f);
    EXPECT_FLOAT_EQ(manager.voiceBend[1], 25.0f);
    EXPECT_FLOAT_EQ(manager.voiceBend[2], 1.0f);

    // Pressure is applied at once, brightness ramps.
    ExpressionInput touch;
    touch.channelPressure[4] = {0.7f, true};
    touch.channelBrightness[4] = {1.0f, true};
    manager.ApplyInput(touch);
    // No Tick lies between ApplyInput and this check, so a ramped pressure would fail it.
    EXPECT_FLOAT_EQ(manager.voiceAftertouch[2], 0.7f);
    manager.Tick(kRampBlocks / 2);
    // Half of the channel's way from 0 to 1 gives 0.5 with a global brightness of 0, which came
    // with the defaults of the third start in place of 0.1.
    EXPECT_NEAR(manager.voiceSlide[2], 0.5f, 1e-4f);
}

TEST(VoicesExpression, SwitchingMpeOffZeroesTheChannelsOnKeepsThem)
{
    RecordingExpression manager;
    ExpressionInput on;
    on.mpeEnabled = {1.0f, true};
    manager.ApplyInput(on);
    manager.Start(0, 60, 2, {});
    ExpressionInput bend;
    bend.mpePitchRange = 2.0f;
    bend.channelBend[2] = {1.0f, true};
    manager.ApplyInput(bend);
    manager.Tick(kRampBlocks + 1);
    // A full channel bend of 1.0 times the range of 2 semitones gives 2.0.
    EXPECT_EQ(manager.channelBend[2].current, 2.0f);

    ExpressionInput off;
    off.mpeEnabled = {0.0f, true};
    manager.ApplyInput(off);
    EXPECT_FALSE(manager.mpeOn);
    // There is no Tick after the switch, so the channel bend must drop to 0 at once and not glide
    // there.
    EXPECT_EQ(manager.channelBend[2].current, 0.0f);
    EXPECT_TRUE(manager.channelVoices[2].empty());

    // Switching on again keeps what the channel smoothers hold (here: a value set while off).
    manager.channelBend[5].ResetTo(3.0f);
    manager.ApplyInput(on);
    EXPECT_TRUE(manager.mpeOn);
    EXPECT_EQ(manager.channelBend[5].current, 3.0f);
}

TEST(VoicesExpression, LegatoStartMovesTheVoiceToItsNewChannel)
{
    RecordingExpression manager;
    ExpressionInput on;
    on.mpeEnabled = {1.0f, true};
    manager.ApplyInput(on);
    manager.Start(0, 60, 1, {});
    EXPECT_TRUE(manager.channelVoices[1].Contains(0));
    // Same voice, new note and new channel: it has to leave the list of channel 1, or later bends
    // there would still move it. Channel 1 then has no voice left and its pressure smoother falls
    // out of use.
    manager.Start(0, 62, 2, {}, true);
    EXPECT_FALSE(manager.channelVoices[1].Contains(0));
    EXPECT_TRUE(manager.channelVoices[2].Contains(0));
    EXPECT_FALSE(manager.pressure[1].IsInUse());
    EXPECT_TRUE(manager.pressure[2].IsInUse());
    manager.OnVoiceEnded(0, 2);
    EXPECT_TRUE(manager.channelVoices[2].empty());
    EXPECT_FALSE(manager.voiceSounding[0]);
}

TEST(VoicesExpression, WithoutMpeEveryActiveVoiceFollowsTheGlobalBend)
{
    RecordingExpression manager;
    manager.Start(0, 60, 0, {});
    // Voice index 5 and channel 7 differ on purpose, so the checks below can tell indexing by
    // voice from indexing by channel.
    manager.Start(5, 60, 7, {});
    ExpressionInput input;
    input.globalBend = {-12.0f, true};
    input.channelBend[7] = {1.0f, true}; // ignored without MPE
    manager.ApplyInput(input);
    manager.Tick(kRampBlocks + 1);
    EXPECT_EQ(manager.voiceBend[0], -12.0f);
    EXPECT_EQ(manager.voiceBend[5], -12.0f);
    // Voice 1 was never started and is not in the active list, so the global bend does not reach
    // it.
    EXPECT_EQ(manager.voiceBend[1], 0.0f);
    // Without MPE the pressure smoothers are in use by sounding voice.
    EXPECT_TRUE(manager.pressure[5].IsInUse());
    EXPECT_FALSE(manager.pressure[4].IsInUse());
}

TEST(VoicesExpression, MpeMakesNoteOffsMatchTheirChannel)
{
    RecordingVoiceOwner voices;
    RecordingExpression expression;
    ExpressionInput on;
    on.mpeEnabled = {1.0f, true};
    ApplyExpressionInput(expression, voices, on);
    EXPECT_FALSE(voices.ignoreChannel);
    ExpressionInput off;
    off.mpeEnabled = {0.0f, true};
    ApplyExpressionInput(expression, voices, off);
    EXPECT_TRUE(voices.ignoreChannel);
    // An input without a changed flag must leave the note-off matching as the last switch set it.
    ApplyExpressionInput(expression, voices, NoChange());
    EXPECT_TRUE(voices.ignoreChannel);
}

TEST(VoicesExpression, ResetClearsVoicesAndKeepsTheBendTarget)
{
    RecordingExpression manager;
    manager.Start(3, 60, 0, {});
    ExpressionInput input;
    input.globalBend = {1.0f, true};
    input.aftertouch = {1.0f, true};
    manager.ApplyInput(input);
    // After 5 of 40 ticks both ramps stand near 0.125. Reset then treats them differently: the
    // bend jumps to its target of 1.0, while aftertouch loses both its value and its target.
    manager.Tick(5);
    manager.Reset();
    EXPECT_EQ(manager.globalBend.current, 1.0f);
    EXPECT_EQ(manager.globalAftertouch.current, 0.0f);
    EXPECT_EQ(manager.globalAftertouch.target, 0.0f);
    EXPECT_EQ(manager.voiceBend[3], 0.0f);
    EXPECT_FALSE(manager.voiceSounding[3]);
    EXPECT_TRUE(manager.channelVoices[0].empty());
}
} // namespace
} // namespace Talvesk::engine::Test
