#include "wrapperlib/src/TalveskProcessor/PlugInsMixer.h"

#include "basictools/platform/Platform.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/wrapper/HostingFakes.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Steinberg::Vst;

constexpr uint32_t kPlugInsMixerInstrument = 93;
constexpr float kFastStep = 0.004535147f;
// The worker wait of the tests that check a result: 60 s.
constexpr int64_t kHangGuardNs = 60'000'000'000;

// A scripted render: the host's audio, and per block what the mixer and the engine showed.
struct MixerRender
{
    std::vector<float> mAudio;
    std::vector<std::vector<float>> mTrace;
};

void ExpectSameRender(const MixerRender& inShort, const MixerRender& inWhole)
{
    EXPECT_EQ(inShort.mAudio, inWhole.mAudio);
    ASSERT_EQ(inShort.mTrace.size(), inWhole.mTrace.size());
    for (size_t b = 0; b < inWhole.mTrace.size(); ++b)
        EXPECT_EQ(inShort.mTrace[b], inWhole.mTrace[b]) << "block " << b;
}

TEST(PlugInsMixerFadeTest, RampFollowsTheGainLineAtEveryBufferAlignment)
{
    struct Case
    {
        float mGain;
        float mStep;
    };
    alignas(16) float storage[512 + 4];
    for (const Case& c : {Case{1.0f, kFastStep}, Case{0.5f, kFastStep}, Case{1.0f, 1.1337868e-05f}})
        for (uint32_t alignment = 0; alignment < 4; ++alignment)
        {
            SCOPED_TRACE(::testing::Message() << "gain " << c.mGain << " alignment " << alignment);
            float* channel = storage + alignment;
            for (uint32_t k = 0; k < 300; ++k)
                channel[k] = 1.0f;
            PlugInsMixer::ApplyFadeRamp(channel, 300, c.mGain, c.mStep);
            for (uint32_t k = 0; k < 300; ++k)
            {
                const float expected =
                    std::clamp(c.mGain - static_cast<float>(k) * c.mStep, 0.0f, 1.0f);
                ASSERT_NEAR(channel[k], expected, 1e-6f) << "sample " << k;
            }
        }
    // The fast fade from full gain is silent from sample 221 on.
    for (uint32_t alignment = 0; alignment < 4; ++alignment)
    {
        float* channel = storage + alignment;
        std::fill(channel, channel + 300, 1.0f);
        PlugInsMixer::ApplyFadeRamp(channel, 300, 1.0f, kFastStep);
        EXPECT_NEAR(channel[220], 1.0f - 220.0f * kFastStep, 1e-6f);
        EXPECT_GT(channel[220], 0.0f);
        EXPECT_EQ(channel[221], 0.0f);
    }
}

// One main engine (slot 0, with four inputs for the parts) and, with three processors, two part
// engines; every engine outputs its "Gain" value plus its inputs (see FakeEngine).
class PlugInsMixerTest : public ::testing::Test
{
protected:
    void Build(int inProcessors, uint32_t inHostBlock)
    {
        MakeEngines(inProcessors);
        SetUpMixer(inHostBlock);
    }
    void MakeEngines(int inProcessors)
    {
        ProcessorDescriptors::Kill();
        for (int p = 0; p < inProcessors; ++p)
            ProcessorDescriptors::GetInstance()->AddDescriptor(
                "x64\\p" + std::to_string(p) + ".dll", "P" + std::to_string(p), p == 0);
        HostingFakes::SharedTable(kPlugInsMixerInstrument, {HostingFakes::BoundParameter("Gain", 0)}, {});
        for (uint32_t s = 0; s < 3; ++s)
            mController.mInstruments[s] = kPlugInsMixerInstrument;
        mManager = std::make_unique<PlugInsManager>();
        ASSERT_TRUE(mManager->Init(&mController, nullptr));
        for (int p = 0; p < inProcessors; ++p)
        {
            HostingFakes::FakeEngineConfig config;
            config.mInputs = p == 0 ? 4 : 0;
            config.mDelayMs = &mDelayMs;
            config.mRateJournal = &mRates;
            mManager->AdoptFactories(
                p, {nullptr, new HostingFakes::FakeFactory("E", config, nullptr)});
        }
        for (uint32_t s = 0; s < mManager->GetSlotCount(); ++s)
            ASSERT_TRUE(mManager->PutProcessorInstanceInSlot(mManager->mActiveSlots[s],
                                                             static_cast<int32_t>(s), kPlugInsMixerInstrument));
    }
    void SetUpMixer(uint32_t inHostBlock, float inRate = 44100.0f)
    {
        mPdm = std::make_unique<ProcessDataManager>();
        mPdm->SetUp(&mController, mManager.get());
        mMixer = std::make_unique<PlugInsMixer>(*mManager, *mPdm);
        mMixer->SetUpProcessing(inRate, static_cast<int32_t>(inHostBlock), true);
        mHostBlock = inHostBlock;
        mLeft.assign(4096, 0.0f);
        mRight.assign(4096, 0.0f);
        mOutputs[0] = mLeft.data();
        mOutputs[1] = mRight.data();
        mBus.numChannels = 2;
        mBus.channelBuffers32 = mOutputs;
        mHost.numOutputs = 1;
        mHost.outputs = &mBus;
        mHost.numSamples = static_cast<int32_t>(inHostBlock);
        mContext.sampleRate = 44100.0;
        mHost.processContext = &mContext;
    }
    void TearDown() override
    {
        mMixer.reset();
        mPdm.reset();
        mManager.reset();
        ProcessorDescriptors::Kill();
    }
    void SetGain(std::vector<PluginSlot>& ioList, uint32_t inSlot, float inValue)
    {
        ioList[inSlot].mHandler->SetParameterValue(HostingFakes::BoundParameter("Gain", 0),
                                                   inValue);
    }
    bool Block()
    {
        std::fill(mLeft.begin(), mLeft.end(), -1.0f);
        return mMixer->Process(mHost, mState);
    }

