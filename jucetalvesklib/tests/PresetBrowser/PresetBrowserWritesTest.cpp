// Writes of the browser on real preset files: the save-target checks and their messages, edits
// that rename and move a preset, deletes, user banks (create, copy into, rename, delete, the
// "Copy To Bank" menu and the "New bank" dialog); names that are no single path component and
// outside text in every place the queries take it.
#include <juce_gui_basics/juce_gui_basics.h>

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/tests/PresetBrowser/BrowserFixture.h"
#include "testsupport/db/NullBrowserController.h"
#include "testsupport/widgets/FakeMessagePopup.h"

namespace Talvesk::JuceTalveskLib::BrowserTest
{
namespace
{
using namespace std::string_literals;

// The refusal texts are compared in full with the message the checks return, so a changed word,
// line break or full stop in the product's text fails these tests.
constexpr const char* kExisting =
    "You are trying to update to an existing preset.\nOperation not permitted.";
constexpr const char* kMultipleExisting = "You are trying to move a multiple selection, but one "
                                          "of the preset is already existing.\nOperation not "
                                          "permitted.";
// Expected when a user preset is saved in sound design under the name and bank of a factory
// preset, as with Warm in Pads below.
constexpr const char* kUserOverFactory =
    "You are trying to save a modified USER preset under a FACTORY preset with the SAME PRESET "
    "and BANK name.\nOperation not permitted.";
constexpr const char* kBankNotAllowed = "This bank name is not allowed.";
constexpr const char* kPresetNotAllowed = "This preset name is not allowed.";

// Each test starts from seven preset files in user and factory banks, a database filled from them,
// and fakes for the view, the manager and the playlists. The helpers look at a result from three
// sides: the files on disk, the database rows, and the preset data read back from a file. A test
// has to compare more than one of them to see a write that stops halfway.
class PresetBrowserWritesTest : public BrowserFixture
{
protected:
    // The presets are written before Open(), which fills the database from the files it finds. A
    // file written later has no row until a test enters it with UpdateDatabaseEntry or calls
    // Open() again.
    void SetUp() override
    {
        // Seven presets in all, a number the later counts rely on: one more preset here changes
        // the expected 7 in the counting, clearing and deleting tests. Beta is in both Mine and
        // Other so that moves and copies have a name to collide with.
        Write("Alpha", "Mine", false);
        Write("Beta", "Mine", false);
        Write("Gamma", "Other", false);
        Write("Beta", "Other", false);
        Write("Warm", "Pads", true);
        Write("Init", "Factory", true);
        // A factory bank of the same name as a user bank.
        Write("Keep", "Mine", true);
        Open();
        AttachView();
        // The raw pointer is taken before the move, because the controller owns the fake
        // afterwards. mPlaylists only looks at it and must not be used once the controller has let
        // it go.
        auto playlists = std::make_unique<::Talvesk::Test::FakePlaylists>();
        mPlaylists = playlists.get();
        mController->SetPlaylists(std::move(playlists));
        mController->SetPacksImageFolder(Images().string());
        mManager.SetPresetBrowserController(
            std::make_unique<::Talvesk::Test::NullBrowserController>(DatabasePath()));
        // Alpha in Mine is the preset being edited unless a test makes another one current.
        MakeCurrent("Alpha", "Mine");
    }
    void Write(const std::string& inName, const std::string& inBank, bool inFactory)
    {
        // The comment text carries the preset's own name, so a copy can be traced to its source:
        // the copied Gamma must still say "by Gamma".
        WriteBankPreset(inName, inBank, inFactory, "Bass", {}, "by " + inName);
    }
    // Takes the bank first and the name second, the reverse of Write, Info and MakeCurrent.
    // File("Mine", "Alpha") gives "Kelvane V/User/Mine/Alpha" below Root(), and an empty name
    // gives the bank's folder itself. It only builds the path; nothing is checked or created.
    fs::path File(const std::string& inBank, const std::string& inName,
                  bool inFactory = false) const
    {
        return Root() / "Kelvane V" / (inFactory ? "Factory" : "User") / inBank / inName;
    }
    fs::path Images() const { return mFolder.Path() / "images"; }
    // Looks the file up by its comparable path, the form in which the rows store paths. The tests
    // pass the result to std::stoll, which throws on an empty text, so that use needs a file the
    // database knows.
    std::string Key(const fs::path& inFile)
    {
        return mController->GetModel().GetPresetKeyFromPath(MakeComparablePath(inFile, true));
    }
    // Reads the row again on each call, so a test sees what was really stored and not the edit it
    // passed in.
    PresetSaveInfo Stored(const std::string& inKey)
    {
        return LoadPresetSaveInfo(mController->GetModel().GetDatabase(), {inKey});
    }
    void MakeCurrent(const std::string& inName, const std::string& inBank)
    {
        PresetData current;
        current.mId = PresetDataId(inName, inBank);
        current.mId.mInstrumentId = 68;
        mManager.MakeCurrent(current, File(inBank, inName).string());
    }
    // Builds a save target or source by hand, without a file path. The keys are left empty for a
    // single preset and hold the presets' database keys for a multiple selection.
    static PresetSaveInfo Info(const std::string& inName, const std::string& inBank,
                               std::vector<std::string> inKeys = {}, bool inFactory = false)
    {
        PresetSaveInfo info;
        info.mName = inName;
        info.mBankName = inBank;
        info.mInstrumentKey = "68";
        info.mKeys = std::move(inKeys);
        info.mIsFactory = inFactory;
        return info;
    }
    // Every file below the test's folder but the database, with its content.
    std::map<std::string, std::string> Snapshot() const
    {
        // Keyed by path, so two snapshots compare equal whatever order the directory iterator
        // returns the entries in.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(mFolder.Path()))
        {
            const std::string name = entry.path().filename().string();
            // A test for the start of the name, so files SQLite puts beside the database, such as
            // db.db3-journal, are left out too. Their content may change without any preset
            // changing.
            if (name.rfind("db.db3", 0) == 0)
                continue;
            // Folders are entries as well, so a refused operation that leaves an empty bank folder
            // behind makes the snapshots differ.
            std::string content = "<folder>";
            if (entry.is_regular_file())
            {
                // Binary mode keeps the bytes as they are; text mode would translate line ends on
                // Windows.
                std::ifstream in(entry.path(), std::ios::binary);
                content.assign(std::istreambuf_iterator<char>(in), {});
            }
            files[entry.path().string()] = content;
        }
        return files;
    }
    // The stored name, bank and path of every preset.
    std::vector<std::string> Rows()
    {
        // One line per preset, such as "Alpha|Mine|0|" followed by the path, for comparison before
        // and after a call. The order by key keeps it stable. Packs without presets do not show up
        // because of the inner join, and neither do tags, comments or opening times.
        std::vector<std::string> rows;
        mController->GetModel().GetDatabase().execute(
            "SELECT pi.name, p.name, p.factory, pi.file_path FROM Preset_Id pi INNER JOIN Packs p "
            "ON p.key_id = pi.pack ORDER BY pi.key_id",
            [&](int, char** inValues, char**)
            {
                rows.push_back(std::string(inValues[0]) + "|" + inValues[1] + "|" + inValues[2] +
                               "|" + inValues[3]);
                // Zero asks for the next row; another value would end the query early, as with the
                // callback of sqlite3_exec.
                return 0;
            });
        return rows;
    }
    // Makes a plain file that is no valid preset and is unknown to the database. Missing parent
    // folders are created, and an existing file is overwritten.
    static void Touch(const fs::path& inFile, const std::string& inContent = "x")
    {
        fs::create_directories(inFile.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the content is on
        // disk before the next check reads it.
        std::ofstream(inFile, std::ios::binary) << inContent;
    }
    // Sorted here, so the tests do not depend on the order in which the controller returns the
    // banks.
    std::vector<std::string> UserBanks()
    {
        std::vector<std::string> names = mController->GetBankNamesByOrigin(1);
        std::sort(names.begin(), names.end());
        return names;
    }

    ::Talvesk::Test::FakePlaylists* mPlaylists = nullptr;
};

// Runs the check alone, without saving. Each case pairs a target with the source it comes from,
// since several rules apply only where the two differ.
TEST_F(PresetBrowserWritesTest, SaveTargetChecks)
{
    // Files no row knows (written after the population).
    Touch(File("Stray", "Ghost"));
    // The same unknown name as in Stray, but in the bank of the current preset. The cases below
    // expect Stray/Ghost to be refused and Mine/Ghost to be allowed.
    Touch(File("Mine", "Ghost"));
    // Third has this file but no row, so a selection holding Alpha can only be stopped there by
    // looking at the disk.
    Touch(File("Third", "Alpha"));
    const std::string alpha = Key(File("Mine", "Alpha"));
    const std::string beta = Key(File("Mine", "Beta"));
    struct Case
    {
        const char* mWhat;
        bool mSoundDesign;
        bool mMultiple;
        // The target is what the user asks for, the source what the preset or the selection is
        // now. A bank or name equal in both is not checked again, which is why " Odd" and "Alpha "
        // pass when unchanged.
        PresetSaveInfo mTarget;
        PresetSaveInfo mSource;
        bool mAllowed;
        // Compared only for refused cases; an allowed one must leave the caller's text alone.
        std::string mMessage;
    };
    const PresetSaveInfo mineAlpha = Info("Alpha", "Mine");
    // A selection has no single name: its presets are known by their keys. Moved to Other it
    // collides through Beta, moved to Third through the file Alpha, and in Fresh neither name is
    // taken.
    const PresetSaveInfo selection = Info("", "Mine", {alpha, beta});
    // The bank and name rules are tried with the free name "New" or a plain bank, so that just the
    // rule in question can refuse the case. The s suffix on the text with a NUL keeps all three
    // characters; a plain literal would be cut to "a".
    const std::vector<Case> cases = {
        {"the factory bank", false, false, Info("New", "Factory"), mineAlpha, false,
         kBankNotAllowed},
        {"the factory bank in sound design", true, false, Info("New", "Factory"), mineAlpha, true,
         ""},
        {"a bank with a leading space", false, false, Info("New", " Lead"), mineAlpha, false,
         "bank name cannot start or end with a space."},
        {"a bank of two folders", false, false, Info("New", "a/b"), mineAlpha, false,
         kBankNotAllowed},
        {"a bank with a NUL", false, false, Info("New", "a\0b"s), mineAlpha, false,
         kBankNotAllowed},
        {"the source's bank skips the bank rules", false, false, Info("New", " Odd"),
         Info("Alpha", " Odd"), true, ""},
        {"a name ending in a dot", false, false, Info("New.", "Mine"), mineAlpha, false,
         "preset name cannot start or end with a dot."},
        {"a name of two folders", false, false, Info("a/x", "Mine"), mineAlpha, false,
         kPresetNotAllowed},
        {"a reserved name", false, false, Info("CON", "Mine"), mineAlpha, false,
         "preset name cannot be used because it's reserved by the system."},
        {"an unchanged name skips the name rules", false, false, Info("Alpha ", "Mine"),
         Info("Alpha ", "Mine"), true, ""},
        {"another preset of the bank", false, false, Info("Beta", "Mine"), mineAlpha, false,
         kExisting},
        {"the current preset itself", false, false, Info("Alpha", "Mine"), mineAlpha, true, ""},
        {"a user preset over a factory one", true, false, Info("Warm", "Pads"), mineAlpha, false,
         kUserOverFactory},
        {"an unknown file in another bank", false, false, Info("Ghost", "Stray"), mineAlpha, false,
         kExisting},
        {"an unknown file in the current preset's bank", false, false, Info("Ghost", "Mine"),
         mineAlpha, true, ""},
        {"a selection to the placeholder bank", false, true, Info("", "Multiple Selection"),
         selection, true, ""},
        {"a selection to its own bank", false, true, Info("", "Mine"), selection, true, ""},
        {"a selection of no presets", false, true, Info("", "Other"), Info("", "Mine"), true, ""},
        {"a selection onto a preset of the database", false, true, Info("", "Other"), selection,
         false, kMultipleExisting},
        {"a selection onto a file", false, true, Info("", "Third"), selection, false,
         kMultipleExisting},
        {"a selection to a free bank", false, true, Info("", "Fresh"), selection, true, ""},
        {"a selection to a bank of two folders", false, true, Info("", "a/b"), selection, false,
         kBankNotAllowed},
        {"a new bank named as the shared libraries' folder", false, false, Info("New", "x64"),
         mineAlpha, false, kBankNotAllowed},
        {"a new bank named as the product's shared folder", false, false,
         Info("New", "kelvane v"), mineAlpha, false, kBankNotAllowed},
        {"a selection to a new bank named as the controllers' folder", false, true,
         Info("", "Controllers"), selection, false, kBankNotAllowed},
        {"a bank of a reserved name made before", false, false, Info("New", "images"),
         mineAlpha, true, ""},
    };
    // A bank of a reserved name from before the rule: still a bank.
    Write("Old", "images", false);
    // Enters the file just written in the database, which makes "images" a bank the program
    // already knows. Without this row the last case would be a new bank of a reserved name and
    // would be refused like "x64".
    mController->UpdateDatabaseEntry(mRecords.back().mId, mRecords.back().mPath, false, true);
    for (const Case& c : cases)
    {
        // CheckPresetSaveTarget has no argument for sound design or for a multiple selection, so
        // both are set where the controller finds them: in the manager and in the list's selected
        // rows.
        mManager.mSoundDesign = c.mSoundDesign;
        mView.mList.mSelection = c.mMultiple ? std::vector<int32_t>{0, 1} : std::vector<int32_t>{0};
        // A marker that shows whether the message was written. An allowed target must leave it, so
        // a caller can keep its own text.
        std::string message = "untouched";
        EXPECT_EQ(mController->CheckPresetSaveTarget(c.mTarget, c.mSource, message), c.mAllowed)
            << c.mWhat;
        EXPECT_EQ(message, c.mAllowed ? "untouched" : c.mMessage) << c.mWhat;
    }
}

// The target of a save: a factory preset or one without name or bank needs a "save as"; the
// request's part follows the instrument; the event names the preset.
TEST_F(PresetBrowserWritesTest, PreparingASave)
{
    Controller& b = *mController;
    struct Case
    {
        const char* mWhat;
        std::string mName;
        std::string mBank;
        bool mFactory;
        bool mSoundDesign;
        // Given to the call and changed by it: the case that passes 2 gets 0 back, yet its event
        // still says "Save As Part". The event therefore depends on the part asked for, not on the
        // one returned.
        int32_t mPart;
        bool mNeedsSaveAs;
        std::string mEvent;
    };
    // Warm in Pads appears twice with only sound design changed: a factory preset needs another
    // name outside it and may be saved in place within it.
    const std::vector<Case> cases = {
        {"a user preset", "Alpha", "Mine", false, false, 0, false, "Save As"},
        {"a part of a user preset", "Alpha", "Mine", false, false, 2, false, "Save As Part"},
        {"a factory preset", "Warm", "Pads", true, false, 0, true, "Save As"},
        {"a factory preset in sound design", "Warm", "Pads", true, true, 0, false, "Save As"},
        {"no bank", "Alpha", "", false, false, 0, true, "Save As"},
        {"no name", "", "Mine", false, false, 0, true, "Save As"},
    };
    for (const Case& c : cases)
    {
        PresetData current;
        current.mId = PresetDataId(c.mName, c.mBank);
        current.mId.mInstrumentId = 68;
        current.mId.mIsFactory = c.mFactory;
        mManager.MakeCurrent(current, "");
        mManager.mSoundDesign = c.mSoundDesign;
        // Cleared after MakeCurrent and before the call, so the single event expected below can
        // only come from PrepareSaveTarget.
        mManager.mEvents.clear();
        int32_t part = c.mPart;
        bool needsSaveAs = false;
        // The target keeps the current name and bank even when a "save as" is needed; needsSaveAs
        // is the only sign of it, so a caller must read it before saving.
        const PresetDataId target = b.PrepareSaveTarget(part, needsSaveAs);
        EXPECT_EQ(target.mName, c.mName) << c.mWhat;
        EXPECT_EQ(target.mPack, c.mBank) << c.mWhat;
        EXPECT_EQ(part, 0) << c.mWhat;
        EXPECT_EQ(needsSaveAs, c.mNeedsSaveAs) << c.mWhat;
        // Stops the test on a wrong count, because the next line reads the first element.
        ASSERT_EQ(mManager.mEvents.size(), 1u) << c.mWhat;
        EXPECT_EQ(mManager.mEvents[0], "Preset/" + c.mEvent + "/" + current.mId.ToJson().dump())
            << c.mWhat;
    }

    // The save goes to the toolbar, as a whole preset.
    b.SaveCurrentPreset(1);
    // The first number is the argument of SaveCurrentPreset, the second the part, 0 for the whole
    // preset.
    EXPECT_EQ(mToolbar.mSaves, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}}));

