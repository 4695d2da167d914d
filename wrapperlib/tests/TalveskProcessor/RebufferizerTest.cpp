#include "wrapperlib/src/TalveskProcessor/Rebufferizer.h"

#include "wrapperlib/tests/TalveskProcessor/HostingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Talvesk::Processor;

// Copies each engine block's input to its output and records what each block received.
class BlockRecorder : public Rebufferizer::IEngine
{
public:
    float ReadParameterValue(uint32_t) override { return mEngineValue; }
    bool RunEngineBlock(ProcessDataWithBuffers& ioBlock) override
    {
        for (uint32_t ch = 0; ch < ioBlock.numOutputs; ++ch)
            for (uint32_t i = 0; i < ioBlock.numFrames; ++i)
                ioBlock.outputs[ch][i] = ioBlock.numInputs ? ioBlock.inputs[0][i] : 0.0f;
        mParameters.emplace_back(ioBlock.paramPackets,
                                 ioBlock.paramPackets + ioBlock.numParamPackets);
        mMidi.emplace_back(ioBlock.midiPackets, ioBlock.midiPackets + ioBlock.numMidiPackets);
        mSongPositions.push_back(ioBlock.songPosition);
        mJumps.emplace_back(ioBlock.jumpOffset, ioBlock.jumpPosition);
        return true;
    }

    float mEngineValue = 0.0f;
    std::vector<std::vector<ParameterPacket>> mParameters;
    std::vector<std::vector<TalveskMIDIPacket>> mMidi;
    std::vector<float> mSongPositions;
    std::vector<std::pair<uint32_t, float>> mJumps;
};

Info_V6 EngineInfo(uint32_t inBlockSize, uint32_t inInputs = 1, uint32_t inOutputs = 1)
{
    Info_V6 info;
    info.mBlockSize = inBlockSize;
    info.mInterfaceVersion = 9;
    info.mNumInputChannels = inInputs;
    info.mNumOutputChannels = inOutputs;
    return info;
}

// A host side of fixed-size buffers: one input and one output channel of 4096 samples.
struct HostBlock
{
    HostBlock()
    {
        mInputPointer = mInput.data();
        mOutputPointer = mOutput.data();
        mData.inputs = &mInputPointer;
        mData.outputs = &mOutputPointer;
        mData.numInputs = 1;
        mData.numOutputs = 1;
    }
    std::vector<float> mInput = std::vector<float>(4096, 0.0f);
    std::vector<float> mOutput = std::vector<float>(4096, 0.0f);
    float* mInputPointer;
    float* mOutputPointer;
    TalveskProcessData mData;
};

// Runs inTotal samples through the rebufferizer in blocks of the sizes inNextSize gives and
// answers the whole output; the input is 1, 2, 3, ... (exact in single precision).
template <typename NextSize>
std::vector<float> RunRamp(Rebufferizer& ioRebufferizer, Rebufferizer::IEngine& ioEngine,
                           size_t inTotal, NextSize&& inNextSize)
{
    HostBlock host;
    std::vector<float> output;
    size_t done = 0;
    while (done < inTotal)
    {
        const auto size = static_cast<uint32_t>(std::min<size_t>(inNextSize(), inTotal - done));
        for (uint32_t i = 0; i < size; ++i)
            host.mInput[i] = static_cast<float>(done + i + 1);
        host.mData.numFrames = size;
        EXPECT_TRUE(ioRebufferizer.ProcessBlock(host.mData, ioEngine));
        output.insert(output.end(), host.mOutput.begin(), host.mOutput.begin() + size);
        done += size;
    }
    return output;
}

void ExpectDelayedBy(const std::vector<float>& inOutput, size_t inDelay)
{
    for (size_t i = 0; i < inOutput.size(); ++i)
    {
        const float expected = i < inDelay ? 0.0f : static_cast<float>(i - inDelay + 1);
        ASSERT_EQ(inOutput[i], expected) << "sample " << i;
    }
}

TEST(RebufferizerTest, RandomHostBlocksComeOutDelayedByExactlyOneEngineBlock)
{
    std::mt19937 random(20261219);
    std::uniform_int_distribution<uint32_t> sizes(1, 4096);
    for (uint32_t engineBlock : {4u, 44u, 4092u})
    {
        SCOPED_TRACE(engineBlock);
        Rebufferizer rebufferizer;
        rebufferizer.Setup(EngineInfo(engineBlock), 0);
        BlockRecorder engine;
        const auto output = RunRamp(rebufferizer, engine, 60000, [&] { return sizes(random); });
        ExpectDelayedBy(output, engineBlock);
    }
}

// A reset silences every sample an engine block wrote since the blocks were last silent, however
// the engine block length moved in between: after playing at each length of a run and a reset,
// the output at the last length starts with exactly one engine block of zeros.
TEST(RebufferizerTest, AResetSilencesWhatEveryEngineBlockLengthSinceTheLastOneWrote)
{
    const std::vector<std::vector<uint32_t>> runs = {
        {64}, {64, 16}, {16, 64, 16}, {4092, 4}, {44, 100, 44}, {8, 16, 32}};
    for (const std::vector<uint32_t>& run : runs)
    {
        Rebufferizer rebufferizer;
        rebufferizer.Setup(EngineInfo(run.front()), 0);
        BlockRecorder engine;
        for (const uint32_t length : run)
        {
            rebufferizer.SetBlockSize(length);
            RunRamp(rebufferizer, engine, 3 * length + 7, [] { return 37u; });
        }
        rebufferizer.Reset();
        const uint32_t last = run.back() == 4 ? 4092u : 64u;
        rebufferizer.SetBlockSize(last);
        SCOPED_TRACE(testing::PrintToString(run) + " then " + std::to_string(last));
        ExpectDelayedBy(RunRamp(rebufferizer, engine, 2 * last + 5, [] { return 29u; }), last);
    }
}

TEST(RebufferizerTest, FixedHostBlocksOfWholeEngineBlocksRunWithoutDelay)
{
    struct Case
    {
        uint32_t mEngineBlock;
        uint32_t mHostBlock;
    };
    for (const Case c : {Case{44, 88}, Case{4, 4096}, Case{4092, 4092}, Case{44, 44}})
    {
        SCOPED_TRACE(c.mHostBlock);
        Rebufferizer rebufferizer;
        rebufferizer.Setup(EngineInfo(c.mEngineBlock), 0);
        rebufferizer.SetFixedHostBlockSize(c.mHostBlock);
        BlockRecorder engine;
        const auto output = RunRamp(rebufferizer, engine, 20000, [&] { return c.mHostBlock; });
        // The last block is shorter than the fixed size, so it leaves direct mode.
        const std::vector<float> whole(output.begin(),
                                       output.begin() + (20000 / c.mHostBlock) * c.mHostBlock);
        ExpectDelayedBy(whole, 0);
    }
}

