// Instances of one process that load SQLite themselves share the main connection of a file on
// the thread that opened it: what a later one reads and writes is what a connection of its own
// gave, a transaction mark covers both, and the connection outlives every user but the last.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/Database.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserModel.h"
#include "testsupport/db/SystemSqlite.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

std::unique_ptr<Database> OpenLoadingItself(const fs::path& inPath)
{
    return std::make_unique<Database>(inPath.string(),
                                      std::vector<std::string>{::Talvesk::Test::kSystemSqlite});
}

// Every table's rows in key order, tables by name: the file's content as a text.
std::string DumpTables(Database& ioDatabase)
{
    std::vector<std::string> tables;
    ioDatabase.execute("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                       "'sqlite_%' ORDER BY name",
                       &CollectFirstColumnCallback, &tables);
    std::string dump;
    for (const std::string& table : tables)
    {
        dump += "[" + table + "]\n";
        ioDatabase.execute("SELECT * FROM \"" + table + "\" ORDER BY rowid",
                           [&](int inColumns, char** inValues, char**)
                           {
                               for (int i = 0; i < inColumns; ++i)
                                   dump += (inValues[i] ? inValues[i] : "NULL") +
                                           std::string(i + 1 < inColumns ? "|" : "\n");
                               return 0;
                           });
    }
    return dump;
}

TEST(DatabaseSharing, ALaterInstanceUsesTheFirstsConnectionSetUpAlike)
{
    ::Talvesk::Test::TempDir folder("kv-db-share");
    const fs::path path = folder.Path() / "db.db3";
    auto first = OpenLoadingItself(path);
    auto later = OpenLoadingItself(path);
    ASSERT_TRUE(first->IsLoaded());
    ASSERT_TRUE(later->IsLoaded());
    EXPECT_EQ(first->getConnection(), later->getConnection());

    // The set-up a connection of its own would have had.
    struct Case
    {
        const char* mQuery;
        const char* mAnswer;
    };
    for (const Case& c : {Case{"PRAGMA journal_mode", "wal"}, Case{"PRAGMA cache_size", "-20000"}})
    {
        EXPECT_EQ(first->queryText(c.mQuery), c.mAnswer) << c.mQuery;
        EXPECT_EQ(later->queryText(c.mQuery), c.mAnswer) << c.mQuery;
    }

    // A write of one is read by the other, and moves the other's content stamp.
    first->execute("CREATE TABLE t (v INTEGER)");
    const Database::ContentStamp before = later->GetContentStamp();
    first->execute("INSERT INTO t VALUES (7)");
    EXPECT_NE(later->GetContentStamp(), before);
    EXPECT_EQ(later->queryInt("SELECT v FROM t"), 7);

    // One connection, one transaction: the later guard joins instead of failing at BEGIN.
    {
        ScopedTransaction outer(*first);
        ASSERT_TRUE(outer.HasBegun());
        ScopedTransaction inner(*later);
        EXPECT_FALSE(inner.HasBegun());
        later->execute("INSERT INTO t VALUES (8)");
        EXPECT_TRUE(outer.Commit());
    }
    ScopedTransaction afterwards(*later);
    EXPECT_TRUE(afterwards.HasBegun());
    EXPECT_TRUE(afterwards.Commit());

    // The first going leaves the connection to the later one; the last going closes it, and the
    // file holds everything written.
    first.reset();
    EXPECT_EQ(later->queryInt("SELECT COUNT(*) FROM t"), 2);
    later->execute("INSERT INTO t VALUES (9)");
    later.reset();
    auto reopened = OpenLoadingItself(path);
    EXPECT_EQ(reopened->queryInt("SELECT SUM(v) FROM t"), 24);
    Database own(path.string(), ::Talvesk::Test::SystemSqliteApi());
    EXPECT_EQ(own.queryInt("SELECT SUM(v) FROM t"), 24);
}

TEST(DatabaseSharing, AnotherFileThreadOrBoundTableKeepsAConnectionOfItsOwn)
{
    ::Talvesk::Test::TempDir folder("kv-db-share");
    const fs::path path = folder.Path() / "db.db3";
    auto first = OpenLoadingItself(path);
    sqlite3* shared = first->getConnection();

    auto otherFile = OpenLoadingItself(folder.Path() / "other.db3");
    EXPECT_NE(otherFile->getConnection(), shared);

    Database bound(path.string(), ::Talvesk::Test::SystemSqliteApi());
    EXPECT_NE(bound.getConnection(), shared);

    std::unique_ptr<Database> otherThread;
    std::thread([&] { otherThread = OpenLoadingItself(path); }).join();
    EXPECT_NE(otherThread->getConnection(), shared);

    // Each of them still serves its thread like any connection.
    first->execute("CREATE TABLE t (v INTEGER)");
    first->execute("INSERT INTO t VALUES (3)");
    EXPECT_EQ(bound.queryInt("SELECT v FROM t"), 3);
    EXPECT_EQ(otherThread->queryInt("SELECT v FROM t"), 3);
    EXPECT_EQ(otherFile->queryInt("SELECT COUNT(*) FROM sqlite_master"), 0);
}

