// The browser's query texts against the real schema in a fresh SQLite file: every composed
// statement prepares, and the joins keep or drop presets as the result list and the row
// listings need.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "constants/PresetInfoQueries.h"
#include "constants/PresetQueryFragments.h"
#include "constants/PresetSearchVocabulary.h"
#include "constants/SampleBrowserStoreVocabulary.h"
#include "constants/tests/SqliteTestDatabase.h"

namespace
{
using namespace Talvesk;
using namespace Talvesk::PresetQueryFragments;

class PresetQueriesSqlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_EQ(PresetDatabaseSchema::CreateOrUpgrade(Talvesk::Test::LinkedSqliteApi(), mDb.Get(),
                                                        error),
                  PresetDatabaseSchema::ESchemaOutcome::Created)
            << error;
    }

    // One text column of every row of inSql, with inBound bound to its single parameter.
    std::vector<std::string> Column(const std::string& inSql, const std::string* inBound = nullptr)
    {
        std::vector<std::string> values;
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(mDb.Get(), inSql.c_str(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(mDb.Get()) << "\n"
            << inSql;
        if (inBound)
            sqlite3_bind_text(statement, 1, inBound->c_str(), -1, SQLITE_TRANSIENT);
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return values;
    }

    // Two presets of instrument 7: one complete, one without subtype, artist or featured row.
    void AddPresets()
    {
        ASSERT_TRUE(mDb.Exec(
            "INSERT INTO Instruments (key_id, name, version) VALUES (7, 'Kelvane', '1.3');"
            "INSERT INTO Types_V2 (key_id, name) VALUES (1, 'Bass');"
            "INSERT INTO Subtypes_V2 (key_id, name, type_key) VALUES (1, 'Sub Bass', 1);"
            "INSERT INTO Packs (key_id, name, factory) VALUES (1, 'Factory', 1);"
            "INSERT INTO Sound_Designers (key_id, name) VALUES (1, 'Someone');"
            "INSERT INTO Artists (key_id, name) VALUES (1, 'Artist');"
            "INSERT INTO Variations (key_id, name, instrument_id) VALUES (0, 'Default', 7);"
            "INSERT INTO Preset_Id (key_id, name, type_v2, subtype_v2, instrument_key, "
            "sound_designer, pack, file_path, time_last_save, artist, instrument_variation_key_id) "
            "VALUES (1, 'Complete', 1, 1, 7, 1, 1, '/p/complete', '0', 1, 0),"
            "(2, 'Bare', 1, 0, 7, 1, 1, '/p/bare', '0', 0, 0);"));
    }

    Talvesk::Test::SqliteTestDatabase mDb;
};

TEST_F(PresetQueriesSqlTest, EveryComposedStatementPrepares)
{
    const std::string list =
        std::string(kPresetListFromClause) + std::string(kPresetListJoinsClause) + "7";
    const std::string visible = " WHERE " + std::string(kVisiblePresetCondition);
    const std::string rowBase = std::string(kPresetRowColumnsQuery) +
                                std::string(kPresetRowFromClause) +
                                std::string(kPresetRowJoinsClause);
    std::vector<std::string> statements = {
        std::string(kPresetListSelectQuery) + list + visible,
        std::string(kPresetListSelectQuery) + list + std::string(kTagJoinsClause) +
            " WHERE tags.name = 'Red' AND " + std::string(kVisiblePresetCondition),
        std::string(kPresetListSelectQuery) + list + " WHERE " +
            std::string(kStoreVisiblePresetCondition),
        std::string(kPresetInstrumentSelectQuery) + list + visible + " LIMIT 1 ",
        std::string(kPresetCharacteristicsByKeyQuery) + "12",
        std::string(kPresetRowQuery) + visible,
        rowBase + std::string(kCharacteristicsFilterJoinClause) + std::string(kMetadataJoinClause) +
            " WHERE c.name = 'Warm' AND metadata.name = 'x'",
        "SELECT DISTINCT t.name" + std::string(kPresetListFromClause) +
            std::string(kTypeJoinClause) + std::string(kPackJoinClause),
        "SELECT DISTINCT st.name" + std::string(kPresetListFromClause) +
            std::string(kSubtypeJoinClause) + std::string(kPackJoinClause),
        "SELECT DISTINCT sd.name" + std::string(kPresetListFromClause) +
            std::string(kSoundDesignerJoinClause) + std::string(kPackJoinClause),
        "SELECT DISTINCT a.name" + std::string(kPresetListFromClause) +
            std::string(kArtistJoinClause) + std::string(kPackJoinClause),
        "SELECT DISTINCT v.name" + std::string(kPresetListFromClause) +
            std::string(kVariationJoinsClause) + std::string(kPackJoinClause),
        "SELECT DISTINCT i.name" + std::string(kPresetListFromClause) +
            std::string(kInstrumentJoinClause) + std::string(kPackJoinClause),
        std::string(PresetInfoQueries::kPresetInfoQuery) + "12,7)",
        std::string(PresetInfoQueries::kPresetCharacteristicsQuery) + "(3, 5) ORDER BY c.name ASC",
        std::string(SampleBrowserStoreVocabulary::kPurchasablePacksCountQuery),
        std::string(SampleBrowserStoreVocabulary::kNewPurchasablePacksCountQuery),
        std::string(SampleBrowserStoreVocabulary::kNewPurchasablePacksCountQuery) +
            std::string(SampleBrowserStoreVocabulary::kFreePackConditionQuery),
    };
    for (std::size_t i = 0; i < PresetSearchVocabulary::kFilterCategoryTables.size(); ++i)
    {
        const std::string table(PresetSearchVocabulary::kFilterCategoryTables[i]);
        const std::string column(PresetSearchVocabulary::kFilterCategoryColumns[i]);
        statements.push_back("SELECT DISTINCT x.name FROM " + table + " x");
        // The linking column lives in the category's table, the preset table or, for
        // characteristics, the preset-to-characteristic link table.
        statements.push_back("SELECT " + column + " FROM " +
                             (i == 3                         ? std::string("Preset_Characteristics")
                              : (i == 0 || i == 5 || i == 6) ? table
                                                             : std::string("Preset_Id")));
    }
    for (const std::string& statement : statements)
    {
        std::string error;
        EXPECT_TRUE(mDb.Prepares(statement, &error)) << error << "\n" << statement;
    }
}

TEST_F(PresetQueriesSqlTest, ResultListKeepsPresetsTheRowQueryDrops)
{
    AddPresets();
    const std::string list = "SELECT pName FROM (" + std::string(kPresetListSelectQuery) +
                             std::string(kPresetListFromClause) +
                             std::string(kPresetListJoinsClause) + "7 WHERE " +
                             std::string(kVisiblePresetCondition) + ") ORDER BY pName";
    EXPECT_EQ(Column(list), (std::vector<std::string>{"Bare", "Complete"}));
    const std::string rows = "SELECT presetName FROM (" + std::string(kPresetRowQuery) + " WHERE " +
                             std::string(kVisiblePresetCondition) + ")";
    EXPECT_EQ(Column(rows), (std::vector<std::string>{"Complete"}));
    EXPECT_EQ(mDb.Number(std::string(PresetInfoQueries::kPresetInfoQuery) + "1,2)"), 1);
    EXPECT_EQ(mDb.Number(std::string(SampleBrowserStoreVocabulary::kNewPurchasablePacksCountQuery)),
              0);
}

// The store's folder is a bound LIKE pattern: quotes cannot end the statement and "_" or "%"
// in the folder name match only themselves.
TEST_F(PresetQueriesSqlTest, StoreFolderMatchesOnlyItsOwnHiddenPresets)
{
    AddPresets();
    ASSERT_TRUE(mDb.Exec(
        "INSERT INTO Preset_Id (key_id, name, instrument_key, sound_designer, pack, file_path, "
        "time_last_save, hide_in_browser) VALUES "
        "(10, 'Own', 7, 1, 1, '/store/O''Brien_1%/a', '0', 1),"
        "(11, 'Underscore', 7, 1, 1, '/store/O''BrienX1%/b', '0', 1),"
        "(12, 'Percent', 7, 1, 1, '/store/O''Brien_1x/c', '0', 1),"
        "(13, 'Elsewhere', 7, 1, 1, '/other/d', '0', 1);"));
    const std::string sql = "SELECT pi.name FROM Preset_Id pi WHERE " +
                            std::string(kStoreVisiblePresetCondition) + " ORDER BY pi.name";
    const std::string pattern = MakeLikePrefixPattern("/store/O'Brien_1%/");
    EXPECT_EQ(Column(sql, &pattern), (std::vector<std::string>{"Bare", "Complete", "Own"}));
    const std::string hostile = MakeLikePrefixPattern("') OR 1=1 --");
    EXPECT_EQ(Column(sql, &hostile), (std::vector<std::string>{"Bare", "Complete"}));
}
} // namespace
