#pragma once
// The preset browser's access to its SQLite file "db.db3". SQLite is never linked: the library
// is loaded at run time and its functions bound by name; without it every statement answers
// kNotLoaded and the plug-in runs without a database.
//
// One main connection serves the message thread and every thread without one of its own; a
// worker that writes for long (the population) opens its own connection, so that its write
// transactions and the browser's reads proceed side by side under the WAL journal. Databases
// that load the library themselves (the plug-in's) and open the same file on the same thread
// share that main connection, with its schema read once; its transaction mark is theirs too.
// Statements never throw; only opening the file does (DatabaseError), and a path that holds no
// regular file (a folder, a pipe, a device) is never opened.
//
// A database that another connection holds locked is waited for, but never for long: one
// statement waits at most kLockWait (with a few short retries), and once a connection met such a
// lock its statements answer busy at once, without waiting, until a write on it goes through
// again (or ProbeLock finds it free). A backup tool or a second host that keeps the file locked
// thus costs the thread one wait, not one per statement; the lock is logged once, and callers
// keep what they read before and write again later.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "constants/PresetDatabaseSchema.h"
#include "jucetalvesklib/src/PresetBrowser/SqlStatement.h"

struct sqlite3;

namespace Talvesk
{
class SharedLibrary;
}

namespace Talvesk::JuceTalveskLib
{
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(int32_t inCode, const std::string& inMessage)
        : std::runtime_error(inMessage), mCode(inCode)
    {
    }
    int32_t GetCode() const { return mCode; }

private:
    int32_t mCode;
};

// SQLite's exec-callback shape: context, column count, values (null for NULL), column names;
// non-zero stops the statement.
using RowCallback = int (*)(void* inContext, int inColumns, char** inValues, char** inNames);
using RowFunction = std::function<int(int inColumns, char** inValues, char** inNames)>;

// Context: std::string. A row of one non-NULL column sets it (the last such row wins).
int ReadTextCallback(void* inContext, int inColumns, char** inValues, char** inNames);
// Context: uint64_t. As ReadTextCallback, parsed as a decimal number of at most 32 bits:
// std::invalid_argument for a text that is no number, std::out_of_range beyond 32 bits.
int ReadUnsignedCallback(void* inContext, int inColumns, char** inValues, char** inNames);
// Context: CollectedValues. The non-NULL values of columns 0 up to the limit of every row.
struct CollectedValues
{
    std::vector<std::string> mValues;
    // -1: the column count of the first row with columns.
    int32_t mLimit = -1;
};
int CollectValuesCallback(void* inContext, int inColumns, char** inValues, char** inNames);
// Context: std::vector<std::string>. The first column of every row (NULL skipped).
int CollectFirstColumnCallback(void* inContext, int inColumns, char** inValues, char** inNames);

// Every single quote doubled.
std::string EscapeSqlString(std::string_view inText);

class Database
{
public:
    // Result of every statement while no SQLite library is loaded.
    static constexpr int32_t kNotLoaded = 57005;
    static constexpr int32_t kBusyTimeoutMs = 1000;
    static constexpr int32_t kBusyRetries = 3;
    static constexpr std::chrono::milliseconds kRetryPause{50};
    // The longest one statement waits for another connection's lock.
    static constexpr std::chrono::milliseconds kLockWait{1000};
    // Opening a path that holds something other than a regular file (no code of SQLite's).
    static constexpr int32_t kNotAFile = 57006;
    static constexpr int kCheckpointPassive = 0;
    static constexpr int kCheckpointFull = 1;

    // The shared folder's "sqlite" library, then the system's, by absolute path.
    static std::vector<std::string> DefaultSqliteLibraryPaths();

