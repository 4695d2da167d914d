// The access layer of the preset database on real files: no library, the journal set-up, busy
// retries, throwing row callbacks, transactions and the emptying of a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/Database.h"
#include "testsupport/db/SystemSqlite.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;
using PresetDatabaseSchema::SqliteApi;
using ::Talvesk::Test::SystemSqliteApi;

// --- A function table around the real library whose answers a test chooses ---------------------
struct FakeExec
{
    std::string mJournalAnswer; // answer of "PRAGMA journal_mode"; "!" fails it
    // Empty means that no statement is made to fail. Otherwise the text has to equal the statement
    // sent, character for character.
    std::string mFailStatement; // fails with this code and no message
    int mFailCode = 1;
    // Holds what came through mExec, in order and before any answer is chosen, so failed
    // statements are in it too.
    std::vector<std::string> mStatements;
    ~FakeExec();
};
// mExec is a plain function pointer and cannot carry a test's object, and the context it receives
// belongs to the row callback. The fake is therefore reached through this global, and the latest
// FakeApi call decides which one answers.
FakeExec* gFake = nullptr;
FakeExec::~FakeExec() {}

int FakeExecFunction(sqlite3* inDb, const char* inSql,
                     int (*inCallback)(void*, int, char**, char**), void* inContext,
                     char** outError)
{
    if (gFake == nullptr)
        return SystemSqliteApi().mExec(inDb, inSql, inCallback, inContext, outError);
    gFake->mStatements.emplace_back(inSql);
    const std::string sql(inSql);
    // The journal mode is answered without asking the real library. "!" returns code 1 and calls
    // no row callback; any other text arrives as a single row with one column, the way
    // sqlite3_exec would deliver it.
    if (sql == "PRAGMA journal_mode")
    {
        if (gFake->mJournalAnswer == "!")
            return 1;
        // The callback takes char**, so value and name need writable storage: data() of the string
        // and a local array instead of a literal.
        char* values[] = {gFake->mJournalAnswer.data()};
        char name[] = "journal_mode";
        char* names[] = {name};
        if (inCallback)
            inCallback(inContext, 1, values, names);
        return 0;
    }
    if (!gFake->mFailStatement.empty() && sql == gFake->mFailStatement)
    {
        // A null message with a failing code is what makes the caller fall back to its own
        // wording, which the logging test looks for.
        if (outError)
            *outError = nullptr;
        return gFake->mFailCode;
    }
    // Everything else really runs, so tables created through the fake exist and later queries can
    // count their rows.
    return SystemSqliteApi().mExec(inDb, inSql, inCallback, inContext, outError);
}

// Only mExec is replaced, and only in a copy of the real table. FakeExecFunction calls mExec of
// SystemSqliteApi() itself, so changing the original instead would make it call itself without
// end. Calls through the other entries reach the real library and are not recorded.
SqliteApi FakeApi(FakeExec& ioFake)
{
    gFake = &ioFake;
    SqliteApi api = SystemSqliteApi();
    api.mExec = &FakeExecFunction;
    return api;
}

// The table name becomes part of the text because SQL cannot bind a name as a parameter, so it has
// to be a valid identifier as it stands.
int64_t Count(Database& ioDatabase, const std::string& inTable)
{
    return ioDatabase.queryInt("SELECT COUNT(*) FROM " + inTable);
}

TEST(Database, WithoutALibraryEveryStatementAnswersNotLoadedAndLogsNothing)
{
    ::Talvesk::Test::TempDir folder("kv-db");
    const fs::path path = folder.Path() / "db.db3";
    // Neither the absolute nor the relative candidate names a library that can be loaded. The
    // constructor must not throw for that: it leaves an object that answers kNotLoaded.
    Database database(path.string(), {"/nonexistent/libsqlite3.so.0", "relative/libsqlite3.so"});
    EXPECT_FALSE(database.IsLoaded());
    ::Talvesk::Test::LogCapture log("database debug\n");
    EXPECT_EQ(database.execute("SELECT 1"), Database::kNotLoaded);
    EXPECT_EQ(database.executeBound("SELECT ?", {std::string("x")}), Database::kNotLoaded);
    // The statement would give 7, so 0 can only be the answer for a query that did not run. The
    // empty text below follows the same rule.
    EXPECT_EQ(database.queryInt("SELECT 7"), 0);
    EXPECT_EQ(database.queryText("SELECT 'a'"), "");
    // A checkpoint has no result to compare; the check is that the call returns and adds none of
    // the log lines looked for below.
    database.checkpoint(Database::kCheckpointFull);
    {
        // A transaction that could not begin answers so, and commits nothing.
        ScopedTransaction transaction(database);
        EXPECT_FALSE(transaction.HasBegun());
        EXPECT_FALSE(transaction.Commit());
    }
    // The connection is not left marked: a later guard tries again (and fails the same way).
    ScopedTransaction again(database);
    EXPECT_EQ(again.GetBeginCode(), Database::kNotLoaded);
    EXPECT_FALSE(database.EmptyDatabase());
    EXPECT_TRUE(log.Matching("[execute]").empty());
    EXPECT_TRUE(log.Matching("ScopedTransaction").empty());
    // Without a library not even an empty file may be left behind at the path.
    EXPECT_FALSE(fs::exists(path));
}