    std::atomic<int> mDelayMs{0};
    HostingFakes::EngineJournal mRates;
    HostingFakes::FakeHostingController mController;
    std::unique_ptr<PlugInsManager> mManager;
    std::unique_ptr<ProcessDataManager> mPdm;
    std::unique_ptr<PlugInsMixer> mMixer;
    MixerState mState;
    uint32_t mHostBlock = 64;
    std::vector<float> mLeft, mRight;
    float* mOutputs[2] = {};
    AudioBusBuffers mBus{};
    ProcessContext mContext{};
    ProcessData mHost{};
};

// An engine made before the host's first set-up is set up once, at the host's rate; one made
// after it at once; and a host that activates without a set-up still gets a set-up engine.
TEST_F(PlugInsMixerTest, EnginesAreSetUpOnceAtTheHostsRate)
{
    using Events = std::vector<std::string>;
    MakeEngines(1);
    EXPECT_EQ(mRates.Events(), Events{});
    SetUpMixer(64, 48000.0f);
    EXPECT_EQ(mRates.Events(), Events{"rate 48000.000"});
    mMixer->SetProcessing(true);
    mMixer->SetProcessing(false);
    EXPECT_EQ(mRates.Events(), Events{"rate 48000.000"});

    auto& slot = mManager->mActiveSlots[0];
    PluginSlot previous = std::move(slot);
    ASSERT_TRUE(mManager->CreateEngineInSlot(slot, 0, kPlugInsMixerInstrument, false));
    EXPECT_EQ(mRates.Events(), (Events{"rate 48000.000", "rate 48000.000"}));
    mManager->AddToCacheOrDestroy(previous);
}

TEST_F(PlugInsMixerTest, AnEngineActivatedWithoutASetUpRunsAtTheDefaultRate)
{
    using Events = std::vector<std::string>;
    MakeEngines(1);
    mPdm = std::make_unique<ProcessDataManager>();
    mPdm->SetUp(&mController, mManager.get());
    mMixer = std::make_unique<PlugInsMixer>(*mManager, *mPdm);
    EXPECT_EQ(mRates.Events(), Events{});
    mMixer->SetProcessing(true);
    EXPECT_EQ(mRates.Events(), Events{"rate 44100.000"});
    mMixer->SetProcessing(false);
    mMixer->SetProcessing(true);
    EXPECT_EQ(mRates.Events(), Events{"rate 44100.000"});
    mMixer->SetProcessing(false);
}

TEST_F(PlugInsMixerTest, OneSlotRendersStraightIntoTheHostWithoutWorker)
{
    Build(1, 64);
    mMixer->SetProcessing(true);
    EXPECT_FALSE(mMixer->IsWorkerRunning());
    SetGain(mManager->mActiveSlots, 0, 0.25f);
    ASSERT_TRUE(Block());
    EXPECT_FLOAT_EQ(mLeft[0], 0.25f);
    EXPECT_FLOAT_EQ(mRight[63], 0.25f);
    EXPECT_FALSE(mMixer->IsRecordActive(1));
    EXPECT_FALSE(mMixer->IsRecordActive(2));
}

