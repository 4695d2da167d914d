// The toolbar's export and import on real preset databases: a bank exported from one and
// imported into a fresh one gives the same presets; each kind of imported file, its messages and
// what it loads; hostile bundles write nothing outside the presets root; chooser answers after
// the owner went are dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "jucetalvesklib/src/Preset/PresetExportImport.h"
#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/db/BrowserFakes.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/ScriptedDialogs.h"
#include "ziptool/src/ZipFile.h"

namespace Talvesk::JuceTalveskLib::ExportImportTests
{
namespace
{
namespace fs = std::filesystem;

// Runs the export and import operations end to end on temporary folders, with the chooser, the
// popup and preset loading replaced by recorders. A World is used in a fixed order: write preset
// files, Open it, make a preset current, then call an operation on mOps. Dialog operations take
// two steps, since the request waits in the fixture's mChooser until the test answers it with
// Choose or Cancel. Results are then read from the popup, the recorded requests and hooks, the
// database and the folder tree.
constexpr uint32_t kKelvane = 68;
// An instrument other than kKelvane, used to show that a foreign preset is stored without being
// loaded.
constexpr uint32_t kOther = 36;

// Bases are built in the order listed, so the message manager exists before the preset manager is
// constructed and outlives it on destruction.
struct Manager : DatabaseTest::WithMessageManager, ::Talvesk::Test::RecordingPresetManager
{
    // Only records the request. The current preset therefore never changes through an import, and
    // a test can count and inspect the loads that were asked for.
    void LoadPresetAsync(const PresetLoadRequest& inRequest) override
    {
        mRequests.push_back(inRequest);
    }
    using RecordingPresetManager::GetCurrentState;
    // Answers with the current preset whatever part is asked for. Declaring this overload would
    // hide the inherited ones, which the using declaration above keeps visible.
    PresetData GetCurrentState(uint32_t) override { return mCurrentPreset; }
    std::vector<PresetLoadRequest> mRequests;
};

// One presets root with its own database, manager and toolbar operations.
struct World
{
    // The presets root is a subfolder of the temporary folder, which leaves room beside it for
    // bundles and for files that must stay outside the root.
    explicit World(const std::string& inName) : mDir(inName) { fs::create_directories(Root()); }
    fs::path Root() const { return mDir.Path() / "Presets"; }
    fs::path UserFile(const std::string& inBank, const std::string& inName) const
    {
        return Root() / "Kelvane V" / "User" / inBank / inName;
    }
    // Files the preset under "Kelvane V" whatever its instrument id, in Factory or User by its
    // flag. A failed assertion leaves only this function, not the test that called it.
    void Write(PresetData inPreset)
    {
        const fs::path path = Root() / "Kelvane V" /
                              (inPreset.mId.mIsFactory ? "Factory" : "User") / inPreset.mId.mPack /
                              inPreset.mId.mName;
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(PresetData::WritePresetFile(path.string(), inPreset)) << path;
    }
    // Connects the World: the root folder is set first, then the browser controller is created and
    // handed to the manager, and last come the operations that work through that manager. A World
    // that skips this has neither a controller nor mOps.
    void Open(PresetExportImportSettings inSettings = {})
    {
        mManager.SetPresetsRootFolder(Root().string());
        auto browser = std::make_unique<DatabaseTest::TestBrowserController>(
            (Root() / "db.db3").string(), mManager);
        browser->Init(false);
        // The plain pointer is taken before the move, because browser is empty afterwards and the
        // manager holds the controller from then on.
        mBrowser = browser.get();
        mManager.SetPresetBrowserController(std::move(browser));
        PresetExportImportHooks hooks;
        // A fixed clock makes the suggested file names predictable. Months count from zero in
        // std::tm, so 11 appears as 12 in the name, and 18:04 as 18h04.
        hooks.mNow = []
        {
            std::tm time{};
            time.tm_year = 2026 - 1900;
            time.tm_mon = 11;
            time.tm_mday = 16;
            time.tm_hour = 18;
            time.tm_min = 4;
            return time;
        };
        // The hooks capture this World by address, so it has to stay where it is while mOps
        // exists.
        hooks.mImportSuccessful = [this] { ++mSuccessSignals; };
        hooks.mExtraHook = [this](const std::string& inPath) { mExtraHooks.push_back(inPath); };
        // Playlist import is made to fail, which is what the ".TPLST" case below relies on for its
        // error message.
        hooks.mImportPlaylist = [](const std::string&) { return false; };
        hooks.mSelectImportedBanks = [this](const std::vector<std::string>& inBanks)
        { mSelectedBanks = inBanks; };
        // These two replace whatever the caller put in the settings. One extension is given
        // without its dot and the other with it.
        inSettings.mExtension = "tpreset";
        inSettings.mPlaylistExtension = ".tplst";
        mOps = std::make_unique<PresetExportImport>(mManager, mPopup, mOwner, inSettings, hooks);
        mOps->SetLastFolder(juce::File(mDir.Path().string()));
    }
    // Asks the database rather than the disk, so a name listed here was indexed and not merely
    // written. Sorting makes the comparison independent of query order.
    std::vector<std::string> Stored(const std::string& inBank)
    {
        PresetMenuFilter filter;
        filter.mInstrument = static_cast<int32_t>(kKelvane);
        filter.mPack = inBank;
        std::vector<std::string> names;
        for (const PresetDataId& id : mBrowser->GetFilteredPresets(filter))
            names.push_back(id.mName);
        std::sort(names.begin(), names.end());
        return names;
    }

