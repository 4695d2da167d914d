// Rows of the preset database that name files outside its presets root (a database restored from
// a backup, carried over from a moved or copied root, or written by hand): no bank delete, preset
// delete, rename, move, like or copy goes through them, and the population makes them follow the
// same file below the root or drops them, their files untouched.
#include <juce_gui_basics/juce_gui_basics.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/tests/PresetBrowser/BrowserFixture.h"
#include "testsupport/db/NullBrowserController.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/SpecialFiles.h"

namespace Talvesk::JuceTalveskLib::BrowserTest
{
namespace
{
std::string ReadBytes(const fs::path& inPath)
{
    std::ifstream in(inPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& inPath, const std::string& inContent)
{
    fs::create_directories(inPath.parent_path());
    std::ofstream(inPath, std::ios::binary) << inContent;
}

// Every file below inFolder with its content (links as what they point to).
std::map<std::string, std::string> Snapshot(const fs::path& inFolder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    if (!fs::exists(inFolder, error))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(inFolder))
        files[entry.path().string()] = entry.is_symlink()
                                           ? "-> " + fs::read_symlink(entry.path()).string()
                                       : entry.is_regular_file() ? ReadBytes(entry.path())
                                                                 : "<folder>";
    return files;
}

class PresetDatabaseRootsTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        WriteBankPreset("Lead", "MyBank", false, "Bass");
        WriteBankPreset("Keep", "Other", false, "Bass");
        Open();
        AttachView();
        mManager.SetPresetBrowserController(
            std::make_unique<::Talvesk::Test::NullBrowserController>(DatabasePath()));
        // A preset file outside the root, a file of another root, and what lies in the root
        // beside the preset folders.
        PresetData outside;
        outside.mId = PresetDataId("secret", "MyBank");
        outside.mId.mInstrumentId = 68;
        fs::create_directories(Outside());
        ASSERT_TRUE(PresetData::WritePresetFile((Outside() / "secret").string(), outside));
        WriteBytes(OtherRoot() / "Kelvane V" / "User" / "MyBank" / "Ghost", "another root's");
        WriteBytes(Root() / "Shared" / "Tags" / "Red.json", "{\"name\": \"Red\"}");
        fs::create_symlink(Outside() / "secret", Product() / "User" / "MyBank" / "link");
        fs::create_directory_symlink(Outside(), Product() / "User" / "Linked");
        // A folder of the bank that no path through it resolves, and a way out through it that
        // the system walks: up from its target to the bank, then out of the root.
        const size_t depth =
            ::Talvesk::Test::MakeLinkPastPathLimit(Product() / "User" / "MyBank", "Deep");
        mWayOut = "Deep";
        for (size_t up = 0; up < depth + 4; ++up)
            mWayOut += "/..";
        mWayOut += "/Elsewhere/secret";
        fs::create_symlink(mWayOut, Product() / "User" / "MyBank" / "longlink");
        ASSERT_TRUE(fs::is_regular_file(Product() / "User" / "MyBank" / "longlink"));
    }
    // From the bank folder to Outside() / "secret" through the folder past the path limit.
    std::string mWayOut;
    fs::path Outside() const { return mFolder.Path() / "Elsewhere"; }
    fs::path OtherRoot() const { return mFolder.Path() / "Other" / "Presets"; }
    fs::path Product() const { return Root() / "Kelvane V"; }
    Database& Db() { return mController->GetModel().GetDatabase(); }
    // A row of the user bank "MyBank" naming inPath; its key.
    std::string InsertRow(const std::string& inName, const std::string& inPath)
    {
        const int32_t pack = mController->GetModel().GetOrInsertPack("MyBank", false);
        EXPECT_EQ(Db().executeBound("INSERT INTO Preset_Id (name, instrument_key, sound_designer, "
                                    "pack, file_path, time_last_save) VALUES (?, 68, 1, ?, ?, "
                                    "'0')",
                                    {inName, int64_t{pack}, inPath}),
                  0);
        return Db().queryText(
            SqlStatement("SELECT key_id FROM Preset_Id WHERE file_path = ").Bind(inPath));
    }
    int64_t RowsNaming(const std::string& inPath)
    {
        return Db().queryInt(
            SqlStatement("SELECT COUNT(*) FROM Preset_Id WHERE file_path = ").Bind(inPath));
    }
    // What must stay as it is whatever a row names: every file outside the presets' folders.
    std::map<std::string, std::string> Kept()
    {
        auto kept = Snapshot(Outside());
        for (const auto& part : {Snapshot(OtherRoot()), Snapshot(Root() / "Shared")})
            kept.insert(part.begin(), part.end());
        return kept;
    }
};

