// Engine swaps and fades between the preset loader's thread, the audio thread and the message
// thread, run with real threads: swaps taken between blocks, the switch at the first note, the
// fast fade of an engine still playing out, the 0.5 s and 0.1 s limits, the bounded lock
// waits, deactivation in the middle of a swap, the choice of the "auto" mode, a fade mark
// cleared while a block renders, and lock waits that cross another waiter or a swap.
// The states are the design's numbers: swap 0 idle, 1 requested, 2 taken, 3 released; mute 0 idle,
// 1 requested, 2 fading, 3 silent; render lock word 0 free, 1 audio thread, 2 another thread.
#include "ControllerAudioTestRig.h"

#include "testsupport/src/LogCapture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace Talvesk::WrapperLib::AudioTest
{
namespace
{
using Clock = std::chrono::steady_clock;
// The swap and fade-out waits of the tests whose audio thread runs beside the loader: far
// beyond any scheduling delay. The real limits have their own test.
constexpr int32_t kHangGuardMs = 60000;

class EngineTransitionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* category : {"internal", "process"})
            CLog::Get().SetCategoryLevel(category, eLogDebug);
    }
    // Blocks on this thread (the audio thread) until inDone holds, at most inMaxBlocks; the
    // left channel of every block is kept.
    int Render(AudioRig& ioRig, const std::function<bool()>& inDone, int inMaxBlocks,
               HostingFakes::FakeEventList* inEvents = nullptr)
    {
        int blocks = 0;
        while (blocks < inMaxBlocks && !inDone())
        {
            HostBlock block;
            block.mData.inputEvents = inEvents;
            EXPECT_EQ(ioRig.mAudio.Process(block.mData), kResultOk);
            mLeft.insert(mLeft.end(), block.mOut[0].begin(), block.mOut[0].begin() + 128);
            ++blocks;
            if (inEvents)
                inEvents->mEvents.clear();
            // A wait on another thread usually ends within a few hundred blocks. Past that the
            // other thread is starved: slow down, so that the block bound becomes a bound in
            // time (100,000 blocks, about 100 s) rather than in this thread's speed.
            if (blocks > 1000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            else
                std::this_thread::yield();
        }
        return blocks;
    }
    static bool Idle(AudioRig& inRig, uint32_t inSlot)
    {
        return inRig.mAudio.GetSwapState(inSlot) != 1;
    }
    static PlugInHandler* Active(AudioRig& inRig, uint32_t inSlot)
    {
        return inRig.Manager().mActiveSlots[inSlot].mHandler.get();
    }

    Kelvane::TestSupport::LogCapture mLog;
    std::vector<float> mLeft;
};

