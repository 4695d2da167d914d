// Instances sharing one preset database: who populates, who waits, and how the waiting ones learn
// of the end, with the status rows' clock set by the test; also across two processes.
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::DatabaseTest
{
namespace
{
// Runs several browser controllers against one database file and checks who fills it, using the
// DBUpdate status row as the mark they exchange. A typical test installs gate hooks, lets Init
// start the background population, waits until the worker stands in the gate, inspects the row and
// the requested timer intervals, then opens the gate and ticks the timer by hand until the task is
// collected. Controllers whose clock reads the fixture's mNow all see the same test time, so ages
// of a mark are exact. The last test repeats the exchange with a child process, using two marker
// files as signals.
constexpr int64_t kStart = 1700000000;

// Holds a population at its first step until released.
class GateHooks : public IPopulationHooks
{
public:
    // Shared by the test thread and the population's thread, with mMutex guarding the flags. The
    // hooks keep only a reference, so a gate has to stay alive for as long as a population can
    // still be inside it.
    struct Gate
    {
        std::mutex mMutex;
        std::condition_variable mChanged;
        bool mEntered = false;
        bool mOpen = false;
        bool mLeft = false;
        // A second way out, evaluated by the waiting hook while it holds mMutex, so the function
        // must not lock the gate itself. It is set before Init, and an empty one is skipped.
        std::function<bool()> mAlsoOpenWhen;

        void WaitEntered()
        {
            std::unique_lock<std::mutex> lock(mMutex);
            // The predicate form also covers a worker that entered before this call, whose
            // notification would otherwise be missed. The time limit turns a population that never
            // starts into a failed test rather than a hang.
            ASSERT_TRUE(mChanged.wait_for(lock, std::chrono::minutes(2), [&] { return mEntered; }));
        }
        void Open()
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mOpen = true;
            mChanged.notify_all();
        }
    };
    explicit GateHooks(Gate& ioGate) : mGate(ioGate) {}
    bool ImportLegacyPlaylists() override
    {
        std::unique_lock<std::mutex> lock(mGate.mMutex);
        mGate.mEntered = true;
        mGate.mChanged.notify_all();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        // Polls every 5 ms because nothing notifies mChanged when mAlsoOpenWhen turns true. Open()
        // does notify, so the usual release is immediate, and the deadline keeps a forgotten gate
        // from blocking the thread forever.
        while (!mGate.mOpen && !(mGate.mAlsoOpenWhen && mGate.mAlsoOpenWhen()) &&
               std::chrono::steady_clock::now() < deadline)
            mGate.mChanged.wait_for(lock, std::chrono::milliseconds(5));
        // Set while the lock is still held, so a test that takes the mutex afterwards can tell
        // whether the worker got out of the wait.
        mGate.mLeft = true;
        return true;
    }
    void RemovePlaylistsWithoutFile() override {}
    void SavePlaylistTree(const std::string&, const std::vector<ScannedPlaylist>&) override {}
    void ImportTagFile(const DefaultTagTable::DefaultTag&) override {}

private:
    Gate& mGate;
};

// Collects the population task through the timer, as the message thread would.
void TickUntilCollected(PresetBrowserController& ioController)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // Ticks without a pause between calls, since no message loop runs here. Collection happens in
    // the callback, so waiting alone would not make HasPopulationTask turn false.
    while (ioController.HasPopulationTask() && std::chrono::steady_clock::now() < deadline)
        ioController.timerCallback(0);
    // Tells a collected task from an expired deadline, as the loop ends on either.
    ASSERT_FALSE(ioController.HasPopulationTask());
}

class PresetBrowserInstances : public PresetDatabaseFixture
{
protected:
    std::unique_ptr<TestBrowserController> MakeAt(int64_t inNow)
    {
        auto controller = MakeController();
        // The clock reads mNow at each call instead of keeping a copy. Assigning mNow later, or
        // calling MakeAt again, therefore moves the time of controllers made earlier as well.
        controller->GetModel().SetClock([this] { return mNow; });
        mNow = inNow;
        return controller;
    }
    // "DBUpdate" as another instance left it.
    void SetUpdateRow(PresetBrowserController& ioController, const std::string& inValue,
                      int64_t inTimestamp)
    {
        ioController.GetModel().GetDatabase().executeBound(
            "INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES ('DBUpdate', ?, ?)",
            {inValue, std::to_string(inTimestamp)});
    }
    std::pair<std::string, uint64_t> UpdateRow(PresetBrowserController& ioController)
    {
        std::string value;
        uint64_t timestamp = 0;
        // A missing row gives an empty value and timestamp 0, because GetStatus resets both
        // outputs.
        ioController.GetModel().GetStatus("DBUpdate", value, timestamp);
        return {value, timestamp};
    }

