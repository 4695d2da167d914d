// Installing staged packs into the presets root, the shared and the samples folder, the pack
// page's state machine, and the side-file lookups.
#include "jucetalvesklib/tests/SoundStore/StoreFixture.h"

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <map>

#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::StoreTest
{
namespace
{
// Returns an empty string for a file that cannot be opened as well as for an empty one, so a test
// that depends on the file being there has to check that separately.
std::string ReadAll(const fs::path& inPath)
{
    std::ifstream stream(inPath);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

// Every test starts with two known packs, an open store and a staging folder. Packs reach the
// store by being written below that folder with Stage(), and the tests then look at the
// destinations, the database and the installer's own records.
class SoundStoreInstallTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        Open();
        mStore->SyncPurchasablePacks({Product(1, "Pack", 1), Product(2, "Other", 2)});
        mStore->SetStoreOpen(true);
        // With an empty staging folder, Staged() would give a path relative to the current folder,
        // and the tests would write there.
        ASSERT_FALSE(mStore->GetStagingFolder().empty());
    }
    fs::path Staged(const std::string& inPack) const
    {
        return fs::path(mStore->GetStagingFolder()) / inPack;
    }
    int64_t PresetsOfPack(const std::string& inPack, const std::string& inHidden)
    {
        // Both arguments are pasted into the SQL text, so pass a name without quotes and "0" or
        // "1" for inHidden. Staged presets are the hidden ones, installed presets the visible
        // ones.
        return Db().queryInt("SELECT COUNT(*) FROM Preset_Id pi JOIN Packs p ON pi.pack = p.key_id "
                             "WHERE p.name = '" +
                             inPack + "' AND pi.hide_in_browser = " + inHidden);
    }
    // The pack selected on the Sound Banks list, as a click does.
    void Select(const std::string& inPack)
    {
        mStore->GetSoundBanksList().SetSelection({inPack});
        mStore->PurchasablePackSelected(mStore->GetSoundBanksList());
    }
};

TEST_F(SoundStoreInstallTest, StagedPackInstallsIntoEveryDestination)
{
    ::Talvesk::Test::LogCapture log("timing notice\nsoundstore error\n");
    Stage("Pack", false, {"A", "B"}, true, true);
    EXPECT_TRUE(mStore->IsPackStaged("Pack"));
    mStore->InstallPack(1, "Pack");

    // The three staged subfolders go to three places: Presets into the presets root, Samples into
    // the samples folder, and Shared into a folder beside the presets root. The pack's side file
    // Pack.json lands directly in the root.
    EXPECT_TRUE(fs::is_regular_file(Root() / "Kelvane V" / "Factory" / "Pack" / "A"));
    EXPECT_TRUE(fs::is_regular_file(Root() / "Pack.json"));
    EXPECT_EQ(ReadAll(Samples() / "Pack" / "kick.wav"), "RIFF");
    EXPECT_EQ(ReadAll(Root().parent_path() / "Shared" / "Pack" / "image.png"), "PNG");
    // A successful install empties the staged pack of its content, and later tests that stage the
    // same pack twice depend on that.
    for (const char* folder : {"Presets", "Samples", "Shared"})
        EXPECT_FALSE(fs::exists(Staged("Pack") / folder)) << folder;
    EXPECT_EQ(PresetsOfPack("Pack", "0"), 2);
    EXPECT_EQ(mStore->GetPresetComment((Root() / "Kelvane V" / "Factory" / "Pack" / "A").string()),
              "Comment of A");
    // The quote in the path has to be matched literally, so no row is found and the comment is
    // empty.
    EXPECT_EQ(mStore->GetPresetComment((Root() / "missing' OR '1'='1").string()), "");
    EXPECT_TRUE(mStore->IsPackInstalled("Pack"));
    EXPECT_EQ(mStore->GetPackActionState(1), PackActionState::Installed);
    EXPECT_EQ(log.Matching("[SoundStore] Install pack Pack starting...").size(), 1u);
    // The log text has no space between the pack's name and the result, so this is the pack "Pack"
    // followed by "OK". The failing case reads "PackNOK" in the same way.
    EXPECT_EQ(log.Matching("[SoundStore] Install pack PackOK").size(), 1u);

    // Installed already: only the start line.
    mStore->InstallPack(1, "Pack");
    EXPECT_EQ(log.Matching("[SoundStore] Install pack Pack starting...").size(), 2u);
    EXPECT_EQ(log.Matching("[SoundStore] Install pack PackOK").size(), 1u);
}

TEST_F(SoundStoreInstallTest, InstallingOverItsOwnInstallationMergesIt)
{
    const fs::path bank = Root() / "Kelvane V" / "Factory" / "Pack";
    Stage("Pack", false, {"A", "B"});
    fs::create_directories(Staged("Pack") / "Shared" / "Pack");
    std::ofstream(Staged("Pack") / "Shared" / "Pack" / "notes") << "a file";
    ASSERT_TRUE(mStore->InstallPackFolder("Pack"));
    // Written between the two installs and not part of any staged pack, so it stands for the
    // user's own file inside the pack's folder.
    std::ofstream(bank / "Mine") << "user file";

    // The new version: A changed, C new, and the pack's own file "notes" now a folder.
    Stage("Pack", false, {"C"});
    std::ofstream(Staged("Pack") / "Presets" / "Kelvane V" / "Factory" / "Pack" / "A") << "new A";
    // This works because the first install moved the staged "notes" file away. At the destination
    // the file still exists, and it may give way to a folder because the pack installed it itself.
    fs::create_directories(Staged("Pack") / "Shared" / "Pack" / "notes");
    std::ofstream(Staged("Pack") / "Shared" / "Pack" / "notes" / "one") << "1";
    ASSERT_TRUE(mStore->InstallPackFolder("Pack"));
    EXPECT_EQ(ReadAll(bank / "Mine"), "user file");
    EXPECT_EQ(ReadAll(bank / "A"), "new A");
    // B is missing from the second staged version and still stays: installing merges and does not
    // delete what the new version lacks.
    EXPECT_TRUE(fs::is_regular_file(bank / "B"));
    EXPECT_TRUE(fs::is_regular_file(bank / "C"));
    EXPECT_EQ(ReadAll(Root().parent_path() / "Shared" / "Pack" / "notes" / "one"), "1");

    // A third install still knows every file of the pack as its own.
    Stage("Pack", false, {"A", "B", "C"});
    // B came with the first install and was not staged for the second. If the second install had
    // recorded just its own files, B would now count as the user's and this install would be
    // refused.
    EXPECT_TRUE(mStore->InstallPackFolder("Pack"));
}

// Every file and folder below the data root and inOutside, with file contents and link targets;
// the database and the staging folder left out.
std::map<std::string, std::string> Snapshot(const fs::path& inDataRoot, const fs::path& inOutside)
{
    // Keyed by path, so two snapshots compare equal whatever order the folders were read in.
    std::map<std::string, std::string> entries;
    for (const fs::path& root : {inDataRoot, inOutside})
    {
        // An empty path does not exist, so passing {} for inOutside simply leaves that root out.
        if (!fs::exists(root))
            continue;
        for (auto it = fs::recursive_directory_iterator(root);
             it != fs::recursive_directory_iterator(); ++it)
        {
            const std::string name = it->path().filename().string();
            // The database is matched by the start of its name, which also covers files SQLite
            // puts beside it, such as db.db3-journal. The callers compare the database themselves
            // where it matters.
            if (name == "tmp" || name.rfind("db.db3", 0) == 0)
            {
                // Skipping the entry alone would still let the iterator descend into the staging
                // folder.
                it.disable_recursion_pending();
                continue;
            }
            // symlink_status looks at the link itself. With status a link would be reported as its
            // target, and a link replaced by a copy of the same file would go unnoticed.
            const fs::file_status status = it->symlink_status();
            std::string& entry = entries[it->path().string()];
            if (fs::is_symlink(status))
                entry = "link to " + fs::read_symlink(it->path()).string();
            else if (fs::is_directory(status))
                entry = "folder";
            else
                entry = "file " + ReadAll(it->path());
        }
    }
    return entries;
}

// A staged pack that brings a new preset "A" and one entry that collides with something of
// the user's, or a link: the pack is refused and nothing of the user's, nor anything new,
// changes. Each case sets up the user's files and the colliding staged entry.
TEST_F(SoundStoreInstallTest, PackNeverReplacesWhatItDidNotInstall)
{
    const fs::path outside = mFolder.Path() / "outside";
    struct Case
    {
        const char* mName;
        // Runs after the pack is staged and before the snapshot, so whatever it creates belongs to
        // the state that must survive.
        std::function<void(const fs::path& inStaged)> mArrange;
        // False where the store does not take the pack as staged at all.
        bool mStaged = true;
    };
    const auto userFile = [](const fs::path& inPath, const std::string& inText)
    {
        // An ofstream does not create missing folders, so the parents come first.
        fs::create_directories(inPath.parent_path());
        std::ofstream(inPath) << inText;
    };
    const Case cases[] = {
        {"file over a User-bank preset",
         [&](const fs::path& inStaged)
         {
             userFile(Root() / "Kelvane V" / "User" / "Lead", "my lead");
             userFile(inStaged / "Presets" / "Kelvane V" / "User" / "Lead", "staged lead");
         }},
        {"file over the database", [&](const fs::path& inStaged)
         { userFile(inStaged / "Presets" / "db.db3", "not a database"); }},
        {"file over another pack's side file",
         [&](const fs::path& inStaged)
         {
             // Other has to be really installed here, so that Other.json at the destination
             // belongs to a different pack than the one being refused.
             Stage("Other", false, {"X"});
             ASSERT_TRUE(mStore->InstallPackFolder("Other"));
             userFile(inStaged / "Presets" / "Other.json", R"({"version":"9"})");
         }},
        {"file over a user sample",
         [&](const fs::path& inStaged)
         {
             userFile(Samples() / "Mine" / "kick.wav", "my kick");
             userFile(inStaged / "Samples" / "Mine" / "kick.wav", "RIFF");
         }},
        {"folder over a file",
         [&](const fs::path& inStaged)
         {
             // The collision is with a parent of the staged file: Other is a file at the
             // destination, while the pack needs a folder of that name to put X into.
             userFile(Root() / "Kelvane V" / "Factory" / "Other", "my file");
             userFile(inStaged / "Presets" / "Kelvane V" / "Factory" / "Other" / "X", "x");
         }},
        {"file over a folder",
         [&](const fs::path& inStaged)
         {
             userFile(Root() / "Kelvane V" / "User" / "Bank" / "Precious", "precious");
             userFile(inStaged / "Presets" / "Kelvane V" / "User" / "Bank", "a file");
         }},
        {"file over a link of the user's",
         [&](const fs::path& inStaged)
         {
             userFile(outside / "target", "linked");
             fs::create_directories(Root() / "Kelvane V");
             // Writing to the destination through this link would change the file outside the
             // presets root, which is why the snapshot covers that folder too.
             fs::create_symlink(outside / "target", Root() / "Kelvane V" / "Linked");
             userFile(inStaged / "Presets" / "Kelvane V" / "Linked", "staged");
         }},
        {"a link to a file in the staged tree",
         [&](const fs::path& inStaged)
         {
             userFile(outside / "secret", "secret");
             // Copying through the link would bring in content from outside the staged pack.
             fs::create_symlink(outside / "secret", inStaged / "Presets" / "Kelvane V" / "s");
         }},
        {"a link to a folder in the staged tree",
         [&](const fs::path& inStaged)
         {
             userFile(outside / "folder" / "file", "outside");
             fs::create_directory_symlink(outside / "folder", inStaged / "Shared");
         }},
        {"the staged Presets folder a link",
         [&](const fs::path& inStaged)
         {
             // The folder is moved out and linked back, so the content is complete and the link is
             // the sole difference from a valid pack.
             fs::rename(inStaged / "Presets", outside / "Presets");
             fs::create_directory_symlink(outside / "Presets", inStaged / "Presets");
         },
         false},
        {"the staged pack folder a link",
         [&](const fs::path& inStaged)
         {
             fs::rename(inStaged, outside / "Pack");
             fs::create_directory_symlink(outside / "Pack", inStaged);
         },
         false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mName);
        // The old store goes before its folders are deleted, because its destructor removes the
        // staging folder. SetUp then builds a fresh one for this case.
        mStore.reset();
        fs::remove_all(mFolder.Path());
        fs::create_directories(Root());
        fs::create_directories(outside);
        SetUp();
        Stage("Pack", false, {"A"});
        test.mArrange(Staged("Pack"));
        const auto before = Snapshot(Data(), outside);
        // Snapshot() leaves the database out, so its bytes are compared separately. A refused pack
        // must not have touched a row.
        const std::string database = ReadAll(Root() / "db.db3");
        {
            ::Talvesk::Test::LogCapture log("soundstore error\ntiming notice\n");
            mStore->InstallPack(1, "Pack");
            // Where the pack is not taken as staged, InstallPack ends before the installer runs,
            // so no failure line is logged.
            EXPECT_EQ(log.Matching("[SoundStore] Install pack PackNOK").size(),
                      test.mStaged ? 1u : 0u);
            // The installer itself refuses it, however it is reached.
            EXPECT_FALSE(mStore->InstallPackFolder("Pack"));
            EXPECT_FALSE(log.Matching("Refused to install pack Pack: ").empty());
        }
        EXPECT_EQ(Snapshot(Data(), outside), before);
        EXPECT_EQ(ReadAll(Root() / "db.db3"), database);
        EXPECT_FALSE(mStore->IsPackInstalled("Pack"));
        // This record names the files a pack owns. If a refused pack left one, a later install
        // could take the user's files for its own.
        EXPECT_FALSE(fs::exists(Data() / "Talvesk" / "Installed Packs" / "Pack.json"));
        if (test.mStaged)
        {
            EXPECT_EQ(mStore->GetPackActionState(1), PackActionState::Install);
            EXPECT_EQ(mStore->GetInstallError(), "The pack Pack could not be installed.");
            // The staged pack must survive the refusal as a real folder, so it can be installed
            // once the collision is gone.
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(Staged("Pack"))));
        }
    }
}

