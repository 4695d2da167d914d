// A "db.db3" that cannot be opened as the preset database (cut short, random bytes, another
// program's tables, a folder, a pipe or a device in its place) is set aside, never deleted, and
// a new one is built from the files on disk: factory and user presets, tags and playlists.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <iostream>
#include <random>

#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "testsupport/src/ChangeRefusingPlace.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
class PresetDatabaseRepairTest : public PlaylistFixture
{
protected:
    // The files beside "db.db3" that hold what was set aside (their journals beside them).
    std::vector<fs::path> SetAside() const
    {
        std::vector<fs::path> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(Root()))
        {
            const std::string name = entry.path().filename().string();
            const bool journal = name.size() > 4 && (name.compare(name.size() - 4, 4, "-wal") == 0 ||
                                                     name.compare(name.size() - 4, 4, "-shm") == 0);
            if (name.rfind("db.db3.damaged-", 0) == 0 && !journal)
                found.push_back(entry.path());
        }
        return found;
    }
    // A user and a factory preset, a tag on one and a playlist of another, populated; what
    // the user keeps.
    std::vector<std::string> MakeLibrary()
    {
        const std::string pad = WritePreset("Pad");
        const std::string lead = WritePreset("Lead");
        WritePreset("Warm", true);
        Populate();
        EXPECT_TRUE(mTags->AddPresetsToTag({pad}, TagNamed("Green")));
        std::string name = "Live";
        std::string error;
        EXPECT_TRUE(mPlaylists->CreatePlaylist(name, error, true, Dragged({lead}))) << error;
        return Kept();
    }
    // What the user keeps in the database, as the browser reads it.
    std::vector<std::string> Kept()
    {
        std::vector<std::string> kept;
        for (const auto& row : Query("SELECT pi.file_path, p.name, p.factory, pi.hide_in_browser "
                                     "FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack ORDER "
                                     "BY pi.file_path"))
            kept.push_back(row[0] + "|" + row[1] + "|" + row[2] + "|" + row[3]);
        for (const auto& row : Query("SELECT t.name, pi.file_path FROM Preset_Tags_V2 pt JOIN "
                                     "Tags_V2 t ON t.key_id = pt.tag_key JOIN Preset_Id pi ON "
                                     "pi.key_id = pt.preset_key ORDER BY 1, 2"))
            kept.push_back("tag " + row[0] + ": " + row[1]);
        for (const std::string& playlist : PlaylistNames())
            kept.push_back("playlist " + playlist);
        for (const std::string& song : SongNames("Live"))
            kept.push_back("song " + song);
        return kept;
    }
};

// With inKeepJournal the file is in WAL mode and its last writes stay in its journal, as after a
// crash of the program that wrote it.
void MakeSqliteFile(const fs::path& inPath, const std::string& inSql, bool inKeepJournal = false)
{
    const auto& api = ::Talvesk::Test::SystemSqliteApi();
    sqlite3* db = nullptr;
    ASSERT_EQ(api.mOpenV2(inPath.c_str(), &db, 0x2 | 0x4, nullptr), 0);
    if (inKeepJournal)
    {
        constexpr int kNoCheckpointOnClose = 1006;
        api.mDbConfig(db, kNoCheckpointOnClose, 1, nullptr);
        EXPECT_EQ(api.mExec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), 0);
    }
    EXPECT_EQ(api.mExec(db, inSql.c_str(), nullptr, nullptr, nullptr), 0) << api.mErrmsg(db);
    api.mCloseV2(db);
}