    int64_t mNow = kStart;
};

TEST_F(PresetBrowserInstances, TheFirstStartPopulatesInTheBackgroundAndMarksItRunning)
{
    Generate(12);
    GateHooks::Gate gate;
    auto controller = MakeAt(kStart);
    // The hooks have to be in place before Init, which starts the population that calls them.
    controller->SetPopulationHooks(std::make_unique<GateHooks>(gate));
    controller->Init(true);
    gate.WaitEntered();
    EXPECT_TRUE(controller->IsPopulating());
    EXPECT_EQ(UpdateRow(*controller), (std::pair<std::string, uint64_t>{"1", kStart}));
    // The requested interval shows the controller's role: 1000 while it runs its own population,
    // 500 while it waits for another instance, 5000 once neither is going on.
    EXPECT_EQ(controller->mTimerIntervals, (std::vector<int32_t>{1000}));
    gate.Open();
    TickUntilCollected(*controller);
    EXPECT_EQ(UpdateRow(*controller).first, "0");
    EXPECT_FALSE(controller->IsPopulating());
    EXPECT_GT(Count(*controller, "Preset_Id"), 0);
    EXPECT_EQ(controller->mTimerIntervals.back(), 5000);
}

TEST_F(PresetBrowserInstances, WhoPopulatesDependsOnTheMarkAndItsAge)
{
    struct Case
    {
        const char* mName;
        const char* mPrevious; // nullptr: no row
        int64_t mAge;
        bool mPopulates;
        const char* mAfter; // DBUpdate once Init returned (when waiting)
    };
    // The pairs around each limit fix the rule. A "0" is trusted up to 9 s and is stale at 10 s; a
    // "1" is believed up to and including 120 s and counts as abandoned at 121 s. A recent value
    // that is neither makes the instance wait as well.
    const Case cases[] = {
        {"no row", nullptr, 0, true, nullptr},
        {"finished 3 s ago", "0", 3, false, "0"},
        {"finished 9 s ago", "0", 9, false, "0"},
        {"finished 10 s ago", "0", 10, true, nullptr},
        {"finished 5 min ago", "0", 300, true, nullptr},
        {"running since 100 s", "1", 100, false, "1"},
        {"running since 120 s", "1", 120, false, "1"},
        {"abandoned 121 s ago", "1", 121, true, nullptr},
        {"abandoned 200 s ago", "1", 200, true, nullptr},
        {"any other value, recent", "2", 5, false, "1"},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::TempDir folder("kv-presetdb");
        fs::create_directories(folder.Path());
        TestBrowserController controller((folder.Path() / "db.db3").string(), mManager);
        int64_t now = kStart;
        controller.GetModel().SetClock([&] { return now; });
        if (c.mPrevious)
            SetUpdateRow(controller, c.mPrevious, kStart - c.mAge);
        GateHooks::Gate gate;
        // Opened in advance, so a case that does populate passes straight through the hook.
        gate.Open();
        controller.SetPopulationHooks(std::make_unique<GateHooks>(gate));
        controller.Init(true);
        EXPECT_EQ(controller.HasPopulationTask(), c.mPopulates) << c.mName;
        EXPECT_EQ(controller.mTimerIntervals, std::vector<int32_t>{c.mPopulates ? 1000 : 500})
            << c.mName;
        if (c.mPopulates)
        {
            TickUntilCollected(controller);
            EXPECT_EQ(UpdateRow(controller).first, "0") << c.mName;
            // The populating cases carry a null mAfter, which must not reach the string
            // construction below.
            continue;
        }
        // Waiting still leaves a trace: the exchange stamps the row with this instance's time. A
        // previous "0" is put back after it, while for "1" or "2" the "1" written by the exchange
        // stays.
        EXPECT_EQ(UpdateRow(controller), (std::pair<std::string, uint64_t>{c.mAfter, kStart}))
            << c.mName;
        // Waiting for another instance: populating as far as this one knows, until "0" shows.
        EXPECT_EQ(controller.IsPopulating(), std::string(c.mAfter) == "1") << c.mName;
        // True even in the cases where the row already reads "0", because Init itself does not end
        // the wait; a later timer tick does.
        EXPECT_TRUE(controller.IsWaitingForUpdate()) << c.mName;
    }
}