// A copy that fails half-way (here: a file size limit of the process, far above what anything
// else writes meanwhile) leaves the destinations as they were:
// the folders and files it made are gone, and the pack's own file that a staged folder was to
// replace is back.
TEST_F(SoundStoreInstallTest, FailedCopyRemovesWhatTheInstallMade)
{
    Stage("Pack", false, {"A"});
    fs::create_directories(Staged("Pack") / "Shared" / "Pack");
    std::ofstream(Staged("Pack") / "Shared" / "Pack" / "notes") << "first";
    ASSERT_TRUE(mStore->InstallPackFolder("Pack"));
    const fs::path record = Data() / "Talvesk" / "Installed Packs" / "Pack.json";
    const std::string recorded = ReadAll(record);
    ASSERT_FALSE(recorded.empty());

    Stage("Pack", false, {"B"});
    fs::create_directories(Staged("Pack") / "Shared" / "Pack" / "notes" / "deep");
    // 8 << 20 is 8 MiB, twice the 4 MiB limit set below, so the copy of this file starts and then
    // fails part of the way.
    std::ofstream(Staged("Pack") / "Shared" / "Pack" / "notes" / "deep" / "big")
        << std::string(8 << 20, 'x');
    const auto before = Snapshot(Data(), {});
    {
        ::Talvesk::Test::LogCapture log("soundstore error\n");
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, the
        // write fails with an error that the installer can handle.
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Just the soft limit is lowered. The hard limit stays, so the old value can be restored
        // without special rights.
        small.rlim_cur = 4 << 20;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool installed = mStore->InstallPackFolder("Pack");
        // The limit holds for the whole process, so it and the signal handler are put back before
        // the result is checked or anything else is written.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
        EXPECT_FALSE(installed);
        EXPECT_FALSE(log.Matching("Error when copying file:").empty());
    }
    EXPECT_EQ(Snapshot(Data(), {}), before);
    // The file had to make way for the staged folder "notes" before the copy failed, so it has to
    // be put back with its old content.
    EXPECT_EQ(ReadAll(Root().parent_path() / "Shared" / "Pack" / "notes"), "first");
    // The record still describes the first install and does not list B, which was rolled back.
    EXPECT_EQ(ReadAll(record), recorded);
}

