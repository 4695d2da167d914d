/*
 * Exercises the manager that creates engines, keeps spare ones in a cache, moves them through
 * slots and destroys them. Fake factories write creations, cache moves and deletions to a shared
 * journal, and tests recognise an engine by its serial number. An engine belongs to one slot or to
 * the cache at a time, and handing it on empties the slot it came from. The processor descriptors
 * are a process-wide singleton that has to be filled before Init, as the number of slots follows
 * from it. The last test covers the lock that keeps the message thread and the audio thread out of
 * the same slot.
 */
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"

#include "testsupport/wrapper/HostingFakes.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace Talvesk::WrapperLib
{
namespace
{
using namespace std::chrono_literals;

// Processor 0 is the main processor, 1 and 2 are others.
class PlugInsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Descriptors left by an earlier test would change the processor count and so the slot
        // lists, hence the fresh start before anything is registered.
        ProcessorDescriptors::Kill();
        auto& descriptors = *ProcessorDescriptors::GetInstance();
        descriptors.AddDescriptor("x64\\main.dll", "Main", true);
        descriptors.AddDescriptor("x64\\other.dll", "Other", false);
        descriptors.AddDescriptor("x64\\third.dll", "Third", false);
        mManager = std::make_unique<PlugInsManager>();
        ASSERT_TRUE(mManager->Init(&mController, nullptr));
        // The manager takes over the factories F0 to F2 and deletes them at shutdown, so the
        // fixture must not.
        for (int32_t p = 0; p < 3; ++p)
            mManager->AdoptFactories(
                p, {nullptr, new HostingFakes::FakeFactory(("F" + std::to_string(p)).c_str(),
                                                           mConfig, &mJournal)});
    }
    void TearDown() override
    {
        // The manager goes first, while the descriptors still exist. Running this twice is
        // harmless, as resetting an empty pointer does nothing; one test relies on that when it
        // restarts the fixture by hand.
        mManager.reset();
        ProcessorDescriptors::Kill();
    }

    // A fresh engine of the processor, outside every list.
    PluginSlot NewEngine(int32_t inProcessor)
    {
        PluginSlot slot;
        EXPECT_TRUE(mManager->CreateEngineInSlot(slot, inProcessor, 68, false));
        return slot;
    }
    // The slot must hold a handler, so read the serial before handing the engine on. The cast is
    // valid because the factories adopted here create FakeEngine objects.
    int SerialOf(const PluginSlot& inSlot)
    {
        return static_cast<HostingFakes::FakeEngine*>(inSlot.mHandler->GetEngine())->GetSerial();
    }
    // Needed for events from other threads. Polls about once per millisecond and wants the exact
    // text; the 60 seconds are a guard against hanging, not an expected delay.
    bool WaitForEvent(const std::string& inEvent)
    {
        for (auto deadline = std::chrono::steady_clock::now() + 60s;
             std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(1ms))
            for (const auto& event : mJournal.Events())
                if (event == inEvent)
                    return true;
        ADD_FAILURE() << "hang guard: no \"" << inEvent << "\" within 60 s";
        return false;
    }

    // Members are destroyed in reverse order, so the journal and the controller outlive the
    // manager that uses them.
    HostingFakes::EngineJournal mJournal;
    HostingFakes::FakeEngineConfig mConfig;
    HostingFakes::FakeHostingController mController;
    std::unique_ptr<PlugInsManager> mManager;
};

TEST_F(PlugInsManagerTest, SlotListsHaveOneEntryForOneProcessorAndThreeOtherwise)
{
    struct Case
    {
        int mProcessors;
        uint32_t mSlots;
    };
    // One processor never has to give way to another, so one slot will do; with 0, 2 or 3
    // processors the lists have three entries.
    for (const Case& c : {Case{0, 3}, Case{1, 1}, Case{2, 3}, Case{3, 3}})
    {
        SCOPED_TRACE(c.mProcessors);
        ProcessorDescriptors::Kill();
        for (int i = 0; i < c.mProcessors; ++i)
            ProcessorDescriptors::GetInstance()->AddDescriptor(
                "x64\\p" + std::to_string(i) + ".dll", "P" + std::to_string(i), i == 0);
        PlugInsManager manager;
        ASSERT_TRUE(manager.Init(&mController, nullptr));
        EXPECT_EQ(manager.GetSlotCount(), c.mSlots);
        EXPECT_EQ(manager.mOutgoingSlots.size(), c.mSlots);
        EXPECT_EQ(manager.mIncomingSlots.size(), c.mSlots);
    }
}

