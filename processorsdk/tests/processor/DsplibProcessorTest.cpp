// The engine adapter driven directly (linked, not loaded), over a probe engine that records what
// it is handed.
#include "testsupport/engine/ProbeEngine.h"
#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <xmmintrin.h>

namespace Talvesk::Processor::Test
{
namespace
{
// Keeps each logged message so that a test can check how many there were, their severity and their
// exact text. DumpData discards its input, so dumped data leaves no trace here.
class RecordingHandler : public IProcessorHandler
{
public:
    struct Line
    {
        std::string text;
        int32_t severity;
    };
    std::vector<Line> lines;

    void LogMessage(const char* inText, int32_t inSeverity) override
    {
        // The text is copied into a std::string, so a line stays readable after the caller's
        // buffer is gone. Building the string needs a non-null, terminated inText.
        lines.push_back({inText, inSeverity});
    }
    void DumpData(const void*, uint64_t) override {}
};

// Two output channels of one block, filled with garbage so that silence is a real result.
struct Block
{
    // All channels share one contiguous buffer, channel c starting at c * inFrames: with 48
    // frames, channel 1 begins at storage[48]. The record points into this object's own vectors,
    // so use a Block in place; a copy's record would still point at the original's buffers.
    explicit Block(uint32_t inFrames, uint32_t inChannels = 2)
        : storage(static_cast<size_t>(inFrames) * inChannels, 0.25f), channels(inChannels)
    {
        for (uint32_t c = 0; c < inChannels; ++c)
            channels[c] = storage.data() + static_cast<size_t>(c) * inFrames;
        // The record refers to the channels array itself, so a test can change an entry of
        // channels afterwards and the processor sees the change.
        data.outputs = channels.data();
        data.numOutputs = inChannels;
        data.numFrames = inFrames;
    }
    // Looks at every channel with an exact comparison. A buffer nobody wrote still holds 0.25 and
    // fails, a NaN fails too because it compares unequal to zero, and a negative zero passes.
    bool IsSilent() const
    {
        for (float s : storage)
            if (s != 0.0f)
                return false;
        return true;
    }
    std::vector<float> storage;
    std::vector<float*> channels;
    TalveskProcessData data;
};

// Each test gets a new processor that is initialised but has no sample rate yet. Tests that expect
// blocks to be rendered must call Prepare first; those that leave it out work on the unprepared
// state.
class DsplibProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.reset(new ProbeProcessor);
        // A failed ASSERT in SetUp keeps the test body from running, so tests can rely on an
        // initialised processor.
        ASSERT_TRUE(processor->InitializeProcessor(&handler));
    }
    // Hands over the address of its own parameter, which is valid only during the call. The
    // default rate gives blocks of 44 frames, the size the tests pair with a plain Prepare().
    bool Prepare(float inRate = 44100.0f) { return processor->SetSampleRate(&inRate); }
    ProbeEngine& Engine() { return processor->GetEngine(); }

    // Declared before the processor and therefore destroyed after it, so the processor, which was
    // given this handler's address, cannot outlive it.
    RecordingHandler handler;
    std::unique_ptr<ProbeProcessor> processor;
};

TEST_F(DsplibProcessorTest, InformationRecordBeforeAndAfterInitialisation)
{
    // Without InitializeProcessor the record's parameter number is still 0, while
    // GetParameterCount already answers in full. The 2940 are the engine's ids 0 to 2937 plus the
    // two reserved ids 2938 and 2939.
    std::unique_ptr<ProbeProcessor> fresh(new ProbeProcessor);
    EXPECT_EQ(fresh->GetInfo().mParameterNumber, 0u);
    EXPECT_EQ(fresh->GetParameterCount(), 2940u);

    EXPECT_EQ(processor->GetInfo().mParameterNumber, 2940u);
    const Info_V6* info = processor->GetInfoPtr();
    ASSERT_NE(info, nullptr);
    // Compared as untyped addresses: both getters must lead to one and the same record, so that a
    // change made through one is seen through the other.
    EXPECT_EQ(static_cast<const void*>(info), static_cast<const void*>(processor->GetInfoPtrV6()));
    EXPECT_EQ(&processor->GetInfo(), static_cast<const Info*>(info));
    EXPECT_EQ(info->mInterfaceVersion, 9u);
    EXPECT_EQ(processor->GetInfoWord(), 9u);
    EXPECT_TRUE(processor->HasQuietBlocks());
    EXPECT_EQ(info->mNumOutputChannels, 2u);
    EXPECT_EQ(info->mNumInputChannels, 0u);
    EXPECT_EQ(info->mNumFeedbackChannels, 0u);
    EXPECT_EQ(info->mNumAuxInputChannels, 0u);
    // No sample rate has been set yet, so the record starts with the block size that belongs to
    // 44100 Hz.
    EXPECT_EQ(info->mBlockSize, 44u);
    EXPECT_FALSE(info->mReservedV5);
    EXPECT_EQ(info->mNumMidiOutputSlots, 0u);
    EXPECT_FLOAT_EQ(info->mMinSampleRate, 44100.0f);
    EXPECT_FLOAT_EQ(info->mMaxSampleRate, 192000.0f);
}

TEST_F(DsplibProcessorTest, OlderProcessEntryPointsAndEventOutputAnswerFalse)
{
    Block block(44);
    EXPECT_FALSE(processor->ProcessV1(&block.data));
    EXPECT_FALSE(processor->ProcessV2(&block.data));
    EXPECT_FALSE(processor->ProcessV3(&block.data));
    EXPECT_FALSE(processor->ProcessV4(&block.data));
    EXPECT_FALSE(processor->ProcessV6(&block.data));
    // A non-null pointer and a non-zero count go in so that the clearing can be seen. The made-up
    // address is only compared, not dereferenced.
    TalveskMIDIPacket* events = reinterpret_cast<TalveskMIDIPacket*>(1);
    uint32_t count = 7;
    EXPECT_FALSE(processor->PopOutputEvents(&events, &count));
    EXPECT_EQ(events, nullptr);
    EXPECT_EQ(count, 0u);
}

