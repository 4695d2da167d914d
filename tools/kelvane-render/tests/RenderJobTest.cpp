// The render tool is what scripts and people drive: its parsing errors, MIDI timing and the
// written file are checked here; the sound itself is tested where the engine is.
#include "tools/kelvane-render/src/RenderJob.h"
#include "tools/kelvane-render/src/MidiFile.h"
#include "tools/kelvane-render/src/Renderer.h"
#include "tools/kelvane-render/tests/ErrorText.h"
#include "tools/kelvane-render/tests/SmfBuilder.h"

#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Talvesk::Render;

namespace
{
// Comes back empty when the arguments parse. No expected text can be found in an empty string, so
// a bad command line that is accepted fails its case.
std::string ErrorOf(const std::vector<std::string>& inArgs)
{
    return Talvesk::Render::Test::ErrorText([&] { ParseCommandLine(inArgs); });
}
} // namespace

TEST(RenderJob, CommandLineErrorsNameTheProblem)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string expected;
    };
    // Each expected text is only part of the message, enough to show which check refused the
    // input. The limit applies to the end of a note, not its start: 60:3599.5:0.6 starts in time
    // but ends at 3600.1 s.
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
        {{"--rate", "44100.7"}, "--rate: \"44100.7\" is not a whole number of Hz"},
        {{"--seconds", "inf"}, "--seconds: \"inf\" is not a number"},
        {{"--notes", "60:1e300:1"}, "ends after the 3600 s limit"},
        {{"--notes", "60:3599.5:0.6"}, "ends after the 3600 s limit"},
        {{"--seed", "-1"}, "--seed: \"-1\" is not a number from 0 to 4294967295"},
        {{"--seed", "4294967296"}, "is not a number from 0 to 4294967295"},
        {{"--seed", "0x10"}, "is not a number from 0 to 4294967295"},
        {{"--seed"}, "--seed needs a value"},
    };
    for (const auto& c : cases)
        EXPECT_NE(ErrorOf(c.args).find(c.expected), std::string::npos)
            << c.expected << " / got: " << ErrorOf(c.args);
}

