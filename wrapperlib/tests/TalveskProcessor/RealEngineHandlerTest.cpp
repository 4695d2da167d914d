// The processor library of this product driven through a slot handler, as the plug-in drives it.
#include "wrapperlib/src/TalveskProcessor/CreateSlotHandler.h"

#include "testsupport/BuildPaths.h"
#include "testsupport/src/AllocationGuard.h"
#include "wrapperlib/src/TalveskProcessor/MultiPlugInHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Talvesk::Processor;

// Loads the built processor library afresh for each test and builds handlers from its factories.
// The render comparisons run one script through two handlers, which differ in host block size or
// in one rebufferizer switch, and compare the bytes. That works only because MakeHandler gives
// both handlers the same seed and the same patch.
class RealEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFactories = LoadProcessorLibrary(mLibrary, BuildPaths::kProcessorLibrary);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test builds a
        // handler from factories that did not load.
        ASSERT_TRUE(mFactories.IsLoaded());
    }
    void TearDown() override
    {
        // The fixture owns both factories through raw pointers. The handlers are locals of the
        // test bodies and are gone by now, while mLibrary is still alive.
        delete mFactories.mPreProcessorFactory;
        delete mFactories.mProcessorFactory;
    }

    // A handler set up at 44.1 kHz with a plain saw patch; the engine seed is fixed so that
    // two handlers render identically.
    std::unique_ptr<PlugInHandler> MakeHandler(float inSampleRate = 44100.0f)
    {
        // The variable exists only while the handler is created, so it must be set before
        // CreateSlotHandler. The last argument replaces a value already in the environment.
        setenv("TALVESK_ENGINE_SEED", "4242", 1);
        auto handler = CreateSlotHandler("Kelvane V", 68, mFactories, mPreProcessor, nullptr);
        unsetenv("TALVESK_ENGINE_SEED");
        // EXPECT rather than ASSERT: the ASSERT macros return without a value and do not compile
        // in a function that returns a handler.
        EXPECT_TRUE(handler->Initialize(false));
        EXPECT_TRUE(handler->SetUpProcessing({inSampleRate}));
        // Pairs of parameter id and value, each sent at offset 0. Later tests build on two of
        // them: the quiet script moves id 24 from 0.5 to 0.8, and the single-point test moves id 2
        // from 0.4 to 0.9.
        const std::pair<uint32_t, float> patch[] = {{4, 1.0f},  {24, 0.5f}, {2, 0.4f},   {55, 0.5f},
                                                    {92, 1.0f}, {93, 0.1f}, {2876, 1.0f}};
        for (const auto& [id, value] : patch)
            handler->SendParameterPacket({id, 0, value});
        return handler;
    }

    // Members are destroyed in reverse order, so the library, declared first, goes last, after the
    // objects that came from it.
    SharedLibrary mLibrary;
    ProcessorFactoryPair mFactories;
    std::unique_ptr<PrePlugInHandler> mPreProcessor;
};

struct NoteEvent
{
    // Counted from the start of the render; CollectNotes turns it into an offset within a host
    // block.
    uint32_t mSample;
    uint8_t mStatus;
    uint8_t mNote;
};
// Three overlapping notes, then their note-offs. No position is a multiple of 44, so each event
// falls inside an engine block: 1000 is 22 * 44 + 32.
const NoteEvent kPhrase[] = {{1000, 0x90, 60},  {5003, 0x90, 64},  {9100, 0x90, 67},
                             {20000, 0x80, 60}, {22222, 0x80, 64}, {23001, 0x80, 67}};
constexpr uint32_t kPhraseLength = 30000;

