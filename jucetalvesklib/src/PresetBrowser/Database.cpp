#include "jucetalvesklib/src/PresetBrowser/Database.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <unordered_set>

#include "basictools/log/CLog.h"
#include "basictools/modules/SharedLibrary.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;
using namespace PresetDatabaseSchema;

constexpr int kOpenReadWrite = 0x00000002;
constexpr int kOpenCreate = 0x00000004;
constexpr int kOpenFullMutex = 0x00010000;
// sqlite3_db_config: the last connection's close leaves the journal as it is.
constexpr int kDbConfigNoCheckpointOnClose = 1006;

// SQLite copies a bound text before the call returns.
void (*const kTransient)(void*) = reinterpret_cast<void (*)(void*)>(-1);

// Calls a row callback so that no exception passes through the SQLite library: a throwing
// callback stops the statement.
struct CallbackAdapter
{
    RowCallback mCallback = nullptr;
    void* mContext = nullptr;
    bool mThrew = false;
    bool mCalled = false;

    static int Trampoline(void* inSelf, int inColumns, char** inValues, char** inNames)
    {
        auto* self = static_cast<CallbackAdapter*>(inSelf);
        self->mCalled = true;
        try
        {
            return self->mCallback(self->mContext, inColumns, inValues, inNames);
        }
        catch (...)
        {
            self->mThrew = true;
            return 1;
        }
    }
};

int CallRowFunction(void* inFunction, int inColumns, char** inValues, char** inNames)
{
    return (*static_cast<const RowFunction*>(inFunction))(inColumns, inValues, inNames);
}