TEST_F(SoundStoreInstallTest, FailedCopyIntoReadOnlyDestinationOffersInstallAgain)
{
    ::Talvesk::Test::LogCapture log("timing notice\nsoundstore error\n");
    Stage("Pack", false, {"A"}, true);
    // A folder no one may create, whatever the permissions of the test's user.
    mStore->SetSamplesFolder("/proc/kv-store-read-only/Samples");
    mStore->InstallPack(1, "Pack");
    // The failure returns the pack to Install, so the user can try again.
    EXPECT_EQ(mStore->GetPackActionState(1), PackActionState::Install);
    EXPECT_FALSE(mStore->GetInstallError().empty());
    EXPECT_EQ(log.Matching("[SoundStore] Install pack PackNOK").size(), 1u);
    EXPECT_EQ(log.Matching("Error when installing downloaded preset pack").size(), 2u);
    // Presets could have been copied, but the staged folders stay until the whole install
    // succeeds, because the second attempt needs them.
    EXPECT_TRUE(fs::is_directory(Staged("Pack") / "Presets"));
    EXPECT_TRUE(fs::is_directory(Staged("Pack") / "Samples"));
    // The presets are not entered in the database when another destination fails.
    EXPECT_EQ(PresetsOfPack("Pack", "0"), 0);
    EXPECT_FALSE(mStore->IsPackInstalled("Pack"));
    // A later install copies again over what is there.
    mStore->SetSamplesFolder(Samples().string());
    mStore->InstallPack(1, "Pack");
    EXPECT_EQ(log.Matching("[SoundStore] Install pack PackOK").size(), 1u);
    // A successful install clears the error of the earlier attempt.
    EXPECT_TRUE(mStore->GetInstallError().empty());
    EXPECT_EQ(PresetsOfPack("Pack", "0"), 1);
}

