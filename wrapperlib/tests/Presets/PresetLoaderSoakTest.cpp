// Loads from several threads at once, under ThreadSanitizer in the sanitizer build: two
// producer threads and the message thread queue asynchronous requests while the message thread
// also loads synchronously, with apply steps pending or running; then the manager is torn
// down in every phase of a load. Nothing may race or hang, and the newest request wins.
#include "wrapperlib/tests/Presets/PresetManagerRig.h"

#include <atomic>
#include <random>
#include <thread>

namespace Talvesk::WrapperLib::PresetTest
{
namespace
{
class PresetLoaderSoakTest : public PresetManagerRig
{
protected:
    PresetLoaderSoakTest()
    {
        // The eight files have cutoffs from 0.0 to 0.7, so the 0.95 of the final preset cannot be
        // left over from one of them. The list is complete before a thread starts and is only read
        // afterwards, which is why it needs no lock.
        for (int i = 0; i < 8; ++i)
            mPaths.push_back(WritePreset("Soak" + std::to_string(i),
                                         {{"Cutoff", 0.1f * static_cast<float>(i)}}));
    }

    // Queues asynchronous loads for parts 0 to 2 until told to stop. The manager is held by
    // reference, so the caller must join the thread before destroying it.
    void Produce(std::atomic<bool>& inStop, uint32_t inSeed, PresetManager& inManager)
    {
        // Each producer has its own generator, because std::mt19937 must not be shared between
        // threads without a lock.
        std::mt19937 random(inSeed);
        while (!inStop.load())
        {
            inManager.LoadPresetAsync(Request(mPaths[random() % mPaths.size()], 1, random() % 3));
            std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 800));
        }
    }

    std::vector<std::string> mPaths;
};

TEST_F(PresetLoaderSoakTest, RequestsFromEveryThreadEndCleanlyAndTheNewestWins)
{
    std::atomic<bool> stop{false};
    std::thread first([&] { Produce(stop, 1, *mManager); });
    std::thread second([&] { Produce(stop, 2, *mManager); });
    std::mt19937 random(3);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < end)
    {
        // About one pass in ten loads synchronously and one in ten queues a load. The others only
        // pump, and a pump of 0 leaves posted apply steps waiting for a later pass.
        const uint32_t choice = random() % 10;
        if (choice == 0)
            mManager->LoadPresetAsync(Request(mPaths[random() % mPaths.size()], 0));
        else if (choice == 1)
            mManager->LoadPresetAsync(Request(mPaths[random() % mPaths.size()], 1));
        Pump(static_cast<int>(random() % 4));
    }
    // Both producers must have ended before "Last" is requested. Otherwise one of them could queue
    // a newer request, which would rightly win.
    stop.store(true);
    first.join();
    second.join();

    const std::string last = WritePreset("Last", {{"Cutoff", 0.95f}});
    mManager->LoadPresetAsync(Request(last, 1));
    ASSERT_TRUE(
        PumpUntil([&] { return Idle() && mManager->GetCurrentPreset().mId.mName == "Last"; }))
        << "current: " << mManager->GetCurrentPreset().mId.mName;
    // Gives a late apply step of an older request the chance to run and overwrite "Last" before
    // the values are checked.
    Pump(20);
    EXPECT_EQ(mManager->GetCurrentPreset().mId.mName, "Last");
    EXPECT_FLOAT_EQ(ActiveValue(kCutoff), 0.95f);
    EXPECT_FALSE(mController.IsPresetLoadingFlag());
    EXPECT_FALSE(mController.IsLoadRunning());
    EXPECT_FALSE(mController.mUndoStepOpen);
    EXPECT_FLOAT_EQ(ActiveValue(kPresetLoading), 0.f);
    EXPECT_FALSE(mManager->GetPresetLoader()->IsInsideLoad());
    // All the requested files exist and can be read, so the codes that PresetLoadingTest expects
    // for a missing, unreadable or too new preset must not turn up.
    for (const int32_t code : mBrowser->GetLoadResults())
        EXPECT_TRUE(code == 0 || code == 2) << code;
}

TEST_F(PresetLoaderSoakTest, ShutdownInEveryPhaseOfALoad)
{
    // The rounds build their own managers on the same mController, so the rig's manager goes
    // first, and its listener is taken off while it still exists.
    mManager->RemoveListener(&mListener);
    mManager.reset();
    std::mt19937 random(4);
    for (int round = 0; round < 30; ++round)
    {
        auto manager = std::make_unique<PresetManager>(&mController);
        manager->SetPresetBrowserController(
            std::make_unique<::Talvesk::Test::FakePresetBrowserController>(*manager, mRoot.Path(),
                                                                           mRoot.Path()));
        std::atomic<bool> stop{false};
        std::thread producer([&] { Produce(stop, static_cast<uint32_t>(round), *manager); });
        // Between 0 and 5 pumps let the loads get further or less far before the shutdown. Every
        // third round, ten of the thirty, adds a synchronous load on top.
        const int phase = static_cast<int>(random() % 6);
        for (int i = 0; i < phase; ++i)
            Pump(1);
        if (round % 3 == 0)
            manager->LoadPresetAsync(Request(mPaths[0], 0));
        // The producer uses *manager, so it is joined before the shutdown begins. Requests it has
        // already queued may still be waiting or loading at that point.
        stop.store(true);
        producer.join();
        const auto start = std::chrono::steady_clock::now();
        manager->SetShuttingDown();
        manager.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60))
            << "hang guard: the shutdown of round " << round << " did not end";
        // Messages posted by the destroyed manager may still be in the loop. Running them here
        // shows that they no longer reach it.
        Pump(static_cast<int>(random() % 3));
    }
    Pump(20);
}
} // namespace
} // namespace Talvesk::WrapperLib::PresetTest
