// The population of the preset database from real preset files: the first run fills every
// table, a second reads no file, a touched file keeps its key, removed files take all their
// rows, and the counter and flags move as the other instances expect.
#include <algorithm>
#include <fstream>
#include <map>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::DatabaseTest
{
namespace
{
using ::Talvesk::Test::GeneratedPreset;

// Gives the reference side of the row checks: the id as the file itself holds it, read without
// going through the database.
PresetDataId ReadBack(const std::string& inPath, bool inInPlaylistTree)
{
    PresetDataId id;
    // A failed read is reported but doesn't stop the helper, so the field checks that follow still
    // run against whatever is in the id.
    EXPECT_TRUE(PresetData::ReadPresetId(
        inPath, id, inInPlaylistTree ? kReadMigrate : kReadCheckAgainstFileSystem | kReadMigrate))
        << inPath;
    // A new preset without a designer is stored under its file name, so the expected value needs
    // the same replacement. A preset at "User/MyBank/No Designer" is expected to have the designer
    // "No Designer".
    if (id.mSoundDesigner.empty())
        id.mSoundDesigner = fs::path(inPath).filename().string();
    return id;
}

// Compares a stored row with a fresh read of its file rather than with the generated record, so
// whatever the read itself migrates is present on both sides. Only the hidden flag is judged by
// the generated preset.
void ExpectRowMatchesFile(PresetBrowserController& ioController, const GeneratedPreset& inPreset)
{
    const PresetDataId file = ReadBack(inPreset.mPath, inPreset.mInPlaylistTree);
    const PresetDataId row = ioController.GetPresetIdFromPath(inPreset.mPath);
    EXPECT_EQ(row.mName, file.mName) << inPreset.mPath;
    EXPECT_EQ(row.mPack, file.mPack) << inPreset.mPath;
    EXPECT_EQ(row.mIsFactory, file.mIsFactory) << inPreset.mPath;
    EXPECT_EQ(row.mInstrumentId, file.mInstrumentId) << inPreset.mPath;
    EXPECT_EQ(row.mSoundDesigner, file.mSoundDesigner) << inPreset.mPath;
    EXPECT_EQ(row.mArtist, file.mArtist) << inPreset.mPath;
    EXPECT_EQ(row.mType, file.mType) << inPreset.mPath;
    EXPECT_EQ(row.mSubtype, file.mSubtype) << inPreset.mPath;
    EXPECT_EQ(row.mComment, file.mComment) << inPreset.mPath;
    EXPECT_EQ(row.mIsFavorite, file.mIsFavorite) << inPreset.mPath;
    EXPECT_EQ(row.mMode, file.mMode) << inPreset.mPath;
    EXPECT_EQ(row.mInstrumentPart1, file.mInstrumentPart1) << inPreset.mPath;
    EXPECT_EQ(row.mInstrumentPart2, file.mInstrumentPart2) << inPreset.mPath;
    // The hidden flag follows from where the file lies, not from its content: presets of the
    // playlist tree are hidden, the others are listed.
    EXPECT_EQ(row.mIsHiddenInBrowser, inPreset.mInPlaylistTree) << inPreset.mPath;
    // The stored characteristics come back as type -> names; order within a type is the
    // database's.
    std::map<std::string, std::set<std::string>> stored, expected;
    // Names are gathered into sets, so neither their order nor a type that comes back in several
    // pieces matters. A stored type with no names would still make an entry here and fail the
    // comparison.
    for (const auto& [type, names] : row.mCharacteristics)
        stored[type].insert(names.begin(), names.end());
    // Types without names are left out of the expected side, because the database is expected to
    // return nothing for them.
    for (const auto& [type, names] : file.mCharacteristics)
        if (!names.empty())
            expected[type].insert(names.begin(), names.end());
    EXPECT_EQ(stored, expected) << inPreset.mPath;
    EXPECT_EQ(row.mMetadata, file.mMetadata) << inPreset.mPath;
}

// Replaces a file's bytes and gives it back its time of last write.
void ReplaceKeepingTime(const std::string& inPath, const std::string& inBytes)
{
    // The time has to be read before the write, which replaces it with the present time.
    const auto time = fs::last_write_time(inPath);
    // The stream is a temporary, so it is flushed and closed at the end of this statement. A named
    // stream still open at the next line could write later and undo the restored time.
    std::ofstream(inPath, std::ios::binary | std::ios::trunc) << inBytes;
    fs::last_write_time(inPath, time);
}

// Shifts the file's time relative to its own old value and not to the clock, so the result differs
// from the stored time by a known amount however fast the test runs.
void Touch(const std::string& inPath, int inSecondsLater)
{
    fs::last_write_time(inPath, fs::last_write_time(inPath) + std::chrono::seconds(inSecondsLater));
}

// Reads "UpdateCounter" at each post-population step.
class StepRecordingController : public TestBrowserController
{
public:
    using TestBrowserController::TestBrowserController;
    // One entry per call of OnPopulationStep, in call order, so a comparison with a list checks
    // both the number of steps and the value at each.
    std::vector<std::string> mCounters;
    // Asks the database for the value instead of keeping a count here, so the list shows what
    // another instance reading the status at that moment would find. The time that comes with it
    // isn't used.
    void OnPopulationStep() override
    {
        std::string value;
        uint64_t time = 0;
        GetModel().GetStatus("UpdateCounter", value, time);
        mCounters.push_back(value);
    }
};

// Points the shared Resources instance at another folder for one scope. The destructor puts the
// old folder back even when an ASSERT leaves the test early, so later tests don't inherit it.
struct ResourcesFolderGuard
{
    explicit ResourcesFolderGuard(const std::string& inFolder)
    {
        Resources::GetInstance()->SetResourcesFolder(inFolder);
    }
    ~ResourcesFolderGuard() { Resources::GetInstance()->SetResourcesFolder(mPrevious); }
    // This initializer runs before the constructor's body, so it still sees the old folder.
    // Setting it after the call in the body would save the new folder and restore nothing.
    std::string mPrevious = Resources::GetInstance()->GetResourcesFolder();
};

class PresetDatabasePopulation : public PresetDatabaseFixture
{
};

// Runs the population once on a new database and compares it with the files on disk, first the
// presets, then the tables filled from them, then the featured list.
TEST_F(PresetDatabasePopulation, FirstRunFillsEveryTableFromTheFiles)
{
    const auto library = Generate(90);
    // The featured numbers count down over the four item elements: "Warm 0" gets 4, the two
    // without a preset use up 3 and 2, and "Deep 4" gets 1 despite its leading slash. The element
    // named other takes no number.
    std::ofstream(Product() / "presets.featured.xml")
        << "<rootnode>\n<item path=\"Kelvane V/User/Bank 0/Warm 0\"/>\n"
           "<item path=\"Kelvane V/Factory/Bank 1/It's 1\" ignore-not-existing=\"1\"/>\n"
           "<item path=\"Kelvane V/Factory/Gone/Nothing\"/>\n"
           "<other path=\"Kelvane V/Factory/Bank 2/Glass 2\"/>\n"
           "<item path=\"/Kelvane V/Factory/Bank 4/Deep 4\"/>\n</rootnode>\n";
    ::Talvesk::Test::LogCapture log("database error\n");
    auto controller = MakeController();
    controller->Init(false);
    EXPECT_EQ(Status(*controller, "DBUpdate"), "0");
    EXPECT_EQ(Status(*controller, "UpdateCounter"), "0");
    EXPECT_FALSE(controller->IsWaitingForUpdate());
    EXPECT_TRUE(controller->mTimerIntervals.empty()); // run in line, no timer

    // The unreadable files are not part of mPresets, so an exact match also shows that none of
    // them got a row. It is an ASSERT since the row checks below mean little if the count is off.
    ASSERT_EQ(Count(*controller, "Preset_Id"), static_cast<int64_t>(library.mPresets.size()));
    for (const GeneratedPreset& preset : library.mPresets)
        ExpectRowMatchesFile(*controller, preset);
    // A path without a row gives an id with an empty name, which is how these tests ask whether a
    // preset is stored.
    for (const std::string& path : library.mUnreadable)
        EXPECT_EQ(controller->GetPresetIdFromPath(path).mName, "") << path;
    for (const char* table :
         {"Packs", "Sound_Designers", "Artists", "Types_V2", "Types", "Subtypes_V2",
          "Characteristics", "Characteristics_Types", "Preset_Characteristics", "Preset_Metadata",
          "Instruments", "Variations", "Featured"})
        EXPECT_GT(Count(*controller, table), 0) << table;
    // The tags don't come from the presets: the same seven are expected whatever the size of the
    // library.
    EXPECT_EQ(Count(*controller, "Tags_V2"), 7);
    // The featured items in file order (the first highest); the missing one logged once.
    Database& database = controller->GetModel().GetDatabase();
    EXPECT_EQ(QueryRows(database, "SELECT pi.name, f.featured_idx FROM Featured f JOIN Preset_Id "
                                  "pi ON pi.key_id = f.preset_key ORDER BY f.featured_idx DESC"),
              (Rows{{"Warm 0", "4"}, {"Deep 4", "1"}}));
    EXPECT_EQ(log.Matching("from presets.featured.xml not found in db").size(), 1u);
    // Every stored path has the comparable form: absolute, below the presets root.
    for (const auto& row : QueryRows(database, "SELECT file_path FROM Preset_Id"))
        EXPECT_EQ(row[0].rfind(MakeComparablePath(Root(), true) + "/", 0), 0u) << row[0];
}

TEST_F(PresetDatabasePopulation, ASecondRunReadsNoUnchangedFile)
{
    const auto library = Generate(60);
    {
        // The inner scope destroys this controller, and with it its use of the database, before
        // the files are changed below.
        auto controller = MakeController();
        controller->Init(false);
    }
    // The lambda is called on the spot, so its controller is gone once the rows are copied. That
    // controller is never initialised, so taking the copy runs no population.
    auto before = [&]
    {
        auto controller = MakeController();
        return QueryRows(controller->GetModel().GetDatabase(),
                         "SELECT * FROM Preset_Id ORDER BY key_id");
    }();
    // Every file now reads as garbage, with its old time: a run that parsed one would log it
    // and drop or change its row.
    for (const GeneratedPreset& preset : library.mPresets)
        ReplaceKeepingTime(preset.mPath, "22 serialization::archive 10 not a preset any more");
    ::Talvesk::Test::LogCapture log("preset debug\ndatabase error\n");
    auto controller = MakeController();
    EXPECT_TRUE(controller->DidDatabaseExist());
    controller->Init(false);
    // Whole rows are compared in key order, so a row deleted and inserted again under a new key
    // would fail even with the same content.
    EXPECT_EQ(
        QueryRows(controller->GetModel().GetDatabase(), "SELECT * FROM Preset_Id ORDER BY key_id"),
        before);
    EXPECT_TRUE(log.Matching("not a preset").empty());
    for (const GeneratedPreset& preset : library.mPresets)
        EXPECT_TRUE(log.Matching(preset.mPath).empty()) << preset.mPath;
    // An unchanged library gives the browser nothing new to show, so the run must not ask for a
    // refresh.
    EXPECT_FALSE(controller->IsRefreshRequested());
}

// Hangs rows of three other tables on one preset, edits its file, and checks after a second run
// that key and rows are still there. Replacing the preset's row under a new key would orphan them.
TEST_F(PresetDatabasePopulation, ATouchedFileKeepsItsKeyAndWhatHangsOnIt)
{
    const auto library = Generate(40);
    auto first = MakeController();
    first->Init(false);
    const GeneratedPreset& touched = library.mPresets[4];
    // The key is looked up by the comparable form of the path, the form the database stores, so
    // the plain path has to be converted first.
    const std::string key =
        first->GetModel().GetPresetKeyFromPath(MakeComparablePath(touched.mPath, true));
    ASSERT_FALSE(key.empty());
    Database& database = first->GetModel().GetDatabase();
    // One string carries three statements. The key is the only variable part and comes from the
    // database itself, so it can be joined in as a number.
    database.execute("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (" + key +
                     ", 1, '0');INSERT INTO Featured (featured_idx, instrument_key, preset_key) "
                     "VALUES (9, 68, " +
                     key +
                     ");INSERT INTO Playlist_Presets (preset_key, "
                     "playlist_key, song_key, uuid) VALUES (" +
                     key + ", 1, 1, 'u')");
    // Two rows whose stored time is no number are read again as well.
    const GeneratedPreset& untimedA = library.mPresets[6];
    // The two untimed presets cover the two kinds of text that are no number: an empty string and
    // letters.
    const GeneratedPreset& untimedB = library.mPresets[7];
    database.executeBound("UPDATE Preset_Id SET time_last_save = '' WHERE file_path = ?",
                          {MakeComparablePath(untimedA.mPath, true)});
    database.executeBound("UPDATE Preset_Id SET time_last_save = 'abc' WHERE file_path = ?",
                          {MakeComparablePath(untimedB.mPath, true)});
    // Ends the first controller before the files change. The reference named database is invalid
    // from here on, which is why the second half takes its own.
    first.reset();

    for (const GeneratedPreset* preset : {&touched, &untimedA, &untimedB})
    {
        // Saved before the rewrite and restored after it for all three files; only the touched one
        // is then moved on by 30 seconds.
        const auto time = fs::last_write_time(preset->mPath);
        PresetData record;
        ASSERT_TRUE(PresetData::ReadPresetFile(preset->mPath, record, 0));
        // The apostrophe is deliberate test data: a comment pasted into SQL text without quoting
        // would break the update of the row.
        record.mId.mComment = "Edited's comment";
        ASSERT_TRUE(PresetData::WritePresetFile(preset->mPath, record));
        // The untimed ones keep their time: only the stored text sends them to be read again.
        fs::last_write_time(preset->mPath, time);
    }
    Touch(touched.mPath, 30);

    auto second = MakeController();
    second->Init(false);
    EXPECT_EQ(second->GetModel().GetPresetKeyFromPath(MakeComparablePath(touched.mPath, true)),
              key);
    EXPECT_EQ(second->GetPresetIdFromPath(touched.mPath).mComment, "Edited's comment");
    EXPECT_EQ(second->GetPresetIdFromPath(untimedA.mPath).mComment, "Edited's comment");
    EXPECT_EQ(second->GetPresetIdFromPath(untimedB.mPath).mComment, "Edited's comment");
    Database& after = second->GetModel().GetDatabase();
    // Exactly 1 is wanted: 0 would mean the row was lost with the update, 2 that it was added
    // again.
    for (const char* table : {"Preset_Tags_V2", "Featured", "Playlist_Presets"})
        EXPECT_EQ(after.queryInt(std::string("SELECT COUNT(*) FROM ") + table +
                                 " WHERE preset_key = " + key),
                  1)
            << table;
    // The stored times are numbers again.
    EXPECT_EQ(after.queryInt("SELECT COUNT(*) FROM Preset_Id WHERE time_last_save = '' OR "
                             "time_last_save = 'abc'"),
              0);
}

TEST_F(PresetDatabasePopulation, RemovedFilesTakeEveryRowOfTheirs)
{
    const auto library = Generate(40);
    auto first = MakeController();
    first->Init(false);
    Database& database = first->GetModel().GetDatabase();
    std::vector<std::string> keys;
    // The keys must be fetched while the files still have their rows, since after the second run
    // no path leads to them any more.
    for (size_t i : {3u, 9u, 12u})
        keys.push_back(first->GetModel().GetPresetKeyFromPath(
            MakeComparablePath(library.mPresets[i].mPath, true)));
    // Gives each preset rows that the scan of its file would not create, so the clean-up is tested
    // on more than the tables filled from the file. The key doubles as the featured number to keep
    // the numbers distinct.
    for (const std::string& key : keys)
        database.execute("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (" +
                         key +
                         ", 2, '0');INSERT INTO Featured (featured_idx, instrument_key, "
                         "preset_key) VALUES (" +
                         key + ", 68, " + key +
                         ");INSERT INTO "
                         "Playlist_Presets (preset_key, playlist_key, song_key, uuid) VALUES (" +
                         key + ", 1, 1, 'u')");
    // Taken before anything is removed, as the reference for the check that the run drops no
    // factory bank.
    const int32_t factoryPacks = database.queryInt("SELECT COUNT(*) FROM Packs WHERE factory = 1");
    first.reset();
    for (size_t i : {3u, 9u, 12u})
        fs::remove(library.mPresets[i].mPath);
    // A bank folder removed as a whole, besides the three single files: here the scan meets
    // neither the presets nor their folder.
    fs::remove_all(Product() / "User" / "Bank 15");

    auto second = MakeController();
    second->Init(false);
    Database& after = second->GetModel().GetDatabase();
    for (const std::string& key : keys)
        for (const char* table : {"Preset_Characteristics", "Preset_Metadata", "Preset_Tags_V2",
                                  "Featured", "Playlist_Presets"})
            EXPECT_EQ(after.queryInt(std::string("SELECT COUNT(*) FROM ") + table +
                                     " WHERE preset_key = " + key),
                      0)
                << table << " " << key;
    // The number is counted from the disk and not worked out as 40 minus 3, because the presets of
    // "Bank 15" are gone as well.
    size_t kept = 0;
    for (const GeneratedPreset& preset : library.mPresets)
    {
        if (!fs::exists(preset.mPath))
            continue;
        ++kept;
        EXPECT_EQ(second->GetPresetIdFromPath(preset.mPath).mName, preset.mId.mName)
            << preset.mPath;
    }
    EXPECT_EQ(Count(*second, "Preset_Id"), static_cast<int64_t>(kept));

    // User banks left without presets go; factory banks stay.
    for (const char* bank : {"Bank 15", "Bank 12", "Bank 9", "Bank's 3"})
        EXPECT_TRUE(second->GetModel().GetPackKey(bank, false).empty()) << bank;
    // The counterpart to the banks above: a user bank that still has presets keeps its row, so the
    // clean-up doesn't simply drop user banks.
    EXPECT_FALSE(second->GetModel().GetPackKey("Bank 0", false).empty());
    EXPECT_EQ(after.queryInt("SELECT COUNT(*) FROM Packs WHERE factory = 1"), factoryPacks);
}

TEST_F(PresetDatabasePopulation, TheCounterMovesAsTheOtherInstancesExpect)
{
    // The readings expected from a first run. The second step finds "3" in a database taken as new
    // but "2" in one taken as existing, so the flag alone makes the difference.
    struct Case
    {
        // Both cases start from a new folder and database file, so this value is forced on the
        // controller instead of arising from a file on disk.
        bool mDatabaseExisted;
        std::vector<std::string> mCounters;
    };
    // A counter that has no row yet is raised to "0".
    for (const Case& c : {Case{false, {"1", "3"}}, Case{true, {"1", "2"}}})
    {
        ::Talvesk::Test::TempDir folder("kv-presetdb");
        const fs::path root = folder.Path();
        ::Talvesk::Test::PresetLibraryOptions options;
        options.mCount = 12;
        ::Talvesk::Test::GeneratePresetLibrary(root, options);
        // A second instrument folder besides the host product's multi presets.
        for (int i = 0; i < 3; ++i)
        {
            // The generator is seeded with the loop index, so the three records come out the same
            // in both cases and on each run.
            std::mt19937 random(static_cast<uint32_t>(i));
            PresetData record =
                ::Talvesk::Test::MakeGeneratedRecord(500 + static_cast<size_t>(i), random, false);
            record.mId.mPack = "Other";
            // The folder below "User" is the bank, so it carries the same name as the pack set in
            // the record.
            fs::create_directories(root / "Other Synth" / "User" / "Other");
            ASSERT_TRUE(PresetData::WritePresetFile(
                (root / "Other Synth" / "User" / "Other" / record.mId.mName).string(), record));
        }
        StepRecordingController controller((root / "db.db3").string(), mManager);
        // Must come before Init, which runs the whole population before it returns.
        controller.SetDatabaseExisted(c.mDatabaseExisted);
        controller.Init(false);
        EXPECT_EQ(controller.mCounters, c.mCounters) << c.mDatabaseExisted;
        // The raised values exist only during the run: at its end the counter is back at "0",
        // although the steps saw it higher.
        EXPECT_EQ(Status(controller, "UpdateCounter"), "0");
        EXPECT_TRUE(controller.IsRefreshRequested());

        // Nothing changed: only the clean-up raises it, and no refresh is asked for.
        StepRecordingController again((root / "db.db3").string(), mManager);
        // The first controller is still open on the same database file here, as when two instances
        // share it. Both steps read "1", so the counter isn't raised again between them.
        again.Init(false);
        EXPECT_EQ(again.mCounters, (std::vector<std::string>{"1", "1"}));
        EXPECT_FALSE(again.IsRefreshRequested());
    }
}

TEST_F(PresetDatabasePopulation, AStopRequestedBeforeTheStartTouchesOnlyTheStatus)
{
    Generate(10);
    auto controller = MakeController();
    // Set before Init, so the request is already there when the population begins.
    controller->SetStopPopulation(true);
    controller->Init(false);
    // A stopped run must still leave the idle state behind, or others reading the status would
    // take it for a population in progress.
    EXPECT_EQ(Status(*controller, "DBUpdate"), "0");
    EXPECT_EQ(Status(*controller, "UpdateCounter"), "0");
    EXPECT_FALSE(controller->IsWaitingForUpdate());
    // Even the seven fixed tags are absent, so the stop takes effect before the steps that don't
    // depend on files.
    for (const char* table : {"Preset_Id", "Variations", "Packs", "Tags_V2"})
        EXPECT_EQ(Count(*controller, table), 0) << table;
}

TEST_F(PresetDatabasePopulation, ScanRules)
{
    // Init is not called in this test. The scan is driven directly through processPresetsFiles, so
    // the filter and the known files can be chosen for each call.
    auto controller = MakeController();
    // Writes a preset whose name and pack are taken from its path, with the other fields the same
    // each time, and returns the path for later lookups.
    const auto preset = [&](const fs::path& inPath, const std::string& inDesigner)
    {
        std::mt19937 random(3);
        PresetData record = ::Talvesk::Test::MakeGeneratedRecord(7, random, false);
        record.mId.mName = inPath.filename().string();
        record.mId.mPack = inPath.parent_path().filename().string();
        record.mId.mSoundDesigner = inDesigner;
        fs::create_directories(inPath.parent_path());
        EXPECT_TRUE(PresetData::WritePresetFile(inPath.string(), record));
        return inPath.string();
    };
    // Differs from the "Playlists" folder below only in letter case, so the test needs a file
    // system that keeps the two apart.
    const std::string lower = preset(Product() / "playlists" / "Live" / "In Lower Case", "Ann");
    const std::string bankCase = preset(Product() / "User" / "MyBank" / "Bank Case", "Ann");
    const std::string noDesigner = preset(Product() / "User" / "MyBank" / "No Designer", "");
    const std::string slotFirst =
        preset(Product() / "Playlists" / "Set" / "Song" / "A" / "1st", "");
    const std::string slotSecond =
        preset(Product() / "Playlists" / "Set" / "Song" / "A" / "2nd", "");
    fs::create_directories(Product() / "Playlists" / "Set" / "Empty Song" / "B");

    // The bank filter ignores letter case; "Playlists" in another case is a category.
    PresetBrowserController::KnownFiles known;
    // Nothing is known yet, so each file found counts as new and the result is true.
    EXPECT_TRUE(controller->processPresetsFiles(Product().string(), known, "MYBANK", false));
    EXPECT_EQ(controller->GetPresetIdFromPath(bankCase).mName, "Bank Case");
    EXPECT_EQ(controller->GetPresetIdFromPath(lower).mName, "");
    EXPECT_EQ(controller->GetPresetIdFromPath(noDesigner).mSoundDesigner, "No Designer");
    // The playlist tree is not filtered by bank; its presets are hidden, one per slot.
    const PresetDataId first = controller->GetPresetIdFromPath(slotFirst);
    const PresetDataId second = controller->GetPresetIdFromPath(slotSecond);
    // The two flags add up as numbers, so 1 means exactly one of them is set. Which preset wins
    // the slot depends on the order the directory is read in, so the test doesn't name it.
    EXPECT_EQ(first.mIsHiddenInBrowser + second.mIsHiddenInBrowser, 1);
    EXPECT_EQ(first.mName.empty() + second.mName.empty(), 1);
    // A folder that doesn't exist is no change and no exception, just false.
    EXPECT_FALSE(controller->processPresetsFiles((Root() / "missing").string(), known, "", false));

    // A changed file without designer is stored without one.
    PresetBrowserController::KnownFiles stored;
    // Loads the paths and times already in the database, so that the next scans can tell changed
    // files from unchanged ones.
    controller->FillPathsAndStamps(stored, PresetBrowserController::kAllInstruments);
    {
        PresetData record;
        ASSERT_TRUE(PresetData::ReadPresetFile(bankCase, record, 0));
        record.mId.mSoundDesigner.clear();
        ASSERT_TRUE(PresetData::WritePresetFile(bankCase, record));
        // Moves the time on by 5 seconds, because a rewrite right after the first write could
        // leave a time too close to the stored one to count as a change.
        Touch(bankCase, 5);
    }
    // A filter no bank folder matches finds nothing new (the playlist tree is known by now).
    EXPECT_FALSE(
        controller->processPresetsFiles(Product().string(), stored, "No Such Bank", false));
    EXPECT_TRUE(controller->processPresetsFiles(Product().string(), stored, "MyBank", false));
    // The designer's name is empty; the preset is still listed.
    const PresetDataId changed = controller->GetPresetIdFromPath(bankCase);
    EXPECT_EQ(changed.mName, "Bank Case");
    EXPECT_EQ(changed.mSoundDesigner, "");
}

TEST_F(PresetDatabasePopulation, EntriesThatCannotBeReadAreSkippedAndTheScanGoesOn)
{
    const auto library = Generate(20);
    // A link that points at itself, a bank folder that does, and a bank that links nowhere.
    fs::create_symlink("Loop", Product() / "User" / "Bank 0" / "Loop");
    // The link's target is its own name in the same folder, so resolving it ends in an error and
    // not in a folder.
    fs::create_directory_symlink("Looping Bank", Product() / "User" / "Looping Bank");
    // The target is never created. Making the link works all the same, and only following it
    // fails.
    fs::create_directory_symlink(Root() / "nowhere", Product() / "Factory" / "Dangling Bank");
    auto controller = MakeController();
    controller->Init(false);
    // The links add no row and cost none: the count is that of the generated presets alone.
    EXPECT_EQ(Count(*controller, "Preset_Id"), static_cast<int64_t>(library.mPresets.size()));
    for (const GeneratedPreset& preset : library.mPresets)
        EXPECT_EQ(controller->GetPresetIdFromPath(preset.mPath).mName, preset.mId.mName);
    // The steps after the scans ran.
    EXPECT_EQ(Count(*controller, "Tags_V2"), 7);
    EXPECT_EQ(Status(*controller, "DBUpdate"), "0");
}

TEST_F(PresetDatabasePopulation, DeletingAPresetRemovesItsFileFirst)
{
    const auto library = Generate(6);
    auto controller = MakeController();
    controller->Init(false);
    // Looks the key up anew at each call, so the same helper shows the key before a delete and the
    // empty string after it.
    const auto keyOf = [&](const std::string& inPath)
    { return controller->GetModel().GetPresetKeyFromPath(MakeComparablePath(inPath, true)); };
    const std::string& gone = library.mPresets[0].mPath;
    EXPECT_TRUE(controller->DeletePreset(keyOf(gone), gone));
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_EQ(keyOf(gone), "");
    // A file already gone is no error: the rows go.
    const std::string& missing = library.mPresets[2].mPath;
    // Taken before the delete, since it is the only handle left for asking afterwards whether the
    // row is gone.
    const std::string missingKey = keyOf(missing);
    fs::remove(missing);
    EXPECT_TRUE(controller->DeletePreset(missingKey, missing));
    EXPECT_EQ(controller->GetPresetFilePathFromKey(missingKey), "");
    // A file that cannot be removed keeps its rows, so the browser still lists it.
    const std::string& stuck = library.mPresets[3].mPath;
    const std::string stuckKey = keyOf(stuck);
    fs::remove(stuck);
    // A folder with something in it now stands where the file was, and fs::remove refuses such a
    // folder. Unlike withdrawn permissions, this fails for any user the tests run as.
    fs::create_directories(fs::path(stuck) / "not empty");
    ::Talvesk::Test::LogCapture log("preset error\n");
    EXPECT_FALSE(controller->DeletePreset(stuckKey, stuck));
    EXPECT_EQ(log.Matching("Failed to remove preset " + stuckKey + " with error : ").size(), 1u);
    // The lookup by key still gives the path, so the failed removal stopped the delete before it
    // reached the database.
    EXPECT_EQ(controller->GetPresetFilePathFromKey(stuckKey), MakeComparablePath(stuck, true));
}

// The hooks the playlists code fills, recording what the population hands them.
class RecordingHooks : public IPopulationHooks
{
public:
    // Keeps a reference to the caller's list, because the controller takes ownership of the hooks
    // and the test still has to read the calls. The list must outlive the controller.
    explicit RecordingHooks(std::vector<std::string>& ioCalls) : mCalls(ioCalls) {}
    // Returns false to report a failed import, which lets the test check that the failure is
    // logged and the later hooks are still called.
    bool ImportLegacyPlaylists() override
    {
        mCalls.push_back("legacy");
        return false;
    }
    void RemovePlaylistsWithoutFile() override { mCalls.push_back("without file"); }
    void SavePlaylistTree(const std::string& inInstrument,
                          const std::vector<ScannedPlaylist>& inPlaylists) override
    {
        // Directory order is the file system's: the songs in name order.
        std::set<std::string> songs;
        // Each song becomes playlist, name and number of filled slots: a song with two slot
        // presets reads "Live Set/Song 0:2". The set sorts the entries.
        for (const ScannedPlaylist& playlist : inPlaylists)
            for (const ScannedSong& song : playlist.mSongs)
                songs.insert(playlist.mName + "/" + song.mName + ":" +
                             std::to_string(song.mSlotPresets.size()));
        std::string call = "tree " + inInstrument;
        for (const std::string& song : songs)
            call += " " + song;
        mCalls.push_back(call);
    }
    void ImportTagFile(const DefaultTagTable::DefaultTag& inTag) override
    {
        mCalls.push_back("tag " + std::string(inTag.mName));
    }
    std::vector<std::string>& mCalls;
};

TEST_F(PresetDatabasePopulation, ThePlaylistsAndTagsCodeIsCalledInOrder)
{
    Generate(8);
    // Declared before the controller, so it is destroyed after the hooks that refer to it.
    std::vector<std::string> calls;
    ::Talvesk::Test::LogCapture log("init error\n");
    auto controller = MakeController();
    // The hooks must be in place before Init, as the calls to record happen inside it.
    controller->SetPopulationHooks(std::make_unique<RecordingHooks>(calls));
    controller->Init(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"legacy", "without file",
                                               "tree Kelvane V Live Set/Song 0:2 Live Set/Song "
                                               "1:2 Live Set/Song 2:2",
                                               "tag Red", "tag Orange", "tag Yellow", "tag Green",
                                               "tag Blue", "tag Purple", "tag Gray"}));
    EXPECT_EQ(log.Matching("Couldn't parse legacy playlists").size(), 1u);
}

