// The controller's audio entry: bus arrangements, sample-rate handling, the host's block on its
// way through the mixer, soft clipper and silencing, in-place buffers, bad host input, the
// note-activity signal and the real-time rules of process.
// The states are the design's numbers: swap 0 idle, 1 requested, 2 taken, 3 released; mute 0 idle,
// 1 requested, 2 fading, 3 silent; render lock word 0 free, 1 audio thread, 2 another thread.
#include "ControllerAudioTestRig.h"

#include "basictools/math/ScopedFlushDenormals.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/TalveskProcessor/PlugInHandler.h"
#include "wrapperlib/src/TalveskProcessor/Rebufferizer.h"

#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace Talvesk::WrapperLib::AudioTest
{
namespace
{
TEST(ControllerAudioBusTest, AcceptsOnlyStereoFirstBuses)
{
    struct Case
    {
        int32 mInputs;
        SpeakerArrangement mInput;
        int32 mOutputs;
        SpeakerArrangement mOutput;
        tresult mExpected;
    };
    const Case cases[] = {
        {0, 0, 1, SpeakerArr::kStereo, kResultOk},
        {1, SpeakerArr::kStereo, 1, SpeakerArr::kStereo, kResultOk},
        {0, 0, 0, 0, kResultOk},
        {1, SpeakerArr::kMono, 1, SpeakerArr::kStereo, kResultFalse},
        {0, 0, 1, SpeakerArr::kMono, kResultFalse},
        {0, 0, 1, SpeakerArr::k51, kResultFalse},
        {1, SpeakerArr::kStereo, 1, SpeakerArr::k30Cine, kResultFalse},
        // Two other speakers are two speakers too.
        {0, 0, 1, SpeakerArr::kStereoSurround, kResultOk},
        {-1, 0, 1, SpeakerArr::kStereo, kResultFalse},
    };
    FakeAudioHost host;
    ControllerAudio audio(host);
    for (const Case& c : cases)
    {
        SpeakerArrangement in = c.mInput;
        SpeakerArrangement out = c.mOutput;
        EXPECT_EQ(audio.SetBusArrangements(&in, c.mInputs, &out, c.mOutputs), c.mExpected)
            << c.mInputs << " " << c.mInput << " " << c.mOutputs << " " << c.mOutput;
    }
    // A count without arrangements is refused, not read.
    EXPECT_EQ(audio.SetBusArrangements(nullptr, 1, nullptr, 0), kResultFalse);
}

TEST(ControllerAudioInitTest, DeclaresBusesAndNeedsTheCpuParameter)
{
    AudioRig rig;
    EXPECT_TRUE(rig.mInitResult);
    ASSERT_GE(rig.mHost.mBuses.size(), 2u);
    EXPECT_EQ(rig.mHost.mBuses[0].mName, u"Stereo Out");
    EXPECT_EQ(rig.mHost.mBuses[0].mArrangement, SpeakerArr::kStereo);
    EXPECT_EQ(rig.mHost.mBuses[1].mName, u"Midi In");
    EXPECT_EQ(rig.mHost.mBuses[1].mChannels, 16);
    // The mixer's DSP load (engine id -1) lands in "CPU"; other ids pass.
    EXPECT_EQ(rig.mAudio.MapEngineOutputId(0xFFFFFFFFu), std::optional<uint32_t>(kCpuId));
    EXPECT_EQ(rig.mAudio.MapEngineOutputId(5), std::optional<uint32_t>(5));

    FakeAudioHost host;
    host.mNames.erase("CPU");
    ControllerAudio audio(host);
    EXPECT_THROW(audio.InitProcessing(), std::out_of_range);
}

TEST(ControllerAudioInitTest, ActivationUnderTheAaxWrapperPulsesPanic)
{
    for (const bool aax : {false, true})
    {
        AudioRig rig;
        rig.mAudio.SetActive(false);
        rig.mHost.mAax = aax;
        const size_t before = rig.mHost.Writes().size();
        EXPECT_EQ(rig.mAudio.SetActive(true), kResultOk);
        const auto writes = rig.mHost.Writes();
        if (!aax)
        {
            EXPECT_EQ(writes.size(), before);
            continue;
        }
        ASSERT_EQ(writes.size(), before + 2);
        EXPECT_EQ(writes[before].mId, kPanicId);
        EXPECT_EQ(writes[before].mValue, 1.0f);
        EXPECT_EQ(writes[before + 1].mValue, 0.0f);
        EXPECT_EQ(writes[before + 1].mSource, 2u);
    }
}

TEST(ControllerAudioInitTest, LatencyIsTheEngineBaseLatencyPlusItsOwn)
{
    FakeAudioHost host;
    ControllerAudio bare(host);
    EXPECT_EQ(bare.GetLatencySamples(), 0u);
    AudioRig rig;
    // The fake engine's information block gives 32 samples and it adds none.
    EXPECT_EQ(rig.mAudio.GetLatencySamples(), 32u);
    rig.Manager().mActiveSlots[0].Reset();
    EXPECT_EQ(rig.mAudio.GetLatencySamples(), 0u);
}

TEST(ControllerAudioInitTest, SlotZeroLockIsGivenBackWhenInitialisationThrows)
{
    ProcessorDescriptors::Kill();
    ProcessorDescriptors::GetInstance()->AddDescriptor("x64\\kv_fake_processor_plain.dll", "P0",
                                                       true);
    FakeAudioHost host;
    host.mThrowOnRates = true; // thrown while slot 0's lock is held
    ControllerAudio audio(host);
    EXPECT_THROW(audio.InitProcessing(), std::runtime_error);
    ASSERT_NE(audio.GetPlugInsManager(), nullptr);
    EXPECT_EQ(audio.GetPlugInsManager()->mActiveSlotLocks[0].load(), 0u);
    audio.Teardown();
    ProcessorDescriptors::Kill();
}

TEST(ControllerAudioRateTest, RatesOutsideTheEngineRangeAreRefusedClampedSilencedAndReportedOnce)
{
    AudioRig rig;
    AudioRig::SetGain(rig.Manager().mActiveSlots[0], 0.5f);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double mRate;
        bool mSupported;
        float mClamped;
    };
    // The fake engine supports 44,100 to 384,000 Hz, both ends included.
    const Case cases[] = {
        {44100.0, true, 44100.0f},       {384000.0, true, 384000.0f},
        {43999.0, false, 44100.0f},      {22050.0, false, 44100.0f},
        {48000.0, true, 48000.0f},       {400000.0, false, 384000.0f},
        {384000.5, false, 384000.0f},    {std::nan(""), false, 44100.0f},
        {96000.0, true, 96000.0f},       {0.0, false, 44100.0f},
        {-48000.0, false, 44100.0f},     {1e12, false, 384000.0f},
        {inf, false, 384000.0f},         {-inf, false, 44100.0f},
        {1e300, false, 384000.0f},       {44099.99, false, 44100.0f},
        {48000.0, true, 48000.0f},
    };
    size_t expectedMessages = 0;
    bool wasSupported = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mRate);
        ProcessSetup setup{kRealtime, kSample32, 512, c.mRate};
        EXPECT_EQ(rig.mAudio.SetupProcessing(setup), c.mSupported ? kResultOk : kResultFalse);
        EXPECT_EQ(rig.mAudio.IsSampleRateSupported(), c.mSupported);
        // A refused setup is not taken as the processing setup.
        if (c.mSupported)
            EXPECT_EQ(rig.mAudio.GetProcessSetup().sampleRate, c.mRate);
        else
            EXPECT_NE(rig.mAudio.GetProcessSetup().sampleRate, c.mRate);
        // One popup per change into an unsupported rate.
        if (wasSupported && !c.mSupported)
            ++expectedMessages;
        wasSupported = c.mSupported;
        EXPECT_EQ(rig.mHost.Messages().size(), expectedMessages);
        // The engines run at the clamped rate: 5 ms and 2 s fades at that rate.
        EXPECT_FLOAT_EQ(rig.mAudio.GetMixerState().mFastFadeStep, 200.0f / c.mClamped);
        EXPECT_FLOAT_EQ(rig.mAudio.GetMixerState().mSlowFadeStep, 0.5f / c.mClamped);
        HostBlock block;
        EXPECT_EQ(rig.mAudio.Process(block.mData), kResultOk);
        EXPECT_EQ(block.Left(100), c.mSupported ? 0.5f : 0.0f);
    }
    for (const auto& [kind, argument] : rig.mHost.Messages())
    {
        EXPECT_EQ(kind, 4);
        EXPECT_EQ(argument, 3);
    }
    EXPECT_GT(rig.mHost.mPopupHides.load(), 0);

    // An unsupported sample size is reported but the rate is still handled.
    ProcessSetup doubles{kRealtime, kSample64, 512, 43000.0};
    EXPECT_EQ(rig.mAudio.SetupProcessing(doubles), kResultFalse);
    EXPECT_FALSE(rig.mAudio.IsSampleRateSupported());
    ProcessSetup doublesAtGoodRate{kRealtime, kSample64, 512, 48000.0};
    EXPECT_EQ(rig.mAudio.SetupProcessing(doublesAtGoodRate), kResultFalse);
    EXPECT_TRUE(rig.mAudio.IsSampleRateSupported());
}

