// MIDI file reading as hostile or unusual files exercise it: system bytes inside tracks, tempo
// maps of many changes, broken headers.
#include "tools/kelvane-render/src/MidiFile.h"
#include "tools/kelvane-render/src/RenderJob.h"
#include "tools/kelvane-render/tests/ErrorText.h"
#include "tools/kelvane-render/tests/SmfBuilder.h"

#include <gtest/gtest.h>

#include <string>

using namespace Talvesk::Render;
using Talvesk::Render::Test::BuildSmf;
using Talvesk::Render::Test::SmfTrack;

namespace
{
std::string ParseError(const std::vector<uint8_t>& inBytes)
{
    return Talvesk::Render::Test::ErrorText([&] { ParseMidiFile(inBytes); });
}
} // namespace

TEST(MidiFile, SystemBytesInsideATrackKeepNotesAndTiming)
{
    // 96 ticks per quarter at the default 120 bpm: 1 tick = 1/192 s. Between the notes sit a
    // clock (F8), a start (FA), an active sense (FE), a quarter frame (F1 + 1), a song position
    // (F2 + 2), a song select (F3 + 1) and a tune request (F6), each as its own event.
    SmfTrack track;
    track.Event(0, {0x90, 60, 100})
        .Event(0, {0xF8})
        .Event(0, {0xFA})
        .Event(96, {0x80, 60, 0})
        .Event(0, {0xFE})
        .Event(0, {0xF1, 0x12})
        .Event(0, {0xF2, 0x10, 0x20})
        .Event(0, {0xF3, 5})
        .Event(0, {0xF6})
        .Event(96, {0x90, 62, 90})
        .Event(0, {0xF8})
        .Event(96, {0x80, 62, 0})
        .End();
    const auto messages = ParseMidiFile(BuildSmf(96, {track}));
    ASSERT_EQ(messages.size(), 4u);
    const struct
    {
        double seconds;
        uint8_t status, data1, data2;
    } expected[] = {
        {0.0, 0x90, 60, 100}, {0.5, 0x80, 60, 0}, {1.0, 0x90, 62, 90}, {1.5, 0x80, 62, 0}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(messages[i].seconds, expected[i].seconds, 1e-12) << i;
        EXPECT_EQ(messages[i].status, expected[i].status) << i;
        EXPECT_EQ(messages[i].data1, expected[i].data1) << i;
        EXPECT_EQ(messages[i].data2, expected[i].data2) << i;
    }
}

TEST(MidiFile, RealTimeBytesKeepRunningStatusAndCommonMessagesEndIt)
{
    SmfTrack keeps;
    keeps.Event(0, {0x90, 60, 100}).Event(0, {0xF8}).Event(10, {60, 0}).End();
    const auto kept = ParseMidiFile(BuildSmf(96, {keeps}));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].status, 0x90);
    EXPECT_EQ(kept[1].data2, 0);

    SmfTrack ends;
    ends.Event(0, {0x90, 60, 100}).Event(0, {0xF6}).Event(10, {60, 0}).End();
    EXPECT_NE(ParseError(BuildSmf(96, {ends})).find("data byte without a status"),
              std::string::npos);
}

TEST(MidiFile, BrokenFilesAreRefusedWithTheirReason)
{
    SmfTrack zeroTempo;
    zeroTempo.Event(0, {0x90, 60, 100}).Tempo(48, 0).End();
    SmfTrack fine;
    fine.Event(0, {0x90, 60, 100}).End();
    std::vector<uint8_t> shortHeader = BuildSmf(96, {fine});
    shortHeader[7] = 4;
    const struct
    {
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {BuildSmf(96, {zeroTempo}), "tempo of 0 microseconds per quarter note at tick 48"},
        {shortHeader, "header length 4 is too short"},
        {BuildSmf(96, {fine}, 0x7FFFFFF0), "header length 2147483632 runs past the end"},
    };
    for (const auto& c : cases)
        EXPECT_NE(ParseError(c.bytes).find(c.message), std::string::npos)
            << c.message << " / got: " << ParseError(c.bytes);
}

TEST(MidiFile, ManyTempoChangesFollowTheMapExactly)
{
    // 100,000 tempo changes, one per tick (the kind of file that used to take minutes), with a
    // note every 1000 ticks. Tempo of tick t: 1000 + (t % 7) microseconds per quarter note.
    constexpr uint32_t kTicks = 100000;
    SmfTrack tempos;
    for (uint32_t t = 0; t < kTicks; ++t)
        tempos.Tempo(t == 0 ? 0 : 1, 1000 + t % 7);
    tempos.End();
    SmfTrack notes;
    for (uint32_t t = 0; t < kTicks; t += 1000)
        notes.Event(t == 0 ? 0 : 1000, {0x90, 60, 100});
    notes.End();
    const auto messages = ParseMidiFile(BuildSmf(1, {tempos, notes}));
    ASSERT_EQ(messages.size(), kTicks / 1000);
    double seconds = 0.0;
    for (uint32_t t = 0, n = 0; t < kTicks; ++t)
    {
        if (t % 1000 == 0)
        {
            EXPECT_NEAR(messages[n++].seconds, seconds, 1e-9) << t;
        }
        seconds += (1000 + t % 7) / 1e6;
    }
}
