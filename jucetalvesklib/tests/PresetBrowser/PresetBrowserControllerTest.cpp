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
#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

// Both the controller under test and Exec load SQLite from this absolute path. On a machine
// without the file, the tests that need a database fail rather than skip.
const std::string kSystemSqlite = "/usr/lib/x86_64-linux-gnu/libsqlite3.so.0";

using Manager = DatabaseTest::NullPresetManager;

// Rows written straight through SQLite, as the population would.
void Exec(const fs::path& inDatabase, const std::string& inSql)
{
    // Declared before the function table and the handle, so it is destroyed after them and
    // outlives the last call made through the table.
    SharedLibrary library;
    // A failed ASSERT returns from this helper only. The calling test is marked as failed but
    // carries on, with the rows missing.
    ASSERT_TRUE(library.LoadLib(kSystemSqlite)) << library.GetErrorText();
    PresetDatabaseSchema::SqliteApi api;
    std::string missing;
    ASSERT_TRUE(PresetDatabaseSchema::BindSqliteApi(library, api, missing)) << missing;
    sqlite3* db = nullptr;
    ASSERT_EQ(api.mOpenV2(inDatabase.c_str(), &db, 0x2, nullptr), 0);
    // EXPECT rather than ASSERT, so that a failing statement still reaches the close below. The
    // error text belongs to the handle and has to be read before it is closed.
    EXPECT_EQ(api.mExec(db, inSql.c_str(), nullptr, nullptr, nullptr), 0) << api.mErrmsg(db);
    api.mCloseV2(db);
}

TEST(PresetBrowserController, CreatesTheDatabaseAndAnswersFromIt)
{
    ::Talvesk::Test::TempDir folder("kv-browser");
    // The test does not create the "Talvesk" folder itself, so the file can appear only if the
    // controller makes the parent folder too.
    const fs::path database = folder.Path() / "Talvesk" / "db.db3";
    Manager manager;
    {
        // The first library path cannot be loaded, so success here shows that a failing entry is
        // passed over for the next one.
        PresetBrowserController browser(database.string(), {"Kelvane V"}, manager,
                                        {"/nonexistent/libsqlite3.so", kSystemSqlite});
        ASSERT_TRUE(browser.IsSqliteLoaded()) << browser.GetDatabaseError();
        ASSERT_TRUE(browser.IsDatabaseOpen()) << browser.GetDatabaseError();
        // The answer describes the moment before opening: it stays false although the file is on
        // disk by now.
        EXPECT_FALSE(browser.DidDatabaseExist());
        EXPECT_TRUE(fs::is_regular_file(database));
        EXPECT_EQ(browser.GetDatabaseFilePath(), database.string());
        EXPECT_FALSE(browser.BankNameExists("Factory"));
    }
    // The inner block has ended the first controller, so the rows are written and read back with
    // that one gone.
    ASSERT_TRUE(fs::is_regular_file(database));
    // One row in a bank of this presets root, one outside it.
    const std::string warmPath =
        MakeComparablePath(database.parent_path(), true) + "/Kelvane V/Factory/Factory/Warm Pad";
    // The rows refer to the bank by its key, 7, which is why Packs is filled with that key in the
    // same call. In SQL the doubled quote in 'It''s' stores the name It's.
    Exec(database, "INSERT INTO Packs (key_id, name, factory) VALUES (7, 'Factory', 0);"
                   "INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, "
                   "time_last_save) VALUES ('Warm Pad', 68, 1, 7, '" +
                       warmPath +
                       "', '0'),"
                       "('It''s', 68, 1, 7, '/p/Its', '0');");

    PresetBrowserController browser(database.string(), {}, manager, {kSystemSqlite});
    ASSERT_TRUE(browser.IsDatabaseOpen()) << browser.GetDatabaseError();
    EXPECT_TRUE(browser.DidDatabaseExist());
    EXPECT_TRUE(browser.BankNameExists("Factory"));
    EXPECT_TRUE(browser.PresetNameExists("Warm Pad"));
    EXPECT_FALSE(browser.PresetNameExists("Cold Pad"));
    PresetDataId warm("Warm Pad", "Factory");
    warm.mInstrumentId = 68;
    EXPECT_EQ(browser.GetPresetFilePath(warm), warmPath);
    EXPECT_TRUE(browser.IsPresetInDatabase(warm, false));
    // A row outside the presets root offers no file.
    PresetDataId its("It's", "Factory");
    its.mInstrumentId = 68;
    // The row exists, and its name is found further down, but its path /p/Its is not below the
    // database's folder.
    EXPECT_EQ(browser.GetPresetFilePath(its), "");
    EXPECT_FALSE(browser.IsPresetInDatabase(its, false));
    PresetDataId elsewhere = warm;
    // Name and instrument still match the stored row, so the refusal can come only from the bank.
    elsewhere.mPack = "User";
    EXPECT_FALSE(browser.IsPresetInDatabase(elsewhere, false));
    // A hidden identity has no file to offer.
    PresetDataId hidden = warm;
    hidden.mIsHiddenInBrowser = true;
    EXPECT_EQ(browser.GetPresetFilePath(hidden), "");
    // Names are bound, never pasted into the statement.
    EXPECT_TRUE(browser.PresetNameExists("It's"));
    // Pasted between quotes, this text would read name = 'x' OR '1'='1', which is true for every
    // row. Bound as a value, it is just a name that no row has.
    EXPECT_FALSE(browser.PresetNameExists("x' OR '1'='1"));
    EXPECT_FALSE(browser.BankNameExists("Factory'; DROP TABLE Packs; --"));
    // Asked again after the DROP TABLE text: had that run, the bank would no longer be found.
    EXPECT_TRUE(browser.BankNameExists("Factory"));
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
    // The cases fail at different points. libm is a real library but has no SQLite functions to
    // bind. The bare file name could be found through the loader's search path, so it has to be
    // turned down for not being absolute.
    const std::vector<Case> cases = {
        {"missing file", {"/nonexistent/libsqlite3.so.0"}},
        {"not SQLite", {"/usr/lib/x86_64-linux-gnu/libm.so.6"}},
        {"relative path", {"libsqlite3.so.0"}},
        {"none at all", {}},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::LogCapture log;
        // Built after the log capture, which is new for each case, so the constructor's message is
        // caught and one from an earlier case cannot satisfy the check.
        PresetBrowserController browser(database.string(), {}, manager, c.mLibraries);
        EXPECT_FALSE(browser.IsSqliteLoaded()) << c.mName;
        EXPECT_FALSE(browser.IsDatabaseOpen()) << c.mName;
        EXPECT_NE(browser.GetDatabaseError().find("SQLite could not be loaded"), std::string::npos)
            << c.mName;
        // Init has nothing to populate or watch.
        browser.Init(true);
        EXPECT_FALSE(browser.IsPopulating());
        EXPECT_FALSE(browser.HasPopulationTask());
        EXPECT_FALSE(log.Matching("runs without its database").empty()) << c.mName;
        // Every question answers "unknown"; nothing is created.
        EXPECT_FALSE(browser.PresetNameExists("Warm Pad"));
        EXPECT_FALSE(browser.BankNameExists("Factory"));
        EXPECT_EQ(browser.GetPresetFilePath(PresetDataId("Warm Pad", "Factory")), "");
        // The temporary folder does exist, so a missing folder is not what kept the file from
        // being created.
        EXPECT_FALSE(fs::exists(database)) << c.mName;
    }
}