TEST_F(DsplibProcessorTest, ReservedParameterDescriptions)
{
    ProcessorParamInfo info;
    // The two ids after the engine's own belong to the adapter. 2938 takes a value and has no data
    // size; 2939 carries a 256-byte text. valueKind tells them apart: 1 for a value, 0 for a data
    // block.
    ASSERT_TRUE(processor->GetParameterInfo(2938, &info));
    EXPECT_STREQ(info.name, "ToolTipUpdate");
    EXPECT_EQ(info.valueKind, 1u);
    EXPECT_EQ(info.dataSize, 0u);

    ProcessorParamInfo text;
    ASSERT_TRUE(processor->GetParameterInfo(2939, &text));
    EXPECT_STREQ(text.name, "ToolTipText");
    EXPECT_EQ(text.valueKind, 0u);
    EXPECT_EQ(text.dataSize, 256u);

    ProcessorParamInfo beyond;
    EXPECT_FALSE(processor->GetParameterInfo(2940, &beyond));
    // Id 0 is a valid id, so only the null pointer can be the reason for this refusal.
    EXPECT_FALSE(processor->GetParameterInfo(0, nullptr));

    uint32_t id = 12345;
    // On failure the caller's id must stay as it was; 12345 is there to show any write.
    EXPECT_FALSE(processor->GetParameterInfoAndId(2940, &id, &beyond));
    EXPECT_EQ(id, 12345u);
    EXPECT_TRUE(processor->GetParameterInfoAndId(2939, &id, &beyond));
    EXPECT_EQ(id, 2939u);
}

TEST_F(DsplibProcessorTest, EngineParameterDescriptions)
{
    ProcessorParamInfo info;
    ASSERT_TRUE(processor->GetParameterInfo(42, &info));
    EXPECT_STREQ(info.name, "StandIn_42");
    EXPECT_EQ(info.valueKind, 1u);

    // The size in a description follows what the engine holds at the time: with 100 bytes in the
    // probe's block, parameter 11 is described as data of 100 bytes.
    Engine().dataBlock.assign(100, 7);
    ProcessorParamInfo data;
    ASSERT_TRUE(processor->GetParameterInfo(11, &data));
    EXPECT_EQ(data.valueKind, 0u);
    EXPECT_EQ(data.dataSize, 100u);

    // A parameter whose name comes back empty has no usable description, so the call fails
    // although the id is in range.
    Engine().emptyNameForParam3 = true;
    ProcessorParamInfo empty;
    EXPECT_FALSE(processor->GetParameterInfo(3, &empty));
}

TEST_F(DsplibProcessorTest, OverlongNameFailsWithHandlerMessageAndStaysTerminated)
{
    // "StandIn_7" is 9 characters; 255 fit in the field.
    Engine().longNameSuffix.assign(246, 'x');
    // 9 + 246 = 255 characters, and the terminator takes byte 256. This is the longest name that
    // passes, and it must pass without a log line.
    ProcessorParamInfo fits;
    EXPECT_TRUE(processor->GetParameterInfo(7, &fits));
    EXPECT_EQ(std::string(fits.name).size(), 255u);
    EXPECT_TRUE(handler.lines.empty());

    // 9 + 300 = 309 characters, one more with the terminator: that is the 310 in the message. The
    // name quoted there is the cut one, 9 + 246 = 255 characters.
    Engine().longNameSuffix.assign(300, 'x');
    ProcessorParamInfo info;
    EXPECT_FALSE(processor->GetParameterInfo(7, &info));
    // The call failed, yet the caller may still print the field, so its last byte has to be the
    // terminator.
    EXPECT_EQ(info.name[255], '\0');
    ASSERT_EQ(handler.lines.size(), 1u);
    EXPECT_EQ(handler.lines[0].severity, kLogSeverityError);
    const std::string expected =
        "Param name too long: (310 chars instead of 256) : StandIn_7" + std::string(246, 'x');
    EXPECT_EQ(handler.lines[0].text, expected);
}

TEST_F(DsplibProcessorTest, SilenceBeforeSetUp)
{
    TalveskMIDIPacket marker;
    Block block(44);
    // The marker and the count of 99 show that a block refused before set-up leaves the record's
    // MIDI output fields untouched.
    block.data.midiOutputPackets = &marker;
    block.data.numMidiOutputPackets = 99;
    // Longer than the block and filled with 0.5, so the test can tell how far the clearing goes:
    // samples 0 to 43 become zero, sample 44 keeps its value.
    std::vector<float> feedback(TalveskProcessData::kFeedbackBufferLength, 0.5f);
    float* feedbackPointer = feedback.data();
    block.data.feedbackBuffers = &feedbackPointer;
    block.data.numFeedbackBuffers = 1;
    // A level that would be audible: if the engine were run after all, the silence check would
    // fail.
    Engine().outputLevel = 0.5f;

    EXPECT_FALSE(processor->Process(&block.data)); // nothing was rendered
    EXPECT_TRUE(block.IsSilent());
    EXPECT_EQ(feedback[0], 0.0f);
    EXPECT_EQ(feedback[43], 0.0f);
    EXPECT_EQ(feedback[44], 0.5f); // only the block's frames
    EXPECT_EQ(block.data.midiOutputPackets, &marker);
    EXPECT_EQ(block.data.numMidiOutputPackets, 99u);
    EXPECT_EQ(Engine().processedBlocks, 0u);
    EXPECT_FALSE(processor->Process(nullptr));
}

TEST_F(DsplibProcessorTest, SetUpInitialisesTheEngineWithTheBlockSize)
{
    ASSERT_TRUE(Prepare(96000.0f));
    EXPECT_TRUE(processor->IsPrepared());
    // The block size follows the rate: 96 frames at 96000 Hz, where 48000 Hz gives 48 and 44100 Hz
    // gives 44.
    EXPECT_EQ(Engine().GetBlockSize(), 96u);
    EXPECT_FLOAT_EQ(Engine().GetSampleRate(), 96000.0f);

    Block block(96);
    Engine().outputLevel = 0.5f;
    EXPECT_TRUE(processor->Process(&block.data));
    EXPECT_EQ(block.storage[0], 0.5f);
    EXPECT_EQ(Engine().processedBlocks, 1u);
}

