// Driving an instance through our VST3 host: first the test synth (tools/vst3host/testsynth,
// a sine per note at velocity x Gain), whose sound is known exactly, then the real bundle.
#include "tools/vst3host/HostSession.h"
#include "tools/vst3host/PluginRender.h"

#include "basictools/platform/Platform.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/CommandOutput.h"
#include "testsupport/src/DescriptionHostIds.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/src/dsp/Analysis.h"
#include "tools/processor-harness/src/EngineSession.h"
#include "tools/processor-harness/src/ProcessorLibrary.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace Talvesk::Vst3Host
{
namespace
{
namespace KvTest = ::Talvesk::Test;
namespace fs = std::filesystem;

// Holds one decoded file as two separate channels of equal length. A file that could not be opened
// leaves the rate and channel count at 0 and both vectors empty, so the callers' checks on sizes
// and rate catch it.
struct Wav
{
    int mRate = 0;
    int mChannels = 0;
    std::vector<float> mLeft;
    std::vector<float> mRight;
};

// Splits interleaved frames into left and right. The right sample is the last channel of its
// frame: in stereo, frame 3 gives indices 6 and 7, while in mono both indices are 3, so both sides
// hold the same signal.
Wav ReadWav(const fs::path& inPath)
{
    Wav wav;
    SF_INFO info{};
    SNDFILE* file = sf_open(inPath.c_str(), SFM_READ, &info);
    if (!file)
        return wav;
    std::vector<float> frames(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    wav.mRate = info.samplerate;
    wav.mChannels = info.channels;
    for (sf_count_t i = 0; i < info.frames; ++i)
    {
        wav.mLeft.push_back(frames[static_cast<size_t>(i * info.channels)]);
        wav.mRight.push_back(frames[static_cast<size_t>(i * info.channels + info.channels - 1)]);
    }
    return wav;
}

// Loads a bundle and finds the class id that CHostSession::Create needs. Failure gives null
// instead of a fatal assertion, because GoogleTest's ASSERT macros need a function returning void;
// callers therefore assert on the result themselves.
std::unique_ptr<CHostModule> LoadModule(const std::string& inPath, std::string& outCid)
{
    std::string error, name;
    auto module = CHostModule::Load(inPath, error);
    EXPECT_TRUE(module) << error;
    FactoryDescription description;
    // The null test has to come first: the short circuit keeps module->Factory() from being
    // reached when the load failed. The class name is dropped, only the id goes back to the
    // caller.
    if (!module || !DescribeFactory(module->Factory(), description, error) ||
        !FindAudioModuleClass(description, outCid, name))
        return nullptr;
    return module;
}

// The demo patch (engine ids) as names and values, read through the engine's descriptions.
std::map<std::string, float> DemoSoundByName(ProcessorHarness::EngineSession& inEngine)
{
    std::map<std::string, float> demo;
    const std::vector<uint8_t> bytes = Render::ReadInputFile(BuildPaths::kDemoPatch, "patch file");
    // Joins patch entries to engine descriptions by id. An id the engine does not describe drops
    // out silently, and a repeated one keeps its last value, so callers check how many names
    // arrived.
    for (const auto& p : Render::ParsePatch(std::string(bytes.begin(), bytes.end()), "demo"))
        for (const auto& d : inEngine.GetParameters())
            if (d.id == p.id)
                demo[d.name] = p.value;
    return demo;
}

// Renders consecutive host blocks into one buffer, each at its own offset: 20 blocks of 512 give
// 10240 frames. The session keeps its notes and parameters between calls, so one call continues
// where the last one stopped, and a held note sounds on.
std::vector<float> Play(CHostSession& ioSession, int inBlocks, int32_t inBlock = 512)
{
    std::vector<float> left(static_cast<size_t>(inBlocks * inBlock));
    std::vector<float> right(left.size());
    for (int b = 0; b < inBlocks; ++b)
        EXPECT_TRUE(
            ioSession.Process(inBlock, left.data() + b * inBlock, right.data() + b * inBlock));
    // Exact equality, not a tolerance: every sound played through here has to be the same on both
    // sides, which is why returning the left channel alone is enough.
    EXPECT_EQ(left, right);
    return left;
}

// One note is started and never released, and each later step reads its peak to learn the current
// Gain. The steps depend on each other's order: the state is saved at Gain 1.0, the gain is then
// moved away, and only so does the restore prove anything.
TEST(Vst3HostSession, TestSynthPlaysTakesParametersAndKeepsItsState)
{
    std::string cid, error;
    auto module = LoadModule(BuildPaths::kTestSynthBundle, cid);
    ASSERT_TRUE(module);
    EXPECT_EQ(cid, "4B765465737453796E746850726F6331"); // "KvTestSynthProc1"
    auto session = CHostSession::Create(*module, cid, error);
    ASSERT_TRUE(session) << error;

    struct Expected
    {
        uint32_t mId;
        const char* mTitle;
        const char* mUnits;
        bool mProgramChange;
    };
    const Expected expected[] = {{0, "Gain", "", false},
                                 {1, "Tune", "st", false},
                                 {2, "Link", "", false},
                                 {3, "Program", "", true}};
    // Fatal on a mismatch, because the loop below indexes the session's list by the expected
    // table's length.
    ASSERT_EQ(session->Parameters().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const ParameterDescription& p = session->Parameters()[i];
        EXPECT_EQ(p.mId, expected[i].mId);
        EXPECT_EQ(p.mTitle, expected[i].mTitle);
        EXPECT_EQ(p.mUnits, expected[i].mUnits);
        EXPECT_EQ((p.mFlags & Steinberg::Vst::ParameterInfo::kIsProgramChange) != 0,
                  expected[i].mProgramChange);
    }
    EXPECT_NE(FormatParameters(session->Parameters()).find("Tune [st]"), std::string::npos);

    ASSERT_TRUE(session->Start(48000.0, 512, true, error)) << error;
    // Note on for A4 at full velocity, 100 frames into the next block. The first block must then
    // be exactly silent for its first 100 frames, which shows that the event's offset is kept
    // within the block.
    ASSERT_TRUE(session->QueueMidi(100, 0x90, 69, 127));
    const std::vector<float> first = Play(*session, 1);
    EXPECT_EQ(KvTest::Peak(std::span(first).first(100)), 0.0);
    // Measured only after the first block, so the leading silence does not disturb the zero
    // crossings. These 10240 frames hold about 94 periods of 440 Hz. The peak of 0.5 is velocity
    // 127/127 times the initial Gain.
    const std::vector<float> tone = Play(*session, 20);
    EXPECT_NEAR(KvTest::ZeroCrossingFrequency(tone, 48000.0), 440.0, 0.5);
    EXPECT_NEAR(KvTest::Peak(tone), 0.5, 0.005);

    session->SetParameter(0, 1.0);
    EXPECT_NEAR(KvTest::Peak(Play(*session, 4)), 1.0, 0.005);
    std::string state;
    // Saved while Gain is 1.0. The controller message further down takes it to 32/127, about
    // 0.252, so a peak back at 1.0 after SetState can only come from these bytes.
    ASSERT_TRUE(session->GetState(state, error)) << error;
    EXPECT_EQ(state.size(), 40u);

    // Controller 7 drives Gain through the MIDI mapping.
    ASSERT_TRUE(session->QueueMidi(0, 0xB0, 7, 32));
    EXPECT_NEAR(KvTest::Peak(Play(*session, 4)), 32.0 / 127.0, 0.005);
    EXPECT_FALSE(session->QueueMidi(0, 0xB0, 1, 32)); // not mapped

    ASSERT_TRUE(session->SetState(state, error)) << error;
    EXPECT_NEAR(KvTest::Peak(Play(*session, 4)), 1.0, 0.005);
    // A refused state must also leave the sound alone: the peak is measured again to see that Gain
    // is still 1.0.
    EXPECT_FALSE(session->SetState("not a state", error));
    EXPECT_NEAR(KvTest::Peak(Play(*session, 4)), 1.0, 0.005);
    session->Stop();
    // A stopped session is expected to refuse the block, hence no buffers are given.
    EXPECT_FALSE(session->Process(512, nullptr, nullptr));
}

TEST(Vst3HostRender, TestSynthJobLandsEventsAtBlockStarts)
{
    KvTest::TempDir dir("kv-vst3host-render");
    const fs::path patch = dir.WriteFile("loud.txt", "0=1.0  # Gain\n");
    struct Case
    {
        std::vector<std::string> mPatchArgs;
        double mGain;
    };
    // Both cases play the same notes. The first relies on the initial Gain of 0.5, the second sets
    // it through a patch file, so each expected peak scales with mGain.
    for (const Case& c : {Case{{}, 0.5}, Case{{"--patch", patch.string()}, 1.0}})
    {
        // A note reads as number, start, length and velocity: 69:0.1:0.5:127 sounds from 0.1 s to
        // 0.6 s. The 1.2 s at 48000 Hz make the 57600 frames asserted below.
        std::vector<std::string> args = {"--notes",   "69:0.1:0.5:127,81:0.7:0.2:64",
                                         "--rate",    "48000",
                                         "--block",   "512",
                                         "--seconds", "1.2"};
        args.insert(args.end(), c.mPatchArgs.begin(), c.mPatchArgs.end());
        const Render::RenderJob job = Render::ParseCommandLine(args);
        const PluginRenderResult result = RenderThroughPlugin(BuildPaths::kTestSynthBundle, job);
        const std::vector<float>& out = result.mAudio.left;
        ASSERT_EQ(out.size(), 57600u);
        EXPECT_EQ(result.mClassName, "Test Synth");
        EXPECT_EQ(result.mStateBytes, 40u);
        EXPECT_TRUE(result.mStateRestored);
        EXPECT_TRUE(result.mStateRoundTrips);
        EXPECT_DOUBLE_EQ(result.mAudio.seconds, 1.2);
        // 0.1 s is frame 4800, in the host block starting at 4608; the note ends in the block
        // starting at 28672 (0.6 s = 28800); the second note starts at 33280 (0.7 s = 33600).
        EXPECT_EQ(KvTest::Peak(std::span(out).first(4609)), 0.0);
        // A sine starts at zero, so frame 4608 is silent although the note has begun there; that
        // is why the silent span above is 4609 frames long and the sound is looked for two frames
        // into the block.
        EXPECT_GT(std::fabs(out[4610]), 0.0f);
        const auto first = std::span(out).subspan(4608, 28672 - 4608);
        EXPECT_NEAR(KvTest::ZeroCrossingFrequency(first, 48000.0), 440.0, 0.5);
        EXPECT_NEAR(KvTest::Peak(first), c.mGain, 0.005);
        EXPECT_EQ(KvTest::Peak(std::span(out).subspan(28672, 33280 - 28672)), 0.0);
        // Starts one frame past the block start at 33280 and ends at 42281, before the note's end
        // at 0.9 s (frame 43200, in the block starting at 43008), so no silence enters the
        // measurement.
        const auto second = std::span(out).subspan(33281, 9000);
        EXPECT_NEAR(KvTest::ZeroCrossingFrequency(second, 48000.0), 880.0, 1.0);
        EXPECT_NEAR(KvTest::Peak(second), 64.0 / 127.0 * c.mGain, 0.005);
    }

    const fs::path unknown = dir.WriteFile("unknown.txt", "99=0.5\n");
    const Render::RenderJob bad =
        Render::ParseCommandLine({"--patch", unknown.string(), "--seconds", "0.1"});
    try
    {
        // Expected to throw, so the line after it runs only if the id was accepted. The message
        // has to name the file, the line in it and the id.
        RenderThroughPlugin(BuildPaths::kTestSynthBundle, bad);
        ADD_FAILURE() << "an unknown parameter id was accepted";
    }
    catch (const Render::RenderError& e)
    {
        EXPECT_NE(std::string(e.what()).find("unknown.txt:1: unknown parameter id 99"),
                  std::string::npos)
            << e.what();
    }
}

TEST(Vst3HostTool, ListsParametersAndRendersToAWav)
{
    KvTest::TempDir dir("kv-vst3host-tool");
    std::string output;
    ASSERT_EQ(KvTest::RunCommand(std::string(BuildPaths::kVst3hostTool) + " " +
                             BuildPaths::kTestSynthBundle + " --list-params",
                         output, dir.Path()),
              0)
        << output;
    EXPECT_NE(output.find("Parameters: 4\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Tune [st]\n"), std::string::npos) << output;

    const fs::path wav = dir.Path() / "synth.wav";
    ASSERT_EQ(KvTest::RunCommand(std::string(BuildPaths::kVst3hostTool) + " " +
                             BuildPaths::kTestSynthBundle +
                             " --render --notes 69:0:0.5:127 --rate 44100 --seconds 1 --out " +
                             wav.string(),
                         output, dir.Path()),
              0)
        << output;
    EXPECT_NE(output.find("rendered 1.000 s at 44100 Hz through Test Synth"), std::string::npos)
        << output;
    EXPECT_NE(output.find("state: 40 bytes saved, restored, saved again unchanged"),
              std::string::npos)
        << output;
    const Wav read = ReadWav(wav);
    EXPECT_EQ(read.mRate, 44100);
    EXPECT_EQ(read.mChannels, 2);
    // Fatal, since the span taken next needs at least 22000 frames; a file that failed to open
    // would have none.
    ASSERT_EQ(read.mLeft.size(), 44100u);
    // The note lasts 0.5 s, 22050 frames at this rate. Stopping at 22000 keeps the silence after
    // it out of the frequency.
    EXPECT_NEAR(KvTest::ZeroCrossingFrequency(std::span(read.mLeft).first(22000), 44100.0), 440.0,
                0.5);

    struct Failure
    {
        std::string mArgs;
        const char* mExpected;
    };
    const Failure failures[] = {
        {" --render --processor x.so", "--processor does not apply"},
        {" --render --rate 1000", "44100 to 192000"},
        {" --frobnicate", "unknown option"},
    };
    for (const Failure& f : failures)
    {
        // A wrong command line must both give a non-zero exit status and say why; a bare failure
        // would not tell one cause from another.
        EXPECT_NE(KvTest::RunCommand(std::string(BuildPaths::kVst3hostTool) + " " +
                                 BuildPaths::kTestSynthBundle + f.mArgs,
                             output, dir.Path()),
                  0)
            << f.mArgs;
        EXPECT_NE(output.find(f.mExpected), std::string::npos) << f.mArgs << ": " << output;
    }
}

// The real bundle: the host render of a phrase equals the engine's own render (kelvane-render)
// for the same notes, velocities and seed, one engine block later (the plug-in rebuffers host
// blocks into engine blocks).
class Vst3HostRealBundle : public ::testing::Test
{
protected:
    // Declared before the variable that points to it: members are built in this order and
    // destroyed in reverse, so the folder exists for as long as the variable is set.
    KvTest::TempDir mData{"kv-vst3host-data"};
    Platform::ScopedEnvironmentVariable mProgramData{"TALVESK_PROGRAMDATA", mData.Path().string()};
};

TEST_F(Vst3HostRealBundle, CreatesInitialisesRendersAndRestoresItsState)
{
    std::string cid, error;
    auto module = LoadModule(BuildPaths::kKelvaneBundle, cid);
    ASSERT_TRUE(module);
    auto session = CHostSession::Create(*module, cid, error);
    ASSERT_TRUE(session) << error;
    EXPECT_GT(session->Parameters().size(), 0u);
    ASSERT_TRUE(session->Start(48000.0, 512, true, error)) << error;
    // The demo sound, set by parameter name.
    ProcessorHarness::ProcessorLibrary library(BuildPaths::kProcessorLibrary);
    // Library, factory and engine are declared in order of dependence, so the engine is destroyed
    // first and the library last.
    auto factory = library.CreateFactory();
    ASSERT_TRUE(factory);
    ProcessorHarness::EngineSession engine(*factory);
    ASSERT_TRUE(engine.Initialize()) << engine.GetLastError();
    size_t set = 0;
    // Hosts show display names: the engine's names are found through the description.
    const std::map<std::string, uint32_t> hostIds =
        Talvesk::Test::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle);
    // Engine ids and plug-in ids are separate sets, so a value travels from engine id to name to
    // host id. It is passed on unscaled. The count below catches a name that found no parameter.
    for (const auto& [name, value] : DemoSoundByName(engine))
        for (const ParameterDescription& p : session->Parameters())
            if (hostIds.contains(name) && hostIds.at(name) == p.mId)
            {
                session->SetParameter(p.mId, value);
                ++set;
            }
    EXPECT_EQ(set, 11u);
    session->QueueMidi(0, 0x90, 60, 100);
    const std::vector<float> sound = Play(*session, 200);
    EXPECT_TRUE(KvTest::AllFinite(sound));
    // Guards against silence, which would pass the finite check: -60 dB is an RMS of 0.001.
    EXPECT_GT(KvTest::ToDb(KvTest::Rms(sound)), -60.0);
    session->Stop();
    std::string state;
    ASSERT_TRUE(session->GetState(state, error)) << error;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The text is the header of a Boost text archive, where 22 is the length of the word
    // after it.
    EXPECT_EQ(state.rfind("22 serialization::archive 10", 0), 0u) << state.substr(0, 40);
    EXPECT_TRUE(session->SetState(state, error)) << error;
}

TEST_F(Vst3HostRealBundle, RenderEqualsTheEngineRenderOneEngineBlockLater)
{
    const double rate = 48000.0;
    ProcessorHarness::ProcessorLibrary library(BuildPaths::kProcessorLibrary);
    auto factory = library.CreateFactory();
    ASSERT_TRUE(factory);
    ProcessorHarness::EngineSession engine(*factory);
    ASSERT_TRUE(engine.Initialize()) << engine.GetLastError();
    ASSERT_TRUE(engine.SetUp(static_cast<float>(rate))) << engine.GetLastError();
    const size_t block = engine.GetBlockSize();

    // The same values on both sides: the demo sound, given to the plug-in by parameter name, and
    // to the engine every value the plug-in holds once initialised (its own defaults included).
    const std::map<std::string, float> demo = DemoSoundByName(engine);
    std::string enginePatch, pluginPatch, cid, error;
    {
        // This session only supplies the values of a fresh instance. The enclosing scope ends it,
        // session before module, before either command line tool runs.
        auto module = LoadModule(BuildPaths::kKelvaneBundle, cid);
        ASSERT_TRUE(module);
        auto session = CHostSession::Create(*module, cid, error);
        ASSERT_TRUE(session) << error;
        const std::map<std::string, uint32_t> pluginIds =
            Talvesk::Test::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle);
        for (const auto& d : engine.GetParameters())
        {
            const auto found = pluginIds.find(d.name);
            // Data blocks have no single number to write in a patch line, and a parameter unknown
            // to the plug-in has no value to copy, so the engine keeps its own for both.
            if (d.isDataBlock || found == pluginIds.end())
                continue;
            const auto set = demo.find(d.name);
            const double value = set != demo.end() ? static_cast<double>(set->second)
                                                   : session->ParameterValue(found->second);
            char line[96];
            // Nine significant digits bring a float back exactly, so writing the values as text
            // adds no difference between the two renders.
            std::snprintf(line, sizeof(line), "%u=%.9g\n", d.id, value);
            enginePatch += line;
            // Only the demo values go to the plug-in; the rest it already holds as a fresh
            // instance.
            if (set != demo.end())
            {
                std::snprintf(line, sizeof(line), "%u=%.9g\n", found->second, value);
                pluginPatch += line;
            }
        }
        // One line per demo name: a name missing on the plug-in's side would otherwise leave the
        // two renders with different sounds.
        ASSERT_EQ(std::count(pluginPatch.begin(), pluginPatch.end(), '\n'),
                  static_cast<std::ptrdiff_t>(demo.size()));
    }
    const fs::path enginePatchFile = mData.WriteFile("engine.txt", enginePatch);
    const fs::path pluginPatchFile = mData.WriteFile("plugin.txt", pluginPatch);

    const int velocities[] = {100, 90, 64, 127};
    std::string notes, engineNotes;
    // The last two notes start together, so the phrase covers single notes and a chord. Entries
    // pair with the velocities by index, and both lists must stay the same length.
    const char* const heads[] = {"57:0.00:0.40", "60:0.50:0.40", "64:1.00:0.60", "67:1.00:0.60"};
    for (size_t i = 0; i < std::size(velocities); ++i)
    {
        // What the plug-in reads back from the host's velocity v / 127.
        const int read = static_cast<int>(std::min(velocities[i] / 127.0f, 1.0f) * 127.0f);
        notes += (i ? "," : "") + std::string(heads[i]) + ":" + std::to_string(velocities[i]);
        // The engine gets the velocity as read back, not as sent. The cast cuts off the fraction,
        // so a product just under a whole number would lose a step; in single precision 100, 90,
        // 64 and 127 all return unchanged.
        engineNotes += (i ? "," : "") + std::string(heads[i]) + ":" + std::to_string(read);
    }
    const std::string common = " --rate 48000 --block 512 --seconds 2.5 --seed 7";
    const fs::path engineWav = mData.Path() / "engine.wav";
    const fs::path hostWav = mData.Path() / "host.wav";
    std::string output;
    ASSERT_EQ(KvTest::RunCommand(std::string(BuildPaths::kRenderTool) + " --notes " + engineNotes + common +
                             " --patch " + enginePatchFile.string() + " --out " +
                             engineWav.string(),
                         output, mData.Path()),
              0)
        << output;
    ASSERT_EQ(KvTest::RunCommand(std::string(BuildPaths::kVst3hostTool) + " " + BuildPaths::kKelvaneBundle +
                             " --render --notes " + notes + common + " --patch " +
                             pluginPatchFile.string() + " --out " + hostWav.string(),
                         output, mData.Path()),
              0)
        << output;

    const Wav expected = ReadWav(engineWav);
    const Wav host = ReadWav(hostWav);
    ASSERT_EQ(expected.mLeft.size(), 120000u);
    ASSERT_EQ(host.mLeft.size(), expected.mLeft.size());
    // Two silent files would agree perfectly, so the reference has to be audible before the
    // comparison means anything.
    ASSERT_GT(KvTest::ToDb(KvTest::Rms(expected.mLeft)), -60.0);
    EXPECT_EQ(KvTest::Peak(std::span(host.mLeft).first(block)), 0.0);
    double worst = 0.0;
    size_t worstAt = 0;
    // Host frame i + block is set against engine frame i: with a block of 128, host frame 128
    // meets engine frame 0. The engine's last block has no partner in the host file and is left
    // out.
    for (size_t i = 0; i + block < expected.mLeft.size(); ++i)
        for (const auto channel : {&Wav::mLeft, &Wav::mRight})
        {
            const double d = std::fabs((host.*channel)[i + block] - (expected.*channel)[i]);
            // Strictly greater, so the frame reported is the first one where the largest
            // difference occurs.
            if (d > worst)
            {
                worst = d;
                worstAt = i;
            }
        }
    // The tolerance of 1e-5 is 100 dB below full scale. The correlation runs only on failure, and
    // its lag tells a wrong delay from a different sound.
    EXPECT_LE(worst, 1e-5) << "at frame " << worstAt << "; engine block " << block
                           << ", best lag by correlation "
                           << KvTest::CrossCorrelationDelay(expected.mLeft, host.mLeft, 8192);
}
} // namespace
} // namespace Talvesk::Vst3Host