TEST_F(SoundStoreInstallTest, RenamedInstrumentFolderIsMergedIntoTheNewOne)
{
    ::Talvesk::Test::LogCapture log("soundstore warning\n");
    mStore->SetInstrumentRenames({{"Old Synth", "Kelvane V"}});
    Stage("Pack", false, {"A"});
    // The pack now holds presets for both instrument names. A already goes to Kelvane V, so the
    // old folder has to be merged into an existing one and cannot simply be renamed.
    WritePackPreset(Staged("Pack") / "Presets", "Pack", "Renamed", "Old Synth");
    ASSERT_TRUE(mStore->InstallPackFolder("Pack"));
    EXPECT_FALSE(fs::exists(Root() / "Old Synth"));
    EXPECT_TRUE(fs::is_regular_file(Root() / "Kelvane V" / "Factory" / "Pack" / "Renamed"));
    EXPECT_EQ(log.Matching("Deprecated instrument Old Synth, move presets into Kelvane V").size(),
              1u);
}

TEST_F(SoundStoreInstallTest, PreviewThenFullContentThroughTheStateMachine)
{
    Stage("Pack", true, {"A"});
    Select("Pack");
    EXPECT_EQ(mStore->GetPackPageState(), CurrentPackState::StagedPreview);
    // The staged preview's presets are in the database, hidden, and listed by the store.
    EXPECT_EQ(PresetsOfPack("Pack", "1"), 1);
    ASSERT_EQ(mStore->GetStoreResults().size(), 1u);

    // A preview cannot be installed, so the request is just remembered and the page stays in its
    // state until the full content is there.
    mStore->InstallCurrentPack();
    EXPECT_TRUE(mStore->IsInstallRequested());
    EXPECT_EQ(mStore->GetPackPageState(), CurrentPackState::StagedPreview);

    // The full content arrives.
    Stage("Pack", false, {"A", "B"});
    // This call sees the full content and carries out the remembered request. No second
    // InstallCurrentPack() is needed.
    mStore->AdvanceCurrentPack();
    EXPECT_EQ(mStore->GetPackPageState(), CurrentPackState::Installed);
    EXPECT_FALSE(mStore->IsInstallRequested());
    EXPECT_EQ(PresetsOfPack("Pack", "0"), 2);
    EXPECT_EQ(PresetsOfPack("Pack", "1"), 0) << "the staged rows went with the staged files";
    EXPECT_EQ(mStore->GetPackActionState(1), PackActionState::Installed);
}