TEST(Database, OpensInWalModeUnlessTheJournalAlreadyAnswersWal)
{
    struct Case
    {
        const char* mAnswer;
        bool mSetsWal;
    };
    // Only the all-lower and all-upper spellings count as WAL: "Wal" is treated like "delete" and
    // sets the mode once more. A query that fails ("!") sets nothing, since the current mode is
    // then unknown.
    for (const Case& c : {Case{"wal", false}, Case{"WAL", false}, Case{"Wal", true},
                          Case{"delete", true}, Case{"!", false}})
    {
        ::Talvesk::Test::TempDir folder("kv-db");
        // Declared before the database, so it is destroyed after it: statements sent while the
        // database closes still find a live fake.
        FakeExec fake;
        fake.mJournalAnswer = c.mAnswer;
        Database database((folder.Path() / "db.db3").string(), FakeApi(fake));
        ASSERT_TRUE(database.IsLoaded());
        const auto& run = fake.mStatements;
        EXPECT_EQ(std::count(run.begin(), run.end(), "PRAGMA journal_mode=WAL"), c.mSetsWal ? 1 : 0)
            << c.mAnswer;
        // The cache size belongs to the connection and is not stored in the file, so it is set
        // exactly once on every opening, whatever the journal answered.
        EXPECT_EQ(std::count(run.begin(), run.end(), "PRAGMA cache_size=-20000"), 1) << c.mAnswer;
    }
    // The real library: a new file ends in WAL mode.
    ::Talvesk::Test::TempDir folder("kv-db");
    Database database((folder.Path() / "db.db3").string(), SystemSqliteApi());
    EXPECT_EQ(database.queryText("PRAGMA journal_mode"), "wal");
}

TEST(Database, FailuresAreLoggedWithTheirCodeAndMessage)
{
    ::Talvesk::Test::TempDir folder("kv-db");
    FakeExec fake;
    fake.mJournalAnswer = "wal";
    // A text that nothing else sends, so that opening the database is not affected by the failure.
    fake.mFailStatement = "SELECT 'no message'";
    Database database((folder.Path() / "db.db3").string(), FakeApi(fake));
    ::Talvesk::Test::LogCapture log("database notice\n");
    EXPECT_EQ(database.execute("SELECT 'no message'"), 1);
    EXPECT_EQ(log.Matching("query failed with error code 1 (Unknown sqlite error): SELECT 'no "
                           "message'")
                  .size(),
              1u);
    // This failure comes from the real library, which supplies a message, so the brackets hold
    // that message instead of the fallback wording.
    EXPECT_NE(database.execute("SELECT * FROM Missing"), 0);
    EXPECT_EQ(log.Matching("(no such table: Missing): SELECT * FROM Missing").size(), 1u);
    EXPECT_EQ(log.Matching("[execute] SELECT * FROM Missing").size(), 1u);
}