TEST_F(EngineTransitionTest, SwitchAtFirstNoteFadesTheOldEngineOutInFiveMilliseconds)
{
    AudioRig rig;
    rig.mAudio.SetSwapWaitLimitsMs(kHangGuardMs, kHangGuardMs);
    rig.SetKind(1);
    AudioRig::SetGain(rig.Manager().mActiveSlots[0], 0.5f);
    Render(rig, [] { return false; }, 2);
    PlugInHandler* old = Active(rig, 0);

    std::thread loader(
        [&]
        {
            rig.PrepareIncoming(0, 0.25f);
            rig.mAudio.SwapAllEngines({kInstrument, 0, 0}, false);
        });
    Render(rig, [&] { return rig.mAudio.GetSwapState(0) > 1; },
           100000);
    loader.join();
    ASSERT_EQ(rig.mAudio.GetSwapState(0), 2);
    EXPECT_TRUE(mLog.Matching("Timeout before end of engine swap").empty());
    EXPECT_NE(Active(rig, 0), old);
    EXPECT_EQ(rig.Manager().mOutgoingSlots[0].mHandler.get(), old);
    // The new engine waits for the preset's values; the old one plays on alone.
    EXPECT_NE(rig.Manager().mActiveSlotHold[0].load(), 0u);
    Render(rig, [] { return false; }, 4);
    EXPECT_EQ(mLeft.back(), 0.5f);
    ASSERT_TRUE(rig.mAudio.LockSlot(0, true));
    ASSERT_TRUE(rig.mAudio.LockSlot(0, false));
    EXPECT_EQ(rig.Manager().mActiveSlotHold[0].load(), 0u);
    Render(rig, [] { return false; }, 4);
    EXPECT_EQ(mLeft.back(), 0.5f) << "nothing switches before a note";

    // The first note-on starts the fast fade; then the new engine plays.
    const size_t noteAt = mLeft.size();
    HostingFakes::FakeEventList events;
    events.mEvents.push_back(HostingFakes::FakeEventList::Note(true, 60, 0.8f));
    Render(rig, [] { return false; }, 1, &events);
    Render(rig, [&] { return rig.mAudio.GetSwapState(0) != 2; }, 100);
    Render(rig, [] { return false; }, 2);
    EXPECT_EQ(mLeft.back(), 0.25f);
    size_t ramp = 0;
    for (size_t i = noteAt; i < mLeft.size(); ++i)
        ramp += mLeft[i] > 0.0f && mLeft[i] < 0.5f && mLeft[i] != 0.25f ? 1 : 0;
    // 5 ms at 44.1 kHz: 220 samples between full level and silence.
    EXPECT_GE(ramp, 215u);
    EXPECT_LE(ramp, 221u);

    // The message thread frees the engine that left.
    EXPECT_EQ(rig.mAudio.GetSwapState(0), 3);
    rig.mAudio.ReleaseSwappedEngines();
    EXPECT_EQ(rig.mAudio.GetSwapState(0), 0);
    EXPECT_FALSE(rig.Manager().mOutgoingSlots[0].HasHandler());
    EXPECT_GT(rig.mHost.mTimerStops.load(), 0);
}

TEST_F(EngineTransitionTest, FadeStepsFollowTheSampleRate)
{
    for (const float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        SCOPED_TRACE(rate);
        mLeft.clear();
        AudioRig rig(1, rate);
        AudioRig::SetGain(rig.Manager().mActiveSlots[0], 1.0f);
        Render(rig, [] { return false; }, 2);
        const size_t start = mLeft.size();
        std::thread loader([&] { rig.mAudio.FadeOutSlot(0); });
        Render(rig, [&] { return rig.mAudio.GetMuteState(0) == 3; },
               100000);
        loader.join();
        Render(rig, [] { return false; }, 2);
        size_t ramp = 0;
        for (size_t i = start; i < mLeft.size(); ++i)
            ramp += mLeft[i] > 0.0f && mLeft[i] < 1.0f ? 1 : 0;
        // A fast fade is 5 ms long at every rate; the slot stays silent afterwards.
        const float expected = rate * 0.005f;
        EXPECT_NEAR(static_cast<float>(ramp), expected, 2.0f);
        EXPECT_EQ(mLeft.back(), 0.0f);
        rig.mAudio.ClearFadeMark(0);
        Render(rig, [] { return false; }, 2);
        EXPECT_EQ(mLeft.back(), 1.0f);
    }
}

// The host's event list of one block, which carries out the loader's step when the mixer reads
// it for slot 0's engine: after the block looked at the fade marks and before it advanced them.
class EventsReadWhileSlotZeroRenders : public HostingFakes::FakeEventList
{
public:
    EventsReadWhileSlotZeroRenders(AudioRig& ioRig, std::function<void()> inStep)
        : mRig(ioRig), mStep(std::move(inStep))
    {
    }
    Steinberg::int32 PLUGIN_API getEventCount() override
    {
        if (mStep && mRig.Manager().mActiveSlotLocks[0].load() == PlugInsManager::kLockAudio)
        {
            mStep();
            mStep = nullptr;
            mRan = true;
        }
        return FakeEventList::getEventCount();
    }
    bool Ran() const { return mRan; }

private:
    AudioRig& mRig;
    std::function<void()> mStep;
    bool mRan = false;
};