TEST_F(SoundStoreInstallTest, InstallRequestWithoutAnyContentEndsAndStaysRecorded)
{
    Stage("Pack", false, {"A"});
    Select("Pack");
    ASSERT_EQ(mStore->GetPackPageState(), CurrentPackState::ReadyToInstall);
    // The content disappears after the page has reached ReadyToInstall, so the state is out of
    // date when the install is requested.
    fs::remove_all(Staged("Pack"));
    mStore->InstallCurrentPack();
    // The request is kept although nothing could be installed, and that is what lets
    // AdvanceCurrentPack() finish it below.
    EXPECT_TRUE(mStore->IsInstallRequested());
    EXPECT_EQ(mStore->GetPackPageState(), CurrentPackState::ReadyToInstall);
    // Content arrives later: the recorded request is carried out.
    Stage("Pack", false, {"A"});
    mStore->AdvanceCurrentPack();
    EXPECT_EQ(mStore->GetPackPageState(), CurrentPackState::Installed);
}

TEST_F(SoundStoreInstallTest, SideFilesValidStaleUnreadableAndDuringReload)
{
    const fs::path side = Root() / "Pack.json";
    std::ofstream(side) << R"({"version":"1"})";
    // Stale: no presets of the pack in the database.
    EXPECT_FALSE(mStore->IsPackInstalled("Pack"));
    // Asking whether the pack is installed has a side effect: a side file without presets in the
    // database is deleted.
    EXPECT_FALSE(fs::exists(side));

    // Written again because the check above removed it. This time a preset file is added and read
    // into the database before the question is asked, so the side file is valid.
    std::ofstream(side) << R"({"version":"1"})";
    WritePackPreset(Root(), "Pack", "A");
    mStore->RefreshPresetList(true, true);
    mStore->processPresetsFiles((Root() / "Kelvane V").string(), {}, "Pack", false);
    mStore->RefreshStore(false);
    EXPECT_TRUE(mStore->IsPackInstalled("Pack"));

    // During a reload no record is had: false, and the file stays.
    mStore->GetCatalogue().SetReloading(true);
    // False means "not known" here. Deleting the side file as stale at this point would lose a
    // valid installation.
    EXPECT_FALSE(mStore->IsPackInstalled("Pack"));
    EXPECT_TRUE(fs::exists(side));
    mStore->GetCatalogue().SetReloading(false);

    // Staged side files: without the flag a full copy, unreadable the default record.
    const fs::path staged = Staged("Other") / "Presets" / "Other.json";
    // The flag can be set just in an existing side file. The call fails and does not create one.
    EXPECT_FALSE(mStore->SetStagedPackPreviewFlag("Other", true));
    EXPECT_FALSE(fs::exists(staged));
    fs::create_directories(staged.parent_path());
    std::ofstream(staged) << R"({"version":"2"})";
    // The second argument is the value to compare with, not a default. A side file without the
    // flag counts as a full copy, so comparing with false gives true.
    EXPECT_TRUE(mStore->CheckStagedPackPreviewFlag("Other", false));
    EXPECT_TRUE(mStore->SetStagedPackPreviewFlag("Other", true));
    // The flag is added and the version kept. The keys are written in alphabetical order, so
    // is_preview comes first.
    EXPECT_EQ(ReadAll(staged), R"({"is_preview":true,"version":"2"})");
    EXPECT_TRUE(mStore->CheckStagedPackPreviewFlag("Other", true));
    {
        ::Talvesk::Test::LogCapture log("preset error\n");
        // A string where a boolean belongs makes the whole record unreadable, so the default
        // applies and the pack counts as a full copy. Both checks read the file anew, hence two
        // log lines of each kind.
        std::ofstream(staged) << R"({"version":"2","is_preview":"yes"})";
        EXPECT_TRUE(mStore->CheckStagedPackPreviewFlag("Other", false));
        EXPECT_FALSE(mStore->CheckStagedPackPreviewFlag("Other", true));
        EXPECT_EQ(log.Matching("[INVALID JSON] The json file is not valid").size(), 2u);
        EXPECT_EQ(log.Matching("type must be boolean, but is string").size(), 2u);
    }
    fs::remove(staged);
    // A folder with the side file's name is not a side file, so the pack does not count as staged.
    fs::create_directory(staged);
    EXPECT_FALSE(mStore->IsPackStaged("Other"));
}