TEST_F(PresetBrowserInstances, ASecondInstanceWaitsAndFollowsTheFirstsEnd)
{
    Generate(12);
    GateHooks::Gate gate;
    auto first = MakeAt(kStart);
    first->SetPopulationHooks(std::make_unique<GateHooks>(gate));
    first->Init(true);
    gate.WaitEntered();

    // The first population is held in the gate, so its mark is 4 s old when the second instance
    // looks, well within the 120 s.
    mNow = kStart + 4;
    auto second = MakeController();
    second->GetModel().SetClock([this] { return mNow; });
    ::Talvesk::Test::LogCapture log("database notice\n");
    second->Init(true);
    EXPECT_FALSE(second->HasPopulationTask());
    EXPECT_EQ(second->mTimerIntervals, (std::vector<int32_t>{500}));
    EXPECT_TRUE(second->IsPopulating());
    // The exchange was its only write.
    EXPECT_EQ(log.Matching("INSERT OR REPLACE INTO Status").size(), 1u);
    // The first instance is still running, so this tick finds "1" and the wait goes on.
    second->timerCallback(0);
    EXPECT_TRUE(second->IsWaitingForUpdate());

    gate.Open();
    TickUntilCollected(*first);
    // The first one has stored "0" by now, and this tick is how the second learns of it; nothing
    // else passes between the two.
    second->timerCallback(0);
    EXPECT_FALSE(second->IsWaitingForUpdate());
    EXPECT_FALSE(second->IsPopulating());
    // Init asked for 500, and the two ticks together account for the two intervals of 5000.
    EXPECT_EQ(second->mTimerIntervals, (std::vector<int32_t>{500, 5000, 5000}));
    // A timer of another id does nothing, not even restart the timer.
    second->timerCallback(1);
    EXPECT_EQ(second->mTimerIntervals.size(), 3u);
}

TEST_F(PresetBrowserInstances, ARunningPopulationKeepsItsMarkFresh)
{
    Generate(12);
    // Each step of the population comes 500 s after the last.
    class SlowController : public TestBrowserController
    {
    public:
        using TestBrowserController::TestBrowserController;
        // The population calls the override below and writes to this class's members, so it has to
        // be over before they are destroyed. Waiting in the base destructor would be too late for
        // that.
        ~SlowController() override { StopPopulationAndWait(); }
        int64_t* mNow = nullptr;
        std::vector<std::pair<std::string, uint64_t>> mMarks;
        // Records the mark as it stands in the database at this step and only then advances the
        // clock, so each entry shows the refresh made before the step.
        void OnPopulationStep() override
        {
            std::string value;
            uint64_t timestamp = 0;
            GetModel().GetStatus("DBUpdate", value, timestamp);
            mMarks.emplace_back(value, timestamp);
            *mNow += 500;
        }
    };
    // This controller is constructed directly, so the folder for its database file is made here
    // first.
    fs::create_directories(Root());
    SlowController slow(DatabasePath(), mManager);
    slow.mNow = &mNow;
    slow.GetModel().SetClock([this] { return mNow; });
    GateHooks::Gate gate;
    slow.SetPopulationHooks(std::make_unique<GateHooks>(gate));
    slow.Init(true);
    gate.WaitEntered();
    // Moved while the worker is held in the gate. The first step then sees a mark of kStart + 500
    // and advances the clock to kStart + 1000, which is the stamp the second step finds.
    mNow = kStart + 500;
    gate.Open();
    TickUntilCollected(slow);
    ASSERT_EQ(slow.mMarks.size(), 2u);
    // Refreshed when the counter moved after the product's folder.
    EXPECT_EQ(slow.mMarks[0], (std::pair<std::string, uint64_t>{"1", kStart + 500}));
    EXPECT_EQ(slow.mMarks[1], (std::pair<std::string, uint64_t>{"1", kStart + 1000}));

    // A mark refreshed 60 s ago belongs to a running population: a new instance waits.
    SetUpdateRow(slow, "1", static_cast<int64_t>(slow.mMarks[0].second));
    mNow = static_cast<int64_t>(slow.mMarks[0].second) + 60;
    auto next = MakeController();
    next->GetModel().SetClock([this] { return mNow; });
    next->Init(true);
    EXPECT_FALSE(next->HasPopulationTask());
}

