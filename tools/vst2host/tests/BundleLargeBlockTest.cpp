// Host blocks far longer than the plug-in renders at once (offline bounces send 8,192 frames
// and more), through the bundle's VST3 and VST2 entries: the sound equals the one rendered in
// 512-frame blocks, every note where it was sent.
#include "tools/vst2host/Vst2Plugin.h"
#include "tools/vst2host/Vst2Render.h"
#include "tools/vst3host/HostSession.h"
#include "tools/vst3host/PluginRender.h"

#include "basictools/platform/Platform.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/DescriptionHostIds.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/src/dsp/Analysis.h"
#include "tools/processor-harness/src/EngineSession.h"
#include "tools/processor-harness/src/ProcessorLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Talvesk::Vst2Host
{
namespace
{
namespace KvTest = ::Talvesk::Test;
using Vst3Host::CHostModule;
using Vst3Host::CHostSession;

constexpr const char* kInstrumentCidHex = "64626E47584F54454B4C563350726F63";
constexpr double kRate = 48000.0;
// 131,072 frames, about 2.7 seconds at 48 kHz: 256 blocks of 512, 16 of 8,192 or 2 of 65,536.
// Blocks of 4,097 do not divide it, so that render ends with a shorter one.
constexpr int32_t kFrames = 2 * 65536;

// A MIDI message at a frame counted from the start of the whole render; Render subtracts the
// block's start to get the offset a host sends. Status 0x90 is a note on and 0x80 a note off, both
// on the first channel.
struct Note
{
    int32_t mFrame;
    uint8_t mStatus;
    uint8_t mKey;
    uint8_t mVelocity;
};
// Notes inside slices, on slice edges (4,096 and 8,192) and past the first 65,536 frames.
const Note kNotes[] = {
    {1000, 0x90, 60, 100}, {4096, 0x90, 64, 90},  {8191, 0x80, 60, 0},
    {8192, 0x90, 67, 110}, {30000, 0x80, 64, 0},  {70001, 0x90, 72, 100},
    {90000, 0x80, 67, 0},  {110000, 0x80, 72, 0},
};

// The demo sound (the default patch is silent): parameter names and values, read through the
// engine's own descriptions.
std::map<std::string, float> DemoSoundByName()
{
    // The map is keyed by name because the patch file holds engine ids, which are not the ids a
    // host uses. The checks here are EXPECT with an early return, since gtest's ASSERT macros need
    // a function that returns void; the empty or short map then stops the test at its size check.
    std::map<std::string, float> demo;
    ProcessorHarness::ProcessorLibrary library(BuildPaths::kProcessorLibrary);
    auto factory = library.CreateFactory();
    EXPECT_TRUE(factory);
    if (!factory)
        return demo;
    ProcessorHarness::EngineSession engine(*factory);
    EXPECT_TRUE(engine.Initialize()) << engine.GetLastError();
    const std::vector<uint8_t> bytes = Render::ReadInputFile(BuildPaths::kDemoPatch, "patch file");
    // Each patch line is matched to the engine parameter with the same id. A line whose id the
    // engine does not list adds nothing, so the map's size tells whether the whole patch was
    // found.
    for (const auto& p : Render::ParsePatch(std::string(bytes.begin(), bytes.end()), "demo"))
        for (const auto& d : engine.GetParameters())
            if (d.id == p.id)
                demo[d.name] = p.value;
    return demo;
}

enum class Entry
{
    Vst3,
    Vst2,
};

// The left channel of kFrames frames rendered offline in blocks of inBlock, notes at kNotes.
std::vector<float> Render(Entry inEntry, int32_t inBlock,
                          const std::map<std::string, float>& inSound)
{
    // Both channels are allocated for the whole render and each block writes straight to its own
    // start, so frame i of the result is frame i of the render at every block size.
    std::vector<float> left(kFrames);
    std::vector<float> right(kFrames);
    std::string error;
    // The range is half open, so a note on a block edge is sent once, in the later block. With
    // blocks of 8,192 the note off at 8,191 goes to the first block at offset 8,191 and the note
    // on at 8,192 goes to the second at offset 0.
    const auto notesIn = [](int32_t inStart, int32_t inFrames)
    {
        std::vector<Note> notes;
        for (const Note& note : kNotes)
            if (note.mFrame >= inStart && note.mFrame < inStart + inFrames)
                notes.push_back(note);
        return notes;
    };
    // Hosts show display names: the engine's names are found through the description.
    const std::map<std::string, uint32_t> hostIds =
        Talvesk::Test::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle);
    if (inEntry == Entry::Vst3)
    {
        auto module = CHostModule::Load(BuildPaths::kKelvaneBundle, error);
        EXPECT_TRUE(module) << error;
        if (!module)
            return {};
        auto session = CHostSession::Create(*module, kInstrumentCidHex, error);
        EXPECT_TRUE(session) << error;
        if (!session || !session->Start(kRate, inBlock, true, error))
        {
            ADD_FAILURE() << error;
            return {};
        }
        // A name without a host id is skipped in the loop, so the count is compared with the
        // sound's size afterwards; otherwise a render with part of the sound missing could still
        // match its equally incomplete reference.
        size_t set = 0;
        for (const auto& [name, value] : inSound)
            if (const auto id = hostIds.find(name); id != hostIds.end())
            {
                session->SetParameter(id->second, static_cast<double>(value));
                ++set;
            }
        EXPECT_EQ(set, inSound.size());
        for (int32_t start = 0; start < kFrames; start += inBlock)
        {
            // The last block is cut to what is left: with blocks of 4,097, 31 full ones cover
            // 127,007 frames and the final one has 4,065. Without the cut it would write past the
            // end of the buffers.
            const int32_t frames = std::min(inBlock, kFrames - start);
            // Events are queued before Process for the block that holds them, at offsets relative
            // to that block.
            for (const Note& note : notesIn(start, frames))
                EXPECT_TRUE(session->QueueMidi(note.mFrame - start, note.mStatus, note.mKey,
                                               note.mVelocity));
            EXPECT_TRUE(session->Process(frames, left.data() + start, right.data() + start))
                << start;
        }
        EXPECT_EQ(session->DroppedEvents(), 0u);
        // The session is ended here while the module it was created from still exists.
        session.reset();
    }
    else
    {
        auto plugin = CVst2Plugin::Load(BuildPaths::kKelvaneBundle, error);
        EXPECT_TRUE(plugin) << error;
        if (!plugin)
            return {};
        plugin->Resume(kRate, inBlock, true);
        Vst2::AEffect& effect = plugin->Effect();
        size_t set = 0;
        for (const auto& [name, value] : inSound)
            if (const auto id = hostIds.find(name);
                id != hostIds.end() && static_cast<std::int32_t>(id->second) < effect.numParams)
            {
                effect.setParameter(&effect, static_cast<std::int32_t>(id->second), value);
                ++set;
            }
        EXPECT_EQ(set, inSound.size());
        for (int32_t start = 0; start < kFrames; start += inBlock)
        {
            const int32_t frames = std::min(inBlock, kFrames - start);
            // The two vectors run in parallel: offsets[i] is the frame within this block for
            // messages[i]. Each message is three MIDI bytes padded with a zero to four. For a
            // block without notes both are empty and SendMidi is still called.
            std::vector<std::array<std::uint8_t, 4>> messages;
            std::vector<std::int32_t> offsets;
            for (const Note& note : notesIn(start, frames))
            {
                messages.push_back({note.mStatus, note.mKey, note.mVelocity, 0});
                offsets.push_back(note.mFrame - start);
            }
            plugin->SendMidi(messages, offsets);
            plugin->Process(frames, left.data() + start, right.data() + start);
        }
        plugin->Suspend();
    }
    // The channels must match exactly, which lets the left one stand for the whole sound in the
    // comparisons that follow.
    EXPECT_EQ(left, right);
    return left;
}

// First frame from which the sound is louder than inLevel after a silent stretch.
int32_t FirstLoudFrame(const std::vector<float>& inSound, int32_t inFrom, float inLevel)
{
    // The comparison is strict, so a sample exactly at inLevel does not count. When nothing is
    // louder the result is -1, which also fails the caller's check for a frame of 1,000 or later:
    // one comparison catches both an early sound and no sound.
    for (auto i = static_cast<size_t>(inFrom); i < inSound.size(); ++i)
        if (std::fabs(inSound[i]) > inLevel)
            return static_cast<int32_t>(i);
    return -1;
}

class BundleLargeBlockTest : public ::testing::TestWithParam<Entry>
{
protected:
    // The folder is declared before the variable that takes its path. Members are destroyed in
    // reverse, so the variable's scope ends before the folder object goes.
    KvTest::TempDir mData{"kv-large-blocks"};
    Platform::ScopedEnvironmentVariable mProgramData{"TALVESK_PROGRAMDATA", mData.Path().string()};
    // Every instance's engines start from the same seed, so that two renders can be compared.
    Platform::ScopedEnvironmentVariable mSeed{"TALVESK_ENGINE_SEED", "7"};
};

// Renders the demo sound once in 512-frame blocks as the reference, makes sure that reference is
// audible where notes are held, then compares each longer block size with it sample by sample.
// Every render loads the bundle's entry anew through Render.
TEST_P(BundleLargeBlockTest, LongBlocksSoundAsTheSameNotesIn512FrameBlocks)
{
    const std::map<std::string, float> sound = DemoSoundByName();
    ASSERT_EQ(sound.size(), 11u);
    const std::vector<float> reference = Render(GetParam(), 512, sound);
    ASSERT_EQ(reference.size(), static_cast<size_t>(kFrames));
    // The finite check must come before the comparisons: a NaN makes every "greater than" false,
    // so the search for the worst difference would pass over it.
    ASSERT_TRUE(KvTest::AllFinite(reference));
    // Silent before the first note, sounding after it.
    EXPECT_EQ(FirstLoudFrame(reference, 0, 1e-6f) >= 1000, true);
    // Frames 1,000 to 4,095 hold the first note alone, as the second starts at 4,096. The later
    // stretch, 70,001 to 89,999, lies past 65,536 frames with keys 67 and 72 both held. Without
    // these level checks a reference that fell silent could match renders that did the same.
    const std::vector<float> firstNote(reference.begin() + 1000, reference.begin() + 4096);
    EXPECT_GT(KvTest::ToDb(KvTest::Rms(firstNote)), -60.0);
    const std::vector<float> lateNote(reference.begin() + 70001, reference.begin() + 90000);
    EXPECT_GT(KvTest::ToDb(KvTest::Rms(lateNote)), -60.0);

    // 4,097 moves the block edges off the 512 grid and puts the note at 4,096 on the first block's
    // last frame. 8,192 has notes on both sides of its first edge. 65,536 leaves two blocks, the
    // second with the note at 70,001 at offset 4,465.
    for (const int32_t block : {4097, 8192, 65536})
    {
        SCOPED_TRACE(block);
        const std::vector<float> render = Render(GetParam(), block, sound);
        ASSERT_EQ(render.size(), reference.size());
        ASSERT_TRUE(KvTest::AllFinite(render));
        double worst = 0.0;
        // The frame of the largest difference is kept for the failure message, where it can be set
        // against the note table to see which event moved.
        size_t worstAt = 0;
        for (size_t i = 0; i < render.size(); ++i)
        {
            const double difference = std::fabs(static_cast<double>(render[i] - reference[i]));
            if (difference > worst)
            {
                worst = difference;
                worstAt = i;
            }
        }
        // Unlike the two channels of one render, renders of different block sizes may differ by up
        // to one millionth.
        EXPECT_LE(worst, 1e-6) << "at frame " << worstAt;
    }
}

// The name function makes the tests end in Vst3 and Vst2 instead of gtest's default 0 and 1.
INSTANTIATE_TEST_SUITE_P(Entries, BundleLargeBlockTest, ::testing::Values(Entry::Vst3, Entry::Vst2),
                         [](const ::testing::TestParamInfo<Entry>& inInfo)
                         { return inInfo.param == Entry::Vst3 ? "Vst3" : "Vst2"; });
} // namespace
} // namespace Talvesk::Vst2Host