    // Loads the first library of inLibraries that has every function, then opens or creates
    // the file (its folder too). Throws DatabaseError when the file cannot be opened; a missing
    // or incomplete library is logged and leaves the object unloaded.
    Database(std::string inPath, const std::vector<std::string>& inLibraries);
    // With a function table already bound (tests: the linked library, or fakes around it).
    Database(std::string inPath, const PresetDatabaseSchema::SqliteApi& inApi);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool IsLoaded() const { return mLoaded; }
    const std::string& GetPath() const { return mPath; }
    const PresetDatabaseSchema::SqliteApi& GetApi() const { return mApi; }

    // 0, an SQLite result code, or kNotLoaded; rows reach the callback on the calling thread.
    int32_t execute(std::string_view inSql, RowCallback inCallback = nullptr,
                    void* inContext = nullptr);
    int32_t execute(std::string_view inSql, const RowFunction& inRows);
    // One statement whose n-th "?" takes the n-th value.
    int32_t executeBound(std::string_view inSql, const SqlParams& inParams,
                         RowCallback inCallback = nullptr, void* inContext = nullptr);
    int32_t executeBound(std::string_view inSql, const SqlParams& inParams,
                         const RowFunction& inRows);
    // The statement with its bound values (executeBound), or as text when it has none.
    int32_t execute(const SqlStatement& inStatement, RowCallback inCallback = nullptr,
                    void* inContext = nullptr);
    int32_t execute(const SqlStatement& inStatement, const RowFunction& inRows);

    // The one value of the last one-column row as text; empty for none or a failure.
    std::string queryText(std::string_view inSql);
    std::string queryText(const SqlStatement& inStatement);
    // queryText read as atoi does: leading digits with an optional sign, 0 for none.
    int32_t queryInt(std::string_view inSql);
    int32_t queryInt(const SqlStatement& inStatement);

    // What a copy of the file's content compares to know it is still current, as the calling
    // thread's connection sees it: the data version moves with every commit of another
    // connection, the change count with every row this connection changes, the schema version
    // with every change of the schema. Equal stamps with a connection: the same content.
    struct ContentStamp
    {
        sqlite3* mConnection = nullptr;
        int64_t mDataVersion = -1;
        int64_t mChanges = -1;
        int64_t mSchemaVersion = -1;
        bool operator==(const ContentStamp&) const = default;
    };
    // No connection in the stamp while unloaded or when it cannot be read.
    ContentStamp GetContentStamp();

    // Whether a user of the calling thread's connection, when it is the process's shared one,
    // brought the file's schema to the current version already (never for another connection);
    // MarkSchemaChecked records it. Emptying the file forgets it.
    bool IsSchemaChecked();
    void MarkSchemaChecked();

    // The file at the path is this program's database (its schema shows it): from now on it
    // keeps a write-ahead journal and its connections' closes checkpoint it. Until then a file
    // that held anything is only read, and a close leaves its journal as it is, so that a file
    // found damaged or another program's is set aside exactly as it was.
    void AcceptFile();

    // A WAL checkpoint of the calling thread's connection; nothing while unloaded.
    void checkpoint(int inMode);
    // Drops every index, then every table, in one transaction, then vacuums. False when
    // unloaded or when the transaction did not commit.
    bool EmptyDatabase();

    // A connection of the calling thread's own (throws DatabaseError; the thread then keeps
    // the main connection); closeThreadConnection closes it again.
    void openThreadConnection();
    void closeThreadConnection();
    // The calling thread's connection, else the main one.
    sqlite3* getConnection();

    // Whether the calling thread's connection met another connection's lock that has not been
    // seen to end: its statements answer busy at once.
    bool IsLocked();
    // Whether the calling thread's connection can write, tried without waiting; a lock met
    // before ends when it can. True when it is not locked.
    bool ProbeLock();
    // The statements of the calling thread that ended busy so far, in every database: a caller
    // compares two readings to know whether its writes met a lock.
    static uint64_t BusyResultsOfThisThread();
    // Runs inWork on the calling thread's connection with the waits and the lock rule of a
    // statement, for code that drives SQLite itself; inWork answers an SQLite result code.
    int32_t RunOnConnection(const std::function<int32_t(sqlite3*)>& inWork);

