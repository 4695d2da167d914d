// The population on its worker against the message thread's lookups, favourites and saves (run
// under ThreadSanitizer in the tsan tree), and a populating process killed at any point: the
// file stays sound, holds whole batches only, and the next start completes it.
#include <csignal>
#include <random>
#include <thread>

#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::DatabaseTest
{
namespace
{
using ::Talvesk::Test::GeneratedPreset;

// Rows of the product folder's scan (the saves of the test excluded).
int64_t ScannedRows(Database& ioDatabase, const std::string& inProduct)
{
    // Both patterns are bound as values. The "/%" after the product folder keeps out sibling
    // folders whose names merely begin with the same text.
    SqlStatement count("SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE ");
    count.Bind(inProduct + "/%") << " AND file_path NOT LIKE ";
    // The test's own saves lie below the product folder too, but they are added one at a time, so
    // counting them would spoil the check for whole batches.
    count.Bind("%/Saved Bank/%");
    return ioDatabase.queryInt(count);
}

class PresetDatabaseConcurrency : public PresetDatabaseFixture
{
};

// The test's thread plays the message thread: it polls, looks up, likes and saves for as long as
// the population task exists, and judges the collected counts only afterwards.
TEST_F(PresetDatabaseConcurrency, MessageThreadWorkMeetsThePopulationOnlyAtCommits)
{
    // The files must be there before Init starts the scan, or the expected total would not hold.
    const auto library = Generate(240);
    size_t productPresets = 0;
    // Only presets below the product folder count towards the total, matching the prefix that
    // ScannedRows filters on.
    for (const auto& preset : library.mPresets)
        productPresets += preset.mPath.find("/Kelvane V/") != std::string::npos ? 1 : 0;
    ::Talvesk::Test::LogCapture log("database error\n");
    auto controller = MakeController();
    const std::string product = MakeComparablePath(Product(), true);
    controller->Init(true);
    Database& database = controller->GetModel().GetDatabase();

    std::vector<int64_t> seen;
    int saves = 0;
    // A preset saved through the manager's route: its row is there at once.
    const auto save = [&]
    {
        // The number of saves so far seeds the content and picks the index, so each save differs
        // from the last and repeats from run to run.
        std::mt19937 content(static_cast<uint32_t>(saves));
        PresetData record =
            ::Talvesk::Test::MakeGeneratedRecord(static_cast<size_t>(1000 + saves), content, false);
        // The pack names the folder as well, and "/Saved Bank/" in the path is what the row counts
        // use to tell saves from scanned presets.
        record.mId.mPack = "Saved Bank";
        const fs::path path = Product() / "User" / "Saved Bank" / record.mId.mName;
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(PresetData::WritePresetFile(path.string(), record));
        controller->UpdateDatabaseEntry(record.mId, path.string(), false, true);
        EXPECT_NE(controller->GetPresetIdFromPath(path.string()).mName, "") << path;
        ++saves;
    };
    std::mt19937 random(5);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    // The deadline turns a population that never ends into a failed assertion below instead of a
    // hung test.
    while (controller->HasPopulationTask() && std::chrono::steady_clock::now() < deadline)
    {
        seen.push_back(ScannedRows(database, product));
        const GeneratedPreset& preset = library.mPresets[random() % library.mPresets.size()];
        // The results of these lookups are ignored, since they depend on how far the scan has
        // come; the calls are here to compete with the worker.
        controller->PresetNameExists(preset.mId.mName);
        controller->BankExists(preset.mId.mPack);
        controller->GetPresetIdFromPath(preset.mPath);
        controller->FindPresetFiles(preset.mId.mName, preset.mId.mPack, 0);
        controller->CompletePresetName("Wa", "", 68);
        const std::string key =
            controller->GetModel().GetPresetKeyFromPath(MakeComparablePath(preset.mPath, true));
        // The key stays empty until the preset's row can be seen, so early passes often have
        // nothing to like.
        if (!key.empty() && !preset.mId.mIsFactory)
            controller->SetFavorite(key, (random() & 1) != 0, false, -1, true);
        if (saves < 20)
            save();
        // The fixture's controller records its status timer instead of running it, so the test has
        // to deliver the ticks itself.
        controller->timerCallback(0);
    }
    ASSERT_FALSE(controller->HasPopulationTask());
    // A fast population may end before twenty passes; the remaining saves are made here so that
    // the final count is fixed.
    while (saves < 20)
        save();
    const int64_t total = static_cast<int64_t>(productPresets);
    EXPECT_EQ(ScannedRows(database, product), total);
    // The last batch may be short, hence the second condition. With batches of 50 and a total of
    // 120, the counts 0, 50, 100 and 120 pass while 70 fails.
    for (const int64_t count : seen)
        EXPECT_TRUE(count % PresetBrowserController::kPresetsPerCommit == 0 || count == total)
            << count;
    EXPECT_EQ(saves, 20);
    SqlStatement saved("SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE ");
    saved.Bind("%/Saved Bank/%");
    EXPECT_EQ(database.queryInt(saved), saves);
    // Nobody waited out the retries.
    EXPECT_TRUE(log.Matching("error code 5").empty());
    // In SQLite, 5 means that another connection holds the lock, and 6 is a conflict within one
    // connection or a shared cache.
    EXPECT_TRUE(log.Matching("error code 6").empty());
}

// A process is killed rather than a thread stopped, because SIGKILL leaves no chance to roll back
// or close: what remains is what SQLite can recover from the disk.
TEST_F(PresetDatabaseConcurrency, AKilledPopulationLeavesWholeBatchesAndTheNextStartCompletes)
{
    ::Talvesk::Test::PresetLibraryOptions options;
    options.mCount = 400;
    options.mMultiEvery = 0;
    const auto library = ::Talvesk::Test::GeneratePresetLibrary(Root(), options);
    const int64_t total = static_cast<int64_t>(library.mPresets.size());
    const std::string product = MakeComparablePath(Product(), true);
    std::mt19937 random(11);
    for (int round = 0; round < 8; ++round)
    {
        // Each round starts from nothing. The write-ahead log and shared-memory files belong to
        // the deleted database and have to go with it.
        fs::remove(DatabasePath());
        fs::remove(DatabasePath() + "-wal");
        fs::remove(DatabasePath() + "-shm");
        const pid_t child = SpawnProcess({BuildPaths::kPresetDbChild, "populate", DatabasePath()});
        // A delay of 0 to 399 ms lets the kill fall before the file is opened, during the scan or
        // after its end.
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
        ::kill(child, SIGKILL);
        // Waiting reaps the child and makes sure that its file locks are gone before the database
        // is opened here.
        WaitExit(child);
        if (!fs::exists(DatabasePath()))
            continue; // killed before it opened the file
        {
            Database check(DatabasePath(), ::Talvesk::Test::SystemSqliteApi());
            EXPECT_EQ(check.queryText("PRAGMA integrity_check"), "ok") << round;
            // The kill may come before the table exists. That counts as zero rows, which passes as
            // whole batches, and avoids querying a missing table.
            const int64_t rows = check.queryText("SELECT COUNT(*) FROM sqlite_master WHERE name = "
                                                 "'Preset_Id'") == "1"
                                     ? ScannedRows(check, product)
                                     : 0;
            EXPECT_TRUE(rows % PresetBrowserController::kPresetsPerCommit == 0 || rows == total)
                << "round " << round << ": " << rows;
        }
        // The killed one's mark is abandoned for the next start, which completes the work.
        auto next = MakeController();
        // The clock runs 60 seconds past the abandonment limit, so even a mark made a moment ago
        // counts as left behind. It has to be set before Init.
        next->GetModel().SetClock(
            []
            {
                return std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count() +
                       PresetBrowserController::kAbandonedSeconds + 60;
            });
        // The rows are counted right after this call, so the population has to be finished when
        // Init(false) returns.
        next->Init(false);
        EXPECT_EQ(ScannedRows(next->GetModel().GetDatabase(), product), total) << round;
        EXPECT_EQ(Status(*next, "DBUpdate"), "0") << round;
        EXPECT_EQ(next->GetModel().GetDatabase().queryText("PRAGMA integrity_check"), "ok");
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DatabaseTest