TEST_F(DsplibProcessorTest, UnsupportedSampleRatesAreRefusedAndSilence)
{
    ASSERT_TRUE(Prepare(48000.0f));
    // The values one hertz outside each limit pin the range down. NaN needs its own case because
    // it compares false with both limits, so a plain "below minimum or above maximum" test would
    // let it through.
    const float rates[] = {22050.0f,
                           44099.0f,
                           192001.0f,
                           384000.0f,
                           0.0f,
                           -48000.0f,
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity()};
    for (float rate : rates)
    {
        SCOPED_TRACE(rate);
        handler.lines.clear();
        // Every pass starts from a prepared processor; otherwise IsPrepared could be false because
        // of the pass before. The line count below covers this call as well, so a successful
        // set-up must log nothing.
        ASSERT_TRUE(Prepare(48000.0f));
        // Taken after Prepare, so that the comparison shows only what the refused rate did: the
        // engine must not be initialised with it.
        const uint32_t initialised = Engine().initializeCalls;
        EXPECT_FALSE(processor->SetSampleRate(&rate));
        // A refused rate does not fall back to the earlier 48000 Hz set-up. The processor is
        // unprepared, and blocks come out silent until a supported rate is set.
        EXPECT_FALSE(processor->IsPrepared());
        EXPECT_EQ(Engine().initializeCalls, initialised);
        ASSERT_EQ(handler.lines.size(), 1u);
        EXPECT_EQ(handler.lines[0].severity, kLogSeverityError);
        EXPECT_NE(handler.lines[0].text.find("not supported"), std::string::npos);

        Block block(48);
        Engine().outputLevel = 0.5f;
        EXPECT_FALSE(processor->Process(&block.data));
        EXPECT_TRUE(block.IsSilent());
    }
    EXPECT_FALSE(processor->SetSampleRate(nullptr));
    // Both limits belong to the supported range.
    for (float edge : {44100.0f, 192000.0f})
        EXPECT_TRUE(Prepare(edge));
}

TEST_F(DsplibProcessorTest, EngineFailureDuringSetUpIsReportedNotThrown)
{
    Engine().throwInInitialize = true;
    // Starts as true, so the false below has to come from a call that returned; an escaping
    // exception would leave it true.
    bool answer = true;
    EXPECT_NO_THROW(answer = Prepare(48000.0f));
    EXPECT_FALSE(answer);
    EXPECT_FALSE(processor->IsPrepared());
}

TEST_F(DsplibProcessorTest, RecordsTheEngineCannotRenderAreRefused)
{
    ASSERT_TRUE(Prepare(48000.0f));
    // One way of departing from a block the engine accepts at 48000 Hz, which is 48 frames, two
    // outputs and no inputs.
    struct Case
    {
        const char* what;
        uint32_t frames;
        uint32_t channels;
        bool nullChannel;
        uint32_t inputs;
    };
    // Each row breaks a single rule, so a refusal can be traced to it. 52 frames is a multiple of
    // 4 but exceeds the block of 48; 46 frames would fit but is not a multiple of 4.
    const Case cases[] = {
        {"one output", 48, 1, false, 0},          {"three outputs", 48, 3, false, 0},
        {"null output", 48, 2, true, 0},          {"longer than the block", 52, 2, false, 0},
        {"not a multiple of 4", 46, 2, false, 0}, {"inputs the engine lacks", 48, 2, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Block block(c.frames, c.channels);
        // Only the pointer is cleared. The second channel's samples stay in storage at 0.25, where
        // the processor can no longer reach them.
        if (c.nullChannel)
            block.channels[1] = nullptr;
        std::vector<float> input(c.frames, 1.0f);
        // All input channels share one buffer, which is enough because the block must be refused
        // before anything is rendered.
        std::vector<float*> inputs(c.inputs, input.data());
        block.data.inputs = inputs.empty() ? nullptr : inputs.data();
        block.data.numInputs = c.inputs;
        Engine().outputLevel = 0.5f;
        const uint32_t before = Engine().processedBlocks;
        EXPECT_FALSE(processor->Process(&block.data));
        EXPECT_EQ(Engine().processedBlocks, before);
        // Refused blocks are still silenced on every channel that has a buffer. With a null second
        // channel only the first c.frames samples, those of channel 0, can have been cleared.
        for (size_t i = 0; i < block.storage.size(); ++i)
        {
            if (!c.nullChannel || i < c.frames)
            {
                ASSERT_EQ(block.storage[i], 0.0f) << i;
            }
        }
    }
    // Fewer frames than the block size are accepted if they are a multiple of 4, as 24 is. It also
    // shows that the refusals above left the processor prepared.
    Block shorter(24);
    EXPECT_TRUE(processor->Process(&shorter.data));
}

TEST_F(DsplibProcessorTest, DeclinedBlockReportsFailureAndKeepsChangeFlags)
{
    ASSERT_TRUE(Prepare());
    Engine().prepareAnswer = false;
    Block block(44);
    EXPECT_FALSE(processor->Process(&block.data));
    EXPECT_TRUE(block.IsSilent());
    // The change flag raised by set-up must survive a block the engine declined, or the engine
    // would miss the change. The next block that is rendered consumes it.
    EXPECT_TRUE(Engine().IsSetupChanged());
    Engine().prepareAnswer = true;
    EXPECT_TRUE(processor->Process(&block.data));
    EXPECT_FALSE(Engine().IsSetupChanged());
}

TEST_F(DsplibProcessorTest, ProcessFlushesDenormalsAndRestoresTheCallersMode)
{
    ASSERT_TRUE(Prepare());
    Block block(44);
    // A precondition for the checks that follow: if flushing were already on here, restoring the
    // mode could not be told from leaving it on.
    ASSERT_FALSE(ScopedFlushDenormals::IsActive()); // the caller's mode: denormals kept
    EXPECT_TRUE(processor->Process(&block.data));
    EXPECT_TRUE(Engine().denormalsFlushed);
    EXPECT_FALSE(ScopedFlushDenormals::IsActive());
    {
        // Now the caller flushes by itself. Process must put back the mode it found, so simply
        // switching flushing off at the end would fail here.
        const ScopedFlushDenormals callerFlushes;
        EXPECT_TRUE(processor->Process(&block.data));
        EXPECT_TRUE(ScopedFlushDenormals::IsActive());
    }
    EXPECT_FALSE(ScopedFlushDenormals::IsActive());
}

// Whatever mode the caller runs in, the block flushes, and the caller's control bits (flush,
// denormals-are-zero, rounding, exception masks) are what they were after it; the status flags
// the block's arithmetic raises are no part of the mode.
TEST_F(DsplibProcessorTest, ProcessRunsFlushedInEveryCallerModeAndLeavesItsControlBits)
{
    ASSERT_TRUE(Prepare());
    constexpr uint32_t kDefault = 0x1F80u;     // all exceptions masked, round to nearest
    constexpr uint32_t kFlushToZero = 0x8000u; // bit 15
    constexpr uint32_t kDenormalsZero = 0x0040u; // bit 6
    constexpr uint32_t kTowardZero = 0x6000u;  // rounding control 11
    // The low six bits of the SSE control register are sticky exception flags. Arithmetic sets
    // them, so they are masked out before the comparison.
    constexpr uint32_t kStatusFlags = 0x003Fu;
    // None of the modes has a status flag set, so the masked register can be compared with the
    // mode directly. "both", for example, is 0x1F80 | 0x8000 | 0x0040 = 0x9FC0.
    const struct
    {
        const char* name;
        uint32_t mode;
    } cases[] = {
        {"neither", kDefault},
        {"flush to zero only", kDefault | kFlushToZero},
        {"denormals are zero only", kDefault | kDenormalsZero},
        {"both", kDefault | kFlushToZero | kDenormalsZero},
        {"neither, rounding toward zero", kDefault | kTowardZero},
        {"both, rounding toward zero", kDefault | kTowardZero | kFlushToZero | kDenormalsZero},
    };
    // The test thread's own mode, put back right after each block so that the checks and their
    // output do not run under the mode being tried.
    const uint32_t saved = _mm_getcsr();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Twice: the second block finds the state the first one left.
        for (int run = 0; run < 2; ++run)
        {
            Block block(44);
            // Reset for each run; a true left by the previous block would hide one that ran
            // without flushing.
            Engine().denormalsFlushed = false;
            _mm_setcsr(c.mode);
            const bool processed = processor->Process(&block.data);
            // Read before anything else runs, because the next line overwrites the register.
            const uint32_t after = _mm_getcsr();
            _mm_setcsr(saved);
            EXPECT_TRUE(processed);
            EXPECT_TRUE(Engine().denormalsFlushed);
            EXPECT_EQ(after & ~kStatusFlags, c.mode) << std::hex << after;
        }
    }
}