    ::Talvesk::Test::TempDir mDir;
    Manager mManager;
    // Not owned: it points into the controller held by mManager, and is null until Open has run.
    DatabaseTest::TestBrowserController* mBrowser = nullptr;
    ::Talvesk::Test::FakeMessagePopup mPopup;
    juce::Component mOwner;
    // Declared after the manager, popup and owner it is given, so it is destroyed before them.
    std::unique_ptr<PresetExportImport> mOps;
    int32_t mSuccessSignals = 0;
    std::vector<std::string> mExtraHooks;
    std::vector<std::string> mSelectedBanks;
};

// The type "Lead" and the Cutoff value are the contents that the round trip compares after import.
PresetData Preset(const std::string& inName, const std::string& inBank, float inCutoff,
                  uint32_t inInstrument = kKelvane, bool inFactory = false)
{
    PresetData preset;
    preset.mId = PresetDataId(inName, inBank);
    preset.mId.mInstrumentId = inInstrument;
    preset.mId.mIsFactory = inFactory;
    preset.mId.mType = "Lead";
    preset.mParamValues["Cutoff"] = inCutoff;
    return preset;
}

// Writes a zip whose keys are the entry paths. The identity inside each archive is independent of
// its entry path, so a test can make the two disagree. The stream closes on return, so the file is
// complete when the caller gets its path.
std::string Bundle(const fs::path& inPath, const std::map<std::string, PresetData>& inEntries)
{
    zip::ZipFile zip;
    for (auto [entry, preset] : inEntries)
    {
        std::istringstream bytes(WritePresetArchive(preset));
        EXPECT_TRUE(zip.AddFile(entry, bytes));
    }
    std::ofstream stream(inPath, std::ios::binary);
    zip.WriteTo(stream);
    return inPath.string();
}

// Every path below inFolder.
std::vector<std::string> Tree(const fs::path& inFolder)
{
    std::vector<std::string> paths;
    // With an error code a missing or unreadable folder ends the walk instead of throwing. The
    // iterator does not follow directory links by default, so a link is listed but not what lies
    // behind it.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(inFolder, error);
         it != fs::recursive_directory_iterator(); it.increment(error))
        paths.push_back(it->path().lexically_relative(inFolder).string());
    // Directory order is unspecified; sorting lets two snapshots be compared directly.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// One mChooser serves all the operations in a test, whichever World they belong to, so the latest
// request is Shown().back().
class PresetExportImportTest : public ::testing::Test
{
protected:
    ::Talvesk::Test::ScriptedFileChooser mChooser;
};

TEST_F(PresetExportImportTest, AnExportedBankImportedIntoAFreshDatabaseGivesTheSamePresets)
{
    World from("kv-export");
    from.Write(Preset("Alpha", "Mine", 0.1f));
    from.Write(Preset("Beta", "Mine", 0.2f));
    from.Write(Preset("Gamma", "Mine", 0.3f));
    from.Write(Preset("Elsewhere", "Other", 0.4f));
    // Same bank name, but a factory preset: together with "Elsewhere" it must be missing from the
    // exported bank, which is checked by the three names found after import.
    from.Write(Preset("Shipped", "Mine", 0.5f, kKelvane, true));
    from.Open();
    from.mManager.MakeCurrent(Preset("Alpha", "Mine", 0.1f),
                              from.UserFile("Mine", "Alpha").string());

    from.mOps->ExportBank("Mine");
    ASSERT_EQ(mChooser.Shown().size(), 1u);
    const FileChooserRequest& request = mChooser.Shown().back();
    EXPECT_EQ(request.mTitle, "Export Bank User\\Mine");
    // 134 is 128 + 4 + 2, in JUCE's file browser flags a save dialog for files that warns before
    // overwriting.
    EXPECT_EQ(request.mFlags, 134);
    EXPECT_EQ(request.mPatterns, "*.tpreset");
    EXPECT_EQ(request.mInitial.getFileName().toStdString(), "Kelvane V_Bank_Mine_20261216_18h04");
    // The progress popup is already up while the chooser waits, with its button row hidden so that
    // it cannot be dismissed halfway.
    EXPECT_TRUE(from.mPopup.mShown);
    EXPECT_EQ(from.mPopup.mMessage, "Exporting, please wait . . .");
    EXPECT_FALSE(from.mPopup.mRows[0].mVisible);

    const fs::path bundle = from.mDir.Path() / "out" / "mine.tbank";
    // The folder has to exist before the answer, since an export to a missing folder fails, as the
    // next test shows.
    fs::create_directories(bundle.parent_path());
    ASSERT_TRUE(mChooser.Choose({juce::File(bundle.string())}));
    EXPECT_FALSE(from.mPopup.mShown) << from.mPopup.mMessage;
    // The chosen file's folder is remembered as the last folder, replacing the one set in Open.
    EXPECT_EQ(from.mOps->GetLastFolder().getFullPathName().toStdString(),
              bundle.parent_path().string());

    // A second World has its own root and database, so whatever it lists can only have come
    // through the bundle.
    World to("kv-import");
    to.Open();
    to.mManager.MakeCurrent(Preset("Init", "Factory", 0.f, kOther), "");
    to.mOps->ShowImportDialog("*.tpreset");
    ASSERT_EQ(mChooser.Shown().back().mTitle, "Import");
    // The playlist pattern is put in front of the caller's pattern, and the list ends in a
    // semicolon.
    EXPECT_EQ(mChooser.Shown().back().mPatterns, "*.tplst;*.tpreset;");
    EXPECT_EQ(mChooser.Shown().back().mFlags, 5);
    ASSERT_TRUE(mChooser.Choose({juce::File(bundle.string())}));

    EXPECT_EQ(to.mPopup.mMessage, "Presets imported successfully.");
    EXPECT_TRUE(to.mPopup.mShown);
    EXPECT_EQ(to.Stored("Mine"), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    // The values are compared exactly, so the archive must carry each float through without loss.
    for (const auto& [name, cutoff] :
         std::map<std::string, float>{{"Alpha", 0.1f}, {"Beta", 0.2f}, {"Gamma", 0.3f}})
    {
        PresetData read;
        ASSERT_TRUE(PresetData::ReadPresetFile(to.UserFile("Mine", name).string(), read,
                                               kReadCheckAgainstFileSystem))
            << name;
        EXPECT_EQ(read.mParamValues.at("Cutoff"), cutoff) << name;
        EXPECT_EQ(read.mId.mType, "Lead") << name;
    }
    EXPECT_TRUE(to.mManager.mRequests.empty()) << "three presets: none is loaded";
    // Row 0 is the popup's button; once it has been pressed the success hook has run exactly once.
    to.mPopup.Press(0);
    EXPECT_EQ(to.mSuccessSignals, 1);
}

TEST_F(PresetExportImportTest, ThePresetExportNamesItsFileAndACancelWritesNothing)
{
    World world("kv-export");
    world.Write(Preset("Pad", "Mine", 0.5f));
    world.Open();
    world.mManager.MakeCurrent(Preset("Pad", "Mine", 0.5f), world.UserFile("Mine", "Pad").string());

    world.mOps->ExportCurrentPreset();
    ASSERT_EQ(mChooser.Shown().size(), 1u);
    EXPECT_EQ(mChooser.Shown()[0].mTitle, "Export Preset User\\Mine\\Pad");
    EXPECT_EQ(mChooser.Shown()[0].mInitial.getFileName().toStdString(),
              "Kelvane_Preset_Pad_20261216_18h04");
    EXPECT_EQ(world.mPopup.mMessage, "Exporting , please wait . . .");
    // Taken while the dialog is open, so the comparison shows what the cancel itself changes:
    // nothing.
    const std::vector<std::string> before = Tree(world.mDir.Path());
    ASSERT_TRUE(mChooser.Cancel());
    EXPECT_FALSE(world.mPopup.mShown);
    EXPECT_EQ(Tree(world.mDir.Path()), before);

    // A bundle that cannot be written is reported, not passed off as done.
    world.mOps->ExportCurrentPreset();
    // Neither "no" nor "such" exists, so the write fails and the progress popup has to turn into
    // an error.
    ASSERT_TRUE(mChooser.Choose({juce::File((world.mDir.Path() / "no" / "such" / "x").string())}));
    EXPECT_TRUE(world.mPopup.mShown);
    EXPECT_EQ(world.mPopup.mTitle, "Error");
    EXPECT_FALSE(world.mPopup.mMessage.empty());
}

// Goes through the outcomes of Import by file kind, then a repeated import, a batch with one
// failure, and the chooser's patterns and flags.
TEST_F(PresetExportImportTest, EachKindOfImportedFile)
{
    World world("kv-kinds");
    world.Open({.mBackupExtension = "tbak", .mUpdateFiltersAfterImport = true});
    world.mManager.MakeCurrent(Preset("Init", "Factory", 0.f, kKelvane), "");
    const fs::path dir = world.mDir.Path();
    const std::string ours =
        Bundle(dir / "ours.tpreset", {{"Kelvane/User/Solo/Ours", Preset("Ours", "Solo", 0.7f)}});
    const std::string theirs =
        Bundle(dir / "theirs.tpreset",
               {{"Duvessa/User/Far/Theirs", Preset("Theirs", "Far", 0.7f, kOther)}});
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is imported.
    std::ofstream(dir / "old.TBAK") << "backup";

    struct Case
    {
        std::string mPath;
        bool mResult;
        std::string mMessage;
    };
    // The upper-case extensions must be recognised like lower-case ones. The dump and list files
    // are never created, so these rows test the messages of failed imports.
    const std::vector<Case> cases = {
        {(dir / "dump.SYX").string(), false, "The Sysex file could not be converted."},
        {(dir / "list.TPLST").string(), false,
         "An error occured while importing " + (dir / "list.TPLST").string()},
        {(dir / "old.TBAK").string(), false,
         "Backup files are not imported here: " + (dir / "old.TBAK").string()},
        {(dir / "garbage.tpreset").string(), false,
         "An error occured while importing " + (dir / "garbage.tpreset").string()},
        // Of another instrument: stored, not loaded, and imported all the same.
        {theirs, true, ""},
        {ours, true, ""},
    };
    // The table above only holds paths, so it is enough for this file to exist before the loop
    // runs.
    std::ofstream(dir / "garbage.tpreset") << "not a zip";
    for (const Case& c : cases)
    {
        // Resets the popup between rows, so that a message or visibility left by one file is not
        // credited to the next.
        world.mPopup.SetType(3);
        world.mPopup.mShown = false;
        EXPECT_EQ(world.mOps->Import(c.mPath), c.mResult) << c.mPath;
        // A successful direct Import leaves the message empty; the "imported successfully" text in
        // the first test came through the dialog.
        EXPECT_EQ(world.mPopup.mMessage, c.mMessage) << c.mPath;
        if (!c.mMessage.empty())
        {
            EXPECT_TRUE(world.mPopup.mShown) << c.mPath;
            EXPECT_TRUE(world.mPopup.mRows[0].mVisible) << c.mPath << ": a way out";
        }
    }
    // The extra hook ran for the backup file alone, although Import returned false for it.
    EXPECT_EQ(world.mExtraHooks, (std::vector<std::string>{(dir / "old.TBAK").string()}));
    ASSERT_EQ(world.mManager.mRequests.size(), 1u) << "only the preset of this instrument loads";
    const PresetLoadRequest load = world.mManager.mRequests[0];
    // The entry path in the bundle starts with "Kelvane", but the preset is stored under the
    // folder "Kelvane V".
    EXPECT_EQ(load.mPath, (world.Root() / "Kelvane V" / "User" / "Solo" / "Ours").string());
    EXPECT_TRUE(fs::is_regular_file(load.mPath));
    EXPECT_EQ(load.mPart, 0u);
    EXPECT_EQ(load.mTargetInstrument, kKelvane);
    EXPECT_EQ(load.mReadFlags, 1u);
    EXPECT_EQ(load.mAsync, 0);
    EXPECT_FALSE(load.mMarkModified);
    // The same bundle again lands in a new bank, and that copy is the one loaded.
    EXPECT_TRUE(world.mOps->Import(ours));
    ASSERT_EQ(world.mManager.mRequests.size(), 2u);
    EXPECT_NE(world.mManager.mRequests[1].mPath, load.mPath);
    EXPECT_TRUE(fs::is_regular_file(world.mManager.mRequests[1].mPath))
        << world.mManager.mRequests[1].mPath;

    const std::vector<std::string> stored = Tree(world.Root());
    // The other instrument's folder name is not spelled out: only the last 16 characters are
    // compared, the length of "/User/Far/Theirs", and something must precede them.
    EXPECT_EQ(std::count_if(stored.begin(), stored.end(),
                            [](const std::string& inPath) {
                                return inPath.size() > 16 &&
                                       inPath.substr(inPath.size() - 16) == "/User/Far/Theirs";
                            }),
              1)
        << "the other instrument's preset is stored";

    // Three files of which the second fails: the third is imported, no success is claimed.
    world.mOps->ShowImportDialog("*.tpreset");
    // Created after the dialog was opened but before it is answered; the chosen files are read
    // only on the answer.
    const std::string more =
        Bundle(dir / "more.tpreset", {{"Kelvane/User/More/A", Preset("A", "More", 0.1f)},
                                      {"Kelvane/User/More/B", Preset("B", "More", 0.2f)}});
    ASSERT_TRUE(mChooser.Choose(
        {juce::File(ours), juce::File((dir / "dump.syx").string()), juce::File(more)}));
    // The later success must not replace the error of the second file.
    EXPECT_EQ(world.mPopup.mMessage, "The Sysex file could not be converted.");
    EXPECT_EQ(world.Stored("More"), (std::vector<std::string>{"A", "B"}));
    // The hook overwrites its list on each call, so this is the last file's call. It names the
    // bank once per preset, hence "More" twice for A and B.
    EXPECT_EQ(world.mSelectedBanks, (std::vector<std::string>{"More", "More"}));

    // The SysEx filter only where SysEx is read.
    EXPECT_EQ(world.mOps->ImportPatterns("*.tpreset"), "*.tplst;*.tpreset;");
    World sysex("kv-sysex");
    sysex.Open({.mSysexImport = true});
    // The SysEx pattern is appended with its own semicolon after the one that already ends the
    // list, which gives the double one.
    EXPECT_EQ(sysex.mOps->ImportPatterns("*.tpreset"), "*.tplst;*.tpreset;;*.syx");
    // Several files at once in sound-design mode only.
    sysex.mManager.mSoundDesign = true;
    sysex.mOps->ShowImportDialog("*.tpreset");
    // 21 is the usual 5 plus 16, the JUCE flag for selecting several items.
    EXPECT_EQ(mChooser.Shown().back().mFlags, 21);
    EXPECT_TRUE(mChooser.Cancel());
    EXPECT_FALSE(sysex.mPopup.mShown);
}

TEST_F(PresetExportImportTest, HostileBundlesWriteNothingOutsideThePresetsRoot)
{
    World world("kv-hostile");
    // Lies beside the presets root in the same temporary folder, so a path that climbs out of the
    // root can reach it.
    const fs::path outside = world.mDir.Path() / "outside";
    fs::create_directories(outside);
    fs::create_directories(world.Root() / "Kelvane V" / "User");
    // A link below the root that leads out of it: the path text alone looks as if it stayed
    // inside, so this case needs the real location to be considered.
    fs::create_directory_symlink(outside, world.Root() / "Kelvane V" / "User" / "Linked");
    world.Open();
    world.mManager.MakeCurrent(Preset("Init", "Factory", 0.f, kKelvane), "");

    // The cases vary where the bad path sits: in the entry name, in the preset's name, behind the
    // link, or in the bank name. The last bundle also holds a harmless preset, and its import must
    // still return false.
    const std::vector<std::map<std::string, PresetData>> bundles = {
        {{"../../../outside/x", Preset("Dots", "..", 0.1f)}},
        {{"/abs/entry", Preset("../../outside/y", "Evil", 0.1f)}},
        {{"Kelvane/User/Linked/z", Preset("Z", "Linked", 0.1f)}},
        {{"a", Preset("Name", "a/../../outside", 0.1f)}, {"b", Preset("Fine", "Ok", 0.1f)}},
    };
    for (size_t i = 0; i < bundles.size(); ++i)
    {
        const std::string path =
            Bundle(world.mDir.Path() / ("h" + std::to_string(i) + ".zip"), bundles[i]);
        EXPECT_FALSE(world.mOps->Import(path)) << path;
        EXPECT_EQ(world.mPopup.mTitle, "Error") << path;
        // Checked after each bundle, so a failure names the one that wrote there.
        EXPECT_TRUE(fs::is_empty(outside)) << path;
    }
    // Anything else beside the root would show up here, since only the root, the outside folder
    // and the bundles h0.zip to h3.zip may exist.
    for (const std::string& entry : Tree(world.mDir.Path()))
        EXPECT_TRUE(entry.rfind("Presets", 0) == 0 || entry.rfind("outside", 0) == 0 ||
                    entry.rfind('h', 0) == 0)
            << entry;
}

TEST_F(PresetExportImportTest, AChooserAnswerAfterTheOwnerWentIsDropped)
{
    World world("kv-owner");
    world.Open();
    world.mManager.MakeCurrent(Preset("Pad", "Mine", 0.5f), "");
    const fs::path target = world.mDir.Path() / "late.tpreset";

    world.mOps->ExportCurrentPreset();
    // Destroys the operations while their request is still open. The answer below is accepted by
    // the chooser but must not reach the destroyed object or write the file.
    world.mOps.reset();
    ASSERT_TRUE(mChooser.Choose({juce::File(target.string())}));
    EXPECT_FALSE(fs::exists(target));

    // Here the operations object survives and only its owner component goes, so the owner's
    // lifetime has to be checked separately.
    auto owner = std::make_unique<juce::Component>();
    PresetExportImport ops(world.mManager, world.mPopup, *owner, {});
    ops.ShowImportDialog("*");
    owner.reset();
    ASSERT_TRUE(mChooser.Choose({juce::File(target.string())}));
    EXPECT_TRUE(world.mManager.mEvents.empty());

    // Without a browser controller nothing runs, and no progress popup is left up.
    World bare("kv-bare");
    // This World was never opened, so its manager has no browser controller. Both export and
    // import throw, and the export must not leave its popup up.
    PresetExportImport none(bare.mManager, bare.mPopup, bare.mOwner, {});
    EXPECT_THROW(none.ExportCurrentPreset(), std::runtime_error);
    EXPECT_FALSE(bare.mPopup.mShown);
    EXPECT_THROW(none.Import(target.string()), std::runtime_error);
}
TEST_F(PresetExportImportTest, AFailedOpeningPresetWriteIsShown)
{
    World world("kv-opening");
    // Open is not called: writing the opening preset needs only the manager's current preset and
    // the popup.
    world.mManager.MakeCurrent(Preset("Pad", "Mine", 0.5f), "");
    // The "tmp" folder does not exist yet, so the write has to create it, unlike the bundle
    // export, which reports a missing folder as an error.
    const fs::path file = world.mDir.Path() / "tmp" / "defaultpreset.pref";
    ASSERT_TRUE(WriteOpeningPreset(world.mManager, world.mPopup, file.string()));
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(file.string(), read, 0));
    EXPECT_EQ(read.mId.mName, "Pad");
    EXPECT_FALSE(world.mPopup.mShown);

    // A folder where the file should be: nothing can replace it, and the failure is shown.
    const fs::path blocked = world.mDir.Path() / "blocked";
    // The subfolder keeps the blocking folder from being empty, and it must still be there after
    // the failed write.
    fs::create_directories(blocked / "inside");
    EXPECT_FALSE(WriteOpeningPreset(world.mManager, world.mPopup, blocked.string()));
    EXPECT_TRUE(world.mPopup.mShown);
    EXPECT_EQ(world.mPopup.mTitle, "Error");
    EXPECT_EQ(world.mPopup.mMessage, "The opening preset could not be saved.");
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::ExportImportTests