// The short way of an idle block leaves everything as the whole way leaves it: a script of idle
// stretches around a host change, notes, values, data-less notes and held-back MIDI from the
// message thread, a slot the message thread holds, read-backs falling due and a fade, rendered
// with idle blocks on and off.
TEST_F(PlugInsMixerTest, IdleBlocksLeaveEverythingAsTheWholeWay)
{
    using HostingFakes::FakeEventList;
    auto render = [this](bool inIdleBlocks)
    {
        TearDown();
        mState = MixerState{};
        Build(1, 64);
        mMixer->SetIdleBlocks(inIdleBlocks);
        mMixer->SetProcessing(true);
        ProcessDataManager::SlotQueues& queues = mPdm->GetQueues(0);
        PlugInHandler& handler = *mManager->mActiveSlots[0].mHandler;
        MixerRender out;
        for (int b = 0; b < 120; ++b)
        {
            HostingFakes::FakeParameterChanges changes;
            FakeEventList events;
            if (b == 10)
                changes.Add(0, {{5, 0.5}});
            if (b == 20)
                events.mEvents = {FakeEventList::Note(true, 60, 0.5f, 0, 9)};
            if (b == 26)
                events.mEvents = {FakeEventList::Note(false, 60, 0.0f)};
            if (b == 30)
                queues.mParamInputQueue.Push({kPlugInsMixerInstrument, 0, 0.125f});
            if (b == 40)
                queues.mEngineParamQueue.Push({0, 0.375f, 3});
            if (b == 50)
                queues.mUiNoteQueue.Push({0x90, 64, 100, 0, 0, 3});
            if (b == 55)
                queues.mPendingMidiQueue.Push({0x80, 64, 0, 0, 0, 3});
            // Empty lists in some blocks, none in others.
            mHost.inputParameterChanges = b == 10 || b % 3 == 0 ? &changes : nullptr;
            mHost.inputEvents = b == 20 || b == 26 || b % 2 == 0 ? &events : nullptr;
            const bool held = b >= 60 && b < 63;
            if (held)
                mManager->mActiveSlotLocks[0].store(PlugInsManager::kLockMessage);
            mState.mFadeKind[0] = b >= 80 && b < 85 ? 1 : 0;
            mState.mFadeGain[0] = b >= 80 && b < 85 ? 0.5f : 0.0f;
            const bool result = Block();
            if (held)
                mManager->mActiveSlotLocks[0].store(PlugInsManager::kLockFree);
            out.mAudio.insert(out.mAudio.end(), mLeft.begin(), mLeft.begin() + 64);
            out.mAudio.insert(out.mAudio.end(), mRight.begin(), mRight.begin() + 64);
            float gain = -1.0f;
            handler.GetParameterValue(0, gain);
            std::vector<float> trace = {static_cast<float>(result),
                                        static_cast<float>(mMixer->IsOutputKnownSilent()),
                                        static_cast<float>(mMixer->IsRecordActive(0)),
                                        static_cast<float>(mState.mSlotReady[0]),
                                        static_cast<float>(mState.mSlotLoading[0]),
                                        static_cast<float>(mState.mFadeRequest),
                                        static_cast<float>(mPdm->GetHeldNoteCount(0)),
                                        static_cast<float>(mManager->mActiveSlotLocks[0].load()),
                                        gain};
            // What the read-backs falling due took from the engine.
            mManager->ExchangeReadBackSets();
            for (const ReadBackEntry& entry : mManager->GetReadBackSet(0).mEntriesA)
                trace.push_back(entry.mValue.IsFloat() ? entry.mValue.GetFloat() : -2.0f);
            Processor::ParameterPacket packet;
            // The load report's value is a time: only its place is compared.
            while (queues.mParamOutputQueue.Pop(packet))
                trace.push_back(packet.id == Processor::kInvalidId ? -1.0f : packet.value);
            out.mTrace.push_back(trace);
        }
        EXPECT_TRUE(queues.mParamInputQueue.IsEmpty());
        EXPECT_TRUE(queues.mEngineParamQueue.IsEmpty());
        EXPECT_TRUE(queues.mUiNoteQueue.IsEmpty());
        EXPECT_TRUE(queues.mPendingMidiQueue.IsEmpty());
        return out;
    };
    const MixerRender whole = render(false);
    const MixerRender idle = render(true);
    ExpectSameRender(idle, whole);
    // The script reaches the engine: the host's change, the queued values and the fade.
    EXPECT_EQ(whole.mAudio[10 * 128 + 63], 0.5f);
    EXPECT_EQ(whole.mAudio[35 * 128], 0.125f);
    EXPECT_EQ(whole.mAudio[45 * 128], 0.375f);
    EXPECT_EQ(whole.mTrace[61][0], 0.0f);
    EXPECT_LT(whole.mAudio[82 * 128 + 63], 0.375f);
    EXPECT_EQ(whole.mTrace[52][6], 1.0f);
    EXPECT_EQ(whole.mTrace[57][6], 0.0f);
}

