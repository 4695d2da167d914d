// The in-app export on a small pack, checked by the folder, bundle and zip it writes, and the
// recommendation step's files and results.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "jucetalvesklib/src/Preset/PresetBundle.h"
#include "jucetalvesklib/src/Preset/PresetChecks.h"
#include "jucetalvesklib/src/UserPresets/PlaylistArchive.h"
#include "jucetalvesklib/tests/debug/SoundDesignManager/ToolsFixture.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
namespace
{
// Recommendation data would come from an analysis: here the step's result is chosen.
class InAppTools : public Tools
{
public:
    using Tools::Tools;
    // Notes the folder and flags of the call, then either reports success at once or runs the real
    // step. With the flag left false the export meets the real step's failure, because these tests
    // supply no analysis data.
    bool GenerateRecommendations(const std::string& inFolder, bool inAllPresets, bool inCheckOnly,
                                 bool inWriteDataset, bool inReportFailure) override
    {
        mRecommendationFolder = inFolder;
        mRecommendationFlags = {inAllPresets, inCheckOnly, inWriteDataset, inReportFailure};
        if (mPassRecommendations)
            return true;
        return SoundDesignerModeController::GenerateRecommendations(
            inFolder, inAllPresets, inCheckOnly, inWriteDataset, inReportFailure);
    }
    bool mPassRecommendations = false;
    std::string mRecommendationFolder;
    std::vector<bool> mRecommendationFlags;
};

// Each test puts presets on disk, opens the database, replaces the fixture's tools with InAppTools
// and runs the export in the background. The results are then read from the export folder, the
// status and the reports.
class InAppExportTest : public ToolsFixture
{
protected:
    // The presets must be written before Open so that the database finds them. The tools are
    // replaced after it, because Open makes tools of its own; the new ones need the observer added
    // again. Settings on InApp() have to follow this call, or they would be lost with the old
    // object.
    void OpenPack()
    {
        Write(CleanPreset("Warm Lead", "Night Pack"));
        Write(CleanPreset("Cold Pad", "Night Pack"));
        // A preset of another pack, which must not turn up among the exported files or in the
        // bundle.
        Write(CleanPreset("Other Lead", "Day Pack"));
        Open();
        mBrowser->SetPresetFileExtensions("kvbundle", "kvbak");
        mTools = std::make_unique<InAppTools>(mManager, 68);
        mTools->AddObserver(&mObserver);
        ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    }
    // Valid only once mTools holds an InAppTools, that is after OpenPack or an explicit
    // replacement. After Open alone the cast would be undefined behaviour.
    InAppTools& InApp() { return static_cast<InAppTools&>(*mTools); }
    fs::path Sample(const std::string& inName)
    {
        const fs::path path = mFolder.Path() / "Samples" / inName;
        fs::create_directories(path.parent_path());
        // The name is part of the content, so two samples never have equal bytes and a mixed-up
        // copy would show.
        std::ofstream(path, std::ios::binary) << "RIFF" << inName;
        return path;
    }
    // The one time-stamped folder of the pack's in-app folder.
    fs::path StampedFolder()
    {
        // The zip is written beside the stamped folder, so only directories are counted.
        std::vector<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(ExportFolder() / "Night Pack_InApp"))
            if (entry.is_directory())
                folders.push_back(entry.path());
        // A fatal assertion cannot be used in a function that returns a value. On a wrong count
        // the test goes on with the first folder, or with an empty path if there is none.
        EXPECT_EQ(folders.size(), 1u);
        return folders.empty() ? fs::path() : folders.front();
    }
    std::set<std::string> FilesBelow(const fs::path& inFolder)
    {
        // Names are relative and use forward slashes, so they compare alike on each platform.
        // Folders are not listed, so an empty one goes unnoticed.
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(inFolder))
            if (entry.is_regular_file())
                files.insert(fs::relative(entry.path(), inFolder).generic_string());
        return files;
    }
};