// An engine block of 44 samples, a recording engine and a host block.
class Rebufferizer44 : public ::testing::Test
{
protected:
    Rebufferizer44() { mRebufferizer.Setup(EngineInfo(44), 0); }
    // The host plays at 120 beats per minute and 44.1 kHz.
    void Play()
    {
        mHost.mData.transport.playing = 1;
        mHost.mData.transport.tempo = 120.0f;
        mHost.mData.transport.sampleRate = 44100.0f;
    }

    Rebufferizer mRebufferizer;
    BlockRecorder mEngine;
    HostBlock mHost;
};

TEST_F(Rebufferizer44, HostBlocksOf100CutIntoPiecesOf44And12)
{
    mHost.mData.numFrames = 100;
    ASSERT_TRUE(mRebufferizer.ProcessBlock(mHost.mData, mEngine));
    EXPECT_EQ(mRebufferizer.GetEngineBlocksThisHostBlock(), 2u);
    EXPECT_EQ(mRebufferizer.GetFill(), 12u);
}

TEST_F(Rebufferizer44, ShortHostBlocksRunAnEngineBlockOnlyWhenOneIsFull)
{
    mHost.mData.numFrames = 32;
    std::vector<uint32_t> blocks;
    for (int i = 0; i < 6; ++i)
    {
        ASSERT_TRUE(mRebufferizer.ProcessBlock(mHost.mData, mEngine));
        blocks.push_back(mRebufferizer.GetEngineBlocksThisHostBlock());
    }
    // Samples 32, 64, 96, 128, 160, 192 against engine blocks ending at 44, 88, 132, 176.
    EXPECT_EQ(blocks, (std::vector<uint32_t>{0, 1, 1, 0, 1, 1}));
}

TEST_F(Rebufferizer44, ParameterRampsAreSampledAtEachEngineBlockStart)
{
    ParameterPacket ramp[] = {{7, 0, 0.0f}, {7, 100, 1.0f}};
    mHost.mData.paramPackets = ramp;
    mHost.mData.numParamPackets = 2;
    mHost.mData.numFrames = 128;
    ASSERT_TRUE(mRebufferizer.ProcessBlock(mHost.mData, mEngine));
    mHost.mData.numParamPackets = 0;
    ASSERT_TRUE(mRebufferizer.ProcessBlock(mHost.mData, mEngine));

    ASSERT_GE(mEngine.mParameters.size(), 3u);
    const float expected[] = {0.0f, 0.44f, 0.88f};
    for (size_t block = 0; block < 3; ++block)
    {
        SCOPED_TRACE(block);
        ASSERT_EQ(mEngine.mParameters[block].size(), 1u);
        EXPECT_EQ(mEngine.mParameters[block][0].id, 7u);
        EXPECT_EQ(mEngine.mParameters[block][0].offset, 0u);
        EXPECT_FLOAT_EQ(mEngine.mParameters[block][0].value, expected[block]);
    }
}

TEST_F(Rebufferizer44, ThousandsOfParameterRampsInOneBlockAreEachSampled)
{
    constexpr uint32_t kRamps = 3000;
    std::vector<ParameterPacket> ramps;
    for (uint32_t id = 0; id < kRamps; ++id)
    {
        ramps.push_back({id * 7 + 1, 0, 0.0f});
        ramps.push_back({id * 7 + 1, 100, 1.0f});
    }
    mHost.mData.paramPackets = ramps.data();
    mHost.mData.numParamPackets = static_cast<uint32_t>(ramps.size());
    mHost.mData.numFrames = 128;
    for (int block = 0; block < 3; ++block)
    {
        ASSERT_TRUE(mRebufferizer.ProcessBlock(mHost.mData, mEngine));
        mHost.mData.numParamPackets = 0;
    }
    ASSERT_GE(mEngine.mParameters.size(), 3u);
    const float expected[] = {0.0f, 0.44f, 0.88f};
    for (size_t block = 0; block < 3; ++block)
    {
        SCOPED_TRACE(block);
        ASSERT_EQ(mEngine.mParameters[block].size(), kRamps);
        for (uint32_t i = 0; i < kRamps; ++i)
        {
            ASSERT_EQ(mEngine.mParameters[block][i].id, i * 7 + 1);
            ASSERT_FLOAT_EQ(mEngine.mParameters[block][i].value, expected[block]);
        }
    }
}

TEST_F(Rebufferizer44, MidiKeepsItsPositionAndLateEventsLandOnTheLastSample)
{
    TalveskMIDIPacket events[3];
    events[0].status = 0x90;
    events[0].sampleOffset = 50;
    events[1].status = 0x80;
    events[1].sampleOffset = 130; // beyond the end of a 128-sample block
    events[2].status = 0xA0;
    events[2].sampleOffset = 3;
    mHost.mData.midiPackets = events;
    mHost.mData.numMidiPackets = 3;
    mHost.mData.numFrames = 128;
    ASSERT_TRUE(mRebufferizer.ProcessBlock(mHost.mData, mEngine));
    mHost.mData.numMidiPackets = 0;
    ASSERT_TRUE(mRebufferizer.ProcessBlock(mHost.mData, mEngine));

    ASSERT_GE(mEngine.mMidi.size(), 3u);
    ASSERT_EQ(mEngine.mMidi[0].size(), 1u);
    EXPECT_EQ(mEngine.mMidi[0][0].status, 0xA0);
    EXPECT_EQ(mEngine.mMidi[0][0].sampleOffset, 3);
    ASSERT_EQ(mEngine.mMidi[1].size(), 1u);
    EXPECT_EQ(mEngine.mMidi[1][0].sampleOffset, 50 - 44);
    // The block's last piece is host samples 88 to 127: the late event sits at its last one.
    ASSERT_EQ(mEngine.mMidi[2].size(), 1u);
    EXPECT_EQ(mEngine.mMidi[2][0].status, 0x80);
    EXPECT_EQ(mEngine.mMidi[2][0].sampleOffset, 127 - 88);
}

TEST_F(Rebufferizer44, MoreThan1024MidiEventsInOneBlockAreCut)
{
    std::vector<TalveskMIDIPacket> events(1500);
    for (auto& event : events)
        event.status = 0x90;
    mHost.mData.midiPackets = events.data();
    mHost.mData.numMidiPackets = static_cast<uint32_t>(events.size());
    mHost.mData.numFrames = 44;
    ASSERT_TRUE(mRebufferizer.ProcessBlock(mHost.mData, mEngine));
    ASSERT_EQ(mEngine.mMidi.size(), 1u);
    EXPECT_EQ(mEngine.mMidi[0].size(), 1024u);
}