TEST_F(EngineTransitionTest, AFadeMarkClearedWhileABlockRendersLetsTheSlotPlayFromTheNextBlock)
{
    // The loader clears the mark while a block renders: once its fade-out had ended, or when
    // its wait gave up with the fade still running. Either way the slot plays again.
    struct Case
    {
        const char* mName;
        int32_t mMuteBeforeTheBlock;
    };
    for (const Case& c : {Case{"after the fade-out", 3}, Case{"during the fade-out", 2}})
    {
        SCOPED_TRACE(c.mName);
        mLeft.clear();
        AudioRig rig;
        // The loader's wait for the fade ends at once: the blocks below run on this thread.
        rig.mAudio.SetSwapWaitLimitsMs(kHangGuardMs, 0);
        AudioRig::SetGain(rig.Manager().mActiveSlots[0], 0.5f);
        Render(rig, [] { return false; }, 2);
        ASSERT_EQ(mLeft.back(), 0.5f);
        rig.mAudio.FadeOutSlot(0);
        // 5 ms of fade are 220 samples: the first 128-sample block leaves it running, the
        // second ends it.
        Render(rig, [&] { return rig.mAudio.GetMuteState(0) == c.mMuteBeforeTheBlock; }, 4);
        ASSERT_EQ(rig.mAudio.GetMuteState(0), c.mMuteBeforeTheBlock);

        EventsReadWhileSlotZeroRenders events(rig, [&] { rig.mAudio.ClearFadeMark(0); });
        Render(rig, [] { return false; }, 1, &events);
        ASSERT_TRUE(events.Ran()) << "the block did not render slot 0";
        EXPECT_EQ(rig.mAudio.GetMuteState(0), 0) << "the cleared mark was set again";

        Render(rig, [] { return false; }, 1);
        const std::vector<float> next(mLeft.end() - 128, mLeft.end());
        EXPECT_EQ(std::count(next.begin(), next.end(), 0.5f), 128)
            << "the block after the clear plays at the engine's level; last sample "
            << next.back();
    }
}

TEST_F(EngineTransitionTest, AnEngineStillPlayingOutIsHurriedBeforeTheNextSwap)
{
    AudioRig rig;
    rig.mAudio.SetSwapWaitLimitsMs(kHangGuardMs, kHangGuardMs);
    rig.SetKind(2); // play both: the old engine fades slowly (2 s)
    AudioRig::SetGain(rig.Manager().mActiveSlots[0], 0.5f);
    Render(rig, [] { return false; }, 2);
    std::thread first(
        [&]
        {
            rig.PrepareIncoming(0, 0.25f);
            rig.mAudio.SwapAllEngines({kInstrument, 0, 0}, false);
        });
    Render(rig, [&] { return rig.mAudio.GetSwapState(0) > 1; },
           100000);
    first.join();
    Render(rig, [] { return false; }, 10);
    ASSERT_EQ(rig.mAudio.GetSwapState(0), 2) << "still playing out";

    std::thread second(
        [&]
        {
            rig.PrepareIncoming(0, 0.125f);
            rig.mAudio.SwapAllEngines({kInstrument, 0, 0}, false);
        });
    while (rig.mAudio.GetSwapState(0) != 1)
        std::this_thread::yield();
    // A slow fade would take 690 blocks; a fast one ends within 3.
    const int blocks = Render(
        rig, [&] { return rig.mAudio.GetSwapState(0) != 1; }, 690);
    second.join();
    EXPECT_LE(blocks, 4);
    EXPECT_TRUE(mLog.Matching("Timeout before end of engine swap").empty());
}

