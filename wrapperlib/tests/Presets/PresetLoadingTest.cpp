// Preset loads end to end: the apply step's order against the controller's log, asynchronous
// loads through the real loader thread, which requests win, the report codes, and the faults
// the load path must survive (nested loads, failing steps, a missing browser, shutdown).
#include "wrapperlib/tests/Presets/PresetManagerRig.h"

#include <fstream>
#include <thread>

#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Params/UndoableChanges.h"

namespace Talvesk::WrapperLib::PresetTest
{
namespace
{
class PresetLoadingTest : public PresetManagerRig
{
protected:
    PresetLoadingTest()
    {
        // Notes the preset's name at every change notification, so mAppliedNames holds the applied
        // presets in the order of their application. The tests use it to see which requests won.
        mApplied.mLog = [this](const std::string& inEntry)
        {
            if (inEntry == "OnCurrentPresetChanged")
                mAppliedNames.push_back(mManager->GetCurrentPreset().mId.mName);
        };
        mManager->AddListener(&mApplied);
    }
    // mApplied belongs to this class and is destroyed before the rig's mManager, so it must be
    // taken off first. The manager is null here after a test that ended by destroying it.
    ~PresetLoadingTest() override
    {
        if (mManager)
            mManager->RemoveListener(&mApplied);
    }