TEST_F(Rebufferizer44, TheSongPositionIsWorkedOutForEachEngineBlock)
{
    Play();
    mHost.mData.songPosition = 2.0f;
    mHost.mData.numFrames = 132;
    ASSERT_TRUE(mRebufferizer.ProcessBlock(mHost.mData, mEngine));
    ASSERT_EQ(mEngine.mSongPositions.size(), 3u);
    const float quartersPerSample = 2.0f / 44100.0f;
    for (size_t block = 0; block < 3; ++block)
        EXPECT_NEAR(mEngine.mSongPositions[block], 2.0f + 44.0f * block * quartersPerSample, 1e-6);
}

TEST_F(Rebufferizer44, AHostJumpInsideAnEngineBlockIsMarked)
{
    Play();
    mHost.mData.numFrames = 100;
    ASSERT_TRUE(mRebufferizer.ProcessBlock(mHost.mData, mEngine));
    mHost.mData.songPosition = 100.0f * 2.0f / 44100.0f; // the song goes on: no jump
    ASSERT_TRUE(mRebufferizer.ProcessBlock(mHost.mData, mEngine));
    mHost.mData.songPosition = 16.0f; // the host moved while an engine block was half full
    ASSERT_TRUE(mRebufferizer.ProcessBlock(mHost.mData, mEngine));

    ASSERT_EQ(mEngine.mJumps.size(), 6u);
    for (size_t block : {0u, 1u, 2u, 3u})
        EXPECT_EQ(mEngine.mJumps[block].first, 0u) << block;
    // Host block 3 starts at sample 200, 24 samples into engine block 5 (samples 176 to 219).
    EXPECT_EQ(mEngine.mJumps[4].first, 24u);
    EXPECT_EQ(mEngine.mJumps[4].second, 16.0f);
    EXPECT_EQ(mEngine.mJumps[5].first, 0u);
}

TEST(RebufferizerTest, MismatchedChannelsAndOversizedBlocksAreRefusedAndReportedLater)
{
    struct Case
    {
        const char* mName;
        uint32_t mInputs, mOutputs, mFeedback, mFrames;
        const char* mReport;
    };
    const Case cases[] = {
        {"inputs", 2, 1, 0, 64, "Data input (2) bigger than rebufferizer init (1)"},
        {"outputs", 1, 3, 0, 64, "Data output (3) bigger than rebufferizer init (1)"},
        {"feedback", 1, 1, 1, 64, "Data feedback (1) not equal to rebufferizer init (0)"},
        {"4097 samples", 1, 1, 0, 4097, "Host block of 4097 samples refused"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Rebufferizer rebufferizer;
        rebufferizer.Setup(EngineInfo(44), 0);
        BlockRecorder engine;
        std::vector<float> buffer(8192, 5.0f);
        float* channels[3] = {buffer.data(), buffer.data(), buffer.data()};
        TalveskProcessData host;
        host.inputs = channels;
        host.outputs = channels;
        host.feedbackBuffers = channels;
        host.numInputs = c.mInputs;
        host.numOutputs = c.mOutputs;
        host.numFeedbackBuffers = c.mFeedback;
        host.numFrames = c.mFrames;

        HostingTest::HostingLog log;
        EXPECT_FALSE(rebufferizer.ProcessBlock(host, engine));
        EXPECT_FALSE(rebufferizer.ProcessBlock(host, engine));
        EXPECT_TRUE(engine.mParameters.empty());
        EXPECT_EQ(buffer[0], 5.0f);
        // Nothing is written from the audio thread; the message thread reports the count.
        EXPECT_FALSE(log.Has(c.mReport));
        rebufferizer.LogDeferredReports();
        EXPECT_TRUE(log.Has(std::string(c.mReport)));
        EXPECT_TRUE(log.Has("(2 blocks refused)"));
    }
}
} // namespace
} // namespace Talvesk::WrapperLib