    // A name or bank that is no single file name is never saved.
    for (const PresetDataId& id : {PresetDataId("a/b", "Mine"), PresetDataId("New", "../Out"),
                                   PresetDataId("..", "Mine"), PresetDataId("New", "")})
    {
        // Compared with the state afterwards to show that the refused save left no file and no
        // folder, inside the preset folder or beside it.
        const auto files = Snapshot();
        EXPECT_FALSE(b.SaveEditedPreset(id, 0)) << id.mName << " " << id.mPack;
        EXPECT_EQ(Snapshot(), files) << id.mName << " " << id.mPack;
    }
}

// Runs several independent controller calls on one fixture. None of them adds or removes a preset,
// so the count of seven still holds at the end.
TEST_F(PresetBrowserWritesTest, SmallOperations)
{
    Controller& b = *mController;
    Database& database = b.GetModel().GetDatabase();
    // A preset never opened has a null time. COALESCE turns it into an empty text, so the callback
    // gets a string for each row.
    const auto opened = [&]
    {
        std::vector<std::string> times;
        database.execute("SELECT COALESCE(time_last_open, '') FROM Preset_Id ORDER BY key_id",
                         &CollectFirstColumnCallback, &times);
        return times;
    };
    // The time of the last opening: written for a known preset only.
    const auto before = opened();
    // A path in a real bank but without a row: the update must match no preset and leave all the
    // times as they were.
    b.UpdateTimeLastOpen((Root() / "Kelvane V" / "User" / "Mine" / "Nope").string());
    EXPECT_EQ(opened(), before);
    // The clock is read on both sides of the call, so the stored time can be checked as a range. A
    // comparison with one reading would fail whenever the second changes in between.
    const int64_t start = NowSeconds();
    b.UpdateTimeLastOpen(File("Mine", "Alpha").string());
    const int64_t end = NowSeconds();
    const int64_t written =
        database.queryInt(SqlStatement("SELECT time_last_open FROM Preset_Id WHERE key_id = ")
                              .Bind(std::stoll(Key(File("Mine", "Alpha")))));
    EXPECT_GE(written, start);
    EXPECT_LE(written, end);

    EXPECT_EQ(b.CountAllPresets(), 7);
    EXPECT_EQ(b.CountInstrumentPresets(), 7);
    EXPECT_EQ(b.GetDefaultPresetName(), "Default");
    // The path is built from the default name, not found on disk: the fixture writes no preset
    // called "Default". Both sides are normalised so that separators and dots do not matter.
    EXPECT_EQ(fs::path(b.GetDefaultPresetPath()).lexically_normal(),
              (Root() / "Kelvane V" / "Factory" / "Factory" / "Default").lexically_normal());

    // The wildcard of the toolbar's extensions.
    const struct
    {
        // The wildcard joins the two patterns with a semicolon only when both are there: "kvp" and
        // "bak" give "*.kvp;*.bak".
        const char* mExtension;
        const char* mBackup;
        const char* mWildcard;
    } wildcards[] = {
        {"kvp", "bak", "*.kvp;*.bak"}, {"kvp", "", "*.kvp"}, {"", "bak", "*.bak"}, {"", "", ""}};
    for (const auto& c : wildcards)
    {
        b.SetPresetFileExtensions(c.mExtension, c.mBackup);
        EXPECT_EQ(b.GetPresetFileWildcard(), c.mWildcard);
    }

    // An unknown variation: no key, and a refresh only when the name changed.
    const int32_t updates = mView.mList.mRowUpdates;
    // The name is kept although it is unknown, with key 0 beside it. A key of 0 therefore does not
    // mean that no variation name is set.
    b.SelectVariation("No Such Variation");
    EXPECT_EQ(b.GetCurrentVariationName(), "No Such Variation");
    EXPECT_EQ(b.GetCurrentVariationKey(), 0);
    EXPECT_GT(mView.mList.mRowUpdates, updates);
    // Taken after the first call, so the second, with the same name, is measured alone and must
    // add no refresh.
    const int32_t afterChange = mView.mList.mRowUpdates;
    b.SelectVariation("No Such Variation");
    EXPECT_EQ(mView.mList.mRowUpdates, afterChange);
    b.SelectVariation("");
    EXPECT_EQ(b.GetCurrentVariationKey(), 0);

    // Clearing: search text and every column, the view's search box and state.
    b.GetModel().SetSearchText("alp");
    // Text and two columns are set together, so a clear that forgets one of them leaves a filter
    // behind and the final count of seven fails.
    b.GetBanksColumn().SetSelectedItems({"Mine"}, false);
    b.GetTypesColumn().SetSelectedItems({"Bass"}, false);
    const int32_t clears = mView.mSearchClears;
    b.ClearSearchAndFilters(true);
    EXPECT_TRUE(b.GetModel().GetSearchText().empty());
    EXPECT_TRUE(b.GetBanksColumn().GetSelectedItems().empty());
    EXPECT_TRUE(b.GetTypesColumn().GetSelectedItems().empty());
    // Exactly one more than before: the view's search box is cleared once per call, not once for
    // each column.
    EXPECT_EQ(mView.mSearchClears, clears + 1);
    EXPECT_FALSE(mView.mSearchState);
    EXPECT_EQ(b.GetModel().GetResults().size(), 7u);
}