TEST_F(DsplibProcessorTest, NonFiniteOutputIsSilencedClearedAndFadedBackIn)
{
    ASSERT_TRUE(Prepare(48000.0f));
    Block block(48);
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()})
    {
        Engine().outputLevel = bad;
        // A block with bad output still counts as processed: the answer is true although the
        // samples were replaced by silence.
        EXPECT_TRUE(processor->Process(&block.data));
        EXPECT_TRUE(block.IsSilent()) << bad;
        EXPECT_TRUE(Engine().IsSetupChanged()) << bad; // the engine was asked to clear
        Engine().outputLevel = 0.0f;
        // Rendering a good block clears the flag, so the check in the next pass sees the flag
        // raised by its own fault and not an old one.
        processor->Process(&block.data); // the flag is consumed by a block
    }
    // One count per faulty block, not per sample: three bad blocks give 3, and the silent blocks
    // between them add nothing.
    EXPECT_EQ(processor->GetNonFiniteOutputCount(), 3u);

    // The fade-in starts with the block after the fault (the silent one above, 48 samples):
    // a steady 0.5 then comes back linearly, reaching full level 25 ms (1200 samples at
    // 48 kHz) after that block began.
    Engine().outputLevel = 0.5f;
    std::vector<float> left;
    // 30 blocks of 48 are 1440 samples. With the 48 of the silent block before them they run well
    // past the 1200 of the fade.
    for (int b = 0; b < 30; ++b)
    {
        processor->Process(&block.data);
        left.insert(left.end(), block.channels[0], block.channels[0] + 48);
    }
    // Sample k is number 48 + k + 1 of the fade. For k = 252 that is 301 of 1200, so 0.5 * 301 /
    // 1200, about 0.125.
    for (const size_t k : {252u, 552u, 852u})
        EXPECT_NEAR(left[k], 0.5f * (48.0f + k + 1.0f) / 1200.0f, 1e-3f) << k;
    // 48 + 1151 + 1 = 1200, the last sample of the fade, where the gain reaches 1.
    EXPECT_NEAR(left[1151], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(left.back(), 0.5f);

    // Reporting also resets the count, so each fault is reported once.
    processor->ReportDroppedItems();
    EXPECT_EQ(processor->GetNonFiniteOutputCount(), 0u);
}

// A probe engine that says when its own guard has passed its outputs (finite for certain).
class CheckedProbeEngine : public ProbeEngine
{
public:
    bool IsOutputChecked() const { return claimsChecked; }
    // Off at first, so the block with the NaN is scanned and caught. The claim has to be true for
    // every block rendered while it is on; the test sets it only once the level is finite.
    bool claimsChecked = false;
};