TEST(ControllerAudioRateTest, OnlyTheStandaloneApplicationHintsItsBlockSizeBelow4096)
{
    AudioRig rig;
    const struct
    {
        bool mStandalone;
        int32_t mMaxBlock;
        std::optional<uint32_t> mHint;
    } cases[] = {
        {true, 1, 1u},         {true, 512, 512u},     {true, 4095, 4095u},
        {true, 4096, std::nullopt}, {true, 0, std::nullopt}, {true, -1, std::nullopt},
        {false, 512, std::nullopt}, {false, 4095, std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mMaxBlock) + (c.mStandalone ? " standalone" : " plug-in"));
        rig.mHost.mStandalone = c.mStandalone;
        rig.mAudio.SetupProcessing({kRealtime, kSample32, c.mMaxBlock, 48000.0});
        EXPECT_EQ(rig.Manager().mProcessingSetUp.mBlockSizeHint, c.mHint);
    }
}

// The block sizes a host may announce: 1 to 65,536 frames. Outside them setupProcessing is
// refused and the setup in force stays, rate included; the engines keep rendering.
TEST(ControllerAudioRateTest, BlockSizesOutsideOneTo65536AreRefusedAndChangeNothing)
{
    AudioRig rig;
    AudioRig::SetGain(rig.Manager().mActiveSlots[0], 0.5f);
    const struct
    {
        Steinberg::int32 mBlock;
        bool mTaken;
    } cases[] = {{1, true},   {512, true},   {65536, true},    {65537, false}, {0, false},
                 {-1, false}, {-512, false}, {1 << 30, false}, {65535, true},  {INT32_MIN, false}};
    Steinberg::int32 inForce = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mBlock);
        // Each case asks another rate: a refused one must not take it.
        const double rate = c.mTaken ? 48000.0 : 96000.0;
        ProcessSetup setup{kRealtime, kSample32, c.mBlock, rate};
        EXPECT_EQ(rig.mAudio.SetupProcessing(setup), c.mTaken ? kResultOk : kResultFalse);
        if (c.mTaken)
            inForce = c.mBlock;
        EXPECT_EQ(rig.mAudio.GetProcessSetup().maxSamplesPerBlock, inForce);
        EXPECT_EQ(rig.mAudio.GetProcessSetup().sampleRate, 48000.0);
        EXPECT_FLOAT_EQ(rig.mAudio.GetMixerState().mFastFadeStep, 200.0f / 48000.0f);
        HostBlock block;
        EXPECT_EQ(rig.mAudio.Process(block.mData), kResultOk);
        EXPECT_EQ(block.Left(100), 0.5f);
    }
}

TEST(ControllerAudioOutputTest, EveryOutputSamplePassesTheSoftClipper)
{
    AudioRig rig;
    const std::pair<float, float> cases[] = {
        {0.25f, 0.25f},      {2.5f, 2.5f},         {3.0f, 2.959458f}, {-3.0f, -2.959458f},
        {4.0f, 3.623178f},   {6.0f, 3.981072f},    {-6.0f, -3.981072f},
    };
    for (const auto& [gain, expected] : cases)
    {
        AudioRig::SetGain(rig.Manager().mActiveSlots[0], gain);
        HostBlock block;
        // The handler's rebuffering delays by one engine block: the second block is steady.
        ASSERT_EQ(rig.mAudio.Process(block.mData), kResultOk);
        ASSERT_EQ(rig.mAudio.Process(block.mData), kResultOk);
        for (size_t i : {size_t{0}, size_t{64}, size_t{127}})
        {
            EXPECT_NEAR(block.mOut[0][i], expected, 2e-6f) << gain << " at " << i;
            EXPECT_NEAR(block.mOut[1][i], expected, 2e-6f) << gain << " at " << i;
        }
    }
    // Before processing exists the host's own samples are clipped too.
    FakeAudioHost host;
    ControllerAudio bare(host);
    HostBlock block;
    std::fill(block.mOut[0].begin(), block.mOut[0].end(), 6.0f);
    host.mInitialized = false;
    EXPECT_EQ(bare.Process(block.mData), kResultOk);
    EXPECT_LE(std::fabs(block.Left(0)), 3.981072f);
}