// The notes of inEvents inside the host block of inFrames samples from inStart, as packets.
template <size_t N>
void CollectNotes(const NoteEvent (&inEvents)[N], uint32_t inStart, uint32_t inFrames,
                  std::vector<TalveskMIDIPacket>& outMidi)
{
    outMidi.clear();
    // The window includes its start and excludes its end, so consecutive host blocks deliver each
    // event exactly once.
    for (const NoteEvent& event : inEvents)
        if (event.mSample >= inStart && event.mSample < inStart + inFrames)
        {
            TalveskMIDIPacket packet;
            packet.status = event.mStatus;
            packet.data1 = event.mNote;
            packet.data2 = event.mStatus == 0x90 ? 100 : 0;
            // With blocks of 128, the note at 1000 belongs to the block starting at 896 and gets
            // offset 104.
            packet.sampleOffset = static_cast<int32_t>(event.mSample - inStart);
            packet.length = 3;
            outMidi.push_back(packet);
        }
}

// Renders the phrase in host blocks of inBlock samples; left and right one after the other.
std::vector<float> Render(PlugInHandler& ioHandler, uint32_t inBlock)
{
    std::vector<float> left(kPhraseLength), right(kPhraseLength);
    std::vector<TalveskMIDIPacket> midi;
    TalveskProcessData data;
    data.numOutputs = 2;
    data.transport.tempo = 120.0f;
    data.transport.sampleRate = 44100.0f;
    for (uint32_t start = 0; start < kPhraseLength; start += inBlock)
    {
        // The last block may be shorter: with 128 samples, 234 blocks cover 29952 and the final
        // one has 48.
        const uint32_t frames = std::min(inBlock, kPhraseLength - start);
        CollectNotes(kPhrase, start, frames, midi);
        // Pointing into the full-length buffers puts each block straight at its final place.
        float* outputs[2] = {left.data() + start, right.data() + start};
        data.outputs = outputs;
        data.numFrames = frames;
        // Fetched anew for each block, because filling the vector may have moved its storage.
        data.midiPackets = midi.data();
        data.numMidiPackets = static_cast<uint32_t>(midi.size());
        EXPECT_TRUE(ioHandler.Process(data));
    }
    // Right sample i ends up at kPhraseLength + i, so one memcmp covers both channels.
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

TEST_F(RealEngine, AHandlerSeesEveryParameterAndTheEngineBlockOf44Samples)
{
    auto handler = MakeHandler();
    EXPECT_EQ(dynamic_cast<MultiPlugInHandler*>(handler.get()), nullptr);
    EXPECT_FALSE(mPreProcessor);
    EXPECT_EQ(handler->GetParameterInfoMap(0).size(), 2940u);
    EXPECT_EQ(handler->GetInfo().mParameterNumber, 2940u);
    EXPECT_EQ(handler->GetInfo().mInterfaceVersion, 9u);
    EXPECT_EQ(handler->GetInfo().mNumOutputChannels, 2u);
    // The sample positions in the phrase test below count on this length at 44.1 kHz.
    EXPECT_EQ(handler->GetInfo().mBlockSize, 44u);
    EXPECT_EQ(handler->GetRebufferizer().GetBlockSize(), 44u);
    EXPECT_EQ(handler->GetInfo().mMaxSampleRate, 192000.0f);
    EXPECT_TRUE(handler->FindParameterId("KelvaneVCO_SawOn1"));
}

TEST_F(RealEngine, APhraseRendersBitIdenticallyWhateverTheHostBlock)
{
    auto reference = MakeHandler();
    const std::vector<float> expected = Render(*reference, 128);
    double energy = 0.0;
    for (float sample : expected)
    {
        // The level check alone would let an infinite sample through, since an infinite level is
        // also above -40 dB.
        ASSERT_TRUE(std::isfinite(sample));
        energy += static_cast<double>(sample) * static_cast<double>(sample);
    }
    const double rms = std::sqrt(energy / static_cast<double>(expected.size()));
    // -40 dB corresponds to an RMS of 0.01. Without this check, two silent renders would pass as
    // identical.
    EXPECT_GT(20.0 * std::log10(rms), -40.0) << "the phrase must be audible";
    // The first note falls in the engine block of samples 968 to 1011, which sounds one
    // engine block later.
    for (uint32_t i = 0; i < 968 + 44; ++i)
        ASSERT_EQ(expected[i], 0.0f) << "sample " << i;
    // The window is samples 1012 to 1055, the engine block right after the zeros checked above, so
    // the delay is neither shorter nor longer than one engine block.
    EXPECT_TRUE(std::any_of(expected.begin() + 968 + 44, expected.begin() + 968 + 88,
                            [](float inSample) { return inSample != 0.0f; }));

    // 1 and 37 are shorter than the engine block, so some calls complete none; 512 and 4096 span
    // many.
    for (uint32_t block : {1u, 37u, 512u, 4096u})
    {
        SCOPED_TRACE(block);
        auto handler = MakeHandler();
        const std::vector<float> rendered = Render(*handler, block);
        // Must stop the test on a mismatch, because memcmp reads expected.size() floats from both
        // vectors.
        ASSERT_EQ(rendered.size(), expected.size());
        EXPECT_EQ(std::memcmp(rendered.data(), expected.data(), expected.size() * sizeof(float)),
                  0);
    }
}

// Seconds of silence between two notes, a parameter change in a host block of silence: the
// stretches where the engine may take whole host blocks of quiet engine blocks at once.
struct QuietScript
{
    float mRate;
    uint32_t mHostBlock; // 0: fixed host blocks of two engine blocks
};

std::vector<float> RenderQuietScript(PlugInHandler& ioHandler, const QuietScript& inScript)
{
    const float rate = inScript.mRate;
    // Truncates to whole samples, then adds a small shift to move the event off round positions:
    // at 44.1 kHz, at(2.5, 5) is 110255.
    const auto at = [rate](double inSeconds, uint32_t inOdd)
    { return static_cast<uint32_t>(inSeconds * static_cast<double>(rate)) + inOdd; };
    const NoteEvent notes[] = {{at(1.0, 7), 0x90, 60},
                               {at(1.3, 0), 0x80, 60},
                               {at(3.5, 3), 0x90, 64},
                               {at(3.8, 0), 0x80, 64}};
    // Lies between the note-off at 1.3 s and the next note at 3.5 s, so the change arrives during
    // silence.
    const uint32_t changeAt = at(2.5, 5);
    const uint32_t length = at(4.3, 0);
    uint32_t hostBlock = inScript.mHostBlock;
    if (hostBlock == 0)
    {
        // The engine block length is read from the handler because the script runs at several
        // rates; at 44.1 kHz this gives 88. The size must be fixed before the first Process call.
        hostBlock = 2 * ioHandler.GetInfo().mBlockSize;
        EXPECT_TRUE(ioHandler.SetFixedHostBlockSize(hostBlock));
    }
    std::vector<float> left(length), right(length);
    std::vector<TalveskMIDIPacket> midi;
    TalveskProcessData data;
    data.numOutputs = 2;
    data.transport.tempo = 120.0f;
    data.transport.sampleRate = rate;
    ParameterPacket change{24, 0, 0.8f};
    // Only whole host blocks are run, as a fixed block size requires. The remainder keeps its
    // initial zeros in both renders and so cannot cause a difference.
    for (uint32_t start = 0; start + hostBlock <= length; start += hostBlock)
    {
        CollectNotes(notes, start, hostBlock, midi);
        const bool changes = changeAt >= start && changeAt < start + hostBlock;
        // Wraps around in blocks after the change, but the packet is handed over only when changes
        // is true. With blocks of 128 at 44.1 kHz, the block starting at 110208 gets offset 47.
        change.offset = changeAt - start;
        float* outputs[2] = {left.data() + start, right.data() + start};
        data.outputs = outputs;
        data.numFrames = hostBlock;
        data.midiPackets = midi.data();
        data.numMidiPackets = static_cast<uint32_t>(midi.size());
        // All other blocks carry no parameter packet, so the change does not disturb the silence
        // around it.
        data.paramPackets = changes ? &change : nullptr;
        data.numParamPackets = changes ? 1 : 0;
        EXPECT_TRUE(ioHandler.Process(data));
    }
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

TEST_F(RealEngine, QuietEngineRunsRenderTheSameBitsAsBlockByBlock)
{
    for (const float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        for (const uint32_t hostBlock : {128u, 100u, 333u, 0u})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, host block " << hostBlock);
            const QuietScript script{rate, hostBlock};
            auto quiet = MakeHandler(rate);
            const std::vector<float> expected = RenderQuietScript(*quiet, script);
            auto alone = MakeHandler(rate);
            // Set before the first block, so this handler runs every engine block singly and
            // serves as the yardstick.
            alone->GetRebufferizer().SetQuietBlocks(false);
            const std::vector<float> rendered = RenderQuietScript(*alone, script);
            ASSERT_EQ(rendered.size(), expected.size());
            const auto sounding = std::count_if(expected.begin(), expected.end(),
                                                [](float inSample) { return inSample != 0.0f; });
            // Nonzero samples of both channels together. The lower bound proves that the notes
            // sound; the upper one proves that more than half of the render is zeros, so there is
            // silence to take in runs.
            EXPECT_GT(sounding, static_cast<long>(rate * 0.5f));
            EXPECT_LT(sounding, static_cast<long>(expected.size() / 2));
            EXPECT_EQ(std::memcmp(rendered.data(), expected.data(),
                                  expected.size() * sizeof(float)),
                      0);
        }
    }
}

// Host blocks that start quiet take one step through the rebufferizer instead of its walk: the
// same bits come out, the notes after each silence included, and the rebufferizer ends where
// the walk leaves it.
TEST_F(RealEngine, QuietCallsRenderTheSameBitsAsThePieceByPieceWalk)
{
    for (const uint32_t hostBlock : {128u, 100u, 64u, 1u, 4096u})
    {
        SCOPED_TRACE(testing::Message() << "host block " << hostBlock);
        const QuietScript script{44100.0f, hostBlock};
        auto quick = MakeHandler();
        const std::vector<float> expected = RenderQuietScript(*quick, script);
        auto walk = MakeHandler();
        walk->GetRebufferizer().SetQuietCalls(false);
        const std::vector<float> rendered = RenderQuietScript(*walk, script);
        ASSERT_EQ(rendered.size(), expected.size());
        EXPECT_GT(std::count_if(expected.begin(), expected.end(),
                                [](float inSample) { return inSample != 0.0f; }),
                  22050);
        EXPECT_EQ(
            std::memcmp(rendered.data(), expected.data(), expected.size() * sizeof(float)), 0);
        // Equal output so far does not prove equal counters; a difference here could surface only
        // in later blocks.
        const Rebufferizer& a = quick->GetRebufferizer();
        const Rebufferizer& b = walk->GetRebufferizer();
        EXPECT_EQ(a.GetFill(), b.GetFill());
        EXPECT_EQ(a.GetBlockCounter(), b.GetBlockCounter());
        EXPECT_EQ(a.GetHistoryFloor(), b.GetHistoryFloor());
    }
}

// A host change of a single point ends at the host's value in the engine, wherever the point
// lies against the engine blocks: just before, at and just after the first and the last engine
// block start inside the host block, and at the block's first and last sample.
TEST_F(RealEngine, AHostChangeOfOnePointEndsAtTheHostsValue)
{
    constexpr uint32_t kId = 2; // set to 0.4 by the patch
    constexpr float kTarget = 0.9f;
    for (const float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        for (const uint32_t hostBlock : {64u, 100u, 128u})
        {
            // Where the engine blocks start in the host block that carries the change.
            const uint32_t engineBlock = MakeHandler(rate)->GetInfo().mBlockSize;
            // Samples already waiting in the engine block when the change arrives. With blocks of
            // 100 and 44, 700 % 44 leaves 40, so engine blocks start at 4, 48 and 92; first is 4
            // and last is 92.
            const uint32_t fill = (7 * hostBlock) % engineBlock; // after seven host blocks
            // The outer modulo turns a fill of 0 into a start at 0 instead of a full engine block
            // later.
            const uint32_t first = (engineBlock - fill) % engineBlock;
            uint32_t last = first;
            while (last + engineBlock < hostBlock)
                last += engineBlock;
            std::vector<uint32_t> offsets = {0, hostBlock - 1};
            // For a start of 0, start - 1 would wrap around, so that start is skipped; offset 0 is
            // in the list anyway. For blocks of 100 and 44 the list becomes 0, 3, 4, 5, 91, 92, 93
            // and 99.
            for (const uint32_t start : {first, last})
                for (const uint32_t offset : {start - 1, start, start + 1})
                    if (start >= 1 && start < hostBlock && offset < hostBlock)
                        offsets.push_back(offset);
            std::sort(offsets.begin(), offsets.end());
            // unique removes only neighbouring duplicates, hence the sort. They occur when first
            // and last coincide, as with blocks of 64 and 44, where both are 36.
            offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
            for (const uint32_t offset : offsets)
            {
                SCOPED_TRACE(testing::Message() << rate << " Hz, host block " << hostBlock
                                                << ", engine block " << engineBlock
                                                << ", change at " << offset);
                // A new handler for each offset, so the parameter starts from the patch value and
                // not from the previous target.
                auto handler = MakeHandler(rate);
                std::vector<float> left(hostBlock), right(hostBlock);
                float* outputs[2] = {left.data(), right.data()};
                TalveskProcessData data;
                data.numOutputs = 2;
                data.outputs = outputs;
                data.numFrames = hostBlock;
                data.transport.tempo = 120.0f;
                data.transport.sampleRate = rate;
                ParameterPacket change{kId, offset, kTarget};
                // Seven blocks bring the fill to the computed value, the eighth carries the
                // change, and twelve more give it time to reach the engine.
                for (int b = 0; b < 20; ++b)
                {
                    if (b == 7)
                    {
                        // Ties the offsets worked out above to the real rebufferizer; with another
                        // fill they would miss the engine block starts.
                        EXPECT_EQ(handler->GetRebufferizer().GetFill(), fill);
                    }
                    data.paramPackets = b == 7 ? &change : nullptr;
                    data.numParamPackets = b == 7 ? 1 : 0;
                    ASSERT_TRUE(handler->Process(data));
                }
                // Differs from both the patch value and the target, so a value left unwritten
                // cannot pass.
                float value = -1.0f;
                ASSERT_TRUE(handler->GetParameterValue(kId, value));
                EXPECT_EQ(value, kTarget);
            }
        }
    }
}

TEST_F(RealEngine, ProcessingAllocatesNothing)
{
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is not available in this build";
    auto handler = MakeHandler();
    // Sized for the largest block below and allocated before counting starts.
    std::vector<float> left(4096), right(4096);
    float* outputs[2] = {left.data(), right.data()};
    TalveskMIDIPacket notes[2];
    notes[0].status = 0x90;
    notes[0].data1 = 60;
    notes[0].data2 = 90;
    notes[0].length = 3;
    notes[1] = notes[0];
    notes[1].data1 = 67;
    notes[1].sampleOffset = 70;
    ParameterPacket ramp[] = {{24, 0, 0.2f}, {24, 100, 0.8f}};
    TalveskProcessData data;
    data.numOutputs = 2;
    data.outputs = outputs;
    data.midiPackets = notes;
    data.numMidiPackets = 2;
    data.paramPackets = ramp;
    data.numParamPackets = 2;
    data.numFrames = 128;
    // Runs before the counted scope, so anything allocated on the first call is not counted.
    ASSERT_TRUE(handler->Process(data)); // warm-up

    size_t allocations = 0;
    {
        Talvesk::Test::ScopedAllocationCheck check;
        // The same packets go with every size. At 1 and 37 frames the second note (offset 70) and
        // the end of the ramp (offset 100) lie beyond the block, so late events are covered as
        // well.
        for (uint32_t frames : {128u, 1u, 37u, 4096u, 512u})
        {
            data.numFrames = frames;
            EXPECT_TRUE(handler->Process(data));
        }
        // Copied out while the check still exists, so that the final comparison runs outside the
        // counted scope.
        allocations = check.Count();
    }
    EXPECT_EQ(allocations, 0u);
}
} // namespace
} // namespace Talvesk::WrapperLib