TEST_F(InAppExportTest, TheCopiesAndBundleAreWrittenAndTheRecommendationStepEndsItBeforeTheZip)
{
    OpenPack();
    // The manager hands this list to the export: the file on disk first, then its name within the
    // pack's data. The sample is expected under samples/kelvane-v, not under the second name.
    mManager.mFilesToExport = {{Sample("pad.wav").string(), "Samples/pad.wav", ""}};
    RunInBackground([&] { mTools->ExportToInApp(); });

    EXPECT_EQ(mTools->GetStatusText(), "Error - Recommendation generation failed");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
    const fs::path stamped = StampedFolder();
    // The name is eight digits for the day, an underscore, and the time with an h between hour and
    // minute, such as 09h05.
    EXPECT_TRUE(std::regex_match(stamped.filename().string(),
                                 std::regex("[0-9]{4}[01][0-9][0-3][0-9]_[0-2][0-9]h[0-5][0-9]")))
        << stamped;
    // The whole set is compared, so an extra file fails the test as surely as a missing one; the
    // Day Pack preset would show here.
    EXPECT_EQ(FilesBelow(stamped),
              (std::set<std::string>{"presets/kelvane-v/Warm Lead", "presets/kelvane-v/Cold Pad",
                                     "samples/kelvane-v/pad.wav", "Night Pack.kvbundle"}));
    // The copy must equal the database file byte for byte.
    EXPECT_EQ(ReadText(stamped / "presets/kelvane-v/Warm Lead"),
              ReadText(PresetPath(CleanPreset("Warm Lead", "Night Pack").mId)));
    // The failed step ends the export before the zip, but the folder with its copies stays on
    // disk.
    EXPECT_FALSE(fs::exists(stamped.string() + ".zip"));
    EXPECT_EQ(InApp().mRecommendationFolder, stamped.string());
    // In the order of the parameters: not all presets, not check only, write the dataset, report a
    // failure.
    EXPECT_EQ(InApp().mRecommendationFlags, (std::vector<bool>{false, false, true, true}));
}

TEST_F(InAppExportTest, APassedRecommendationStepZipsTheFolderWithoutItsRoot)
{
    OpenPack();
    // Set after OpenPack, which builds the object that carries the flag.
    InApp().mPassRecommendations = true;
    mManager.mFilesToExport = {{Sample("pad.wav").string(), "Samples/pad.wav", ""}};
    RunInBackground([&] { mTools->ExportToInApp(); });

    EXPECT_EQ(mTools->GetStatusText(), "Successfully exported Night Pack to InApp");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusDone);
    EXPECT_DOUBLE_EQ(mTools->GetProgress(), 1.0);
    const fs::path stamped = StampedFolder();
    std::map<std::string, std::string> entries;
    std::string error;
    // Each entry is read into memory under its archive name; a folder entry gets an empty text.
    ASSERT_TRUE(UserPresets::ReadArchive(
        stamped.string() + ".zip",
        [&](const std::string& inName, bool inIsFolder, std::istream& ioData)
        {
            std::stringstream bytes;
            if (!inIsFolder)
                bytes << ioData.rdbuf();
            entries[inName] = bytes.str();
        },
        error))
        << error;
    std::set<std::string> files;
    // Each name is looked up below the stamped folder. If the zip held that folder as its root, a
    // name would begin with it, would not be found here, and the comparison of the two sets would
    // fail. Folder entries drop out by the same test.
    for (const auto& [name, bytes] : entries)
        if (fs::is_regular_file(stamped / name))
        {
            files.insert(name);
            EXPECT_EQ(bytes, ReadText(stamped / name)) << name;
        }
    EXPECT_EQ(files, FilesBelow(stamped));
    EXPECT_EQ(entries.count("samples/kelvane-v/pad.wav"), 1u);

    // The bundle holds both presets.
    std::vector<PresetData> presets;
    std::vector<PresetDataId> failed;
    // The bundle is imported into a folder of its own, so the presets found must come from the
    // bundle and not from the database.
    ASSERT_TRUE(Import((stamped / "Night Pack.kvbundle").string(), presets, failed, nullptr,
                       (mFolder.Path() / "imported").string()));
    // A set is used because the order of the presets in the bundle is not part of the check.
    std::set<std::string> names;
    for (const PresetData& preset : presets)
        names.insert(preset.mId.mName);
    EXPECT_EQ(names, (std::set<std::string>{"Warm Lead", "Cold Pad"}));
}