namespace Talvesk::WrapperLib
{
namespace
{
// Each engine block k puts out one parameter packet (value k) at its sample 3 and one MIDI
// event (data byte k) at its sample 5, the MIDI in a list of its own as engines do.
class OutputEngine : public Rebufferizer::IEngine
{
public:
    float ReadParameterValue(uint32_t) override { return 0.0f; }
    bool RunEngineBlock(ProcessDataWithBuffers& ioBlock) override
    {
        ioBlock.outputParamPackets[0] = {9, 3, static_cast<float>(mBlock)};
        ioBlock.numOutputParamPackets = 1;
        mMidi.status = 0xB0;
        mMidi.data1 = static_cast<uint8_t>(mBlock);
        mMidi.sampleOffset = 5;
        ioBlock.midiOutputPackets = &mMidi;
        ioBlock.numMidiOutputPackets = 1;
        ++mBlock;
        return true;
    }
    uint32_t mBlock = 0;
    TalveskMIDIPacket mMidi;
};

// Absolute host positions and values of the engine output over inBlocks host blocks.
void CollectOutput(Rebufferizer& ioRebufferizer, uint32_t inHostBlock, int inBlocks,
                   std::vector<std::pair<int64_t, float>>& outParameters,
                   std::vector<std::pair<int64_t, int>>& outMidi)
{
    OutputEngine engine;
    HostBlock host;
    std::vector<ParameterPacket> parameters(4096);
    std::vector<TalveskMIDIPacket> midi(1024);
    host.mData.numFrames = inHostBlock;
    for (int b = 0; b < inBlocks; ++b)
    {
        host.mData.outputParamPackets = parameters.data();
        host.mData.numOutputParamPackets = 0;
        host.mData.midiOutputPackets = midi.data();
        host.mData.numMidiOutputPackets = 0;
        ASSERT_TRUE(ioRebufferizer.ProcessBlock(host.mData, engine));
        const int64_t start = static_cast<int64_t>(b) * inHostBlock;
        for (uint32_t i = 0; i < host.mData.numOutputParamPackets; ++i)
            outParameters.emplace_back(start + parameters[i].offset, parameters[i].value);
        for (uint32_t i = 0; i < host.mData.numMidiOutputPackets; ++i)
            outMidi.emplace_back(start + midi[i].sampleOffset, midi[i].data1);
    }
}

TEST(RebufferizerTest, EngineOutputPacketsReachTheHostAtHostPositions)
{
    for (const bool direct : {false, true})
    {
        SCOPED_TRACE(direct ? "direct" : "rebuffered");
        Rebufferizer rebufferizer;
        rebufferizer.Setup(EngineInfo(44), 0);
        const uint32_t hostBlock = direct ? 88 : 100;
        if (direct)
            rebufferizer.SetFixedHostBlockSize(hostBlock);
        std::vector<std::pair<int64_t, float>> parameters;
        std::vector<std::pair<int64_t, int>> midi;
        CollectOutput(rebufferizer, hostBlock, 6, parameters, midi);

        const int64_t delay = direct ? 0 : 44;
        ASSERT_GE(parameters.size(), 10u);
        ASSERT_EQ(parameters.size(), midi.size());
        for (size_t k = 0; k < parameters.size(); ++k)
        {
            SCOPED_TRACE(k);
            EXPECT_EQ(parameters[k].first, static_cast<int64_t>(44 * k) + 3 + delay);
            EXPECT_EQ(parameters[k].second, static_cast<float>(k));
            EXPECT_EQ(midi[k].first, static_cast<int64_t>(44 * k) + 5 + delay);
            EXPECT_EQ(midi[k].second, static_cast<int>(k));
        }
    }
}

TEST(RebufferizerTest, ShortHostBlocksStillCarryParameterChanges)
{
    Rebufferizer rebufferizer;
    rebufferizer.Setup(EngineInfo(44), 0);
    BlockRecorder engine;
    engine.mEngineValue = 0.1f;
    HostBlock host;
    host.mData.numFrames = 32;
    ParameterPacket change[] = {{3, 0, 0.6f}};
    host.mData.paramPackets = change;
    host.mData.numParamPackets = 1;
    ASSERT_TRUE(rebufferizer.ProcessBlock(host.mData, engine));
    host.mData.numParamPackets = 0;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(rebufferizer.ProcessBlock(host.mData, engine));
    ASSERT_GE(engine.mParameters.size(), 2u);
    bool received = false;
    for (const auto& block : engine.mParameters)
        for (const ParameterPacket& packet : block)
        {
            EXPECT_EQ(packet.id, 3u);
            EXPECT_TRUE(std::isfinite(packet.value));
            received = received || packet.value == 0.6f;
        }
    EXPECT_TRUE(received);
}
// Host blocks of random lengths, mostly shorter than the engine block, carry two parameter
// lines (id 7 rising in every block, id 9 falling in every third) and idle stretches between:
// the history that holds a block's tail comes and goes, and each engine block still receives
// each line's value at the engine position it names, or nothing for a line that was silent.
TEST(RebufferizerTest, ParameterLinesSurviveAHistoryThatFillsAndEmpties)
{
    Rebufferizer rebufferizer;
    rebufferizer.Setup(EngineInfo(44), 0);
    BlockRecorder engine;
    HostBlock host;
    std::mt19937 random(48);
    const auto rising = [](int64_t inT) { return static_cast<float>(inT) / 65536.0f; };
    const auto falling = [](int64_t inT) { return 1.0f - static_cast<float>(inT) / 65536.0f; };
    int64_t time = 0;
    std::vector<ParameterPacket> packets;
    std::vector<std::pair<int64_t, int64_t>> stretches; // host time spans with lines
    bool wasHolding = false;
    int emptied = 0;
    for (int block = 0; block < 600; ++block)
    {
        const auto frames = static_cast<uint32_t>(1 + random() % 60);
        const bool idle = (block / 40) % 2 == 1; // 40 blocks with lines, 40 without
        packets.clear();
        if (!idle)
        {
            if (block % 40 == 0)
                stretches.emplace_back(time, time);
            stretches.back().second = time + frames;
            packets.push_back({7, 0, rising(time)});
            packets.push_back({7, frames - 1, rising(time + frames - 1)});
            if (block % 3 == 0)
            {
                packets.push_back({9, 0, falling(time)});
                packets.push_back({9, frames - 1, falling(time + frames - 1)});
            }
        }
        host.mData.paramPackets = packets.data();
        host.mData.numParamPackets = static_cast<uint32_t>(packets.size());
        host.mData.numFrames = frames;
        ASSERT_TRUE(rebufferizer.ProcessBlock(host.mData, engine));
        time += frames;
        // One entry per id, whichever place in the history it took: every later value of a
        // kept id finds its entry instead of adding another.
        std::vector<uint32_t> kept;
        for (const Rebufferizer::HistoryEntry& entry : rebufferizer.GetHistory())
            kept.push_back(entry.mId);
        std::sort(kept.begin(), kept.end());
        ASSERT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end()) << "block " << block;
        const bool holding = !rebufferizer.GetHistory().empty();
        emptied += wasHolding && !holding ? 1 : 0;
        wasHolding = holding;
    }
    // The history did fill and empty again, more than once.
    EXPECT_GE(emptied, 3);
    size_t withSeven = 0;
    for (size_t k = 0; k < engine.mParameters.size(); ++k)
        for (const ParameterPacket& packet : engine.mParameters[k])
        {
            SCOPED_TRACE(::testing::Message() << "engine block " << k << " id " << packet.id);
            ASSERT_TRUE(packet.id == 7 || packet.id == 9);
            ASSERT_LT(packet.offset, 44u);
            const auto at = static_cast<int64_t>(44 * k + packet.offset);
            // Where a stretch starts the lines jump from the values they held: not checked.
            const bool inside = std::any_of(
                stretches.begin(), stretches.end(),
                [at](const auto& inSpan) { return at >= inSpan.first + 64 && at < inSpan.second; });
            if (!inside)
                continue;
            const float expected = packet.id == 7 ? rising(at) : falling(at);
            withSeven += packet.id == 7 ? 1 : 0;
            // Id 7 is sampled on its line; id 9 holds between its blocks (up to 3 x 60 samples).
            ASSERT_NEAR(packet.value, expected, (packet.id == 7 ? 1.0f : 180.0f) / 65536.0f);
        }
    EXPECT_GT(withSeven, 200u);
}
} // namespace
} // namespace Talvesk::WrapperLib