TEST(ControllerAudioOutputTest, OutputsAreSilentWhenNothingCouldRender)
{
    struct Case
    {
        const char* mName;
        std::function<void(AudioRig&)> mArrange;
    };
    const Case cases[] = {
        {"controller not initialised", [](AudioRig& r) { r.mHost.mInitialized = false; }},
        {"slot 0 held by the message thread",
         [](AudioRig& r) { r.Manager().mActiveSlotLocks[0] = 2u; }},
        {"the message thread waiting for slot 0",
         [](AudioRig& r) { r.Manager().mActiveSlotWaiters[0] = 1u; }},
        {"slot 0's new engine waiting for the preset's values",
         [](AudioRig& r) { r.Manager().mActiveSlotHold[0] = 1u; }},
        {"no engine in slot 0", [](AudioRig& r) { r.Manager().mActiveSlots[0].Reset(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        AudioRig rig;
        AudioRig::SetGain(rig.Manager().mActiveSlots[0], 0.5f);
        c.mArrange(rig);
        HostBlock block;
        std::fill(block.mOut[0].begin(), block.mOut[0].end(), 0.7f);
        std::fill(block.mOut[1].begin(), block.mOut[1].end(), 0.7f);
        EXPECT_EQ(rig.mAudio.Process(block.mData), kResultOk);
        for (size_t i = 0; i < 128; ++i)
        {
            ASSERT_EQ(block.mOut[0][i], 0.0f) << i;
            ASSERT_EQ(block.mOut[1][i], 0.0f) << i;
        }
        // Outside the block nothing was touched.
        EXPECT_EQ(block.mOut[0][128], 0.7f);
        rig.Manager().mActiveSlotLocks[0] = 0u;
    }
    // Without processing objects the host's leftovers are not passed on either.
    FakeAudioHost host;
    ControllerAudio bare(host);
    HostBlock block;
    std::fill(block.mOut[0].begin(), block.mOut[0].end(), 0.7f);
    EXPECT_EQ(bare.Process(block.mData), kResultOk);
    EXPECT_EQ(block.Left(5), 0.0f);
}

TEST(ControllerAudioInputTest, InPlaceBuffersStillDeliverTheHostInput)
{
    AudioRig rig(1, 44100.0f, 2);
    HostBlock block;
    block.InPlace();
    float** table = block.mInBus.channelBuffers32;
    // Two blocks of distinct input through the same buffers; the engine's output is its input,
    // delayed by the handler's rebuffering.
    std::vector<float> sent[2];
    for (int b = 0; b < 2; ++b)
    {
        for (size_t i = 0; i < 128; ++i)
        {
            block.mOut[0][i] = 0.001f * static_cast<float>(b * 128 + i + 1);
            block.mOut[1][i] = -block.mOut[0][i];
        }
        sent[0].insert(sent[0].end(), block.mOut[0].begin(), block.mOut[0].begin() + 128);
        sent[1].insert(sent[1].end(), block.mOut[1].begin(), block.mOut[1].begin() + 128);
        ASSERT_EQ(rig.mAudio.Process(block.mData), kResultOk);
        EXPECT_EQ(block.mInBus.channelBuffers32, table);
    }
    size_t lag = 0;
    while (lag < 128 && block.mOut[0][0] != sent[0][128 - lag])
        ++lag;
    ASSERT_LT(lag, 128u) << "the engine never saw the input the host sent";
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < 128; ++i)
            ASSERT_FLOAT_EQ(block.mOut[c][i], sent[c][128 + i - lag]) << c << " " << i;

    // Longer than announced (512) and longer than the mixer renders at once: in slices, each
    // slice's input kept before its output is written.
    for (const int32_t frames : {1024, 4097, 10000})
    {
        SCOPED_TRACE(frames);
        HostBlock longer(frames);
        longer.InPlace();
        float** longTable = longer.mInBus.channelBuffers32;
        std::vector<float> input(static_cast<size_t>(frames));
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = 0.25f + 0.5f * static_cast<float>(i % 97) / 97.0f;
        std::copy(input.begin(), input.end(), longer.mOut[0].begin());
        ASSERT_EQ(rig.mAudio.Process(longer.mData), kResultOk);
        EXPECT_EQ(longer.mInBus.channelBuffers32, longTable);
        const auto last = static_cast<size_t>(frames) - 1;
        for (size_t i = lag; i < last; i += 61)
            ASSERT_FLOAT_EQ(longer.Left(i), input[i - lag]) << i;
        ASSERT_FLOAT_EQ(longer.Left(last), input[last - lag]);
    }
    // Not in place, the same length renders.
    HostBlock separate(1024);
    separate.WithInput();
    std::fill(separate.mIn[0].begin(), separate.mIn[0].end(), 0.25f);
    EXPECT_EQ(rig.mAudio.Process(separate.mData), kResultOk);
    EXPECT_FLOAT_EQ(separate.Left(1000), 0.25f);
}

// One render of inFrames frames in blocks of inBlock, with one "Gain" change at inChangeAt
// (none when negative).
std::vector<float> RenderWithGainChange(int32_t inFrames, int32_t inBlock, int32_t inChangeAt)
{
    AudioRig rig(1, 44100.0f, 2);
    ProcessSetup setup{kOffline, kSample32, inBlock, 44100.0};
    EXPECT_EQ(rig.mAudio.SetupProcessing(setup), kResultOk);
    AudioRig::SetGain(rig.Manager().mActiveSlots[0], 0.0f);
    std::vector<float> out;
    for (int32_t start = 0; start < inFrames; start += inBlock)
    {
        const int32_t frames = std::min(inBlock, inFrames - start);
        HostBlock block(frames);
        block.WithInput();
        for (int32_t i = 0; i < frames; ++i)
            block.mIn[0][static_cast<size_t>(i)] =
                0.001f * static_cast<float>((start + i) % 251);
        HostingFakes::FakeParameterChanges changes;
        if (inChangeAt >= start && inChangeAt < start + frames)
            changes.Add(GlobalParamId(0, 0), {{inChangeAt - start, 0.5}});
        block.mData.inputParameterChanges = &changes;
        block.mContext.projectTimeSamples = start;
        EXPECT_EQ(rig.mAudio.Process(block.mData), kResultOk);
        out.insert(out.end(), block.mOut[0].begin(), block.mOut[0].begin() + frames);
    }
    return out;
}

void ExpectSameRender(const std::vector<float>& inRender, const std::vector<float>& inReference)
{
    ASSERT_EQ(inRender.size(), inReference.size());
    for (size_t i = 0; i < inReference.size(); ++i)
        ASSERT_EQ(inRender[i], inReference[i]) << i;
}

TEST(ControllerAudioBlockTest, LongBlocksRenderAsShortOnes)
{
    constexpr int32_t kFrames = 3 * 8192;
    // The same input: every long block gives the 512-frame render sample for sample.
    const std::vector<float> reference = RenderWithGainChange(kFrames, 512, -1);
    ASSERT_EQ(reference.size(), static_cast<size_t>(kFrames));
    EXPECT_GT(*std::max_element(reference.begin(), reference.end()), 0.2f);
    for (const int32_t block : {4096, 4097, 8192, kFrames})
    {
        SCOPED_TRACE(block);
        ExpectSameRender(RenderWithGainChange(kFrames, block, -1), reference);
    }

    // A change inside the third slice (frame 9,000) reaches the engine in that slice, as it
    // would in a host block of 4,096 frames (the fake engine takes values per host block).
    constexpr int32_t kChangeAt = 9000;
    const std::vector<float> inSlices = RenderWithGainChange(kFrames, 4096, kChangeAt);
    EXPECT_LT(inSlices[8000], 0.3f);
    EXPECT_GT(inSlices[kChangeAt + 100], 0.5f);
    for (const int32_t block : {8192, kFrames})
    {
        SCOPED_TRACE(block);
        ExpectSameRender(RenderWithGainChange(kFrames, block, kChangeAt), inSlices);
    }
}

TEST(ControllerAudioInputTest, MalformedHostBlocksAreRefusedUntouched)
{
    AudioRig rig;
    AudioRig::SetGain(rig.Manager().mActiveSlots[0], 0.5f);
    struct Case
    {
        const char* mName;
        std::function<void(HostBlock&)> mBreak;
    };
    const Case cases[] = {
        {"negative sample count", [](HostBlock& b) { b.mData.numSamples = -1; }},
        {"64-bit samples", [](HostBlock& b) { b.mData.symbolicSampleSize = kSample64; }},
        {"outputs missing", [](HostBlock& b) { b.mData.outputs = nullptr; }},
        {"inputs missing",
         [](HostBlock& b)
         {
             b.mData.numInputs = 1;
             b.mData.inputs = nullptr;
         }},
        {"negative channel count", [](HostBlock& b) { b.mOutBus.numChannels = -2; }},
        {"channels without table", [](HostBlock& b) { b.mOutBus.channelBuffers32 = nullptr; }},
        {"input channels without table",
         [](HostBlock& b)
         {
             b.WithInput();
             b.mInBus.channelBuffers32 = nullptr;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        HostBlock block;
        std::fill(block.mOut[0].begin(), block.mOut[0].end(), 0.7f);
        c.mBreak(block);
        EXPECT_EQ(rig.mAudio.Process(block.mData), kResultFalse);
        EXPECT_EQ(block.Left(0), 0.7f);
    }
    // The next good block renders again, and the refusals are logged off the audio thread.
    Kelvane::TestSupport::LogCapture log;
    CLog::Get().SetCategoryLevel("process", eLogDebug);
    HostBlock block;
    EXPECT_EQ(rig.mAudio.Process(block.mData), kResultOk);
    EXPECT_EQ(block.Left(100), 0.5f);
    EXPECT_TRUE(log.Matching("invalid data refused").empty());
    rig.mAudio.PushEngineOutputsToParameters();
    EXPECT_FALSE(log.Matching("invalid data refused").empty());
}

TEST(ControllerAudioEventTest, NoteActivityReachesMidiEventOnTheMessageThreadOnce)
{
    AudioRig rig;
    HostingFakes::FakeEventList events;
    events.mEvents.push_back(HostingFakes::FakeEventList::Note(true, 60, 0.8f, 0, 3));
    events.mEvents.push_back(HostingFakes::FakeEventList::Note(false, 60, 0.0f, 0, 90));
    events.mEvents.push_back(HostingFakes::FakeEventList::Note(true, 64, 0.8f, 0, 100));
    HostBlock block;
    block.mData.inputEvents = &events;
    ASSERT_EQ(rig.mAudio.Process(block.mData), kResultOk);
    // Nothing is written from the audio thread.
    EXPECT_TRUE(rig.mHost.Writes().empty());
    rig.mAudio.PushEngineOutputsToParameters();
    auto writes = rig.mHost.Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].mId, kMidiEventId);
    EXPECT_EQ(writes[0].mValue, 1.0f);
    EXPECT_EQ(writes[0].mSource, 5u);

    // A block without notes signals nothing.
    Event controller{};
    controller.type = Event::kLegacyMIDICCOutEvent;
    events.mEvents = {controller};
    ASSERT_EQ(rig.mAudio.Process(block.mData), kResultOk);
    rig.mAudio.PushEngineOutputsToParameters();
    EXPECT_EQ(rig.mHost.Writes().size(), 1u);
}

TEST(ControllerAudioEventTest, EngineValuesReachParametersOnlyWhenTheyChange)
{
    AudioRig rig;
    const uint32_t gain = GlobalParamId(0, 0);
    rig.mHost.mFloats[gain] = 0.5f;
    ReadBackSet& set = rig.Manager().mReadBackRead[0];
    set.mEntriesA.clear();
    for (const float value : {0.5f, 0.75f})
    {
        ReadBackEntry entry;
        entry.mParameterId = 0;
        entry.mValue = ParamValue(value);
        set.mEntriesA.push_back(entry);
    }
    ReadBackEntry data;
    data.mParameterId = kInternalParamBit;
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    data.mValue = ParamValue::FromData(bytes, sizeof(bytes));
    set.mEntriesA.push_back(data);
    rig.mAudio.PushEngineOutputsToParameters();
    // The equal value sets nothing, the new one is set as coming from the engine, data always.
    const auto writes = rig.mHost.Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].mId, gain);
    EXPECT_FLOAT_EQ(writes[0].mValue, 0.75f);
    EXPECT_EQ(writes[0].mSource, 3u);
    ASSERT_EQ(rig.mHost.mDataWrites.size(), 1u);
    EXPECT_EQ(rig.mHost.mDataWrites[0].mId, GlobalParamId(0, kInternalParamBit));
    EXPECT_EQ(rig.mHost.mDataWrites[0].mValue, 5.0f);
}