TEST_F(PresetDatabaseRootsTest, NoOperationGoesThroughARowOutsideTheRoot)
{
    const std::string root = MakeComparablePath(Root(), true);
    const std::string elsewhere = MakeComparablePath(Outside(), true);
    const std::string database = MakeComparablePath(DatabasePath(), true);
    struct Row
    {
        const char* mWhat;
        std::string mPath;
    };
    const std::vector<Row> rows = {
        {"a file elsewhere", elsewhere + "/secret"},
        {"a file of another root",
         MakeComparablePath(OtherRoot(), true) + "/Kelvane V/User/MyBank/Ghost"},
        {"up and out through ..", root + "/Kelvane V/User/MyBank/../../../../Elsewhere/secret"},
        {"a link in the bank to a file elsewhere", root + "/Kelvane V/User/MyBank/link"},
        {"a linked folder of the product", root + "/Kelvane V/User/Linked/secret"},
        {"up and out through a folder past the path limit",
         root + "/Kelvane V/User/MyBank/" + mWayOut},
        {"a link that leads out past the path limit", root + "/Kelvane V/User/MyBank/longlink"},
        {"the database itself", database},
        {"a tag file of the root", root + "/Shared/Tags/Red.json"},
        {"a relative path", "Kelvane V/User/MyBank/Lead"},
    };
    Controller& b = *mController;
    struct Operation
    {
        const char* mWhat;
        std::function<void(const std::string& inKey, const std::string& inPath)> mRun;
    };
    const std::vector<Operation> operations = {
        {"preset delete",
         [&](const std::string& inKey, const std::string& inPath)
         {
             EXPECT_FALSE(b.DeletePreset(inKey, inPath));
             EXPECT_EQ(RowsNaming(inPath), 0) << "the row goes, the file stays";
         }},
        {"rename",
         [&](const std::string& inKey, const std::string&)
         {
             PresetSaveInfo info;
             info.mName = "Renamed";
             EXPECT_FALSE(b.UpdatePresetFromInfo(info, inKey, false));
         }},
        {"move",
         [&](const std::string& inKey, const std::string&)
         {
             PresetSaveInfo info;
             info.mBankName = "Other";
             EXPECT_FALSE(b.UpdatePresetFromInfo(info, inKey, false));
             EXPECT_FALSE(fs::exists(Product() / "User" / "Other" / "secret"));
         }},
        {"like", [&](const std::string& inKey, const std::string&)
         { EXPECT_FALSE(b.SetFavorite(inKey, true, false, -1, true)); }},
        {"load",
         [&](const std::string& inKey, const std::string& inPath)
         {
             const std::string name =
                 Db().queryText("SELECT name FROM Preset_Id WHERE key_id = " + inKey);
             EXPECT_TRUE(b.FindPresetFiles(name, "MyBank", 68).empty());
             // The toolbar's step loads the path of the row it picked: one that names a file of
             // the root is loaded only through what it resolves to there.
             if (inPath.rfind(MakeComparablePath(Root(), true) + "/", 0) == 0)
             {
                 EXPECT_FALSE(b.LoadPresetFromPath(true, 0, inPath, 3, false));
             }
             b.RefreshPresetList(true, false);
             const auto& results = b.GetModel().GetResults();
             for (size_t i = 0; i < results.size(); ++i)
             {
                 if (std::to_string(results[i].mKey) == inKey)
                 {
                     EXPECT_FALSE(b.LoadResultAt(static_cast<int32_t>(i)));
                 }
             }
             EXPECT_TRUE(mManager.mLoads.empty());
         }},
        {"copy to a bank",
         [&](const std::string&, const std::string& inPath)
         {
             b.CopyPresetsToBank("Other", {inPath});
             EXPECT_FALSE(fs::exists(Product() / "User" / "Other" / "secret"));
         }},
        {"bank delete",
         [&](const std::string&, const std::string& inPath)
         {
             EXPECT_TRUE(b.DeleteUserBank("MyBank"));
             EXPECT_EQ(RowsNaming(inPath), 0);
             EXPECT_FALSE(fs::exists(Product() / "User" / "MyBank" / "Lead"))
                 << "the bank's own preset goes";
         }},
    };
    int n = 0;
    for (const Row& row : rows)
        for (const Operation& operation : operations)
        {
            SCOPED_TRACE(std::string(row.mWhat) + ", " + operation.mWhat);
            const std::string key = InsertRow("Row " + std::to_string(++n), row.mPath);
            ASSERT_FALSE(key.empty());
            const auto kept = Kept();
            operation.mRun(key, row.mPath);

            EXPECT_EQ(Kept(), kept);
            EXPECT_TRUE(fs::is_regular_file(DatabasePath()));
            EXPECT_EQ(Db().queryText("PRAGMA quick_check"), "ok");
            // The row gone, and the bank's preset back for the next case.
            Db().executeBound("DELETE FROM Preset_Id WHERE key_id = ?", {std::stoll(key)});
            if (!fs::exists(Product() / "User" / "MyBank" / "Lead"))
            {
                WriteBankPreset("Lead", "MyBank", false, "Bass");
                b.UpdateDatabaseEntry(mRecords.back().mId, mRecords.back().mPath, false, true);
            }
        }
}