TEST(Database, AFailedBeginBeginsNothing)
{
    ::Talvesk::Test::TempDir folder("kv-db");
    FakeExec fake;
    fake.mJournalAnswer = "wal";
    // A guard built without a mode sends exactly this text; with another one the fake would let it
    // through and HasBegun would be true.
    fake.mFailStatement = "BEGIN IMMEDIATE";
    Database database((folder.Path() / "db.db3").string(), FakeApi(fake));
    database.execute("CREATE TABLE t (v INTEGER)");
    {
        ScopedTransaction transaction(database);
        EXPECT_FALSE(transaction.HasBegun());
        EXPECT_EQ(transaction.GetBeginCode(), 1);
        // With no transaction open, SQLite commits this insert by itself. That is why the row is
        // still there after the guard has gone.
        database.execute("INSERT INTO t VALUES (1)");
        EXPECT_FALSE(transaction.Commit());
    }
    // Neither COMMIT nor ROLLBACK was sent for a transaction that never began.
    const auto& run = fake.mStatements;
    EXPECT_EQ(std::count(run.begin(), run.end(), "COMMIT"), 0);
    EXPECT_EQ(std::count(run.begin(), run.end(), "ROLLBACK"), 0);
    // The statement ran on its own, outside any transaction.
    EXPECT_EQ(Count(database, "t"), 1);
    // Once BEGIN works again, a guard begins: the failed one left no mark behind.
    fake.mFailStatement.clear();
    // The cleared text no longer matches any statement, so BEGIN IMMEDIATE reaches the real
    // library. A mark left by the failed guard would make this one count as nested and HasBegun
    // would be false.
    ScopedTransaction next(database);
    EXPECT_TRUE(next.HasBegun());
}

// A clock of the test's own: the waits for a lock advance it instead of sleeping.
struct VirtualClock
{
    std::chrono::steady_clock::time_point mNow{};
    std::chrono::milliseconds mWaited{0};
    // Both functions capture this, so the clock must neither move nor end while one of them can
    // still be called.
    Database::WaitClock Get()
    {
        return {[this] { return mNow; },
                [this](std::chrono::milliseconds inPause)
                {
                    // Time moves only here. If the pause left mNow alone, a wait that measures its
                    // limit by this clock would never reach it.
                    mNow += inPause;
                    mWaited += inPause;
                }};
    }
};

// A statement waits for another connection's lock at most one second and retries three times;
// after that the connection answers busy at once (logged once) until a write goes through.
TEST(Database, ALockIsWaitedForOnceThenAnsweredAtOnceUntilAWriteGoesThrough)
{
    ::Talvesk::Test::TempDir folder("kv-db");
    const std::string path = (folder.Path() / "db.db3").string();
    Database database(path, SystemSqliteApi());
    database.execute("CREATE TABLE t (v INTEGER)");
    VirtualClock clock;
    database.SetWaitClock(clock.Get());
    std::vector<std::chrono::milliseconds> pauses;
    // The pauses between retries go through a hook of their own. They are recorded without
    // sleeping and do not count towards clock.mWaited.
    database.SetRetryPause([&](std::chrono::milliseconds inPause) { pauses.push_back(inPause); });
    Database holder(path, SystemSqliteApi());
    // BEGIN IMMEDIATE takes the write lock at once, without a write. The guard sits in a pointer
    // so that the lock can be released and taken again at chosen points.
    auto lock = std::make_unique<ScopedTransaction>(holder, ScopedTransaction::EMode::eImmediate);
    ASSERT_TRUE(lock->HasBegun());

    ::Talvesk::Test::LogCapture log("database debug\n");
    // The counter belongs to the thread and may already have been raised by earlier tests, so only
    // the difference is compared.
    const uint64_t busyBefore = Database::BusyResultsOfThisThread();
    // 5 is SQLITE_BUSY. The second of waiting is a total for the statement, not for each attempt:
    // with three retries there are four attempts, and a second for each would add up to 4000 ms
    // instead of 1000.
    EXPECT_EQ(database.execute("INSERT INTO t VALUES (1)"), 5);
    EXPECT_EQ(clock.mWaited, std::chrono::milliseconds(1000));
    EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(50)));
    EXPECT_TRUE(database.IsLocked());

    // Locked: no wait and no retry, writes and the transactions that would write alike.
    pauses.clear();
    EXPECT_EQ(database.executeBound("INSERT INTO t VALUES (?)", {int64_t{2}}), 5);
    // The temporary guard ends with this statement, so it cannot be the reason why a later one is
    // refused.
    EXPECT_FALSE(ScopedTransaction(database).HasBegun());
    database.checkpoint(Database::kCheckpointFull);
    EXPECT_EQ(clock.mWaited, std::chrono::milliseconds(1000));
    EXPECT_TRUE(pauses.empty());
    // Retries are not counted one by one: the first insert alone was attempted four times, yet the
    // total after all these calls is 3.
    EXPECT_EQ(Database::BusyResultsOfThisThread() - busyBefore, 3u);
    // A read does not need the write lock, and does not end the locked state.
    EXPECT_EQ(database.queryInt("SELECT COUNT(*) FROM t"), 0);
    EXPECT_TRUE(database.IsLocked());
    EXPECT_EQ(log.Matching("is locked by another program").size(), 1u);
    const std::vector<std::string> levels = log.Levels();
    EXPECT_EQ(std::count(levels.begin(), levels.end(), "error"), 1) << "for the first only";
    EXPECT_FALSE(database.ProbeLock());

    // Free again: the first write goes through at once and ends the locked state.
    EXPECT_TRUE(lock->Commit());
    lock.reset();
    // The state is still "locked" here, and the write is nevertheless tried once. If a locked
    // connection refused without trying, it could never notice that the lock had gone.
    EXPECT_EQ(database.execute("INSERT INTO t VALUES (3)"), 0);
    EXPECT_FALSE(database.IsLocked());
    EXPECT_EQ(log.Matching("is free again").size(), 1u);
    EXPECT_EQ(clock.mWaited, std::chrono::milliseconds(1000));

    // A new lock is waited for again; the probe sees its end without a write of the caller's.
    lock = std::make_unique<ScopedTransaction>(holder, ScopedTransaction::EMode::eImmediate);
    // The successful write ended the locked state, so this statement gets a full second again:
    // 1000 + 1000 = 2000 ms.
    EXPECT_EQ(database.execute("INSERT INTO t VALUES (4)"), 5);
    EXPECT_EQ(clock.mWaited, std::chrono::milliseconds(2000));
    EXPECT_TRUE(database.IsLocked());
    EXPECT_TRUE(lock->Commit());
    // The probe itself clears the state. The final count of 1 is the insert of 3 alone: 1, 2 and 4
    // were refused, and the probe left no row.
    EXPECT_TRUE(database.ProbeLock());
    EXPECT_FALSE(database.IsLocked());
    EXPECT_EQ(database.queryInt("SELECT COUNT(*) FROM t"), 1);
}