// Records whether the host's event list is read with denormals flushed.
class FlushProbeEvents : public HostingFakes::FakeEventList
{
public:
    int32 PLUGIN_API getEventCount() override
    {
        ++mCalls;
        mAllFlushed = mAllFlushed && ScopedFlushDenormals::IsActive();
        return FakeEventList::getEventCount();
    }
    int mCalls = 0;
    bool mAllFlushed = true;
};

TEST(ControllerAudioRealTimeTest, ProcessAllocatesNothingAndFlushesDenormals)
{
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "the sanitiser owns operator new";
    AudioRig rig(1, 44100.0f, 2);
    rig.SetKind(2);
    // A denormal gain added to the (silent) input: flushed to zero while process runs.
    AudioRig::SetGain(rig.Manager().mActiveSlots[0], 1e-39f);
    rig.PrepareIncoming(0, 0.5f);
    FlushProbeEvents events;
    events.mEvents.push_back(HostingFakes::FakeEventList::Note(true, 60, 0.8f, 0, 3));
    HostBlock block;
    block.WithInput();
    HostBlock inPlace;
    inPlace.InPlace();
    // Longer than the mixer renders at once: cut into slices, the events with them. (A
    // parameter change would make the fake engine's journal grow.)
    HostBlock longer(10000);
    longer.InPlace();
    HostingFakes::FakeParameterChanges noChanges;
    longer.mData.inputEvents = &events;
    longer.mData.inputParameterChanges = &noChanges;
    block.mData.inputEvents = &events;
    // Warm-up: first blocks may size lazily grown host-side structures.
    rig.mAudio.Process(block.mData);
    rig.mAudio.Process(longer.mData);
    const bool flushedBefore = ScopedFlushDenormals::IsActive();

    std::thread loader([&] { rig.mAudio.SwapAllEngines({kInstrument, 0, 0}, false); });
    size_t allocations = 0;
    for (int b = 0; b < 400 || rig.mAudio.GetSwapState(0) == 1;
         ++b)
    {
        Talvesk::Test::ScopedAllocationCheck check;
        rig.mAudio.Process(b % 3 == 0 ? block.mData : b % 3 == 1 ? inPlace.mData : longer.mData);
        allocations += check.Count();
    }
    loader.join();
    EXPECT_EQ(allocations, 0u);
    // Flushed for the whole call (also where the mixer reads the host's events), restored after.
    EXPECT_GT(events.mCalls, 0);
    EXPECT_TRUE(events.mAllFlushed);
    EXPECT_EQ(ScopedFlushDenormals::IsActive(), flushedBefore);
    for (size_t i = 0; i < 128; ++i)
        ASSERT_NE(std::fpclassify(block.mOut[0][i]), FP_SUBNORMAL) << i;
}

#if TALVESK_HAS_MXCSR
// Whatever mode the host runs with (a scope skips the load when it already flushes), the scope
// flushes inside, also nested, and leaves exactly the host's register, even after code inside
// changed it.
TEST(ControllerAudioRealTimeTest, FlushScopeRestoresEveryCallersMode)
{
    const unsigned int original = _mm_getcsr();
    const unsigned int kFtz = 0x8000u, kDaz = 0x0040u, kRoundDown = 0x2000u;
    for (const unsigned int flags : {0u, kFtz, kDaz, kFtz | kDaz, kFtz | kDaz | kRoundDown})
    {
        const unsigned int caller = (original & ~(kFtz | kDaz | 0x6000u)) | flags;
        _mm_setcsr(caller);
        {
            const ScopedFlushDenormals outer;
            EXPECT_TRUE(ScopedFlushDenormals::IsActive()) << flags;
            {
                const ScopedFlushDenormals inner;
                EXPECT_TRUE(ScopedFlushDenormals::IsActive()) << flags;
                _mm_setcsr(caller & ~(kFtz | kDaz)); // code inside drops the mode
            }
            EXPECT_TRUE(ScopedFlushDenormals::IsActive()) << flags;
            EXPECT_EQ(_mm_getcsr() & kRoundDown, caller & kRoundDown) << flags;
        }
        EXPECT_EQ(_mm_getcsr(), caller) << flags;
    }
    _mm_setcsr(original);
}
#endif

TEST(ControllerAudioParameterTest, ParameterOnlyBlocksReachEveryFreeSlotWithoutRendering)
{
    AudioRig rig(3);
    PlugInsManager& manager = rig.Manager();
    // Slot 2 is held by the message thread.
    manager.mActiveSlotLocks[2] = 2u;
    HostingFakes::FakeParameterChanges changes;
    changes.Add(GlobalParamId(0, 0), {{0, 0.25}});
    changes.Add(GlobalParamId(1, 0), {{0, 0.5}});
    changes.Add(GlobalParamId(2, 0), {{0, 0.75}});
    auto blocks = [&](uint32_t inSlot)
    {
        return static_cast<HostingFakes::FakeEngine*>(manager.mActiveSlots[inSlot].mHandler->GetEngine())
            ->GetBlocks();
    };
    const uint64_t rendered = blocks(0);
    HostBlock block(0);
    block.mData.inputParameterChanges = &changes;
    std::fill(block.mOut[0].begin(), block.mOut[0].end(), 0.7f);
    EXPECT_EQ(rig.mAudio.Process(block.mData), kResultOk);
    EXPECT_EQ(blocks(0), rendered);
    EXPECT_EQ(block.Left(0), 0.7f);
    EXPECT_EQ(rig.mJournal.Count("set Gain 0.250"), 1u);
    EXPECT_EQ(rig.mJournal.Count("set Gain 0.500"), 1u);
    EXPECT_EQ(rig.mJournal.Count("set Gain 0.750"), 0u);
    // Every word taken is given back; the message thread's is left alone.
    EXPECT_EQ(manager.mActiveSlotLocks[0].load(), 0u);
    EXPECT_EQ(manager.mActiveSlotLocks[1].load(), 0u);
    EXPECT_EQ(manager.mActiveSlotLocks[2].load(), 2u);
    manager.mActiveSlotLocks[2] = 0u;
}