// A rename renames the file and its row and the tag files follow it; a move leaves nothing in
// the old bank and creates the new bank's folder.
TEST_F(PresetBrowserWritesTest, RenameThenMoveAPreset)
{
    Controller& b = *mController;
    const fs::path old = File("Mine", "Alpha");
    // The key is taken once and used to the end. A rename and a move update the same row, so tags
    // linked to the key stay with the preset.
    const std::string key = Key(old);
    b.GetModel().InsertTag("Live", "Live", 0, true, "");
    // Links the tag directly in the table. Without a link there would be no tag file to follow the
    // preset and mTagPathChanges would stay empty.
    b.GetModel().GetDatabase().execute(
        SqlStatement("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (")
            .Bind(std::stoll(key))
        << ", (SELECT key_id FROM Tags_V2 WHERE name = 'Live'), '0')");
    // Makes Alpha's path the model's current one, so the test can see it change with the rename. A
    // current path left at the old name would point to a file that is gone.
    b.GetModel().SetCurrentPreset(b.GetModel().GetResults().front(), MakeComparablePath(old, true),
                                  0);

    // The edit starts from the stored values and changes two of them, so the rest of the preset is
    // written back unchanged.
    PresetSaveInfo edit = Stored(key);
    edit.mName = "Alpha Two";
    edit.mComment = "renamed";
    ASSERT_TRUE(b.UpdatePresetFromInfo(edit, key, false));
    const fs::path renamed = File("Mine", "Alpha Two");
    EXPECT_FALSE(fs::exists(old));
    ASSERT_TRUE(fs::exists(renamed));
    PresetSaveInfo stored = Stored(key);
    EXPECT_EQ(stored.mName, "Alpha Two");
    EXPECT_EQ(stored.mComment, "renamed");
    EXPECT_EQ(stored.mFilePath, MakeComparablePath(renamed, true));
    EXPECT_EQ(b.GetModel().GetCurrentPath(), MakeComparablePath(renamed, true));
    ASSERT_EQ(mPlaylists->mTagPathChanges.size(), 1u);
    // The fake notes each change as "tag: old path -> new path", both in comparable form, the form
    // the rows use.
    EXPECT_EQ(mPlaylists->mTagPathChanges[0], "Live: " + MakeComparablePath(old, true) + " -> " +
                                                  MakeComparablePath(renamed, true));

    // Read again because the rename changed the name and path in the row. The earlier copy would
    // carry the old ones into the move.
    edit = Stored(key);
    edit.mBankName = "Third";
    ASSERT_TRUE(b.UpdatePresetFromInfo(edit, key, false));
    const fs::path moved = File("Third", "Alpha Two");
    EXPECT_FALSE(fs::exists(renamed));
    ASSERT_TRUE(fs::exists(moved));
    EXPECT_EQ(Stored(key).mBankName, "Third");
    EXPECT_EQ(Stored(key).mFilePath, MakeComparablePath(moved, true));
    PresetData read;
    // Reads the moved file itself, since the rows could be right while the file still names its
    // old bank. A later fill of the database takes its data from the files.
    ASSERT_TRUE(PresetData::ReadPresetFile(moved.string(), read, 0));
    EXPECT_EQ(read.mId.mName, "Alpha Two");
    EXPECT_EQ(read.mId.mPack, "Third");
    EXPECT_EQ(read.mId.mComment, "renamed");
    // Two in total: one entry from the rename and one from the move, each starting at the path
    // where the previous one ended.
    ASSERT_EQ(mPlaylists->mTagPathChanges.size(), 2u);
    EXPECT_EQ(mPlaylists->mTagPathChanges[1], "Live: " + MakeComparablePath(renamed, true) +
                                                  " -> " + MakeComparablePath(moved, true));

    // The name the file already has: nothing is renamed and the row keeps it.
    edit = Stored(key);
    edit.mName = "Alpha Two";
    ASSERT_TRUE(b.UpdatePresetFromInfo(edit, key, false));
    EXPECT_TRUE(fs::exists(moved));
    EXPECT_EQ(Stored(key).mName, "Alpha Two");
}