// atoi's reading without its undefined overflow: an optional sign and the leading digits.
int32_t LeadingInteger(const std::string& inText)
{
    size_t i = 0;
    while (i < inText.size() && (inText[i] == ' ' || inText[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < inText.size() && (inText[i] == '-' || inText[i] == '+'))
        negative = inText[i++] == '-';
    int64_t value = 0;
    for (; i < inText.size() && inText[i] >= '0' && inText[i] <= '9'; ++i)
    {
        value = value * 10 + (inText[i] - '0');
        if (value > INT32_MAX + int64_t{1})
            break;
    }
    value = negative ? -value : value;
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

// The main connections of the plug-in's instances in this process, one for each file, library
// and opening thread (the message thread for every instance a host makes): a later instance
// takes the open one instead of reading the whole schema into a connection of its own. Its last
// user closes it.
//
// A shared connection also keeps the statements its users ran, reset, so that the same text
// from a later instance is not parsed again. A statement is taken out while it runs, so no two
// threads ever step one; a text of several statements is kept as such and runs through exec.
struct IdleStatement
{
    std::string mSql;
    sqlite3_stmt* mStatement = nullptr; // null: several statements
};

// Enough for what every instance runs when it starts and the browser's common reads.
constexpr size_t kIdleStatementsKept = 48;

struct SharedMainConnection
{
    std::string mPath;
    decltype(SqliteApi::mOpenV2) mLibrary = nullptr;
    std::thread::id mThread;
    sqlite3* mConnection = nullptr;
    int32_t mUsers = 0;
    std::vector<IdleStatement> mIdle; // the most recently used last
    // The file the connection opened: a file put in its place under the same path is another
    // one, which gets a connection of its own. Its number cannot go to another file while the
    // connection holds it open.
    dev_t mDevice = 0;
    ino_t mInode = 0;
    // A user brought its schema to the current version; the file keeps it for as long as the
    // connection lives unless its tables are dropped here (or its version changed elsewhere,
    // which a user reads before relying on this).
    bool mSchemaChecked = false;
};

// Device and inode of the file at inPath; false when it cannot be read.
bool ReadFileIdentity(const std::string& inPath, dev_t& outDevice, ino_t& outInode)
{
    struct stat status{};
    if (::stat(inPath.c_str(), &status) != 0)
        return false;
    outDevice = status.st_dev;
    outInode = status.st_ino;
    return true;
}

std::mutex& SharedMainsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Kept by value: the plug-in's module may be unloaded and loaded again in one process, and
// what it allocated must go with it.
std::vector<SharedMainConnection>& SharedMains()
{
    static std::vector<SharedMainConnection> mains;
    return mains;
}

sqlite3* AdoptSharedMain(const std::string& inPath, decltype(SqliteApi::mOpenV2) inLibrary)
{
    dev_t device = 0;
    ino_t inode = 0;
    if (!ReadFileIdentity(inPath, device, inode))
        return nullptr;
    std::lock_guard<std::mutex> lock(SharedMainsMutex());
    for (SharedMainConnection& main : SharedMains())
        if (main.mPath == inPath && main.mLibrary == inLibrary &&
            main.mThread == std::this_thread::get_id() && main.mDevice == device &&
            main.mInode == inode)
        {
            ++main.mUsers;
            return main.mConnection;
        }
    return nullptr;
}

void RegisterSharedMain(const std::string& inPath, decltype(SqliteApi::mOpenV2) inLibrary,
                        sqlite3* inConnection)
{
    SharedMainConnection main;
    main.mPath = inPath;
    main.mLibrary = inLibrary;
    main.mThread = std::this_thread::get_id();
    main.mConnection = inConnection;
    main.mUsers = 1;
    // Unread, it matches no later path and stays this user's alone.
    if (!ReadFileIdentity(inPath, main.mDevice, main.mInode))
        main.mThread = std::thread::id();
    std::lock_guard<std::mutex> lock(SharedMainsMutex());
    SharedMains().push_back(std::move(main));
}

// The mark of a checked schema of a shared connection; false for any other.
bool IsSharedSchemaChecked(sqlite3* inConnection)
{
    std::lock_guard<std::mutex> lock(SharedMainsMutex());
    for (const SharedMainConnection& main : SharedMains())
        if (main.mConnection == inConnection)
            return main.mSchemaChecked;
    return false;
}

void SetSharedSchemaChecked(sqlite3* inConnection, bool inChecked)
{
    std::lock_guard<std::mutex> lock(SharedMainsMutex());
    for (SharedMainConnection& main : SharedMains())
        if (main.mConnection == inConnection)
            main.mSchemaChecked = inChecked;
}

// Whether the caller closes inConnection: one never shared, or the last user's, whose kept
// statements outStatements receives to finalize first.
bool ReleaseMain(sqlite3* inConnection, std::vector<IdleStatement>& outStatements)
{
    std::lock_guard<std::mutex> lock(SharedMainsMutex());
    std::vector<SharedMainConnection>& mains = SharedMains();
    for (auto main = mains.begin(); main != mains.end(); ++main)
        if (main->mConnection == inConnection)
        {
            if (--main->mUsers > 0)
                return false;
            outStatements = std::move(main->mIdle);
            mains.erase(main);
            return true;
        }
    return true;
}

// The kept statement of inSql on a shared connection, taken out of the cache: true when one was
// kept (outStatement null for a text of several statements).
bool TakeIdleStatement(sqlite3* inConnection, std::string_view inSql,
                       sqlite3_stmt*& outStatement)
{
    std::lock_guard<std::mutex> lock(SharedMainsMutex());
    for (SharedMainConnection& main : SharedMains())
        if (main.mConnection == inConnection)
        {
            for (auto idle = main.mIdle.rbegin(); idle != main.mIdle.rend(); ++idle)
                if (idle->mSql == inSql)
                {
                    outStatement = idle->mStatement;
                    if (outStatement != nullptr)
                        main.mIdle.erase(std::next(idle).base());
                    return true;
                }
            return false;
        }
    return false;
}

// Keeps a reset statement (or the mark of a text of several) for the next run of its text; what
// is not kept, or falls out as the least recently used, comes back to be finalized, outside the
// lock: finalizing waits for the connection, whose holder may be running a row callback that
// takes a statement.
sqlite3_stmt* KeepIdleStatement(sqlite3* inConnection, std::string_view inSql,
                                sqlite3_stmt* inStatement)
{
    std::lock_guard<std::mutex> lock(SharedMainsMutex());
    for (SharedMainConnection& main : SharedMains())
        if (main.mConnection == inConnection)
        {
            for (const IdleStatement& idle : main.mIdle)
                if (idle.mSql == inSql && idle.mStatement == nullptr)
                    return inStatement;
            main.mIdle.push_back({std::string(inSql), inStatement});
            if (main.mIdle.size() <= kIdleStatementsKept)
                return nullptr;
            sqlite3_stmt* oldest = main.mIdle.front().mStatement;
            main.mIdle.erase(main.mIdle.begin());
            return oldest;
        }
    return inStatement;
}

// Whether a statement's tail holds nothing more to run.
bool IsEmptyTail(const char* inTail, const char* inEnd)
{
    for (; inTail != nullptr && inTail < inEnd; ++inTail)
        if (!(*inTail == ' ' || *inTail == '\t' || *inTail == '\n' || *inTail == '\r' ||
              *inTail == ';'))
            return false;
    return true;
}

// The wait of the statement the calling thread runs, which SQLite's busy handler reads: a lock
// of another connection is waited for until the deadline, never past it.
struct ThreadWait
{
    bool mActive = false;
    std::chrono::steady_clock::time_point mDeadline;
    const Database::WaitClock* mClock = nullptr;
};
thread_local ThreadWait tWait;
// Statements of this thread that ended busy.
thread_local uint64_t tBusyResults = 0;

std::chrono::steady_clock::time_point ClockNow(const Database::WaitClock* inClock)
{
    return inClock && inClock->mNow ? inClock->mNow() : std::chrono::steady_clock::now();
}

void ClockSleep(const Database::WaitClock* inClock, std::chrono::milliseconds inPause)
{
    if (inClock && inClock->mSleep)
        inClock->mSleep(inPause);
    else
        std::this_thread::sleep_for(inPause);
}

// SQLite's busy handler of every connection opened here: short sleeps while the thread's
// deadline is ahead, then busy.
int WaitWhileLocked(void* /*inContext*/, int inCount)
{
    const ThreadWait& wait = tWait;
    if (!wait.mActive)
        return 0;
    const auto now = ClockNow(wait.mClock);
    if (now >= wait.mDeadline)
        return 0;
    static constexpr int kStepsMs[] = {1, 2, 5, 10, 15, 20, 25};
    constexpr int kLastStep = static_cast<int>(std::size(kStepsMs)) - 1;
    const auto step = std::chrono::milliseconds(kStepsMs[std::clamp(inCount, 0, kLastStep)]);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(wait.mDeadline - now);
    ClockSleep(wait.mClock, std::min(step, left));
    return 1;
}

// Whether a statement text begins a transaction (which takes the write lock here).
bool BeginsTransaction(std::string_view inSql)
{
    const size_t start = inSql.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && inSql.substr(start, 5) == "BEGIN";
}

// The SQLite library each list of candidates loaded and bound, for as long as a database holds
// it: a later instance takes it instead of loading and binding every function again.
struct BoundLibrary
{
    std::vector<std::string> mCandidates;
    std::weak_ptr<SharedLibrary> mLibrary;
    SqliteApi mApi;
};

std::mutex& BoundLibrariesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<BoundLibrary>& BoundLibraries()
{
    static std::vector<BoundLibrary> libraries;
    return libraries;
}

std::shared_ptr<SharedLibrary> TakeBoundLibrary(const std::vector<std::string>& inCandidates,
                                                SqliteApi& outApi)
{
    std::lock_guard<std::mutex> lock(BoundLibrariesMutex());
    for (const BoundLibrary& bound : BoundLibraries())
        if (bound.mCandidates == inCandidates)
            if (std::shared_ptr<SharedLibrary> library = bound.mLibrary.lock())
            {
                outApi = bound.mApi;
                return library;
            }
    return nullptr;
}

void KeepBoundLibrary(const std::vector<std::string>& inCandidates,
                      const std::shared_ptr<SharedLibrary>& inLibrary, const SqliteApi& inApi)
{
    std::lock_guard<std::mutex> lock(BoundLibrariesMutex());
    std::vector<BoundLibrary>& libraries = BoundLibraries();
    std::erase_if(libraries, [&](const BoundLibrary& inBound)
                  { return inBound.mLibrary.expired() || inBound.mCandidates == inCandidates; });
    libraries.push_back({inCandidates, inLibrary, inApi});
}

// Which connections are inside a transaction, for every database of the process: instances
// sharing a main connection share its mark.
std::mutex& TransactionsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_set<sqlite3*>& Transactions()
{
    static std::unordered_set<sqlite3*> marks;
    return marks;
}
} // namespace

// The wait of the statements the calling thread runs while it lives; nested ones give the outer
// wait back.
class Database::WaitScope
{
public:
    WaitScope(std::chrono::steady_clock::time_point inDeadline, const WaitClock* inClock)
        : mOuter(tWait)
    {
        tWait = {true, inDeadline, inClock};
    }
    ~WaitScope() { tWait = mOuter; }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    ThreadWait mOuter;
};

int ReadTextCallback(void* inContext, int inColumns, char** inValues, char** /*inNames*/)
{
    if (inColumns == 1 && inValues[0] != nullptr)
        *static_cast<std::string*>(inContext) = inValues[0];
    return 0;
}

int ReadUnsignedCallback(void* inContext, int inColumns, char** inValues, char** /*inNames*/)
{
    if (inColumns == 1 && inValues[0] != nullptr)
    {
        // The messages of a 32-bit stoul, whatever the standard library says.
        unsigned long long value = 0;
        try
        {
            value = std::stoull(inValues[0]);
        }
        catch (const std::invalid_argument&)
        {
            throw std::invalid_argument("invalid stoul argument");
        }
        catch (const std::out_of_range&)
        {
            throw std::out_of_range("stoul argument out of range");
        }
        if (value > UINT32_MAX)
            throw std::out_of_range("stoul argument out of range");
        *static_cast<uint64_t*>(inContext) = value;
    }
    return 0;
}

int CollectValuesCallback(void* inContext, int inColumns, char** inValues, char** /*inNames*/)
{
    auto& collected = *static_cast<CollectedValues*>(inContext);
    if (inColumns <= 0)
        return 0;
    if (collected.mLimit < 0)
        collected.mLimit = inColumns;
    const int last = std::min(inColumns, collected.mLimit);
    for (int i = 0; i < last; ++i)
        if (inValues[i] != nullptr)
            collected.mValues.emplace_back(inValues[i]);
    return 0;
}

int CollectFirstColumnCallback(void* inContext, int inColumns, char** inValues, char** /*inNames*/)
{
    if (inColumns > 0 && inValues[0] != nullptr)
        static_cast<std::vector<std::string>*>(inContext)->emplace_back(inValues[0]);
    return 0;
}

std::string EscapeSqlString(std::string_view inText)
{
    std::string escaped;
    escaped.reserve(inText.size() + 4);
    for (const char c : inText)
    {
        escaped += c;
        if (c == '\'')
            escaped += '\'';
    }
    return escaped;
}

// --- Loading and opening -------------------------------------------------------------------------

std::vector<std::string> Database::DefaultSqliteLibraryPaths()
{
    std::vector<std::string> paths;
    // Without one in a shared folder, the system's library below.
    std::string shared = FindDynamicLibraryPathIfAny("sqlite");
    if (!shared.empty())
        paths.push_back(std::move(shared));
    paths.emplace_back("/usr/lib/x86_64-linux-gnu/libsqlite3.so.0");
    paths.emplace_back("/usr/lib/libsqlite3.so.0");
    return paths;
}

Database::Database(std::string inPath, const std::vector<std::string>& inLibraries)
    : mPath(std::move(inPath))
{
    SqliteApi api;
    mSharedSQLite = TakeBoundLibrary(inLibraries, api);
    if (mSharedSQLite)
    {
        Bind(api);
        return;
    }
    mSharedSQLite = std::make_shared<SharedLibrary>();
    const auto failures = LoadFirstLibrary(*mSharedSQLite, inLibraries, false,
                                           [&api](const SharedLibrary& inLibrary) -> const char*
                                           {
                                               static thread_local std::string missing;
                                               return BindSqliteApi(inLibrary, api, missing)
                                                          ? nullptr
                                                          : missing.c_str();
                                           });
    if (!mSharedSQLite->IsLoaded())
    {
        TLOG(kDatabaseLogCategory, eLogError,
             "Failed to load sqlite dynamic library (" << JoinFailures(failures)
                                                       << "): the preset browser runs without "
                                                          "its database");
        return;
    }
    KeepBoundLibrary(inLibraries, mSharedSQLite, api);
    Bind(api);
}

Database::Database(std::string inPath, const SqliteApi& inApi) : mPath(std::move(inPath))
{
    if (!inApi.IsComplete())
    {
        TLOG(kDatabaseLogCategory, eLogError, "Failed to load sqlite functions");
        return;
    }
    Bind(inApi);
}

void Database::Bind(const SqliteApi& inApi)
{
    mApi = inApi;
    mLoaded = true;
    openDatabase();
}

Database::~Database()
{
    if (!mLoaded)
        return;
    std::vector<IdleStatement> idle;
    if (mMainConnection && ReleaseMain(mMainConnection, idle))
    {
        for (const IdleStatement& statement : idle)
            if (statement.mStatement)
                mApi.mFinalize(statement.mStatement);
        mApi.mCloseV2(mMainConnection);
    }
    for (const auto& [thread, connection] : mThreadConnections)
        if (connection)
            mApi.mCloseV2(connection);
}

void Database::openDatabase()
{
    if (!mLoaded)
        return;
    TLOG(kDatabaseLogCategory, eLogNotice, "openDatabase");
    std::error_code error;
    const fs::path file(mPath);
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), error);
    // Opening a pipe or a device could block the thread for ever, and a link to nothing would
    // create a file wherever it points: only a regular file, or nothing, is opened.
    const fs::file_status own = fs::symlink_status(file, error);
    if (!error && fs::exists(own))
    {
        const fs::file_status target = fs::status(file, error);
        if (error || !fs::is_regular_file(target))
            throw DatabaseError(kNotAFile, "Failed to open/create database : " + mPath +
                                               " : not a regular file");
    }
    // A file that holds something may be another program's or damaged: it is read, never
    // changed, until its schema shows it is this program's (AcceptFile).
    std::error_code sizeError;
    mAccepted = !fs::exists(own) || (fs::file_size(file, sizeError) == 0 && !sizeError);
    // Only the plug-in's own loading shares; a table bound by the caller (tests, fakes) keeps a
    // connection of its own.
    const bool shared = mSharedSQLite && mSharedSQLite->IsLoaded();
    if (shared)
    {
        mMainConnection = AdoptSharedMain(mPath, mApi.mOpenV2);
        mSharedMain = mMainConnection != nullptr;
        if (mSharedMain)
            return;
    }
    openConnection(mPath, mMainConnection, kBusyTimeoutMs);
    if (mAccepted)
        EnableWal();
    execute("PRAGMA cache_size=-20000");
    if (shared)
        RegisterSharedMain(mPath, mApi.mOpenV2, mMainConnection);
    mSharedMain = shared;
}