TEST_F(EngineTransitionTest, WaitsOffTheAudioThreadAreBounded)
{
    AudioRig rig;
    rig.SetKind(1);
    AudioRig::SetGain(rig.Manager().mActiveSlots[0], 0.5f);
    Render(rig, [] { return false; }, 1);
    PlugInHandler* old = Active(rig, 0);

    // No block comes: the swap request is withdrawn after 0.5 s.
    rig.PrepareIncoming(0, 0.25f);
    auto start = Clock::now();
    rig.mAudio.SwapAllEngines({kInstrument, 0, 0}, false);
    auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(500));
    EXPECT_LT(waited, std::chrono::seconds(60)) << "hang guard";
    EXPECT_FALSE(mLog.Matching("Timeout before end of engine swap").empty());
    EXPECT_EQ(rig.mAudio.GetSwapState(0), 0);
    // A late block does not take the withdrawn request.
    Render(rig, [] { return false; }, 2);
    EXPECT_EQ(Active(rig, 0), old);
    EXPECT_EQ(mLeft.back(), 0.5f);
    ASSERT_TRUE(rig.Manager().mIncomingSlots[0].HasHandler());
    rig.mAudio.DiscardWaitingEngines();
    EXPECT_FALSE(rig.Manager().mIncomingSlots[0].HasHandler());

    // A fade-out that no block carries out gives up after 0.1 s.
    start = Clock::now();
    rig.mAudio.FadeOutSlot(0);
    waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    EXPECT_LT(waited, std::chrono::seconds(60)) << "hang guard";
    rig.mAudio.ClearFadeMark(0);

    // A render lock another thread keeps is given up on, and left to its holder.
    rig.mAudio.SetLockWaitLimitMs(50);
    rig.Manager().mActiveSlotLocks[0] = 2u;
    start = Clock::now();
    EXPECT_FALSE(rig.mAudio.LockSlot(0, true));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(60)) << "hang guard";
    EXPECT_EQ(rig.Manager().mActiveSlotWaiters[0].load(), 0u);
    EXPECT_EQ(rig.Manager().mActiveSlotHold[0].load(), 0u);
    EXPECT_TRUE(rig.mAudio.LockSlot(0, false));
    EXPECT_EQ(rig.Manager().mActiveSlotLocks[0].load(), 2u);
    rig.Manager().mActiveSlotLocks[0] = 0u;
    {
        ControllerAudio::ScopedSlotLock lock(rig.mAudio, 0);
        EXPECT_TRUE(lock.IsTaken());
        EXPECT_EQ(rig.Manager().mActiveSlotLocks[0].load(), 2u);
        // Nested takes on the holding thread do not wait for themselves.
        ControllerAudio::ScopedSlotLock nested(rig.mAudio, 0);
        EXPECT_TRUE(nested.IsTaken());
    }
    EXPECT_EQ(rig.Manager().mActiveSlotLocks[0].load(), 0u);
}

TEST_F(EngineTransitionTest, DeactivationCompletesAWaitingSwapAndFreesTheOutgoingEngine)
{
    AudioRig rig;
    rig.mAudio.SetSwapWaitLimitsMs(kHangGuardMs, kHangGuardMs);
    rig.SetKind(2);
    Render(rig, [] { return false; }, 1);
    // An old engine that still waits in the outgoing entry.
    rig.Manager().PutProcessorInstanceInSlot(rig.Manager().mOutgoingSlots[0], 0, kInstrument);
    rig.PrepareIncoming(0, 0.25f);
    std::atomic<bool> returned{false};
    std::thread loader(
        [&]
        {
            rig.mAudio.SwapAllEngines({kInstrument, 0, 0}, false);
            returned = true;
        });
    while (rig.mAudio.GetSwapState(0) != 1)
        std::this_thread::yield();
    const auto start = Clock::now();
    EXPECT_EQ(rig.mAudio.SetActive(false), kResultOk);
    loader.join();
    // The loader's wait ended with the deactivation, not at its limit (no timeout logged).
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(60)) << "hang guard";
    EXPECT_TRUE(mLog.Matching("Timeout before end of engine swap").empty());
    EXPECT_EQ(rig.mAudio.GetSwapState(0), 0);
    EXPECT_FALSE(rig.Manager().mOutgoingSlots[0].HasHandler());

    // While processing is off the loader exchanges the engines itself.
    PlugInHandler* waiting = rig.Manager().mIncomingSlots[0].mHandler.get();
    rig.mAudio.SwapAllEngines({kInstrument, 0, 0}, false);
    EXPECT_EQ(Active(rig, 0), waiting);
    EXPECT_FALSE(rig.Manager().mOutgoingSlots[0].HasHandler());
}

TEST_F(EngineTransitionTest, BeforeTheFirstBlockEnginesAreSwappedAtOnceWithoutTimer)
{
    AudioRig rig;
    rig.SetKind(2);
    rig.PrepareIncoming(0, 0.25f);
    PlugInHandler* fresh = rig.Manager().mIncomingSlots[0].mHandler.get();
    const int starts = rig.mHost.mTimerStarts.load();
    rig.mAudio.SwapAllEngines({kInstrument, 0, 0}, false);
    EXPECT_EQ(Active(rig, 0), fresh);
    EXPECT_EQ(rig.mHost.mTimerStarts.load(), starts);
    // Held until the preset's values are in.
    EXPECT_NE(rig.Manager().mActiveSlotHold[0].load(), 0u);
    ASSERT_TRUE(rig.mAudio.LockSlot(0, true));
    ASSERT_TRUE(rig.mAudio.LockSlot(0, false));
    Render(rig, [] { return false; }, 1);
    EXPECT_EQ(mLeft.back(), 0.25f);
}

