/*
 * Brings an open SQLite database to the current preset schema, calling SQLite through function
 * pointers bound at run time. BindSqliteApi fills the pointer table first; CreateOrUpgrade then
 * reads the file's user_version and its number of tables, chooses the work and does it in one
 * transaction. The statements at the top are data: the table list runs in order, then the index
 * list, and the version is written last. Failures travel up as false with a text in outError, and
 * CreateOrUpgrade, which opened the transaction, is the one that rolls it back.
 */
#include "constants/PresetDatabaseSchema.h"

#include <sstream>
#include <type_traits>
#include <vector>

#include "basictools/log/CLog.h"
#include "basictools/modules/SharedLibrary.h"
#include "constants/FixedTable.h"

namespace Talvesk::PresetDatabaseSchema
{
using Constants::DecimalText;
using Constants::JoinedText;

namespace
{
// Defaults written into the Preset_Id statement as decimal text.
constexpr long long kDefaultVariationKey = 1;
// A preset inserted without a featured index gets 10000, so in ascending order it comes after the
// rows with smaller numbers.
constexpr long long kDefaultFeaturedIndex = 10000;

// clang-format off
constexpr std::string_view kPresetIdPiece1 = "CREATE TABLE IF NOT EXISTS `Preset_Id` ( `key_id` INTEGER, `name`\tTEXT NOT NULL, `type`\tINTEGER NOT NULL DEFAULT 0, `type_v2`\tINTEGER NOT NULL DEFAULT 0, `subtype_v2` INTEGER NOT NULL DEFAULT 0, `instrument_key` INTEGER NOT NULL, `sound_designer` INTEGER NOT NULL, `rating` REAL NOT NULL DEFAULT 0.0, `pack`\tINTEGER NOT NULL, `comment` TEXT NOT NULL DEFAULT '', `file_path` TEXT UNIQUE NOT NULL, `time_last_save` TEXT NOT NULL, `time_last_open` TEXT NOT NULL DEFAULT 0, `favorite`\tINTEGER DEFAULT 0, `instrument_variation_key_id`\tINTEGER DEFAULT ";
// The odd-numbered pieces are SQL text; positions 2, 4, 6 and 8 of the joined statement are the
// default numbers. Each text piece before a number therefore ends in "DEFAULT " with its blank.
constexpr std::string_view kPresetIdPiece3 = ", `featured_idx` INTEGER DEFAULT ";
constexpr std::string_view kPresetIdPiece5 = ", `mode`\tINTEGER DEFAULT 0, `instrument_key_part1` INTEGER DEFAULT 0, `instrument_key_part2` INTEGER DEFAULT 0, `instrument_variation_part1_key_id`\tINTEGER DEFAULT ";
constexpr std::string_view kPresetIdPiece7 = ", `instrument_variation_part2_key_id`\tINTEGER DEFAULT ";
// Closes the column list and adds the keys. type_v2, subtype_v2 and artist default to 0 and are
// foreign keys, so where a connection enforces foreign keys, rows with key 0 must exist in those
// parent tables.
constexpr std::string_view kPresetIdPiece9 = ", `instrument_version` TEXT NOT NULL DEFAULT '', `instrument_version_part1` TEXT NOT NULL DEFAULT '', `instrument_version_part2` TEXT NOT NULL DEFAULT '', `hide_in_browser` INTEGER DEFAULT 0, `instrument_renamed` INTEGER DEFAULT 0, `solvarra_factory` INTEGER DEFAULT 0, `sample_duration` INTEGER DEFAULT 0, `artist` INTEGER DEFAULT 0, PRIMARY KEY(key_id), FOREIGN KEY(`instrument_key`) REFERENCES Instruments ( key_id ), FOREIGN KEY(`pack`) REFERENCES Packs (key_id), FOREIGN KEY(`type_v2`) REFERENCES Types_V2 (key_id), FOREIGN KEY(`subtype_v2`) REFERENCES Subtypes_V2 (key_id), FOREIGN KEY(`sound_designer`) REFERENCES Sound_Designers (key_id), FOREIGN KEY(`artist`) REFERENCES Artists (key_id)); ";
// clang-format on
} // namespace

// The texts below are the stored files' schema: keep every blank and tab as it is.
// clang-format off
constexpr std::string_view kCreateStatusTableQuery =
    "CREATE TABLE IF NOT EXISTS `Status` (`name` TEXT NOT NULL, `value` TEXT NOT NULL, `timestamp` TEXT NOT NULL, PRIMARY KEY(name)); ";
// Name is unique here, so a type of characteristic is found by name as well as by key.
constexpr std::string_view kCreateCharacteristicsTypesTableQuery =
    "CREATE TABLE IF NOT EXISTS `Characteristics_Types` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id));";
// A characteristic's name is unique over the whole table, not per type: the same name cannot be
// entered under two type keys.
constexpr std::string_view kCreateCharacteristicsTableQuery =
    "CREATE TABLE IF NOT EXISTS `Characteristics` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, `type_key` INTEGER, FOREIGN KEY(`type_key`) REFERENCES Characteristics_Types(key_id), PRIMARY KEY(key_id));";
constexpr std::string_view kCreateInstrumentsTableQuery =
    "CREATE TABLE IF NOT EXISTS `Instruments` (`key_id` INTEGER, `name` TEXT NOT NULL, `display_name` TEXT NOT NULL DEFAULT '', `version` TEXT NOT NULL, `category_id` INTEGER, PRIMARY KEY(key_id));";
constexpr std::string_view kCreateTypesTableQuery =
    "CREATE TABLE IF NOT EXISTS `Types` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id)); ";
constexpr std::string_view kCreateTypesV2TableQuery =
    "CREATE TABLE IF NOT EXISTS `Types_V2` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id)); ";
// Uniqueness is over name and type together: "Lead" may stand under type 1 and under type 2, but a
// second "Lead" under type 1 is rejected.
constexpr std::string_view kCreateSubtypesV2TableQuery =
    "CREATE TABLE IF NOT EXISTS `Subtypes_V2` (`key_id` INTEGER NOT NULL, `name`  TEXT NOT NULL DEFAULT '', `type_key` INTEGER NOT NULL, PRIMARY KEY(key_id), FOREIGN KEY(`type_key`) REFERENCES Types_V2(key_id), CONSTRAINT uc_Subtypes UNIQUE (name, type_key)); ";
// The same pack name may occur once with factory 0 and once with factory 1, so a lookup by name
// alone can find two rows.
constexpr std::string_view kCreatePacksTableQuery =
    "CREATE TABLE IF NOT EXISTS `Packs` ( `key_id` INTEGER, `name` TEXT NOT NULL, `factory` INTEGER DEFAULT 0, PRIMARY KEY(key_id),CONSTRAINT uc_Pack UNIQUE (name, factory));";
constexpr std::string_view kCreateSoundDesignersTableQuery =
    "CREATE TABLE IF NOT EXISTS `Sound_Designers` ( `key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id)); ";
constexpr std::string_view kCreateArtistsTableQuery =
    "CREATE TABLE IF NOT EXISTS `Artists` ( `key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id)); ";
// Nine parts are joined at compile time. The result reads "DEFAULT 1" for the three variation
// columns and "DEFAULT 10000" for featured_idx, so changing one constant changes each place that
// uses it, but only in newly created tables.
constexpr std::string_view kCreatePresetIdTableQuery =
    JoinedText<kPresetIdPiece1, DecimalText<kDefaultVariationKey>::kValue, kPresetIdPiece3,
               DecimalText<kDefaultFeaturedIndex>::kValue, kPresetIdPiece5,
               DecimalText<kDefaultVariationKey>::kValue, kPresetIdPiece7,
               DecimalText<kDefaultVariationKey>::kValue, kPresetIdPiece9>::kValue;
// The constraint stops a preset from holding the same characteristic twice. The index SQLite
// builds for it starts with preset_key, so searches by characteristic rely on the separate index
// pchar_charkey.
constexpr std::string_view kCreatePresetCharacteristicsTableQuery =
    "CREATE TABLE IF NOT EXISTS `Preset_Characteristics` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER, `characteristic_key` INTEGER, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), FOREIGN KEY(`characteristic_key`) REFERENCES Characteristics(key_id), CONSTRAINT uc_Preset_Char UNIQUE (preset_key,characteristic_key)); ";
// One instrument may have several variations with the same index or the same name, but not with
// both the same.
constexpr std::string_view kCreateVariationsTableQuery =
    "CREATE TABLE IF NOT EXISTS `Variations` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT '', `display_name` TEXT NOT NULL DEFAULT '', `variation_idx` INTEGER DEFAULT 0, `instrument_id` INTEGER DEFAULT 0, PRIMARY KEY(key_id), FOREIGN KEY(`instrument_id`) REFERENCES Instruments(key_id), CONSTRAINT uc_Variation UNIQUE (variation_idx,name,instrument_id)); ";
constexpr std::string_view kCreatePlaylistsTableQuery =
    "CREATE TABLE IF NOT EXISTS `Playlists` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT '', `idx` INTEGER DEFAULT 0, `instrument_id` INTEGER DEFAULT 0, `factory` INTEGER DEFAULT 0, `notes` TEXT NOT NULL DEFAULT '',  PRIMARY KEY(key_id));";
// A row written without a preset holds -1. There is no unique constraint, so a preset may stand in
// the same playlist more than once.
constexpr std::string_view kCreatePresetPlaylistsTableQuery =
    "CREATE TABLE IF NOT EXISTS `Preset_Playlists` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER DEFAULT -1, `playlist_key` INTEGER, `idx` INTEGER DEFAULT 0, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), FOREIGN KEY(`playlist_key`) REFERENCES Playlists(key_id) ); ";
// One of the statements without IF NOT EXISTS: it fails when the table is already there, so the
// list has to run on an emptied file. The key is product and instrument together, so one product
// can have a row for each instrument.
constexpr std::string_view kCreatePurchasablePacksTableQuery =
    "CREATE TABLE `Purchasable_Packs` (`product_id`    INTEGER NOT NULL,`instrument_id` INTEGER DEFAULT 0,`name`  TEXT NOT NULL,`buy_url`  TEXT NOT NULL DEFAULT '',`baseline`  TEXT NOT NULL,`description`  TEXT NOT NULL,`issued_on` TEXT NOT NULL DEFAULT 'not-a-date-time',`price` TEXT,`is_free` INTEGER DEFAULT 0,`preset_count` INTEGER DEFAULT 0,`icons_folder` TEXT NOT NULL DEFAULT '',`parents` TEXT NOT NULL DEFAULT '',`title_color` TEXT NOT NULL DEFAULT '',`bg_color` TEXT NOT NULL DEFAULT '',`base_price` TEXT DEFAULT '',`is_currently_free` INTEGER DEFAULT 0,`offer_label` TEXT NOT NULL DEFAULT '',`discount` TEXT NOT NULL DEFAULT '',"
    "`in_cart` INTEGER NOT NULL DEFAULT 0,`is_new` INTEGER NOT NULL DEFAULT 1,`sound_designer` TEXT NOT NULL DEFAULT '',`hash` INTEGER NOT NULL DEFAULT 0,PRIMARY KEY(`product_id`,`instrument_id`), FOREIGN KEY(`instrument_id`) REFERENCES Instruments(key_id) ); ";
// Refers to a pack by both parts of its key, so a preview belongs to a product on one instrument.
constexpr std::string_view kCreatePurchasablePacksPreviewTableQuery =
    "CREATE TABLE `Purchasable_Packs_Preview` (`key_id` INTEGER NOT NULL, `product_id`    INTEGER NOT NULL,`instrument_id` INTEGER DEFAULT 0,`name`  TEXT NOT NULL,PRIMARY KEY(`key_id`), FOREIGN KEY(`product_id`,`instrument_id`) REFERENCES Purchasable_Packs(product_id,instrument_id), CONSTRAINT uc_Pack_Preview UNIQUE (product_id,instrument_id,name)); ";
constexpr std::string_view kCreatePurchasablePacksPresetsTableQuery =
    "CREATE TABLE 'Purchasable_Packs_Presets' (`key_id` INTEGER NOT NULL, `product_id` INTEGER NOT NULL, `name` TEXT NOT NULL, PRIMARY KEY(`key_id`), FOREIGN KEY(`product_id`) REFERENCES Purchasable_Packs(product_id), CONSTRAINT uc_Pack_Presets UNIQUE (product_id,name)); ";
constexpr std::string_view kCreateGenresTableQuery =
    "CREATE TABLE `Genres` (`key_id` INTEGER NOT NULL, `name`  TEXT UNIQUE NOT NULL, PRIMARY KEY(`key_id`)); ";
// The sub-genre's name is unique across all genres, so two genres cannot each own one called the
// same.
constexpr std::string_view kCreateSubGenresTableQuery =
    "CREATE TABLE `SubGenres` (`key_id` INTEGER NOT NULL, `genre_id` INTEGER NOT NULL, `name`  TEXT UNIQUE NOT NULL, PRIMARY KEY(`key_id`), FOREIGN KEY(`genre_id`) REFERENCES Genres(key_id)); ";
constexpr std::string_view kCreatePurchasablePacksSubGenresTableQuery =
    "CREATE TABLE 'Purchasable_Packs_SubGenres' (`product_id` INTEGER NOT NULL, `subgenre_id` INTEGER NOT NULL, PRIMARY KEY(`product_id`, `subgenre_id`), FOREIGN KEY(`product_id`) REFERENCES Purchasable_Packs(product_id), FOREIGN KEY(`subgenre_id`) REFERENCES SubGenres(key_id) ); ";
// SQLite takes the single-quoted word after CREATE TABLE as the table's name. The url is unique
// with an empty default, so at most one song can be stored without a url.
constexpr std::string_view kCreateDemoSongsTableQuery =
    "CREATE TABLE 'Demo_Songs' (`key_id` INTEGER NOT NULL, `title` TEXT NOT NULL, `file` TEXT NOT NULL DEFAULT '', `description` TEXT NOT NULL DEFAULT '', `url` TEXT UNIQUE NOT NULL DEFAULT '', PRIMARY KEY(`key_id`)); ";
constexpr std::string_view kCreatePurchasablePacksDemoSongsTableQuery =
    "CREATE TABLE 'Purchasable_Packs_DemoSongs' (`product_id` INTEGER NOT NULL, `song_id` INTEGER NOT NULL, PRIMARY KEY(`product_id`, `song_id`), FOREIGN KEY(`product_id`) REFERENCES Purchasable_Packs(product_id), FOREIGN KEY(`song_id`) REFERENCES Demo_Songs(key_id) ); ";
// A preset holds at most one value per name, so writing a name again has to update or replace the
// row.
constexpr std::string_view kCreatePresetMetadataTableQuery =
    "CREATE TABLE IF NOT EXISTS `Preset_Metadata`(`key_id` INTEGER NOT NULL, `preset_key` INTEGER NOT NULL, `name`  TEXT NOT NULL,`value`  TEXT NOT NULL,PRIMARY KEY(`key_id`), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), CONSTRAINT uc_Metadata UNIQUE (preset_key,name)); ";
constexpr std::string_view kCreateTagsTableQuery =
    "CREATE TABLE IF NOT EXISTS `Tags` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id))";
constexpr std::string_view kCreatePresetTagsTableQuery =
    "CREATE TABLE `Preset_Tags` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER, `tag_key` INTEGER, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), FOREIGN KEY(`tag_key`) REFERENCES Tags(key_id), CONSTRAINT uc_Preset_tags UNIQUE (preset_key,tag_key))";
// Both names are unique and default to an empty text, so a second tag that leaves either of them
// out is rejected.
constexpr std::string_view kCreateTagsV2TableQuery =
    "CREATE TABLE IF NOT EXISTS `Tags_V2` (`key_id` INTEGER NOT NULL, `idx` INTEGER NOT NULL DEFAULT 0,`name` TEXT UNIQUE NOT NULL DEFAULT '', `display_name` TEXT UNIQUE NOT NULL DEFAULT '', `show_in_menu` INTEGER NOT NULL DEFAULT 1, `color` TEXT NOT NULL DEFAULT 'FFFFFF', PRIMARY KEY(key_id))";
// The pair is the primary key, so giving a preset the same tag twice fails. date_added has no
// default and must be supplied with each insert.
constexpr std::string_view kCreatePresetTagsV2TableQuery =
    "CREATE TABLE IF NOT EXISTS `Preset_Tags_V2` (`preset_key` INTEGER NOT NULL, `tag_key` INTEGER NOT NULL, `date_added` TEXT NOT NULL, PRIMARY KEY(preset_key, tag_key), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), FOREIGN KEY(`tag_key`) REFERENCES Tags_V2(key_id))";
// Playlist names are unique per instrument: two instruments may each have a "Live" playlist.
constexpr std::string_view kCreatePlaylistsV2TableQuery =
    "CREATE TABLE IF NOT EXISTS `Playlists_V2` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT '', `instrument_key` INTEGER NOT NULL, `idx` INTEGER DEFAULT 0,`last_change` TEXT NOT NULL, PRIMARY KEY(key_id),UNIQUE(`name`, `instrument_key`), FOREIGN KEY(instrument_key) REFERENCES Instruments(key_id))";
// The preset is the whole primary key, so it has at most one row in this table. song_key names a
// table that the list creates after this one; SQLite accepts that because it does not look for the
// parent table when it creates the child.
constexpr std::string_view kCreatePlaylistPresetsTableQuery =
    "CREATE TABLE IF NOT EXISTS `Playlist_Presets` ( `preset_key` INTEGER NOT NULL, `playlist_key` INTEGER NOT NULL, `song_key` INTEGER NOT NULL, `idx` INTEGER DEFAULT 0, `uuid` TEXT NOT NULL, PRIMARY KEY(`preset_key`), FOREIGN KEY(`preset_key`) REFERENCES `Preset_Id`(`key_id`), FOREIGN KEY(`playlist_key`) REFERENCES `Playlists_V2`(`key_id`), FOREIGN KEY(`song_key`) REFERENCES `Playlist_Songs`(`key_id`))";
constexpr std::string_view kCreatePlaylistSongsTableQuery =
    "CREATE TABLE IF NOT EXISTS `Playlist_Songs` (`key_id` INTEGER, `playlist_key` INTEGER NOT NULL, `name` TEXT NOT NULL, `idx` INTEGER DEFAULT 0, PRIMARY KEY(`key_id`), UNIQUE(`playlist_key`, `name`), FOREIGN KEY(`playlist_key`) REFERENCES Playlists_V2(`key_id`))";
// The same preset may be featured several times for an instrument as long as the index differs.
constexpr std::string_view kCreateFeaturedTableQuery =
    "CREATE TABLE IF NOT EXISTS `Featured` (`key_id` INTEGER NOT NULL, `featured_idx` INTEGER NOT NULL, `instrument_key` INTEGER NOT NULL, `preset_key` INTEGER NOT NULL, PRIMARY KEY(key_id), FOREIGN KEY(`instrument_key`) REFERENCES Instruments(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), CONSTRAINT uc_Featured UNIQUE(preset_key, instrument_key, featured_idx)); ";
// Descriptions are found by the pair of texts, not by a foreign key, so they can be stored before
// or without the thing they describe.
constexpr std::string_view kCreateDescriptionsTableQuery =
    "CREATE TABLE IF NOT EXISTS `Descriptions` (`key_id` INTEGER NOT NULL, `table_display_name` TEXT NOT NULL, `name` TEXT NOT NULL, `description` TEXT, PRIMARY KEY(key_id), CONSTRAINT uc_Descriptions UNIQUE(table_display_name, name) ); ";
// Presets are matched by file path here, without a key into Preset_Id, so these rows do not depend
// on that table's numbering.
constexpr std::string_view kCreatePresetRecommendationCoordsTableQuery =
    "CREATE TABLE IF NOT EXISTS `Preset_Recommendation_Coords` ( `key_id` INTEGER, `note_value` INTEGER NOT NULL, `coordinates` BLOB NOT NULL, `file_path` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id) ); ";
constexpr std::string_view kCreatePresetRecommendationNamesTableQuery =
    "CREATE TABLE IF NOT EXISTS `Preset_Recommendation_Names` ( `key_id` INTEGER, `file_path` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id)); ";
// CreateEverything runs the entries from top to bottom. The first text serves logs and error
// messages and need not be the table's name: "Songs" creates Playlist_Songs. Keep the number in
// the type equal to the entries: one too many does not compile, while one missing leaves an empty
// entry at the end.
constexpr std::array<TableStatement, 35> kTableStatements = {{
    {"Status", kCreateStatusTableQuery},
    {"Characteristics_Types", kCreateCharacteristicsTypesTableQuery},
    {"Characteristics", kCreateCharacteristicsTableQuery},
    {"Instruments", kCreateInstrumentsTableQuery},
    {"Types", kCreateTypesTableQuery},
    {"Types_V2", kCreateTypesV2TableQuery},
    {"Subtypes_V2", kCreateSubtypesV2TableQuery},
    {"Packs", kCreatePacksTableQuery},
    {"Sound_Designers", kCreateSoundDesignersTableQuery},
    {"Artists", kCreateArtistsTableQuery},
    {"Preset_Id", kCreatePresetIdTableQuery},
    {"Preset_Characteristics", kCreatePresetCharacteristicsTableQuery},
    {"Variations", kCreateVariationsTableQuery},
    {"Playlists", kCreatePlaylistsTableQuery},
    {"Preset_Playlists", kCreatePresetPlaylistsTableQuery},
    {"Purchasable_Packs", kCreatePurchasablePacksTableQuery},
    {"Purchasable_Packs_Preview", kCreatePurchasablePacksPreviewTableQuery},
    {"Purchasable_Packs_Presets", kCreatePurchasablePacksPresetsTableQuery},
    {"Genres", kCreateGenresTableQuery},
    {"SubGenres", kCreateSubGenresTableQuery},
    {"Purchasable_Packs_SubGenres", kCreatePurchasablePacksSubGenresTableQuery},
    {"Demo_Songs", kCreateDemoSongsTableQuery},
    {"Purchasable_Packs_DemoSongs", kCreatePurchasablePacksDemoSongsTableQuery},
    {"Preset_Metadata", kCreatePresetMetadataTableQuery},
    {"Tags", kCreateTagsTableQuery},
    {"Preset_Tags", kCreatePresetTagsTableQuery},
    {"Tags_V2", kCreateTagsV2TableQuery},
    {"Preset_Tags_V2", kCreatePresetTagsV2TableQuery},
    {"Playlists_V2", kCreatePlaylistsV2TableQuery},
    {"Playlist_Presets", kCreatePlaylistPresetsTableQuery},
    {"Songs", kCreatePlaylistSongsTableQuery},
    {"Featured", kCreateFeaturedTableQuery},
    {"Descriptions", kCreateDescriptionsTableQuery},
    {"Preset_Recommendation_Coords", kCreatePresetRecommendationCoordsTableQuery},
    {"Preset_Recommendation_Names", kCreatePresetRecommendationNamesTableQuery},
}};


// Run after the tables they refer to. They have no IF NOT EXISTS, so they too need an emptied
// file. An index added here reaches new and recreated files; files that are upgraded in place get
// it only through the upgrade statements, as pchar_charkey does.
constexpr std::array<std::string_view, 7> kIndexStatements = {
    "CREATE INDEX pid_instkey ON Preset_Id(instrument_key)",
    "CREATE INDEX pack_name ON Packs(name)",
    "CREATE INDEX charac_name ON Characteristics(name)",
    "CREATE INDEX pid_instkey1 ON Preset_Id(instrument_key_part1)",
    "CREATE INDEX pid_instkey2 ON Preset_Id(instrument_key_part2)",
    "CREATE INDEX charac_type_name ON Characteristics_Types(name)",
    "CREATE INDEX pchar_charkey ON Preset_Characteristics(characteristic_key, preset_key)",
};

// Together with user_version this tells a new, empty file from one that was filled without a
// version.
constexpr std::string_view kCountTablesQuery = "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'";
constexpr std::string_view kDBUpdateKey = "DBUpdate";
constexpr std::string_view kUpdateCounterKey = "UpdateCounter";
// clang-format on

std::string QuoteIdentifier(const std::string& inName)
{
    // Builds an SQL identifier in double quotes, so names with blanks, or names that are SQL
    // keywords, can be put into a statement. An empty name gives a pair of quotes.
    std::string quoted = "\"";
    for (const char c : inName)
    {
        quoted += c;
        // A quote inside the name is doubled, or it would end the identifier early: a"b becomes
        // "a""b".
        if (c == '"')
            quoted += '"';
    }
    quoted += '"';
    return quoted;
}

// True when all pointers are set. The list has to match the bindings in BindSqliteApi: a pointer
// that is bound but not tested here could be null when it is called.
bool SqliteApi::IsComplete() const
{
    return mOpenV2 && mCloseV2 && mExec && mPrepareV2 && mStep && mReset && mFinalize &&
           mBindText && mBindInt64 && mColumnCount && mColumnType && mColumnInt64 && mColumnText &&
           mErrcode && mErrmsg && mBusyTimeout && mWalCheckpointV2 && mBindNull && mColumnName &&
           mFree && mTotalChanges && mBusyHandler && mDbConfig;
}

// Collects the functions in a local table and copies it out at the end, so a library that lacks
// one leaves outApi unchanged. outMissing is written only on failure.
bool BindSqliteApi(const SharedLibrary& inLibrary, SqliteApi& outApi, std::string& outMissing)
{
    SqliteApi api;
    bool complete = true;
    const auto bind = [&](auto& outPointer, const char* inName)
    {
        // After the first missing function the remaining calls do nothing, so outMissing keeps the
        // first name and not the last.
        if (!complete)
            return;
        // decltype of the parameter is a reference; removing it gives the pointer type of that
        // field, so each function is fetched with the type it is stored as.
        outPointer = inLibrary.GetFunction<std::remove_reference_t<decltype(outPointer)>>(inName);
        if (!outPointer)
        {
            complete = false;
            outMissing = inName;
        }
    };
    bind(api.mOpenV2, "sqlite3_open_v2");
    bind(api.mCloseV2, "sqlite3_close_v2");
    bind(api.mExec, "sqlite3_exec");
    bind(api.mPrepareV2, "sqlite3_prepare_v2");
    bind(api.mStep, "sqlite3_step");
    bind(api.mReset, "sqlite3_reset");
    bind(api.mFinalize, "sqlite3_finalize");
    bind(api.mBindText, "sqlite3_bind_text");
    bind(api.mBindInt64, "sqlite3_bind_int64");
    bind(api.mColumnCount, "sqlite3_column_count");
    bind(api.mColumnType, "sqlite3_column_type");
    bind(api.mColumnInt64, "sqlite3_column_int64");
    bind(api.mColumnText, "sqlite3_column_text");
    bind(api.mErrcode, "sqlite3_errcode");
    bind(api.mErrmsg, "sqlite3_errmsg");
    bind(api.mBusyTimeout, "sqlite3_busy_timeout");
    bind(api.mWalCheckpointV2, "sqlite3_wal_checkpoint_v2");
    bind(api.mBindNull, "sqlite3_bind_null");
    bind(api.mColumnName, "sqlite3_column_name");
    bind(api.mFree, "sqlite3_free");
    bind(api.mTotalChanges, "sqlite3_total_changes");
    bind(api.mBusyHandler, "sqlite3_busy_handler");
    bind(api.mDbConfig, "sqlite3_db_config");
    // The table is handed over whole or not at all.
    if (complete)
        outApi = api;
    return complete;
}

namespace
{
constexpr const char* kLogCategory = "database";

// SQLite's message describes the latest call on the connection, so this has to run before another
// call there, a rollback included. The text is copied, since SQLite owns the message. A missing
// table gives a text like "sqlite error 1: no such table: Packs".
std::string SqliteErrorText(const SqliteApi& inApi, sqlite3* inDb, int inCode)
{
    const char* message = inApi.mErrmsg(inDb);
    std::ostringstream text;
    text << "sqlite error " << inCode << ": " << (message ? message : "Unknown sqlite error");
    return text.str();
}

// One prepared statement, finalized on every path.
class Statement
{
public:
    Statement(const SqliteApi& inApi, sqlite3* inDb, std::string_view inSql) : mApi(inApi)
    {
        // The length is passed, so the text need not end in a zero byte. No tail pointer is asked
        // for: SQLite compiles the first statement and anything after it is ignored without an
        // error, so each text must hold one statement.
        mCode = mApi.mPrepareV2(inDb, inSql.data(), static_cast<int>(inSql.size()), &mStatement,
                                nullptr);
    }
    ~Statement()
    {
        // The pointer stays null when preparing failed or the text held no statement.
        if (mStatement)
            mApi.mFinalize(mStatement);
    }
    // A copy would hold the same handle and finalize it twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // False for a failed prepare and also for a text without a statement, where the code is still
    // OK. Callers that accept empty text test GetCode instead.
    bool IsPrepared() const { return mCode == kSqliteOk && mStatement; }
    int GetCode() const { return mCode; }
    // Keeps the result as well, so GetCode gives the code of the latest step. Needs a prepared
    // statement.
    int Step() { return mCode = mApi.mStep(mStatement); }
    sqlite3_stmt* Get() const { return mStatement; }

private:
    // A reference, so the function table must outlive the statement; the destructor still calls
    // through it.
    const SqliteApi& mApi;
    sqlite3_stmt* mStatement = nullptr;
    int mCode = kSqliteOk;
};

// Runs one statement to its end; rows are ignored.
bool Execute(const SqliteApi& inApi, sqlite3* inDb, std::string_view inSql, std::string& outError)
{
    Statement statement(inApi, inDb, inSql);
    // Tests the code alone, so that an empty text passes on to the check below and counts as
    // success.
    if (statement.GetCode() != kSqliteOk)
    {
        outError = SqliteErrorText(inApi, inDb, statement.GetCode());
        return false;
    }
    if (!statement.Get()) // only white space or a comment
        return true;
    int code = kSqliteRow;
    while (code == kSqliteRow)
        code = statement.Step();
    if (code != kSqliteDone)
    {
        // The message is read while the statement still exists, before finalizing it touches the
        // connection.
        outError = SqliteErrorText(inApi, inDb, code);
        return false;
    }
    return true;
}

// The first column of the first row as a number; no row reads as 0.
bool QueryNumber(const SqliteApi& inApi, sqlite3* inDb, std::string_view inSql, long long& outValue,
                 std::string& outError)
{
    Statement statement(inApi, inDb, inSql);
    // Unlike in Execute, a text without a statement is a failure here, because there is no column
    // to read.
    if (!statement.IsPrepared())
    {
        outError = SqliteErrorText(inApi, inDb, statement.GetCode());
        return false;
    }
    // One step is enough; further rows are discarded when the statement is finalized.
    const int code = statement.Step();
    if (code == kSqliteRow)
        outValue = inApi.mColumnInt64(statement.Get(), 0);
    else if (code == kSqliteDone)
        outValue = 0;
    else
    {
        outError = SqliteErrorText(inApi, inDb, code);
        return false;
    }
    return true;
}

// Reports a failure in the log alone, so the caller's outError keeps the cause of the trouble.
// SQLite ends the transaction by itself after some errors, such as a full disk; ROLLBACK then
// fails because no transaction is active, which does no harm here.
void RollBack(const SqliteApi& inApi, sqlite3* inDb)
{
    std::string ignored;
    if (!Execute(inApi, inDb, "ROLLBACK", ignored))
        TLOG(kLogCategory, eLogError, "Rollback failed: " << ignored);
}

// Drops every index, then every table (SQLite's own objects excepted), in descending order of
// root page. Runs inside the caller's transaction.
bool DropEverything(const SqliteApi& inApi, sqlite3* inDb, std::string& outError)
{
    // The names are collected first and dropped afterwards. The inner block ends the query before
    // the first DROP, since SQLite refuses to drop a table while a statement is still reading.
    std::vector<std::string> drops;
    {
        // The comparison type = 'table' is 0 for an index and 1 for a table, so indexes sort
        // first. The first seven characters are compared with "sqlite_" to leave out internal
        // objects; the automatic indexes among them cannot be dropped by hand and go with their
        // tables.
        Statement list(inApi, inDb,
                       "SELECT type, name FROM sqlite_master WHERE type IN ('index', 'table') AND "
                       "substr(name, 1, 7) <> 'sqlite_' ORDER BY type = 'table', rootpage DESC");
        if (!list.IsPrepared())
        {
            outError = SqliteErrorText(inApi, inDb, list.GetCode());
            return false;
        }
        int code = kSqliteOk;
        while ((code = list.Step()) == kSqliteRow)
        {
            // These pointers are valid until the next step, so the texts are copied into strings
            // within this pass.
            const auto* type = inApi.mColumnText(list.Get(), 0);
            const auto* name = inApi.mColumnText(list.Get(), 1);
            if (!type || !name)
                continue;
            const std::string kind = reinterpret_cast<const char*>(type);
            // An index named pack_name gives DROP INDEX IF EXISTS "pack_name". The quoting keeps
            // names from older schemas usable whatever characters they contain.
            drops.push_back((kind == "index" ? "DROP INDEX IF EXISTS " : "DROP TABLE IF EXISTS ") +
                            QuoteIdentifier(reinterpret_cast<const char*>(name)));
        }
        // The loop also ends on an error. Without this check a list cut short would be taken as
        // complete and some tables would remain.
        if (code != kSqliteDone)
        {
            outError = SqliteErrorText(inApi, inDb, code);
            return false;
        }
    }
    for (const auto& drop : drops)
        if (!Execute(inApi, inDb, drop, outError))
        {
            // Puts the statement before the SQLite text, so the message shows which object could
            // not be dropped.
            outError = drop + ": " + outError;
            return false;
        }
    return true;
}

bool WriteVersion(const SqliteApi& inApi, sqlite3* inDb, std::string& outError)
{
    const std::string version =
        "PRAGMA user_version = " + std::to_string(kPresetDatabaseSchemaVersion);
    if (!Execute(inApi, inDb, version, outError))
    {
        outError = version + ": " + outError;
        return false;
    }
    return true;
}

// The tables, the indexes and the version, stopping at the first failure. Runs inside the
// caller's transaction.
bool CreateEverything(const SqliteApi& inApi, sqlite3* inDb, std::string& outError)
{
    // Needs a file without these tables: some statements fail if their table exists, and the
    // others would keep a table with old columns without a word.
    for (const auto& table : kTableStatements)
    {
        TLOG(kLogCategory, eLogNotice, "Creating table " << table.mLabel << " : ");
        if (!Execute(inApi, inDb, table.mQuery, outError))
        {
            // The label names the failing table in outError, which the caller logs again with its
            // own text.
            outError = "Creating table " + std::string(table.mLabel) + ": " + outError;
            TLOG(kLogCategory, eLogError, "-> fail (" << outError << ")");
            return false;
        }
        TLOG(kLogCategory, eLogNotice, "-> success");
    }
    // Indexes come after all tables, because SQLite refuses an index on a table that does not
    // exist yet.
    for (const auto& index : kIndexStatements)
        if (!Execute(inApi, inDb, index, outError))
        {
            outError = std::string(index) + ": " + outError;
            TLOG(kLogCategory, eLogError, "-> fail (" << outError << ")");
            return false;
        }
    // Written last, so the file carries the current version only once each statement before it has
    // succeeded.
    return WriteVersion(inApi, inDb, outError);
}

// Version 50 lacks the index over the characteristics' presets; its rows stay.
constexpr std::string_view kUpgradeFrom50Statements[] = {
    "CREATE INDEX IF NOT EXISTS pchar_charkey ON Preset_Characteristics(characteristic_key, "
    "preset_key)",
};

// Brings a file of an upgradable version to the current one. Runs inside the caller's
// transaction.
bool UpgradeInPlace(const SqliteApi& inApi, sqlite3* inDb, std::string& outError)
{
    // Each version that ReadWork accepts for an upgrade runs this same list. IF NOT EXISTS lets a
    // file that already has the index pass. When the schema version is raised, the new step has to
    // be added here, or older files would get the new number without the change.
    for (const std::string_view statement : kUpgradeFrom50Statements)
        if (!Execute(inApi, inDb, statement, outError))
        {
            outError = std::string(statement) + ": " + outError;
            TLOG(kLogCategory, eLogError, "-> fail (" << outError << ")");
            return false;
        }
    // The next start then finds the current version and has no work to do.
    return WriteVersion(inApi, inDb, outError);
}

// The work a file needs, chosen by ReadWork and carried out by CreateOrUpgrade.
enum class EWork
{
    // The file has tables and its version is current or newer.
    None,
    // There are no tables, so there is nothing to drop.
    Create,
    // Drops the tables with their rows and builds them anew.
    Recreate,
    // Adds what is lacking and keeps the rows.
    Upgrade
};

// Reads the version and the table count without changing the file, so it can run before and again
// inside the transaction. outWork is set only on success.
bool ReadWork(const SqliteApi& inApi, sqlite3* inDb, EWork& outWork, std::string& outError)
{
    long long version = 0;
    long long tables = 0;
    // The second query is skipped when the first fails, so outError describes the first failure.
    if (!QueryNumber(inApi, inDb, "PRAGMA user_version", version, outError) ||
        !QueryNumber(inApi, inDb, kCountTablesQuery, tables, outError))
        return false;
    // A newer file with tables is left alone and not downgraded. A file without tables is created
    // whatever version from the oldest upgradable one upwards it carries. For example, version 50
    // with 35 tables gives Upgrade, version 50 with none gives Create, and version 0 with 3 tables
    // gives Recreate.
    if (version >= kPresetDatabaseSchemaVersion)
        outWork = tables > 0 ? EWork::None : EWork::Create;
    else if (version >= kOldestUpgradableSchemaVersion)
        outWork = tables > 0 ? EWork::Upgrade : EWork::Create;
    // A version-0 file with tables was never completed here: CREATE TABLE without IF NOT
    // EXISTS would fail on it for ever, so it is emptied like an older schema.
    else
        outWork = version == 0 && tables == 0 ? EWork::Create : EWork::Recreate;
    // Appears twice for one recreation when both reads reach the same decision, since
    // CreateOrUpgrade reads again under the lock.
    if (outWork == EWork::Recreate)
        TLOG(kLogCategory, eLogNotice,
             "Database schema " << version << " is older than " << kPresetDatabaseSchemaVersion
                                << ": recreating it");
    return true;
}
} // namespace

// Entry point, for a connection with no open transaction, since it begins its own. On failure
// outError holds the text and outCode, which may be null, the SQLite code; on the other outcomes
// outError is empty.
ESchemaOutcome CreateOrUpgrade(const SqliteApi& inApi, sqlite3* inDb, std::string& outError,
                               int* outCode)
{
    outError.clear();
    if (outCode)
        *outCode = kSqliteOk;
    // Returns by itself instead of through the helper below, which would call mErrcode and could
    // meet a null pointer or a null database.
    if (!inApi.IsComplete() || !inDb)
    {
        outError = "The SQLite library is not bound or the database is not open";
        if (outCode)
            *outCode = kSqliteError;
        return ESchemaOutcome::Failed;
    }
    // The code of the statement that failed, read before a rollback replaces it.
    const auto failed = [&](bool inRollBack)
    {
        // ROLLBACK is a statement of its own and sets a new code. Read afterwards, a full disk
        // could be reported as OK.
        if (outCode)
            *outCode = inApi.mErrcode(inDb);
        // True only where BEGIN has succeeded; before that there is no transaction to end.
        if (inRollBack)
            RollBack(inApi, inDb);
        return ESchemaOutcome::Failed;
    };
    // The common case reads only, so a file another instance is filling opens without waiting.
    EWork work = EWork::None;
    // No transaction is open yet, hence no rollback on failure.
    if (!ReadWork(inApi, inDb, work, outError))
        return failed(false);
    if (work == EWork::None)
        return ESchemaOutcome::Unchanged;

    // Decide again under the write lock: another instance may have done the work meanwhile.
    // Dropping and creating share one transaction, so a failure keeps the file as it was.
    if (!Execute(inApi, inDb, "BEGIN IMMEDIATE", outError))
        return failed(false);
    // BEGIN IMMEDIATE has taken the write lock, so from here to the COMMIT no other connection can
    // change what is read.
    if (!ReadWork(inApi, inDb, work, outError))
        return failed(true);
    if (work == EWork::None)
    {
        // Nothing was written; this ends the transaction and releases the lock.
        RollBack(inApi, inDb);
        return ESchemaOutcome::Unchanged;
    }
    // Upgrade takes its own path. For Create the first half of the other condition is already
    // true, so DropEverything is skipped; for Recreate it runs first, and CreateEverything follows
    // only if it succeeded.
    const bool done = work == EWork::Upgrade
                          ? UpgradeInPlace(inApi, inDb, outError)
                          : (work != EWork::Recreate || DropEverything(inApi, inDb, outError)) &&
                                CreateEverything(inApi, inDb, outError);
    if (!done)
    {
        TLOG(kLogCategory, eLogError, "Database schema not created: " << outError);
        // The rollback brings back dropped tables with their rows, along with the old version
        // number.
        return failed(true);
    }
    if (!Execute(inApi, inDb, "COMMIT", outError))
    {
        TLOG(kLogCategory, eLogError, "Tables not created correctly :(");
        // A COMMIT that fails, for instance because a reader keeps the file busy, leaves the
        // transaction open, so it has to be rolled back too.
        return failed(true);
    }
    if (work == EWork::Upgrade)
    {
        TLOG(kLogCategory, eLogNotice,
             "Database schema upgraded to " << kPresetDatabaseSchemaVersion << ", rows kept");
        return ESchemaOutcome::Upgraded;
    }
    if (work == EWork::Recreate)
    {
        // VACUUM cannot run inside a transaction, so it waits until after the COMMIT. It returns
        // the pages freed by the drops. The schema is already stored by then, so a failure is
        // logged and the outcome stays Recreated; the separate text keeps outError empty.
        std::string vacuumError;
        if (!Execute(inApi, inDb, "VACUUM", vacuumError))
            TLOG(kLogCategory, eLogWarning, "VACUUM failed: " << vacuumError);
        return ESchemaOutcome::Recreated;
    }
    return ESchemaOutcome::Created;
}
} // namespace Talvesk::PresetDatabaseSchema