TEST(Database, AThrowingRowCallbackStopsTheStatementWithResultOne)
{
    ::Talvesk::Test::TempDir folder("kv-db");
    Database database((folder.Path() / "db.db3").string(), SystemSqliteApi());
    database.execute("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('abc'), ('12')");
    ::Talvesk::Test::LogCapture log("database notice\n");
    uint64_t number = 0;
    // In rowid order 'abc' comes first and throws. Had the run gone on to '12', number would be 12
    // instead of 0.
    EXPECT_EQ(database.execute("SELECT v FROM t ORDER BY rowid", &ReadUnsignedCallback, &number),
              1);
    EXPECT_EQ(number, 0u);
    EXPECT_EQ(log.Matching("[execute] PREVIOUS CMD THROW").size(), 1u);
    // The bound form must turn the exception into the same result and log line as the plain one;
    // the 2 below counts both runs.
    EXPECT_EQ(database.executeBound("SELECT v FROM t WHERE v = ?", {std::string("abc")},
                                    &ReadUnsignedCallback, &number),
              1);
    EXPECT_EQ(log.Matching("[execute] PREVIOUS CMD THROW").size(), 2u);
    int rows = 0;
    // The body only throws, so the return type has to be written out: it would otherwise be
    // deduced as void and not fit a row callback.
    EXPECT_EQ(database.execute("SELECT v FROM t",
                               [&](int, char**, char**) -> int
                               {
                                   ++rows;
                                   throw std::runtime_error("reader failed");
                               }),
              1);
    EXPECT_EQ(rows, 1);
    // A value beyond 32 bits is refused the same way.
    EXPECT_EQ(database.execute("SELECT 4294967296", &ReadUnsignedCallback, &number), 1);
    // 4294967295 is the largest value of 32 bits and is still read; one more is refused, although
    // number itself has 64 bits.
    EXPECT_EQ(database.execute("SELECT 4294967295", &ReadUnsignedCallback, &number), 0);
    EXPECT_EQ(number, 4294967295u);
}