void Database::EnableWal()
{
    std::string mode;
    if (execute("PRAGMA journal_mode", &ReadTextCallback, &mode) == kSqliteOk && mode != "wal" &&
        mode != "WAL")
        execute("PRAGMA journal_mode=WAL");
}

void Database::AcceptFile()
{
    if (!mLoaded || mMainConnection == nullptr)
        return;
    const bool wasAccepted = mAccepted;
    mAccepted = true;
    mApi.mDbConfig(mMainConnection, kDbConfigNoCheckpointOnClose, 0, nullptr);
    if (!wasAccepted)
        EnableWal();
}

void Database::openConnection(const std::string& inPath, sqlite3*& outConnection,
                              int32_t inTimeoutMs)
{
    const int code = mApi.mOpenV2(inPath.c_str(), &outConnection,
                                  kOpenReadWrite | kOpenCreate | kOpenFullMutex, nullptr);
    if (code != kSqliteOk)
    {
        const std::string message = "Failed to open/create database : " + inPath + " : " +
                                    (outConnection ? mApi.mErrmsg(outConnection) : "");
        if (outConnection)
            mApi.mCloseV2(outConnection);
        outConnection = nullptr;
        throw DatabaseError(code, message);
    }
    mBusyTimeout = inTimeoutMs;
    // Waits go by the statement's deadline, never by a fixed timeout per call.
    mApi.mBusyHandler(outConnection, &WaitWhileLocked, nullptr);
    // Closing a connection checkpoints the journal into the file and deletes it: not for a file
    // that may be set aside as it was.
    if (!mAccepted)
        mApi.mDbConfig(outConnection, kDbConfigNoCheckpointOnClose, 1, nullptr);
}