TEST_F(PresetBrowserInstances, AFailedExchangeWritesNothingBack)
{
    auto controller = MakeAt(kStart);
    SetUpdateRow(*controller, "0", kStart - 2);
    // Another instance holds the write lock for longer than the retries wait.
    Database other(DatabasePath(), ::Talvesk::Test::SystemSqliteApi());
    // An immediate transaction takes SQLite's write lock at its start, so the controller's
    // exchange fails although this connection has written nothing yet.
    ScopedTransaction lock(other, ScopedTransaction::EMode::eImmediate);
    ASSERT_TRUE(lock.HasBegun());
    // With a pause that returns at once, the retries run out without real waiting.
    controller->GetModel().GetDatabase().SetRetryPause([](std::chrono::milliseconds) {});
    ::Talvesk::Test::LogCapture log("database notice\n");
    controller->Init(true);
    EXPECT_FALSE(controller->HasPopulationTask());
    // The "0" was only 2 s old, a case in which a successful exchange is followed by writing "0"
    // back. After a failed exchange that write would wipe out the mark the other instance is about
    // to commit. The capture starts after SetUpdateRow, whose own insert would match too.
    EXPECT_TRUE(log.Matching("INSERT OR REPLACE INTO Status").empty());
    EXPECT_EQ(controller->mTimerIntervals, (std::vector<int32_t>{500}));
    EXPECT_TRUE(controller->IsWaitingForUpdate());
    other.execute("UPDATE Status SET value = '1' WHERE name = 'DBUpdate'");
    EXPECT_TRUE(lock.Commit());
    // The other instance's mark stands.
    EXPECT_EQ(UpdateRow(*controller).first, "1");
}

TEST_F(PresetBrowserInstances, APopulationWithoutItsConnectionStillEnds)
{
    Generate(4);
    auto controller = MakeAt(kStart);
    // The file's name now leads to a folder: the worker cannot open a connection of its own,
    // while the open main connection still writes to the file it has.
    fs::rename(DatabasePath(), Root() / "moved.db3");
    // In WAL mode SQLite keeps these two files beside the database under its name, so they have to
    // move together with it.
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(DatabasePath() + suffix))
            fs::rename(DatabasePath() + suffix, (Root() / "moved.db3").string() + suffix);
    fs::create_directories(DatabasePath());
    ::Talvesk::Test::LogCapture log("database error\n");
    controller->Init(true);
    TickUntilCollected(*controller);
    EXPECT_FALSE(controller->IsPopulating());
    EXPECT_FALSE(controller->IsWaitingForUpdate());
    // Read through the main connection, which still has the moved file open. The mark must not
    // stay at "1", or later instances would wait for a population that never ran.
    EXPECT_EQ(UpdateRow(*controller).first, "0");
    EXPECT_EQ(Status(*controller, "UpdateCounter"), "0");
    EXPECT_EQ(log.Matching("Preset database population not started").size(), 1u);
}

TEST_F(PresetBrowserInstances, DestroyingWaitsForThePopulationItStopped)
{
    Generate(12);
    GateHooks::Gate gate;
    auto controller = MakeAt(kStart);
    PresetBrowserController* raw = controller.get();
    // Open() is never called here, so the worker can only be released by the stop request that
    // comes with destruction. The raw pointer stays usable because destruction waits for the
    // worker that calls it.
    gate.mAlsoOpenWhen = [raw] { return raw->IsStopRequested(); };
    controller->SetPopulationHooks(std::make_unique<GateHooks>(gate));
    controller->Init(true);
    gate.WaitEntered();
    controller.reset();
    {
        std::lock_guard<std::mutex> lock(gate.mMutex);
        // The reset above has returned, so a false here would mean that the controller was gone
        // while its worker was still in the hook.
        EXPECT_TRUE(gate.mLeft);
    }
    // It ended as every population ends, and scanned nothing once stopped.
    auto after = MakeAt(kStart + 1);
    EXPECT_EQ(Status(*after, "DBUpdate"), "0");
    EXPECT_EQ(Count(*after, "Preset_Id"), 0);
    // A second later, well inside the window in which a finished population is trusted, the
    // next instance still populates: this one was cut short, as by a host that creates an
    // instance only to ask what it is.
    after->Init(true);
    EXPECT_TRUE(after->HasPopulationTask());
    TickUntilCollected(*after);
    EXPECT_GT(Count(*after, "Preset_Id"), 0);
    EXPECT_EQ(UpdateRow(*after), (std::pair<std::string, uint64_t>{"0", kStart + 1}));
}