// A host's program change is the controller's business (it selects the program): on the audio
// thread it only travels to the controller's ring, never towards the engine, so nothing there
// logs or allocates for it.
TEST(ControllerAudioProgramChangeTest, ProgramChangesGoToTheControllerWithoutLogOrAllocation)
{
    ParameterDescriptor program;
    program.mName = "VST_ProgramChange_0";
    program.mHostFlags = kHostProgramChange;
    program.mFlags = kParamIgnoreOnLoad;
    program.mTarget = kTargetNotTransmitted;
    program.mDefaultValue.SetFloat(0.f);
    // Built before the rig asks for its own table, so that the rig's instrument has it too.
    HostingFakes::SharedTable(kInstrument, {HostingFakes::BoundParameter("Gain", 0), program}, {});
    AudioRig rig;
    const uint32_t programId = GlobalParamId(0, 1);
    Kelvane::TestSupport::LogCapture log;
    auto& received = rig.mHost.mModifier.mFromEngine;
    auto drain = [&] { rig.mAudio.GetProcessDataManager()->timerCallback(); };

    // The first block (it also sizes lazily grown host-side structures): slot 0 is polled
    // before its record renders, and the change reaches the controller once all the same.
    HostingFakes::FakeParameterChanges first;
    first.Add(programId, {{0, 5.0 / 127.0}});
    HostBlock block;
    block.mData.inputParameterChanges = &first;
    ASSERT_EQ(rig.mAudio.Process(block.mData), kResultOk);
    drain();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, programId);
    EXPECT_FLOAT_EQ(received[0].second, 5.0f / 127.0f);
    received.clear();

    HostingFakes::FakeParameterChanges second;
    second.Add(programId, {{10, 9.0 / 127.0}});
    block.mData.inputParameterChanges = &second;
    size_t allocations = 0;
    {
        Talvesk::Test::ScopedAllocationCheck check;
        EXPECT_EQ(rig.mAudio.Process(block.mData), kResultOk);
        allocations = check.Count();
    }
    if (Talvesk::Test::AllocationCountingAvailable())
    {
        EXPECT_EQ(allocations, 0u);
    }
    drain();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, programId);
    EXPECT_FLOAT_EQ(received[0].second, 9.0f / 127.0f);
    // Nothing of it reached the engine, and nothing was logged on either thread.
    EXPECT_EQ(rig.mJournal.Count("set "), 0u);
    EXPECT_TRUE(log.Matching("VST_ProgramChange_0").empty());
    EXPECT_TRUE(log.Matching("CreateParameterPacket").empty());
}
} // namespace
} // namespace Talvesk::WrapperLib::AudioTest

namespace Talvesk::WrapperLib::AudioTest
{
TEST(ControllerAudioProcessorTest, APartSlotsEngineIsPreloadedForItsProcessorAndReleased)
{
    AudioRig rig(2);
    PluginSlot& part = rig.Manager().mActiveSlots[1];
    rig.mAudio.ReleaseSlotEngine(1);
    ASSERT_FALSE(part.HasHandler());
    EXPECT_EQ(rig.mAudio.GetEngineInstrument(1), 0u);
    struct Step
    {
        const char* mName;
        int32_t mProcessor; // the processor the host names for the instrument
        uint32_t mInstrument;
        bool mNeedsPreload;
        bool mPreload;
        int32_t mEngineProcessor;
    };
    const Step steps[] = {
        {"an empty slot needs no engine", -1, 0, false, false, -1},
        {"an instrument needs one", 1, kInstrument, true, true, 1},
        {"the same processor keeps it", 1, kInstrument, false, false, 1},
        {"another processor replaces it", 0, kInstrument, true, true, 0},
        {"emptied, the engine must go", -1, 0, true, false, 0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.mName);
        rig.mHost.mProcessorForSwaps = step.mProcessor;
        EXPECT_EQ(rig.mAudio.NeedsEnginePreload(1, step.mInstrument), step.mNeedsPreload);
        if (step.mPreload)
        {
            rig.mAudio.ReleaseSlotEngine(1);
            rig.mAudio.PreloadSlotEngine(1, step.mInstrument);
        }
        const bool held = step.mEngineProcessor != -1;
        ASSERT_EQ(part.HasHandler(), held);
        if (held)
        {
            EXPECT_EQ(part.mProcessorId, step.mEngineProcessor);
        }
        EXPECT_EQ(rig.mAudio.GetEngineInstrument(1), held ? kInstrument : 0u);
    }
    rig.mAudio.ReleaseSlotEngine(1);
    EXPECT_FALSE(part.HasHandler());
    EXPECT_EQ(rig.mAudio.GetEngineInstrument(1), 0u);
    EXPECT_EQ(rig.Manager().mActiveSlotLocks[1].load(), 0u) << "the slot's lock is given back";
    // Slots the manager does not hold are left alone.
    EXPECT_FALSE(rig.mAudio.NeedsEnginePreload(2, kInstrument));
    rig.mAudio.PreloadSlotEngine(2, kInstrument);
}

TEST(ControllerAudioProcessorTest, SlotZeroTakesTheMainProcessorAndPartsTheOneTheirLibraryPathNames)
{
    ProcessorDescriptors descriptors;
    ASSERT_TRUE(descriptors.AddDescriptor("x64\\Other Synth.dll", "other", false));
    ASSERT_TRUE(descriptors.AddDescriptor("x64\\Kelvane V.dll", "kelvane", true));
    ASSERT_TRUE(descriptors.AddDescriptor("x64\\Lead Part.dll", "lead", false));
    Kelvane::TestSupport::LogCapture log;
    struct Case
    {
        uint32_t mSlot;
        const char* mFullName;
        int32_t mProcessor;
        bool mLogged;
    };
    const Case cases[] = {
        {0, "Lead Part", 1, false},    // slot 0: the main processor, whatever the name
        {1, "Lead Part", 2, false},    // the first library path that holds the name
        {2, "Other Synth", 0, false},
        {1, "Missing Synth", -1, true}, // none: the default descriptor's, logged
        {2, "", -1, false},            // an empty part renders nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mFullName);
        const size_t before =
            log.Matching("The processor fullname has not been found in any libpath xml tags for ")
                .size();
        EXPECT_EQ(ControllerAudio::ChooseProcessor(descriptors, c.mSlot, c.mFullName),
                  c.mProcessor);
        const size_t after =
            log.Matching("The processor fullname has not been found in any libpath xml tags for ")
                .size();
        EXPECT_EQ(after > before, c.mLogged);
    }
    // Without a main processor slot 0 takes the default one and says so.
    ProcessorDescriptors noMain;
    ASSERT_TRUE(noMain.AddDescriptor("x64\\Lead Part.dll", "lead", false));
    EXPECT_EQ(ControllerAudio::ChooseProcessor(noMain, 0, "Lead Part"), -1);
    EXPECT_FALSE(log.Matching("ProcessorDescriptors: main processor not found.").empty());
}
} // namespace Talvesk::WrapperLib::AudioTest

