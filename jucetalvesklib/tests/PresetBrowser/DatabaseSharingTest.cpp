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
    for (const Case& c : {Case{"PRAGMA journal_mode", "wal"}, Case{"PRAGMA cache_size", "-20000"},
                          Case{"PRAGMA busy_timeout", "1000"}})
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