TEST(PresetBrowserController, AFileThatIsNoDatabaseIsMovedAsideAndANewOneBuilt)
{
    ::Talvesk::Test::TempDir folder("kv-browser");
    const std::string text = "this is not an SQLite file, just text";
    const fs::path database = folder.WriteFile("db.db3", text);
    Manager manager;
    ::Talvesk::Test::LogCapture log;
    PresetBrowserController browser(database.string(), {}, manager, {kSystemSqlite});
    EXPECT_TRUE(browser.IsDatabaseOpen()) << browser.GetDatabaseError();
    // The plug-in says whether the file was there before; a file built anew was not.
    browser.SetDatabaseExisted(true);
    EXPECT_FALSE(browser.DidDatabaseExist());
    EXPECT_FALSE(browser.BankNameExists("Factory"));
    browser.Init(false);
    // What was there is kept beside, unchanged.
    std::vector<fs::path> aside;
    // rfind with position 0 matches only at the start of the name, making this a prefix test that
    // leaves the ending open.
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        if (entry.path().filename().string().rfind("db.db3.damaged-", 0) == 0)
            aside.push_back(entry.path());
    // ASSERT, because front() on an empty vector is undefined.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::file_size(aside.front()), text.size());
    // Exactly one message, counted after Init, so neither the rebuild nor Init may report the
    // damaged file again.
    EXPECT_EQ(log.Matching("cannot be used").size(), 1u);
}

TEST(PresetBrowserController, LoadsThroughThePresetManagerUnlessRefused)
{
    Manager manager;
    // An empty database path means that no database is wanted: the error text stays empty, whereas
    // the same empty library list with a real path reports that SQLite could not be loaded.
    PresetBrowserController browser("", {}, manager, std::vector<std::string>());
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
    // Compared with the number, not the constant, so renumbering the browse modes fails here.
    EXPECT_EQ(browser.GetBrowseMode(), 1);
    EXPECT_FALSE(browser.IsStageViewShown());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