TEST_F(PlugInsManagerTest, TakeGivesTheOldestCachedEngineOfTheProcessorAndTellsIt)
{
    mManager->mCacheCapacity = 8;
    for (int i = 0; i < 3; ++i)
    {
        PluginSlot slot = NewEngine(1);
        EXPECT_TRUE(mManager->AddToCacheOrDestroy(slot));
        EXPECT_FALSE(slot.HasHandler());
    }
    PluginSlot other = NewEngine(2);
    mManager->AddToCacheOrDestroy(other);
    EXPECT_EQ(mJournal.Count("enter cache"), 4u);

    PluginSlot first;
    // Engines 0, 1 and 2 entered in that order, so two takes give 0 and then 1. Engine 2 stays as
    // the one that is counted; the engine of processor 2 must not be handed out for processor 1.
    ASSERT_TRUE(mManager->GetCache().Take(1, first));
    EXPECT_EQ(SerialOf(first), 0);
    PluginSlot second;
    ASSERT_TRUE(mManager->GetCache().Take(1, second));
    EXPECT_EQ(SerialOf(second), 1);
    EXPECT_EQ(mJournal.Count("leave cache"), 2u);
    EXPECT_EQ(mManager->CountEnginesOfProcessor(1), 1u) << "only the cached one counts";
}

TEST_F(PlugInsManagerTest, WithoutCapacityOnlyMainEnginesAreCachedOthersDieOnTheDisposalThread)
{
    mManager->mCacheCapacity = 0;
    PluginSlot main = NewEngine(0);
    EXPECT_TRUE(mManager->AddToCacheOrDestroy(main));
    PluginSlot other = NewEngine(1);
    // Read now, because the next call takes the engine out of the slot. Its deletion happens later
    // on the thread PluginGC, so the test has to wait for the event instead of checking at once.
    const int serial = SerialOf(other);
    EXPECT_FALSE(mManager->AddToCacheOrDestroy(other));
    EXPECT_TRUE(WaitForEvent("engine " + std::to_string(serial) + " deleted on PluginGC"));
    EXPECT_EQ(mManager->GetCache().Count(), 1u);
}

TEST_F(PlugInsManagerTest, EvictionSkipsEnginesProtectedByTheirMinimumCount)
{
    mManager->mCacheCapacity = 8;
    mManager->GetCacheLimits(1).min_count = 1;
    mManager->GetCacheLimits(2).min_count = 0;
    // This engine enters the cache first and is the older one, so evicting by age alone would
    // remove it. With one cached engine and a minimum of 1 it must be passed over for the spare.
    PluginSlot protectedEngine = NewEngine(1);
    mManager->AddToCacheOrDestroy(protectedEngine);
    PluginSlot spare = NewEngine(2);
    mManager->AddToCacheOrDestroy(spare);
    EXPECT_TRUE(mManager->EvictOneCachedEngine()) << "processor 2 is above its minimum";
    EXPECT_EQ(mManager->GetCache().CountOf(2), 0u);
    EXPECT_FALSE(mManager->EvictOneCachedEngine()) << "processor 1 is at its minimum";
    EXPECT_EQ(mManager->GetCache().CountOf(1), 1u);
}