// Every refused edit leaves every file and every row as it was: another preset's file is
// never replaced, and no name or bank leads outside its folder.
TEST_F(PresetBrowserWritesTest, RefusedEditsChangeNothing)
{
    const std::string alpha = Key(File("Mine", "Alpha"));
    const std::string beta = Key(File("Mine", "Beta"));
    const std::string gamma = Key(File("Other", "Gamma"));
    struct Case
    {
        const char* mWhat;
        std::string mKey;
        std::string mName;
        std::string mBank;
    };
    // The first three aim at files that exist: Alpha renamed to Beta meets Mine/Beta, Beta moved
    // to Other meets Other/Beta, and Alpha as Gamma in Other meets Other/Gamma. The last one shows
    // that "12x" is refused and not read as key 12.
    const std::vector<Case> cases = {
        {"a rename onto another preset", alpha, "Beta", ""},
        {"a move onto another preset", beta, "", "Other"},
        {"a rename and move onto another preset", alpha, "Gamma", "Other"},
        {"a name of two folders", alpha, "a/b", ""},
        {"a name leaving its folder", alpha, "../../Escape", ""},
        {"the parent folder", alpha, "..", ""},
        {"the root", alpha, "/", ""},
        {"a name with a NUL", alpha, "x\0y"s, ""},
        {"a bank leaving the root", alpha, "", "../../../Out"},
        {"a bank of two folders", alpha, "", "a/b"},
        {"a key that is no number", "12x", "New", ""},
    };
    for (const Case& c : cases)
    {
        // Taken anew for each case, so a case that does change something is reported once and does
        // not fail the ones after it.
        const auto files = Snapshot();
        const auto rows = Rows();
        PresetSaveInfo edit = Stored(c.mKey);
        edit.mName = c.mName;
        edit.mBankName = c.mBank;
        std::string message;
        EXPECT_FALSE(mController->UpdatePresetFromInfo(edit, c.mKey, false, &message)) << c.mWhat;
        EXPECT_EQ(Snapshot(), files) << c.mWhat;
        EXPECT_EQ(Rows(), rows) << c.mWhat;
    }
    // A file deleted outside the program.
    fs::remove(File("Other", "Gamma"));
    // Taken after the file is gone. The row is still there, and a failed rename must neither
    // remove it nor give it the new name.
    const auto rows = Rows();
    PresetSaveInfo edit = Stored(gamma);
    edit.mName = "Delta";
    EXPECT_FALSE(mController->UpdatePresetFromInfo(edit, gamma, false));
    EXPECT_FALSE(fs::exists(File("Other", "Delta")));
    EXPECT_EQ(Rows(), rows);
}

