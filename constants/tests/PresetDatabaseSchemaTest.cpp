// The schema on real SQLite files: what a fresh file holds, which files are recreated, and
// that a failure never leaves a file that claims the current version.
#include "constants/PresetDatabaseSchema.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "basictools/modules/SharedLibrary.h"
#include "constants/tests/SqliteTestDatabase.h"

namespace
{
using namespace Talvesk::PresetDatabaseSchema;
using Talvesk::Test::LinkedSqliteApi;
using Talvesk::Test::SqliteTestDatabase;

// The columns are compared as one string, so a renamed, added or moved column fails, not just a
// missing one.
struct TableColumns
{
    const char* mTable;
    const char* mColumns; // in declaration order, separated by blanks
};

// clang-format off
const TableColumns kExpectedTables[] = {
    {"Status", "name value timestamp"},
    {"Characteristics_Types", "key_id name"},
    {"Characteristics", "key_id name type_key"},
    {"Instruments", "key_id name display_name version category_id"},
    {"Types", "key_id name"},
    {"Types_V2", "key_id name"},
    {"Subtypes_V2", "key_id name type_key"},
    {"Packs", "key_id name factory"},
    {"Sound_Designers", "key_id name"},
    {"Artists", "key_id name"},
    {"Preset_Id", "key_id name type type_v2 subtype_v2 instrument_key sound_designer rating pack comment file_path time_last_save time_last_open favorite instrument_variation_key_id featured_idx mode instrument_key_part1 instrument_key_part2 instrument_variation_part1_key_id instrument_variation_part2_key_id instrument_version instrument_version_part1 instrument_version_part2 hide_in_browser instrument_renamed solvarra_factory sample_duration artist"},
    {"Preset_Characteristics", "key_id preset_key characteristic_key"},
    {"Variations", "key_id name display_name variation_idx instrument_id"},
    {"Playlists", "key_id name idx instrument_id factory notes"},
    {"Preset_Playlists", "key_id preset_key playlist_key idx"},
    {"Purchasable_Packs", "product_id instrument_id name buy_url baseline description issued_on price is_free preset_count icons_folder parents title_color bg_color base_price is_currently_free offer_label discount in_cart is_new sound_designer hash"},
    {"Purchasable_Packs_Preview", "key_id product_id instrument_id name"},
    {"Purchasable_Packs_Presets", "key_id product_id name"},
    {"Genres", "key_id name"},
    {"SubGenres", "key_id genre_id name"},
    {"Purchasable_Packs_SubGenres", "product_id subgenre_id"},
    {"Demo_Songs", "key_id title file description url"},
    {"Purchasable_Packs_DemoSongs", "product_id song_id"},
    {"Preset_Metadata", "key_id preset_key name value"},
    {"Tags", "key_id name"},
    {"Preset_Tags", "key_id preset_key tag_key"},
    {"Tags_V2", "key_id idx name display_name show_in_menu color"},
    {"Preset_Tags_V2", "preset_key tag_key date_added"},
    {"Playlists_V2", "key_id name instrument_key idx last_change"},
    {"Playlist_Presets", "preset_key playlist_key song_key idx uuid"},
    {"Playlist_Songs", "key_id playlist_key name idx"},
    {"Featured", "key_id featured_idx instrument_key preset_key"},
    {"Descriptions", "key_id table_display_name name description"},
    {"Preset_Recommendation_Coords", "key_id note_value coordinates file_path"},
    {"Preset_Recommendation_Names", "key_id file_path"},
};
// clang-format on

const std::pair<const char*, const char*> kExpectedIndexes[] = {
    {"pid_instkey", "Preset_Id"},
    {"pack_name", "Packs"},
    {"charac_name", "Characteristics"},
    {"pid_instkey1", "Preset_Id"},
    {"pid_instkey2", "Preset_Id"},
    {"charac_type_name", "Characteristics_Types"},
    {"pchar_charkey", "Preset_Characteristics"},
};

std::string Columns(const SqliteTestDatabase& inDb, const std::string& inTable)
{
    sqlite3_stmt* statement = nullptr;
    std::string columns;
    const std::string sql = "SELECT name FROM pragma_table_info('" + inTable + "')";
    // If preparing fails, SQLite leaves the statement null and finalizing null does nothing, so
    // one cleanup call serves both paths. The text returned for a column is valid only until the
    // next step, which is why it is copied into a string at once.
    if (sqlite3_prepare_v2(inDb.Get(), sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            columns +=
                (columns.empty() ? "" : " ") +
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return columns;
}

// SQLite keeps this number in the file header and reports 0 for a file that never set it. It can
// thus be read even when the file holds no table.
long long UserVersion(const SqliteTestDatabase& inDb)
{
    return inDb.Number("PRAGMA user_version");
}
// Views and indexes have other types in sqlite_master and are not counted. The expected 35 equals
// the number of rows in kExpectedTables, so both change when a table is added.
long long TableCount(const SqliteTestDatabase& inDb)
{
    return inDb.Number("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'");
}

// GoogleTest builds a new fixture for each test, so each starts with its own database object and
// an empty error text. Tests that need a second database or a changed function table make it
// locally.
class PresetDatabaseSchemaTest : public ::testing::Test
{
protected:
    ESchemaOutcome Run() { return CreateOrUpgrade(mApi, mDb.Get(), mError); }

    SqliteApi mApi = LinkedSqliteApi();
    SqliteTestDatabase mDb;
    std::string mError;
};

TEST_F(PresetDatabaseSchemaTest, FreshFileGetsEveryTableIndexAndTheVersion)
{
    // The rest of the test reads the created schema, so it stops here with the error text if
    // creation fails.
    ASSERT_EQ(Run(), ESchemaOutcome::Created) << mError;
    EXPECT_EQ(UserVersion(mDb), 51);
    EXPECT_EQ(TableCount(mDb), 35);
    for (const auto& table : kExpectedTables)
        EXPECT_EQ(Columns(mDb, table.mTable), table.mColumns) << table.mTable;
    for (const auto& [index, table] : kExpectedIndexes)
        EXPECT_EQ(
            mDb.Number("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '" +
                       std::string(index) + "' AND tbl_name = '" + table + "'"),
            1)
            << index;
    // SQLite adds indexes of its own, named sqlite_autoindex and so on, for unique constraints.
    // Leaving them out makes the count match the seven rows of kExpectedIndexes, and an unlisted
    // extra index fails here.
    EXPECT_EQ(mDb.Number("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name NOT "
                         "LIKE 'sqlite_autoindex%'"),
              7);

    // Opening it again creates nothing.
    mDb.Reopen();
    // The row is a witness: if the second run built the tables again, the count below would be 0
    // instead of 1.
    ASSERT_TRUE(mDb.Exec("INSERT INTO Types_V2 (name) VALUES ('Bass')"));
    EXPECT_EQ(Run(), ESchemaOutcome::Unchanged) << mError;
    EXPECT_EQ(mDb.Number("SELECT COUNT(*) FROM Types_V2"), 1);
}

TEST_F(PresetDatabaseSchemaTest, OlderFilesAreEmptiedAndCreatedAnew)
{
    // A version-49 file with a table of its own, an index, and a name that needs quoting.
    ASSERT_TRUE(mDb.Exec("CREATE TABLE Preset_Id (key_id INTEGER PRIMARY KEY, name TEXT);"
                         "CREATE INDEX old_name ON Preset_Id(name);"
                         "CREATE TABLE \"odd \"\"name\"\" ; DROP\" (x);"
                         "INSERT INTO Preset_Id (name) VALUES ('kept?');"
                         "PRAGMA user_version = 49;"));
    ASSERT_EQ(Run(), ESchemaOutcome::Recreated) << mError;
    EXPECT_EQ(UserVersion(mDb), 51);
    // 35 and not 36 shows that the table whose name contains quotes, a semicolon and a keyword was
    // dropped too.
    EXPECT_EQ(TableCount(mDb), 35);
    EXPECT_EQ(mDb.Number("SELECT COUNT(*) FROM sqlite_master WHERE name = 'old_name'"), 0);
    // Rows of an older file are not carried over: the preset inserted at version 49 is gone.
    EXPECT_EQ(mDb.Number("SELECT COUNT(*) FROM Preset_Id"), 0);
    // The first 16 characters are exactly "key_id name type". The old table had only the first two
    // columns, so the third proves that the new definition replaced it.
    EXPECT_EQ(Columns(mDb, "Preset_Id").substr(0, 16), "key_id name type");
}

// A version-50 file is the current schema without the characteristics' preset index: it gets
// the index, and every row stays.
TEST_F(PresetDatabaseSchemaTest, Version50FilesGainTheIndexAndKeepTheirRows)
{
    ASSERT_EQ(Run(), ESchemaOutcome::Created) << mError;
    // Turns a current file into a version-50 one by taking away the only difference, the index,
    // and setting the number back. The two rows are there to show that this upgrade, unlike the
    // one from version 49, keeps data.
    ASSERT_TRUE(mDb.Exec("DROP INDEX pchar_charkey;"
                         "INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, "
                         "file_path, time_last_save) VALUES ('Kept', 68, 1, 1, '/k.kvpreset', '0');"
                         "INSERT INTO Preset_Characteristics (preset_key, characteristic_key) "
                         "VALUES (1, 4);"
                         "PRAGMA user_version = 50;"));
    // A new connection makes the run judge what is stored in the file, as it would at the next
    // start.
    mDb.Reopen();
    ASSERT_EQ(Run(), ESchemaOutcome::Upgraded) << mError;
    EXPECT_EQ(UserVersion(mDb), 51);
    EXPECT_EQ(TableCount(mDb), 35);
    EXPECT_EQ(mDb.Number("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = "
                         "'pchar_charkey' AND tbl_name = 'Preset_Characteristics'"),
              1);
    EXPECT_EQ(mDb.Number("SELECT COUNT(*) FROM Preset_Id WHERE name = 'Kept'"), 1);
    EXPECT_EQ(mDb.Number("SELECT preset_key FROM Preset_Characteristics WHERE "
                         "characteristic_key = 4"),
              1);
    // Opened again, nothing more happens.
    EXPECT_EQ(Run(), ESchemaOutcome::Unchanged) << mError;

    // A version-50 file the index cannot be added to stays as it was.
    SqliteTestDatabase broken;
    // This file has no Preset_Characteristics table, so creating an index on it must fail.
    ASSERT_TRUE(broken.Exec("CREATE TABLE Keep (x); INSERT INTO Keep VALUES (7);"
                            "PRAGMA user_version = 50;"));
    std::string error;
    EXPECT_EQ(CreateOrUpgrade(mApi, broken.Get(), error), ESchemaOutcome::Failed);
    EXPECT_NE(error.find("pchar_charkey"), std::string::npos) << error;
    // The number stays at 50 after the failure, so the file does not claim the current version and
    // a later open can try the upgrade again.
    EXPECT_EQ(UserVersion(broken), 50);
    EXPECT_EQ(broken.Number("SELECT x FROM Keep"), 7);
}

TEST_F(PresetDatabaseSchemaTest, VersionAndTableCountDecideTogether)
{
    struct Case
    {
        const char* mName;
        const char* mSetup;
        ESchemaOutcome mOutcome;
        long long mVersion;
        long long mTables;
    };
    // A file without tables is created even when its number says 50 or 51. With tables present the
    // number decides: above 51 the file is left alone, and 0 or a negative number means it is
    // emptied and built again. Version 50 with tables is the separate upgrade path tested above.
    const Case cases[] = {
        // Current version but every table removed: created again.
        {"version 51 without tables", "PRAGMA user_version = 51;", ESchemaOutcome::Created, 51, 35},
        {"version 50 without tables", "PRAGMA user_version = 50;", ESchemaOutcome::Created, 51, 35},
        // Newer files belong to a newer release and are left alone.
        {"version 52", "CREATE TABLE Future (x); PRAGMA user_version = 52;",
         ESchemaOutcome::Unchanged, 52, 1},
        // Tables without a version were never completed here.
        {"version 0 with a table", "CREATE TABLE Genres (x);", ESchemaOutcome::Recreated, 51, 35},
        {"negative version", "CREATE TABLE Genres (x); PRAGMA user_version = -3;",
         ESchemaOutcome::Recreated, 51, 35},
    };
    for (const auto& c : cases)
    {
        // A database of its own for each case keeps the version and tables of one from deciding
        // the next.
        SqliteTestDatabase db;
        ASSERT_TRUE(db.Exec(c.mSetup)) << c.mName;
        std::string error;
        EXPECT_EQ(CreateOrUpgrade(mApi, db.Get(), error), c.mOutcome) << c.mName << ": " << error;
        EXPECT_EQ(UserVersion(db), c.mVersion) << c.mName;
        EXPECT_EQ(TableCount(db), c.mTables) << c.mName;
    }
}

TEST_F(PresetDatabaseSchemaTest, FailingStatementLeavesNoHalfBuiltFile)
{
    // A view is neither dropped nor counted, so CREATE TABLE of the store's pack table fails
    // half way through the list.
    ASSERT_TRUE(mDb.Exec("CREATE VIEW Purchasable_Packs AS SELECT 1 AS x;"));
    EXPECT_EQ(Run(), ESchemaOutcome::Failed);
    EXPECT_NE(mError.find("Purchasable_Packs"), std::string::npos) << mError;
    // The tables listed before the failing one were already created when the error came, so a
    // count of 0 shows they were undone. With version 0 and no tables, the file looks new to the
    // next open.
    EXPECT_EQ(UserVersion(mDb), 0);
    EXPECT_EQ(TableCount(mDb), 0);

    // Once the obstacle is gone, the next open completes the file.
    ASSERT_TRUE(mDb.Exec("DROP VIEW Purchasable_Packs;"));
    // Created and not Recreated, because the failed run left no table behind.
    EXPECT_EQ(Run(), ESchemaOutcome::Created) << mError;
    EXPECT_EQ(UserVersion(mDb), 51);
}

TEST_F(PresetDatabaseSchemaTest, FailedUpgradeKeepsTheOlderFileAsItWas)
{
    ASSERT_TRUE(mDb.Exec("CREATE TABLE Keep (x); INSERT INTO Keep VALUES (7);"
                         "CREATE VIEW Purchasable_Packs AS SELECT 1 AS x;"
                         "PRAGMA user_version = 49;"));
    EXPECT_EQ(Run(), ESchemaOutcome::Failed);
    EXPECT_EQ(UserVersion(mDb), 49);
    // Version 49 takes the path that empties the file before filling it, and the view makes the
    // filling fail. The old row is still there, so dropping and creating have to succeed or be
    // undone as one unit.
    EXPECT_EQ(mDb.Number("SELECT x FROM Keep"), 7);
    EXPECT_EQ(TableCount(mDb), 1);
}

// Another instance filling the file holds the write lock; a current file still opens.
TEST_F(PresetDatabaseSchemaTest, CurrentFileOpensWhileAnotherConnectionWrites)
{
    ASSERT_EQ(Run(), ESchemaOutcome::Created) << mError;
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(mDb.Path().c_str(), &writer, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, and the transaction stays open during the run
    // below, so a second writer would be refused.
    ASSERT_EQ(sqlite3_exec(writer,
                           "BEGIN IMMEDIATE; INSERT INTO Status VALUES ('DBUpdate', '1', '0');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    mDb.Reopen();
    // Unchanged is reachable only if a current file is recognised by reading alone. A write or a
    // write transaction before the version check would meet the lock and fail.
    EXPECT_EQ(Run(), ESchemaOutcome::Unchanged) << mError;
    // Ends the transaction before the close, which drops the Status row and frees the lock.
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(writer);
}

TEST_F(PresetDatabaseSchemaTest, MissingLibraryOrConnectionIsAnErrorNotACrash)
{
    // A copy is changed so that the fixture's function table stays complete for the second call,
    // where only the connection is missing.
    SqliteApi incomplete = mApi;
    incomplete.mStep = nullptr;
    EXPECT_EQ(CreateOrUpgrade(incomplete, mDb.Get(), mError), ESchemaOutcome::Failed);
    EXPECT_FALSE(mError.empty());
    EXPECT_EQ(CreateOrUpgrade(mApi, nullptr, mError), ESchemaOutcome::Failed);
    // Both calls have to stop before they change the file, so the valid connection used in the
    // first one still shows no table.
    EXPECT_EQ(TableCount(mDb), 0);
}

// Defaults and constraints the browser, playlists and store rely on.
TEST_F(PresetDatabaseSchemaTest, DefaultsAndConstraintsHold)
{
    ASSERT_EQ(Run(), ESchemaOutcome::Created) << mError;
    ASSERT_TRUE(
        mDb.Exec("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, "
                 "time_last_save) VALUES ('P', 7, 1, 1, '/a.kvpreset', '0')"));
    // A preset inserted without variations refers to key 1 in all three variation columns, while
    // type, subtype, favorite and artist below start at 0.
    EXPECT_EQ(mDb.Number("SELECT instrument_variation_key_id FROM Preset_Id"), 1);
    EXPECT_EQ(mDb.Number("SELECT instrument_variation_part1_key_id FROM Preset_Id"), 1);
    EXPECT_EQ(mDb.Number("SELECT instrument_variation_part2_key_id FROM Preset_Id"), 1);
    EXPECT_EQ(mDb.Number("SELECT featured_idx FROM Preset_Id"), 10000);
    EXPECT_EQ(mDb.Number("SELECT type_v2 + subtype_v2 + favorite + artist FROM Preset_Id"), 0);

    // Kept for the comparison after the replacing insert. The second row differs from the first
    // only in name and save time, yet it counts as the same preset: the old row is deleted and a
    // new one gets a new key. Rows elsewhere that hold the old key therefore no longer point to
    // this preset.
    const long long firstKey = mDb.Number("SELECT key_id FROM Preset_Id");
    ASSERT_TRUE(mDb.Exec(
        "INSERT OR REPLACE INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, "
        "time_last_save) VALUES ('P2', 7, 1, 1, '/a.kvpreset', '1')"));
    EXPECT_EQ(mDb.Number("SELECT COUNT(*) FROM Preset_Id"), 1);
    EXPECT_NE(mDb.Number("SELECT key_id FROM Preset_Id"), firstKey);

    ASSERT_TRUE(mDb.Exec("INSERT INTO Tags_V2 (name, display_name) VALUES ('t', 'T')"));
    // The expression gives 1 only if both defaults hold, so one number checks the white colour and
    // the menu flag together.
    EXPECT_EQ(mDb.Number("SELECT color = 'FFFFFF' AND show_in_menu = 1 FROM Tags_V2"), 1);

    struct Insert
    {
        const char* mSql;
        bool mAccepted;
    };
    // The statements run in order on one database, so a refusal depends on the rows accepted
    // before it. "Sub" is allowed once for type 1 and once for type 2, and a second "Sub" for type
    // 1 fails although its key 3 is unused. Packs are unique by name and factory flag together in
    // the same way. The second Playlist_Presets row has another playlist, song and uuid, but
    // repeats preset 5 and is refused.
    const Insert inserts[] = {
        {"INSERT INTO Types_V2 (key_id, name) VALUES (1, 'Bass'), (2, 'Lead')", true},
        {"INSERT INTO Subtypes_V2 (key_id, name, type_key) VALUES (1, 'Sub', 1)", true},
        {"INSERT INTO Subtypes_V2 (key_id, name, type_key) VALUES (2, 'Sub', 2)", true},
        {"INSERT INTO Subtypes_V2 (key_id, name, type_key) VALUES (3, 'Sub', 1)", false},
        {"INSERT INTO Packs (name, factory) VALUES ('Bank', 1), ('Bank', 0)", true},
        {"INSERT INTO Packs (name, factory) VALUES ('Bank', 1)", false},
        {"INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, uuid) VALUES (5, 1, 1, "
         "'u1')",
         true},
        {"INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, uuid) VALUES (5, 2, 2, "
         "'u2')",
         false},
        // Foreign keys are declared, not enforced: a preset without type refers to key 0.
        {"INSERT INTO Preset_Characteristics (preset_key, characteristic_key) VALUES (99, 98)",
         true},
    };
    for (const auto& insert : inserts)
        EXPECT_EQ(mDb.Exec(insert.mSql), insert.mAccepted) << insert.mSql;
}

TEST(PresetDatabaseSchemaTexts, StatementsKeepTheirStoredSpelling)
{
    // Spacing quirks of the stored statements, which files written by earlier releases hold.
    EXPECT_NE(kCreatePlaylistsTableQuery.find("DEFAULT '',  PRIMARY KEY"), std::string::npos);
    EXPECT_NE(kCreateSubtypesV2TableQuery.find("`name`  TEXT"), std::string::npos);
    EXPECT_NE(kCreatePurchasablePacksTableQuery.find("`product_id`    INTEGER"), std::string::npos);
    // Some column names are followed by a tab and others by blanks, so these searches include the
    // exact separators. Reformatting the SQL would leave the schema equal but fail here.
    EXPECT_NE(kCreatePresetIdTableQuery.find("`name`\tTEXT NOT NULL"), std::string::npos);
    EXPECT_NE(kCreatePresetIdTableQuery.find("`instrument_variation_key_id`\tINTEGER DEFAULT 1, "
                                             "`featured_idx` INTEGER DEFAULT 10000, `mode`\t"),
              std::string::npos);
    EXPECT_NE(kCreatePresetIdTableQuery.find("`instrument_variation_part2_key_id`\tINTEGER "
                                             "DEFAULT 1, `instrument_version`"),
              std::string::npos);
    EXPECT_TRUE(kCreatePresetIdTableQuery.starts_with("CREATE TABLE IF NOT EXISTS `Preset_Id` ( "));
    EXPECT_TRUE(kCreatePresetIdTableQuery.ends_with("REFERENCES Artists (key_id)); "));
    // The statements without a final semicolon.
    for (const auto query :
         {kCreateTagsTableQuery, kCreatePresetTagsTableQuery, kCreateTagsV2TableQuery,
          kCreatePresetTagsV2TableQuery, kCreatePlaylistsV2TableQuery,
          kCreatePlaylistPresetsTableQuery, kCreatePlaylistSongsTableQuery})
        EXPECT_EQ(query.back(), ')') << query;
    // The songs table is logged under its short label.
    EXPECT_EQ(kTableStatements[30].mLabel, "Songs");
    // Position 30 is the 31st statement, so a table inserted before it shifts the pair. The query
    // is checked along with the label because "Songs" is not the name of the table it creates.
    EXPECT_EQ(kTableStatements[30].mQuery, kCreatePlaylistSongsTableQuery);
    EXPECT_EQ(kCountTablesQuery, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'");
    EXPECT_EQ(kDBUpdateKey, "DBUpdate");
    EXPECT_EQ(kUpdateCounterKey, "UpdateCounter");
}

// Binding fills the function table from a library loaded at run time, while the fixture above uses
// the linked one. The absolute paths tie this test to a 64-bit x86 Linux with that library folder.
TEST(SqliteBinding, BindsFromTheLoadedLibraryAndNamesWhatIsMissing)
{
    Talvesk::SharedLibrary sqlite;
    ASSERT_TRUE(sqlite.LoadLib("/usr/lib/x86_64-linux-gnu/libsqlite3.so.0"))
        << sqlite.GetErrorText();
    // The bound pointers lead into the loaded library, so they are usable only while it stays
    // loaded.
    SqliteApi api;
    std::string missing;
    ASSERT_TRUE(BindSqliteApi(sqlite, api, missing)) << missing;
    EXPECT_TRUE(api.IsComplete());

    // A library that is not SQLite binds nothing.
    Talvesk::SharedLibrary other;
    // The maths library loads without error but has no SQLite functions, so the failure below
    // comes from the symbol lookup and not from loading.
    ASSERT_TRUE(other.LoadLib("/usr/lib/x86_64-linux-gnu/libm.so.6")) << other.GetErrorText();
    SqliteApi untouched;
    EXPECT_FALSE(BindSqliteApi(other, untouched, missing));
    // The error output names a function that was not found, here the one that opens a database.
    EXPECT_EQ(missing, "sqlite3_open_v2");
    // A failed binding leaves the step pointer null.
    EXPECT_EQ(untouched.mStep, nullptr);
}
} // namespace