void Database::openThreadConnection()
{
    std::lock_guard<std::mutex> lock(mConnectionsMutex);
    if (!mLoaded)
        return;
    auto [entry, added] = mThreadConnections.try_emplace(std::this_thread::get_id(), nullptr);
    if (entry->second != nullptr)
        return;
    try
    {
        openConnection(mPath, entry->second, mBusyTimeout);
    }
    catch (...)
    {
        mThreadConnections.erase(entry);
        throw;
    }
}

void Database::closeThreadConnection()
{
    std::lock_guard<std::mutex> lock(mConnectionsMutex);
    const auto entry = mThreadConnections.find(std::this_thread::get_id());
    if (entry == mThreadConnections.end())
        return;
    if (entry->second && mLoaded)
        mApi.mCloseV2(entry->second);
    mLockedConnections.erase(entry->second);
    mThreadConnections.erase(entry);
}

sqlite3* Database::getConnection()
{
    std::lock_guard<std::mutex> lock(mConnectionsMutex);
    const auto entry = mThreadConnections.find(std::this_thread::get_id());
    return entry != mThreadConnections.end() && entry->second ? entry->second : mMainConnection;
}

void Database::SetRetryPause(std::function<void(std::chrono::milliseconds)> inPause)
{
    mRetryPause = std::move(inPause);
}