TEST(Database, ReadUnsignedCallbackRefusesWithTheStoulMessages)
{
    // Where unsigned long has 64 bits, std::stoul would accept 4294967296, so the callback has to
    // apply the 32-bit limit itself. An empty text is an error, whereas NULL is ignored.
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "invalid stoul argument"},
        {"", "invalid stoul argument"},
        {"4294967296", "stoul argument out of range"},
        {"99999999999999999999999", "stoul argument out of range"}};
    for (const auto& [text, message] : cases)
    {
        // The 7 shows that a refused text leaves the target untouched instead of setting it to 0.
        uint64_t number = 7;
        char* values[] = {const_cast<char*>(text)};
        try
        {
            ReadUnsignedCallback(&number, 1, values, nullptr);
            // ADD_FAILURE records the failure and goes on, so the remaining cases are still
            // checked; FAIL would leave the test here.
            ADD_FAILURE() << text << " was read";
        }
        catch (const std::exception& inError)
        {
            EXPECT_STREQ(inError.what(), message) << text;
        }
        EXPECT_EQ(number, 7u) << text;
    }
    uint64_t number = 0;
    char* values[] = {const_cast<char*>("42")};
    EXPECT_EQ(ReadUnsignedCallback(&number, 1, values, nullptr), 0);
    EXPECT_EQ(number, 42u);
}

TEST(Database, RowCallbacksReadWhatTheirRulesSay)
{
    ::Talvesk::Test::TempDir folder("kv-db");
    Database database((folder.Path() / "db.db3").string(), SystemSqliteApi());
    // Each row has its NULL in a different column, so a skipped value can be told from a skipped
    // row or column.
    database.execute("CREATE TABLE t (a TEXT, b TEXT, c TEXT);"
                     "INSERT INTO t VALUES ('1', NULL, 'x'), ('2', 'y', NULL), (NULL, 'z', 'w')");
    std::string text = "kept";
    database.execute("SELECT a, b FROM t", &ReadTextCallback, &text);
    EXPECT_EQ(text, "kept"); // two columns: ignored
    database.execute("SELECT a FROM t ORDER BY rowid", &ReadTextCallback, &text);
    EXPECT_EQ(text, "2"); // the last non-NULL one-column row
    uint64_t number = 9;
    database.execute("SELECT NULL", &ReadUnsignedCallback, &number);
    EXPECT_EQ(number, 9u);
    CollectedValues all;
    database.execute("SELECT a, b, c FROM t ORDER BY rowid", &CollectValuesCallback, &all);
    // Values are appended row by row and NULLs leave no gap: nine cells give six entries, so a
    // position in the result does not tell the column.
    EXPECT_EQ(all.mValues, (std::vector<std::string>{"1", "x", "2", "y", "z", "w"}));
    CollectedValues first;
    // The limit counts leading columns, not values. Of (NULL, x), (y, NULL), (z, w) only the first
    // column is read: the first row adds nothing, not its x, and the others add y and z.
    first.mLimit = 1;
    database.execute("SELECT b, c FROM t ORDER BY rowid", &CollectValuesCallback, &first);
    EXPECT_EQ(first.mValues, (std::vector<std::string>{"y", "z"}));
    std::vector<std::string> column;
    database.execute("SELECT a FROM t ORDER BY rowid", &CollectFirstColumnCallback, &column);
    EXPECT_EQ(column, (std::vector<std::string>{"1", "2"}));
    // queryInt reads the leading number and ignores the rest, and gives 0 where there is none.
    // ReadUnsignedCallback throws for such a text instead.
    EXPECT_EQ(database.queryInt("SELECT '-42abc'"), -42);
    EXPECT_EQ(database.queryInt("SELECT 'abc'"), 0);

    EXPECT_EQ(EscapeSqlString("O'Brien's"), "O''Brien''s");
    EXPECT_EQ(EscapeSqlString("plain"), "plain");
    EXPECT_EQ(EscapeSqlString(""), "");
}