namespace Talvesk::WrapperLib::AudioTest
{
// Quiet calls: a call after a fully quiet one that finds nothing changed goes straight to the
// mixer. Long idle stretches broken by each kind of change must leave the output and every
// record a later call or a reader sees exactly as the whole way leaves them.
namespace QuietCalls
{
enum class Change
{
    kNote,
    kHostParameter,
    kMessageThreadParameter,
    kEngineParameter,
    kUiNote,
    kOtherBuffers,
    kOneChannel,
    kBlockLength,
    kTransportStart,
    kTempo,
    kSetup,
    kActivity,
    kFadeRequest,
    // A data write from the message thread that the engine answers with a message.
    kEngineReply,
    // Not a change: the engine sends MIDI out all along while its audio stays silent.
    kEngineMidiOut,
    // Not a change: the engine reports an output parameter now and then, its audio silent.
    kEngineParameterOut,
};

struct Case
{
    const char* mName;
    Change mChange;
};

struct Render
{
    std::vector<float> mAudio;
    std::vector<std::vector<double>> mRecords;
    uint64_t mQuietCalls = 0;
    // Calls the steady call answered itself (not kNotImplemented).
    uint64_t mSteadyCalls = 0;
    // Engine blocks the handler owed just before the change's first call, and at most.
    uint32_t mOwedAtChange = 0;
    uint32_t mMostOwed = 0;
    // Engine blocks the handler owed before each call.
    std::vector<uint32_t> mOwed;
    // Events the host's output list received.
    size_t mSent = 0;
    // Messages of the engine that reached the controller's queue.
    size_t mMessages = 0;
    // Engine parameter reports that reached the controller's queue (not the load report).
    size_t mReports = 0;
};

constexpr int kBlocks = 150;
// Long idle before the change, a stretch with it, then long idle again.
constexpr int kChangeAt = 60;
constexpr int kChangeEnds = 70;

// The engine's own quiet runs, and whether the handler may owe them.
struct Owing
{
    bool mQuietBlocks = false;
    bool mOwe = true;
    int mChangeAt = kChangeAt;
    int mBlocks = kBlocks;
};

// How the calls reach the audio side: process alone, or as a wrapper that drives process itself
// does (the VST2 entry): a block that repeats the last one while it ended steady goes to the
// steady call first, and to process when that declines it.
enum class Way
{
    kProcess,
    kSteadyFirst,
};

// What a wrapper vouches for when it takes the steady call: the same record, length and
// channel table, no event or parameter change, and the transport as before but for its sample
// positions.
struct Vouching
{
    int32_t mSamples = -1;
    float** mChannels = nullptr;
    int32_t mChannelCount = 0;
    uint32_t mState = 0;
    double mTempo = 0.0;
    double mMusic = 0.0;