void Database::SetWaitClock(WaitClock inClock)
{
    mWaitClock = std::move(inClock);
}

// --- Locks of other connections --------------------------------------------------------------

std::chrono::steady_clock::time_point Database::Now() const
{
    return ClockNow(&mWaitClock);
}

bool Database::IsConnectionLocked(sqlite3* inConnection)
{
    std::lock_guard<std::mutex> lock(mConnectionsMutex);
    return mLockedConnections.count(inConnection) != 0;
}

std::chrono::steady_clock::time_point Database::WaitDeadline(bool inLocked) const
{
    const auto now = Now();
    return inLocked ? now : now + kLockWait;
}

void Database::NoteResult(sqlite3* inConnection, bool inWasLocked, int32_t inResult, bool inWrote)
{
    if (inResult == kSqliteBusy)
    {
        ++tBusyResults;
        if (inWasLocked || inConnection == nullptr)
            return;
        {
            std::lock_guard<std::mutex> lock(mConnectionsMutex);
            if (!mLockedConnections.insert(inConnection).second)
                return;
        }
        TLOG(kDatabaseLogCategory, eLogWarning,
             "The preset database " << mPath
                                    << " is locked by another program: its statements answer "
                                       "at once until it is free, writes wait");
        return;
    }
    if (!inWasLocked || !inWrote)
        return;
    {
        std::lock_guard<std::mutex> lock(mConnectionsMutex);
        if (mLockedConnections.erase(inConnection) == 0)
            return;
    }
    TLOG(kDatabaseLogCategory, eLogNotice, "The preset database " << mPath << " is free again");
}

bool Database::IsLocked()
{
    return mLoaded && IsConnectionLocked(getConnection());
}

