// The browser controller opens the preset database when SQLite can be loaded and runs without
// it, logged, when not; its answers never come from text pasted into SQL.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "basictools/modules/SharedLibrary.h"
#include "constants/PresetDatabaseSchema.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

const std::string kSystemSqlite = "/usr/lib/x86_64-linux-gnu/libsqlite3.so.0";

class Manager : public IPresetManager
{
};

// Rows written straight through SQLite, as the population would.
void Exec(const fs::path& inDatabase, const std::string& inSql)
{
    SharedLibrary library;
    ASSERT_TRUE(library.LoadLib(kSystemSqlite)) << library.GetErrorText();
    PresetDatabaseSchema::SqliteApi api;
    std::string missing;
    ASSERT_TRUE(PresetDatabaseSchema::BindSqliteApi(library, api, missing)) << missing;
    sqlite3* db = nullptr;
    ASSERT_EQ(api.mOpenV2(inDatabase.c_str(), &db, 0x2, nullptr), 0);
    EXPECT_EQ(api.mExec(db, inSql.c_str(), nullptr, nullptr, nullptr), 0) << api.mErrmsg(db);
    api.mCloseV2(db);
}

TEST(PresetBrowserController, CreatesTheDatabaseAndAnswersFromIt)
{
    ::Talvesk::Test::TempDir folder("kv-browser");
    const fs::path database = folder.Path() / "Talvesk" / "db.db3";
    Manager manager;
    {
        PresetBrowserController browser(database.string(), {"Kelvane V"}, manager,
                                        {"/nonexistent/libsqlite3.so", kSystemSqlite});
        ASSERT_TRUE(browser.IsSqliteLoaded()) << browser.GetDatabaseError();
        ASSERT_TRUE(browser.IsDatabaseOpen()) << browser.GetDatabaseError();
        EXPECT_FALSE(browser.DidDatabaseExist());
        EXPECT_EQ(browser.GetDatabaseFilePath(), database.string());
        EXPECT_FALSE(browser.BankNameExists("Factory"));
    }
    ASSERT_TRUE(fs::is_regular_file(database));
    Exec(database, "INSERT INTO Packs (key_id, name) VALUES (7, 'Factory');"
                   "INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, "
                   "time_last_save) VALUES ('Warm Pad', 68, 1, 7, '/p/Warm Pad', '0'),"
                   "('It''s', 68, 1, 7, '/p/Its', '0');");

    PresetBrowserController browser(database.string(), {}, manager, {kSystemSqlite});
    ASSERT_TRUE(browser.IsDatabaseOpen()) << browser.GetDatabaseError();
    EXPECT_TRUE(browser.DidDatabaseExist());
    EXPECT_TRUE(browser.BankNameExists("Factory"));
    EXPECT_TRUE(browser.PresetNameExists("Warm Pad"));
    EXPECT_FALSE(browser.PresetNameExists("Cold Pad"));
    EXPECT_EQ(browser.GetPresetFilePath(PresetDataId("Warm Pad", "Factory")), "/p/Warm Pad");
    EXPECT_TRUE(browser.IsPresetInDatabase(PresetDataId("Warm Pad", "Factory"), false));
    EXPECT_FALSE(browser.IsPresetInDatabase(PresetDataId("Warm Pad", "User"), false));
    // Names are bound, never pasted into the statement.
    EXPECT_TRUE(browser.PresetNameExists("It's"));
    EXPECT_FALSE(browser.PresetNameExists("x' OR '1'='1"));
    EXPECT_FALSE(browser.BankNameExists("Factory'; DROP TABLE Packs; --"));
    EXPECT_TRUE(browser.BankNameExists("Factory"));
}

// Nothing is loaded or created until a question or a save needs the database; then it is
// opened once, with its schema, whichever call comes first.
TEST(PresetBrowserController, OpensTheDatabaseOnTheFirstCallThatNeedsIt)
{
    Manager manager;
    struct Case
    {
        const char* mName;
        std::function<void(PresetBrowserController&)> mFirstCall;
    };
    const std::vector<Case> cases = {
        {"is open", [](PresetBrowserController& inBrowser) { inBrowser.IsDatabaseOpen(); }},
        {"sqlite loaded", [](PresetBrowserController& inBrowser) { inBrowser.IsSqliteLoaded(); }},
        {"error text", [](PresetBrowserController& inBrowser) { inBrowser.GetDatabaseError(); }},
        {"preset name", [](PresetBrowserController& inBrowser) { inBrowser.PresetNameExists("A"); }},
        {"bank name", [](PresetBrowserController& inBrowser) { inBrowser.BankNameExists("B"); }},
        {"file path",
         [](PresetBrowserController& inBrowser)
         { inBrowser.GetPresetFilePath(PresetDataId("A", "B")); }},
        {"in database",
         [](PresetBrowserController& inBrowser)
         { inBrowser.IsPresetInDatabase(PresetDataId("A", "B"), false); }},
        {"save entry",
         [](PresetBrowserController& inBrowser)
         { inBrowser.UpdateDatabaseEntry(PresetDataId("A", "B"), "/p/A", false, true); }},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::TempDir folder("kv-browser");
        const fs::path database = folder.Path() / "Talvesk" / "db.db3";
        PresetBrowserController browser(database.string(), {}, manager, {kSystemSqlite});
        EXPECT_FALSE(browser.HasTriedOpening()) << c.mName;
        EXPECT_FALSE(fs::exists(database)) << c.mName;
        c.mFirstCall(browser);
        EXPECT_TRUE(browser.HasTriedOpening()) << c.mName;
        EXPECT_TRUE(fs::is_regular_file(database)) << c.mName;
        EXPECT_TRUE(browser.IsDatabaseOpen()) << c.mName << ": " << browser.GetDatabaseError();
        EXPECT_FALSE(browser.DidDatabaseExist()) << c.mName;
    }
}

