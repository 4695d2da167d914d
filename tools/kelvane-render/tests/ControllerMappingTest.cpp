// Controllers of a MIDI file reach the engine as the plug-in's controller delivers them: as
// values of the engine's global parameters. Checked as a table, then by ear: bend and pedal on
// rendered audio.
#include "tools/kelvane-render/src/ControllerMapping.h"
#include "tools/kelvane-render/src/Renderer.h"
#include "tools/kelvane-render/tests/SmfBuilder.h"

#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>

using namespace Talvesk::Render;
using Talvesk::Render::Test::BuildSmf;
using Talvesk::Render::Test::SmfTrack;

TEST(ControllerMapping, ChannelMessagesBecomeEngineParametersOrEvents)
{
    struct Case
    {
        uint8_t status, data1, data2;
        bool mpe;
        int id;      // -1: no parameter
        float value; // normalised
        bool midi;   // passed on as a MIDI event
    };
    const Case cases[] = {
        {0xE0, 0x00, 0x40, false, 2811, 0.5f, false}, // bend centre 8192
        {0xE0, 0x7F, 0x7F, false, 2811, 1.0f, false}, // full up
        {0xE0, 0x00, 0x00, false, 2811, 0.0f, false}, // full down
        {0xE3, 0x7F, 0x7F, false, 2811, 1.0f, false}, // any channel without MPE
        {0xE3, 0x7F, 0x7F, true, 2831, 1.0f, false},  // "MPE_PitchBend_3"
        {0xE0, 0x00, 0x00, true, 2811, 0.0f, false},  // the MPE zone's global channel
        {0xB0, 1, 127, false, 2812, 1.0f, false},     // modulation wheel
        {0xB5, 64, 127, false, 2813, 1.0f, false},    // sustain pedal down
        {0xB0, 64, 0, true, 2813, 0.0f, false},       // and up
        {0xD0, 127, 0, false, 2815, 1.0f, false},     // channel aftertouch
        {0xD2, 127, 0, true, 2846, 1.0f, false},      // "MPE_Aftertouch_2"
        {0xB2, 74, 127, true, 2862, 1.0f, false},     // "MPE_Brightness_2"
        {0xB0, 74, 127, true, 2823, 1.0f, false},     // "MPE_GlobalBrightness"
        {0xB2, 74, 127, false, -1, 0.0f, false},      // brightness means nothing without MPE
        {0xB0, 7, 100, false, -1, 0.0f, false},       // no engine parameter
        {0xC0, 5, 0, false, -1, 0.0f, false},         // program change
        {0xA1, 60, 100, false, -1, 0.0f, true},       // polyphonic aftertouch stays MIDI
        {0x91, 60, 100, false, -1, 0.0f, true},       // note on
        {0x81, 60, 0, false, -1, 0.0f, true},         // note off
    };
    for (const auto& c : cases)
    {
        const auto events =
            ToEngineEvents({{0.0, c.status, c.data1, c.data2}}, 48000.0, 512, 48000, c.mpe);
        const std::string what = "status " + std::to_string(c.status) + " " +
                                 std::to_string(c.data1) + (c.mpe ? " MPE" : "");
        ASSERT_EQ(events.params.size(), c.id >= 0 ? 1u : 0u) << what;
        ASSERT_EQ(events.midi.size(), c.midi ? 1u : 0u) << what;
        if (c.id >= 0)
        {
            EXPECT_EQ(events.params[0].id, static_cast<uint32_t>(c.id)) << what;
            EXPECT_FLOAT_EQ(events.params[0].value, c.value) << what;
        }
        if (c.midi)
        {
            EXPECT_EQ(events.midi[0].packet.status, c.status) << what;
            EXPECT_EQ(events.midi[0].packet.data1, c.data1) << what;
            EXPECT_EQ(events.midi[0].packet.data2, c.data2) << what;
        }
    }
    EXPECT_NEAR(PitchBendToNormalised(0x2000 + 4096), 0.75f, 1e-4f);
    EXPECT_NEAR(PitchBendToNormalised(0x2000 - 4096), 0.25f, 1e-6f);
}