TEST_F(SoundStoreInstallTest, LookupsOfUnknownPacksAndGenres)
{
    ::Talvesk::Test::LogCapture log("soundstore error\ndatabase warning\n");
    EXPECT_EQ(mStore->GetPackName(42), "");
    EXPECT_EQ(log.Matching("[GetPackName] Cannot find pack 42").size(), 1u);
    // Pack names are matched with regard to case: "pack" is unknown and gives -1, "Pack" gives 1.
    EXPECT_EQ(mStore->GetPackProductId("pack"), -1);
    EXPECT_EQ(mStore->GetPackProductId("Pack"), 1);
    EXPECT_EQ(mStore->GetPackName(2), "Other");
    EXPECT_FALSE(mStore->PackIsFree(1));
    mStore->GetCatalogue().SetReloading(true);
    // During a reload the answer is false whatever the cart holds, and the log line marks it as
    // unreliable.
    EXPECT_FALSE(mStore->PackIsInCart(1));
    EXPECT_EQ(log.Matching("PackIsInCart called during update for productid 1").size(), 1u);
    mStore->GetCatalogue().SetReloading(false);

    EXPECT_EQ(mStore->GetGenreOfSubgenre("Techno"), "Electronic");
    EXPECT_FALSE(mStore->GetGenreOfSubgenre("Polka"));
    EXPECT_EQ(mStore->GetSubgenresOfGenre("Electronic"),
              (std::vector<std::string>{"House", "Techno"}));
    // The quotes are part of the genre's name, so nothing matches.
    EXPECT_TRUE(mStore->GetSubgenresOfGenre("Rock' OR '1'='1").empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::StoreTest

namespace Talvesk::JuceTalveskLib::StoreTest
{
namespace
{
TEST_F(SoundStoreInstallTest, StagingFolderLiesInTheDataRootAndIsRemovedWithTheController)
{
    // The path is copied first, because the controller it comes from is destroyed below.
    const fs::path staging = mStore->GetStagingFolder();
    EXPECT_EQ(staging.parent_path(), Data() / "Talvesk" / "tmp");
    EXPECT_TRUE(fs::is_directory(staging));
    mStore.reset();
    EXPECT_FALSE(fs::exists(staging));
}

TEST_F(SoundStoreInstallTest, WithoutAStagingFolderNothingIsTakenAsStaged)
{
    const std::string staging = mStore->GetStagingFolder();
    // With an empty staging folder, joining it with a pack name gives just "Pack", a path relative
    // to the current folder. The files created below lie exactly there, so they would be found if
    // the empty folder were not checked for.
    mStore->ReplaceStagingFolder({});
    const fs::path oldCurrent = fs::current_path();
    fs::current_path(mFolder.Path());
    // What a staged pack would be, relative to the current folder.
    fs::create_directories("Pack/Presets");
    std::ofstream("Pack/Presets/Pack.json") << R"({"version":"1"})";
    WritePackPreset("Pack/Presets", "Pack", "A");
    EXPECT_FALSE(mStore->IsPackStaged("Pack"));
    EXPECT_FALSE(mStore->CheckStagedPackPreviewFlag("Pack", false));
    // The three calls cover the ways into the staged content: installing, adding presets to the
    // database and selecting the pack.
    mStore->InstallPack(1, "Pack");
    mStore->AddPackPresetsToDB(1, true);
    Select("Pack");
    // The files are untouched, neither moved by an install nor deleted.
    EXPECT_TRUE(fs::is_regular_file("Pack/Presets/Pack.json"));
    EXPECT_FALSE(fs::exists(Root() / "Pack.json"));
    EXPECT_EQ(PresetsOfPack("Pack", "1"), 0);
    EXPECT_EQ(mStore->GetHiddenPresetCondition(false).Text(), "(pi.hide_in_browser = 0)");
    // The current folder belongs to the whole process and lies in the test's temporary folder, so
    // it is restored for the tests that follow.
    fs::current_path(oldCurrent);
    // The real folder is handed back, so the controller has it again when it is destroyed and
    // removes it.
    mStore->ReplaceStagingFolder(staging);
}

TEST_F(SoundStoreInstallTest, CurrentPackCartStateComesFromTheDatabase)
{
    Select("Pack");
    EXPECT_FALSE(mStore->IsCurrentPackInCart());
    mStore->AddPackToCart(1);
    EXPECT_TRUE(mStore->IsCurrentPackInCart());
    // The value has to be 1 exactly: 10 is true as a number and starts with 1 as text, and still
    // does not count as in the cart.
    for (const char* value : {"0", "10", "''"})
    {
        // The row is changed without the controller's knowledge, so a remembered cart state would
        // give the wrong answer here.
        Db().execute(std::string("UPDATE Purchasable_Packs SET in_cart = ") + value);
        EXPECT_FALSE(mStore->IsCurrentPackInCart()) << value;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::StoreTest