// The adapter takes the engine's word that a block is finite instead of scanning it again; a
// fade-in after a fault still runs its course on the blocks so claimed, sample for sample as on
// blocks it scans.
TEST_F(DsplibProcessorTest, ClaimedFiniteBlocksStillTakeTheFadeIn)
{
    // Indexed by the flag: left[0] holds the run the adapter scans, left[1] the run the engine
    // vouches for.
    std::vector<float> left[2];
    for (const bool claims : {false, true})
    {
        auto checked = std::make_unique<DsplibProcessor<CheckedProbeEngine, 1>>();
        ASSERT_TRUE(checked->InitializeProcessor(&handler));
        float rate = 48000.0f;
        ASSERT_TRUE(checked->SetSampleRate(&rate));
        Block block(48);
        checked->GetEngine().outputLevel = std::numeric_limits<float>::quiet_NaN();
        checked->Process(&block.data);
        EXPECT_TRUE(block.IsSilent());
        // This silent block starts the fade, so the recorded samples begin 48 samples into it, in
        // both runs.
        checked->GetEngine().outputLevel = 0.0f;
        checked->Process(&block.data);
        checked->GetEngine().outputLevel = 0.5f;
        checked->GetEngine().claimsChecked = claims;
        for (int b = 0; b < 30; ++b)
        {
            checked->Process(&block.data);
            left[claims].insert(left[claims].end(), block.channels[0], block.channels[0] + 48);
        }
        // Only the NaN block counts. Neither the claimed nor the scanned blocks of the fade add a
        // fault.
        EXPECT_EQ(checked->GetNonFiniteOutputCount(), 1u);
    }
    // 25 ms (1200 samples) from the block after the fault.
    for (const size_t k : {252u, 552u, 852u})
        EXPECT_NEAR(left[1][k], 0.5f * (48.0f + k + 1.0f) / 1200.0f, 1e-3f) << k;
    EXPECT_FLOAT_EQ(left[1].back(), 0.5f);
    // Exact equality and no tolerance: skipping the scan must not change a single sample of the
    // fade.
    EXPECT_EQ(left[0], left[1]);
}

// A probe engine that also runs idle blocks in runs, each rendering silence.
class IdleProbeEngine : public ProbeEngine
{
public:
    // Accepts as many blocks as it is asked for, so a shorter run could only come from the
    // adapter.
    uint32_t RunIdleBlocks(const dsp::ModuleProcessContext&, uint32_t inBlocks, bool& outRendered)
    {
        outRendered = true;
        return inBlocks;
    }
    // True only for a level of exactly zero. A NaN level compares unequal, so the faulty block is
    // not reported as silent.
    bool IsOutputSilent() const { return outputLevel == 0.0f; }
};

// A silent stretch taken as runs of idle blocks moves a running fade-in on as block by block
// does: after a fault, the sound that follows the stretch comes back at the same gain, bit for
// bit, and on the fade's line (25 ms, 1200 samples at 48 kHz, from the block after the fault).
TEST_F(DsplibProcessorTest, IdleRunsMoveTheFadeInAsSingleBlocks)
{
    struct StretchCase
    {
        uint32_t blocks; // silent 48-sample blocks after the one that consumes the fault
        uint32_t run;    // blocks asked for per quiet call
    };
    // The fade lasts 1200 / 48 = 25 blocks, the first being the one that consumes the fault. 23
    // more blocks end one short of it, 24 end exactly on it and 40 go past it. Some stretches do
    // not divide evenly: 10 in runs of 4 is asked for as 4, 4 and 2.
    const StretchCase cases[] = {{1, 1}, {2, 2}, {9, 3}, {10, 4}, {23, 23}, {24, 5}, {40, 64}};
    for (const StretchCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.blocks << " silent blocks in runs of " << c.run);
        using IdleProcessor = DsplibProcessor<IdleProbeEngine, 1>;
        std::vector<float> out[2];
        // The first pass takes the stretch block by block and serves as the reference for the
        // second, which takes it in runs.
        for (const bool inRuns : {false, true})
        {
            auto idle = std::make_unique<IdleProcessor>();
            ASSERT_TRUE(idle->InitializeProcessor(&handler));
            float rate = 48000.0f;
            ASSERT_TRUE(idle->SetSampleRate(&rate));
            Block block(48);
            idle->GetEngine().outputLevel = std::numeric_limits<float>::quiet_NaN();
            idle->Process(&block.data);
            idle->GetEngine().outputLevel = 0.0f;
            idle->Process(&block.data);
            for (uint32_t b = 0; b < c.blocks;)
            {
                // The request is limited to what is left of the stretch, so a run cannot go beyond
                // it: with 40 blocks and runs of 64, 40 are asked for.
                const uint32_t ran =
                    inRuns ? idle->ProcessQuietBlocks(&block.data, std::min(c.run, c.blocks - b))
                           : 0;
                // Zero means that no idle run was taken, so one block goes through Process
                // instead. This keeps the loop advancing and is also the path of the
                // block-by-block pass.
                if (ran == 0)
                {
                    ASSERT_TRUE(idle->Process(&block.data));
                    ++b;
                    continue;
                }
                ASSERT_TRUE(block.IsSilent());
                // Advances by the number of blocks actually run, which may differ from the number
                // asked for.
                b += ran;
            }
            idle->GetEngine().outputLevel = 0.5f;
            // The gain of the first audible block shows where the fade stood after the stretch;
            // the next three show that it goes on from there in step.
            for (int b = 0; b < 4; ++b)
            {
                idle->Process(&block.data);
                out[inRuns].insert(out[inRuns].end(), block.channels[0], block.channels[0] + 48);
            }
        }
        // Must hold before the memcmp, which reads the size of the first buffer from both.
        ASSERT_EQ(out[0].size(), out[1].size());
        EXPECT_EQ(std::memcmp(out[0].data(), out[1].data(), out[0].size() * sizeof(float)), 0);
        // The number of the first audible sample within the fade. One silent block gives 48 * 2 +
        // 1 = 97, a gain of 97 / 1200. After 24 blocks it is 1201, which the minimum below limits
        // to full level.
        const float first = 48.0f * static_cast<float>(c.blocks + 1) + 1.0f;
        EXPECT_NEAR(out[1][0], 0.5f * std::min(first / 1200.0f, 1.0f), 1e-3f);
    }
}

