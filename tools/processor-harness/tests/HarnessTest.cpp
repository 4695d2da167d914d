// The processor harness over a factory of probe engines: what the engine sees of the harness's
// block sequence.
#include "testsupport/engine/ProbeEngine.h"
#include "tools/processor-harness/src/EngineSession.h"
#include "tools/processor-harness/src/ProcessorLibrary.h"

#include <gtest/gtest.h>

#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
using namespace Talvesk::ProcessorHarness;

// Keeps a pointer to the newest processor so a test can reach the probe behind the session. The
// session deletes that processor, so last is not an owner and dangles once the session is gone;
// the tests declare the factory first so that it outlives the session.
class ProbeFactory : public IProcessorFactory
{
public:
    IProcessor* CreateProcessor() override
    {
        last = static_cast<ProbeProcessor*>(CreateProcessorObject<ProbeProcessor>());
        return last;
    }
    ProbeProcessor* last = nullptr;
};

class NullFactory : public IProcessorFactory
{
public:
    IProcessor* CreateProcessor() override { return nullptr; }
};

// The 220 frames take five engine blocks, so a block holds 44 frames at this rate.
TEST(ProcessorHarness, EventsReachTheBlockThatHoldsTheirFrame)
{
    ProbeFactory factory;
    EngineSession session(factory);
    ASSERT_TRUE(session.Initialize());
    ASSERT_TRUE(session.SetUp(44100.0f));
    ProbeEngine& engine = factory.last->GetEngine();

    // Frames 0 and 43 fall in block 0, frame 44 opens block 1, and 200 / 44 puts the last event in
    // block 4, which gives the counts {2, 1, 0, 0, 1} below. The parameter change at frame 100
    // lands in block 2.
    const std::vector<TimedMidi> midi = {{0, MakeMidi(0x90, 60, 1)},
                                         {43, MakeMidi(0x90, 61, 1)},
                                         {44, MakeMidi(0x90, 62, 1)},
                                         {200, MakeMidi(0x80, 60, 0)}};
    const std::vector<TimedParam> params = {{100, 20, 0.75f}};
    std::vector<float> left, right;
    engine.outputLevel = 0.125f;
    ASSERT_TRUE(session.Render(220, params, midi, left, right));
    EXPECT_EQ(left.size(), 220u);
    // The last frame carries the probe's level, so the final block was written to its end.
    EXPECT_EQ(left[219], 0.125f);
    EXPECT_EQ(engine.midiPerBlock, (std::vector<uint32_t>{2, 1, 0, 0, 1}));
    EXPECT_EQ(session.GetParameter(20), 0.75f);
    EXPECT_TRUE(engine.denormalsFlushed);
    EXPECT_EQ(session.GetStats().engineBlocks, 5u);
}

TEST(ProcessorHarness, OutputPacketsAndTransport)
{
    ProbeFactory factory;
    EngineSession session(factory);
    ASSERT_TRUE(session.Initialize());
    ASSERT_TRUE(session.SetUp(48000.0f));
    ProbeEngine& engine = factory.last->GetEngine();

    engine.paramPacketsToPush = 3;
    EngineMidiEvent note;
    note.type = kMidiEventChannelMessage;
    note.status = 0x90;
    note.data1 = 72;
    engine.midiOutToWrite = {note};
    session.SetTransport(90.0f, true, 4.0f, true);
    std::vector<float> left(48), right(48);
    float* channels[2] = {left.data(), right.data()};
    ASSERT_TRUE(session.ProcessBlock({}, {}, channels, 2));
    EXPECT_EQ(session.GetLastOutputParams().size(), 3u);
    ASSERT_EQ(session.GetLastOutputMidi().size(), 1u);
    EXPECT_EQ(session.GetLastOutputMidi()[0].data1, 72);
    EXPECT_FLOAT_EQ(engine.lastContext.tempo, 90.0f);
    // The block sees the position as set; it advances afterwards.
    EXPECT_FLOAT_EQ(engine.lastContext.songPosition, 4.0f);
    EXPECT_EQ(engine.lastContext.offline, 1u);

    // The song position moves on while playing: 48 samples at 90 bpm and 48 kHz.
    ASSERT_TRUE(session.ProcessBlock({}, {}, channels, 2));
    // 48 frames last 0.001 s, and 90 bpm is 1.5 beats per second, so the position grows by 0.0015.
    EXPECT_FLOAT_EQ(engine.lastContext.songPosition, 4.0f + 48.0f * 90.0f / 60.0f / 48000.0f);
}

TEST(ProcessorHarness, RefusalsAreReported)
{
    NullFactory nothing;
    EXPECT_THROW(EngineSession{nothing}, HarnessError);

    ProbeFactory factory;
    EngineSession session(factory);
    std::vector<float> left, right;
    // Rendering fails before Initialize, and again below after SetUp has refused the rate: both
    // steps must succeed first.
    EXPECT_FALSE(session.Render(10, {}, {}, left, right));
    ASSERT_TRUE(session.Initialize());
    EXPECT_FALSE(session.SetUp(32000.0f));
    EXPECT_FALSE(session.Render(10, {}, {}, left, right));
}
} // namespace
} // namespace Talvesk::Processor::Test
