// The render tool is what scripts and people drive: its parsing errors, MIDI timing and the
// written file are checked here; the sound itself is tested where the engine is.
#include "tools/kelvane-render/src/MidiFile.h"
#include "tools/kelvane-render/src/RenderJob.h"
#include "tools/kelvane-render/src/Renderer.h"

#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Talvesk::Render;

namespace
{
std::string ErrorOf(const std::vector<std::string>& inArgs)
{
    try
    {
        ParseCommandLine(inArgs);
    }
    catch (const RenderError& e)
    {
        return e.what();
    }
    return {};
}
} // namespace

TEST(RenderJob, CommandLineErrorsNameTheProblem)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string expected;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--rate"}, "--rate needs a value"},
        {{"--rate", "fast"}, "--rate: \"fast\" is not a number"},
        {{"--rate", "22050"}, "44100 to 192000"},
        {{"--block", "0"}, "--block: 0 outside 1-8192"},
        {{"--seconds", "-1"}, "--seconds: must be above 0"},
        {{"--notes", "60:0"}, "is not note:start:length[:velocity]"},
        {{"--notes", "128:0:1"}, "note 128 outside 0-127"},
        {{"--notes", "60:0:1:0"}, "velocity 0 outside 1-127"},
        {{"--notes", "60:0:0"}, "needs start >= 0 and length > 0"},
        {{"--notes", "60:0:1,"}, "empty entry"},
        {{"--notes", "60:0:1", "--midi", "a.mid"}, "either --notes or --midi"},
    };
    for (const auto& c : cases)
        EXPECT_NE(ErrorOf(c.args).find(c.expected), std::string::npos)
            << c.expected << " / got: " << ErrorOf(c.args);
}

TEST(RenderJob, ParsesNotesPatchAndDefaults)
{
    const RenderJob job = ParseCommandLine(
        {"--notes", "60:0:0.5, 64:0.25:1:80", "--rate", "96000", "--block", "128", "--out", "x.wav"});
    ASSERT_EQ(job.notes.size(), 2u);
    EXPECT_EQ(job.notes[1].note, 64);
    EXPECT_DOUBLE_EQ(job.notes[1].start, 0.25);
    EXPECT_EQ(job.notes[0].velocity, 100);
    EXPECT_EQ(job.notes[1].velocity, 80);
    EXPECT_EQ(job.hostBlock, 128u);
    EXPECT_DOUBLE_EQ(RenderLength(job, job.notes), 3.25);

    const auto patch = ParsePatch("# comment\n\n 2879 = 0.5  # tune\n12=1\n", "p.txt");
    ASSERT_EQ(patch.size(), 2u);
    EXPECT_EQ(patch[0].id, 2879u);
    EXPECT_FLOAT_EQ(patch[0].value, 0.5f);
    EXPECT_EQ(patch[1].line, 4);

    for (const auto& [text, message] :
         {std::pair<std::string, std::string>{"5=1.5", "p.txt:1: value 1.5 outside 0-1"},
          {"5", "p.txt:1: expected id=value"},
          {"x=0.1", "is not an integer"},
          {"-3=0.1", "id -3 out of range"}})
    {
        try
        {
            ParsePatch(text, "p.txt");
            ADD_FAILURE() << text;
        }
        catch (const RenderError& e)
        {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(ReadPatchFile("/nonexistent/patch.txt"), RenderError);
}

TEST(RenderJob, NoteOffsSortBeforeNoteOnsAtTheSameTime)
{
    const auto messages = NotesToMessages({{60, 0.0, 1.0, 100}, {60, 1.0, 1.0, 90}});
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[1].status, 0x80);
    EXPECT_EQ(messages[2].status, 0x90);
    EXPECT_DOUBLE_EQ(messages[2].seconds, 1.0);
}

TEST(MidiFile, FollowsTheTempoMapAndRunningStatus)
{
    // Format 1, 96 ticks per quarter. Track 0: 120 bpm, then 60 bpm from tick 192.
    // Track 1: note on at 0, off at 96 (running status), on at 288, off at 384.
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96};
    const std::vector<uint8_t> tempo = {0x00, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20,
                                        0x81, 0x40, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40,
                                        0x00, 0xFF, 0x2F, 0};
    const std::vector<uint8_t> notes = {0x00, 0x90, 60, 100, 0x60, 60, 0,    0x81, 0x40, 62, 90,
                                        0x60, 0x80, 62, 0,   0x00, 0xFF, 0x2F, 0};
    for (const auto* track : {&tempo, &notes})
    {
        const auto n = static_cast<uint32_t>(track->size());
        f.insert(f.end(), {'M', 'T', 'r', 'k', static_cast<uint8_t>(n >> 24),
                           static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                           static_cast<uint8_t>(n)});
        f.insert(f.end(), track->begin(), track->end());
    }
    const auto messages = ParseMidiFile(f);
    ASSERT_EQ(messages.size(), 4u);
    const double expected[] = {0.0, 0.5, 1.0 + 1.0, 1.0 + 2.0};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(messages[i].seconds, expected[i], 1e-9) << i;
    EXPECT_EQ(messages[1].status, 0x90); // running status keeps the note-on status
    EXPECT_EQ(messages[1].data2, 0);

    for (size_t cut = 0; cut < f.size(); cut += 3)
    {
        std::vector<uint8_t> truncated(f.begin(), f.begin() + static_cast<long>(cut));
        EXPECT_THROW(ParseMidiFile(truncated), RenderError) << cut;
    }
}