TEST(Database, BoundValuesArriveAsTheyAre)
{
    ::Talvesk::Test::TempDir folder("kv-db");
    Database database((folder.Path() / "db.db3").string(), SystemSqliteApi());
    database.execute("CREATE TABLE t (s TEXT, n INTEGER, z TEXT)");
    // Quote, comment mark, semicolon and LIKE wildcards would each change a statement they were
    // pasted into; as a bound value they are plain characters.
    const std::string tricky = "it's -- ; DROP TABLE t; \"x\" %_";
    // The number is -(2^53 + 1), which a double cannot hold. A detour through floating point would
    // bring back -9007199254740992.
    EXPECT_EQ(database.executeBound("INSERT INTO t VALUES (?, ?, ?)",
                                    {tricky, int64_t{-9007199254740993}, SqlNull{}}),
              0);
    std::vector<std::string> row;
    database.execute("SELECT s, n, z IS NULL FROM t",
                     [&](int inColumns, char** inValues, char**)
                     {
                         for (int i = 0; i < inColumns; ++i)
                             row.emplace_back(inValues[i] ? inValues[i] : "<null>");
                         return 0;
                     });
    EXPECT_EQ(row, (std::vector<std::string>{tricky, "-9007199254740993", "1"}));
    SqlStatement statement("SELECT COUNT(*) FROM t WHERE s = ");
    // Bind adds one ? to the text and keeps the value, and BindList adds one ? for each element.
    // The values have to stay in the order of their marks; the count of 1 below shows that all
    // three met the right one.
    statement.Bind(tricky) << " AND n IN (";
    statement.BindList(std::vector<int64_t>{1, -9007199254740993}) << ")";
    EXPECT_EQ(statement.Text(), "SELECT COUNT(*) FROM t WHERE s = ? AND n IN (?, ?)");
    EXPECT_EQ(database.queryInt(statement), 1);
}

TEST(Database, ANestedTransactionLeavesTheOuterOneToCommit)
{
    ::Talvesk::Test::TempDir folder("kv-db");
    const std::string path = (folder.Path() / "db.db3").string();
    Database database(path, SystemSqliteApi());
    database.execute("CREATE TABLE t (v INTEGER)");
    ::Talvesk::Test::LogCapture log("database error\n");
    {
        ScopedTransaction outer(database);
        ASSERT_TRUE(outer.HasBegun());
        database.execute("INSERT INTO t VALUES (1)");
        {
            // SQLite allows one transaction per connection, so the inner guard owns nothing. Its
            // Commit answers false and its end must not roll back, or the rows 1 and 2 of the
            // outer one would be lost.
            ScopedTransaction inner(database);
            EXPECT_FALSE(inner.HasBegun());
            database.execute("INSERT INTO t VALUES (2)");
            EXPECT_FALSE(inner.Commit());
        }
        EXPECT_EQ(
            log.Matching("ScopedTransaction: could not begin a transaction on this connection.")
                .size(),
            1u);
        // Only a second connection can show this: the first one sees its own uncommitted rows.
        Database other(path, SystemSqliteApi());
        EXPECT_EQ(Count(other, "t"), 0); // nothing committed yet
        EXPECT_TRUE(outer.Commit());
        EXPECT_EQ(Count(other, "t"), 2);
    }
    {
        ScopedTransaction dropped(database);
        database.execute("INSERT INTO t VALUES (3)");
        // Guards end in reverse order, so this one goes first and must leave the transaction
        // alone; dropped then rolls back the 3.
        ScopedTransaction steps(database);
        EXPECT_FALSE(steps.HasBegun());
    }
    EXPECT_EQ(Count(database, "t"), 2); // rolled back
    {
        ScopedTransaction steps(database);
        database.execute("INSERT INTO t VALUES (4)");
        // Commits the 4 and opens a new transaction under the same guard, so only what follows is
        // undone when the guard ends without a commit: 2 + 1 = 3 rows.
        steps.CommitAndBegin();
        database.execute("INSERT INTO t VALUES (5)");
    }
    EXPECT_EQ(Count(database, "t"), 3); // the first step stays, the second rolls back
}