// A playlist entry's path comes from its row too: a save of a playlist preset writes through it
// only inside the root.
TEST_F(PresetDatabaseRootsTest, APlaylistEntryOutsideTheRootOffersNoPathToWriteTo)
{
    auto playlists = std::make_unique<::Talvesk::Test::FakePlaylists>();
    const std::string inside = MakeComparablePath(
        Product() / "Playlists" / "Live" / "Song" / "0123-4567-89ab-cdef" / "Lead", true);
    playlists->mItems = {{"Lead", false, inside},
                         {"Secret", false, MakeComparablePath(Outside() / "secret", true)},
                         {"Up", false, inside + "/../../../../../../../Elsewhere/secret"}};
    mController->SetPlaylists(std::move(playlists));
    EXPECT_EQ(mController->GetPlaylistEntryPath(0), inside);
    EXPECT_EQ(mController->GetPlaylistEntryPath(1), "");
    EXPECT_EQ(mController->GetPlaylistEntryPath(2), "");
}

// A database carried over from another presets root, copied beside it, moved, or moved and
// reached through a link from its old place: its rows follow the same files below this root
// (with what the user kept on them), one row per file, rows whose file this root lacks go, and a
// bank delete here leaves the other root's files alone.
TEST_F(PresetDatabaseRootsTest, ACarriedOverDatabaseFollowsThisRootsFiles)
{
    enum class ECarry
    {
        eCopied,
        eMoved,
        eMovedAndLinked,
    };
    struct Case
    {
        const char* mWhat;
        ECarry mCarry;
        // The rows of files this root lacks that go as rows of another root.
        size_t mDropped;
    };
    const std::vector<Case> cases = {
        {"copied", ECarry::eCopied, 1},
        {"moved", ECarry::eMoved, 1},
        {"moved and reached through a link from its old place", ECarry::eMovedAndLinked, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        ::Talvesk::Test::TempDir folder("kv-roots");
        const fs::path first = folder.Path() / "First" / "Presets";
        const fs::path second = folder.Path() / "Second" / "Presets";
        DatabaseTest::NullPresetManager manager;
        const auto write = [&](const std::string& inName)
        {
            PresetData preset;
            preset.mId = PresetDataId(inName, "MyBank");
            preset.mId.mInstrumentId = 68;
            preset.mId.mSoundDesigner = "Designer";
            const fs::path path = first / "Kelvane V" / "User" / "MyBank" / inName;
            fs::create_directories(path.parent_path());
            ASSERT_TRUE(PresetData::WritePresetFile(path.string(), preset));
        };
        write("Lead");
        write("Pad");
        write("Gone");
        {
            DatabaseTest::TestBrowserController controller((first / "db.db3").string(), manager);
            controller.Init(false);
            Database& db = controller.GetModel().GetDatabase();
            ASSERT_EQ(db.queryInt("SELECT COUNT(*) FROM Preset_Id"), 3);
            // Something the user keeps on a row and nowhere else.
            db.execute("UPDATE Preset_Id SET time_last_open = '1234', favorite = 1 WHERE name = "
                       "'Lead'");
        }
        fs::path opened = second;
        if (c.mCarry == ECarry::eCopied)
        {
            fs::create_directories(second.parent_path());
            fs::copy(first, second, fs::copy_options::recursive);
        }
        else
            fs::rename(first.parent_path(), second.parent_path());
        if (c.mCarry == ECarry::eMovedAndLinked)
        {
            fs::create_directory_symlink(second.parent_path(), first.parent_path());
            opened = first;
        }
        fs::remove(second / "Kelvane V" / "User" / "MyBank" / "Gone");
        const auto firstFiles = Snapshot(first);

        ::Talvesk::Test::LogCapture log("database warning\n");
        DatabaseTest::TestBrowserController controller((opened / "db.db3").string(), manager);
        controller.Init(false);
        Database& db = controller.GetModel().GetDatabase();
        const std::string root = MakeComparablePath(second, true);
        const auto paths = DatabaseTest::QueryRows(db, "SELECT file_path FROM Preset_Id");
        ASSERT_EQ(paths.size(), 2u);
        for (const auto& path : paths)
            EXPECT_EQ(path.at(0).rfind(root + "/Kelvane V/User/MyBank/", 0), 0u) << path.at(0);
        EXPECT_EQ(db.queryText("SELECT time_last_open FROM Preset_Id WHERE name = 'Lead'"), "1234");
        EXPECT_EQ(db.queryText("SELECT favorite FROM Preset_Id WHERE name = 'Lead'"), "1");
        EXPECT_EQ(controller.FindPresetFiles("Lead", "MyBank", 68).size(), 1u);
        EXPECT_EQ(log.Matching("dropped").size(), c.mDropped) << "the row of Gone";

        // A second start finds nothing to change: still one row per file.
        controller.Init(false);
        EXPECT_EQ(db.queryInt("SELECT COUNT(*) FROM Preset_Id"), 2);

        EXPECT_TRUE(controller.DeleteUserBank("MyBank"));
        EXPECT_FALSE(fs::exists(second / "Kelvane V" / "User" / "MyBank" / "Lead"));
        if (c.mCarry != ECarry::eMovedAndLinked)
        {
            EXPECT_EQ(Snapshot(first), firstFiles) << "the other root keeps every file";
        }
        EXPECT_EQ(db.queryInt("SELECT COUNT(*) FROM Preset_Id"), 0);
    }
}

// The population takes no file through a link that leaves the root: such a file gets no row,
// and a bank delete leaves it.
TEST_F(PresetDatabaseRootsTest, ALinkOutOfTheRootGetsNoRow)
{
    const auto kept = Kept();
    Open();
    EXPECT_EQ(RowsNaming(MakeComparablePath(Outside() / "secret", true)), 0);
    EXPECT_EQ(RowsNaming(MakeComparablePath(Product() / "User" / "MyBank" / "longlink", false)),
              0);
    EXPECT_EQ(Db().queryInt("SELECT COUNT(*) FROM Preset_Id"), 2);
    EXPECT_TRUE(mController->DeleteUserBank("MyBank"));
    EXPECT_EQ(Kept(), kept);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::BrowserTest