// Deletes first the last row and then all the others, the two ends where the next selection cannot
// simply stay at the same index.
TEST_F(PresetBrowserWritesTest, DeletingSelectedRowsMovesTheSelection)
{
    Controller& b = *mController;
    PresetBrowserModel& model = b.GetModel();
    b.RefreshPresetList(true, true);
    // A copy, not a reference: the deletes change the model's results, and the old paths are
    // needed for the checks at the end.
    const std::vector<PresetRow> before = model.GetResults();
    ASSERT_EQ(before.size(), 7u);
    const int32_t last = 6;
    model.SetCurrentPreset(before[6], before[6].mFilePath, last);
    // Row 6 is the last of seven. After the delete index 6 no longer exists, so the selection has
    // to step back to 5, the row before it, and that preset is loaded.
    model.GetSelection() = {last};
    b.DeleteSelectedPresets();
    EXPECT_FALSE(fs::exists(before[6].mFilePath));
    ASSERT_EQ(model.GetResults().size(), 6u);
    // An unknown path may give an empty key or "0"; both count as no row.
    EXPECT_TRUE(model.GetPresetKeyFromPath(before[6].mFilePath).empty() ||
                model.GetPresetKeyFromPath(before[6].mFilePath) == "0");
    EXPECT_EQ(mView.mList.mSelection, (std::vector<int32_t>{5}));
    ASSERT_FALSE(mManager.mLoads.empty());
    EXPECT_EQ(MakeComparablePath(mManager.mLoads.back(), true), before[5].mFilePath);

    // Every row: no selection is left and nothing is loaded.
    const size_t loads = mManager.mLoads.size();
    model.GetSelection() = {0, 1, 2, 3, 4, 5};
    b.DeleteSelectedPresets();
    EXPECT_TRUE(model.GetResults().empty());
    EXPECT_EQ(mManager.mLoads.size(), loads);
    for (const PresetRow& row : before)
        EXPECT_FALSE(fs::exists(row.mFilePath)) << row.mFilePath;
}