TEST_F(PresetDatabasePopulation, AnIncompleteDescriptionIsSkippedAndTheRestGoesOn)
{
    ::Talvesk::Test::TempDir resources("kv-res");
    // Four items for three cases: two complete ones, "Half" without a description, and a second
    // "Bass" of the same table, which must not replace or double the first.
    resources.WriteFile("descriptions.xml",
                        "<rootnode><item table_display_name=\"Banks\" name=\"Bank's 3\" "
                        "description=\"Warm 'pads'\"/><item table_display_name=\"Banks\" "
                        "name=\"Half\"/><item table_display_name=\"Types\" name=\"Bass\" "
                        "description=\"Low\"/><item table_display_name=\"Types\" name=\"Bass\" "
                        "description=\"Second\"/></rootnode>");
    // Declared after the temporary folder, so it is destroyed first and the old resources folder
    // is set again before this one is deleted.
    ResourcesFolderGuard guard(resources.Path().string());
    Generate(4);
    ::Talvesk::Test::LogCapture log("database error\n");
    auto controller = MakeController();
    // Put in before Init, so that the type rename, which comes after the descriptions, has an old
    // name to work on.
    controller->GetModel().GetDatabase().execute(
        "INSERT INTO Types_V2 (name) VALUES ('Synth Lead')");
    controller->Init(false);
    Database& database = controller->GetModel().GetDatabase();
    EXPECT_EQ(QueryRows(database, "SELECT table_display_name, name, description FROM "
                                  "Descriptions ORDER BY key_id"),
              (Rows{{"Banks", "Bank's 3", "Warm 'pads'"}, {"Types", "Bass", "Low"}}));
    // Only "Half" is reported in this way. The repeated "Bass" is passed over without such a line.
    EXPECT_EQ(log.Matching("descriptions.xml: item skipped").size(), 1u);
    // The steps after the descriptions ran: tags, and the type rename.
    EXPECT_EQ(Count(*controller, "Tags_V2"), 7);
    EXPECT_EQ(database.queryInt("SELECT COUNT(*) FROM Types_V2 WHERE name = 'Synth Lead'"), 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DatabaseTest