TEST(RenderJob, ParsesNotesPatchAndDefaults)
{
    // The space after the comma is part of the test. The first note gives no velocity and must get
    // 100, while the second sets its own.
    const RenderJob job = ParseCommandLine({"--notes", "60:0:0.5, 64:0.25:1:80", "--rate", "96000",
                                            "--block", "128", "--out", "x.wav"});
    ASSERT_EQ(job.notes.size(), 2u);
    EXPECT_EQ(job.notes[1].note, 64);
    EXPECT_DOUBLE_EQ(job.notes[1].start, 0.25);
    EXPECT_EQ(job.notes[0].velocity, 100);
    EXPECT_EQ(job.notes[1].velocity, 80);
    EXPECT_EQ(job.hostBlock, 128u);
    // The last note ends at 0.25 + 1 = 1.25 s, and two seconds of release make 3.25 s.
    EXPECT_DOUBLE_EQ(RenderLength(job, job.notes), 3.25);
    // Without --seed the job holds no value at all, which keeps "not given" apart from a seed of
    // 0.
    EXPECT_FALSE(job.seed.has_value());
    // The largest 32-bit value is still accepted; one more is refused in the test above.
    EXPECT_EQ(ParseCommandLine({"--seed", "4294967295"}).seed, 4294967295u);
    EXPECT_DOUBLE_EQ(ParseCommandLine({"--rate", "44100"}).rate, 44100.0);
    // The two seconds of release after the last note stop at the 3600 s limit.
    EXPECT_DOUBLE_EQ(RenderLength(RenderJob{}, {{60, 3599.0, 0.5, 100}}), 3600.0);

    const auto patch = ParsePatch("# comment\n\n 2879 = 0.5  # tune\n12=1\n", "p.txt");
    ASSERT_EQ(patch.size(), 2u);
    EXPECT_EQ(patch[0].id, 2879u);
    EXPECT_FLOAT_EQ(patch[0].value, 0.5f);
    EXPECT_EQ(patch[1].line, 4);

    // The first entry spells out its pair type because the loop deduces the element type from it.
    // The plain braces after it then convert to the same type.
    for (const auto& [text, message] :
         {std::pair<std::string, std::string>{"5=1.5", "p.txt:1: value 1.5 outside 0-1"},
          {"5", "p.txt:1: expected id=value"},
          {"x=0.1", "is not an integer"},
          {"-3=0.1", "id -3 out of range"}})
    {
        try
        {
            ParsePatch(text, "p.txt");
            // Reached only when ParsePatch returns normally. Without it, a bad patch that is
            // accepted would pass unnoticed.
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
    // The first note ends at 1.0 s, just as the second starts on the same key. The order must be
    // on, off, on, off: with the second note-on placed before the note-off, that note-off would
    // end the new note.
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
    const std::vector<uint8_t> tempo = {0x00, 0xFF, 0x51, 3,    0x07, 0xA1, 0x20, 0x81, 0x40, 0xFF,
                                        0x51, 3,    0x0F, 0x42, 0x40, 0x00, 0xFF, 0x2F, 0};
    const std::vector<uint8_t> notes = {0x00, 0x90, 60,   100, 0x60, 60,   0,    0x81, 0x40, 62,
                                        90,   0x60, 0x80, 62,  0,    0x00, 0xFF, 0x2F, 0};
    // The length field is taken from the array itself, highest byte first, so the tracks above can
    // be edited without correcting a count by hand.
    for (const auto* track : {&tempo, &notes})
    {
        const auto n = static_cast<uint32_t>(track->size());
        f.insert(f.end(),
                 {'M', 'T', 'r', 'k', static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                  static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
        f.insert(f.end(), track->begin(), track->end());
    }
    const auto messages = ParseMidiFile(f);
    ASSERT_EQ(messages.size(), 4u);
    // At 120 bpm a quarter note of 96 ticks lasts 0.5 s, so tick 96 is 0.5 s and tick 192 is 1.0
    // s. From there a quarter lasts 1 s: tick 288 lies one quarter later at 2.0 s, tick 384 at 3.0
    // s. A parser that applied one tempo to the whole track would miss the last two.
    const double expected[] = {0.0, 0.5, 1.0 + 1.0, 1.0 + 2.0};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(messages[i].seconds, expected[i], 1e-9) << i;
    EXPECT_EQ(messages[1].status, 0x90); // running status keeps the note-on status
    // A note-on with velocity 0 means note-off in MIDI. The parser hands it on as it stands
    // instead of turning it into status 0x80.
    EXPECT_EQ(messages[1].data2, 0);

    // Cuts the file at every third byte, from an empty file up to just short of the whole, so that
    // breaks fall inside headers, lengths and events. Each must end in a RenderError, not in a
    // partial list of messages.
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
    const RenderResult result = RenderJobToAudio(job, BuildPaths::kProcessorLibrary);
    // --seconds decides the length, not the note: 0.5 s at the default 48000 Hz gives 24000
    // frames, where the note with its release would take 2.25 s.
    EXPECT_EQ(result.left.size(), 24000u);
    WriteWav(job.out, result, job.rate);

    // libsndfile expects the format field to be 0 when it opens a file for reading, hence the
    // zeroed struct.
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
    // The line is well formed and its value lies within 0-1, so the refusal has to come from the
    // id.
    const auto patch = dir.WriteFile("bad.txt", "99999=0.5\n");
    const std::string tool = BuildPaths::kRenderTool;
    const std::string out = (dir.Path() / "o.wav").string();
    const std::string cases[] = {
        tool + " --patch " + patch.string() + " --out " + out,
        tool + " --processor /nonexistent/lib.so --out " + out,
        tool + " --patch /nonexistent/patch.txt --out " + out,
        tool + " --midi /nonexistent/a.mid --out " + out,
        tool + " --patch " + dir.Path().string() + " --out " + out,
        tool + " --out /dev/null",
    };
    for (const auto& c : cases)
        EXPECT_NE(std::system((c + " 2>/dev/null").c_str()), 0) << c;
    // The counterpart to the failures above: the same tool and output path succeed with good
    // input, which shows that the non-zero statuses don't come from a tool that cannot start.
    EXPECT_EQ(std::system((tool + " --seconds 0.2 --out " + out + " > /dev/null").c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(out));
}

TEST(Renderer, DemoPatchRendersTheBuiltInPhraseAudiblyAndFinite)
{
    RenderJob job = ParseCommandLine(
        {"--patch",
         (Talvesk::Test::SourceDir() / "tools/kelvane-render/patches/demo.txt").string()});
    const RenderResult result = RenderJobToAudio(job, BuildPaths::kProcessorLibrary);
    // The floor keeps the logarithm finite: a silent render gives -240 dB and fails the check for
    // -40 dB with a readable number.
    const double peakDb = 20.0 * std::log10(std::max(result.peak, 1e-12));
    EXPECT_GT(peakDb, -40.0);
    EXPECT_LE(peakDb, 0.0);
    // The phrase ends at 3.5 s; two seconds later the release has long passed.
    const size_t tail = static_cast<size_t>(5.0 * job.rate);
    // Asks for exact zeros, not just a low level. ASSERT stops at the first bad frame instead of
    // reporting thousands.
    for (size_t i = tail; i < result.left.size(); ++i)
        ASSERT_TRUE(result.left[i] == 0.0f && result.right[i] == 0.0f) << "frame " << i;
}

namespace
{
std::string RenderFailure(const RenderJob& inJob)
{
    return Talvesk::Render::Test::ErrorText(
        [&] { RenderJobToAudio(inJob, BuildPaths::kProcessorLibrary); });
}

// Built from the iterator range, so zero bytes inside the MIDI data are kept.
std::string Bytes(const std::vector<uint8_t>& inBytes)
{
    return std::string(inBytes.begin(), inBytes.end());
}
} // namespace

TEST(Renderer, InputsThatCannotBeRenderedAreRefusedBeforeRendering)
{
    Talvesk::Test::TempDir dir;
    // Slowest tempo, one tick per quarter note and the largest deltas: the events lie years
    // apart. Refused at once instead of allocating for the length.
    Talvesk::Render::Test::SmfTrack farTrack;
    // At one tick per quarter note a tick lasts about 16.8 s, so the first delta of 268,435,455
    // ticks alone comes to some 4.5 billion seconds, over 140 years.
    farTrack.Tempo(0, 0xFFFFFF)
        .Event(0x0FFFFFFF, {0x90, 60, 100})
        .Event(0x0FFFFFFF, {0x80, 60, 0})
        .End();
    const std::vector<uint8_t> far = Talvesk::Render::Test::BuildSmf(1, {farTrack});
    struct Case
    {
        std::string patch, midi, message;
    };
    const Case cases[] = {
        {dir.Path().string(), "", "patch file " + dir.Path().string() + " is a folder"},
        {"", dir.Path().string(), "MIDI file " + dir.Path().string() + " is a folder"},
        {(dir.Path() / "none.txt").string(), "", "none.txt: No such file or directory"},
        {"", dir.WriteFile("far.mid", Bytes(far)).string(), "past the 3600 s limit"},
    };
    for (const auto& c : cases)
    {
        // The job is filled in directly, without ParseCommandLine, so the refusals come from
        // RenderJobToAudio itself.
        RenderJob job;
        job.patchFile = c.patch;
        job.midiFile = c.midi;
        EXPECT_NE(RenderFailure(job).find(c.message), std::string::npos)
            << c.message << " / got: " << RenderFailure(job);
    }
}

TEST(Renderer, TheSummaryCountsRefusedParametersAndDroppedMidiEvents)
{
    Talvesk::Test::TempDir dir;
    RenderJob job;
    // 2939 is the tooltip reply: described by the engine, never set from outside.
    job.patchFile = dir.WriteFile("p.txt", "2939=0.5\n");
    // 300 note-ons in one block and 300 note-offs in another: the engine's block queue holds
    // 256 events, so 44 of each are dropped.
    for (int i = 0; i < 300; ++i)
        job.notes.push_back({36 + i % 60, 0.0, 0.1, 100});
    // Has to be set by hand when notes are added without ParseCommandLine. The chord test at the
    // end leaves it false to get the built-in phrase.
    job.notesGiven = true;
    // Long enough for the note-offs at 0.1 s to fall inside the render, as they make up half of
    // the dropped events.
    job.seconds = 0.2;
    const RenderResult result = RenderJobToAudio(job, BuildPaths::kProcessorLibrary);
    // A refused value is counted and the render goes on, unlike the id 99999 above, which makes
    // the tool fail.
    EXPECT_EQ(result.refusedParams, 1u);
    EXPECT_EQ(result.refusedParamIds, std::vector<uint32_t>{2939});
    // 300 - 256 = 44 events lost in each of the two blocks, 88 together.
    EXPECT_EQ(result.droppedMidi, 88u);
    const std::string line = SummaryLine(job, result);
    EXPECT_NE(line.find("refused parameter values: 1 (id 2939)"), std::string::npos) << line;
    EXPECT_NE(line.find("MIDI events dropped (engine block full): 88"), std::string::npos) << line;
}

TEST(Renderer, TheSameSeedRendersNoiseBitIdentically)
{
    Talvesk::Test::TempDir dir;
    RenderJob job;
    // Noise only, at full level ("KelvaneVCO_NoiseLevel" 26), through an open filter.
    job.patchFile = dir.WriteFile("noise.txt", "26=1\n55=1\n92=1\n");
    job.notes = {{60, 0.0, 0.5, 100}, {64, 0.1, 0.4, 100}};
    job.notesGiven = true;
    job.seconds = 0.6;
    // Changes the seed in the one shared job, so nothing else differs between the three renders.
    const auto render = [&](uint32_t inSeed)
    {
        job.seed = inSeed;
        return RenderJobToAudio(job, BuildPaths::kProcessorLibrary);
    };
    const RenderResult a = render(7);
    const RenderResult b = render(7);
    const RenderResult c = render(8);
    EXPECT_GT(20.0 * std::log10(std::max(a.rms, 1e-12)), -60.0); // the noise is there
    // Compares the samples exactly, with no tolerance. The different seed below shows that the
    // seed really reaches the noise.
    EXPECT_TRUE(a.left == b.left && a.right == b.right);
    EXPECT_FALSE(a.left == c.left);
    // Needs a test process started without this variable, since a value from the calling shell
    // would still be there after the render.
    EXPECT_EQ(std::getenv("TALVESK_ENGINE_SEED"), nullptr); // the tool's own environment is back
}

TEST(Renderer, DemoPatchStaysUnderMinusOneDbfsWithFullChords)
{
    const std::string patch =
        (Talvesk::Test::SourceDir() / "tools/kelvane-render/patches/demo.txt").string();
    // Every chord listed has 16 notes, one for each voice, and all are struck together at velocity
    // 127.
    const std::vector<std::vector<int>> chords = {
        {48, 52, 55, 59, 60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79},
        {36, 40, 43, 48, 52, 55, 60, 64, 67, 72, 76, 79, 84, 88, 91, 96},
        {36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51},
        std::vector<int>(16, 60), // one key struck 16 times takes all 16 voices
        {},                       // the built-in phrase
    };
    for (uint32_t seed : {1u, 2u, 3u})
        for (const auto& chord : chords)
        {
            RenderJob job = ParseCommandLine({"--patch", patch});
            job.seed = seed;
            for (int note : chord)
                job.notes.push_back({note, 0.0, 0.5, 127});
            job.notesGiven = !chord.empty();
            const RenderResult result = RenderJobToAudio(job, BuildPaths::kProcessorLibrary);
            // -1 dBFS is a peak of about 0.891. Silence would give minus infinity and pass here;
            // the demo patch test above checks that the patch is audible.
            EXPECT_LT(20.0 * std::log10(result.peak), -1.0)
                << "seed " << seed << ", " << chord.size() << " notes";
        }
}