namespace Talvesk::WrapperLib
{
namespace
{
// Engine block k is silent (zeros, reported so) in runs of three, else ones (not reported).
class SilenceReportingEngine : public Rebufferizer::IEngine
{
public:
    float ReadParameterValue(uint32_t) override { return 0.0f; }
    bool RunEngineBlock(ProcessDataWithBuffers& ioBlock) override
    {
        const bool silent = (mBlock++ / 3) % 2 == 0;
        for (uint32_t ch = 0; ch < ioBlock.numOutputs; ++ch)
            std::fill_n(ioBlock.outputs[ch], ioBlock.numFrames, silent ? 0.0f : 1.0f);
        ioBlock.outputSilent = silent ? 1u : 0u;
        return true;
    }
    uint32_t mBlock = 0;
};

// The host block is reported silent exactly when every sample handed to it came from a block
// the engine reported silent (here: when it holds only zeros), delayed or direct, for host
// blocks shorter and longer than the engine's.
TEST(RebufferizerTest, AHostBlockIsSilentExactlyWhenEveryPieceCameFromASilentEngineBlock)
{
    struct Case
    {
        uint32_t mEngineBlock;
        uint32_t mHostBlock;
        bool mDirect;
    };
    for (const Case c : {Case{48, 128, false}, Case{44, 20, false}, Case{44, 44, false},
                         Case{48, 48, true}, Case{4, 12, true}})
    {
        SCOPED_TRACE(testing::Message() << c.mEngineBlock << " / " << c.mHostBlock
                                        << (c.mDirect ? " direct" : ""));
        Rebufferizer rebufferizer;
        rebufferizer.Setup(EngineInfo(c.mEngineBlock, 0, 1), 0);
        if (c.mDirect)
            rebufferizer.SetFixedHostBlockSize(c.mHostBlock);
        SilenceReportingEngine engine;
        HostBlock host;
        host.mData.numInputs = 0;
        host.mData.numFrames = c.mHostBlock;
        uint32_t silentBlocks = 0;
        uint32_t soundingBlocks = 0;
        for (int b = 0; b < 60; ++b)
        {
            std::fill(host.mOutput.begin(), host.mOutput.end(), 0.5f);
            ASSERT_TRUE(rebufferizer.ProcessBlock(host.mData, engine));
            const bool zeros = std::all_of(host.mOutput.begin(),
                                           host.mOutput.begin() + c.mHostBlock,
                                           [](float inValue) { return inValue == 0.0f; });
            EXPECT_EQ(rebufferizer.IsHostBlockSilent(), zeros) << "host block " << b;
            (zeros ? silentBlocks : soundingBlocks) += 1;
        }
        EXPECT_GT(silentBlocks, 0u);
        EXPECT_GT(soundingBlocks, 0u);
    }
    // A refused host block touches nothing and is not silent.
    Rebufferizer rebufferizer;
    rebufferizer.Setup(EngineInfo(48, 0, 1), 0);
    SilenceReportingEngine engine;
    HostBlock host;
    host.mData.numInputs = 0;
    host.mData.numFrames = 128;
    ASSERT_TRUE(rebufferizer.ProcessBlock(host.mData, engine));
    EXPECT_TRUE(rebufferizer.IsHostBlockSilent());
    host.mData.numFrames = Rebufferizer::kMaxHostBlock + 1;
    EXPECT_FALSE(rebufferizer.ProcessBlock(host.mData, engine));
    EXPECT_FALSE(rebufferizer.IsHostBlockSilent());
}
} // namespace
} // namespace Talvesk::WrapperLib

namespace Talvesk::WrapperLib
{
namespace
{
// Engine block k sounds (value k) when k % 16 is 5 or 6 and puts out a parameter packet
// (value k, at its sample 2) when k % 16 is 11; every other block is silent and reported so.
// It takes quiet runs as the interface describes them: blocks while they stay quiet, the first
// that is not being the last one.
class QuietRunEngine : public Rebufferizer::IEngine
{
public:
    float ReadParameterValue(uint32_t) override { return 0.25f; }
    bool RunEngineBlock(ProcessDataWithBuffers& ioBlock) override
    {
        RunOne(ioBlock);
        return true;
    }
    uint32_t RunQuietEngineBlocks(ProcessDataWithBuffers& ioBlock, uint32_t inBlocks) override
    {
        if (!mTakesQuietRuns || ioBlock.numMidiPackets != 0 || ioBlock.numParamPackets != 0)
            return 0;
        ++mQuietCalls;
        for (uint32_t b = 0; b < inBlocks; ++b)
            if (!RunOne(ioBlock))
                return b + 1;
        return inBlocks;
    }