TEST_F(DsplibProcessorTest, ContextCarriesTheBlockRecord)
{
    ASSERT_TRUE(Prepare());
    Block block(44);
    block.data.transport.tempo = 133.0f;
    block.data.transport.playing = 1;
    block.data.transport.offline = 1;
    block.data.songPosition = 17.5f;
    block.data.transportV1.tempo = 60.0f; // an older record place, not read
    ASSERT_TRUE(processor->Process(&block.data));
    const dsp::ModuleProcessContext& context = Engine().lastContext;
    EXPECT_EQ(context.numFrames, 44u);
    EXPECT_EQ(context.numOutputs, 2u);
    // The engine gets the caller's own array of channel pointers, so it writes straight into the
    // caller's buffers.
    EXPECT_EQ(context.outputs, block.data.outputs);
    EXPECT_FLOAT_EQ(context.tempo, 133.0f);
    EXPECT_FLOAT_EQ(context.songPosition, 17.5f);
    EXPECT_EQ(context.isPlaying, 1u);
    EXPECT_EQ(context.offline, 1u);
    EXPECT_EQ(context.midiIn, &processor->GetMidiInputQueue());
    EXPECT_EQ(context.midiOut, &processor->GetMidiOutputQueue());

    block.data.transport.offline = 2; // only exactly 1 means offline
    // Non-finite values must not reach the engine: the tempo becomes 120 and the song position 0,
    // and the block is still rendered.
    block.data.transport.tempo = std::numeric_limits<float>::quiet_NaN();
    block.data.songPosition = std::numeric_limits<float>::infinity();
    ASSERT_TRUE(processor->Process(&block.data));
    EXPECT_EQ(Engine().lastContext.offline, 0u);
    EXPECT_FLOAT_EQ(Engine().lastContext.tempo, 120.0f);
    EXPECT_FLOAT_EQ(Engine().lastContext.songPosition, 0.0f);
}

TEST_F(DsplibProcessorTest, MidiInputQueueHolds256EventsPerBlock)
{
    ASSERT_TRUE(Prepare());
    TalveskMIDIPacket packet;
    packet.status = 0x90;
    packet.data2 = 100;
    // A non-zero offset, to show that the engine receives every event at offset 0, the start of
    // the block.
    packet.sampleOffset = 17;
    for (uint32_t i = 0; i < 256; ++i)
    {
        // Numbers the events within the 7-bit data range, so the event at index 5 can be
        // recognised by data1 = 5 and the order is checked too.
        packet.data1 = static_cast<uint8_t>(i % 128);
        ASSERT_TRUE(processor->PushMidiEvent(&packet)) << i;
    }
    // The 257th event is refused and counted as dropped. A null packet is refused as well but not
    // counted, so the count stays at 1.
    EXPECT_FALSE(processor->PushMidiEvent(&packet));
    EXPECT_FALSE(processor->PushMidiEvent(nullptr));
    EXPECT_EQ(processor->GetDroppedMidiEventCount(), 1u);

    Block block(44);
    ASSERT_TRUE(processor->Process(&block.data));
    ASSERT_EQ(Engine().lastMidiIn.size(), 256u);
    EXPECT_EQ(Engine().lastMidiIn[5].type, kMidiEventChannelMessage);
    EXPECT_EQ(Engine().lastMidiIn[5].sampleOffset, 0u);
    EXPECT_EQ(Engine().lastMidiIn[5].status, 0x90);
    EXPECT_EQ(Engine().lastMidiIn[5].data1, 5);
    EXPECT_EQ(Engine().lastMidiIn[5].data2, 100);

    // The next block sees exactly what was pushed for it.
    processor->ClearEventQueues();
    // Pushed after the clearing; in the other order this event would be discarded with the old
    // ones.
    ASSERT_TRUE(processor->PushMidiEvent(&packet));
    ASSERT_TRUE(processor->Process(&block.data));
    EXPECT_EQ(Engine().lastMidiIn.size(), 1u);

    processor->ReportDroppedItems();
    EXPECT_EQ(processor->GetDroppedMidiEventCount(), 0u);
}

TEST_F(DsplibProcessorTest, MidiOutputBecomesAtMost256ChannelPackets)
{
    ASSERT_TRUE(Prepare());
    EngineMidiEvent note;
    note.type = kMidiEventChannelMessage;
    note.sampleOffset = 9;
    note.status = 0x91;
    note.data1 = 60;
    note.data2 = 99;
    EngineMidiEvent other = note;
    other.type = 2;
    // The middle event has another type and must be left out. The two notes then lie next to each
    // other, so packet 1 is the third event written.
    Engine().midiOutToWrite = {note, other, note};

    processor->ClearEventQueues();
    Block block(44);
    ASSERT_TRUE(processor->Process(&block.data));
    ASSERT_EQ(block.data.numMidiOutputPackets, 2u);
    const TalveskMIDIPacket& packet = block.data.midiOutputPackets[1];
    EXPECT_EQ(packet.status, 0x91);
    EXPECT_EQ(packet.data1, 60);
    EXPECT_EQ(packet.data2, 99);
    EXPECT_EQ(packet.zero, 0);
    // The offset of 9 the engine wrote is not passed on: packets leave with offset 0.
    EXPECT_EQ(packet.sampleOffset, 0);
    EXPECT_EQ(packet.length, 3u);

    // A full queue whose count claims more entries than it holds.
    Engine().midiOutToWrite.assign(256, note);
    // The adapter must limit the count to the queue's 256 entries; trusting the 300 would read
    // past its end.
    Engine().midiOutCountOverride = 300;
    processor->ClearEventQueues();
    ASSERT_TRUE(processor->Process(&block.data));
    EXPECT_EQ(block.data.numMidiOutputPackets, 256u);
}