// Quiet blocks keep the main record from one block to the next only while the host's layout
// stands: a script of quiet stretches in host blocks of 128, 100, 64, 1 and 4096 samples, the
// host's channel table swapped, one channel instead of two, a note, a host change and a value
// from the message thread at odd offsets, and the tempo and the transport changing, rendered
// with idle blocks on and off.
TEST_F(PlugInsMixerTest, QuietBlocksOnAChangingHostLayoutLeaveEverythingAsTheWholeWay)
{
    using HostingFakes::FakeEventList;
    auto render = [this](bool inIdleBlocks)
    {
        TearDown();
        mState = MixerState{};
        Build(1, 64);
        mMixer->SetUpProcessing(44100.0f, 0, false);
        mMixer->SetIdleBlocks(inIdleBlocks);
        mMixer->SetProcessing(true);
        ProcessDataManager::SlotQueues& queues = mPdm->GetQueues(0);
        PlugInHandler& handler = *mManager->mActiveSlots[0].mHandler;
        std::vector<float> otherLeft(4096), otherRight(4096);
        float* other[2] = {otherLeft.data(), otherRight.data()};
        MixerRender out;
        for (int b = 0; b < 200; ++b)
        {
            const uint32_t sizes[] = {128, 100, 64, 1, 4096};
            const uint32_t n = sizes[(b / 12) % 5];
            HostingFakes::FakeParameterChanges changes;
            FakeEventList events;
            const int32_t odd = static_cast<int32_t>(n / 3) | 1;
            if (b == 31)
                changes.Add(0, {{std::min(odd, static_cast<int32_t>(n) - 1), 0.5}});
            if (b == 45)
                events.mEvents = {FakeEventList::Note(true, 60, 0.5f,
                                                      std::min(odd, static_cast<int32_t>(n) - 1), 9)};
            if (b == 47)
                events.mEvents = {FakeEventList::Note(false, 60, 0.0f)};
            if (b == 70)
                queues.mParamInputQueue.Push({kPlugInsMixerInstrument, 0, 0.125f});
            mHost.inputParameterChanges = b == 31 || b % 3 == 0 ? &changes : nullptr;
            mHost.inputEvents = b == 45 || b == 47 || b % 2 == 0 ? &events : nullptr;
            mHost.numSamples = static_cast<int32_t>(n);
            const bool swapped = (b / 7) % 3 == 1;
            mBus.channelBuffers32 = swapped ? other : mOutputs;
            mBus.numChannels = b >= 100 && b < 110 ? 1 : 2;
            mContext.tempo = b < 130 ? 120.0 : 97.0;
            mContext.state = ProcessContext::kTempoValid |
                             (b >= 150 && b < 160 ? ProcessContext::kPlaying : 0);
            mContext.projectTimeMusic = b >= 150 ? 8.0 + 0.25 * (b - 150) : 0.0;
            std::fill(otherLeft.begin(), otherLeft.end(), -1.0f);
            std::fill(otherRight.begin(), otherRight.end(), -1.0f);
            std::fill(mRight.begin(), mRight.end(), -1.0f);
            const bool result = Block();
            float* const* written = mBus.channelBuffers32;
            out.mAudio.insert(out.mAudio.end(), written[0], written[0] + n);
            out.mAudio.insert(out.mAudio.end(), written[1], written[1] + n);
            float gain = -1.0f;
            handler.GetParameterValue(0, gain);
            std::vector<float> trace = {static_cast<float>(result),
                                        static_cast<float>(mMixer->IsOutputKnownSilent()),
                                        static_cast<float>(mMixer->IsRecordActive(0)),
                                        static_cast<float>(mState.mSlotReady[0]),
                                        static_cast<float>(mPdm->GetHeldNoteCount(0)),
                                        static_cast<float>(mManager->mActiveSlotLocks[0].load()),
                                        gain};
            Processor::ParameterPacket packet;
            while (queues.mParamOutputQueue.Pop(packet))
                trace.push_back(packet.id == Processor::kInvalidId ? -1.0f : packet.value);
            out.mTrace.push_back(trace);
        }
        mBus.channelBuffers32 = mOutputs;
        mBus.numChannels = 2;
        return out;
    };
    const MixerRender whole = render(false);
    const MixerRender idle = render(true);
    ExpectSameRender(idle, whole);
    // The changes reach the engine: the host's value and the message
    // thread's.
    EXPECT_EQ(whole.mTrace[40][6], 0.5f);
    EXPECT_NE(std::count(whole.mAudio.begin(), whole.mAudio.end(), 0.125f), 0);
    EXPECT_EQ(whole.mTrace[46][4], 1.0f);
}

TEST_F(PlugInsMixerTest, BlocksLongerThan4096SamplesAreRefused)
{
    Build(1, 0);
    mMixer->SetUpProcessing(44100.0f, 0, false);
    mHost.numSamples = 4097;
    EXPECT_FALSE(Block());
    mHost.numSamples = 4096;
    EXPECT_TRUE(Block());
}

TEST_F(PlugInsMixerTest, TheLoadReportLeavesEvery44thBlockOf512Samples)
{
    Build(1, 512);
    std::vector<int> reports;
    for (int block = 1; block <= 132; ++block)
    {
        ASSERT_TRUE(Block());
        Processor::ParameterPacket packet;
        while (mPdm->GetQueues(0).mParamOutputQueue.Pop(packet))
            if (packet.id == Processor::kInvalidId)
                reports.push_back(block);
    }
    EXPECT_EQ(reports, (std::vector<int>{44, 88, 132}));
}

TEST_F(PlugInsMixerTest, TheLoadReportIsTheShareOfTheBlockSpentInTheProcessCall)
{
    // 512 samples at 44.1 kHz last 11.61 ms; the engine sleeps 3 ms in each.
    Build(1, 512);
    mDelayMs = 3;
    const double blockNs = 512.0 / 44100.0 * 1e9;
    double longest = 0.0;
    double report = -1.0;
    for (int block = 1; block <= 44; ++block)
    {
        const uint64_t start = Platform::MonotonicNanoseconds();
        ASSERT_TRUE(Block());
        longest = std::max(longest,
                           static_cast<double>(Platform::MonotonicNanoseconds() - start) / blockNs);
        Processor::ParameterPacket packet;
        while (mPdm->GetQueues(0).mParamOutputQueue.Pop(packet))
            if (packet.id == Processor::kInvalidId)
                report = static_cast<double>(packet.value);
    }
    // After 44 blocks the smoothed figure is within 1% (0.9^44) of the blocks' load.
    EXPECT_GE(report, 0.99 * 3e6 / blockNs * 0.995);
    EXPECT_LE(report, longest * 1.005);
}