// The shared connection keeps the statements it ran for the next run of the same text: each run
// answers as a statement prepared anew would.
TEST(DatabaseSharing, AStatementRunAgainAnswersAsOnePreparedAnew)
{
    ::Talvesk::Test::TempDir folder("kv-db-share");
    const fs::path path = folder.Path() / "db.db3";
    auto first = OpenLoadingItself(path);
    auto later = OpenLoadingItself(path);
    ASSERT_EQ(first->getConnection(), later->getConnection());
    auto ownConnection =
        std::make_unique<Database>(path.string(), ::Talvesk::Test::SystemSqliteApi());
    Database& other = *ownConnection;
    first->execute("CREATE TABLE t (v INTEGER)");

    // A value of one run is not the next one's: a parameter it leaves out reads NULL.
    const std::string nulls = "SELECT (?1 IS NULL) || (?2 IS NULL)";
    const auto readNulls = [&](Database& ioDatabase, const SqlParams& inParams)
    {
        std::string text;
        ioDatabase.executeBound(nulls, inParams, &ReadTextCallback, &text);
        return text;
    };
    EXPECT_EQ(readNulls(*first, {std::string("a")}), "01");
    EXPECT_EQ(readNulls(*later, {std::string("a"), int64_t{2}}), "00");
    EXPECT_EQ(readNulls(*first, {std::string("a")}), "01");

    // A run stopped by its callback and a failing one leave no read open:
    // what another connection commits after it is seen by the next run of the same text.
    const auto countRows = [](Database& ioDatabase)
    {
        int32_t rows = 0;
        ioDatabase.execute("SELECT v FROM t",
                           [&](int, char**, char**)
                           {
                               ++rows;
                               return 0;
                           });
        return rows;
    };
    for (int i = 0; i < 3; ++i)
        other.execute("INSERT INTO t VALUES (1)");
    int32_t seen = 0;
    first->execute("SELECT v FROM t",
                   [&](int, char**, char**)
                   {
                       ++seen;
                       return 1;
                   });
    EXPECT_EQ(seen, 1);
    other.execute("INSERT INTO t VALUES (2)");
    EXPECT_EQ(countRows(*later), 4);
    EXPECT_NE(first->executeBound("INSERT INTO missing VALUES (?)", {int64_t{1}}), 0);
    other.execute("INSERT INTO t VALUES (3)");
    EXPECT_EQ(countRows(*first), 5);

    // The same text run again from a row callback of its own runs beside it.
    std::vector<int32_t> inner;
    first->execute("SELECT v FROM t",
                   [&](int, char**, char**)
                   {
                       inner.push_back(countRows(*later));
                       return inner.size() > 5 ? 1 : 0; // a run gone wrong stops
                   });
    EXPECT_EQ(inner, (std::vector<int32_t>(5, 5)));

    // A text of several statements runs whole, every time.
    const std::string twice = "INSERT INTO t VALUES (4); INSERT INTO t VALUES (5);";
    EXPECT_EQ(first->execute(twice), 0);
    EXPECT_EQ(later->execute(twice), 0);
    EXPECT_EQ(other.queryInt("SELECT COUNT(*) FROM t WHERE v >= 4"), 4);

    // A schema changed by another connection: the kept statement reads the new one.
    EXPECT_EQ(first->queryText("SELECT * FROM t WHERE v = 2"), "2");
    other.execute("ALTER TABLE t ADD COLUMN w TEXT");
    other.execute("UPDATE t SET w = 'x'");
    CollectedValues values;
    first->execute("SELECT * FROM t WHERE v = 2", &CollectValuesCallback, &values);
    EXPECT_EQ(values.mValues, (std::vector<std::string>{"2", "x"}));

    // Far more texts than are kept: the first one still answers, and a statement of each is
    // finalized by the last user, so the connection really closes (its journal goes with it).
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(later->queryInt("SELECT " + std::to_string(i)), i);
    EXPECT_EQ(countRows(*later), 9);
    ownConnection.reset();
    first.reset();
    EXPECT_EQ(countRows(*later), 9);
    ASSERT_TRUE(fs::exists(path.string() + "-wal"));
    later.reset();
    EXPECT_FALSE(fs::exists(path.string() + "-wal"));
}