TEST_F(InAppExportTest, AnIssueLeftByAValidationOrAnUnreadablePresetGivesTheErrorStatus)
{
    OpenPack();
    InApp().mPassRecommendations = true;
    {
        // The file is spoiled after LoadPack, so the pack still lists the preset and the export
        // only meets the damage when it reads the file. The block closes the stream, which puts
        // the text on disk before the export starts.
        std::ofstream broken(PresetPath(CleanPreset("Cold Pad", "Night Pack").mId),
                             std::ios::trunc);
        broken << "not a preset";
    }
    RunInBackground([&] { mTools->ExportToInApp(); });
    // One unreadable preset is enough for the failure status, although the export runs to its end.
    EXPECT_EQ(mTools->GetStatusText(), "Error Night Pack : Check _CONVERSION_INVALID.txt");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
    const IssueReport& report = mTools->GetErrorReport();
    ASSERT_EQ(report.count(43), 1u);
    ASSERT_EQ(report.at(43).size(), 1u);
    EXPECT_EQ(report.at(43).front().mMessage, "Factory/Night Pack/Cold Pad");
    const fs::path stamped = StampedFolder();
    // The unreadable preset is left out, the zip is still written.
    EXPECT_FALSE(fs::exists(stamped / "presets/kelvane-v/Cold Pad"));
    EXPECT_TRUE(fs::exists(stamped / "presets/kelvane-v/Warm Lead"));
    EXPECT_TRUE(fs::exists(stamped.string() + ".zip"));
}