TEST_F(PlugInsMixerTest, PartsReachTheMainEngineInputsInSlotOrder)
{
    Build(3, 64);
    SetGain(mManager->mActiveSlots, 1, 0.25f);
    SetGain(mManager->mActiveSlots, 2, 0.125f);
    ASSERT_TRUE(Block());
    EXPECT_FLOAT_EQ(mLeft[10], 0.25f + 100.0f * 0.125f);
    EXPECT_FLOAT_EQ(mMixer->GetRenderBuffer(2)[10], 0.125f);
}

// The part buffers start silent over the longest block and each holds its own part: a block
// fills the two parts' pairs and leaves the third pair zero.
TEST_F(PlugInsMixerTest, PartBuffersStartSilentOverTheLongestBlockAndHoldOnePartEach)
{
    Build(3, 64);
    for (uint32_t buffer = 0; buffer < 6; ++buffer)
    {
        const float* samples = mMixer->GetRenderBuffer(buffer);
        EXPECT_TRUE(std::all_of(samples, samples + 4096, [](float inSample) { return inSample == 0.0f; }))
            << "buffer " << buffer;
    }
    SetGain(mManager->mActiveSlots, 1, 0.25f);
    SetGain(mManager->mActiveSlots, 2, 0.125f);
    ASSERT_TRUE(Block());
    const float expected[6] = {0.25f, 0.25f, 0.125f, 0.125f, 0.0f, 0.0f};
    for (uint32_t buffer = 0; buffer < 6; ++buffer)
        for (const uint32_t sample : {0u, 31u, 63u})
            EXPECT_EQ(mMixer->GetRenderBuffer(buffer)[sample], expected[buffer])
                << "buffer " << buffer << ", sample " << sample;
    EXPECT_FLOAT_EQ(mLeft[63], 0.25f + 100.0f * 0.125f);
}

TEST_F(PlugInsMixerTest, APartInTransitionReachesTheMainEngineAsOneSummedPair)
{
    Build(3, 64);
    SetGain(mManager->mActiveSlots, 1, 0.25f);
    SetGain(mManager->mActiveSlots, 2, 0.125f);
    // Slot 1's outgoing engine plays beside its active one.
    ASSERT_TRUE(mManager->CreateEngineInSlot(mManager->mOutgoingSlots[1], 1, kPlugInsMixerInstrument, false));
    SetGain(mManager->mOutgoingSlots, 1, 0.5f);
    mState.mTransitionMode = 2;
    mState.mSlotPhase[1] = 2;
    ASSERT_TRUE(Block());
    // The outgoing engine holds no note: its slow fade starts in this block.
    EXPECT_NEAR(mLeft[10], 0.75f, 1e-3f) << "part 2 renders nothing in that block";
}

// An engine that gives nothing for a block (here: it refuses a block of other than its fixed
// size, or the message thread holds it) is silent in that block: never the audio of the block
// before, from the host's buffers or the mixer's own. With a transition the engine beside it
// is still heard, and the next block it renders is heard again.
TEST_F(PlugInsMixerTest, AnEngineThatGivesNothingForABlockIsSilentInIt)
{
    enum class Lapse
    {
        kRefuses,
        kHeldByMessageThread,
    };
    struct Case
    {
        const char* mName;
        int mProcessors;
        // Slot 0 with one slot, else slot 1, is in transition.
        bool mTransition;
        // The slot whose engine lapses, and from which list.
        uint32_t mSlot;
        bool mOutgoing;
        Lapse mLapse;
        float mBefore; // every sample of the first block
        float mDuring; // every sample of the lapsed block
    };
    // Active engines: slot 0 at 0.25 and, with parts, slot 1 at 0.125. The slot in transition
    // (slot 0 alone, else slot 1) has an outgoing engine at 0.5.
    const Case cases[] = {
        {"lone main engine refuses", 1, false, 0, false, Lapse::kRefuses, 0.25f, 0.0f},
        {"slot 0's outgoing engine refuses", 1, true, 0, true, Lapse::kRefuses, 0.75f, 0.25f},
        {"slot 0's incoming engine refuses", 1, true, 0, false, Lapse::kRefuses, 0.75f, 0.5f},
        {"slot 1's incoming part refuses", 3, true, 1, false, Lapse::kRefuses, 0.875f, 0.75f},
        {"slot 1's outgoing part refuses", 3, true, 1, true, Lapse::kRefuses, 0.875f, 0.375f},
        {"slot 1's incoming part is held", 3, true, 1, false, Lapse::kHeldByMessageThread, 0.875f,
         0.75f},
    };
    // Recording statistics makes the mixer time each record, which takes another way to it.
    struct RecordingSink final : IMixerStatisticsSink
    {
        bool IsRecording() override { return true; }
        bool PushMixerStatistics(const MixerStatistics&) override { return true; }
    } sink;
    for (const Case& c : cases)
        for (const bool timed : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << c.mName << (timed ? ", records timed" : ""));
            TearDown();
            mState = MixerState{};
            Build(c.mProcessors, 64);
            if (timed)
                mMixer->SetStatisticsSink(&sink);
            SetGain(mManager->mActiveSlots, 0, 0.25f);
            if (c.mProcessors > 1)
                SetGain(mManager->mActiveSlots, 1, 0.125f);
            if (c.mTransition)
            {
                const uint32_t slot = c.mProcessors == 1 ? 0 : 1;
                ASSERT_TRUE(mManager->CreateEngineInSlot(mManager->mOutgoingSlots[slot],
                                                         static_cast<int32_t>(slot),
                                                         kPlugInsMixerInstrument, false));
                SetGain(mManager->mOutgoingSlots, slot, 0.5f);
                // A transition that starts no fade by itself.
                mState.mTransitionMode = 1;
                mState.mSlotPhase[slot] = 2;
            }
            mMixer->SetProcessing(true);

            auto expectEvery = [this](float inValue, const char* inBlock)
            {
                for (uint32_t i = 0; i < 64; ++i)
                {
                    ASSERT_NEAR(mLeft[i], inValue, 1e-6f) << inBlock << ", left sample " << i;
                    ASSERT_NEAR(mRight[i], inValue, 1e-6f) << inBlock << ", right sample " << i;
                }
            };
            ASSERT_TRUE(Block());
            expectEvery(c.mBefore, "first block");

            auto& list = c.mOutgoing ? mManager->mOutgoingSlots : mManager->mActiveSlots;
            PlugInHandler& handler = *list[c.mSlot].mHandler;
            auto& lock = c.mOutgoing ? mManager->mOutgoingSlotLocks[c.mSlot]
                                     : mManager->mActiveSlotLocks[c.mSlot];
            if (c.mLapse == Lapse::kRefuses)
                ASSERT_TRUE(handler.SetFixedHostBlockSize(32u));
            else
                lock.store(PlugInsManager::kLockMessage);
            ASSERT_TRUE(Block());
            expectEvery(c.mDuring, "lapsed block");

            if (c.mLapse == Lapse::kRefuses)
                ASSERT_TRUE(handler.SetFixedHostBlockSize(std::nullopt));
            else
                lock.store(PlugInsManager::kLockFree);
            ASSERT_TRUE(Block());
            expectEvery(c.mBefore, "block after");
            mMixer->SetProcessing(false);
            mMixer->SetStatisticsSink(nullptr);
        }
}