TEST(PresetBrowserController, FirstQuestionsFromTwoThreadsOpenTheDatabaseOnce)
{
    ::Talvesk::Test::TempDir folder("kv-browser");
    const fs::path database = folder.Path() / "db.db3";
    Manager manager;
    PresetBrowserController browser(database.string(), {}, manager, {kSystemSqlite});
    // Made by someone else after this controller was created: it still did not exist for it.
    {
        PresetBrowserController other(database.string(), {}, manager, {kSystemSqlite});
        ASSERT_TRUE(other.IsDatabaseOpen()) << other.GetDatabaseError();
    }
    Exec(database, "INSERT INTO Packs (key_id, name) VALUES (7, 'Factory');");
    bool found[2] = {false, false};
    std::thread first([&] { found[0] = browser.BankNameExists("Factory"); });
    std::thread second([&] { found[1] = browser.BankNameExists("Factory"); });
    first.join();
    second.join();
    EXPECT_TRUE(found[0]);
    EXPECT_TRUE(found[1]);
    EXPECT_TRUE(browser.IsDatabaseOpen());
    EXPECT_FALSE(browser.DidDatabaseExist());

    // Two instances of a process whose first questions meet on the same new file.
    const fs::path fresh = folder.Path() / "fresh" / "db.db3";
    PresetBrowserController one(fresh.string(), {}, manager, {kSystemSqlite});
    PresetBrowserController two(fresh.string(), {}, manager, {kSystemSqlite});
    std::thread left([&] { one.BankNameExists("Factory"); });
    std::thread right([&] { two.PresetNameExists("Warm Pad"); });
    left.join();
    right.join();
    EXPECT_TRUE(one.IsDatabaseOpen()) << one.GetDatabaseError();
    EXPECT_TRUE(two.IsDatabaseOpen()) << two.GetDatabaseError();
    Exec(fresh, "INSERT INTO Packs (key_id, name) VALUES (3, 'User');");
    EXPECT_TRUE(one.BankNameExists("User"));
    EXPECT_TRUE(two.BankNameExists("User"));
}

TEST(PresetBrowserController, RunsWithoutTheDatabaseWhenSqliteCannotBeLoaded)
{
    ::Talvesk::Test::TempDir folder("kv-browser");
    const fs::path database = folder.Path() / "db.db3";
    Manager manager;
    struct Case
    {
        const char* mName;
        std::vector<std::string> mLibraries;
    };
    const std::vector<Case> cases = {
        {"missing file", {"/nonexistent/libsqlite3.so.0"}},
        {"not SQLite", {"/usr/lib/x86_64-linux-gnu/libm.so.6"}},
        {"relative path", {"libsqlite3.so.0"}},
        {"none at all", {}},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::LogCapture log;
        PresetBrowserController browser(database.string(), {}, manager, c.mLibraries);
        EXPECT_FALSE(browser.IsSqliteLoaded()) << c.mName;
        EXPECT_FALSE(browser.IsDatabaseOpen()) << c.mName;
        EXPECT_NE(browser.GetDatabaseError().find("SQLite could not be loaded"), std::string::npos)
            << c.mName;
        EXPECT_FALSE(log.Matching("runs without its database").empty()) << c.mName;
        // Every question answers "unknown"; nothing is created.
        EXPECT_FALSE(browser.PresetNameExists("Warm Pad"));
        EXPECT_FALSE(browser.BankNameExists("Factory"));
        EXPECT_EQ(browser.GetPresetFilePath(PresetDataId("Warm Pad", "Factory")), "");
        EXPECT_FALSE(fs::exists(database)) << c.mName;
    }
}

TEST(PresetBrowserController, AFileThatIsNoDatabaseIsLoggedAndLeftAlone)
{
    ::Talvesk::Test::TempDir folder("kv-browser");
    const fs::path database = folder.WriteFile("db.db3", "this is not an SQLite file, just text");
    Manager manager;
    ::Talvesk::Test::LogCapture log;
    PresetBrowserController browser(database.string(), {}, manager, {kSystemSqlite});
    EXPECT_TRUE(browser.IsSqliteLoaded());
    EXPECT_FALSE(browser.IsDatabaseOpen());
    EXPECT_FALSE(browser.GetDatabaseError().empty());
    EXPECT_FALSE(browser.BankNameExists("Factory"));
    // What was there is not overwritten.
    EXPECT_EQ(fs::file_size(database), 37u);
}

TEST(PresetBrowserController, LoadsThroughThePresetManagerUnlessRefused)
{
    Manager manager;
    PresetBrowserController browser("", {}, manager, {});
    EXPECT_FALSE(browser.IsDatabaseOpen());
    EXPECT_TRUE(browser.GetDatabaseError().empty());
    EXPECT_FALSE(browser.LoadPresetFromPath(false, 0, "", 0, false));
    manager.SetBlockPresetLoads(true);
    EXPECT_FALSE(browser.LoadPresetFromPath(false, 0, "/p/x", 0, false));
    browser.SetShiftFlag(true);
    browser.SetControllerLockMode(2);
    browser.SetBrowseMode(PresetBrowserController::kBrowseModeLiked, false);
    EXPECT_TRUE(browser.GetShiftFlag());
    EXPECT_EQ(browser.GetControllerLockMode(), 2);
    EXPECT_EQ(browser.GetBrowseMode(), 1);
    EXPECT_FALSE(browser.IsStageViewShown());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