TEST_F(InAppExportTest, AMissingSampleEndsTheExportAndFileSystemFailuresBecomeAFailureStatus)
{
    OpenPack();
    const std::string missing = (mFolder.Path() / "Samples" / "gone.wav").string();
    // The path is handed over but the file is never made.
    mManager.mFilesToExport = {{missing, "Samples/gone.wav", ""}};
    RunInBackground([&] { mTools->ExportToInApp(); });
    EXPECT_EQ(mTools->GetStatusText(), "Error ! The sample " + missing + " doesn't exist");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
    EXPECT_DOUBLE_EQ(mTools->GetProgress(), 1.0);
    // The stamped folder is already there when the sample is found missing, but the export ends
    // before it writes the bundle.
    EXPECT_FALSE(fs::exists(StampedFolder() / "Night Pack.kvbundle"));

    // The pack's folder cannot be made where the export folder's parent is missing.
    const fs::path nowhere = mFolder.Path() / "no such folder" / "Exports";
    // Only the preference changes; the pack stays loaded. The parent folder is missing as well, so
    // the pack's folder cannot be created, and the failure has to arrive as a status and not as an
    // exception that leaves the background task.
    mManager.mTexts[SoundDesignerModeController::kExportFolderPreference] = nowhere.string();
    RunInBackground([&] { mTools->ExportToInApp(); });
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
    // Searching backwards from position 0 tests for a prefix. Text after the path is left open.
    EXPECT_EQ(mTools->GetStatusText().rfind("Error - Cannot create the folder " +
                                                (nowhere / "Night Pack_InApp").string(),
                                            0),
              0u)
        << mTools->GetStatusText();
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(InAppExportTest, CancellingBetweenPresetsKeepsTheCopiesMadeSoFar)
{
    OpenPack();
    InApp().mPassRecommendations = true;
    // The hook asks for the cancel while the first preset is being handled. That preset's copy is
    // still completed and the second is not begun, so exactly one file is found below.
    mManager.mOnCollectFiles = [&] { mTools->RequestCancel(); };
    RunInBackground([&] { mTools->ExportToInApp(); });
    // A cancelled export keeps its running text; neither success nor failure is reported.
    EXPECT_EQ(mTools->GetStatusText(), "Exporting to In App");
    const fs::path stamped = StampedFolder();
    EXPECT_EQ(FilesBelow(stamped).size(), 1u);
    EXPECT_FALSE(fs::exists(stamped / "Night Pack.kvbundle"));
    EXPECT_FALSE(fs::exists(stamped.string() + ".zip"));
}

TEST_F(InAppExportTest, AFileOfClassVersionEightOrNineIsRewrittenBeforeItIsCopied)
{
    OpenPack();
    InApp().mPassRecommendations = true;
    const fs::path warm = PresetPath(CleanPreset("Warm Lead", "Night Pack").mId);
    const fs::path cold = PresetPath(CleanPreset("Cold Pad", "Night Pack").mId);
    // Replaces only the class version at the head of the file and leaves the rest as it was, so
    // the file claims a newer version with otherwise unchanged content. The assertion leaves just
    // the lambda when the head differs; the test itself would go on.
    const auto setVersion = [](const fs::path& inPath, const std::string& inVersion)
    {
        std::string text = ReadText(inPath);
        const std::string current = "22 serialization::archive 10 0 7 ";
        ASSERT_EQ(text.rfind(current, 0), 0u) << text.substr(0, 40);
        text.replace(0, current.size(), "22 serialization::archive 10 0 " + inVersion + " ");
        std::ofstream(inPath, std::ios::trunc) << text;
    };
    setVersion(warm, "8");
    setVersion(cold, "9");
    RunInBackground([&] { mTools->ExportToInApp(); });
    EXPECT_EQ(mTools->GetStatusText(), "Successfully exported Night Pack to InApp");
    const fs::path stamped = StampedFolder();
    for (const fs::path& file : {warm, cold})
    {
        // The database file itself must be back at version 7, not just its copy. The copy then has
        // to equal the rewritten file, which shows that the rewriting comes first, and the comment
        // shows that the content survived.
        PresetValidationReport heads;
        EXPECT_EQ(ReadArchiveHeaderVersion(heads, file.string()), 7) << file;
        EXPECT_EQ(ReadText(stamped / "presets/kelvane-v" / file.filename()), ReadText(file));
        EXPECT_EQ(ReadBack(file).mId.mComment, "A warm and bright lead sound.");
    }
}

TEST_F(InAppExportTest, AHostSingleGoesIntoTheBundleAsItsFirstPartAndKeepsItsOwnFile)
{
    // Only the host preset gets a file. The part is known by its id alone, and its values sit in
    // the host preset under the _Slot1_ prefix.
    PresetData host = CleanPreset("Host Lead", "Night Pack");
    host.mId.mInstrumentId = SoundDesignerModeController::kHostInstrumentId;
    host.mId.mMode = kModeSingle;
    PresetDataId part = CleanPreset("Part Lead", "Night Pack").mId;
    host.mPartIds = {part};
    host.mParamValues["_Slot1_Cutoff"] = 0.25f;
    const fs::path file = Write(host);
    // Written in a newer class version, so that the export rewrites it first.
    std::string text = ReadText(file);
    const std::string current = "22 serialization::archive 10 0 7 ";
    ASSERT_EQ(text.rfind(current, 0), 0u);
    text.replace(0, current.size(), "22 serialization::archive 10 0 8 ");
    std::ofstream(file, std::ios::trunc) << text;
    // OpenPack is not used here: the tools must be built for the host instrument, and the pack
    // must hold this one preset.
    Open();
    mBrowser->SetPresetFileExtensions("kvbundle", "kvbak");
    mTools = std::make_unique<InAppTools>(mManager, SoundDesignerModeController::kHostInstrumentId);
    InApp().mPassRecommendations = true;
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    RunInBackground([&] { mTools->ExportToInApp(); });
    EXPECT_EQ(mTools->GetStatusText(), "Successfully exported Night Pack to InApp");

    // Two results are wanted from one preset. The file, though rewritten for its version, stays a
    // host preset with the prefixed key; turning it into its part must happen on a copy for the
    // bundle.
    const PresetData kept = ReadBack(file);
    EXPECT_EQ(kept.mId.mInstrumentId, SoundDesignerModeController::kHostInstrumentId);
    EXPECT_EQ(kept.mParamValues.count("_Slot1_Cutoff"), 1u);
    std::vector<PresetData> presets;
    std::vector<PresetDataId> failed;
    ASSERT_TRUE(Import((StampedFolder() / "Night Pack.kvbundle").string(), presets, failed,
                       nullptr, (mFolder.Path() / "imported").string()));
    // In the bundle the same preset belongs to instrument 68, and _Slot1_Cutoff has become Cutoff.
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets.front().mId.mInstrumentId, 68u);
    EXPECT_EQ(presets.front().mParamValues.count("Cutoff"), 1u);
}