TEST_F(PresetBrowserWritesTest, NewBanksAndCopiesIntoBanks)
{
    Controller& b = *mController;
    // Names the dialog refuses, with the message it shows; nothing is created.
    const struct
    {
        // A std::string and not a char pointer, because one name holds a NUL: "a\0b"s has three
        // characters, and through a pointer it would end after the "a" and become a valid name.
        std::string mName;
        std::string mMessage;
    } refused[] = {
        {"", "bank name cannot be empty."},
        {" Lead", "bank name cannot start or end with a space."},
        {"Lead.", "bank name cannot start or end with a dot."},
        {"..", "bank name cannot start or end with a dot."},
        {"NUL", "bank name cannot be used because it's reserved by the system."},
        {"a/b", kBankNotAllowed},
        {"a\0b"s, kBankNotAllowed},
        // Folders the products keep in the maker's shared folder.
        {"controllers", kBankNotAllowed},
        {"X64", kBankNotAllowed},
        {"images", kBankNotAllowed},
        {"Kelvane V", kBankNotAllowed},
        {"Solvarra", kBankNotAllowed},
    };
    // Each case gets its own popup, so mShown cannot be left over from the case before. The real
    // preset passed along would show up in the snapshot if the copy ran before the name was
    // checked.
    for (const auto& c : refused)
    {
        const auto files = Snapshot();
        ::Talvesk::Test::FakeMessagePopup popup;
        EXPECT_FALSE(b.CreateBankFromDialog(c.mName, {File("Mine", "Alpha").string()}, &popup))
            << c.mName;
        EXPECT_TRUE(popup.mShown) << c.mName;
        EXPECT_EQ(popup.mType, Widgets::IMessagePopup::kError) << c.mName;
        EXPECT_EQ(popup.mMessage, c.mMessage) << c.mName;
        EXPECT_EQ(Snapshot(), files) << c.mName;
    }
    // The snapshot leaves out the database, so the bank rows are checked on their own.
    EXPECT_EQ(UserBanks(), (std::vector<std::string>{"Mine", "Other"}));

    // A new bank: its folder, its row, and the copies in it.
    ::Talvesk::Test::FakeMessagePopup popup;
    // Brackets and a space inside the name are allowed; only the ends of the name and characters
    // that split a path are restricted.
    EXPECT_TRUE(b.CreateBankFromDialog(
        "Fresh (1)", {File("Mine", "Alpha").string(), File("Other", "Gamma").string()}, &popup));
    EXPECT_FALSE(popup.mShown);
    EXPECT_EQ(UserBanks(), (std::vector<std::string>{"Fresh (1)", "Mine", "Other"}));
    PresetData copy;
    ASSERT_TRUE(PresetData::ReadPresetFile(File("Fresh (1)", "Gamma").string(), copy, 0));
    // The copy is written with the new bank's name inside it, while the rest, such as the comment,
    // comes from the source. A plain file copy would still say "Other".
    EXPECT_EQ(copy.mId.mPack, "Fresh (1)");
    EXPECT_EQ(copy.mId.mComment, "by Gamma");
    EXPECT_FALSE(Key(File("Fresh (1)", "Alpha")).empty());

    // An existing user bank: the names it already has are skipped, its files stay.
    const auto mineBeta = Snapshot().at(File("Mine", "Beta").string());
    // Returns true for a bank that already exists, also when some names are skipped. Beta is taken
    // in Mine and stays byte for byte; Gamma is free and is copied.
    EXPECT_TRUE(b.CreateBankFromDialog(
        "Mine", {File("Other", "Beta").string(), File("Other", "Gamma").string()}, &popup));
    EXPECT_EQ(Snapshot().at(File("Mine", "Beta").string()), mineBeta);
    EXPECT_TRUE(fs::exists(File("Mine", "Gamma")));

    // A bank that is no user bank takes the copies as factory presets.
    b.CopyPresetsToBank("Pads", {File("Mine", "Alpha").string()});
    EXPECT_TRUE(fs::exists(File("Pads", "Alpha", true)));
    EXPECT_FALSE(fs::exists(File("Pads", "Alpha", false)));

    // An existing folder is no new bank; a file in its place is an error.
    std::string folder;
    // The two failures differ: an existing bank returns false, while a folder that cannot be
    // created throws, so callers must be ready for both.
    EXPECT_FALSE(b.CreateUserBank("Mine", folder));
    Touch(Root() / "Kelvane V" / "User" / "Blocked");
    EXPECT_THROW(b.CreateUserBank("Blocked", folder), std::runtime_error);

    // The menu: the user banks, then "+ New Bank"; an item copies the selection.
    const MenuSection section =
        b.GetCopyToBankMenuSection({File("Mine", "Beta").string()}, &popup, nullptr);
    EXPECT_TRUE(section.mTitle.empty());
    EXPECT_TRUE(section.mItems.empty());
    ASSERT_EQ(section.mSubMenus.count("Copy To Bank"), 1u);
    const std::vector<MenuSectionItem>& items = section.mSubMenus.at("Copy To Bank");
    std::vector<std::string> texts;
    for (const MenuSectionItem& item : items)
        texts.push_back(item.mText);
    ASSERT_FALSE(texts.empty());
    // The entry for a new bank must be last. It is then taken off, so the bank names can be sorted
    // and compared without depending on the menu's order.
    EXPECT_EQ(texts.back(), "+ New Bank");
    texts.pop_back();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"Fresh (1)", "Mine", "Other"}));
    // Runs the item's action as a click would. Beta is the one selected preset and was not among
    // the earlier copies into this bank, so its file proves the copy.
    for (const MenuSectionItem& item : items)
        if (item.mText == "Fresh (1)")
            item.mAction();
    EXPECT_TRUE(fs::exists(File("Fresh (1)", "Beta")));
}