    bool mTakesQuietRuns = true;
    uint32_t mBlock = 0;
    uint32_t mQuietCalls = 0;
    // What each block received: parameter and MIDI counts, the first parameter value, tempo,
    // transport, song position and jump.
    std::vector<std::tuple<uint32_t, uint32_t, float, float, uint32_t, float, uint32_t>>
        mReceived;

private:
    // Answers whether the block was quiet.
    bool RunOne(ProcessDataWithBuffers& ioBlock)
    {
        mReceived.emplace_back(ioBlock.numParamPackets, ioBlock.numMidiPackets,
                               ioBlock.numParamPackets != 0 ? ioBlock.paramPackets[0].value : 0.0f,
                               ioBlock.transport.tempo, ioBlock.transport.playing,
                               ioBlock.songPosition, ioBlock.jumpOffset);
        const uint32_t k = mBlock++;
        const bool sounds = k % 16 == 5 || k % 16 == 6;
        for (uint32_t ch = 0; ch < ioBlock.numOutputs; ++ch)
            std::fill_n(ioBlock.outputs[ch], ioBlock.numFrames,
                        sounds ? static_cast<float>(k) : 0.0f);
        ioBlock.outputSilent = sounds ? 0u : 1u;
        ioBlock.numOutputParamPackets = 0;
        if (k % 16 == 11)
        {
            ioBlock.outputParamPackets[0] = {9, 2, static_cast<float>(k)};
            ioBlock.numOutputParamPackets = 1;
        }
        return !sounds && ioBlock.numOutputParamPackets == 0;
    }
};

struct QuietRender
{
    std::vector<float> output;
    std::vector<std::pair<int64_t, float>> parameters;
    std::vector<std::tuple<uint32_t, uint32_t, float, float, uint32_t, float, uint32_t>> received;
    std::vector<bool> silent;
    uint32_t quietCalls = 0;
    // After each host block: fill, engine blocks run, block counter, history floor, the engine
    // block's transport, jump, length and silence, and the pending output's packet counts.
    std::vector<std::vector<double>> state;
};

// 200 host blocks of inHostBlock samples (the direct ones fixed); a note in block 40 at an odd
// offset, a parameter change in block 90 and again at an odd offset in block 92 (interpolated
// from the first one), a tempo change from block 120 on, and the transport
// playing from block 150 to 169 (from bar 8, jumping back to it in block 160). inStretch
// multiplies the blocks (and the block numbers of the script).
QuietRender RenderQuietScript(uint32_t inEngineBlock, uint32_t inHostBlock, bool inDirect,
                              bool inQuietBlocks, bool inQuietCalls = true, int inStretch = 1)
{
    Rebufferizer rebufferizer;
    rebufferizer.Setup(EngineInfo(inEngineBlock, 0, 1), 0);
    rebufferizer.SetQuietBlocks(inQuietBlocks);
    rebufferizer.SetQuietCalls(inQuietCalls);
    const int s = inStretch;
    const auto lastFrame = static_cast<uint32_t>(inHostBlock - 1);
    if (inDirect)
        rebufferizer.SetFixedHostBlockSize(inHostBlock);
    QuietRunEngine engine;
    HostBlock host;
    host.mData.numInputs = 0;
    host.mData.numFrames = inHostBlock;
    std::vector<ParameterPacket> parameters(4096);
    TalveskMIDIPacket note{0x90, 60, 100, 0, 0, 3};
    ParameterPacket change{4, 0, 0.75f};
    QuietRender out;
    for (int b = 0; b < 200 * s; ++b)
    {
        std::fill(host.mOutput.begin(), host.mOutput.end(), -1.0f);
        host.mData.outputParamPackets = parameters.data();
        host.mData.numOutputParamPackets = 0;
        note.sampleOffset = static_cast<int32_t>(std::min(inHostBlock / 2 + 1, lastFrame));
        host.mData.midiPackets = b == 40 * s ? &note : nullptr;
        host.mData.numMidiPackets = b == 40 * s ? 1 : 0;
        change.offset = b == 92 * s ? std::min(inHostBlock / 3 + 1, lastFrame) : 0;
        change.value = b == 92 * s ? 0.25f : 0.75f;
        host.mData.paramPackets = b == 90 * s || b == 92 * s ? &change : nullptr;
        host.mData.numParamPackets = b == 90 * s || b == 92 * s ? 1 : 0;
        host.mData.transport.tempo = b < 120 * s ? 120.0f : 97.0f;
        host.mData.transport.sampleRate = 48000.0f;
        host.mData.transport.playing = b >= 150 * s && b < 170 * s ? 1 : 0;
        const int played = b < 160 * s ? b - 150 * s : b - 160 * s;
        host.mData.songPosition =
            host.mData.transport.playing != 0
                ? 32.0f + static_cast<float>(played * static_cast<int>(inHostBlock)) *
                              (97.0f / 60.0f / 48000.0f)
                : 0.0f;
        EXPECT_TRUE(rebufferizer.ProcessBlock(host.mData, engine));
        out.output.insert(out.output.end(), host.mOutput.begin(),
                          host.mOutput.begin() + inHostBlock);
        out.silent.push_back(rebufferizer.IsHostBlockSilent());
        const ProcessDataWithBuffers& block = rebufferizer.GetEngineBlockData();
        const ProcessDataWithBuffers& pending = rebufferizer.GetPendingOutput();
        out.state.push_back({static_cast<double>(rebufferizer.GetFill()),
                             static_cast<double>(rebufferizer.GetEngineBlocksThisHostBlock()),
                             static_cast<double>(rebufferizer.GetBlockCounter()),
                             static_cast<double>(rebufferizer.GetHistoryFloor()),
                             block.transport.tempo, static_cast<double>(block.transport.playing),
                             block.transportV1.tempo, block.songPosition,
                             static_cast<double>(block.jumpOffset), block.jumpPosition,
                             static_cast<double>(block.numFrames),
                             static_cast<double>(block.outputSilent),
                             static_cast<double>(pending.numMidiOutputPackets),
                             static_cast<double>(pending.numOutputParamPackets)});
        for (uint32_t i = 0; i < host.mData.numOutputParamPackets; ++i)
            out.parameters.emplace_back(static_cast<int64_t>(b) * inHostBlock +
                                            parameters[i].offset,
                                        parameters[i].value);
    }
    out.received = engine.mReceived;
    out.quietCalls = engine.mQuietCalls;
    return out;
}

// Handing a quiet host block's engine blocks to the engine in one call changes nothing the host
// or the engine can see: the same samples at the same places, the same output packets at the
// same positions, the same silence reports, and every engine block receives what it would have
// received alone (the note, the change, the new tempo and the transport included).
TEST(RebufferizerTest, QuietRunsOfEngineBlocksLeaveEverythingAsBlockByBlock)
{
    struct Case
    {
        uint32_t mEngineBlock;
        uint32_t mHostBlock;
        bool mDirect;
    };
    for (const Case c : {Case{48, 128, false}, Case{44, 100, false}, Case{96, 512, false},
                         Case{48, 48, false}, Case{48, 96, true}, Case{44, 440, true}})
    {
        SCOPED_TRACE(testing::Message() << c.mEngineBlock << " / " << c.mHostBlock
                                        << (c.mDirect ? " direct" : ""));
        const QuietRender quiet = RenderQuietScript(c.mEngineBlock, c.mHostBlock, c.mDirect, true);
        const QuietRender alone =
            RenderQuietScript(c.mEngineBlock, c.mHostBlock, c.mDirect, false);
        EXPECT_EQ(alone.quietCalls, 0u);
        // One engine block per host block leaves nothing to gather.
        if (c.mHostBlock >= 2 * c.mEngineBlock)
        {
            EXPECT_GT(quiet.quietCalls, 100u);
        }
        else
        {
            EXPECT_EQ(quiet.quietCalls, 0u);
        }
        EXPECT_EQ(quiet.output, alone.output);
        EXPECT_EQ(quiet.parameters, alone.parameters);
        EXPECT_EQ(quiet.received, alone.received);
        EXPECT_EQ(quiet.silent, alone.silent);
        EXPECT_GT(alone.parameters.size(), 10u);
        EXPECT_NE(std::count(alone.silent.begin(), alone.silent.end(), false), 0);
    }
}

// A host block that starts quiet is walked in one step; that step leaves everything as the
// piece-by-piece walk does: samples, output packets, silence reports, what each engine block
// receives and the counters a later block works from. The script wakes the engine by a note, a
// parameter change, a tempo change and a transport start at odd offsets, and the engine wakes
// by itself (sound, an output packet) in the middle of a quiet run.
TEST(RebufferizerTest, QuietCallsLeaveEverythingAsThePieceByPieceWalk)
{
    struct Case
    {
        uint32_t mHostBlock;
        int mStretch;
    };
    for (const Case c : {Case{128, 1}, Case{100, 1}, Case{64, 1}, Case{1, 60}, Case{4096, 1},
                         Case{30, 2}})
    {
        SCOPED_TRACE(testing::Message() << "host block " << c.mHostBlock);
        const QuietRender quick = RenderQuietScript(44, c.mHostBlock, false, true, true, c.mStretch);
        const QuietRender walk = RenderQuietScript(44, c.mHostBlock, false, true, false, c.mStretch);
        EXPECT_EQ(quick.output, walk.output);
        EXPECT_EQ(quick.parameters, walk.parameters);
        EXPECT_EQ(quick.received, walk.received);
        EXPECT_EQ(quick.silent, walk.silent);
        EXPECT_EQ(quick.quietCalls, walk.quietCalls);
        ASSERT_EQ(quick.state.size(), walk.state.size());
        for (size_t b = 0; b < walk.state.size(); ++b)
            ASSERT_EQ(quick.state[b], walk.state[b]) << "host block " << b;
        // The engine's own wakes and the script's reach the host.
        EXPECT_GT(walk.parameters.size(), 10u);
        EXPECT_NE(std::count(walk.silent.begin(), walk.silent.end(), false), 0);
        EXPECT_NE(std::count(walk.output.begin(), walk.output.end(), 5.0f), 0);
    }
}
// Every engine block sees the host's transport as the host gave it, in the record its interface
// version reads: before version 3 only the first transport exists for the engine, and the newer
// one stays untouched.
class TransportRecorder : public Rebufferizer::IEngine
{
public:
    float ReadParameterValue(uint32_t) override { return 0.0f; }
    bool RunEngineBlock(ProcessDataWithBuffers& ioBlock) override
    {
        mSeen.push_back({ioBlock.transportV1, ioBlock.transport});
        return true;
    }
    std::vector<std::pair<TransportInfo, TransportInfo>> mSeen;
};

TEST(RebufferizerTest, EngineBlocksCarryTheHostTransportOfTheirInterfaceVersion)
{
    struct Case
    {
        uint32_t version;
        uint32_t hostBlock;
    };
    for (const Case& c : {Case{2, 64}, Case{2, 10}, Case{9, 64}, Case{9, 10}})
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " block " << c.hostBlock);
        Info_V6 info = EngineInfo(32);
        info.mInterfaceVersion = c.version;
        Rebufferizer rebufferizer;
        rebufferizer.Setup(info, 0);
        TransportRecorder engine;
        HostBlock host;
        host.mData.numFrames = c.hostBlock;
        host.mData.numInputs = 0;
        host.mData.transportV1 = {1, 44100.0f, 90.0f, 0};
        host.mData.transport = {1, 96000.0f, 140.0f, 1};
        for (int b = 0; b < 8; ++b)
            ASSERT_TRUE(rebufferizer.ProcessBlock(host.mData, engine));
        ASSERT_FALSE(engine.mSeen.empty());
        for (const auto& [v1, v3] : engine.mSeen)
        {
            if (c.version >= 3)
            {
                EXPECT_EQ(v3.offline, 1u);
                EXPECT_EQ(v3.sampleRate, 96000.0f);
                EXPECT_EQ(v3.tempo, 140.0f);
                EXPECT_EQ(v3.playing, 1);
            }
            else
            {
                EXPECT_EQ(v3.offline, 0u);
                EXPECT_EQ(v3.sampleRate, 44100.0f);
                EXPECT_EQ(v3.playing, 0);
                EXPECT_EQ(v1.tempo, 90.0f);
            }
            EXPECT_EQ(v1.offline, 1u);
            EXPECT_EQ(v1.sampleRate, 44100.0f);
        }
    }
}