// One row: the source to load, the two flags that vary, then the expected result, status and list
// file. An empty list file means that no list may be written.
struct RecommendationCase
{
    const char* mSource;
    bool mCheckOnly;
    bool mReportFailure;
    bool mResult;
    const char* mStatus;
    int32_t mKind;
    const char* mListFile;
};

class RecommendationTest : public InAppExportTest,
                           public ::testing::WithParamInterface<RecommendationCase>
{
};

TEST_P(RecommendationTest, TheSourceAndFlagsGiveTheFilesStatusAndResult)
{
    const RecommendationCase& row = GetParam();
    OpenPack();
    // LoadPack is called for each source, but its failure is accepted only for the browser's list,
    // which is not a pack.
    ASSERT_TRUE(mTools->LoadPack(row.mSource) ||
                std::string(row.mSource) == SoundDesignerModeController::kFullResultList);
    const fs::path folder = mFolder.Path() / "S";
    // The step runs here without the export around it, so the test makes the folder itself.
    fs::create_directories(folder / "recommendation");
    // Starts as the opposite of the expected result, so a task that never ran cannot pass.
    bool result = !row.mResult;
    RunInBackground([&]
                    {
                        // The qualified name bypasses the override in InAppTools, so the real step
                        // runs whatever that class is set to return.
                        result = mTools->SoundDesignerModeController::GenerateRecommendations(
                            folder.string(), false, row.mCheckOnly, true, row.mReportFailure);
                    });
    EXPECT_EQ(result, row.mResult);
    EXPECT_EQ(mTools->GetStatusText(), row.mStatus);
    EXPECT_EQ(mTools->GetStatusKind(), row.mKind);
    // The dataset flag is on in each row, so this file is written even when only checking or when
    // no preset is processed. With no data gathered it holds a JSON null.
    EXPECT_EQ(ReadText(folder / "recommendation" / "dataset_mfcc.json"), "null");
    std::set<std::string> written = FilesBelow(folder / "recommendation");
    // Taken out of the set so that only the list file, if there is one, remains to be compared.
    written.erase("dataset_mfcc.json");
    if (*row.mListFile == '\0')
    {
        EXPECT_TRUE(written.empty());
        return;
    }
    EXPECT_EQ(written, std::set<std::string>{row.mListFile});
    const std::string list = ReadText(folder / "recommendation" / row.mListFile);
    // A line gives pack and name, then the instrument, then the preset's folder path.
    EXPECT_NE(list.find("Night Pack/Warm Lead - Kelvane V - Path : Kelvane V/Factory/Night "
                        "Pack/Warm Lead\n"),
              std::string::npos)
        << list;
    EXPECT_NE(list.find("Night Pack/Cold Pad - Kelvane V - Path : "), std::string::npos) << list;
}

// Check only switches the list's name from _GENERATED to _CHECKED and changes the status text. The
// result is separate from the status: the first row returns false with a done status. Reporting a
// failure makes a difference for the empty source, where true becomes false; with the pack the
// result is false either way.
INSTANTIATE_TEST_SUITE_P(
    Table, RecommendationTest,
    ::testing::Values(
        RecommendationCase{"Night Pack", false, false, false, "Generated 2 / 2 files",
                           kStatusDone, "Night Pack_GENERATED.txt"},
        RecommendationCase{"Night Pack", true, false, false, "Failed to generate 2 files",
                           kStatusNotice, "Night Pack_CHECKED.txt"},
        RecommendationCase{"Night Pack", false, true, false, "Generated 2 / 2 files",
                           kStatusDone, "Night Pack_GENERATED.txt"},
        // The browser's list is no pack: nothing is processed.
        RecommendationCase{"Full Result List", false, false, true, "Generated 0 / 0 files",
                           kStatusDone, ""},
        RecommendationCase{"Full Result List", true, false, true, "OK", kStatusDone, ""},
        RecommendationCase{"Full Result List", false, true, false, "Generated 0 / 0 files",
                           kStatusDone, ""}));
} // namespace
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