TEST(Database, EmptyingDropsIndexesThenTablesInDescendingRootPageOrder)
{
    ::Talvesk::Test::TempDir folder("kv-db");
    Database database((folder.Path() / "db.db3").string(), SystemSqliteApi());
    // AUTOINCREMENT makes SQLite create its own table sqlite_sequence, which cannot be dropped. It
    // is there so that the emptying has something to leave out.
    database.execute("CREATE TABLE a (v INTEGER); CREATE TABLE b (k INTEGER PRIMARY KEY "
                     "AUTOINCREMENT, v); CREATE INDEX ia ON a(v); CREATE INDEX ib ON b(v);"
                     "INSERT INTO b (v) VALUES (1)");
    // The expected order is read from the file before it is emptied instead of being written down,
    // because root pages are assigned by SQLite.
    std::vector<std::string> expected;
    for (const char* kind : {"index", "table"})
    {
        std::vector<std::string> names;
        database.execute(std::string("SELECT name FROM sqlite_master WHERE type = '") + kind +
                             "' AND name NOT LIKE 'sqlite_%' ORDER BY rootpage DESC",
                         &CollectFirstColumnCallback, &names);
        for (const std::string& name : names)
            expected.push_back(std::string(kind) == "index" ? "DROP INDEX " + name
                                                            : "DROP TABLE " + name);
    }
    ASSERT_EQ(expected.size(), 4u);
    ASSERT_EQ(database.queryInt("SELECT COUNT(*) FROM sqlite_master WHERE name = "
                                "'sqlite_sequence'"),
              1);
    ::Talvesk::Test::LogCapture log("database debug\n");
    EXPECT_TRUE(database.EmptyDatabase());
    std::vector<std::string> drops;
    for (const std::string& message : log.Messages())
        if (message.rfind("DROP ", 0) == 0)
            drops.push_back(message);
    EXPECT_EQ(drops, expected);
    EXPECT_EQ(log.Matching("EmptyDatabase").size(), 1u);
    EXPECT_EQ(
        database.queryInt("SELECT COUNT(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"), 0);
    // SQLite's own table is never asked to go.
    for (const std::string& drop : drops)
        EXPECT_EQ(drop.find("sqlite_"), std::string::npos) << drop;
}

TEST(Database, AWorkerThreadGetsAConnectionOfItsOwn)
{
    ::Talvesk::Test::TempDir folder("kv-db");
    Database database((folder.Path() / "db.db3").string(), SystemSqliteApi());
    database.execute("CREATE TABLE t (v INTEGER)");
    sqlite3* main = database.getConnection();
    sqlite3* own = nullptr;
    sqlite3* afterClose = nullptr;
    std::thread worker(
        [&]
        {
            // From here until closeThreadConnection, calls of this thread on the same Database
            // object use the new connection; other threads keep theirs.
            database.openThreadConnection();
            own = database.getConnection();
            ScopedTransaction transaction(database);
            database.execute("INSERT INTO t VALUES (1)");
            // The guard is still in scope when the connection is closed below, so its transaction
            // has to be finished first.
            transaction.Commit();
            database.closeThreadConnection();
            afterClose = database.getConnection();
        });
    // own and afterClose are plain variables written by the worker; only after the join may this
    // thread read them.
    worker.join();
    EXPECT_NE(own, nullptr);
    EXPECT_NE(own, main);
    EXPECT_EQ(afterClose, main);
    EXPECT_EQ(Count(database, "t"), 1);

    // A file that cannot be opened raises, and the thread keeps the main connection.
    ::Talvesk::Test::TempDir other("kv-db");
    Database broken((other.Path() / "db.db3").string(), SystemSqliteApi());
    sqlite3* brokenMain = broken.getConnection();
    // The database was opened while the folder existed, so its main connection is already there. A
    // folder then takes the place of the file, and only the new opening fails.
    fs::remove_all(other.Path());
    std::thread failing(
        [&]
        {
            fs::create_directories(other.Path() / "db.db3" / "folder");
            // The exception has to be caught inside the thread: one that leaves a thread's
            // function ends the whole program.
            try
            {
                broken.openThreadConnection();
                ADD_FAILURE() << "a folder opened as a database";
            }
            catch (const DatabaseError& inError)
            {
                EXPECT_NE(std::string(inError.what()).find("Failed to open/create database"),
                          std::string::npos);
            }
            // The failed opening must not leave a null or half-opened handle registered for this
            // thread.
            EXPECT_EQ(broken.getConnection(), brokenMain);
        });
    failing.join();
}

TEST(Database, OpeningAFolderRaisesDatabaseError)
{
    ::Talvesk::Test::TempDir folder("kv-db");
    fs::create_directories(folder.Path() / "db.db3");
    try
    {
        // Unlike a library that cannot be loaded, a path that cannot be opened makes the
        // constructor throw, and the error carries a non-zero code.
        Database database((folder.Path() / "db.db3").string(), SystemSqliteApi());
        FAIL() << "no error";
    }
    catch (const DatabaseError& inError)
    {
        EXPECT_NE(inError.GetCode(), 0);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