TEST(ControllerMapping, EventsLandAtTheStartOfTheirHostBlockAndNeverPastTheEnd)
{
    const auto events = ToEngineEvents({{0.3, 0xE0, 0, 0x40},
                                        {0.3, 0x90, 60, 100},
                                        {0.999, 0xB0, 1, 1},
                                        {1.0, 0x80, 60, 0},
                                        {1e300, 0x80, 60, 0}},
                                       48000.0, 512, 48000, false);
    ASSERT_EQ(events.params.size(), 2u);
    ASSERT_EQ(events.midi.size(), 1u);
    EXPECT_EQ(events.params[0].frame, 14336u); // 0.3 s = 14400 frames, in the block at 28 x 512
    EXPECT_EQ(events.midi[0].frame, 14336u);
    EXPECT_EQ(events.params[1].frame, 47616u);
}

namespace
{
constexpr double kRate = 48000.0;

// One saw at a fixed level through a half-open filter: a clean periodic signal.
constexpr const char* kPlainSaw = "4=1\n24=0.5\n2=0.4\n55=0.5\n92=1\n93=0.1\n2876=1\n";

RenderResult RenderMidi(const Talvesk::Test::TempDir& inDir, const std::vector<uint8_t>& inSmf,
                        const std::string& inPatch, double inSeconds)
{
    RenderJob job;
    job.midiFile = inDir.WriteFile("in.mid", std::string(inSmf.begin(), inSmf.end()));
    job.patchFile = inDir.WriteFile("patch.txt", inPatch);
    job.seconds = inSeconds;
    job.seed = 1;
    return RenderJobToAudio(job, BuildPaths::kProcessorLibrary);
}

std::span<const float> Window(const RenderResult& inResult, double inFrom, double inTo)
{
    const auto from = static_cast<size_t>(inFrom * kRate);
    const auto to = static_cast<size_t>(inTo * kRate);
    return std::span<const float>(inResult.left).subspan(from, to - from);
}
} // namespace

TEST(ControllerMapping, FullBendAtRangeTwoRaisesThePitchByTwoHundredCents)
{
    Talvesk::Test::TempDir dir;
    // 480 ticks per quarter at 120 bpm: 960 ticks per second.
    const auto play = [&](std::initializer_list<uint8_t> inBend)
    {
        SmfTrack track;
        track.Event(0, inBend).Event(0, {0x90, 60, 100}).Event(1440, {0x80, 60, 0}).End();
        // "PitchBendRange" 2884: 12 values 1..12, so 2 semitones is 1/11.
        return RenderMidi(dir, BuildSmf(480, {track}), std::string(kPlainSaw) + "2884=0.0909091\n",
                          1.6);
    };
    const RenderResult centre = play({0xE0, 0x00, 0x40});
    const RenderResult up = play({0xE0, 0x7F, 0x7F});
    const double f0 = Talvesk::Test::ZeroCrossingFrequency(Window(centre, 0.3, 1.3), kRate);
    const double f1 = Talvesk::Test::ZeroCrossingFrequency(Window(up, 0.3, 1.3), kRate);
    EXPECT_NEAR(f0, 261.63, 261.63 * 0.01); // note 60, within the tuning law's few cents
    EXPECT_NEAR(1200.0 * std::log2(f1 / f0), 200.0, 1.0) << f0 << " -> " << f1;
}

TEST(ControllerMapping, SustainPedalHoldsAReleasedNoteUntilPedalUp)
{
    Talvesk::Test::TempDir dir;
    // 960 ticks per second: note 0-0.5 s; pedal down at 0.25 s and up at 2 s (or never down).
    const auto play = [&](bool inPedal)
    {
        SmfTrack track;
        track.Event(0, {0x90, 60, 100})
            .Event(240, {0xB0, 64, static_cast<uint8_t>(inPedal ? 127 : 0)})
            .Event(240, {0x80, 60, 0})
            .Event(1440, {0xB0, 64, 0})
            .End();
        return RenderMidi(dir, BuildSmf(480, {track}), kPlainSaw, 3.5);
    };
    const RenderResult free = play(false);
    const RenderResult held = play(true);
    using Talvesk::Test::Rms;
    using Talvesk::Test::ToDb;
    const double sounding = ToDb(Rms(Window(free, 0.1, 0.4)));
    EXPECT_GT(sounding, -40.0);
    EXPECT_LT(ToDb(Rms(Window(free, 1.0, 1.9))), sounding - 60.0);
    EXPECT_NEAR(ToDb(Rms(Window(held, 1.0, 1.9))), sounding, 3.0);
    EXPECT_LT(ToDb(Rms(Window(held, 3.0, 3.5))), sounding - 60.0);
}
