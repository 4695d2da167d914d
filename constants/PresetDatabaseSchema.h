#pragma once
// Schema of the preset database "db.db3": one CREATE statement per table, the seven indexes, the
// schema version, and the routine that creates or recreates the schema when a file is opened.
//
// The statements are stored files' contract and stay byte for byte as they have always been
// (odd spacing included). The routine reaches SQLite only through SqliteApi: the product binds
// the library at run time by name, the tests link it directly.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Talvesk
{
class SharedLibrary;
}

namespace Talvesk::PresetDatabaseSchema
{
// The SQLite functions the database code calls, with SQLite's own signatures.
struct SqliteApi
{
    int (*mOpenV2)(const char* inFileName, sqlite3** outDb, int inFlags,
                   const char* inVfs) = nullptr;
    int (*mCloseV2)(sqlite3* inDb) = nullptr;
    int (*mExec)(sqlite3* inDb, const char* inSql, int (*inCallback)(void*, int, char**, char**),
                 void* inContext, char** outErrorMessage) = nullptr;
    int (*mPrepareV2)(sqlite3* inDb, const char* inSql, int inBytes, sqlite3_stmt** outStatement,
                      const char** outTail) = nullptr;
    int (*mStep)(sqlite3_stmt* inStatement) = nullptr;
    int (*mReset)(sqlite3_stmt* inStatement) = nullptr;
    int (*mFinalize)(sqlite3_stmt* inStatement) = nullptr;
    int (*mBindText)(sqlite3_stmt* inStatement, int inIndex, const char* inText, int inBytes,
                     void (*inDestructor)(void*)) = nullptr;
    int (*mBindInt64)(sqlite3_stmt* inStatement, int inIndex, long long inValue) = nullptr;
    int (*mColumnCount)(sqlite3_stmt* inStatement) = nullptr;
    int (*mColumnType)(sqlite3_stmt* inStatement, int inColumn) = nullptr;
    long long (*mColumnInt64)(sqlite3_stmt* inStatement, int inColumn) = nullptr;
    const unsigned char* (*mColumnText)(sqlite3_stmt* inStatement, int inColumn) = nullptr;
    int (*mErrcode)(sqlite3* inDb) = nullptr;
    const char* (*mErrmsg)(sqlite3* inDb) = nullptr;
    int (*mBusyTimeout)(sqlite3* inDb, int inMilliseconds) = nullptr;
    int (*mWalCheckpointV2)(sqlite3* inDb, const char* inDatabase, int inMode, int* outLogFrames,
                            int* outCheckpointed) = nullptr;
    int (*mBindNull)(sqlite3_stmt* inStatement, int inIndex) = nullptr;
    const char* (*mColumnName)(sqlite3_stmt* inStatement, int inColumn) = nullptr;
    void (*mFree)(void* inMemory) = nullptr;
    int (*mTotalChanges)(sqlite3* inDb) = nullptr;
    int (*mBusyHandler)(sqlite3* inDb, int (*inHandler)(void*, int), void* inContext) = nullptr;
    int (*mDbConfig)(sqlite3* inDb, int inOption, ...) = nullptr;