// A later instance started in the second the last one finished finds the rows it would store
// and commits nothing at all; one started seconds later stores its start's time as before.
TEST_F(PresetBrowserInstances, ALaterInstanceOnAnUnchangedFileCommitsNothing)
{
    Generate(12);
    auto first = MakeAt(kStart);
    first->Init(true);
    TickUntilCollected(*first);
    // SQLite's data_version changes on a connection only when another connection commits, and its
    // values compare only within one connection. The first controller therefore stays open as the
    // observer of the others.
    Database& observer = first->GetModel().GetDatabase();
    const auto commitsSeen = [&] { return QueryRows(observer, "PRAGMA data_version").at(0).at(0); };
    const std::string statusQuery = "SELECT name, value, timestamp FROM Status ORDER BY name";
    const Rows status = QueryRows(observer, statusQuery);
    const std::string before = commitsSeen();

    auto later = MakeAt(kStart);
    later->Init(true);
    EXPECT_FALSE(later->HasPopulationTask());
    EXPECT_FALSE(later->IsPopulating());
    // Destroyed before the comparison, so that anything written on the way out would be noticed
    // too.
    later.reset();
    EXPECT_EQ(commitsSeen(), before);
    EXPECT_EQ(QueryRows(observer, statusQuery), status);
    EXPECT_EQ(UpdateRow(*first), (std::pair<std::string, uint64_t>{"0", kStart}));

    auto next = MakeAt(kStart + 3);
    next->Init(true);
    EXPECT_FALSE(next->HasPopulationTask());
    // The mark is 3 s old and still trusted, so no population runs, but the new time differs from
    // the stored one and has to be committed.
    EXPECT_NE(commitsSeen(), before);
    EXPECT_EQ(UpdateRow(*first), (std::pair<std::string, uint64_t>{"0", kStart + 3}));
}

TEST_F(PresetBrowserInstances, OnFirstShowRunsOnce)
{
    auto controller = MakeAt(kStart);
    controller->Init(false);
    controller->SetBrowserShown(true);
    controller->SetBrowserShown(false);
    controller->SetBrowserShown(true);
    // Shown twice with a hide in between, yet the columns were updated a single time.
    EXPECT_EQ(controller->mColumnUpdates, (std::vector<bool>{true}));
}

// --- Two processes -------------------------------------------------------------------------------

bool WaitForFile(const fs::path& inPath)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!fs::exists(inPath) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Checked again after the loop, so a file that appears just as the time runs out still counts.
    return fs::exists(inPath);
}

TEST_F(PresetBrowserInstances, AnotherProcessPopulatingIsWaitedForThroughTheFile)
{
    const auto library = Generate(30);
    fs::create_directories(Root());
    const fs::path ready = mFolder.Path() / "ready";
    const fs::path go = mFolder.Path() / "go";
    const pid_t child = SpawnProcess(
        {BuildPaths::kPresetDbChild, "hold", DatabasePath(), ready.string(), go.string()});
    // Without this wait the controller below might reach the database before the child and
    // populate it itself.
    ASSERT_TRUE(WaitForFile(ready));

    // No test clock is set here, as mNow cannot reach the other process.
    auto controller = MakeController();
    controller->Init(true);
    EXPECT_FALSE(controller->HasPopulationTask());
    EXPECT_TRUE(controller->IsWaitingForUpdate());
    controller->timerCallback(0);
    EXPECT_TRUE(controller->IsWaitingForUpdate());

    std::ofstream(go) << "go";
    // Once the child has exited its writes are complete, so a single tick is enough to see the
    // end.
    EXPECT_EQ(WaitExit(child), 0);
    controller->timerCallback(0);
    EXPECT_FALSE(controller->IsWaitingForUpdate());
    EXPECT_FALSE(controller->IsPopulating());
    // This instance had no population task, so the presets it counts came from the child through
    // the file.
    EXPECT_EQ(Count(*controller, "Preset_Id"), static_cast<int64_t>(library.mPresets.size()));

    // A process starting later on the populated file reads no preset again.
    const std::string before = controller->GetModel().GetDatabase().queryText(
        "SELECT group_concat(key_id || time_last_save) FROM Preset_Id");
    controller.reset();
    EXPECT_EQ(WaitExit(SpawnProcess({BuildPaths::kPresetDbChild, "populate", DatabasePath()})), 0);
    auto after = MakeController();
    EXPECT_EQ(after->GetModel().GetDatabase().queryText(
                  "SELECT group_concat(key_id || time_last_save) FROM Preset_Id"),
              before);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DatabaseTest
