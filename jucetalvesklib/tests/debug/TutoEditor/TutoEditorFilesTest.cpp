// The tutorial editor's whole-file operations over a tutorials folder in a temporary folder: a
// new tutorial from the template or as a copy of the edited one, a taken name refused, the open
// tutorial deleted, the backup of the folder's files, and the exports (the full one's zip read
// back).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Tutorials/TutorialAction.h"
#include "jucetalvesklib/src/UserPresets/PlaylistArchive.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorController.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeTutorialNeighbours.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::TutoEditor
{
namespace
{
namespace fs = std::filesystem;

// The exact text CreateTuto writes for a new tutorial that is no duplicate. It is compared byte
// for byte, so the tabs and the missing final newline count.
const std::string kTemplate =
    "<rootnode>\n\t<screen cond=\"next\" title=\"Empty Title\">\n\t</screen>\n</rootnode>";

// Reads in binary mode so that no line ending is translated before a comparison. A file that can't
// be opened gives an empty string, so two missing files would compare equal.
std::string ReadAll(const fs::path& inPath)
{
    std::ifstream stream(inPath, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Lists files and folders directly inside the folder, not deeper ones. The set makes comparisons
// independent of the iteration order, which the standard leaves open. A missing folder throws.
std::set<std::string> Names(const fs::path& inFolder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(inFolder))
        names.insert(entry.path().filename().string());
    return names;
}

// Runs the controller and a TutorialAction over a real folder that starts with one tutorial,
// Intro, of two steps. The tests check both the controller's state and the files on disk.
class TutoEditorFilesTest : public ::testing::Test
{
protected:
    TutoEditorFilesTest()
    {
        mTutorials = mDir.Path() / "gui_xml" / "tutorials";
        fs::create_directories(mTutorials);
        // Written before the action is created, since the tests expect Intro to be listed without
        // any further call.
        mDir.WriteFile(
            "gui_xml/tutorials/Intro.xml",
            R"(<rootnode><screen cond="next" title="First"/><screen cond="next" title="Second"/></rootnode>)");
        mPresets.SetPresetsRootFolder((mDir.Path() / "presets").string());
        ::Talvesk::Test::XmlSnippet node(R"(<tuto_action title="Tutorial"/>)");
        Tutorials::TutorialAction::Setup setup;
        setup.mTutorialFolder = mTutorials.string();
        setup.mPresetsRoot = (mDir.Path() / "presets").string();
        mAction =
            Tutorials::TutorialAction::Create(*node.Root(), "Tutorial", &mPresets, mShared, setup);
        mController = std::make_unique<TutoEditorController>(mPresets, mAction.get(), nullptr,
                                                             mShared, false);
    }

    // Declared first, so JUCE is up before the other members are built and is shut down after they
    // are destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mDir{"kv-tutofiles"};
    fs::path mTutorials;
    DeclarativeUI::SShared mShared;
    ::Talvesk::Test::FakeTutoPresetManager mPresets;
    std::unique_ptr<Tutorials::TutorialAction> mAction;
    // Declared after mAction because it is given a raw pointer to it: members are destroyed in
    // reverse order, so the controller goes first.
    std::unique_ptr<TutoEditorController> mController;
};

TEST_F(TutoEditorFilesTest, TheTimestampNamesDayMonthAndTime)
{
    // regex_match must cover the whole string, as in "07-March_14-05-59". The failure message
    // calls MakeTimestamp again, so it may print a later second than the one tested.
    EXPECT_TRUE(std::regex_match(TutoEditorController::MakeTimestamp(),
                                 std::regex("[0-3][0-9]-(January|February|March|April|May|June|"
                                            "July|August|September|October|November|December)_"
                                            "[0-2][0-9]-[0-5][0-9]-[0-6][0-9]")))
        << TutoEditorController::MakeTimestamp();
}

TEST_F(TutoEditorFilesTest, ANewTutorialIsTheTemplateAndATakenNameIsRefused)
{
    // Fixes the starting count, so that the 2 after creating Fresh can only come from the new
    // file.
    ASSERT_EQ(mAction->GetTutorials().size(), 1u);
    mController->LoadTutoFromName("Intro");
    ASSERT_TRUE(mController->IsTutoLoaded());
    // The refusal must also leave Intro open, which the unchanged path shows.
    EXPECT_FALSE(mController->CreateTuto("Intro", false));
    EXPECT_EQ(mController->GetTutoPath(), (mTutorials / "Intro.xml").string());

    ASSERT_TRUE(mController->CreateTuto("Fresh", false));
    EXPECT_EQ(ReadAll(mTutorials / "Fresh.xml"), kTemplate);
    EXPECT_EQ(mAction->GetTutorials().size(), 2u) << "listed";
    ASSERT_EQ(mController->GetSteps().size(), 1u);
    EXPECT_EQ(mController->GetSteps().front().mTitle, "Empty Title");
    EXPECT_EQ(mController->GetTutoPath(), (mTutorials / "Fresh.xml").string());
    // A name that is no plain file name is refused.
    EXPECT_FALSE(mController->CreateTuto("../Escaped", false));
    // From the tutorials folder, "../Escaped" would land one level up in gui_xml, so that is where
    // the file is looked for.
    EXPECT_FALSE(fs::exists(mDir.Path() / "gui_xml" / "Escaped.xml"));
}

TEST_F(TutoEditorFilesTest, ADuplicateCopiesTheEditedTutorial)
{
    mController->LoadTutoFromName("Intro");
    // Changed in memory only. Finding it in Intro.xml below shows that duplicating saves the
    // edited tutorial before copying it.
    mController->GetCurrentStep()->mComponents = {"Knob"};
    ASSERT_TRUE(mController->CreateTuto("Copy", true));
    const std::string original = ReadAll(mTutorials / "Intro.xml");
    EXPECT_NE(original.find(R"(components="Knob")"), std::string::npos) << original;
    EXPECT_EQ(ReadAll(mTutorials / "Copy.xml"), original);
    EXPECT_EQ(mController->GetSteps().size(), 2u);
}

TEST_F(TutoEditorFilesTest, DeletingClosesTheTutorialAndRemovesItsFile)
{
    mController->LoadTutoFromName("Intro");
    mController->DeleteTuto();
    EXPECT_FALSE(fs::exists(mTutorials / "Intro.xml"));
    EXPECT_FALSE(mController->IsTutoLoaded());
    EXPECT_TRUE(mController->GetSteps().empty());
    EXPECT_EQ(mController->GetTutoPath(), "");
    // With no tutorial open, saving reports failure while a further delete reports success.
    EXPECT_FALSE(mController->SaveTuto());
    EXPECT_TRUE(mController->DeleteTuto()); // nothing open: nothing removed
}

TEST_F(TutoEditorFilesTest, TheBackupMovesTheFilesAndLeavesTheSubFolders)
{
    // With Intro.xml this makes two tutorials, and notes.txt shows that files of other types move
    // along with them.
    mDir.WriteFile("gui_xml/tutorials/b.xml", "<rootnode/>");
    mDir.WriteFile("gui_xml/tutorials/notes.txt", "n");
    fs::create_directory(mTutorials / "images");
    EXPECT_TRUE(mController->BackupTutos());
    EXPECT_EQ(Names(mTutorials), std::set<std::string>{"images"});
    std::vector<fs::path> backups;
    // The backup stands beside the tutorials folder, not in it. The rest of its name varies, so
    // only the prefix is tested; rfind with position 0 is a starts-with test.
    for (const auto& entry : fs::directory_iterator(mTutorials.parent_path()))
        if (entry.path().filename().string().rfind("tutorials_backup_", 0) == 0)
            backups.push_back(entry.path());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(Names(backups[0]), (std::set<std::string>{"Intro.xml", "b.xml", "notes.txt"}));

    // Without an ".xml" file (the test is case-sensitive) nothing moves.
    mDir.WriteFile("gui_xml/tutorials/A.XML", "<rootnode/>");
    mController->BackupTutos();
    EXPECT_EQ(Names(mTutorials), (std::set<std::string>{"images", "A.XML"}));
    // A missing folder is made, without a backup.
    fs::remove_all(mTutorials);
    mController->BackupTutos();
    EXPECT_TRUE(fs::is_directory(mTutorials));
}

TEST_F(TutoEditorFilesTest, ExportsOfTheOpenTutorialAndOfAll)
{
    mController->LoadTutoFromName("Intro");
    const fs::path out = mDir.Path() / "out";
    fs::create_directory(out);
    // ExportTutos changes its argument: the destination folder goes in and the path of the written
    // file comes out. Each call therefore gets its own string.
    std::string single = out.string();
    ASSERT_TRUE(mController->ExportTutos(single, false));
    EXPECT_EQ(single, (out / "Intro.xml").string());
    EXPECT_EQ(ReadAll(out / "Intro.xml"), ReadAll(mTutorials / "Intro.xml"));

    fs::create_directories(mController->GetTutoPresetsFolder());
    // The temporary stream is destroyed at the end of the statement, so the preset is flushed and
    // closed before the export reads it.
    std::ofstream(fs::path(mController->GetTutoPresetsFolder()) / "Intro_Step1") << "preset";
    std::string all = out.string();
    ASSERT_TRUE(mController->ExportTutos(all, true));
    fs::path folder;
    // By now the folder also holds the exported Intro.xml and the zip, so the export folder is
    // picked out as the only directory.
    for (const auto& entry : fs::directory_iterator(out))
        if (entry.is_directory())
            folder = entry.path();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.filename().string().rfind("export_tutorials_", 0), 0u);
    std::vector<std::string> entries;
    std::string error;
    ASSERT_TRUE(UserPresets::ReadArchive(
        folder.string() + ".zip",
        [&](const std::string& inName, bool inIsFolder, std::istream& ioData)
        {
            std::stringstream bytes;
            bytes << ioData.rdbuf();
            // Folders are recorded with a trailing slash, files with their first six bytes:
            // "<rootnode>" becomes "<rootn", and "preset" fits whole.
            entries.push_back(inName + (inIsFolder ? "/" : "=" + bytes.str().substr(0, 6)));
        },
        error))
        << error;
    // A vector, so the order counts too: the tutorial comes first, and the presets folder comes
    // before the file in it.
    EXPECT_EQ(entries, (std::vector<std::string>{"Intro.xml=<rootn", "presets/",
                                                 "presets/Intro_Step1=preset"}));

    // A destination that is not there: logged, false, nothing thrown.
    ::Talvesk::Test::LogCapture log;
    std::string missing = (mDir.Path() / "nowhere").string();
    EXPECT_FALSE(mController->ExportTutos(missing, true));
    std::string missingSingle = (mDir.Path() / "nowhere").string();
    EXPECT_FALSE(mController->ExportTutos(missingSingle, false));
    // One log entry for each of the two failed exports, the full and the single one.
    EXPECT_EQ(log.Matching("[ExportTutos]").size(), 2u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::TutoEditor