// Engine block k writes sample i of its block as (left, right, feedback) =
// (n, -n, n / 2) with n = 1000 k + i + 1, and, where asked, one MIDI event (data byte k) at its
// sample 5 and one parameter packet (value k) at its sample 3.
class StereoEngine : public Rebufferizer::IEngine
{
public:
    float ReadParameterValue(uint32_t) override { return 0.0f; }
    bool RunEngineBlock(ProcessDataWithBuffers& ioBlock) override
    {
        for (uint32_t i = 0; i < ioBlock.numFrames; ++i)
        {
            const auto n = static_cast<float>(1000 * mBlock + i + 1);
            ioBlock.outputs[0][i] = n;
            ioBlock.outputs[1][i] = -n;
            for (uint32_t f = 0; f < ioBlock.numFeedbackBuffers; ++f)
                ioBlock.feedbackBuffers[f][i] = n / 2;
        }
        if (mMidiOut)
        {
            mMidi.status = 0xB0;
            mMidi.data1 = static_cast<uint8_t>(mBlock);
            mMidi.sampleOffset = 5;
            ioBlock.midiOutputPackets = &mMidi;
            ioBlock.numMidiOutputPackets = 1;
        }
        if (mParamsOut)
        {
            ioBlock.outputParamPackets[0] = {9, 3, static_cast<float>(mBlock)};
            ioBlock.numOutputParamPackets = 1;
        }
        ++mBlock;
        return true;
    }
    bool mMidiOut = false;
    bool mParamsOut = false;
    uint32_t mBlock = 0;
    TalveskMIDIPacket mMidi;
};