// A rename moves the bank's folder with every file in it, its rows and its image; factory rows
// of the same name stay; refused renames change nothing.
TEST_F(PresetBrowserWritesTest, RenamingAUserBank)
{
    Controller& b = *mController;
    // A file the database does not know. It must travel with the folder, which a rename done
    // preset by preset would miss.
    Touch(File("Mine", "notes.txt"), "mine");
    Touch(Images() / "Mine.png", "png");
    // Creates the folder Taken without a row, so the rename of Other to it can be refused only by
    // what is on disk.
    Touch(Root() / "Kelvane V" / "User" / "Taken" / "x");
    const std::string alpha = Key(File("Mine", "Alpha"));
    const std::string keep = Key(File("Mine", "Keep", true));

    // The old name has to be an existing user bank, and the new one must be free both as a bank
    // and as a folder, be a single folder name and not be reserved.
    const struct
    {
        const char* mOld;
        const char* mNew;
    } refused[] = {{"Factory", "X"},       {"Solvarra Factory", "X"}, {"Pads", "X"},
                   {"Nope", "X"},          {"Mine", "Other"},         {"Other", "Taken"},
                   {"Other", "../../Out"}, {"Other", "a/b"},  {"Other", "controllers"},
                   {"Other", "Kelvane V"}};
    for (const auto& c : refused)
    {
        const auto files = Snapshot();
        const auto rows = Rows();
        EXPECT_FALSE(b.RenameUserBank(c.mOld, c.mNew)) << c.mOld << " " << c.mNew;
        EXPECT_EQ(Snapshot(), files) << c.mOld << " " << c.mNew;
        EXPECT_EQ(Rows(), rows) << c.mOld << " " << c.mNew;
    }

    ASSERT_TRUE(b.RenameUserBank("Mine", "Renamed"));
    // The empty name gives the user folder of the bank. The factory folder of the same name is
    // another path and is checked at the end.
    EXPECT_FALSE(fs::exists(File("Mine", "")));
    for (const char* name : {"Alpha", "Beta"})
    {
        EXPECT_TRUE(fs::exists(File("Renamed", name))) << name;
        PresetData read;
        ASSERT_TRUE(PresetData::ReadPresetFile(File("Renamed", name).string(), read, 0));
        // The bank's name is stored in each preset file too, so moving the folder alone would
        // leave "Mine" in them.
        EXPECT_EQ(read.mId.mPack, "Renamed");
    }
    std::ifstream notes(File("Renamed", "notes.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "mine");
    EXPECT_TRUE(fs::exists(Images() / "Renamed.png"));
    EXPECT_FALSE(fs::exists(Images() / "Mine.png"));
    // Read with the key taken before the rename: the rows are updated in place, not deleted and
    // made anew.
    EXPECT_EQ(Stored(alpha).mBankName, "Renamed");
    EXPECT_EQ(Stored(alpha).mFilePath, MakeComparablePath(File("Renamed", "Alpha"), true));
    EXPECT_EQ(UserBanks(), (std::vector<std::string>{"Other", "Renamed"}));
    // The factory bank of the old name keeps its name, file and row.
    EXPECT_TRUE(fs::exists(File("Mine", "Keep", true)));
    EXPECT_EQ(Stored(keep).mBankName, "Mine");
    EXPECT_EQ(Stored(keep).mFilePath, MakeComparablePath(File("Mine", "Keep", true), true));
}

// Outside sound design only user banks go; a deleted bank takes its presets, rows, image and the
// shared files its pack's record says it installed, and a folder with files the database does
// not know stays with them.
TEST_F(PresetBrowserWritesTest, DeletingAUserBank)
{
    Controller& b = *mController;
    // "../User/Mine" would lead to a real folder if it were joined to a path. It is refused
    // because no bank has that name.
    for (const char* name : {"Factory", "Pads", "Nope", "../User/Mine", "a/b"})
    {
        const auto files = Snapshot();
        const auto rows = Rows();
        EXPECT_FALSE(b.DeleteUserBank(name)) << name;
        EXPECT_EQ(Snapshot(), files) << name;
        EXPECT_EQ(Rows(), rows) << name;
    }

    const fs::path shared = Root().parent_path() / "Shared";
    // The files cover what may go and what must stay: the image and the installed sample go, while
    // the note, the user's text file and another bank's sample stay.
    Touch(File("Mine", "notes.txt"));
    Touch(Images() / "Mine.png");
    Touch(shared / "Mine" / "Loops" / "sample.wav");
    Touch(shared / "Mine" / "mine.txt", "the user's");
    Touch(shared / "Other" / "sample.wav");
    // Of the three entries only the first lies in the bank's own shared folder. The second climbs
    // out of Shared through "..", and the third is outside Shared, so neither may be deleted on
    // the word of this record.
    Touch(Root().parent_path() / "Installed Packs" / "Mine.json",
          R"({"files": ["Shared/Mine/Loops/sample.wav", "Shared/../Presets/db.db3",)"
          R"( "Samples/Mine/a.wav"]})");
    const std::string keep = Key(File("Mine", "Keep", true));
    ASSERT_TRUE(b.DeleteUserBank("Mine"));
    EXPECT_FALSE(fs::exists(File("Mine", "Alpha")));
    EXPECT_FALSE(fs::exists(File("Mine", "Beta")));
    // The presets are removed one by one and not with their folder, so a file the user put there
    // survives, and the folder with it.
    EXPECT_TRUE(fs::exists(File("Mine", "notes.txt")));
    EXPECT_FALSE(fs::exists(Images() / "Mine.png"));
    // The folder goes because its only file was installed and has been removed. The folder above
    // it stays, since mine.txt is still in it.
    EXPECT_FALSE(fs::exists(shared / "Mine" / "Loops")) << "installed, and left empty";
    EXPECT_TRUE(fs::exists(shared / "Mine" / "mine.txt")) << "never installed";
    EXPECT_TRUE(fs::exists(shared / "Other" / "sample.wav"));
    EXPECT_TRUE(fs::exists(DatabasePath()));
    // The record keeps what the delete did not remove.
    std::ifstream record(Root().parent_path() / "Installed Packs" / "Mine.json");
    const std::string kept(std::istreambuf_iterator<char>(record), {});
    // The entry of the deleted sample is taken out of the record and the one that was not removed
    // stays in it. The text is added to the output to show what was left if this fails.
    EXPECT_EQ(kept.find("Loops"), std::string::npos) << kept;
    EXPECT_NE(kept.find("Samples/Mine/a.wav"), std::string::npos) << kept;
    // Mine is no longer a user bank although its folder still exists, so the list follows the
    // database and not the disk.
    EXPECT_EQ(UserBanks(), (std::vector<std::string>{"Other"}));
    EXPECT_TRUE(fs::exists(File("Mine", "Keep", true)));
    EXPECT_EQ(Stored(keep).mBankName, "Mine");
    EXPECT_TRUE(fs::exists(File("Pads", "Warm", true)));

    // In sound design a factory bank can go.
    mManager.mSoundDesign = true;
    EXPECT_TRUE(b.DeleteUserBank("Pads"));
    EXPECT_FALSE(fs::exists(File("Pads", "Warm", true)));
    // The bank "Factory" is refused even in sound design, unlike the other factory bank, Pads.
    EXPECT_FALSE(b.DeleteUserBank("Factory"));
    EXPECT_TRUE(fs::exists(File("Factory", "Init", true)));
}

// A bank named as a folder of the maker's shared folder (made before such names were refused):
// its delete takes its presets and leaves the shared folder of that name, the user's files, the
// libraries and the product's own shared presets in it.
TEST_F(PresetBrowserWritesTest, DeletingABankNamedAsASharedFolderLeavesThatFolder)
{
    const fs::path shared = Root().parent_path() / "Shared";
    const struct
    {
        const char* mBank;
        // One file in each shared folder that has the bank's name. A delete that treats
        // Shared/<bank> as the bank's own would remove it.
        fs::path mShared;
    } cases[] = {
        {"controllers", shared / "controllers" / "Kelvane V.xml"},
        {"x64", shared / "x64" / "sqlite.so"},
        {"Kelvane V", shared / "Kelvane V" / "presets" / "Init.xml"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mBank);
        // Written and entered directly, because CreateBankFromDialog refuses these names and could
        // not set up the case.
        Write("Lead", c.mBank, false);
        mController->UpdateDatabaseEntry(mRecords.back().mId, mRecords.back().mPath, false, true);
        Touch(c.mShared, "the user's");
        ASSERT_TRUE(mController->DeleteUserBank(c.mBank));
        EXPECT_FALSE(fs::exists(File(c.mBank, "Lead")));
        ASSERT_TRUE(fs::exists(c.mShared));
        std::ifstream in(c.mShared);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's");
    }
}

// Presets of the same name in two banks stay two, each with its own characteristics.
TEST_F(PresetBrowserWritesTest, SameNamedPresetsStayApart)
{
    for (const auto& [bank, style] :
         std::vector<std::pair<std::string, std::string>>{{"Mine", "Dark"}, {"Other", "Simple"}})
    {
        // The two presets agree in name, instrument, type and designer; only the bank and the
        // style differ. Anything that identifies a preset without its bank would merge them.
        PresetData preset;
        preset.mId = PresetDataId("Twin", bank);
        preset.mId.mInstrumentId = 68;
        preset.mId.mType = "Bass";
        preset.mId.mSoundDesigner = "Designer";
        preset.mId.mCharacteristics = {{"Styles", {style}}};
        WritePreset(preset);
    }
    // Opened again because the two files were written after the first fill and have no rows yet.
    Open();
    // The banks of the presets named "Twin" that have every characteristic given.
    const auto twins = [&](const std::vector<std::string>& inCharacteristics)
    {
        std::vector<std::string> banks;
        for (const PresetDataId& id :
             mController->GetPresetsByTypesAndPacks(2, "", 2, "", 105, "", inCharacteristics, true))
            if (id.mName == "Twin")
                banks.push_back(id.mPack);
        std::sort(banks.begin(), banks.end());
        return banks;
    };
    using Banks = std::vector<std::string>;
    EXPECT_EQ(twins({}), (Banks{"Mine", "Other"}));
    EXPECT_EQ(twins({"Dark"}), (Banks{"Mine"}));
    EXPECT_EQ(twins({"Simple"}), (Banks{"Other"}));
    // No single preset has both styles. If the two rows were merged, or one matching style were
    // enough, a bank would be returned here.
    EXPECT_EQ(twins({"Dark", "Simple"}), Banks{});
}

// Outside text (search, tag, column items, bank names) is matched as it stands: each selects
// the one preset it names and changes nothing in the database.
TEST_F(PresetBrowserWritesTest, OutsideTextIsMatchedAsItStands)
{
    // The texts hold quotes, brackets and comment marks that have a meaning in SQL. Pasted
    // unquoted into a query, the first would match every row, so a wrong result or a changed table
    // shows where a value was not bound.
    const std::vector<std::string> payloads = {"x' OR '1'='1", "x') DROP TABLE Preset_Id --",
                                               "x\") OR 1=1 --",
                                               "x' UNION SELECT * FROM Preset_Id --"};
    // Preset "Odd n" has payload n as its bank, designer, artist and style.
    for (size_t i = 0; i < payloads.size(); ++i)
    {
        PresetData preset;
        preset.mId = PresetDataId("Odd " + std::to_string(i), payloads[i]);
        preset.mId.mInstrumentId = 68;
        // Makes them factory presets, so their banks are not in the list UserBanks() returns, and
        // File needs true to find them.
        preset.mId.mIsFactory = true;
        preset.mId.mType = "Bass";
        preset.mId.mSoundDesigner = payloads[i];
        preset.mId.mArtist = payloads[i];
        preset.mId.mCharacteristics = {{"Styles", {payloads[i]}}};
        WritePreset(preset);
    }
    Open();
    AttachView();
    Controller& b = *mController;
    Database& database = b.GetModel().GetDatabase();
    // Lists what the database defines, tables and indexes included. One that is dropped or added
    // changes the list, even when the rows of the presets still look right.
    const auto schema = [&]
    {
        std::vector<std::string> names;
        database.execute("SELECT name FROM sqlite_master ORDER BY name",
                         &CollectFirstColumnCallback, &names);
        return names;
    };
    const std::vector<std::string> tables = schema();
    const auto rows = Rows();
    // Refreshes first, since setting a search text, tag or column item does not by itself promise
    // a new result list.
    const auto results = [&]
    {
        b.RefreshPresetList(true, true);
        return ResultPaths();
    };
    for (size_t i = 0; i < payloads.size(); ++i)
    {
        const std::string& text = payloads[i];
        // A list of one path, so a filter that returns more than its own preset fails as clearly
        // as one that returns nothing.
        const std::vector<std::string> odd = {
            MakeComparablePath(File(text, "Odd " + std::to_string(i), true), true)};
        // Cleared before each kind of filter, so that just one is active and a wrong result can be
        // put down to it.
        b.ClearSearchAndFilters(false);
        b.GetModel().SetSearchText(text);
        // The search finds nothing, although the text is the bank, designer, artist and style of a
        // preset. A query in which the "OR" part took effect would return rows.
        EXPECT_TRUE(results().empty()) << "search " << text;

        b.GetModel().InsertTag(text, text, static_cast<int32_t>(i), true, "");
        // Fixed SQL goes in with << and values with Bind, which writes them as values. The text
        // must go through Bind, or its quote would end the literal.
        SqlStatement link("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (");
        link.Bind(std::stoll(Key(File(text, "Odd " + std::to_string(i), true))))
            << ", (SELECT key_id FROM Tags_V2 WHERE name = ";
        link.Bind(text) << "), '0')";
        database.execute(link);
        b.ClearSearchAndFilters(false);
        b.SetSelectedTagName(text);
        // The selected tag filters the list in this mode only, so it is set back to 0 before the
        // columns are tried.
        b.GetModel().SetBrowseMode(2);
        EXPECT_EQ(results(), odd) << "tag " << text;
        b.GetModel().SetBrowseMode(0);

        // The columns have different types; the casts give them the one pointer type that the list
        // in the loop needs.
        for (SmartFilledController* column :
             {static_cast<SmartFilledController*>(&b.GetBanksColumn()),
              static_cast<SmartFilledController*>(&b.GetDesignersColumn()),
              static_cast<SmartFilledController*>(&b.GetArtistsColumn()),
              static_cast<SmartFilledController*>(&b.GetCharacteristicsColumn())})
        {
            b.ClearSearchAndFilters(false);
            column->SetSelectedItems({text}, false);
            EXPECT_EQ(results(), odd) << "column item " << text;
        }
    }
    b.ClearSearchAndFilters(true);
    EXPECT_EQ(schema(), tables);
    // Compares presets and their banks only; the tags added in the loop are not part of these
    // rows.
    EXPECT_EQ(Rows(), rows);

    // A user bank of such a name is created, found and deleted by that name only.
    const std::string bank = payloads[0] + " mine";
    std::string folder;
    ASSERT_TRUE(b.CreateUserBank(bank, folder));
    b.CopyPresetsToBank(bank, {File("Mine", "Alpha").string()});
    b.ClearSearchAndFilters(false);
    b.GetBanksColumn().SetSelectedItems({bank}, false);
    EXPECT_EQ(results(), (std::vector<std::string>{MakeComparablePath(File(bank, "Alpha"), true)}));
    ASSERT_TRUE(b.DeleteUserBank(bank));
    EXPECT_EQ(UserBanks(), (std::vector<std::string>{"Mine", "Other"}));
    // The same rows as before the bank was made: its one copy is gone, and the bank whose name it
    // begins with still has its preset.
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(schema(), tables);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::BrowserTest