    bool Repeats(const ProcessData& inData) const
    {
        const ProcessContext& context = *inData.processContext;
        return inData.numSamples == mSamples && inData.outputs[0].channelBuffers32 == mChannels &&
               inData.outputs[0].numChannels == mChannelCount &&
               inData.inputParameterChanges->getParameterCount() == 0 &&
               inData.inputEvents->getEventCount() == 0 && context.state == mState &&
               context.tempo == mTempo && context.projectTimeMusic == mMusic;
    }
    void Note(const ProcessData& inData)
    {
        mSamples = inData.numSamples;
        mChannels = inData.outputs[0].channelBuffers32;
        mChannelCount = inData.outputs[0].numChannels;
        mState = inData.processContext->state;
        mTempo = inData.processContext->tempo;
        mMusic = inData.processContext->projectTimeMusic;
    }
};

// inOther's output and every block's record are the whole way's (inWhole's).
void ExpectSameAsWholeWay(const Render& inOther, const Render& inWhole)
{
    ASSERT_EQ(inOther.mAudio.size(), inWhole.mAudio.size());
    EXPECT_TRUE(std::equal(inOther.mAudio.begin(), inOther.mAudio.end(), inWhole.mAudio.begin()))
        << "output differs";
    ASSERT_EQ(inOther.mRecords.size(), inWhole.mRecords.size());
    for (size_t b = 0; b < inWhole.mRecords.size(); ++b)
    {
        ASSERT_EQ(inOther.mRecords[b], inWhole.mRecords[b]) << "block " << b;
    }
}

// inGain, when not 0, is written by the host in the first block: the engine then sounds
// until a change takes the gain back.
Render RenderWith(Change inChange, int32_t inBlock, bool inQuietCalls, Owing inOwing = {},
                  Way inWay = Way::kProcess, double inGain = 0.0)
{
    HostingFakes::FakeEngineConfig engine;
    engine.mReportSilence = true;
    engine.mQuietBlocks = inOwing.mQuietBlocks;
    // Not a multiple of the host blocks' engine blocks: the notes fall on every kind of call.
    engine.mMidiOutEvery = inChange == Change::kEngineMidiOut ? 7 : 0;
    engine.mRepliesToDataWrites = inChange == Change::kEngineReply;
    // Every few blocks, so that some fall in host blocks that run no engine block of their own.
    engine.mParamOutEvery = inChange == Change::kEngineParameterOut ? 11 : 0;
    AudioRig rig(1, 44100.0f, 0, engine);
    rig.mAudio.SetQuietCalls(inQuietCalls);
    rig.mAudio.SetSwapWaitLimitsMs(0, 0);
    PlugInsManager& manager = rig.Manager();
    ProcessDataManager::SlotQueues& queues = rig.mAudio.GetProcessDataManager()->GetQueues(0);
    PlugInHandler& handler = *manager.mActiveSlots[0].mHandler;
    handler.SetOwedQuietBlocks(inOwing.mOwe);
    const auto& fake = *static_cast<HostingFakes::FakeEngine*>(handler.GetEngine());
    const int changeAt = inOwing.mChangeAt;
    const int changeEnds = changeAt + (kChangeEnds - kChangeAt);
    HostBlock block(4096);
    HostBlock other(4096);
    block.mContext.state = ProcessContext::kTempoValid;
    block.mContext.tempo = 120.0;
    Render out;
    Vouching vouching;
    for (int b = 0; b < inOwing.mBlocks; ++b)
    {
        const bool changing = b >= changeAt && b < changeEnds;
        ProcessData& data = block.mData;
        int32_t n = inBlock;
        if (inChange == Change::kBlockLength && changing)
            n = std::max(1, inBlock - 37);
        data.numSamples = n;
        const int32_t odd = std::min((n / 3) | 1, n - 1);
        HostingFakes::FakeParameterChanges changes;
        HostingFakes::FakeEventList events;
        HostingFakes::FakeEventList sent;
        data.inputParameterChanges = &changes;
        data.inputEvents = &events;
        data.outputEvents = inChange == Change::kEngineMidiOut ? &sent : nullptr;
        const bool starts = b == changeAt;
        const bool ends = b == changeEnds;
        if (starts)
            out.mOwedAtChange = handler.GetOwedBlocks();
        out.mOwed.push_back(handler.GetOwedBlocks());
        if (b == 0 && inGain != 0.0)
            changes.Add(GlobalParamId(0, 0), {{0, inGain}});
        switch (inChange)
        {
        case Change::kNote:
            if (starts || ends)
                events.mEvents = {HostingFakes::FakeEventList::Note(starts, 60, 0.5f, 0, odd)};
            break;
        case Change::kHostParameter:
            if (starts || ends)
                changes.Add(GlobalParamId(0, 0), {{odd, starts ? 0.25 : 0.0}});
            break;
        case Change::kMessageThreadParameter:
            if (starts || ends)
                queues.mParamInputQueue.Push({kInstrument, 0, starts ? 0.25f : 0.0f});
            break;
        case Change::kEngineParameter:
            if (starts || ends)
                queues.mEngineParamQueue.Push({0, starts ? 0.375f : 0.0f,
                                               static_cast<uint32_t>(odd)});
            break;
        case Change::kUiNote:
            if (starts || ends)
                queues.mUiNoteQueue.Push(
                    {static_cast<uint8_t>(starts ? 0x90 : 0x80), 64, 100, 0, 0,
                     static_cast<uint32_t>(odd)});
            break;
        case Change::kOtherBuffers:
            block.mOutBus.channelBuffers32 = changing ? other.mOutPointers : block.mOutPointers;
            break;
        case Change::kOneChannel:
            block.mOutBus.numChannels = changing ? 1 : 2;
            break;
        case Change::kBlockLength:
            break;
        case Change::kTransportStart:
            block.mContext.state = ProcessContext::kTempoValid |
                                   ProcessContext::kProjectTimeMusicValid |
                                   (changing ? ProcessContext::kPlaying : 0);
            if (changing)
                block.mContext.projectTimeMusic += 0.125;
            break;
        case Change::kTempo:
            if (starts)
                block.mContext.tempo = 97.0;
            break;
        case Change::kSetup:
            if (starts)
                rig.mAudio.SetupProcessing({kRealtime, kSample32, 512, 48000.0});
            break;
        case Change::kActivity:
            if (starts)
            {
                rig.mAudio.SetActive(false);
                rig.mAudio.SetActive(true);
            }
            break;
        case Change::kFadeRequest:
            if (starts)
                rig.mAudio.FadeOutSlot(0);
            if (ends)
                rig.mAudio.ClearFadeMark(0);
            break;
        case Change::kEngineReply:
            if (starts || ends)
            {
                const uint8_t bytes[] = {static_cast<uint8_t>(starts ? 1 : 2), 7, 9};
                int32_t size = sizeof(bytes);
                handler.SetParameterData(0, bytes, size);
            }
            break;
        case Change::kEngineMidiOut:
        case Change::kEngineParameterOut:
            break;
        }
        // Leftovers of the other buffers must not pass for this block's output.
        for (auto* host : {&block, &other})
            for (auto& channel : host->mOut)
                std::fill(channel.begin(), channel.end(), -1.0f);
        tresult result = kNotImplemented;
        if (inWay == Way::kSteadyFirst && rig.mAudio.IsSteady() && vouching.Repeats(data))
            result = rig.mAudio.ProcessSteady(data);
        if (result != kNotImplemented)
            ++out.mSteadyCalls;
        else
            result = rig.mAudio.Process(data);
        vouching.Note(data);
        out.mMostOwed = std::max(out.mMostOwed, handler.GetOwedBlocks());
        block.mContext.projectTimeSamples += n;
        float* const* written = block.mOutBus.channelBuffers32;
        for (int32_t c = 0; c < block.mOutBus.numChannels; ++c)
            out.mAudio.insert(out.mAudio.end(), written[c], written[c] + n);
        float gain = -1.0f;
        handler.GetParameterValue(0, gain);
        const MixerState& state = rig.mAudio.GetMixerState();
        std::vector<double> record = {
            static_cast<double>(result),
            // Owed blocks count as run: the whole way has run them.
            static_cast<double>(fake.GetBlocks() + handler.GetOwedBlocks()),
            static_cast<double>(rig.mAudio.GetMixer()->IsOutputKnownSilent()),
            static_cast<double>(rig.mAudio.GetMixer()->IsRecordActive(0)),
            static_cast<double>(rig.mAudio.GetMuteState(0)),
            static_cast<double>(rig.mAudio.IsTransitionActive()),
            static_cast<double>(state.mFadeKind[0]),
            static_cast<double>(state.mFadeGain[0]),
            static_cast<double>(state.mSlotReady[0]),
            static_cast<double>(state.mSlotLoading[0]),
            static_cast<double>(manager.mActiveSlotLocks[0].load()),
            static_cast<double>(handler.GetRebufferizer().GetEngineBlocksThisHostBlock()),
            static_cast<double>(handler.GetRebufferizer().GetFill()),
            static_cast<double>(handler.GetRebufferizer().GetBlockCounter()),
            static_cast<double>(handler.GetRebufferizer().GetHistoryFloor()),
            static_cast<double>(handler.GetRebufferizer().IsHostBlockSilent()),
            static_cast<double>(rig.mAudio.GetProcessDataManager()->GetHeldNoteCount(0)),
            static_cast<double>(gain),
            // The transport the engine rendered its last block with.
            static_cast<double>(fake.GetSeenTransport().tempo),
            static_cast<double>(fake.GetSeenTransport().playing),
            static_cast<double>(fake.GetSeenTransport().sampleRate),
            static_cast<double>(fake.GetSeenSongPosition())};
        // What reached the host's output events, in order.
        out.mSent += sent.mEvents.size();
        for (const Event& event : sent.mEvents)
        {
            const bool on = event.type == Event::kNoteOnEvent;
            record.insert(record.end(),
                          {static_cast<double>(event.type), static_cast<double>(event.sampleOffset),
                           static_cast<double>(on ? event.noteOn.pitch : event.noteOff.pitch),
                           static_cast<double>(on ? event.noteOn.velocity
                                                  : event.noteOff.velocity)});
        }
        // The engine's messages, by parameter, size and first byte.
        ProcessDataManager::MessageOutput message{};
        for (; queues.mMessageOutputQueue.Pop(message); ++out.mMessages)
            record.insert(record.end(), {static_cast<double>(message.mParameterId),
                                         static_cast<double>(message.mSize),
                                         message.mSize > 0 ? static_cast<double>(message.mData[0])
                                                           : -1.0});
        // The load report's value is a time: only its place is compared.
        Processor::ParameterPacket packet;
        while (queues.mParamOutputQueue.Pop(packet))
        {
            record.push_back(packet.id == Processor::kInvalidId ? -1.0 : static_cast<double>(packet.value));
            out.mReports += packet.id == Processor::kInvalidId ? 0 : 1;
        }
        out.mRecords.push_back(record);
    }
    block.mOutBus.channelBuffers32 = block.mOutPointers;
    block.mOutBus.numChannels = 2;
    out.mQuietCalls = rig.mAudio.GetQuietCallCount();
    return out;
}

// Every kind of change that must end an idle stretch.
const Case kChanges[] = {
    {"note", Change::kNote},
    {"host parameter", Change::kHostParameter},
    {"message-thread parameter write", Change::kMessageThreadParameter},
    {"engine parameter (preset load)", Change::kEngineParameter},
    {"editor note", Change::kUiNote},
    {"other host buffers", Change::kOtherBuffers},
    {"one channel", Change::kOneChannel},
    {"block length", Change::kBlockLength},
    {"transport start", Change::kTransportStart},
    {"tempo", Change::kTempo},
    {"processing set-up", Change::kSetup},
    {"activity", Change::kActivity},
    {"fade request", Change::kFadeRequest},
    {"engine reply to a data write", Change::kEngineReply},
    {"engine MIDI out while silent", Change::kEngineMidiOut},
    {"engine output parameter while silent", Change::kEngineParameterOut},
};

TEST(ControllerAudioQuietCallTest, IdleStretchesBrokenByEachChangeRenderAsTheWholeWay)
{
    for (const int32_t hostBlock : {1, 64, 100, 128, 512})
        for (const Case& c : kChanges)
        {
            SCOPED_TRACE(testing::Message() << c.mName << ", blocks of " << hostBlock);
            const Render whole = RenderWith(c.mChange, hostBlock, false);
            const Render quiet = RenderWith(c.mChange, hostBlock, true);
            // As a wrapper drives it that vouches for the blocks repeating the last one.
            const Render steady = RenderWith(c.mChange, hostBlock, true, {}, Way::kSteadyFirst);
            EXPECT_EQ(whole.mQuietCalls, 0u);
            EXPECT_EQ(quiet.mSteadyCalls, 0u);
            // A 7th of the engine blocks sends a note (a block of 1 frame has a block of its own).
            if (c.mChange == Change::kEngineMidiOut)
            {
                EXPECT_GE(whole.mSent, static_cast<size_t>(kBlocks * hostBlock / 32 / 7))
                    << "the engine's notes reach the host";
            }
            if (c.mChange == Change::kEngineReply)
            {
                EXPECT_EQ(whole.mMessages, 2u) << "both replies reach the controller";
            }
            // An 11th of the engine blocks reports a parameter.
            if (c.mChange == Change::kEngineParameterOut)
            {
                EXPECT_GE(whole.mReports, static_cast<size_t>(kBlocks * hostBlock / 32 / 11))
                    << "the engine's reports reach the controller";
            }
            // Most of the idle calls took the quiet way; with MIDI out or reports, the calls after
            // one without them (none when every call brings some).
            const bool speaks = c.mChange == Change::kEngineMidiOut ||
                                c.mChange == Change::kEngineParameterOut;
            const uint64_t mostQuiet = !speaks ? kBlocks / 2
                                       : hostBlock <= 128 ? kBlocks / 8
                                                          : 0;
            if (mostQuiet > 0)
            {
                EXPECT_GT(quiet.mQuietCalls, mostQuiet);
                EXPECT_GT(steady.mSteadyCalls, mostQuiet);
            }
            for (const Render* other : {&quiet, &steady})
            {
                SCOPED_TRACE(other == &quiet ? "quiet calls" : "steady calls");
                ASSERT_NO_FATAL_FAILURE(ExpectSameAsWholeWay(*other, whole));
            }
        }
}

TEST(ControllerAudioQuietCallTest, SoundingStretchesTakeTheSteadyCallUntilEachChange)
{
    // An engine that sounds from the first block on opens no quiet call, but a wrapper that
    // vouches for its blocks repeating the last one takes the steady call; every change must
    // shut it, so that the output and the records stay those of the whole way.
    for (const int32_t hostBlock : {1, 64, 100, 128, 512})
        for (const Case& c : kChanges)
        {
            SCOPED_TRACE(testing::Message() << c.mName << ", blocks of " << hostBlock);
            const Render whole = RenderWith(c.mChange, hostBlock, false, {}, Way::kProcess, 0.5);
            const Render steady =
                RenderWith(c.mChange, hostBlock, true, {}, Way::kSteadyFirst, 0.5);
            // Sounding just before the change (past the engine block's delay), every sample.
            const size_t frames = static_cast<size_t>(hostBlock) * 2;
            ASSERT_GT(whole.mAudio.size(), kChangeAt * frames);
            EXPECT_TRUE(std::all_of(whole.mAudio.begin() + (kChangeAt - 8) * frames,
                                    whole.mAudio.begin() + kChangeAt * frames,
                                    [](float inSample) { return inSample != 0.0f; }))
                << "the engine sounds";
            const bool speaks = c.mChange == Change::kEngineMidiOut ||
                                c.mChange == Change::kEngineParameterOut;
            const uint64_t mostSteady = !speaks ? kBlocks / 2
                                        : hostBlock <= 128 ? kBlocks / 8
                                                           : 0;
            if (mostSteady > 0)
            {
                EXPECT_GT(steady.mSteadyCalls, mostSteady);
            }
            ASSERT_NO_FATAL_FAILURE(ExpectSameAsWholeWay(steady, whole));
        }
}

TEST(ControllerAudioQuietCallTest, OwedEngineBlocksSettleBeforeEachChangeAsTheWholeWay)
{
    // The engine's quiet runs on an idle record are owed, up to 256 engine blocks, and run
    // before anything else reaches the engine. Every change comes after each debt a cycle of
    // owing goes through (one call's blocks, several calls', the bound) and must leave the
    // output and the records as the whole way does, with nothing owed and no quiet call.
    // The calls where a change meets those debts are read off an idle render: a change at
    // every call of the cycle is twenty times the work, which outlasts CTest's limit under the
    // thread checker on a busy machine.
    constexpr uint32_t kBound = 256;
    constexpr uint32_t kEngineBlock = 32;
    for (const int32_t hostBlock : {64, 100, 128, 512})
    {
        // Blocks one call owes at most; a cycle of owing lasts at most kBound / fewest + 1
        // calls, the fewest engine blocks a call completes being hostBlock / kEngineBlock.
        const uint32_t perCall = static_cast<uint32_t>(hostBlock) / kEngineBlock + 1;
        const int cycle = static_cast<int>(kBound / (static_cast<uint32_t>(hostBlock) / kEngineBlock)) + 2;
        // Idle as long again after the last change, for the steady calls to return.
        const int blocks = 40 + cycle + 40;
        // The first call from block 40 on that owes the bound's debt, in a render without a
        // change; the calls after it owe one call's blocks, then several calls'.
        const Render idle = RenderWith(Change::kNote, hostBlock, true, {true, true, blocks, blocks});
        int atBound = 40;
        while (atBound < 40 + cycle && idle.mOwed[static_cast<size_t>(atBound)] <= kBound - perCall)
            ++atBound;
        ASSERT_LT(atBound, 40 + cycle - 2) << "blocks of " << hostBlock << ": no debt at the bound";
        for (const Case& c : kChanges)
        {
            // Blocks are owed only on an engine whose quiet runs repeat, which MIDI out and
            // parameter reports break.
            if (c.mChange == Change::kEngineMidiOut || c.mChange == Change::kEngineParameterOut)
                continue;
            bool one = false;
            bool several = false;
            bool bound = false;
            for (const int changeAt : {atBound - 1, atBound, atBound + 1, atBound + 2})
            {
                SCOPED_TRACE(testing::Message() << c.mName << ", blocks of " << hostBlock
                                                << ", change at " << changeAt);
                const Render whole =
                    RenderWith(c.mChange, hostBlock, false, {true, false, changeAt, blocks});
                const Render owed =
                    RenderWith(c.mChange, hostBlock, true, {true, true, changeAt, blocks});
                const Render steady = RenderWith(c.mChange, hostBlock, true,
                                                 {true, true, changeAt, blocks}, Way::kSteadyFirst);
                EXPECT_EQ(whole.mMostOwed, 0u);
                for (const Render* other : {&owed, &steady})
                {
                    SCOPED_TRACE(other == &owed ? "quiet calls" : "steady calls");
                    ASSERT_NO_FATAL_FAILURE(ExpectSameAsWholeWay(*other, whole));
                    EXPECT_LE(other->mMostOwed, kBound);
                }
                EXPECT_GT(steady.mSteadyCalls, static_cast<uint64_t>(blocks / 2));
                one = one || (owed.mOwedAtChange > 0 && owed.mOwedAtChange <= perCall);
                several = several || owed.mOwedAtChange > perCall;
                bound = bound || owed.mOwedAtChange > kBound - perCall;
            }
            EXPECT_TRUE(one && several && bound)
                << c.mName << ", blocks of " << hostBlock << ": one " << one << ", several "
                << several << ", bound " << bound;
        }
    }
}

TEST(ControllerAudioQuietCallTest, ChangesBreakTheIdleOutputAndItReturns)
{
    // The fixture's changes do reach the engine: a gain written during the idle stretch is
    // heard at once, and silence returns once it is taken back.
    for (const Change change : {Change::kHostParameter, Change::kMessageThreadParameter})
    {
        const Render quiet = RenderWith(change, 128, true);
        const auto at = [&](int inBlock, int inFrame)
        { return quiet.mAudio[static_cast<size_t>(inBlock) * 2 * 128 + inFrame]; };
        EXPECT_EQ(at(kChangeAt - 1, 127), 0.0f);
        EXPECT_FLOAT_EQ(at(kChangeAt + 2, 0), 0.25f);
        EXPECT_EQ(at(kBlocks - 1, 0), 0.0f);
        EXPECT_EQ(at(kBlocks - 1, 127), 0.0f);
    }
}
} // namespace QuietCalls
} // namespace Talvesk::WrapperLib::AudioTest
