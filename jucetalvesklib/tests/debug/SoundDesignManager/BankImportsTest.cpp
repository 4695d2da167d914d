// The imports of the Export tab on a small pack: bundles as the default preset or a factory
// bank, and a comments file, checked by the files they leave.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/Preset/PresetBundle.h"
#include "jucetalvesklib/tests/debug/SoundDesignManager/ToolsFixture.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
namespace
{
// Adds the steps the import tests share: packing presets into a bundle, then running one import on
// a chosen file.
class BankImportsTest : public ToolsFixture
{
protected:
    fs::path Product() const { return Root() / "Kelvane V"; }
    // Each call writes to the same path, so a bundle has to be imported before the next one is
    // made. The empty callback adds no further files to the presets.
    std::string Bundle(const std::vector<PresetData>& inPresets)
    {
        const fs::path path = mFolder.Path() / "bundle.zip";
        const BundleExportResult result = Export(
            path.string(), inPresets, [](const PresetData&, std::vector<FileToExport>&) {},
            (mFolder.Path() / "images").string());
        EXPECT_TRUE(result.mSuccess) << result.mMessage;
        return path.string();
    }
    // Takes the import as a member pointer so that one helper serves the three kinds. The tests
    // read the status right after it, so they count on the background work being finished when it
    // returns.
    void Import(void (SoundDesignerModeController::*inImport)(), const std::string& inFile)
    {
        mTools->SetSelectedFile(inFile);
        // Smart pointers do not overload ->*, hence the raw pointer from get().
        RunInBackground([&] { (mTools.get()->*inImport)(); });
    }
};

TEST_F(BankImportsTest, ADefaultImportOfTwoPresetsIsRefusedBeforeAnythingIsStored)
{
    Open();
    const std::string bundle =
        Bundle({CleanPreset("Warm Lead", "Imported"), CleanPreset("Cold Pad", "Imported")});
    Import(&SoundDesignerModeController::ImportAsDefaultBank, bundle);
    EXPECT_EQ(mTools->GetStatusText(), "Should have only one preset");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
    // The refusal must come before the first write, so the default's place, the browser and the
    // bundle's own pack under both Factory and User are checked for traces.
    EXPECT_FALSE(fs::exists(Product() / "Factory" / "Factory" / "Default"));
    EXPECT_FALSE(mBrowser->PresetNameExists("Warm Lead"));
    EXPECT_FALSE(fs::exists(Product() / "Factory" / "Imported"));
    EXPECT_FALSE(fs::exists(Product() / "User" / "Imported"));
}

TEST_F(BankImportsTest, ADefaultImportWritesTheDefaultPreset)
{
    Open();
    PresetData preset = CleanPreset("Warm Lead", "Imported");
    // Set on the way in, so that false in the stored file proves the import cleared it.
    preset.mId.mIsFavorite = true;
    Import(&SoundDesignerModeController::ImportAsDefaultBank, Bundle({preset}));
    EXPECT_EQ(mTools->GetStatusText(), "Successfully imported as Default preset");
    // The first Factory is the folder of factory banks, the second the pack. Name and pack are
    // replaced, so nothing of Warm Lead or Imported is left in the path.
    const PresetData stored = ReadBack(Product() / "Factory" / "Factory" / "Default");
    EXPECT_EQ(stored.mId.mName, "Default");
    EXPECT_EQ(stored.mId.mPack, "Factory");
    EXPECT_EQ(stored.mId.mType, "Template");
    EXPECT_TRUE(stored.mId.mSubtype.empty());
    EXPECT_TRUE(stored.mId.mCharacteristics.empty());
    EXPECT_TRUE(stored.mId.mIsFactory);
    EXPECT_FALSE(stored.mId.mIsFavorite);

    Import(&SoundDesignerModeController::ImportAsDefaultBank,
           (mFolder.Path() / "missing.zip").string());
    EXPECT_EQ(mTools->GetStatusText(), "Error when trying to open file");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
}

TEST_F(BankImportsTest, AFactoryImportWritesTheBankAndReplacesOnlyRegularFiles)
{
    Open();
    // A folder stands where one of the presets would go.
    fs::create_directories(Product() / "Factory" / "Night Pack" / "Cold Pad" / "keep");
    mTools->SetImportBankName("Night Pack");
    Import(&SoundDesignerModeController::ImportAsFactoryBank,
           Bundle({CleanPreset("Warm Lead", "Imported"), CleanPreset("Cold Pad", "Imported")}));
    // One preset is written and the other is blocked by the folder, which gives a notice and not a
    // failure; the progress still reaches 1.
    EXPECT_EQ(mTools->GetStatusKind(), kStatusNotice);
    const PresetData warm = ReadBack(Product() / "Factory" / "Night Pack" / "Warm Lead");
    EXPECT_EQ(warm.mId.mPack, "Night Pack");
    EXPECT_TRUE(warm.mId.mIsFactory);
    EXPECT_TRUE(fs::is_directory(Product() / "Factory" / "Night Pack" / "Cold Pad" / "keep"));
    EXPECT_DOUBLE_EQ(mTools->GetProgress(), 1.0);

    // As a path part, this name would turn Factory/../Other Lead into Other Lead directly below
    // the product, which is the first place checked. The second is where the preset would land if
    // the bank name were dropped.
    mTools->SetImportBankName("..");
    Import(&SoundDesignerModeController::ImportAsFactoryBank,
           Bundle({CleanPreset("Other Lead", "Imported")}));
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
    EXPECT_FALSE(fs::exists(Product() / "Other Lead"));
    EXPECT_FALSE(fs::exists(Product() / "Factory" / "Other Lead"));
}

TEST_F(BankImportsTest, CommentsGoIntoThePresetFilesAndStayBelowTheRoot)
{
    // Both presets are written before Open, so the pack already holds them when it is opened.
    const fs::path warm = Write(CleanPreset("Warm Lead", "Night Pack"));
    const fs::path cold = Write(CleanPreset("Cold Pad", "Night Pack"));
    Open();
    const fs::path comments = mFolder.Path() / "comments.csv";
    // The two lines cover both separators. A quoted comment loses its quotes and keeps its comma,
    // while a lone quote is taken as the comment itself. The temporary stream closes at the end of
    // the statement, so the text is on disk before the import.
    std::ofstream(comments) << "Kelvane V/Factory/Night Pack/Warm Lead;\"Now bright, then dark.\"\n"
                            << "Kelvane V/Factory/Night Pack/Cold Pad,\"\n";
    Import(&SoundDesignerModeController::ImportComments, comments.string());
    EXPECT_EQ(mTools->GetStatusText(), "Successfully import comments into presets");
    EXPECT_EQ(ReadBack(warm).mId.mComment, "Now bright, then dark.");
    EXPECT_EQ(ReadBack(cold).mId.mComment, "\"");

    // A path that leaves the presets root names no preset of the pack.
    const fs::path outside = Write(CleanPreset("Outside", "Elsewhere"));
    // The file really exists where the path leads, so the refusal comes from leaving the root and
    // not from a missing preset.
    const fs::path moved = mFolder.Path() / "Outside";
    fs::rename(outside, moved);
    std::ofstream(comments, std::ios::trunc) << "../Outside;Changed.\n";
    // Comparing the full text before and after shows that the file was not rewritten at all.
    const std::string before = ReadText(moved);
    Import(&SoundDesignerModeController::ImportComments, comments.string());
    EXPECT_EQ(mTools->GetStatusText(), "Cannot load preset ../Outside;Changed.");
    EXPECT_EQ(ReadText(moved), before);

    // A single empty line has no separator, and the message ends with the offending line, which is
    // empty here.
    std::ofstream(comments, std::ios::trunc) << "\n";
    Import(&SoundDesignerModeController::ImportComments, comments.string());
    EXPECT_EQ(mTools->GetStatusText(), "Bad formatted: ");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