uint64_t Database::BusyResultsOfThisThread()
{
    return tBusyResults;
}

bool Database::ProbeLock()
{
    if (!IsLocked())
        return true;
    sqlite3* connection = getConnection();
    // Inside a transaction of a caller's: not now.
    if (!MarkInTransaction(connection))
        return false;
    const bool free = execute("BEGIN IMMEDIATE") == kSqliteOk;
    if (free)
        execute("ROLLBACK");
    UnmarkInTransaction(connection);
    return free;
}

int32_t Database::RunOnConnection(const std::function<int32_t(sqlite3*)>& inWork)
{
    if (!mLoaded)
        return kNotLoaded;
    sqlite3* connection = getConnection();
    const bool locked = IsConnectionLocked(connection);
    const int changes = locked && connection ? mApi.mTotalChanges(connection) : 0;
    int32_t result = kSqliteOk;
    {
        WaitScope wait(WaitDeadline(locked), &mWaitClock);
        result = inWork(connection);
    }
    NoteResult(connection, locked, result,
               result == kSqliteOk && connection && mApi.mTotalChanges(connection) != changes);
    return result;
}

// --- Statements ------------------------------------------------------------------------------

int32_t Database::execute(std::string_view inSql, RowCallback inCallback, void* inContext)
{
    return Run(inSql, nullptr, inCallback, inContext);
}

int32_t Database::execute(std::string_view inSql, const RowFunction& inRows)
{
    return Run(inSql, nullptr, &CallRowFunction, const_cast<RowFunction*>(&inRows));
}

int32_t Database::executeBound(std::string_view inSql, const SqlParams& inParams,
                               RowCallback inCallback, void* inContext)
{
    return Run(inSql, &inParams, inCallback, inContext);
}

int32_t Database::executeBound(std::string_view inSql, const SqlParams& inParams,
                               const RowFunction& inRows)
{
    return Run(inSql, &inParams, &CallRowFunction, const_cast<RowFunction*>(&inRows));
}

int32_t Database::execute(const SqlStatement& inStatement, RowCallback inCallback, void* inContext)
{
    return inStatement.Params().empty()
               ? Run(inStatement.Text(), nullptr, inCallback, inContext)
               : Run(inStatement.Text(), &inStatement.Params(), inCallback, inContext);
}

int32_t Database::execute(const SqlStatement& inStatement, const RowFunction& inRows)
{
    return execute(inStatement, &CallRowFunction, const_cast<RowFunction*>(&inRows));
}

int32_t Database::Run(std::string_view inSql, const SqlParams* inParams, RowCallback inCallback,
                      void* inContext)
{
    if (!mLoaded)
        return kNotLoaded;
    TLOG(kDatabaseLogCategory, eLogNotice, "[execute] " << inSql);
    int32_t result = kSqliteOk;
    std::string message;
    bool threw = false;
    sqlite3* connection = getConnection();
    // A connection that met a lock neither waits nor retries until a write goes through.
    const bool locked = IsConnectionLocked(connection);
    const int changes = locked && connection ? mApi.mTotalChanges(connection) : 0;
    {
        WaitScope wait(WaitDeadline(locked), &mWaitClock);
        for (int32_t attempt = 0;; ++attempt)
        {
            bool delivered = false;
            message.clear();
            result = RunOnce(connection, inSql, inParams, inCallback, inContext, delivered, message,
                             threw);
            if (result != kSqliteBusy || delivered || locked || attempt >= kBusyRetries)
                break;
            if (mRetryPause)
                mRetryPause(kRetryPause);
            else
                ClockSleep(&mWaitClock, kRetryPause);
            connection = getConnection();
        }
    }
    const bool wrote = result == kSqliteOk && locked && connection &&
                       (BeginsTransaction(inSql) || mApi.mTotalChanges(connection) != changes);
    NoteResult(connection, locked, result, wrote);
    if (threw)
    {
        TLOG(kDatabaseLogCategory, eLogNotice, "[execute] PREVIOUS CMD THROW");
        result = kSqliteError;
        message.clear();
    }
    if (result != kSqliteOk)
    {
        // While a lock lasts its busy answers were announced once.
        const auto level = result == kSqliteBusy && locked ? eLogDebug : eLogError;
        TLOG(kDatabaseLogCategory, level,
             "[execute] query failed with error code "
                 << result << " (" << (message.empty() ? "Unknown sqlite error" : message)
                 << "): " << inSql);
    }
    return result;
}

