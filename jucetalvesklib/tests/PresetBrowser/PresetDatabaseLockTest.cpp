// Another program holding the preset database locked (a backup tool, a sync client, a second
// host): no call waits for it for more than a moment, writes wait in line and land once it lets
// go, and a population it stopped starts again.
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::DatabaseTest
{
namespace
{
using namespace std::chrono_literals;

// A clock of the test's own: the waits for a lock advance it instead of sleeping.
struct VirtualClock
{
    Database::WaitClock Get()
    {
        return {[this]
                {
                    std::lock_guard<std::mutex> lock(mMutex);
                    return mNow;
                },
                [this](std::chrono::milliseconds inPause)
                {
                    std::lock_guard<std::mutex> lock(mMutex);
                    mNow += inPause;
                }};
    }
    std::mutex mMutex;
    std::chrono::steady_clock::time_point mNow{};
};

// The population of a controller run to its end, and the timer's tick that follows it.
void AwaitPopulation(PresetBrowserController& ioController)
{
    for (int tick = 0; tick < 6000 && ioController.IsPopulating(); ++tick)
        std::this_thread::sleep_for(10ms);
    ioController.timerCallback(0);
}

template <typename Function> std::chrono::steady_clock::duration Timed(Function&& inFunction)
{
    const auto start = std::chrono::steady_clock::now();
    inFunction();
    return std::chrono::steady_clock::now() - start;
}

class PresetDatabaseLockTest : public PresetDatabaseFixture
{
protected:
    PresetData WriteUserPreset(const std::string& inName)
    {
        PresetData preset;
        preset.mId = PresetDataId(inName, "Mine");
        preset.mId.mInstrumentId = 68;
        preset.mId.mSoundDesigner = "Designer";
        const fs::path path = Product() / "User" / "Mine" / inName;
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(PresetData::WritePresetFile(path.string(), preset));
        return preset;
    }
    std::string PathOf(const std::string& inName) const
    {
        return MakeComparablePath(Product() / "User" / "Mine" / inName, true);
    }
    static std::string KeyOf(PresetBrowserController& ioController, const std::string& inPath)
    {
        return ioController.GetModel().GetPresetKeyFromPath(inPath);
    }
};

// A second process holds the file exclusively, readers shut out too, for up to ten seconds:
// starting an instance, a second instance, a preset load and a save each return within a
// moment, and once the lock ends the save reaches the database and the population runs.
TEST_F(PresetDatabaseLockTest, AnotherProgramsLockHoldsNoCallForLong)
{
    const auto library = Generate(12);
    {
        auto populated = MakeController();
        populated->Init(false);
        ASSERT_EQ(Count(*populated, "Preset_Id"), static_cast<int64_t>(library.mPresets.size()));
    }
    const fs::path ready = mFolder.Path() / "locked";
    const fs::path go = mFolder.Path() / "go";
    const pid_t child = SpawnProcess(
        {BuildPaths::kPresetDbChild, "lock", DatabasePath(), ready.string(), go.string()});
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!fs::exists(ready) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    std::string state;
    std::ifstream(ready) >> state;
    ASSERT_EQ(state, "locked");

    ::Talvesk::Test::LogCapture log("database notice\n");
    std::unique_ptr<TestBrowserController> first;
    std::unique_ptr<TestBrowserController> second;
    EXPECT_LT(Timed(
                  [&]
                  {
                      first = MakeController();
                      first->Init(true);
                  }),
              3s);
    EXPECT_TRUE(first->IsDatabaseOpen()) << first->GetDatabaseError();
    EXPECT_TRUE(first->IsStartDeferred());
    EXPECT_FALSE(first->HasPopulationTask());
    EXPECT_LT(Timed(
                  [&]
                  {
                      second = MakeController();
                      second->Init(true);
                  }),
              3s);
    // A load: the browser's request, the loader's stamp from its own thread, the notification.
    const std::string loaded = MakeComparablePath(library.mPresets[0].mPath, true);
    EXPECT_LT(Timed(
                  [&]
                  {
                      first->LoadPresetFromPath(true, 0, loaded, 0, false);
                      std::thread([&] { first->UpdateTimeLastOpen(loaded); }).join();
                      first->NotifyPresetLoaded(false);
                  }),
              3s);
    // A save: the file as the preset manager writes it, then its row.
    const PresetData saved = WriteUserPreset("Saved");
    EXPECT_LT(Timed(
                  [&]
                  {
                      first->UpdateDatabaseEntry(saved.mId, PathOf("Saved"), false, true);
                      first->RefreshPresetList(true, true);
                  }),
              3s);
    EXPECT_EQ(first->CountDeferredWrites(), 2u);
    EXPECT_EQ(log.Matching("is locked by another program").size(), 2u) << "once a database";

    std::ofstream(go) << "go";
    ASSERT_EQ(WaitExit(child), 0);
    first->timerCallback(0);
    EXPECT_EQ(first->CountDeferredWrites(), 0u);
    EXPECT_FALSE(KeyOf(*first, PathOf("Saved")).empty()) << "the save landed";
    EXPECT_NE(
        first->GetModel().GetDatabase().queryText(
            SqlStatement("SELECT time_last_open FROM Preset_Id WHERE file_path = ").Bind(loaded)),
        "0");
    // The start goes on where the lock stopped it.
    first->timerCallback(0);
    EXPECT_FALSE(first->IsStartDeferred());
    second->timerCallback(0);
    EXPECT_FALSE(second->IsStartDeferred());
    AwaitPopulation(*first);
    AwaitPopulation(*second);
    EXPECT_EQ(Count(*first, "Preset_Id"), static_cast<int64_t>(library.mPresets.size() + 1));
}

// Writes that meet a lock wait in line, each logged once, and land in their order once it ends;
// a retry while it lasts tries nothing.
TEST_F(PresetDatabaseLockTest, WritesMetByALockLandInTheirOrderOnceItEnds)
{
    WriteUserPreset("Liked");
    WriteUserPreset("Deleted");
    WriteUserPreset("Edited");
    auto controller = MakeController();
    controller->Init(false);
    VirtualClock clock;
    Database& database = controller->GetModel().GetDatabase();
    database.SetWaitClock(clock.Get());
    const std::string liked = KeyOf(*controller, PathOf("Liked"));
    const std::string deleted = KeyOf(*controller, PathOf("Deleted"));
    ASSERT_FALSE(liked.empty());
    ASSERT_FALSE(deleted.empty());

    Database holder(DatabasePath(), ::Talvesk::Test::SystemSqliteApi());
    ASSERT_EQ(holder.execute("BEGIN IMMEDIATE"), 0);
    ::Talvesk::Test::LogCapture log("database notice\n");
    EXPECT_TRUE(controller->SetFavorite(liked, true, false, -1, true));
    EXPECT_TRUE(controller->DeletePreset(deleted, PathOf("Deleted")));
    EXPECT_FALSE(fs::exists(PathOf("Deleted"))) << "the file goes at once";
    const PresetData saved = WriteUserPreset("Saved");
    controller->UpdateDatabaseEntry(saved.mId, PathOf("Saved"), false, true);
    const std::string edited = KeyOf(*controller, PathOf("Edited"));
    PresetSaveInfo edit = LoadPresetSaveInfo(database, {edited});
    edit.mName = "Renamed";
    EXPECT_TRUE(controller->UpdatePresetFromInfo(edit, edited, false));
    EXPECT_TRUE(fs::exists(PathOf("Renamed"))) << "the file is renamed at once";
    EXPECT_EQ(controller->CountDeferredWrites(), 4u);
    controller->RetryDeferredWrites();
    controller->RetryDeferredWrites();
    EXPECT_EQ(controller->CountDeferredWrites(), 4u);
    EXPECT_EQ(log.Matching("waits for the preset database").size(), 4u);
    EXPECT_EQ(database.queryText("SELECT favorite FROM Preset_Id WHERE key_id = " + liked), "0");

    ASSERT_EQ(holder.execute("ROLLBACK"), 0);
    controller->RetryDeferredWrites();
    EXPECT_EQ(controller->CountDeferredWrites(), 0u);
    const auto landed = log.Matching("written to the preset database");
    ASSERT_EQ(landed.size(), 4u);
    EXPECT_NE(landed[0].find("The like of preset"), std::string::npos);
    EXPECT_NE(landed[1].find("The removal of preset"), std::string::npos);
    EXPECT_NE(landed[2].find("The save of preset"), std::string::npos);
    EXPECT_NE(landed[3].find("The edit of preset"), std::string::npos);
    EXPECT_EQ(database.queryText("SELECT favorite FROM Preset_Id WHERE key_id = " + liked), "1");
    EXPECT_EQ(KeyOf(*controller, PathOf("Renamed")), edited);
    EXPECT_EQ(KeyOf(*controller, PathOf("Deleted")), "");
    EXPECT_FALSE(KeyOf(*controller, PathOf("Saved")).empty());
    EXPECT_EQ(log.Matching("waits for the preset database").size(), 4u);
}

// A function table whose statements answer busy while the test says the file is locked, as
// SQLite does when another program keeps readers out.
std::atomic<bool> gReadersShutOut{false};

int ShutOutExec(sqlite3* inDb, const char* inSql, int (*inCallback)(void*, int, char**, char**),
                void* inContext, char** outError)
{
    if (gReadersShutOut)
        return 5;
    return ::Talvesk::Test::SystemSqliteApi().mExec(inDb, inSql, inCallback, inContext, outError);
}

int ShutOutStep(sqlite3_stmt* inStatement)
{
    if (gReadersShutOut)
        return 5;
    return ::Talvesk::Test::SystemSqliteApi().mStep(inStatement);
}

// While the database cannot be read the result list shows what it showed.
TEST_F(PresetDatabaseLockTest, TheListKeepsWhatItShowedWhileTheDatabaseCannotBeRead)
{
    const auto library = Generate(8);
    PresetDatabaseSchema::SqliteApi api = ::Talvesk::Test::SystemSqliteApi();
    api.mExec = &ShutOutExec;
    api.mStep = &ShutOutStep;
    fs::create_directories(Root());
    PresetBrowserController controller(DatabasePath(), {"Kelvane V"}, mManager, api);
    controller.Init(false);
    controller.RefreshPresetList(true, true);
    const size_t listed = controller.GetModel().GetResults().size();
    ASSERT_GT(listed, 0u);

    gReadersShutOut = true;
    EXPECT_EQ(controller.GetModel().GetDatabase().execute("SELECT 1"), 5);
    ASSERT_TRUE(controller.GetModel().GetDatabase().IsLocked());
    controller.RefreshPresetList(true, true);
    EXPECT_EQ(controller.GetModel().GetResults().size(), listed);
    gReadersShutOut = false;
    controller.RefreshPresetList(true, true);
    EXPECT_EQ(controller.GetModel().GetResults().size(), listed);
    controller.StopPopulationAndWait();
}

// The hooks of a population that another program's lock meets once it has begun.
class LockingHooks : public IPopulationHooks
{
public:
    explicit LockingHooks(Database& ioHolder) : mHolder(ioHolder) {}
    bool ImportLegacyPlaylists() override
    {
        if (mCalls++ == 0)
            mLocked = mHolder.execute("BEGIN IMMEDIATE") == 0;
        return true;
    }
    void RemovePlaylistsWithoutFile() override {}
    void SavePlaylistTree(const std::string&, const std::vector<ScannedPlaylist>&) override {}
    void ImportTagFile(const DefaultTagTable::DefaultTag&) override {}

    Database& mHolder;
    std::atomic<int> mCalls{0};
    std::atomic<bool> mLocked{false};
};

TEST_F(PresetDatabaseLockTest, APopulationALockStoppedStartsAgainOnceItEnds)
{
    const auto library = Generate(10);
    fs::create_directories(Root());
    Database holder(DatabasePath(), ::Talvesk::Test::SystemSqliteApi());
    auto controller = MakeController();
    VirtualClock clock;
    controller->GetModel().GetDatabase().SetWaitClock(clock.Get());
    auto hooks = std::make_unique<LockingHooks>(holder);
    LockingHooks& locking = *hooks;
    controller->SetPopulationHooks(std::move(hooks));
    ::Talvesk::Test::LogCapture log("database notice\n");
    controller->Init(true);
    // The population meets the lock and stops; the timer sees it end.
    AwaitPopulation(*controller);
    ASSERT_TRUE(locking.mLocked);
    EXPECT_TRUE(controller->IsStartDeferred());
    EXPECT_LT(Count(*controller, "Preset_Id"), static_cast<int64_t>(library.mPresets.size()));
    // Still locked: nothing starts.
    controller->timerCallback(0);
    EXPECT_TRUE(controller->IsStartDeferred());

    ASSERT_EQ(holder.execute("ROLLBACK"), 0);
    controller->timerCallback(0);
    EXPECT_FALSE(controller->IsStartDeferred());
    AwaitPopulation(*controller);
    EXPECT_EQ(locking.mCalls, 2);
    EXPECT_EQ(Count(*controller, "Preset_Id"), static_cast<int64_t>(library.mPresets.size()));
    EXPECT_EQ(Status(*controller, "DBUpdate"), "0");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DatabaseTest