TEST_F(PresetDatabaseRepairTest, ADatabaseThatIsNotOursIsSetAsideAndBuiltFromTheFiles)
{
    const std::vector<std::string> kept = MakeLibrary();
    ASSERT_EQ(kept.size(), 4u + 1u + 1u + 1u) << "three presets, a playlist copy, a tag, a list";
    CloseBrowser();
    const std::string database = DatabasePath();
    const std::string healthy = ReadText(database);
    ASSERT_GT(healthy.size(), 8192u);

    struct Case
    {
        const char* mWhat;
        std::function<void()> mMake;
        // What is left beside, as it was.
        std::function<void(const fs::path&)> mCheck;
    };
    const auto sameBytes = [](std::string inBytes)
    { return [inBytes](const fs::path& inAside) { EXPECT_EQ(ReadText(inAside), inBytes); }; };
    std::string noise(16384, '\0');
    std::mt19937 random(5);
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::vector<Case> cases = {
        {"cut short", [&] { std::ofstream(database, std::ios::binary) << healthy.substr(0, 8192); },
         sameBytes(healthy.substr(0, 8192))},
        {"random bytes", [&] { std::ofstream(database, std::ios::binary) << noise; },
         sameBytes(noise)},
        {"another program's tables",
         [&] {
             MakeSqliteFile(database,
                            "CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('mine');");
         },
         [](const fs::path& inAside) { EXPECT_GT(fs::file_size(inAside), 0u); }},
        {"another program's tables at our version",
         [&] { MakeSqliteFile(database, "CREATE TABLE Status (x); PRAGMA user_version = 51;"); },
         [](const fs::path& inAside) { EXPECT_GT(fs::file_size(inAside), 0u); }},
        // An older version of ours would be emptied or upgraded in place: a table name in common
        // does not make another program's file one.
        {"another program's tables at an older version, one name in common",
         [&]
         {
             MakeSqliteFile(database, "CREATE TABLE Status (name TEXT, value TEXT, timestamp "
                                      "TEXT); CREATE TABLE notes (t TEXT); INSERT INTO notes "
                                      "VALUES ('mine'); PRAGMA user_version = 3;");
         },
         [](const fs::path& inAside) { EXPECT_GT(fs::file_size(inAside), 0u); }},
        {"another program's tables at the version upgraded in place, one name in common",
         [&]
         {
             MakeSqliteFile(database, "CREATE TABLE Packs (x); CREATE TABLE notes (t TEXT); "
                                      "PRAGMA user_version = 50;");
         },
         [](const fs::path& inAside) { EXPECT_GT(fs::file_size(inAside), 0u); }},
        {"another program's file with its last writes in its journal",
         [&]
         {
             MakeSqliteFile(database, "CREATE TABLE Status (x); CREATE TABLE notes (t TEXT); "
                                      "INSERT INTO notes VALUES ('mine'); PRAGMA user_version = 3;",
                            true);
             ASSERT_GT(fs::file_size(database + "-wal"), 0u);
         },
         [](const fs::path&) {}},
        {"a folder",
         [&]
         {
             fs::create_directory(database);
             std::ofstream(fs::path(database) / "inside") << "kept";
         },
         [](const fs::path& inAside) { EXPECT_EQ(ReadText(inAside / "inside"), "kept"); }},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(database.c_str(), 0600), 0); },
         [](const fs::path& inAside) { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(inAside))); }},
        {"a device", [&] { fs::create_symlink("/dev/zero", database); },
         [](const fs::path& inAside) { EXPECT_EQ(fs::read_symlink(inAside), "/dev/zero"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove_all(database + suffix);
        for (const fs::path& aside : SetAside())
            fs::remove_all(aside);
        c.mMake();
        // What the file and its journal hold is what is set aside, byte for byte.
        const bool regular = fs::is_regular_file(fs::symlink_status(database));
        const std::string bytes = regular ? ReadText(database) : "";
        const bool journal = fs::exists(database + "-wal");
        const std::string journalBytes = journal ? ReadText(database + "-wal") : "";
        ::Talvesk::Test::LogCapture log("database error\n");
        OpenBrowser();
        Populate();
        EXPECT_TRUE(mBrowser->IsDatabaseOpen()) << mBrowser->GetDatabaseError();
        EXPECT_EQ(Kept(), kept);
        ExpectConsistent(c.mWhat);
        const std::vector<fs::path> aside = SetAside();
        ASSERT_EQ(aside.size(), 1u);
        c.mCheck(aside.front());
        if (regular)
        {
            EXPECT_EQ(ReadText(aside.front()), bytes) << "the file as it was";
        }
        if (journal)
        {
            EXPECT_EQ(ReadText(aside.front().string() + "-wal"), journalBytes)
                << "its journal beside it, as it was";
        }
        EXPECT_EQ(log.Matching("cannot be used").size(), 1u);
        CloseBrowser();
    }
}

// A damaged "db.db3" that cannot be moved aside (held busy by another program, or in a folder that
// takes no change) stays as it is; the presets, factory ones included, their tags and playlists
// are listed from a database beside it, else from one of the instance's own, and the log says
// why.
TEST_F(PresetDatabaseRepairTest, ADamagedDatabaseThatCannotBeMovedAsideStillListsThePresets)
{
    using Place = ::Talvesk::Test::ChangeRefusingPlace;
    struct Case
    {
        const char* mWhat;
        Place::EKind mKind;
        bool mBeside; // the database used instead lies beside the damaged one
    };
    const Case cases[] = {
        {"held busy by another program", Place::EKind::eHeldFile, true},
        {"in a folder that takes no change", Place::EKind::eReadOnlyFolder, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        CloseBrowser();
        fs::remove_all(Root());
        mPresets.clear();
        OpenBrowser();
        const std::vector<std::string> kept = MakeLibrary();
        CloseBrowser();
        const std::string database = DatabasePath();
        for (const char* suffix : {"-wal", "-shm"})
            fs::remove(database + suffix);
        std::string noise(16384, '\0');
        std::mt19937 random(9);
        for (char& b : noise)
            b = static_cast<char>(random());
        std::ofstream(database, std::ios::binary | std::ios::trunc) << noise;

        const Place place(c.mKind == Place::EKind::eHeldFile ? fs::path(database) : Root(),
                          c.mKind);
        if (!place.IsRefusing())
        {
            std::cout << "[ SKIPPED  ] " << c.mWhat << ": " << place.Why() << std::endl;
            continue;
        }
        ::Talvesk::Test::LogCapture log("database error\n");
        OpenBrowser();
        Populate();
        EXPECT_TRUE(mBrowser->IsDatabaseOpen()) << mBrowser->GetDatabaseError() << place.How();
        EXPECT_EQ(Kept(), kept);
        EXPECT_EQ(ReadText(database), noise) << "the damaged file stays as it was";
        EXPECT_TRUE(SetAside().empty());
        EXPECT_EQ(fs::exists(database + ".rebuilt"), c.mBeside);
        EXPECT_EQ(log.Matching("cannot be used").size(), 1u);
        CloseBrowser();
    }
    OpenBrowser();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