TEST(Renderer, WritesAStereoFloatWavOfTheRequestedLength)
{
    Talvesk::Test::TempDir dir;
    RenderJob job = ParseCommandLine({"--notes", "60:0:0.25", "--seconds", "0.5"});
    job.out = dir.Path() / "out.wav";
    const RenderResult result = RenderJobToAudio(job, KV_PROCESSOR_LIBRARY);
    EXPECT_EQ(result.left.size(), 24000u);
    WriteWav(job.out, result, job.rate);

    SF_INFO info{};
    SNDFILE* file = sf_open(job.out.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.frames, 24000);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);
    sf_close(file);
    EXPECT_FALSE(std::filesystem::exists(job.out.string() + ".part"));
}

TEST(Renderer, ToolExitsNonZeroWithAMessageOnBadInput)
{
    Talvesk::Test::TempDir dir;
    const auto patch = dir.WriteFile("bad.txt", "99999=0.5\n");
    const std::string tool = KV_RENDER_TOOL;
    const std::string out = (dir.Path() / "o.wav").string();
    const std::string cases[] = {
        tool + " --patch " + patch.string() + " --out " + out,
        tool + " --processor /nonexistent/lib.so --out " + out,
        tool + " --patch /nonexistent/patch.txt --out " + out,
        tool + " --midi /nonexistent/a.mid --out " + out,
    };
    for (const auto& c : cases)
        EXPECT_NE(std::system((c + " 2>/dev/null").c_str()), 0) << c;
    EXPECT_EQ(std::system((tool + " --seconds 0.2 --out " + out + " > /dev/null").c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(out));
}

TEST(Renderer, DemoPatchRendersTheBuiltInPhraseAudiblyAndFinite)
{
    RenderJob job = ParseCommandLine(
        {"--patch", (Talvesk::Test::SourceDir() / "tools/kelvane-render/patches/demo.txt").string()});
    const RenderResult result = RenderJobToAudio(job, KV_PROCESSOR_LIBRARY);
    const double peakDb = 20.0 * std::log10(std::max(result.peak, 1e-12));
    EXPECT_GT(peakDb, -40.0);
    EXPECT_LE(peakDb, 0.0);
    // The phrase ends at 3.5 s; two seconds later the release has long passed.
    const size_t tail = static_cast<size_t>(5.0 * job.rate);
    for (size_t i = tail; i < result.left.size(); ++i)
        ASSERT_TRUE(result.left[i] == 0.0f && result.right[i] == 0.0f) << "frame " << i;
}
