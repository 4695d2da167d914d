/*
 * Gives tests a live database connection together with a table of the matching library functions,
 * so schema code and the test's own queries work on the same SQLite. The class opens the file when
 * built, lets a test run or merely compile statements and read single numbers, and closes the
 * connection when destroyed. Its handle stays owned by the class, and reopening replaces it while
 * the file and folder stay.
 */
#pragma once
// A real SQLite file in a fresh temporary folder, with the schema routine's function table
// filled from the linked library.
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "constants/PresetDatabaseSchema.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::Test
{
inline PresetDatabaseSchema::SqliteApi LinkedSqliteApi()
{
    PresetDatabaseSchema::SqliteApi api;
    api.mOpenV2 = &sqlite3_open_v2;
    api.mCloseV2 = &sqlite3_close_v2;
    api.mExec = &sqlite3_exec;
    api.mPrepareV2 = &sqlite3_prepare_v2;
    api.mStep = &sqlite3_step;
    api.mReset = &sqlite3_reset;
    api.mFinalize = &sqlite3_finalize;
    api.mBindText = &sqlite3_bind_text;
    api.mBindInt64 = &sqlite3_bind_int64;
    api.mColumnCount = &sqlite3_column_count;
    api.mColumnType = &sqlite3_column_type;
    api.mColumnInt64 = &sqlite3_column_int64;
    api.mColumnText = &sqlite3_column_text;
    api.mErrcode = &sqlite3_errcode;
    api.mErrmsg = &sqlite3_errmsg;
    api.mBusyTimeout = &sqlite3_busy_timeout;
    api.mWalCheckpointV2 = &sqlite3_wal_checkpoint_v2;
    api.mBindNull = &sqlite3_bind_null;
    api.mColumnName = &sqlite3_column_name;
    api.mFree = &sqlite3_free;
    api.mTotalChanges = &sqlite3_total_changes;
    api.mBusyHandler = &sqlite3_busy_handler;
    api.mDbConfig = &sqlite3_db_config;
    return api;
}

class SqliteTestDatabase
{
public:
    // The members are set in declaration order: the folder first, since the path is built from it,
    // then the null handle, and only then does the body open the file.
    SqliteTestDatabase() : mPath(mFolder.Path() / "db.db3") { Open(); }
    ~SqliteTestDatabase() { Close(); }
    // A copy would hold the same handle and close it a second time.
    SqliteTestDatabase(const SqliteTestDatabase&) = delete;
    SqliteTestDatabase& operator=(const SqliteTestDatabase&) = delete;

    sqlite3* Get() const { return mDb; }
    const std::filesystem::path& Path() const { return mPath; }
    // Handles taken from Get() before this call must not be used after it.
    void Reopen()
    {
        Close();
        Open();
    }

    // Runs statements; false with the error text when one fails.
    bool Exec(const std::string& inSql, std::string* outError = nullptr) const
    {
        char* message = nullptr;
        const int code = sqlite3_exec(mDb, inSql.c_str(), nullptr, nullptr, &message);
        if (outError && message)
            *outError = message;
        // SQLite allocated the text, so it is freed here after the copy; freeing null does
        // nothing.
        sqlite3_free(message);
        return code == SQLITE_OK;
    }
    // First column of the first row as a number; -1 when there is no row or it fails.
    long long Number(const std::string& inSql) const
    {
        sqlite3_stmt* statement = nullptr;
        long long value = -1;
        if (sqlite3_prepare_v2(mDb, inSql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        // Finalizing null is harmless, which covers a failed prepare; the value was read before,
        // while the row still existed.
        sqlite3_finalize(statement);
        return value;
    }
    // Whether the text prepares against the current schema; outError holds SQLite's reason.
    bool Prepares(const std::string& inSql, std::string* outError = nullptr) const
    {
        sqlite3_stmt* statement = nullptr;
        const int code = sqlite3_prepare_v2(mDb, inSql.c_str(), -1, &statement, nullptr);
        // Read before any further call on the connection can replace the text.
        if (code != SQLITE_OK && outError)
            *outError = sqlite3_errmsg(mDb);
        sqlite3_finalize(statement);
        return code == SQLITE_OK;
    }

private:
    void Open()
    {
        sqlite3_open_v2(mPath.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    void Close()
    {
        sqlite3_close_v2(mDb);
        mDb = nullptr;
    }

    TempDir mFolder{"kv-db"};
    std::filesystem::path mPath;
    sqlite3* mDb = nullptr;
};
} // namespace Talvesk::Test