TEST_F(DsplibProcessorTest, OutputParameterPacketsArePoppedOncePerBlock)
{
    ASSERT_TRUE(Prepare());
    // More than the 64 packets that fit. The first 64 are kept in order, ids 0 to 63, and the
    // remaining 6 are counted as dropped.
    Engine().paramPacketsToPush = 70;
    Block block(44);
    ASSERT_TRUE(processor->Process(&block.data));
    ParameterPacket* packets = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(processor->PopOutputParamPackets(&packets, &count));
    ASSERT_EQ(count, 64u);
    EXPECT_EQ(packets[0].id, 0u);
    EXPECT_EQ(packets[63].id, 63u);
    EXPECT_FLOAT_EQ(packets[63].value, 0.5f);
    EXPECT_EQ(Engine().GetOutputPackets().TakeDroppedParams(), 6u);

    // The first pop emptied the queue, so the second answers false and clears both outputs; the
    // caller is not left with the old pointer.
    EXPECT_FALSE(processor->PopOutputParamPackets(&packets, &count));
    EXPECT_EQ(packets, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(processor->PopOutputParamPackets(nullptr, &count));
}

TEST_F(DsplibProcessorTest, ToolTipRequestAndReply)
{
    Engine().tooltipText = "Cutoff 1.2 kHz";
    // The value is the id of the parameter whose text is wanted, here 5. The reply is ready as
    // soon as the call returns, with no block processed in between.
    EXPECT_TRUE(processor->SetParamValue(2938, 5.0f));
    MessagePacket* packets = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(processor->PopOutputMessagePackets(&packets, &count));
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(packets[0].id, 2939u);
    // The size is that of the whole text buffer, not the length of the text.
    EXPECT_EQ(packets[0].size, 256u);
    EXPECT_STREQ(static_cast<const char*>(packets[0].data), "Cutoff 1.2 kHz");
    EXPECT_FALSE(processor->PopOutputMessagePackets(&packets, &count));
    EXPECT_EQ(count, 0u);

    // A text that fills the whole buffer still arrives terminated.
    Engine().tooltipText.assign(400, 'y');
    // The fraction is dropped, so 2937.9 asks for 2937, the engine's last id. Rounding up would
    // hit reserved id 2938 and give an empty text instead of these 255 characters.
    EXPECT_TRUE(processor->SetParamValue(2938, 2937.9f));
    ASSERT_TRUE(processor->PopOutputMessagePackets(&packets, &count));
    const auto* text = static_cast<const char*>(packets[0].data);
    EXPECT_EQ(std::string(text).size(), 255u);

    // Requests that name no parameter.
    EXPECT_TRUE(processor->SetParamValue(2938, 2940.0f));
    EXPECT_TRUE(processor->SetParamValue(2938, std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(processor->SetParamValue(2938, -1.0f));
    EXPECT_FALSE(processor->SetParamValue(2938, -0.5f));
    EXPECT_FALSE(processor->SetParamValue(2938, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(processor->PopOutputMessagePackets(&packets, &count));

    // The reserved ids answer a reply of their own with an empty text.
    Engine().tooltipText = "engine text";
    // The engine's text is set but must not appear: the adapter answers for its own ids without
    // using it.
    EXPECT_TRUE(processor->SetParamValue(2938, 2939.0f));
    ASSERT_TRUE(processor->PopOutputMessagePackets(&packets, &count));
    EXPECT_STREQ(static_cast<const char*>(packets[0].data), "");

    // Two requests before a pop give one reply, the second text.
    Engine().tooltipText = "first";
    EXPECT_TRUE(processor->SetParamValue(2938, 1.0f));
    Engine().tooltipText = "second";
    EXPECT_TRUE(processor->SetParamValue(2938, 2.0f));
    // There is room for one reply, and a later request overwrites it.
    ASSERT_TRUE(processor->PopOutputMessagePackets(&packets, &count));
    EXPECT_EQ(count, 1u);
    EXPECT_STREQ(static_cast<const char*>(packets[0].data), "second");
    EXPECT_FALSE(processor->PopOutputMessagePackets(&packets, &count));
}

TEST_F(DsplibProcessorTest, ParameterValuesAreCheckedAtTheBoundary)
{
    EXPECT_TRUE(processor->SetParamValue(10, 0.25f));
    float value = -5.0f;
    ASSERT_TRUE(processor->GetParamValue(10, &value));
    EXPECT_FLOAT_EQ(value, 0.25f);

    // Out-of-range values are limited to 0 to 1 and accepted, even an infinite one. NaN has no
    // nearest value, so it is refused and the stored value stays.
    EXPECT_TRUE(processor->SetParamValue(10, 1.5f));
    ASSERT_TRUE(processor->GetParamValue(10, &value));
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_TRUE(processor->SetParamValue(10, -std::numeric_limits<float>::infinity()));
    ASSERT_TRUE(processor->GetParamValue(10, &value));
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FALSE(processor->SetParamValue(10, std::numeric_limits<float>::quiet_NaN()));
    ASSERT_TRUE(processor->GetParamValue(10, &value));
    EXPECT_FLOAT_EQ(value, 0.0f);

    // The reply parameter carries data only and cannot be set as a value; the other two ids lie
    // beyond the last one.
    EXPECT_FALSE(processor->SetParamValue(2939, 0.5f));
    EXPECT_FALSE(processor->SetParamValue(2940, 0.5f));
    EXPECT_FALSE(processor->SetParamValue(0xFFFFFFFFu, 0.5f));

    // Beyond the last id there is nothing to read, whatever the caller held.
    for (float held : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        float out = held;
        EXPECT_FALSE(processor->GetParamValue(2940, &out));
        EXPECT_FALSE(processor->GetParamValue(100000, &out));
    }
    value = 0.75f;
    // The request parameter can be read without an error but has no value to give, so the caller's
    // variable keeps its content.
    EXPECT_TRUE(processor->GetParamValue(2938, &value));
    EXPECT_FLOAT_EQ(value, 0.75f); // nothing written
    EXPECT_FALSE(processor->GetParamValue(10, nullptr));

    // Makes the probe return a chosen value, to test what the engine hands back. A negative value
    // or NaN counts as a failed read and must not reach the caller.
    Engine().useFixedReadBack = true;
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        Engine().fixedReadBack = bad;
        value = 0.5f;
        EXPECT_FALSE(processor->GetParamValue(10, &value));
        EXPECT_FLOAT_EQ(value, 0.5f);
    }
}

TEST_F(DsplibProcessorTest, ParameterDataBlocks)
{
    // The tooltip reply parameter accepts and answers without copying.
    uint8_t buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint32_t size = sizeof(buffer);
    EXPECT_TRUE(processor->GetParamData(2939, buffer, &size));
    EXPECT_EQ(buffer[0], 1);
    // The size is signed at this boundary, which is why a negative one has to be refused further
    // down.
    const int32_t sent = 4;
    EXPECT_TRUE(processor->SetParamData(2939, buffer, &sent));

    // A parameter without a data block.
    size = sizeof(buffer);
    // The size is set to 0 even though the call fails, so the caller learns that there is nothing
    // to fetch.
    EXPECT_FALSE(processor->GetParamData(10, buffer, &size));
    EXPECT_EQ(size, 0u);

    Engine().dataBlock = {9, 8, 7, 6, 5};
    // One byte too small for the five held. The call fails but writes back the size needed, so the
    // caller can try again with a larger buffer.
    size = 4;
    EXPECT_FALSE(processor->GetParamData(11, buffer, &size));
    EXPECT_EQ(size, 5u);
    size = sizeof(buffer);
    ASSERT_TRUE(processor->GetParamData(11, buffer, &size));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(buffer[4], 5);
    EXPECT_FALSE(processor->GetParamData(11, buffer, nullptr));
    EXPECT_FALSE(processor->GetParamData(2940, buffer, &size));

    // Only what the engine keeps is accepted.
    EXPECT_TRUE(processor->SetParamData(11, buffer, &sent));
    EXPECT_FALSE(processor->SetParamData(12, buffer, &sent));
    const int32_t negative = -1;
    EXPECT_FALSE(processor->SetParamData(11, buffer, &negative));
    EXPECT_FALSE(processor->SetParamData(11, nullptr, &sent));
    EXPECT_FALSE(processor->SetParamData(11, buffer, nullptr));
    EXPECT_FALSE(processor->SetParamData(2940, buffer, &sent));
}

TEST_F(DsplibProcessorTest, ExceptionsStopAtTheBoundary)
{
    ASSERT_TRUE(Prepare());
    Engine().throwInSetParam = true;
    // Starts as true, so the false below shows that the exception was turned into an answer.
    bool answer = true;
    EXPECT_NO_THROW(answer = processor->SetParamValue(1, 0.5f));
    EXPECT_FALSE(answer);

    Engine().throwInProcess = true;
    Block block(44);
    EXPECT_NO_THROW(answer = processor->Process(&block.data));
    EXPECT_FALSE(answer);
    processor->ReportDroppedItems(); // counted, logged here on the message side
}

TEST_F(DsplibProcessorTest, TerminateFlushesAndLatencyAddsTheBlock)
{
    EXPECT_TRUE(processor->TerminateProcessor());
    EXPECT_EQ(Engine().flushes, 1u);

    Engine().latency = 4;
    EXPECT_EQ(processor->GetEngineLatency(), 4u);
    // The total latency takes the block size from the information record. No rate has been set
    // here, so the test writes the 48 for 48000 Hz itself: 4 + 48 = 52.
    processor->GetInfoPtr()->mBlockSize = processor->GetBlockSize(48000.0f);
    EXPECT_EQ(processor->GetTotalLatency(), 52u);
}

TEST_F(DsplibProcessorTest, AudioThreadCallsDoNotAllocate)
{
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitiser builds";
    // Set-up and the test's own buffers come before the check is created, because only allocations
    // made while it exists are meant to count.
    ASSERT_TRUE(Prepare());
    Block block(44);
    TalveskMIDIPacket packet;
    packet.status = 0x90;
    // 80 packets exceed the 64 that fit, and the 300 MIDI events below exceed the 256, so the
    // paths that drop items are held to the same rule.
    Engine().paramPacketsToPush = 80;
    ParameterPacket* params = nullptr;
    MessagePacket* messages = nullptr;
    uint32_t count = 0;
    Talvesk::Test::ScopedAllocationCheck check;
    for (int i = 0; i < 4; ++i)
    {
        processor->ClearEventQueues();
        processor->SetParamValue(3, 0.5f);
        processor->SetParamValue(2938, 3.0f);
        processor->EndParameterChanges();
        for (int n = 0; n < 300; ++n)
            processor->PushMidiEvent(&packet);
        processor->Process(&block.data);
        processor->PopOutputParamPackets(&params, &count);
        processor->PopOutputMessagePackets(&messages, &count);
    }
    EXPECT_EQ(check.Count(), 0u);
}

// A processor type whose memory cannot be had, and one whose construction fails.
struct NoMemoryProcessor : StandInProcessor
{
    // An allocation function declared noexcept may report failure by returning null. The new
    // expression then skips the constructor and yields null itself.
    static void* operator new(std::size_t) noexcept { return nullptr; }
    static void operator delete(void*) noexcept {}
};
struct ThrowingProcessor : StandInProcessor
{
    // Counts releases across all objects of the type, since no object is left to ask once its
    // constructor has thrown.
    static inline int sReleased = 0;
    // Throws after the base class has been built, so the language destroys the base and then gives
    // the memory back through the operator delete below.
    ThrowingProcessor() { throw std::runtime_error("no engine"); }
    static void* operator new(std::size_t inSize) noexcept
    {
        // Uses the base's allocation, so operator delete has to hand the memory back to the base's
        // release function as well.
        return StandInProcessor::operator new(inSize);
    }
    static void operator delete(void* inPointer) noexcept
    {
        ++sReleased;
        StandInProcessor::operator delete(inPointer);
    }
};

TEST(ProcessorCreation, FailuresAnswerNullWithoutThrowing)
{
    // Starts non-null, so the null checked below must have been returned by the call.
    IProcessor* processor = reinterpret_cast<IProcessor*>(1);
    EXPECT_NO_THROW(processor = CreateProcessorObject<NoMemoryProcessor>());
    EXPECT_EQ(processor, nullptr);

    EXPECT_NO_THROW(processor = CreateProcessorObject<ThrowingProcessor>());
    EXPECT_EQ(processor, nullptr);
    // Exactly one release: the memory of the failed object is neither leaked nor freed twice.
    EXPECT_EQ(ThrowingProcessor::sReleased, 1);
}

TEST(ProcessorCreation, EngineObjectsAre16ByteAligned)
{
    // Holds all eight objects at once. If each were freed before the next was made, the same
    // address could come back and be tested again.
    std::vector<std::unique_ptr<IProcessor>> processors;
    for (int i = 0; i < 8; ++i)
    {
        processors.emplace_back(CreateProcessorObject<StandInProcessor>());
        ASSERT_NE(processors.back(), nullptr);
        // SSE's aligned loads and stores need addresses that are multiples of 16.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(processors.back().get()) % 16, 0u);
    }
}
} // namespace
} // namespace Talvesk::Processor::Test
