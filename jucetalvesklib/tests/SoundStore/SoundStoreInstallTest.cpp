// Installing staged packs into the presets root, the shared and the samples folder, the pack
// page's state machine, and the side-file lookups.
#include "jucetalvesklib/tests/SoundStore/StoreFixture.h"

#include <fstream>

#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::StoreTest
{
namespace
{
std::string ReadAll(const fs::path& inPath)
{
    std::ifstream stream(inPath);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

class SoundStoreInstallTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        Open();
        mStore->SyncPurchasablePacks({Product(1, "Pack", 1), Product(2, "Other", 2)});
        mStore->SetStoreOpen(true);
        ASSERT_FALSE(mStore->GetStagingFolder().empty());
    }
    fs::path Staged(const std::string& inPack) const
    {
        return fs::path(mStore->GetStagingFolder()) / inPack;
    }
    int64_t PresetsOfPack(const std::string& inPack, const std::string& inHidden)
    {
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

    EXPECT_TRUE(fs::is_regular_file(Root() / "Kelvane V" / "Factory" / "Pack" / "A"));
    EXPECT_TRUE(fs::is_regular_file(Root() / "Pack.json"));
    EXPECT_EQ(ReadAll(Samples() / "Pack" / "kick.wav"), "RIFF");
    EXPECT_EQ(ReadAll(Root().parent_path() / "Shared" / "Pack" / "image.png"), "PNG");
    for (const char* folder : {"Presets", "Samples", "Shared"})
        EXPECT_FALSE(fs::exists(Staged("Pack") / folder)) << folder;
    EXPECT_EQ(PresetsOfPack("Pack", "0"), 2);
    EXPECT_EQ(mStore->GetPresetComment((Root() / "Kelvane V" / "Factory" / "Pack" / "A").string()),
              "Comment of A");
    EXPECT_EQ(mStore->GetPresetComment((Root() / "missing' OR '1'='1").string()), "");
    EXPECT_TRUE(mStore->IsPackInstalled("Pack"));
    EXPECT_EQ(mStore->GetPackActionState(1), PackActionState::Installed);
    EXPECT_EQ(log.Matching("[SoundStore] Install pack Pack starting...").size(), 1u);
    EXPECT_EQ(log.Matching("[SoundStore] Install pack PackOK").size(), 1u);

    // Installed already: only the start line.
    mStore->InstallPack(1, "Pack");
    EXPECT_EQ(log.Matching("[SoundStore] Install pack Pack starting...").size(), 2u);
    EXPECT_EQ(log.Matching("[SoundStore] Install pack PackOK").size(), 1u);
}

TEST_F(SoundStoreInstallTest, InstallingOverAnInstalledPackMergesIt)
{
    const fs::path bank = Root() / "Kelvane V" / "Factory" / "Pack";
    WritePackPreset(Root(), "Pack", "A");
    std::ofstream(bank / "Mine") << "user file";
    // A file of the destination where the pack brings a folder: the folder replaces it.
    std::ofstream(Root() / "Kelvane V" / "Factory" / "Other") << "file";
    Stage("Pack", false, {"A", "C"});
    WritePackPreset(Staged("Pack") / "Presets", "Other", "X");
    const std::string stagedA =
        ReadAll(Staged("Pack") / "Presets" / "Kelvane V" / "Factory" / "Pack" / "A");
    ASSERT_TRUE(mStore->InstallPackFolder("Pack"));
    EXPECT_EQ(ReadAll(bank / "Mine"), "user file");
    EXPECT_EQ(ReadAll(bank / "A"), stagedA);
    EXPECT_TRUE(fs::is_regular_file(bank / "C"));
    EXPECT_TRUE(fs::is_regular_file(Root() / "Kelvane V" / "Factory" / "Other" / "X"));
}

TEST_F(SoundStoreInstallTest, StagedFileNeverReplacesAFolderAndLinksAreRefused)
{
    ::Talvesk::Test::LogCapture log("soundstore error\ntiming notice\n");
    // The user's bank folder, named like a staged file.
    const fs::path userBank = Root() / "Kelvane V" / "Factory" / "Pack";
    WritePackPreset(Root(), "Pack", "Precious");
    const fs::path stagedPresets = Staged("Pack") / "Presets";
    Stage("Pack", false, {});
    fs::create_directories(stagedPresets / "Kelvane V" / "Factory");
    std::ofstream(stagedPresets / "Kelvane V" / "Factory" / "Pack") << "a file";
    const fs::path outside = mFolder.Path() / "outside";
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, stagedPresets / "Linked");
    fs::create_symlink("/etc/hostname", stagedPresets / "Kelvane V" / "hostname");

    mStore->InstallPack(1, "Pack");
    EXPECT_TRUE(fs::is_regular_file(userBank / "Precious"));
    EXPECT_FALSE(fs::exists(Root() / "Linked"));
    EXPECT_FALSE(fs::exists(Root() / "Kelvane V" / "hostname"));
    EXPECT_TRUE(fs::is_directory(stagedPresets)) << "a failed install keeps the staged copy";
    EXPECT_EQ(mStore->GetPackActionState(1), PackActionState::Install);
    EXPECT_FALSE(mStore->GetInstallError().empty());
    EXPECT_FALSE(log.Matching("Refused to copy").empty());
    EXPECT_EQ(log.Matching("[SoundStore] Install pack PackNOK").size(), 1u);
}

TEST_F(SoundStoreInstallTest, FailedCopyIntoReadOnlyDestinationOffersInstallAgain)
{
    ::Talvesk::Test::LogCapture log("timing notice\nsoundstore error\n");
    Stage("Pack", false, {"A"}, true);
    // A folder no one may create, whatever the permissions of the test's user.
    mStore->SetSamplesFolder("/proc/kv-store-read-only/Samples");
    mStore->InstallPack(1, "Pack");
    EXPECT_EQ(mStore->GetPackActionState(1), PackActionState::Install);
    EXPECT_FALSE(mStore->GetInstallError().empty());
    EXPECT_EQ(log.Matching("[SoundStore] Install pack PackNOK").size(), 1u);
    EXPECT_EQ(log.Matching("Error when installing downloaded preset pack").size(), 2u);
    EXPECT_TRUE(fs::is_directory(Staged("Pack") / "Presets"));
    EXPECT_TRUE(fs::is_directory(Staged("Pack") / "Samples"));
    EXPECT_EQ(PresetsOfPack("Pack", "0"), 0);
    EXPECT_FALSE(mStore->IsPackInstalled("Pack"));
    // A later install copies again over what is there.
    mStore->SetSamplesFolder(Samples().string());
    mStore->InstallPack(1, "Pack");
    EXPECT_EQ(log.Matching("[SoundStore] Install pack PackOK").size(), 1u);
    EXPECT_TRUE(mStore->GetInstallError().empty());
    EXPECT_EQ(PresetsOfPack("Pack", "0"), 1);
}

TEST_F(SoundStoreInstallTest, RenamedInstrumentFolderIsMergedIntoTheNewOne)
{
    ::Talvesk::Test::LogCapture log("soundstore warning\n");
    mStore->SetInstrumentRenames({{"Old Synth", "Kelvane V"}});
    Stage("Pack", false, {"A"});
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

    mStore->InstallCurrentPack();
    EXPECT_TRUE(mStore->IsInstallRequested());
    EXPECT_EQ(mStore->GetPackPageState(), CurrentPackState::StagedPreview);

    // The full content arrives.
    Stage("Pack", false, {"A", "B"});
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
    fs::remove_all(Staged("Pack"));
    mStore->InstallCurrentPack();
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
    EXPECT_FALSE(fs::exists(side));

    std::ofstream(side) << R"({"version":"1"})";
    WritePackPreset(Root(), "Pack", "A");
    mStore->RefreshPresetList(true, true);
    mStore->processPresetsFiles((Root() / "Kelvane V").string(), {}, "Pack", false);
    mStore->RefreshStore(false);
    EXPECT_TRUE(mStore->IsPackInstalled("Pack"));

    // During a reload no record is had: false, and the file stays.
    mStore->GetCatalogue().SetReloading(true);
    EXPECT_FALSE(mStore->IsPackInstalled("Pack"));
    EXPECT_TRUE(fs::exists(side));
    mStore->GetCatalogue().SetReloading(false);

    // Staged side files: without the flag a full copy, unreadable the default record.
    const fs::path staged = Staged("Other") / "Presets" / "Other.json";
    EXPECT_FALSE(mStore->SetStagedPackPreviewFlag("Other", true));
    EXPECT_FALSE(fs::exists(staged));
    fs::create_directories(staged.parent_path());
    std::ofstream(staged) << R"({"version":"2"})";
    EXPECT_TRUE(mStore->CheckStagedPackPreviewFlag("Other", false));
    EXPECT_TRUE(mStore->SetStagedPackPreviewFlag("Other", true));
    EXPECT_EQ(ReadAll(staged), R"({"is_preview":true,"version":"2"})");
    EXPECT_TRUE(mStore->CheckStagedPackPreviewFlag("Other", true));
    {
        ::Talvesk::Test::LogCapture log("preset error\n");
        std::ofstream(staged) << R"({"version":"2","is_preview":"yes"})";
        EXPECT_TRUE(mStore->CheckStagedPackPreviewFlag("Other", false));
        EXPECT_FALSE(mStore->CheckStagedPackPreviewFlag("Other", true));
        EXPECT_EQ(log.Matching("[INVALID JSON] The json file is not valid").size(), 2u);
        EXPECT_EQ(log.Matching("type must be boolean, but is string").size(), 2u);
    }
    fs::remove(staged);
    fs::create_directory(staged);
    EXPECT_FALSE(mStore->IsPackStaged("Other"));
}

TEST_F(SoundStoreInstallTest, LookupsOfUnknownPacksAndGenres)
{
    ::Talvesk::Test::LogCapture log("soundstore error\ndatabase warning\n");
    EXPECT_EQ(mStore->GetPackName(42), "");
    EXPECT_EQ(log.Matching("[GetPackName] Cannot find pack 42").size(), 1u);
    EXPECT_EQ(mStore->GetPackProductId("pack"), -1);
    EXPECT_EQ(mStore->GetPackProductId("Pack"), 1);
    EXPECT_EQ(mStore->GetPackName(2), "Other");
    EXPECT_FALSE(mStore->PackIsFree(1));
    mStore->GetCatalogue().SetReloading(true);
    EXPECT_FALSE(mStore->PackIsInCart(1));
    EXPECT_EQ(log.Matching("PackIsInCart called during update for productid 1").size(), 1u);
    mStore->GetCatalogue().SetReloading(false);

    EXPECT_EQ(mStore->GetGenreOfSubgenre("Techno"), "Electronic");
    EXPECT_FALSE(mStore->GetGenreOfSubgenre("Polka"));
    EXPECT_EQ(mStore->GetSubgenresOfGenre("Electronic"),
              (std::vector<std::string>{"House", "Techno"}));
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
    const fs::path staging = mStore->GetStagingFolder();
    EXPECT_EQ(staging.parent_path(), Data() / "Talvesk" / "tmp");
    EXPECT_TRUE(fs::is_directory(staging));
    mStore.reset();
    EXPECT_FALSE(fs::exists(staging));
}

TEST_F(SoundStoreInstallTest, WithoutAStagingFolderNothingIsTakenAsStaged)
{
    const std::string staging = mStore->GetStagingFolder();
    mStore->ReplaceStagingFolder({});
    const fs::path oldCurrent = fs::current_path();
    fs::current_path(mFolder.Path());
    // What a staged pack would be, relative to the current folder.
    fs::create_directories("Pack/Presets");
    std::ofstream("Pack/Presets/Pack.json") << R"({"version":"1"})";
    WritePackPreset("Pack/Presets", "Pack", "A");
    EXPECT_FALSE(mStore->IsPackStaged("Pack"));
    EXPECT_FALSE(mStore->CheckStagedPackPreviewFlag("Pack", false));
    mStore->InstallPack(1, "Pack");
    mStore->AddPackPresetsToDB(1, true);
    Select("Pack");
    EXPECT_TRUE(fs::is_regular_file("Pack/Presets/Pack.json"));
    EXPECT_FALSE(fs::exists(Root() / "Pack.json"));
    EXPECT_EQ(PresetsOfPack("Pack", "1"), 0);
    EXPECT_EQ(mStore->GetHiddenPresetCondition(false).Text(), "(pi.hide_in_browser = 0)");
    fs::current_path(oldCurrent);
    mStore->ReplaceStagingFolder(staging);
}

TEST_F(SoundStoreInstallTest, CurrentPackCartStateComesFromTheDatabase)
{
    Select("Pack");
    EXPECT_FALSE(mStore->IsCurrentPackInCart());
    mStore->AddPackToCart(1);
    EXPECT_TRUE(mStore->IsCurrentPackInCart());
    for (const char* value : {"0", "10", "''"})
    {
        Db().execute(std::string("UPDATE Purchasable_Packs SET in_cart = ") + value);
        EXPECT_FALSE(mStore->IsCurrentPackInCart()) << value;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::StoreTest