    // Every pointer is set.
    bool IsComplete() const;
};

// SQLite result codes the routine relies on (values of the C API).
inline constexpr int kSqliteOk = 0;
inline constexpr int kSqliteError = 1;
inline constexpr int kSqliteAbort = 4;
inline constexpr int kSqliteBusy = 5;
inline constexpr int kSqliteRow = 100;
inline constexpr int kSqliteDone = 101;

// Fills outApi from a loaded SQLite library by the C API's symbol names. False, with the first
// missing symbol in outMissing and outApi left untouched, when one is absent.
bool BindSqliteApi(const SharedLibrary& inLibrary, SqliteApi& outApi, std::string& outMissing);

inline constexpr int32_t kPresetDatabaseSchemaVersion = 51;
// The oldest version brought to the current one in place, its rows kept; older ones are
// recreated.
inline constexpr int32_t kOldestUpgradableSchemaVersion = 50;

// An identifier read from a file (a table or index name) as SQL text: between double quotes,
// each double quote doubled. Identifiers cannot be bound.
std::string QuoteIdentifier(const std::string& inName);

struct TableStatement
{
    std::string_view mLabel; // as printed in the creation log
    std::string_view mQuery;
};

extern const std::string_view kCreateStatusTableQuery;
extern const std::string_view kCreateCharacteristicsTypesTableQuery;
extern const std::string_view kCreateCharacteristicsTableQuery;
extern const std::string_view kCreateInstrumentsTableQuery;
extern const std::string_view kCreateTypesTableQuery;
extern const std::string_view kCreateTypesV2TableQuery;
extern const std::string_view kCreateSubtypesV2TableQuery;
extern const std::string_view kCreatePacksTableQuery;
extern const std::string_view kCreateSoundDesignersTableQuery;
extern const std::string_view kCreateArtistsTableQuery;
extern const std::string_view kCreatePresetIdTableQuery;
extern const std::string_view kCreatePresetCharacteristicsTableQuery;
extern const std::string_view kCreateVariationsTableQuery;
extern const std::string_view kCreatePlaylistsTableQuery;
extern const std::string_view kCreatePresetPlaylistsTableQuery;
extern const std::string_view kCreatePurchasablePacksTableQuery;
extern const std::string_view kCreatePurchasablePacksPreviewTableQuery;
extern const std::string_view kCreatePurchasablePacksPresetsTableQuery;
extern const std::string_view kCreateGenresTableQuery;
extern const std::string_view kCreateSubGenresTableQuery;
extern const std::string_view kCreatePurchasablePacksSubGenresTableQuery;
extern const std::string_view kCreateDemoSongsTableQuery;
extern const std::string_view kCreatePurchasablePacksDemoSongsTableQuery;
extern const std::string_view kCreatePresetMetadataTableQuery;
extern const std::string_view kCreateTagsTableQuery;
extern const std::string_view kCreatePresetTagsTableQuery;
extern const std::string_view kCreateTagsV2TableQuery;
extern const std::string_view kCreatePresetTagsV2TableQuery;
extern const std::string_view kCreatePlaylistsV2TableQuery;
extern const std::string_view kCreatePlaylistPresetsTableQuery;
extern const std::string_view kCreatePlaylistSongsTableQuery;
extern const std::string_view kCreateFeaturedTableQuery;
extern const std::string_view kCreateDescriptionsTableQuery;
extern const std::string_view kCreatePresetRecommendationCoordsTableQuery;
extern const std::string_view kCreatePresetRecommendationNamesTableQuery;

// The 35 tables in order of execution.
extern const std::array<TableStatement, 35> kTableStatements;
// The seven named indexes, created after the tables in this order.
extern const std::array<std::string_view, 7> kIndexStatements;

extern const std::string_view kCountTablesQuery;
// Status row that marks a population in progress ("1") or finished ("0").
extern const std::string_view kDBUpdateKey;
// Status row holding the decimal change counter that other instances watch.
extern const std::string_view kUpdateCounterKey;

enum class ESchemaOutcome
{
    Unchanged, // a file at the current version (or newer) with tables
    Created,   // the schema was created in a file that had none
    Recreated, // an older schema was dropped and the current one created
    Upgraded,  // a file of an upgradable version was brought to the current one, rows kept
    Failed     // nothing committed at the current version; outError says why
};

// Brings an open database to the current schema: version 50 gets the index added since, its
// rows kept; an older version (or a version-0 file that has tables) is emptied and created
// anew, a file without tables is created, a current or newer file with tables is left alone
// after two reads. The work runs in one write transaction that
// decides again under the lock, stops at the first failing statement and rolls back, so a file
// is either as it was or complete at the current version. Call on the thread that owns the
// connection.
// outCode, when given, receives the SQLite code of the failing statement (0 when none failed):
// a busy file is not a damaged one.
ESchemaOutcome CreateOrUpgrade(const SqliteApi& inApi, sqlite3* inDb, std::string& outError,
                               int* outCode = nullptr);
} // namespace Talvesk::PresetDatabaseSchema