    // A's apply step is posted and not run (the loop is not pumped); B waits for it in step 1
    // on the loader thread, so requests made now stay in the ring.
    void HoldTheWorker(uint32_t inHeldPart)
    {
        mManager->LoadPresetAsync(Request(WritePreset("A", {{"Cutoff", 0.1f}}), 1));
        // WaitFor and not PumpUntil: pumping would run A's apply step and free the worker.
        ASSERT_TRUE(WaitFor([&] { return mManager->IsApplyPending(); }));
        mManager->LoadPresetAsync(Request(WritePreset("B", {{"Cutoff", 0.2f}}), 1, inHeldPart));
        AsyncPresetLoader& loader = mManager->GetAsyncLoader();
        // Loading with an empty ring means that the worker has already taken B. From here on, the
        // pending count covers only what the test itself queues.
        ASSERT_TRUE(WaitFor([&] { return loader.IsLoading() && loader.GetPendingCount() == 0; }));
    }
    // Polls without running the message loop, so apply steps that are posted stay posted. The 60 s
    // only bound a hang.
    static bool WaitFor(const std::function<bool()>& inDone)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!inDone())
        {
            if (std::chrono::steady_clock::now() > giveUp)
            {
                ADD_FAILURE() << "hang guard: not reached within 60 s";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    ListenerLog mApplied{nullptr};
    std::vector<std::string> mAppliedNames;
};

TEST_F(PresetLoadingTest, SynchronousLoadRunsTheApplyStepsInOrder)
{
    const std::string path = WritePreset("Bright", {{"Cutoff", 0.8f}, {"Resonance", 0.6f}});
    mController.ClearLog();
    mManager->LoadPresetAsync(Request(path, 0));

    // The nesting matters as much as the order. The loading flag and parameter go up before the
    // slot is locked and come down after it is unlocked, so the whole change of state lies inside
    // both. The undo step is begun twice, before the conversion and again inside the frame, but
    // recorded once, after the flag is down.
    const std::vector<std::string> expected = {
        "BeginPresetUndoStep(0)",
        "ConvertVersionedPreset(0,68)",
        "FadeOutSlot(0)",
        "SetPresetLoadingFlag(1)",
        "SetParamValue(PresetLoading,1)",
        "BeginPresetUndoStep(0)",
        "LockSlot(0,lock)",
        "ResetMappingsForLoad",
        "ClearFadeMark(0)",
        "PrepareValueExchange(0,0)",
        "RunParamForcers(0)",
        "RefreshParamActions(0)",
        "ReloadSamples(0)",
        "SendStateToEngines(0)",
        "OnCurrentPresetChanged",
        "SetParamValue(PresetMode,0)",
        "ReloadMappingsForPart(0)",
        "LockSlot(0,unlock)",
        "SendPresetParams(0)",
        "SetPresetLoadingFlag(0)",
        "SetParamValue(PresetLoading,0)",
        "RecordPresetUndoStep",
        "OnPresetLoadFinished",
        "RefreshHardwareDisplay",
        "NotifyHostParamValuesChanged",
    };
    EXPECT_EQ(mController.GetLog(), expected);
    EXPECT_EQ(mController.mUndoStepsRecorded, 1);
    EXPECT_EQ(mManager->GetCurrentPreset().mId.mName, "Bright");
    EXPECT_EQ(mManager->GetCurrentPresetPath(), path);
    EXPECT_FLOAT_EQ(ActiveValue(kCutoff), 0.8f);
    EXPECT_FLOAT_EQ(ActiveValue(kResonance), 0.6f);
    const std::vector<std::string> browser = mBrowser->GetLog();
    EXPECT_NE(std::find(browser.begin(), browser.end(), "NotifyPresetLoaded(0)"), browser.end());
}

TEST_F(PresetLoadingTest, AsynchronousLoadPreparesOnTheLoaderThreadAndAppliesOnTheMessageThread)
{
    // With these two flags set, the log gains FinishEngineSwaps and SwapAllEngines, which the
    // synchronous test above does not have. A running swap has to be finished before the engines
    // are swapped for the new preset.
    mController.mEngineCacheInUse = true;
    mController.mEngineSwapping = true;
    const std::string path = WritePreset("Dark", {{"Cutoff", 0.3f}});
    mController.ClearLog();
    mManager->LoadPresetAsync(Request(path, 1));
    // The name alone is not enough: it is noted in the middle of the apply step, before the slot
    // is unlocked and the undo step recorded. Idle() covers the rest.
    ASSERT_TRUE(PumpUntil([&] { return mAppliedNames.size() == 1 && Idle(); }));

    EXPECT_EQ(mAppliedNames, std::vector<std::string>{"Dark"});
    EXPECT_FLOAT_EQ(ActiveValue(kCutoff), 0.3f) << "moved in from the loading set";
    const std::vector<std::string> log = mController.GetLog();
    // Gives the index of the first match, or log.size() when the entry is missing, so a comparison
    // whose left entry was never logged fails.
    auto position = [&](const std::string& inEntry)
    { return std::find(log.begin(), log.end(), inEntry) - log.begin(); };
    EXPECT_LT(position("FinishEngineSwaps"), position("SwapAllEngines(68,0,0,1)"));
    EXPECT_LT(position("SwapAllEngines(68,0,0,1)"), position("SetPresetLoadingFlag(1)"));
    EXPECT_LT(position("SetPresetLoadingFlag(1)"), position("MovePreparedValues(0)"));
    EXPECT_LT(position("MovePreparedValues(0)"), position("SendStateToEngines(0)"));
    EXPECT_EQ(std::count(log.begin(), log.end(), "FadeOutSlot(0)"), 1) << "only in step 1";
    EXPECT_EQ(mController.mUndoStepsRecorded, 1);
    // The result reaches the browser separately from the apply step, so the loop is pumped until
    // it is there.
    EXPECT_TRUE(PumpUntil([&] { return mBrowser->GetLoadResults().size() == 1; }));
    EXPECT_EQ(mBrowser->GetLoadResults(), std::vector<int32_t>{0});
}

TEST_F(PresetLoadingTest, NewestRequestPerPartWins)
{
    struct Case
    {
        uint32_t mHeldPart;
        std::vector<std::pair<std::string, uint32_t>> mQueued;
        std::vector<std::string> mApplied;
    };
    // A, for part 0, and B, for the held part, come before the queued requests in each case. In
    // these cases a request is applied only if every later one is for a higher part. In the
    // fourth, B (0) removes A (0) and P1 (1) removes P3 (3), which leaves B and P1. In the fifth
    // the parts 0, 1, 2 rise, so all three are applied.
    const std::vector<Case> cases = {
        {0, {{"C", 0}, {"D", 0}, {"E", 0}}, {"E"}},
        {0, {{"P1", 1}, {"P0", 0}}, {"P0"}},
        {0, {{"P0", 0}, {"P1", 1}, {"P2", 2}}, {"P0", "P1", "P2"}},
        {0, {{"P3", 3}, {"P1", 1}}, {"B", "P1"}},
        {1, {{"P2", 2}}, {"A", "B", "P2"}},
    };
    for (const Case& c : cases)
    {
        // The fixture is shared by the cases, so the names of the previous one must go first.
        mAppliedNames.clear();
        HoldTheWorker(c.mHeldPart);
        for (const auto& [name, part] : c.mQueued)
            mManager->LoadPresetAsync(Request(WritePreset(name, {{"Cutoff", 0.7f}}), 1, part));
        ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
        // Idle() has been reached, but a superseded apply step that ran late would still show up
        // during this extra pumping.
        Pump(20);
        EXPECT_EQ(mAppliedNames, c.mApplied) << c.mQueued.front().first;
    }
}

TEST_F(PresetLoadingTest, AFullRingDropsItsOldestRequest)
{
    HoldTheWorker(0);
    // The worker is held, so nothing leaves the ring: ten requests fit, and the eleventh pushes
    // out R1. All are for the same part, yet ten stay pending, so they are not merged when queued.
    // Superseding comes later and leaves R11 alone.
    for (int i = 1; i <= 11; ++i)
        mManager->LoadPresetAsync(
            Request(WritePreset("R" + std::to_string(i), {{"Cutoff", 0.5f}}), 1));
    AsyncPresetLoader& loader = mManager->GetAsyncLoader();
    EXPECT_EQ(loader.GetPendingCount(), 10u);
    EXPECT_EQ(loader.GetDroppedCount(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    EXPECT_EQ(mAppliedNames, std::vector<std::string>{"R11"});
}

TEST_F(PresetLoadingTest, ASynchronousRequestFlushesTheQueueAndSupersedesTheScheduledApply)
{
    HoldTheWorker(0);
    mManager->LoadPresetAsync(Request(WritePreset("C", {{"Cutoff", 0.3f}}), 1));
    mManager->LoadPresetAsync(Request(WritePreset("D", {{"Cutoff", 0.4f}}), 1));
    // Four loads are open at this point: A posted, B held on the loader thread, C and D in the
    // ring. The synchronous load must not wait for any of them, since A's step needs the message
    // loop, which this thread is not running.
    mManager->LoadPresetAsync(Request(WritePreset("Sync", {{"Cutoff", 0.9f}}), 0));
    EXPECT_EQ(mAppliedNames, std::vector<std::string>{"Sync"}) << "loaded before returning";
    // A's posted step is delivered only now. It must find itself superseded and leave the newer
    // cutoff of 0.9 alone.
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    Pump(20);
    EXPECT_EQ(mAppliedNames, std::vector<std::string>{"Sync"});
    EXPECT_FLOAT_EQ(ActiveValue(kCutoff), 0.9f);
    EXPECT_EQ(mManager->GetAsyncLoader().GetPendingCount(), 0u);
}

TEST_F(PresetLoadingTest, ReportCodes)
{
    const std::filesystem::path garbage = mRoot.WriteFile("files/Bank/Garbage", "not a preset");
    PresetData newer = MakePreset("Newer", {});
    newer.mId.mInstrumentVersion = "2.0";
    const std::string newerPath = (mRoot.Path() / "files" / "Bank" / "Newer").string();
    ASSERT_TRUE(PresetData::WritePresetFile(newerPath, newer));
    struct Case
    {
        std::string mPath;
        int32_t mCode;
    };
    // The expected codes are 1 for a missing file, 3 for one that cannot be read as a preset, 4
    // for a newer instrument version and 0 for a load that works. The good file comes last, which
    // also shows that the three failures before it did not block the loader.
    for (const Case& c : std::vector<Case>{{(mRoot.Path() / "missing").string(), 1},
                                           {garbage.string(), 3},
                                           {newerPath, 4},
                                           {WritePreset("Fine", {}), 0}})
    {
        // The results pile up over the cases, so each one waits for exactly one more than before.
        const size_t before = mBrowser->GetLoadResults().size();
        mManager->LoadPresetAsync(Request(c.mPath, 1));
        ASSERT_TRUE(PumpUntil([&] { return mBrowser->GetLoadResults().size() == before + 1; }));
        EXPECT_EQ(mBrowser->GetLoadResults().back(), c.mCode) << c.mPath;
        ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
        // A load that fails early has to clear its mark just like a complete one, or later loads
        // would look nested.
        EXPECT_FALSE(mManager->GetAsyncLoader().IsInsideLoad()) << "no mark left: " << c.mPath;
    }
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    // The three refused files never reached the change notification.
    EXPECT_EQ(mAppliedNames, std::vector<std::string>{"Fine"});
}

TEST_F(PresetLoadingTest, ANewerInstrumentVersionIsRefusedAndNothingIsLeftOpen)
{
    PresetData newer = MakePreset("Newer", {{"Cutoff", 0.9f}});
    // The preset would set the cutoff to 0.9, so the 0.5 checked below shows that no value was
    // taken over.
    newer.mId.mInstrumentVersion = "1.4";
    const std::string path = (mRoot.Path() / "Newer").string();
    ASSERT_TRUE(PresetData::WritePresetFile(path, newer));
    mManager->LoadPresetAsync(Request(path, 0));
    EXPECT_TRUE(mAppliedNames.empty());
    EXPECT_FLOAT_EQ(ActiveValue(kCutoff), 0.5f);
    // The undo step is begun before the version is checked, as the first entry of the synchronous
    // log shows, so the refusal has to close it again.
    EXPECT_FALSE(mController.mUndoStepOpen) << "the started undo step is abandoned";
}

TEST_F(PresetLoadingTest, ALoadFromInsideAnApplyStepIsRefused)
{
    Kelvane::TestSupport::LogCapture log;
    const std::string second = WritePreset("Second", {{"Cutoff", 0.2f}});
    bool nested = false;
    mListener.mOnFinished = [&]
    {
        // The flag is set before the inner load is tried, so the callback tries it once only and
        // could not recurse without end if the load were accepted.
        if (!std::exchange(nested, true))
            mManager->LoadPresetAsync(Request(second, 0));
    };
    mManager->LoadPresetAsync(Request(WritePreset("First", {{"Cutoff", 0.7f}}), 0));
    // Proves that the callback ran. Without it the checks below would also pass if no inner load
    // had been tried.
    EXPECT_TRUE(nested);
    EXPECT_EQ(mAppliedNames, std::vector<std::string>{"First"});
    EXPECT_FALSE(log.Matching("while a preset is being applied").empty());
    EXPECT_FALSE(mManager->IsApplyRunning());
}

TEST_F(PresetLoadingTest, AFailingStepStillClosesTheFrame)
{
    struct Case
    {
        std::string mFailure;
    };
    // "browser" has to be the last case, because the browser it removes is put back only after the
    // loop.
    for (const Case& c : std::vector<Case>{{"SendStateToEngines"}, {"browser"}})
    {
        std::unique_ptr<JuceTalveskLib::IPresetBrowserController> keep;
        if (c.mFailure == "browser")
            mManager->SetPresetBrowserController(nullptr);
        else
            mController.ThrowOnce(c.mFailure);
        // Goes straight to LoadPreset with a preset in memory, so the failure happens in the apply
        // part and not while a file is read.
        mManager->LoadPreset(MakePreset("Broken", {{"Cutoff", 0.6f}}),
                             Request(WritePreset("Broken", {{"Cutoff", 0.6f}}), 0));
        EXPECT_FLOAT_EQ(ActiveValue(kPresetLoading), 0.f) << c.mFailure;
        EXPECT_FALSE(mController.IsPresetLoadingFlag()) << c.mFailure;
        EXPECT_FALSE(mController.mUndoStepOpen) << c.mFailure;
        EXPECT_FALSE(mManager->IsApplyRunning()) << c.mFailure;
        EXPECT_FALSE(mManager->IsApplyPending()) << c.mFailure;
        const std::vector<std::string> log = mController.GetLog();
        // The log is not cleared between the cases, so the counts run over both. A lock left
        // behind by either case keeps them unequal.
        EXPECT_EQ(std::count(log.begin(), log.end(), "LockSlot(0,lock)"),
                  std::count(log.begin(), log.end(), "LockSlot(0,unlock)"))
            << c.mFailure;
    }
    mManager->SetPresetBrowserController(
        std::make_unique<::Talvesk::Test::FakePresetBrowserController>(*mManager, mRoot.Path(),
                                                                       mRoot.Path()));
    // A failing load may or may not have got as far as its change notification, so its names are
    // dropped before the check.
    mAppliedNames.clear();
    mManager->LoadPresetAsync(Request(WritePreset("After", {{"Cutoff", 0.1f}}), 0));
    EXPECT_EQ(mAppliedNames, std::vector<std::string>{"After"}) << "the next load works";
}

TEST_F(PresetLoadingTest, ShutdownInEachPhase)
{
    // Apply step posted and not run, then the manager goes.
    mManager->LoadPresetAsync(Request(WritePreset("A", {{"Cutoff", 0.1f}}), 1));
    // Must not pump, or the apply step would run before the manager goes.
    ASSERT_TRUE(WaitFor([&] { return mManager->IsApplyPending(); }));
    mManager->RemoveListener(&mApplied);
    mManager->RemoveListener(&mListener);
    mManager.reset();
    // Delivers the step that was posted for the destroyed manager. It has to do nothing, and the
    // shared controller is still there to be touched if it did not.
    Pump(50);
    EXPECT_TRUE(mAppliedNames.empty());

    // Step 1 waiting for a scheduled apply step when the manager goes.
    mManager = std::make_unique<PresetManager>(&mController);
    mManager->SetPresetBrowserController(
        std::make_unique<::Talvesk::Test::FakePresetBrowserController>(*mManager, mRoot.Path(),
                                                                       mRoot.Path()));
    mManager->AddListener(&mApplied);
    mManager->AddListener(&mListener);
    // Leaves A posted, B waiting for it on the loader thread and, with the next request, C in the
    // ring.
    HoldTheWorker(0);
    mManager->LoadPresetAsync(Request(WritePreset("C", {}), 1));
    mManager->RemoveListener(&mApplied);
    mManager->RemoveListener(&mListener);
    const auto start = std::chrono::steady_clock::now();
    // B waits for a step that only this thread could run, and this thread is now inside the
    // destructor. The shutdown must therefore wake the worker itself, or both would wait for ever.
    mManager.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60))
        << "hang guard: the held worker blocked the shutdown";
    Pump(50);
    EXPECT_TRUE(mAppliedNames.empty());
}

TEST_F(PresetLoadingTest, UndoAndRedoOfAPresetLoadReloadTheEarlierPreset)
{
    mManager->LoadPresetAsync(Request(WritePreset("Before", {{"Cutoff", 0.2f}}), 0));
    // Each state is taken right after its load, before the next one replaces it. The change holds
    // these two and needs no other record of the loads.
    const PresetData before = mManager->GetCurrentState(0);
    mManager->LoadPresetAsync(Request(WritePreset("After", {{"Cutoff", 0.8f}}), 0));
    const PresetData after = mManager->GetCurrentState(0);
    PresetUndoableChange change("", *mManager, before, after, false, true, 0, "", "");
    EXPECT_EQ(change.GetName(), "Preset Load : After");

    // The folder's path is fetched beforehand, so that its absence can be checked after both
    // directions: neither undo nor redo may leave temporary files behind.
    const std::filesystem::path temp = mManager->GetTempFolder();
    ASSERT_TRUE(change.Revert());
    EXPECT_EQ(mManager->GetCurrentPreset().mId.mName, "Before");
    EXPECT_FLOAT_EQ(ActiveValue(kCutoff), 0.2f);
    EXPECT_FALSE(std::filesystem::exists(temp));
    // The modified state comes back with the preset: off after Revert and on after Apply, matching
    // the false and true given to the change above.
    EXPECT_FALSE(mManager->IsModified());
    ASSERT_TRUE(change.Apply());
    EXPECT_EQ(mManager->GetCurrentPreset().mId.mName, "After");
    EXPECT_FLOAT_EQ(ActiveValue(kCutoff), 0.8f);
    EXPECT_TRUE(mManager->IsModified());
    EXPECT_FALSE(std::filesystem::exists(temp));
    // The mark for a load that comes from undo must be gone afterwards, or the next ordinary load
    // would be taken for one.
    EXPECT_FALSE(mManager->IsLoadingFromUndo());
}
} // namespace
} // namespace Talvesk::WrapperLib::PresetTest