// A stereo host gets both channels (and a feedback channel, and the engine's packets) exactly
// one engine block late, whatever else the hand-over has to carry along.
TEST(RebufferizerTest, StereoHandOversKeepEachChannelAndPacketInPlace)
{
    struct Case
    {
        const char* name;
        bool feedback;
        bool midiOut;
        bool paramsOut;
    };
    const Case cases[] = {
        {"stereo only", false, false, false},     {"with a feedback channel", true, false, false},
        {"with MIDI output", false, true, false}, {"with output parameters", false, false, true},
        {"with everything", true, true, true},
    };
    constexpr uint32_t kEngineBlock = 44;
    for (const Case& c : cases)
        for (const uint32_t hostBlock : {100u, 30u, 44u})
        {
            SCOPED_TRACE(std::string(c.name) + ", host block " + std::to_string(hostBlock));
            Info_V6 info = EngineInfo(kEngineBlock, 0, 2);
            info.mNumFeedbackChannels = c.feedback ? 1 : 0;
            Rebufferizer rebufferizer;
            rebufferizer.Setup(info, 0);
            StereoEngine engine;
            engine.mMidiOut = c.midiOut;
            engine.mParamsOut = c.paramsOut;

            std::vector<float> left(4096), right(4096), feedback(4096);
            float* outputs[2] = {left.data(), right.data()};
            float* feedbacks[1] = {feedback.data()};
            std::vector<ParameterPacket> parameters(64);
            std::vector<TalveskMIDIPacket> midi(64);
            TalveskProcessData host;
            host.outputs = outputs;
            host.numOutputs = 2;
            host.feedbackBuffers = c.feedback ? feedbacks : nullptr;
            host.numFeedbackBuffers = c.feedback ? 1 : 0;
            host.numFrames = hostBlock;

            std::vector<float> gotLeft, gotRight, gotFeedback;
            std::vector<std::pair<int64_t, int>> gotMidi;
            std::vector<std::pair<int64_t, float>> gotParameters;
            constexpr int kBlocks = 12;
            for (int b = 0; b < kBlocks; ++b)
            {
                host.midiOutputPackets = midi.data();
                host.numMidiOutputPackets = 0;
                host.outputParamPackets = parameters.data();
                host.numOutputParamPackets = 0;
                ASSERT_TRUE(rebufferizer.ProcessBlock(host, engine));
                gotLeft.insert(gotLeft.end(), left.begin(), left.begin() + hostBlock);
                gotRight.insert(gotRight.end(), right.begin(), right.begin() + hostBlock);
                gotFeedback.insert(gotFeedback.end(), feedback.begin(),
                                   feedback.begin() + hostBlock);
                const int64_t start = static_cast<int64_t>(b) * hostBlock;
                for (uint32_t i = 0; i < host.numMidiOutputPackets; ++i)
                    gotMidi.emplace_back(start + midi[i].sampleOffset, midi[i].data1);
                for (uint32_t i = 0; i < host.numOutputParamPackets; ++i)
                    gotParameters.emplace_back(start + parameters[i].offset, parameters[i].value);
            }

            for (size_t t = 0; t < gotLeft.size(); ++t)
            {
                float expected = 0.0f;
                if (t >= kEngineBlock)
                {
                    const size_t k = (t - kEngineBlock) / kEngineBlock;
                    const size_t i = (t - kEngineBlock) % kEngineBlock;
                    expected = static_cast<float>(1000 * k + i + 1);
                }
                ASSERT_EQ(gotLeft[t], expected) << "left sample " << t;
                ASSERT_EQ(gotRight[t], -expected) << "right sample " << t;
                ASSERT_EQ(gotFeedback[t], c.feedback ? expected / 2 : 0.0f)
                    << "feedback sample " << t;
            }

            // Every engine block whose packet position the host has passed delivered it.
            const size_t total = gotLeft.size();
            const size_t midiDue = (total - kEngineBlock - 5 - 1) / kEngineBlock + 1;
            const size_t parametersDue = (total - kEngineBlock - 3 - 1) / kEngineBlock + 1;
            ASSERT_EQ(gotMidi.size(), c.midiOut ? midiDue : 0u);
            for (size_t k = 0; k < gotMidi.size(); ++k)
            {
                EXPECT_EQ(gotMidi[k].first, static_cast<int64_t>(kEngineBlock * (k + 1) + 5));
                EXPECT_EQ(gotMidi[k].second, static_cast<int>(k));
            }
            ASSERT_EQ(gotParameters.size(), c.paramsOut ? parametersDue : 0u);
            for (size_t k = 0; k < gotParameters.size(); ++k)
            {
                EXPECT_EQ(gotParameters[k].first, static_cast<int64_t>(kEngineBlock * (k + 1) + 3));
                EXPECT_EQ(gotParameters[k].second, static_cast<float>(k));
            }
        }
}

// The host may change what its record offers from one block to the next (output lists, a
// second channel): each block's hand-overs follow that block's record, not an earlier one's.
TEST(RebufferizerTest, HandOversFollowTheLayoutOfEachHostBlock)
{
    struct Case
    {
        const char* name;
        bool firstWithoutLists; // the first block, before any packet falls due, offers no lists
        bool firstMono;         // the first block offers the left channel only
        bool monoOnOdd;         // odd blocks offer the left channel only
    };
    const Case cases[] = {
        {"lists offered after a first block without them", true, false, false},
        {"mono blocks between stereo ones", false, false, true},
        {"stereo after a mono first block", false, true, false},
        {"lists and channels changing together", true, false, true},
    };
    constexpr uint32_t kEngineBlock = 44;
    constexpr uint32_t kFirstBlock = 30; // ends before the first packet falls due (at 47)
    constexpr uint32_t kHostBlock = 100;
    constexpr int kBlocks = 12;
    constexpr float kUntouched = 7.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rebufferizer rebufferizer;
        rebufferizer.Setup(EngineInfo(kEngineBlock, 0, 2), 0);
        StereoEngine engine;
        engine.mMidiOut = true;
        engine.mParamsOut = true;

        std::vector<float> left(4096), right(4096);
        float* outputs[2] = {left.data(), right.data()};
        std::vector<ParameterPacket> parameters(64);
        std::vector<TalveskMIDIPacket> midi(64);
        TalveskProcessData host;
        host.outputs = outputs;

        std::vector<int64_t> gotMidi, gotParameters;
        int64_t start = 0;
        for (int b = 0; b < kBlocks; ++b)
        {
            const bool lists = !(b == 0 && c.firstWithoutLists);
            const bool mono = (b == 0 && c.firstMono) || (c.monoOnOdd && b % 2 == 1);
            host.numFrames = b == 0 ? kFirstBlock : kHostBlock;
            host.numOutputs = mono ? 1 : 2;
            host.midiOutputPackets = lists ? midi.data() : nullptr;
            host.numMidiOutputPackets = 0;
            host.outputParamPackets = lists ? parameters.data() : nullptr;
            host.numOutputParamPackets = 0;
            std::fill(right.begin(), right.end(), kUntouched);
            ASSERT_TRUE(rebufferizer.ProcessBlock(host, engine));
            for (uint32_t i = 0; i < host.numFrames; ++i)
            {
                const int64_t t = start + i;
                float expected = 0.0f;
                if (t >= kEngineBlock)
                    expected = static_cast<float>(1000 * ((t - kEngineBlock) / kEngineBlock) +
                                                  (t - kEngineBlock) % kEngineBlock + 1);
                ASSERT_EQ(left[i], expected) << "left sample " << t;
                ASSERT_EQ(right[i], mono ? kUntouched : -expected) << "right sample " << t;
            }
            for (uint32_t i = 0; i < host.numMidiOutputPackets; ++i)
                gotMidi.push_back(start + midi[i].sampleOffset);
            for (uint32_t i = 0; i < host.numOutputParamPackets; ++i)
                gotParameters.push_back(start + parameters[i].offset);
            start += host.numFrames;
        }

        // Engine block k's packets fall due one engine block late, 5 (MIDI) and 3 (parameters)
        // samples into it, and each reaches the host there.
        std::vector<int64_t> expectedMidi, expectedParameters;
        for (int64_t k = 0; kEngineBlock * (k + 1) + 3 < start; ++k)
        {
            expectedParameters.push_back(kEngineBlock * (k + 1) + 3);
            if (kEngineBlock * (k + 1) + 5 < start)
                expectedMidi.push_back(kEngineBlock * (k + 1) + 5);
        }
        EXPECT_EQ(gotMidi, expectedMidi);
        EXPECT_EQ(gotParameters, expectedParameters);
    }
}
} // namespace
} // namespace Talvesk::WrapperLib