TEST_F(PlugInsMixerTest, WithoutATransitionAFadeKindFadesTheActiveEngineToo)
{
    Build(1, 64);
    SetGain(mManager->mActiveSlots, 0, 1.0f);
    mState.mFadeKind[0] = 1;
    mState.mFadeGain[0] = 1.0f;
    ASSERT_TRUE(Block());
    EXPECT_FLOAT_EQ(mLeft[0], 1.0f);
    EXPECT_NEAR(mLeft[10], 1.0f - 10.0f * kFastStep, 1e-6f);
    mState.mFadeGain[0] = 0.0f;
    ASSERT_TRUE(Block());
    EXPECT_EQ(mLeft[0], 0.0f) << "a spent fade gives silence";
}

TEST_F(PlugInsMixerTest, AMessageThreadHoldingSlot0MakesTheBlockFail)
{
    Build(1, 64);
    mManager->SetSlotLock(true, 0);
    EXPECT_FALSE(Block());
    mManager->SetSlotLock(false, 0);
    EXPECT_TRUE(Block());
    EXPECT_EQ(mManager->mActiveSlotLocks[0].load(), 0u) << "released at the end of the block";
}

TEST_F(PlugInsMixerTest, ParallelPartsGiveTheSerialResult)
{
    Build(3, 64);
    SetGain(mManager->mActiveSlots, 1, 0.25f);
    SetGain(mManager->mActiveSlots, 2, 0.125f);
    mState.mRenderPartsInParallel = 1;
    // A wait far beyond any scheduling delay: only a hung worker would miss it (the late path
    // has its own test).
    mMixer->SetWorkerTimeoutNanoseconds(kHangGuardNs);
    mMixer->SetProcessing(true);
    ASSERT_TRUE(mMixer->IsWorkerRunning());
    // Many back-to-back blocks: the next block's wake-up may come before the worker has looped
    // round from the last one, and it must still render that block.
    for (int i = 0; i < 2000; ++i)
    {
        ASSERT_TRUE(Block());
        ASSERT_FLOAT_EQ(mLeft[5], 12.75f) << "block " << i;
    }
    EXPECT_EQ(mMixer->GetLateWorkerBlocks(), 0u) << "hang guard: the worker did not finish in 60 s";
    mMixer->SetProcessing(false);
    EXPECT_FALSE(mMixer->IsWorkerRunning());
    for (uint32_t s = 0; s < 3; ++s)
        EXPECT_EQ(mManager->mActiveSlotLocks[s].load(), 0u);
}