TEST_F(EngineTransitionTest, AutoModeOverlapsOnlyWhenAtMostTwoSlotsPlay)
{
    struct Case
    {
        bool mThirdSlotPlays;
        int32_t mExpectedMode;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 2}})
    {
        SCOPED_TRACE(c.mThirdSlotPlays);
        AudioRig rig(3);
        rig.mAudio.SetSwapWaitLimitsMs(kHangGuardMs, kHangGuardMs);
        rig.SetKind(3);
        if (!c.mThirdSlotPlays)
        {
            rig.mHost.mModifier.mInstruments[2] = 0;
            rig.Manager().mActiveSlots[2].Reset();
        }
        // The transitions track the instruments the controller reported when processing began.
        rig.mAudio.Teardown();
        rig.mAudio.InitProcessing();
        PlugInsManager& manager = rig.Manager();
        for (auto& slot : manager.mActiveSlots)
            slot.Reset();
        for (int32_t p = 0; p < 3; ++p)
            manager.AdoptFactories(
                p, {nullptr, new HostingFakes::FakeFactory("E", {}, &rig.mJournal)});
        for (uint32_t s = 0; s < (c.mThirdSlotPlays ? 3u : 2u); ++s)
            manager.PutProcessorInstanceInSlot(manager.mActiveSlots[s], int32_t(s), kInstrument);
        rig.SetKind(3);
        rig.mAudio.SetActive(true);
        Render(rig, [] { return false; }, 1);
        const uint32_t third = c.mThirdSlotPlays ? kInstrument : 0;
        // The audio loop renders until the loader has made its swap: a loop that looked only at
        // the slots could stop before a late loader thread started, and read the mode it had
        // before the swap.
        std::atomic<bool> swapped{false};
        std::thread loader(
            [&]
            {
                for (uint32_t s = 0; s < 3; ++s)
                    if (s < 2 || c.mThirdSlotPlays)
                        rig.PrepareIncoming(s, 0.25f);
                rig.mAudio.SwapAllEngines({kInstrument, kInstrument, third}, false);
                swapped.store(true);
            });
        Render(rig,
               [&]
               {
                   return swapped.load() && Idle(rig, 0) && Idle(rig, 1) && Idle(rig, 2) &&
                          rig.mAudio.GetSwapState(0) != 0;
               },
               100000);
        loader.join();
        EXPECT_EQ(rig.mAudio.GetMixerState().mTransitionMode, c.mExpectedMode);
    }
}
TEST_F(EngineTransitionTest, RepeatedLoadsWhileTheAudioThreadRunsFreely)
{
    AudioRig rig;
    rig.mAudio.SetSwapWaitLimitsMs(kHangGuardMs, kHangGuardMs);
    rig.SetKind(2);
    AudioRig::SetGain(rig.Manager().mActiveSlots[0], 0.5f);
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> blocks{0};
    std::atomic<uint64_t> badSamples{0};
    std::thread audio(
        [&]
        {
            HostBlock block;
            while (!stop.load())
            {
                rig.mAudio.Process(block.mData);
                for (size_t i = 0; i < 128; ++i)
                    if (!std::isfinite(block.mOut[0][i]) || std::fabs(block.mOut[0][i]) > 3.981072f)
                        badSamples.fetch_add(1);
                blocks.fetch_add(1);
            }
        });
    while (blocks.load() == 0)
        std::this_thread::yield();
    std::atomic<bool> loaderDone{false};
    // The preset loader's steps around a swapping load, as the preset manager runs them.
    std::thread loader(
        [&]
        {
            for (int load = 0; load < 25; ++load)
            {
                rig.PrepareIncoming(0, 0.1f + 0.01f * static_cast<float>(load));
                rig.mAudio.DiscardWaitingEngines();
                rig.PrepareIncoming(0, 0.1f + 0.01f * static_cast<float>(load));
                rig.mAudio.FadeOutSlot(0);
                rig.mAudio.ClearFadeMark(0);
                rig.mAudio.FinishEngineSwaps();
                rig.mAudio.SwapAllEngines({kInstrument, 0, 0}, false);
                rig.mAudio.DiscardWaitingEngines();
                if (rig.mAudio.LockSlot(0, true))
                {
                    rig.mAudio.ApplyPresetToEngines(0);
                    rig.mAudio.LockSlot(0, false);
                }
            }
            loaderDone = true;
        });
    // The message thread: timer 0 and the 20 ms drain.
    while (!loaderDone.load())
    {
        rig.mAudio.ReleaseSwappedEngines();
        rig.mAudio.PushEngineOutputsToParameters();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    loader.join();
    // The last old engine finishes its slow fade (2 s of audio).
    const auto deadline = Clock::now() + std::chrono::seconds(60); // hang guard
    while (rig.mAudio.GetSwapState(0) == 2 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    audio.join();
    rig.mAudio.ReleaseSwappedEngines();
    EXPECT_TRUE(mLog.Matching("Timeout before end of engine swap").empty());
    EXPECT_EQ(badSamples.load(), 0u);
    for (uint32_t lock : {rig.Manager().mActiveSlotLocks[0].load(),
                          rig.Manager().mOutgoingSlotLocks[0].load()})
        EXPECT_EQ(lock, 0u);
    // Nothing is left in the slot's entries but the engine that plays; the rest went to the
    // cache or the disposal thread.
    EXPECT_TRUE(rig.Manager().mActiveSlots[0].HasHandler());
    EXPECT_FALSE(rig.Manager().mOutgoingSlots[0].HasHandler());
    EXPECT_FALSE(rig.Manager().mIncomingSlots[0].HasHandler());
}
// Until inDone holds, at most 60 s.
bool AwaitTransitionState(const std::function<bool()>& inDone)
{
    for (const auto giveUp = Clock::now() + std::chrono::milliseconds(kHangGuardMs);
         !inDone() && Clock::now() < giveUp;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return inDone();
}

// Gives the loader's lock wait a 50 ms limit and runs inAtFirstPause once, at its first pause;
// outRan tells whether it ran.
void AtTheLoadersFirstLockPause(AudioRig& ioRig, bool& outRan,
                                std::function<void()> inAtFirstPause)
{
    outRan = false;
    ioRig.mAudio.SetLockWaitLimitMs(50);
    ioRig.mAudio.SetLockWaitStep(
        [&outRan, step = std::move(inAtFirstPause)]
        {
            if (!outRan)
            {
                outRan = true;
                step();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
}

bool LastBlockIs(const std::vector<float>& inLeft, float inLevel)
{
    if (inLeft.size() < 128)
        return false;
    for (size_t i = inLeft.size() - 128; i < inLeft.size(); ++i)
        if (inLeft[i] != inLevel)
            return false;
    return true;
}

// Two threads wait for slot 0's render word: a slot refresh, without a limit, and the loader,
// which gives up while the refresh takes the word. Once both are done the slot plays again.
TEST_F(EngineTransitionTest, ALoaderGivingUpWhileAnotherWaiterTakesTheWordLeavesTheSlotPlaying)
{
    AudioRig rig;
    AudioRig::SetGain(rig.Manager().mActiveSlots[0], 0.5f);
    Render(rig, [] { return false; }, 2);
    ASSERT_TRUE(LastBlockIs(mLeft, 0.5f));
    PlugInsManager& manager = rig.Manager();
    std::atomic<uint32_t>& word = manager.mActiveSlotLocks[0];
    word.store(PlugInsManager::kLockAudio); // a block renders slot 0
    std::thread refresh([&] { manager.SetSlotLock(true, 0); });
    ASSERT_TRUE(AwaitTransitionState([&] { return manager.mActiveSlotWaiters[0].load() == 1; }));

    // The loader's first pause: the block ends and the refresh takes the word. The loader
    // then waits on until its limit.
    bool handedOver = false;
    AtTheLoadersFirstLockPause(
        rig, handedOver,
        [&]
        {
            word.store(PlugInsManager::kLockFree);
            EXPECT_TRUE(
                AwaitTransitionState([&] { return word.load() == PlugInsManager::kLockMessage; }));
        });
    EXPECT_FALSE(rig.mAudio.LockSlot(0, true));
    refresh.join();
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(manager.SetSlotLock(false, 0), PlugInsManager::kLockMessage);

    EXPECT_EQ(manager.mActiveSlotWaiters[0].load(), 0u);
    // The second block: the first one after a gap starts from silence.
    Render(rig, [] { return false; }, 2);
    EXPECT_TRUE(LastBlockIs(mLeft, 0.5f)) << "the slot stays silent: " << mLeft.back();
}

// A swapped-in engine stays quiet until the loader's own lock after the swap: no other take
// of the render word, and no lock wait that began before the swap, lets it sound early.
TEST_F(EngineTransitionTest, OnlyALockTakenAfterASwapReleasesTheNewEngine)
{
    enum class Disturbance
    {
        SlotRefresh,             // the manager's lock (refreshes, queue clears) after the swap
        WaitAcrossTheSwapTaken,  // a loader lock waiting while the swap runs, then taken
        WaitAcrossTheSwapGivenUp // the same, given up because the next block kept the word
    };
    struct Case
    {
        const char* mName;
        Disturbance mDisturbance;
    };
    const Case cases[] = {
        {"slot refresh after the swap", Disturbance::SlotRefresh},
        {"lock wait across the swap, taken", Disturbance::WaitAcrossTheSwapTaken},
        {"lock wait across the swap, given up", Disturbance::WaitAcrossTheSwapGivenUp},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        mLeft.clear();
        AudioRig rig;
        rig.SetKind(2);
        rig.PrepareIncoming(0, 0.25f);
        PlugInHandler* fresh = rig.Manager().mIncomingSlots[0].mHandler.get();
        PlugInsManager& manager = rig.Manager();
        std::atomic<uint32_t>& word = manager.mActiveSlotLocks[0];
        if (c.mDisturbance == Disturbance::SlotRefresh)
        {
            rig.mAudio.SwapAllEngines({kInstrument, 0, 0}, false);
            manager.SetSlotLock(true, 0);
            manager.SetSlotLock(false, 0);
        }
        else
        {
            // The wait's first pause: the block ends, the swap runs, and (given up) the next
            // block takes the word again.
            bool swapped = false;
            AtTheLoadersFirstLockPause(
                rig, swapped,
                [&]
                {
                    word.store(PlugInsManager::kLockFree);
                    rig.mAudio.SwapAllEngines({kInstrument, 0, 0}, false);
                    if (c.mDisturbance == Disturbance::WaitAcrossTheSwapGivenUp)
                        word.store(PlugInsManager::kLockAudio);
                });
            word.store(PlugInsManager::kLockAudio);
            const bool taken = rig.mAudio.LockSlot(0, true);
            EXPECT_TRUE(swapped);
            EXPECT_EQ(taken, c.mDisturbance == Disturbance::WaitAcrossTheSwapTaken);
            if (taken)
                rig.mAudio.LockSlot(0, false);
            else
                word.store(PlugInsManager::kLockFree);
            rig.mAudio.SetLockWaitStep({});
        }
        ASSERT_EQ(Active(rig, 0), fresh);
        EXPECT_NE(manager.mActiveSlotHold[0].load(), 0u);
        Render(rig, [] { return false; }, 1);
        EXPECT_TRUE(LastBlockIs(mLeft, 0.0f)) << "the new engine sounded early: " << mLeft.back();

        // The loader's lock after the swap releases it.
        ASSERT_TRUE(rig.mAudio.LockSlot(0, true));
        ASSERT_TRUE(rig.mAudio.LockSlot(0, false));
        EXPECT_EQ(manager.mActiveSlotHold[0].load(), 0u);
        Render(rig, [] { return false; }, 2);
        EXPECT_TRUE(LastBlockIs(mLeft, 0.25f)) << mLeft.back();
    }
}

} // namespace
} // namespace Talvesk::WrapperLib::AudioTest