TEST_F(PlugInsManagerTest, FillCreatesWhatTheLimitsAndTheCapacityLeaveRoomFor)
{
    struct Case
    {
        const char* mName;
        uint32_t mCapacity;
        uint32_t mMin;
        uint32_t mMax;
        int mActive; // active slots holding an engine of processor 1
        size_t mCreated;
    };
    // The room left is bounded by the capacity minus the active engines. With capacity 2 and 3
    // active engines this would be below zero and must count as no room. With a minimum of 2 and a
    // maximum of 1 the minimum drops to 1, so one engine is created.
    const Case cases[] = {
        {"minimum lowered to the maximum", 8, 2, 1, 0, 1},
        {"active engine counts towards the minimum", 8, 2, 4, 1, 1},
        {"capacity taken by the active slot", 1, 2, 4, 1, 0},
        {"capacity below the active engines", 2, 2, 4, 3, 0},
        {"processor without setting", 8, 0, 4, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Each case needs an empty cache and empty slots, so the fixture is restarted within the
        // test; the runner's own TearDown follows after the last case.
        TearDown();
        SetUp();
        mManager->mCacheCapacity = c.mCapacity;
        mManager->GetCacheLimits(1) = {c.mMin, c.mMax};
        for (int s = 0; s < c.mActive; ++s)
            mManager->mActiveSlots[static_cast<size_t>(s)] = NewEngine(1);
        mManager->FillEngineCache();
        EXPECT_EQ(mManager->GetCache().CountOf(1), c.mCreated);
        EXPECT_LE(mManager->GetCacheLimits(1).min_count, c.mMax);
    }
}

TEST_F(PlugInsManagerTest, CacheFillRunsOnPoolThreadsAndNeverKeepsAFailedEngine)
{
    mManager->mCacheCapacity = 8;
    mManager->GetCacheLimits(1) = {3, 4};
    // Fills up to the minimum of 3, not to the maximum of 4. The count is checked straight away,
    // so the call may return only when the pool threads have finished.
    mManager->FillEngineCache();
    EXPECT_EQ(mManager->GetCache().CountOf(1), 3u);
    EXPECT_EQ(mJournal.Count("enter cache"), 3u);

    // Engines of processor 2 fail to initialise: none is cached, none stays in a slot.
    HostingFakes::FakeEngineConfig failing;
    failing.mFailInitialize = true;
    // Replaces the factory of processor 2 from SetUp, so engines created from here on fail to
    // initialise.
    mManager->AdoptFactories(
        2, {nullptr, new HostingFakes::FakeFactory("Failing", failing, &mJournal)});
    mManager->GetCacheLimits(2) = {2, 4};
    mManager->FillEngineCache();
    EXPECT_EQ(mManager->GetCache().CountOf(2), 0u);
    PluginSlot& slot = mManager->mActiveSlots[1];
    EXPECT_FALSE(mManager->PutProcessorInstanceInSlot(slot, 2, 68));
    EXPECT_FALSE(slot.HasHandler());
}

TEST_F(PlugInsManagerTest, PutTakesFromTheCacheAndKeepsAnEngineOfTheSameProcessor)
{
    mManager->mCacheCapacity = 8;
    PluginSlot cached = NewEngine(1);
    const int serial = SerialOf(cached);
    mManager->AddToCacheOrDestroy(cached);
    PluginSlot& slot = mManager->mActiveSlots[1];
    ASSERT_TRUE(mManager->PutProcessorInstanceInSlot(slot, 1, 68));
    EXPECT_EQ(SerialOf(slot), serial);
    // Cleared by hand so that a second put which bound the slot again would show up: for the same
    // processor it must leave both the engine and this flag alone.
    slot.mBindingPending = false;
    ASSERT_TRUE(mManager->PutProcessorInstanceInSlot(slot, 1, 68));
    EXPECT_EQ(SerialOf(slot), serial) << "same processor: the engine stays";
    EXPECT_FALSE(slot.mBindingPending);
    // A processor index of -1 empties the slot and still counts as success. The engine goes back
    // to the cache, not to the disposal thread.
    ASSERT_TRUE(mManager->PutProcessorInstanceInSlot(slot, -1, 68));
    EXPECT_FALSE(slot.HasHandler());
    EXPECT_EQ(mManager->GetCache().CountOf(1), 1u) << "the emptied slot's engine went back";
}

TEST_F(PlugInsManagerTest, EveryEngineIsDeletedOnceAtShutdownBeforeItsFactory)
{
    mManager->mCacheCapacity = 8;
    mManager->GetCacheLimits(1) = {2, 4};
    mManager->FillEngineCache(); // engines 0 and 1 of F1, cached
    // Places an engine in each slot list besides the two in the cache, five in total, so shutdown
    // has to find them wherever they are kept.
    mManager->mActiveSlots[0] = NewEngine(0);
    mManager->mOutgoingSlots[1] = NewEngine(1);
    mManager->mIncomingSlots[2] = NewEngine(2);
    mManager.reset();

    const auto events = mJournal.Events();
    std::map<std::string, int> deletions;
    size_t lastEngine = 0;
    // Starts past the last index, so the first factory event lowers it. Engines must be gone
    // before the factory that made them, so the last engine deletion has to come before this
    // index.
    size_t firstFactory = events.size();
    for (size_t i = 0; i < events.size(); ++i)
    {
        if (events[i].rfind("engine ", 0) == 0)
        {
            EXPECT_EQ(events[i].find("PluginGC"), std::string::npos)
                << "at shutdown engines die on the destroying thread: " << events[i];
            lastEngine = i;
            ++deletions[events[i]];
        }
        if (events[i].rfind("factory ", 0) == 0)
            firstFactory = std::min(firstFactory, i);
    }
    EXPECT_EQ(mJournal.Count("create "), 5u);
    EXPECT_EQ(mJournal.Count("engine "), 5u) << "every engine deleted exactly once";
    EXPECT_LT(lastEngine, firstFactory);
    EXPECT_EQ(mJournal.Count("factory "), 3u);
}

TEST_F(PlugInsManagerTest, MessageThreadLockWaitsForTheAudioThreadAndKeepsItAway)
{
    auto& word = mManager->mActiveSlotLocks[1];
    word.store(PlugInsManager::kLockAudio); // the audio thread renders slot 1
    std::atomic<bool> taken{false};
    std::thread message(
        [&]
        {
            mManager->SetSlotLock(true, 1);
            taken.store(true);
        });
    // Waits until the other thread has registered as a waiter. Without this, taken could be false
    // simply because the thread had not started yet, and the check below would prove nothing.
    for (const auto giveUp = std::chrono::steady_clock::now() + 60s;
         mManager->mActiveSlotWaiters[1].load() == 0 && std::chrono::steady_clock::now() < giveUp;)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(mManager->mActiveSlotWaiters[1].load(), 1u) << "hang guard: 60 s";
    // Leaves time for a lock that wrongly ignores the audio thread to go through before taken is
    // read.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(taken.load()) << "the word is still the audio thread's";
    word.store(PlugInsManager::kLockFree); // end of the audio block
    message.join();
    EXPECT_TRUE(taken.load());
    EXPECT_EQ(word.load(), PlugInsManager::kLockMessage);
    EXPECT_EQ(mManager->mActiveSlotWaiters[1].load(), 0u);
    // Releasing returns the state the word had before, here the message thread's, and leaves it
    // free.
    EXPECT_EQ(mManager->SetSlotLock(false, 1), PlugInsManager::kLockMessage);
    EXPECT_EQ(word.load(), PlugInsManager::kLockFree);
}
} // namespace
} // namespace Talvesk::WrapperLib