int32_t Database::RunOnce(sqlite3* inConnection, std::string_view inSql, const SqlParams* inParams,
                          RowCallback inCallback, void* inContext, bool& outRowsDelivered,
                          std::string& outMessage, bool& outThrew)
{
    CallbackAdapter adapter{inCallback, inContext};
    if (inConnection == nullptr)
    {
        outMessage = "no connection";
        return kSqliteError;
    }
    const auto runExec = [&]
    {
        // sqlite3_exec wants a terminated text.
        const std::string sql(inSql);
        char* errorText = nullptr;
        const int code = mApi.mExec(inConnection, sql.c_str(),
                                    inCallback ? &CallbackAdapter::Trampoline : nullptr,
                                    inCallback ? &adapter : nullptr, &errorText);
        if (errorText)
        {
            outMessage = errorText;
            mApi.mFree(errorText);
        }
        outThrew = adapter.mThrew;
        outRowsDelivered = adapter.mCalled;
        return code;
    };
    // The shared connection keeps its statements; any other runs a text without values as exec
    // does and prepares the others anew.
    const bool keep = mSharedMain && inConnection == mMainConnection;
    if (!keep && inParams == nullptr)
        return runExec();

    sqlite3_stmt* statement = nullptr;
    int code = kSqliteOk;
    if (!keep || !TakeIdleStatement(inConnection, inSql, statement))
    {
        const char* tail = nullptr;
        code = mApi.mPrepareV2(inConnection, inSql.data(), static_cast<int>(inSql.size()),
                               &statement, &tail);
        if (code == kSqliteOk && statement == nullptr)
            return kSqliteOk; // white space or a comment only
        if (code == kSqliteOk && keep && inParams == nullptr &&
            !IsEmptyTail(tail, inSql.data() + inSql.size()))
        {
            // Several statements: exec runs them all, now and on every later run.
            mApi.mFinalize(statement);
            if (sqlite3_stmt* oldest = KeepIdleStatement(inConnection, inSql, nullptr))
                mApi.mFinalize(oldest);
            return runExec();
        }
    }
    else if (statement == nullptr)
        return runExec();

    int bound = 0;
    if (code == kSqliteOk && inParams != nullptr)
    {
        for (const SqlValue& value : *inParams)
        {
            const int index = bound + 1;
            if (const auto* text = std::get_if<std::string>(&value))
                code = mApi.mBindText(statement, index, text->data(),
                                      static_cast<int>(text->size()), kTransient);
            else if (const auto* number = std::get_if<int64_t>(&value))
                code = mApi.mBindInt64(statement, index, *number);
            else
                code = mApi.mBindNull(statement, index);
            if (code != kSqliteOk)
                break;
            bound = index;
        }
    }
    if (code == kSqliteOk)
    {
        std::vector<char*> values;
        std::vector<char*> names;
        while ((code = mApi.mStep(statement)) == kSqliteRow)
        {
            if (!inCallback)
                continue;
            const int columns = mApi.mColumnCount(statement);
            values.assign(static_cast<size_t>(columns), nullptr);
            names.assign(static_cast<size_t>(columns), nullptr);
            for (int i = 0; i < columns; ++i)
            {
                values[static_cast<size_t>(i)] = const_cast<char*>(
                    reinterpret_cast<const char*>(mApi.mColumnText(statement, i)));
                names[static_cast<size_t>(i)] = const_cast<char*>(mApi.mColumnName(statement, i));
            }
            if (CallbackAdapter::Trampoline(&adapter, columns, values.data(), names.data()) != 0)
            {
                code = kSqliteAbort;
                break;
            }
        }
        if (code == kSqliteDone)
            code = kSqliteOk;
    }
    if (code != kSqliteOk)
        if (const char* text = mApi.mErrmsg(inConnection))
            outMessage = text;
    if (statement && keep)
    {
        // Kept reset, its read done, and with no value of this run: every parameter reads NULL
        // again, as in a new statement.
        mApi.mReset(statement);
        for (int index = 1; index <= bound; ++index)
            mApi.mBindNull(statement, index);
        statement = KeepIdleStatement(inConnection, inSql, statement);
    }
    if (statement)
        mApi.mFinalize(statement);
    outThrew = adapter.mThrew;
    outRowsDelivered = adapter.mCalled;
    return code;
}

std::string Database::queryText(std::string_view inSql)
{
    std::string value;
    execute(inSql, &ReadTextCallback, &value);
    return value;
}

std::string Database::queryText(const SqlStatement& inStatement)
{
    std::string value;
    execute(inStatement, &ReadTextCallback, &value);
    return value;
}

int32_t Database::queryInt(std::string_view inSql)
{
    return LeadingInteger(queryText(inSql));
}

int32_t Database::queryInt(const SqlStatement& inStatement)
{
    return LeadingInteger(queryText(inStatement));
}