TEST_F(PlugInsMixerTest, ALateWorkerGivesSilenceForItsPartAndIsCollectedLater)
{
    Build(3, 64);
    SetGain(mManager->mActiveSlots, 1, 0.25f);
    SetGain(mManager->mActiveSlots, 2, 0.125f);
    mState.mRenderPartsInParallel = 1;
    mMixer->SetWorkerTimeoutNanoseconds(1000000);
    mMixer->SetProcessing(true);
    mDelayMs = 200;
    ASSERT_TRUE(Block());
    EXPECT_FLOAT_EQ(mLeft[5], 0.25f) << "part 2 is silent while late";
    EXPECT_EQ(mMixer->GetLateWorkerBlocks(), 1u);
    mDelayMs = 0;
    // The worker gives the slot back when it finishes, without waiting for another block.
    bool released = false;
    for (const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !released && std::chrono::steady_clock::now() < giveUp;)
    {
        released = mManager->mActiveSlotLocks[2].load() == PlugInsManager::kLockFree;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(released) << "hang guard: the late worker kept the slot for 60 s";
    bool recovered = false;
    for (const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !recovered && std::chrono::steady_clock::now() < giveUp;)
    {
        ASSERT_TRUE(Block());
        recovered = mLeft[5] == 12.75f;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(recovered) << "hang guard: part 2 stayed silent for 60 s";
    mMixer->SetProcessing(false);
    EXPECT_EQ(mManager->mActiveSlotLocks[2].load(), 0u);
}

// Switch at the first note (transition mode 1): slot 0's outgoing engine holds back the first
// note-on and slot 0 fades fast, but only while every slot is ready. A part slot whose outgoing
// engine sounds alone (phase 1) is polled, and is not ready while the message thread holds it; a
// part in phase 0 is not polled and counts as ready.
TEST_F(PlugInsMixerTest, TheFirstNoteSwitchesOnlyWhenEverySlotIsReady)
{
    const struct
    {
        const char* mName;
        int32_t mPart1Phase;
        bool mPart1Held;
        int32_t mFadeKind;
    } cases[] = {
        {"part 1 at rest", 0, false, 1},
        {"part 1 at rest, held", 0, true, 1},
        {"part 1 sounding its outgoing engine", 1, false, 1},
        {"part 1 sounding its outgoing engine, held", 1, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        TearDown();
        mState = MixerState{};
        Build(3, 64);
        for (uint32_t slot : {0u, 1u})
            ASSERT_TRUE(mManager->CreateEngineInSlot(mManager->mOutgoingSlots[slot],
                                                     static_cast<int32_t>(slot),
                                                     kPlugInsMixerInstrument, false));
        mState.mTransitionMode = 1;
        mState.mSlotPhase[0] = 1;
        mState.mSlotPhase[1] = c.mPart1Phase;
        if (c.mPart1Held)
            mManager->mActiveSlotLocks[1].store(PlugInsManager::kLockMessage);
        HostingFakes::FakeEventList events;
        events.mEvents = {HostingFakes::FakeEventList::Note(true, 60, 0.5f)};
        mHost.inputEvents = &events;
        ASSERT_TRUE(Block());
        mHost.inputEvents = nullptr;
        mManager->mActiveSlotLocks[1].store(PlugInsManager::kLockFree);
        EXPECT_EQ(mState.mFadeKind[0], c.mFadeKind);
    }
}

// Switch at the first note (transition mode 1) with part slot 1's outgoing engine sounding
// alone: its record gets gate 1 only while neither slot 0 nor slot 1 has a fade running, else
// gate 2. Gate 1 counts the first note-on as held and holds it back; gate 2 holds everything
// back without looking at it.
TEST_F(PlugInsMixerTest, AnOutgoingPartRecordHoldsEverythingBackOnceEitherSlotFades)
{
    const struct
    {
        int32_t mSlot0Fade;
        int32_t mSlot1Fade;
        int32_t mGate;
    } cases[] = {
        {0, 0, 1},
        {1, 0, 2},
        {0, 1, 2},
        {2, 0, 2},
        {0, 2, 2},
        {1, 1, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "fades " << c.mSlot0Fade << ", " << c.mSlot1Fade);
        TearDown();
        mState = MixerState{};
        Build(3, 64);
        ASSERT_TRUE(mManager->CreateEngineInSlot(mManager->mOutgoingSlots[1], 1,
                                                 kPlugInsMixerInstrument, false));
        mState.mTransitionMode = 1;
        mState.mSlotPhase[1] = 1;
        mState.mFadeKind[0] = c.mSlot0Fade;
        mState.mFadeKind[1] = c.mSlot1Fade;
        mState.mFadeGain[0] = mState.mFadeGain[1] = 1.0f;
        HostingFakes::FakeEventList events;
        events.mEvents = {HostingFakes::FakeEventList::Note(true, 60, 0.5f)};
        mHost.inputEvents = &events;
        ASSERT_TRUE(Block());
        mHost.inputEvents = nullptr;
        EXPECT_EQ(mPdm->GetHeldNoteCount(1), c.mGate == 1 ? 1 : 0);
        EXPECT_EQ(mPdm->GetQueues(1).mPendingMidiQueue.Count(), 1u) << "the note waits";
    }
}

// A block's host changes reach slot 0's engine, and a program change the controller, once,
// whatever way they take there (slot 0's poll, its record, or both in one block): the
// controller selects one program, a relative controller moves its parameter by one step, and
// the engine plays the block's values from the block's start.
class PlugInsMixerHostChangesTest : public PlugInsMixerTest
{
protected:
    static constexpr uint32_t kFirstHelper = 100;

    void SetUp() override
    {
        ParameterDescriptor program;
        program.mName = "VST_ProgramChange_0";
        program.mHostFlags = kHostProgramChange;
        program.mTarget = kTargetNotTransmitted;
        // Built before the fixture asks for its own table, so that its engines have it too.
        HostingFakes::SharedTable(kPlugInsMixerInstrument,
                                  {HostingFakes::BoundParameter("Gain", 0), program}, {})
            .SetFirstMIDICCHelperVstIndex(kFirstHelper);
        // Controller 1 on channel 1 moves "Gain" relative to its value.
        MidiAssignment relative;
        relative.mFound = true;
        relative.mTarget = 0;
        relative.mRelative = true;
        mController.mAssignments[{1, 0}] = relative;
    }
    // The program changes the controller's ring holds for slot 0, emptied.
    std::vector<float> TakeProgramChanges()
    {
        std::vector<float> values;
        Processor::ParameterPacket packet;
        while (mPdm->GetQueues(0).mParamOutputQueue.Pop(packet))
            if (packet.id == GlobalParamId(0, 1))
                values.push_back(packet.value);
        return values;
    }
};

TEST_F(PlugInsMixerHostChangesTest, AProgramChangeAndARelativeStepArriveOnceInEveryBlock)
{
    enum class Before
    {
        kNothing,        // the first block
        kRenderedBlock,  // a block that rendered slot 0
        kHeldBlock,      // a block the message thread held slot 0 in
        kOldEngineAlone, // a transition block where slot 0's outgoing engine plays alone
    };
    const struct
    {
        const char* mName;
        Before mBefore;
        // Transition mode and slot 0's phase in the block with the changes.
        int32_t mMode;
        int32_t mPhase;
    } cases[] = {
        {"first block", Before::kNothing, 0, 0},
        {"after a rendered block", Before::kRenderedBlock, 0, 0},
        {"after a held block", Before::kHeldBlock, 0, 0},
        {"old engine alone, switch at the first note", Before::kOldEngineAlone, 1, 1},
        {"both engines, after the old one alone (switch at the first note)",
         Before::kOldEngineAlone, 1, 2},
        {"both engines, after the old one alone (overlap)", Before::kOldEngineAlone, 2, 2},
    };
    // 70/127 is 6/127 above the controller's resting position.
    const float stepped = 0.5f + 6.0f / 127.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        TearDown();
        mState = MixerState{};
        Build(1, 64);
        // The controller's "Gain" is 0.5.
        mController.mFloats[GlobalParamId(0, 0)] = 0.5f;
        mPdm->RefreshSlot(0);
        ASSERT_TRUE(mManager->CreateEngineInSlot(mManager->mOutgoingSlots[0], 0,
                                                 kPlugInsMixerInstrument, false));
        if (c.mBefore != Before::kNothing)
        {
            mState.mTransitionMode = c.mBefore == Before::kOldEngineAlone ? c.mMode : 0;
            mState.mSlotPhase[0] = c.mBefore == Before::kOldEngineAlone ? 1 : 0;
            if (c.mBefore == Before::kHeldBlock)
                mManager->SetSlotLock(true, 0);
            Block();
            mManager->SetSlotLock(false, 0);
            TakeProgramChanges();
        }
        mState.mTransitionMode = c.mMode;
        mState.mSlotPhase[0] = c.mPhase;
        HostingFakes::FakeParameterChanges changes;
        changes.Add(GlobalParamId(0, 1), {{0, 5.0 / 127.0}});
        changes.Add(kFirstHelper + 1, {{0, 70.0 / 127.0}});
        mHost.inputParameterChanges = &changes;
        ASSERT_TRUE(Block());
        mHost.inputParameterChanges = nullptr;
        const std::vector<float> heard = TakeProgramChanges();
        EXPECT_EQ(heard.size(), 1u);
        for (const float value : heard)
            EXPECT_FLOAT_EQ(value, 5.0f / 127.0f);
        float gain = 0.0f;
        ASSERT_TRUE(mManager->mActiveSlots[0].mHandler->GetParameterValue(0, gain));
        EXPECT_NEAR(gain, stepped, 1e-5f);
        if (c.mPhase == 0)
        {
            EXPECT_NEAR(mLeft[0], stepped, 1e-5f) << "the block plays the new gain from its start";
        }
    }
}

TEST_F(PlugInsMixerTest, ProcessAllocatesNothingOnTheNormalPath)
{
    if (!::Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is not available in this build";
    Build(3, 64);
    mState.mRenderPartsInParallel = 1;
    mMixer->SetWorkerTimeoutNanoseconds(kHangGuardNs); // the normal path: the worker is never late
    mMixer->SetProcessing(true);
    HostingFakes::FakeEventList events;
    events.mEvents = {HostingFakes::FakeEventList::Note(true, 60, 0.5f)};
    mHost.inputEvents = &events;
    ASSERT_TRUE(Block()); // first block sets the timing references
    ::Talvesk::Test::ScopedAllocationCheck check;
    for (int i = 0; i < 20; ++i)
        mMixer->Process(mHost, mState);
    EXPECT_EQ(check.Count(), 0u);
}
} // namespace
} // namespace Talvesk::WrapperLib