    // Tests: replaces the pause between busy retries.
    void SetRetryPause(std::function<void(std::chrono::milliseconds)> inPause);
    // Tests: the clock and the sleep that the waits for a lock go by.
    struct WaitClock
    {
        std::function<std::chrono::steady_clock::time_point()> mNow;
        std::function<void(std::chrono::milliseconds)> mSleep;
    };
    void SetWaitClock(WaitClock inClock);

private:
    friend class ScopedTransaction;
    struct Attempt;
    class WaitScope;

    void Bind(const PresetDatabaseSchema::SqliteApi& inApi);
    void openDatabase();
    void EnableWal();
    void openConnection(const std::string& inPath, sqlite3*& outConnection, int32_t inTimeoutMs);
    int32_t Run(std::string_view inSql, const SqlParams* inParams, RowCallback inCallback,
                void* inContext);
    int32_t RunOnce(sqlite3* inConnection, std::string_view inSql, const SqlParams* inParams,
                    RowCallback inCallback, void* inContext, bool& outRowsDelivered,
                    std::string& outMessage, bool& outThrew);

    // The lock rule around one statement on inConnection: how long it may wait, and what its
    // result says of the lock.
    bool IsConnectionLocked(sqlite3* inConnection);
    std::chrono::steady_clock::time_point WaitDeadline(bool inLocked) const;
    void NoteResult(sqlite3* inConnection, bool inWasLocked, int32_t inResult, bool inWrote);
    std::chrono::steady_clock::time_point Now() const;

    // Transactions: which connections are inside one.
    bool MarkInTransaction(sqlite3* inConnection);
    void UnmarkInTransaction(sqlite3* inConnection);

    PresetDatabaseSchema::SqliteApi mApi;
    // Shared with the process's other databases loaded from the same candidates.
    std::shared_ptr<SharedLibrary> mSharedSQLite;
    sqlite3* mMainConnection = nullptr;
    std::mutex mConnectionsMutex;
    std::unordered_map<std::thread::id, sqlite3*> mThreadConnections;
    std::string mPath;
    int32_t mBusyTimeout = kBusyTimeoutMs;
    bool mLoaded = false;
    // See AcceptFile; a new or empty file is accepted from the start.
    bool mAccepted = true;
    // The main connection is the process's shared one, which keeps its statements.
    bool mSharedMain = false;
    std::function<void(std::chrono::milliseconds)> mRetryPause;
    WaitClock mWaitClock;
    // Connections that met another connection's lock (guarded by mConnectionsMutex).
    std::unordered_set<sqlite3*> mLockedConnections;
};

// A transaction for the life of a local object: rolled back unless committed. A second guard on
// a connection already inside one begins nothing (logged): its statements belong to the outer
// transaction, which alone commits.
//
// The transactions here write, so they take the write lock when they begin: a deferred one that
// read first could not turn into a writer once another connection had committed (SQLite answers
// busy at once, whatever the timeout), which two instances or the population and a save meet
// all the time. Waiting for the lock up front is what the busy timeout handles.
class ScopedTransaction
{
public:
    enum class EMode
    {
        eDeferred,
        eImmediate,
    };

    explicit ScopedTransaction(Database& ioDatabase, EMode inMode = EMode::eImmediate);
    ~ScopedTransaction();
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    // Whether this guard began a transaction (false too when BEGIN failed).
    bool HasBegun() const { return mBegan; }
    // The result of BEGIN; kSqliteBusy for a connection already inside a transaction.
    int32_t GetBeginCode() const { return mBeginCode; }
    // Whether this transaction committed; false for a guard that began nothing.
    bool Commit();
    // Commits the work so far and begins again on the same connection.
    void CommitAndBegin();

private:
    bool Begin();

    Database& mDatabase;
    EMode mMode;
    sqlite3* mConnection = nullptr;
    bool mCommitted = false;
    bool mBegan = false;
    int32_t mBeginCode = 0;
};
} // namespace Talvesk::JuceTalveskLib