Database::ContentStamp Database::GetContentStamp()
{
    ContentStamp stamp;
    sqlite3* connection = mLoaded ? getConnection() : nullptr;
    if (connection == nullptr)
        return stamp;
    bool read = false;
    execute("SELECT data_version, schema_version FROM pragma_data_version, pragma_schema_version",
            [&](int inColumns, char** inValues, char**)
            {
                read = inColumns == 2 && inValues[0] && inValues[1] &&
                       ParseKeyText(inValues[0], stamp.mDataVersion) &&
                       ParseKeyText(inValues[1], stamp.mSchemaVersion);
                return 0;
            });
    if (!read)
        return {};
    stamp.mChanges = mApi.mTotalChanges(connection);
    stamp.mConnection = connection;
    return stamp;
}

void Database::checkpoint(int inMode)
{
    if (!mLoaded)
        return;
    if (sqlite3* connection = getConnection())
    {
        // A checkpoint waits for writers and readers as a statement does, never longer.
        WaitScope wait(WaitDeadline(IsConnectionLocked(connection)), &mWaitClock);
        mApi.mWalCheckpointV2(connection, nullptr, inMode, nullptr, nullptr);
    }
}

bool Database::IsSchemaChecked()
{
    return mLoaded && IsSharedSchemaChecked(getConnection());
}

void Database::MarkSchemaChecked()
{
    if (mLoaded)
        SetSharedSchemaChecked(getConnection(), true);
}

bool Database::EmptyDatabase()
{
    if (!mLoaded)
        return false;
    TLOG(kDatabaseLogCategory, eLogNotice, "EmptyDatabase");
    SetSharedSchemaChecked(getConnection(), false);
    bool committed = false;
    {
        ScopedTransaction transaction(*this);
        for (const char* kind : {"index", "table"})
        {
            std::vector<std::string> names;
            execute(std::string("SELECT name FROM sqlite_master WHERE type = '") + kind +
                        "' AND name NOT LIKE 'sqlite_%' ORDER BY rootpage DESC",
                    &CollectFirstColumnCallback, &names);
            const std::string drop = std::string(kind) == "index" ? "DROP INDEX " : "DROP TABLE ";
            for (const std::string& name : names)
            {
                TLOG(kDatabaseLogCategory, eLogDebug, drop << name);
                // Names from the file itself: quoted, never taken as SQL.
                execute(drop + QuoteIdentifier(name));
            }
        }
        committed = transaction.Commit();
    }
    if (!committed)
        TLOG(kDatabaseLogCategory, eLogWarning, "Database was not cleaned correctly.");
    execute("VACUUM");
    return committed;
}

// --- Transactions --------------------------------------------------------------------------------

bool Database::MarkInTransaction(sqlite3* inConnection)
{
    std::lock_guard<std::mutex> lock(TransactionsMutex());
    return Transactions().insert(inConnection).second;
}

void Database::UnmarkInTransaction(sqlite3* inConnection)
{
    std::lock_guard<std::mutex> lock(TransactionsMutex());
    Transactions().erase(inConnection);
}

ScopedTransaction::ScopedTransaction(Database& ioDatabase, EMode inMode)
    : mDatabase(ioDatabase), mMode(inMode)
{
    mBegan = Begin();
}

bool ScopedTransaction::Begin()
{
    mConnection = mDatabase.getConnection();
    if (!mDatabase.MarkInTransaction(mConnection))
    {
        TLOG(kDatabaseLogCategory, eLogError,
             "ScopedTransaction: could not begin a transaction on this connection.");
        mBeginCode = kSqliteBusy;
        return false;
    }
    // The mark is held while BEGIN runs, so that no other guard begins on this connection; it
    // goes again when BEGIN fails, which leaves no transaction open.
    mBeginCode = mDatabase.execute(mMode == EMode::eImmediate ? "BEGIN IMMEDIATE" : "BEGIN");
    if (mBeginCode != kSqliteOk)
    {
        mDatabase.UnmarkInTransaction(mConnection);
        return false;
    }
    return true;
}

bool ScopedTransaction::Commit()
{
    if (mBegan && !mCommitted)
    {
        mCommitted = mDatabase.execute("COMMIT") == kSqliteOk;
        if (mCommitted)
            mDatabase.UnmarkInTransaction(mConnection);
    }
    return mCommitted;
}

void ScopedTransaction::CommitAndBegin()
{
    if (!mBegan)
        return;
    if (mCommitted)
    {
        // Committed before: a new transaction, marked again.
        mBegan = Begin();
        mCommitted = false;
        return;
    }
    mDatabase.execute("COMMIT");
    if (mDatabase.execute(mMode == EMode::eImmediate ? "BEGIN IMMEDIATE" : "BEGIN") != kSqliteOk)
    {
        mDatabase.UnmarkInTransaction(mConnection);
        mBegan = false;
    }
}

ScopedTransaction::~ScopedTransaction()
{
    if (mBegan && !mCommitted)
    {
        mDatabase.execute("ROLLBACK");
        mDatabase.UnmarkInTransaction(mConnection);
    }
}
} // namespace Talvesk::JuceTalveskLib