// Threads without a connection of their own run the same texts on the shared connection at
// once: no statement is stepped by two of them.
TEST(DatabaseSharing, ThreadsRunningTheSameTextEachGetTheirOwnRows)
{
    ::Talvesk::Test::TempDir folder("kv-db-share");
    const fs::path path = folder.Path() / "db.db3";
    auto database = OpenLoadingItself(path);
    database->execute("CREATE TABLE t (v INTEGER)");
    for (int i = 1; i <= 50; ++i)
        database->executeBound("INSERT INTO t VALUES (?)", {int64_t{i}});
    std::vector<int64_t> sums(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < sums.size(); ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int run = 0; run < 20; ++run)
                {
                    int64_t sum = 0;
                    database->executeBound("SELECT v FROM t WHERE v >= ?",
                                           {int64_t{static_cast<int64_t>(t) + 1}},
                                           [&](int, char** inValues, char**)
                                           {
                                               sum += std::stoll(inValues[0]);
                                               return 0;
                                           });
                    sums[t] += sum;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    // 1..50 sums to 1275; starting at t + 1 leaves out 1..t.
    EXPECT_EQ(sums, (std::vector<int64_t>{20 * 1275, 20 * 1274, 20 * 1272, 20 * 1269}));
}

// A later model on the shared connection trusts the schema an earlier one brought up to date
// only while the file keeps it: a version changed by another connection, tables dropped here,
// or another file put under the same path get the schema routine again.
TEST(DatabaseSharing, ALaterModelStillRepairsASchemaChangedSinceTheFirst)
{
    ::Talvesk::Test::TempDir folder("kv-db-share");
    const std::vector<std::string> names{"Kelvane V"};
    const fs::path path = folder.Path() / "db.db3";
    const std::vector<std::string> library{::Talvesk::Test::kSystemSqlite};
    PresetBrowserModel first(path.string(), names, library);
    Database& shared = first.GetDatabase();
    const auto tables = [](Database& ioDatabase)
    { return ioDatabase.queryInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"); };
    const int32_t complete = tables(shared);
    ASSERT_GT(complete, 30);
    ASSERT_EQ(shared.queryInt("PRAGMA user_version"), 51);

    // An older version written by another connection: recreated at the current one.
    {
        Database other(path.string(), ::Talvesk::Test::SystemSqliteApi());
        other.execute("PRAGMA user_version = 40");
    }
    {
        PresetBrowserModel later(path.string(), names, library);
        ASSERT_EQ(later.GetDatabase().getConnection(), shared.getConnection());
        EXPECT_EQ(shared.queryInt("PRAGMA user_version"), 51);
        EXPECT_EQ(tables(shared), complete);
    }

    // Every table dropped through the shared connection: created again.
    ASSERT_TRUE(shared.EmptyDatabase());
    ASSERT_EQ(tables(shared), 0);
    {
        PresetBrowserModel later(path.string(), names, library);
        EXPECT_EQ(tables(shared), complete);
        EXPECT_FALSE(later.GetInstrumentKeys().empty());
    }

    // Another file renamed over the path, its journal files gone with the old one: a
    // connection of its own, which reads that file; the first keeps its own.
    const fs::path replacement = folder.Path() / "new.db3";
    {
        PresetBrowserModel fresh(replacement.string(), names, ::Talvesk::Test::SystemSqliteApi());
        ASSERT_EQ(fresh.SetStatus("marker", "new file"), 0);
    }
    fs::rename(replacement, path);
    fs::remove(path.string() + "-wal");
    fs::remove(path.string() + "-shm");
    PresetBrowserModel later(path.string(), names, library);
    EXPECT_NE(later.GetDatabase().getConnection(), shared.getConnection());
    std::string value;
    uint64_t timestamp = 0;
    EXPECT_EQ(later.GetStatus("marker", value, timestamp), 0);
    EXPECT_EQ(value, "new file");
    EXPECT_EQ(first.GetStatus("marker", value, timestamp), 0);
    EXPECT_EQ(value, "");
    EXPECT_EQ(tables(later.GetDatabase()), complete);
}

// Two models through the shared connection leave the file as two with connections of their
// own do, and answer the same questions alike.
TEST(DatabaseSharing, ALaterModelFindsAndLeavesTheFileAsWithItsOwnConnection)
{
    ::Talvesk::Test::TempDir folder("kv-db-share");
    const std::vector<std::string> names{"Kelvane V"};
    const std::string sharedPath = (folder.Path() / "shared" / "db.db3").string();
    const std::string ownPath = (folder.Path() / "own" / "db.db3").string();

    PresetBrowserModel sharedFirst(sharedPath, names,
                                   std::vector<std::string>{::Talvesk::Test::kSystemSqlite});
    PresetBrowserModel sharedLater(sharedPath, names,
                                   std::vector<std::string>{::Talvesk::Test::kSystemSqlite});
    ASSERT_EQ(sharedFirst.GetDatabase().getConnection(), sharedLater.GetDatabase().getConnection());
    PresetBrowserModel ownFirst(ownPath, names, ::Talvesk::Test::SystemSqliteApi());
    PresetBrowserModel ownLater(ownPath, names, ::Talvesk::Test::SystemSqliteApi());
    ASSERT_NE(ownFirst.GetDatabase().getConnection(), ownLater.GetDatabase().getConnection());

    EXPECT_EQ(sharedLater.GetInstrumentKeys(), ownLater.GetInstrumentKeys());
    EXPECT_FALSE(sharedLater.GetInstrumentKeys().empty());
    EXPECT_EQ(sharedLater.GetTags(false), ownLater.GetTags(false));
    EXPECT_EQ(sharedLater.GetDatabase().queryText("PRAGMA user_version"),
              ownLater.GetDatabase().queryText("PRAGMA user_version"));
    const std::string dump = DumpTables(sharedLater.GetDatabase());
    EXPECT_NE(dump.find("[Instruments]"), std::string::npos);
    EXPECT_EQ(dump, DumpTables(ownLater.GetDatabase()));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
