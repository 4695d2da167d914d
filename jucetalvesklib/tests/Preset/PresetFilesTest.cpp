// Preset files on disk, under a fresh program-data folder per test.
#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "jucetalvesklib/src/Preset/PresetData.h"

#include "basictools/resources/Resources.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/CommaDecimalLocale.h"
#include "testsupport/src/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Checks how presets are saved to disk, read back and repaired, together with factory side files,
// read flags, folder lookup and slot records. The fixture points the program-data variable at a
// temporary folder and resets the Resources singleton around each test, so the paths built from
// mRoot stay inside that folder. Tests put files there through the preset's own save methods,
// through Plant, or as raw bytes, and then read them with different flags. Several compare the
// file's bytes before and after a call, because whether a file was touched matters as much as the
// values returned. Folder listings expose leftover temporary files, and the captured log shows
// which failure was met.
std::string ReadBytes(const fs::path& inPath)
{
    std::ifstream stream(inPath, std::ios::binary);
    std::ostringstream bytes;
    // When the file could not be opened nothing is copied and the result is an empty string, so a
    // missing file looks the same as an empty one here.
    bytes << stream.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& inPath, const std::string& inBytes)
{
    fs::create_directories(inPath.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // caller can read the file straight away.
    std::ofstream(inPath, std::ios::binary) << inBytes;
}

// Lists files and folders alike, hidden names included, so a stray temporary file changes the
// result. The folder must exist, because the iterator throws otherwise.
std::vector<std::string> FolderEntries(const fs::path& inFolder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(inFolder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to make comparison with a
    // fixed list possible. The order is by byte, which puts capitals before small letters.
    std::sort(names.begin(), names.end());
    return names;
}

// Builds the preset most tests start from. The values 0.25 and 0.75 are exact in binary, so they
// survive the trip through decimal text unchanged and can be compared exactly.
PresetData UserPreset(const std::string& inName, const std::string& inPack)
{
    PresetData preset;
    preset.mId = PresetDataId(inName, inPack);
    // Instrument 68 belongs with the Kelvane folder that ends mRoot. A test that needs another
    // instrument overwrites the identity afterwards.
    preset.mId.mInstrumentId = 68;
    preset.mId.mInstrumentVersion = "1.0.0";
    preset.mParamValues = {{"Cutoff", 0.25f}, {"Resonance", 0.75f}};
    preset.mTextValues = {{"__Macro1_Name", "Tone"}};
    return preset;
}

// Gives each test an empty program-data folder of its own and puts the environment back
// afterwards. The variable and the singleton are shared by the whole process, so tests using this
// fixture must not run in parallel threads.
class PresetFilesTest : public Test::ProcessLogFixture
{
protected:
    void SetUp() override
    {
        mOldProgramData = std::getenv("TALVESK_PROGRAMDATA");
        setenv("TALVESK_PROGRAMDATA", mData.Path().c_str(), 1);
        // Any instance left from earlier code is dropped after the variable has changed, so that
        // the next GetInstance starts from the new folder.
        CSingleton<Resources>::Kill();
        Configure("preset info\ndescription info\n");
        // This is just a path: nothing is created here, and the test for refused names relies on
        // mRoot being absent until a save makes it.
        mRoot = mData.Path() / "Talvesk" / "Presets" / "Kelvane";
    }
    void TearDown() override
    {
        // The instance used by the test goes first, before the variable it ran under is put back.
        CSingleton<Resources>::Kill();
        setenv("TALVESK_PROGRAMDATA", mOldProgramData.c_str(), 1);
        ProcessLogFixture::TearDown();
    }

    // Writes inPreset with our writer at an arbitrary place, bypassing the checks.
    fs::path Plant(const fs::path& inPath, PresetData inPreset)
    {
        WriteBytes(inPath, WritePresetArchive(inPreset));
        return inPath;
    }

    ::Talvesk::Test::TempDir mData{"kv-presets"};
    std::string mOldProgramData;
    // Folder of the Kelvane instrument. User presets go below it as User/bank/name and factory
    // presets as Factory/bank/name.
    fs::path mRoot;
};

// Follows one preset through a save, a full read, an identity-only read and a second save over the
// same file.
TEST_F(PresetFilesTest, SavedPresetReadsBackEqualAndLeavesNoTemporaryFile)
{
    PresetData preset = UserPreset("Warm Pad", "My Pack");
    ASSERT_TRUE(preset.SaveToFile(mRoot.string()));
    // SaveToFile receives just the instrument folder and derives the rest from the identity: the
    // kind folder User, then the bank, then the name with no extension.
    const fs::path path = mRoot / "User" / "My Pack" / "Warm Pad";
    // An exact list is compared rather than mere existence, so a temporary file left beside the
    // preset would fail the test.
    EXPECT_EQ(FolderEntries(path.parent_path()), std::vector<std::string>{"Warm Pad"});

    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path.string(), read, kReadCheckAgainstFileSystem));
    EXPECT_FALSE(read.DiffersFrom(preset));
    EXPECT_THAT(Messages(), ::testing::Contains(HasSubstr(
                                "+ preset Warm Pad in bank My Pack from file " + path.string())));

    PresetDataId id;
    ASSERT_TRUE(PresetData::ReadPresetId(path.string(), id, 0));
    EXPECT_TRUE(id == preset.mId);

    // Saving again replaces the file in place.
    preset.mParamValues["Cutoff"] = 0.5f;
    // This variant takes the finished path instead of deriving it. The listing below must still
    // hold a single entry, which shows that the file was replaced and not joined by a second one.
    ASSERT_TRUE(preset.SaveToFileFromFullPath(path.string()));
    ASSERT_TRUE(PresetData::ReadPresetFile(path.string(), read, 0));
    EXPECT_EQ(read.mParamValues.at("Cutoff"), 0.5f);
    EXPECT_EQ(FolderEntries(path.parent_path()), std::vector<std::string>{"Warm Pad"});
}

// NaN and infinity have no portable text form, so the writer stores 0 in their place.
TEST_F(PresetFilesTest, NonFiniteValuesAreWrittenAsZero)
{
    PresetData preset = UserPreset("Nan", "Bank");
    preset.mParamValues["Broken"] = std::numeric_limits<float>::quiet_NaN();
    preset.mParamValues["Huge"] = std::numeric_limits<float>::infinity();
    const fs::path path = mRoot / "User" / "Bank" / "Nan";
    ASSERT_TRUE(PresetData::WritePresetFile(path.string(), preset));
    // The replacement is made in the caller's preset too, not just in the file, so memory and disk
    // agree after the save.
    EXPECT_EQ(preset.mParamValues.at("Broken"), 0.0f);
    EXPECT_EQ(preset.mParamValues.at("Huge"), 0.0f);
    // Strings are stored with their length in front: 6 is the number of characters in Broken, and
    // the 0 after the name is the value that replaced NaN.
    EXPECT_THAT(ReadBytes(path), HasSubstr(" 6 Broken 0 "));
}

// With the file-system check on, the file name overrides the stored name and the folder overrides
// the stored bank, except that a playlist preset keeps its bank.
TEST_F(PresetFilesTest, NameAndBankFollowTheFileSystem)
{
    struct Case
    {
        const char* mCase;
        std::string mStoredName;
        std::string mStoredPack;
        int32_t mPlaylist;
        std::string mExpectedPack;
        // True when the check is expected to change the bytes on disk, which happens if the name
        // or the bank had to be corrected.
        bool mRewritten;
    };
    // In the third row the bank differs from the folder, but a playlist value of 2 protects it and
    // the name already matches, so nothing is left to correct. In the fourth row the name alone is
    // wrong: Other becomes File Name, Playlist Bank stays, and the file is rewritten.
    const Case cases[] = {
        {"name differs", "Old Name", "Folder", 0, "Folder", true},
        {"bank differs", "File Name", "Old Bank", 0, "Folder", true},
        {"playlist keeps its bank", "File Name", "Playlist Bank", 2, "Playlist Bank", false},
        {"playlist with another name", "Other", "Playlist Bank", 2, "Playlist Bank", true},
        {"both agree", "File Name", "Folder", 0, "Folder", false},
    };
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.mCase);
        PresetData stored = UserPreset(item.mStoredName, item.mStoredPack);
        stored.mId.mPlaylistPreset = item.mPlaylist;
        // Every row plants over the same path, so each starts from its own stored identity and not
        // from the previous row's correction.
        const fs::path path = Plant(mRoot / "User" / "Folder" / "File Name", stored);
        const std::string before = ReadBytes(path);

        PresetData read;
        ASSERT_TRUE(PresetData::ReadPresetFile(path.string(), read, kReadCheckAgainstFileSystem));
        EXPECT_EQ(read.mId.mName, "File Name");
        EXPECT_EQ(read.mId.mPack, item.mExpectedPack);
        EXPECT_EQ(ReadBytes(path) != before, item.mRewritten);

        PresetData again;
        // Flag 0 turns the check off, so this read shows what the file itself now holds. If it was
        // not rewritten, the stored name must come back as it was.
        ASSERT_TRUE(PresetData::ReadPresetFile(path.string(), again, 0));
        EXPECT_EQ(again.mId.mName, item.mRewritten ? "File Name" : item.mStoredName);
        EXPECT_EQ(again.mParamValues, stored.mParamValues);
        EXPECT_EQ(FolderEntries(path.parent_path()), std::vector<std::string>{"File Name"});
    }
}

// Correcting the identity in memory and rewriting the file are separate steps: the first must
// succeed even where the second is skipped or fails.
TEST_F(PresetFilesTest, IdentityIsCorrectedEvenWhenTheFileIsNotRewritten)
{
    // A later program's class version is never downgraded by the rewrite.
    const std::string version9 =
        "22 serialization::archive 10 0 9 0 9 3 Old 4 Bank 68 0  7 Unknown 0 0 0 0 0 0 0  0 0  "
        "0 0 0 0 -1 0 0 0  0 0 0 0 0 0 0 0 0 0 9 0 0 0 0 0 0 1 0 0 0 1 C 0.5 0 0\n";
    const fs::path later = mRoot / "User" / "Bank" / "New";
    WriteBytes(later, version9);
    PresetData read;
    // The stored name is Old and the file is called New. The caller gets New while the bytes stay
    // as they were, since rewriting would replace class version 9 with this program's own.
    ASSERT_TRUE(PresetData::ReadPresetFile(later.string(), read, kReadCheckAgainstFileSystem));
    EXPECT_EQ(read.mId.mName, "New");
    EXPECT_EQ(ReadBytes(later), version9);

    PresetDataId id;
    ASSERT_TRUE(PresetData::ReadPresetId(later.string(), id, kReadCheckAgainstFileSystem));
    EXPECT_EQ(id.mName, "New");

    // A file that cannot be rewritten (no temporary name fits beside it) still reads.
    const std::string longName(250, 'n');
    const fs::path stuck = Plant(mRoot / "User" / "Bank" / longName, UserPreset("Old", "Bank"));
    const std::string before = ReadBytes(stuck);
    ASSERT_TRUE(PresetData::ReadPresetFile(stuck.string(), read, kReadCheckAgainstFileSystem));
    EXPECT_EQ(read.mId.mName, longName);
    EXPECT_EQ(ReadBytes(stuck), before);
    EXPECT_THAT(Messages(), ::testing::Contains(HasSubstr("Could not correct the name and bank")));
}

// The favourite mark of a factory preset is kept in a small side file under FactoryEdit, and a
// value found there wins over the one in the preset.
TEST_F(PresetFilesTest, FactoryFavouritesLiveInSideFiles)
{
    for (const std::string bank : {"Bank", "Quilmet Factory"})
    {
        SCOPED_TRACE(bank);
        PresetData stored = UserPreset("Keys", bank);
        stored.mId.mIsFactory = true;
        // The preset itself says it is not a favourite, so a true value read later can come from
        // nowhere but the side file.
        stored.mId.mIsFavorite = false;
        const fs::path path = Plant(mRoot / "Factory" / bank / "Keys", stored);
        // The bank Quilmet Factory is shortened to Factory in the side path, which gives
        // FactoryEdit/Kelvane/Factory/Factory/Keys.info. Other banks keep their name.
        const std::string sideBank = bank == "Quilmet Factory" ? "Factory" : bank;
        const fs::path side = mData.Path() / "Talvesk" / "Presets" / "FactoryEdit" / "Kelvane" /
                              "Factory" / sideBank / "Keys.info";
        EXPECT_EQ(GetFactoryInfoFilePath(path.string()), side.string());

        PresetData read;
        // No side file exists yet. That is not an error: the read succeeds and keeps the value
        // stored in the preset.
        ASSERT_TRUE(PresetData::ReadPresetFile(path.string(), read, 0));
        EXPECT_FALSE(read.mId.mIsFavorite);

        read.mId.mIsFavorite = true;
        ASSERT_TRUE(WriteFactoryInfoFile(path.string(), read.mId));
        // The side file carries no name or bank. It is tied to its preset by its path alone, so
        // renaming either one breaks the link.
        EXPECT_EQ(ReadBytes(side), "22 serialization::archive 10 0 7 1\n");
        EXPECT_EQ(FolderEntries(side.parent_path()), std::vector<std::string>{"Keys.info"});

        ASSERT_TRUE(PresetData::ReadPresetFile(path.string(), read, 0));
        EXPECT_TRUE(read.mId.mIsFavorite);
        PresetDataId id;
        ASSERT_TRUE(PresetData::ReadPresetId(path.string(), id, 0));
        EXPECT_TRUE(id.mIsFavorite);
    }
    PresetDataId id;
    EXPECT_FALSE(ReadFactoryInfoFile((mRoot / "Factory" / "None" / "Missing").string(), id));
    // This relative path has no Factory folder from which a side path could be derived, so the
    // call returns false instead of writing somewhere unexpected.
    EXPECT_FALSE(WriteFactoryInfoFile("Bank/Keys", id));
}

TEST_F(PresetFilesTest, UnreadableFilesFailWithTheirMessages)
{
    const fs::path missing = mRoot / "User" / "Bank" / "Missing";
    PresetData read;
    EXPECT_FALSE(PresetData::ReadPresetFile(missing.string(), read, 0));
    PresetDataId id;
    EXPECT_FALSE(PresetData::ReadPresetId(missing.string(), id, 0));

    const fs::path tooNew = mRoot / "User" / "Bank" / "Too New";
    // Version 12 stands where the later-version test has 9. That one is still read and this one is
    // refused, so the highest accepted version lies from 9 to 11.
    WriteBytes(tooNew, "22 serialization::archive 10 0 12 0 7 1 A 1 B 68\n");
    EXPECT_FALSE(PresetData::ReadPresetFile(tooNew.string(), read, kReadCheckAgainstFileSystem));
    // The identity-only read checks the version as well, so a browser listing cannot show a preset
    // that would then fail to load.
    EXPECT_FALSE(PresetData::ReadPresetId(tooNew.string(), id, 0));

    const auto messages = Messages();
    EXPECT_THAT(messages, ::testing::Contains(HasSubstr("Could not read preset. File not found: " +
                                                        missing.string())));
    EXPECT_THAT(messages, ::testing::Contains(HasSubstr(
                              "Invalid preset : could not read data \"" + tooNew.string() +
                              "\" with error : PresetData version 12 is too high. "
                              "Can't read preset.")));
}

// Name and bank each become one path component, so a value that is empty, a dot entry, or contains
// a separator or a NUL must stop the save.
TEST_F(PresetFilesTest, SavesRefuseMissingNamesAndNamesThatAreNotOneComponent)
{
    // The last entry passes its length explicitly. Built from the bare literal, the string would
    // end at the NUL and become the valid name a.
    const std::pair<std::string, std::string> cases[] = {
        {"Name", ""},    {"", "Bank"},     {"Name", ".."}, {"..", "Bank"},
        {"a/b", "Bank"}, {"Name", "a\\b"}, {"Name", "."},  {std::string("a\0b", 3), "Bank"}};
    for (const auto& [name, pack] : cases)
    {
        PresetData preset = UserPreset(name, pack);
        EXPECT_FALSE(preset.SaveToFile(mRoot.string())) << name << " / " << pack;
    }
    // Refusal has to come before any folder is made, so even the instrument folder must still be
    // missing after all the cases.
    EXPECT_FALSE(fs::exists(mRoot));
    // Name and bank are valid from here on, so the empty path is the reason for each refusal that
    // follows.
    PresetData preset = UserPreset("Name", "Bank");
    EXPECT_FALSE(preset.SaveToFile(""));
    EXPECT_FALSE(preset.SaveToFileFromFullPath(""));
    EXPECT_FALSE(PresetData::WritePresetFile("", preset));
    EXPECT_THAT(Messages(),
                ::testing::Contains(HasSubstr("Couldn't write preset file, empty path")));
}

// A failed write must leave the previous file byte for byte as it was and remove whatever it had
// created on the way.
TEST_F(PresetFilesTest, FailedWritesKeepTheOldPresetAndLeaveNoTemporaryFile)
{
    const fs::path path = mRoot / "User" / "Bank" / "Keep";
    PresetData old = UserPreset("Keep", "Bank");
    ASSERT_TRUE(PresetData::WritePresetFile(path.string(), old));
    const std::string before = ReadBytes(path);

    // Eight digits cannot tell this value from its neighbours: the read-back check fails.
    PresetData unfaithful = old;
    // Floats near 1000 are about 0.000061 apart, so this value is about 1000.000061. Eight digits
    // give 1000.0001, whose nearest float is about 1000.000122, one step further on. That gap is
    // above the 1e-5 tolerance, so the comparison reports a difference.
    unfaithful.mParamValues["Cutoff"] = std::nextafter(1000.0f, 2000.0f);
    EXPECT_FALSE(PresetData::WritePresetFile(path.string(), unfaithful));
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(FolderEntries(path.parent_path()), std::vector<std::string>{"Keep"});
    EXPECT_THAT(Messages(), ::testing::Contains(HasSubstr("error while writing preset p : Keep")));

    // A folder where the file should go.
    fs::create_directories(mRoot / "User" / "Bank" / "Folder" / "inside");
    // The target folder is not empty, and the check after this makes sure that the failed write
    // did not clear it away to make room.
    EXPECT_FALSE(PresetData::WritePresetFile((mRoot / "User" / "Bank" / "Folder").string(), old));
    EXPECT_TRUE(fs::is_directory(mRoot / "User" / "Bank" / "Folder" / "inside"));

    // A parent that is a file.
    EXPECT_FALSE(PresetData::WritePresetFile((path / "Child").string(), old));
    EXPECT_EQ(ReadBytes(path), before);

    // No temporary name fits beside the file.
    const fs::path longPath = mRoot / "User" / "Bank" / std::string(250, 'x');
    // Planted as raw bytes because the preset writer cannot create a file under so long a name.
    WriteBytes(longPath, before);
    EXPECT_FALSE(PresetData::WritePresetFile(longPath.string(), unfaithful));
    EXPECT_EQ(ReadBytes(longPath), before);
    EXPECT_EQ(FolderEntries(path.parent_path()),
              (std::vector<std::string>{"Folder", "Keep", std::string(250, 'x')}));
}

// Starts from one base preset and applies a single change per row, so a failing row names the
// member whose comparison is wrong.
TEST_F(PresetFilesTest, DiffersFromComparesIdentityValuesAndParts)
{
    const PresetData base = [&]
    {
        PresetData preset = UserPreset("P", "B");
        preset.mPartIds = {PresetDataId("Part", "B")};
        preset.mPartChildIds = {{PresetDataId("Child", "B")}};
        return preset;
    }();
    struct Case
    {
        const char* mChange;
        std::function<void(PresetData&)> mApply;
        bool mDiffers;
    };
    // The two value rows bracket the tolerance: 0.25 plus 0.000005 counts as equal, 0.25 plus
    // 0.00002 does not. The renamed value keeps both the number of entries and the value 0.25, so
    // it is caught only if keys are compared as well as counts.
    const Case cases[] = {
        {"nothing", [](PresetData&) {}, false},
        {"value within 1e-5", [](PresetData& p) { p.mParamValues["Cutoff"] += 0.000005f; }, false},
        {"value by 2e-5", [](PresetData& p) { p.mParamValues["Cutoff"] += 0.00002f; }, true},
        {"extra value", [](PresetData& p) { p.mParamValues["New"] = 0.0f; }, true},
        {"renamed value",
         [](PresetData& p)
         {
             p.mParamValues.erase("Cutoff");
             p.mParamValues["Cutoff2"] = 0.25f;
         },
         true},
        {"text value", [](PresetData& p) { p.mTextValues["__Macro1_Name"] = "Tone2"; }, true},
        {"name", [](PresetData& p) { p.mId.mName = "Q"; }, true},
        {"artist", [](PresetData& p) { p.mId.mArtist = "A"; }, true},
        {"characteristics", [](PresetData& p) { p.mId.mCharacteristics["Genres"] = {"Pop"}; },
         true},
        {"save time", [](PresetData& p) { p.mId.mTimeLastSave = 5; }, true},
        {"legacy flag", [](PresetData& p) { p.mId.mLegacyFlag3 = 1; }, true},
        {"mode", [](PresetData& p) { p.mId.mMode = 1; }, true},
        {"part", [](PresetData& p) { p.mPartIds[0].mName = "Other"; }, true},
        {"part count", [](PresetData& p) { p.mPartIds.emplace_back(); }, true},
        {"child", [](PresetData& p) { p.mPartChildIds[0][0].mPack = "X"; }, true},
        {"child list count", [](PresetData& p) { p.mPartChildIds.emplace_back(); }, true},
        // Members outside identity equality.
        {"variation", [](PresetData& p) { p.mId.mVariationIdx = 3; }, false},
        {"legacy type", [](PresetData& p) { p.mId.mLegacyType = "Lead"; }, false},
        {"extra text", [](PresetData& p) { p.mId.mExtraText = "x"; }, false},
    };
    for (const auto& item : cases)
    {
        PresetData changed = base;
        item.mApply(changed);
        EXPECT_EQ(changed.DiffersFrom(base), item.mDiffers) << item.mChange;
        // Compared in both directions, so an entry present on one side alone is noticed whichever
        // preset holds it.
        EXPECT_EQ(base.DiffersFrom(changed), item.mDiffers) << item.mChange;
    }
}

// A host preset's summary fields for its parts are filled from the part list during reading. Here
// there is one part, so the second slot shows the result for an absent part.
TEST_F(PresetFilesTest, ReadingFillsVariationAndPartFields)
{
    PresetData host;
    host.mId = PresetDataId("Host", "Bank");
    host.mId.mInstrumentId = 60;
    host.mId.mMode = 1;
    PresetDataId part1("One", "B");
    part1.mInstrumentId = 68;
    part1.mInstrumentVersion = "1.2.0";
    // Minus one marks the index as unset. The read replaces it, which is why 0 is expected for
    // part one below.
    part1.mVariationIdx = -1;
    host.mPartIds = {part1};
    host.mPartChildIds = {{}};
    const fs::path path = Plant(mRoot / "User" / "Bank" / "Host", host);
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path.string(), read, 0));
    EXPECT_EQ(read.mId.mInstrumentPart1, 68u);
    EXPECT_EQ(read.mId.mInstVersionPart1, "1.2.0");
    EXPECT_EQ(read.mId.mInstrumentPart1VariationIdx, 0);
    // The missing second part gives instrument 0 and index -1 and adds a log line, but the read as
    // a whole still succeeds.
    EXPECT_EQ(read.mId.mInstrumentPart2, 0u);
    EXPECT_EQ(read.mId.mInstrumentPart2VariationIdx, -1);
    // An unset variation index is recomputed; without a variation parameter it is 0.
    EXPECT_EQ(read.mId.mVariationIdx, 0);
    EXPECT_THAT(Messages(), ::testing::Contains(HasSubstr(
                                "Cannot get instrument on slot 2 - only 1 slots availables")));
}

TEST_F(PresetFilesTest, ReadFlagsRunTheCleanUps)
{
    // A preset of this product saved by version 0.90.0 gets its macro mappings moved up.
    PresetData old = UserPreset("Old", "Bank");
    old.mId.mInstrumentVersion = "0.90.0";
    old.mId.mLegacyType = "Lead";
    // The length 4 is needed because the value contains NUL bytes. Without it the string would
    // hold just its first byte.
    old.mTextValues["Macro1_Mapped1"] = std::string("\x64\0\0\0", 4);
    const fs::path path = Plant(mRoot / "User" / "Bank" / "Old", old);

    PresetData plain;
    ASSERT_TRUE(PresetData::ReadPresetFile(path.string(), plain, 0));
    // A plain read returns the mapping untouched. With kReadMigrate its first byte goes from 0x64
    // to 0x66, two steps up.
    EXPECT_EQ(plain.mTextValues.at("Macro1_Mapped1"), std::string("\x64\0\0\0", 4));
    PresetData migrated;
    ASSERT_TRUE(PresetData::ReadPresetFile(path.string(), migrated, kReadMigrate));
    EXPECT_EQ(migrated.mTextValues.at("Macro1_Mapped1"), std::string("\x66\0\0\0", 4));

    PresetDataId id;
    ASSERT_TRUE(PresetData::ReadPresetId(path.string(), id, 0));
    // The planted preset has a legacy type but no current one. Without the flag the type stays
    // empty; with it the identity-only read fills one in.
    EXPECT_EQ(id.mType, "");
    ASSERT_TRUE(PresetData::ReadPresetId(path.string(), id, kReadMigrate));
    EXPECT_NE(id.mType, "");
}

// Walks through the folder states in sequence, each step building on what the previous one left on
// disk, so the blocks cannot be reordered.
TEST_F(PresetFilesTest, RootAndDefaultPresetFolders)
{
    Resources& resources = *CSingleton<Resources>::GetInstance();
    // No resources folder: no default-preset path, and the program-data root is made.
    EXPECT_EQ(GetDefaultPresetFilePath("x"), "");
    const fs::path installed = mData.Path() / "Talvesk" / "Presets";
    EXPECT_EQ(GetPresetsRootFolder(), installed.string());
    EXPECT_TRUE(fs::is_directory(installed));

    const fs::path bundle = mData.Path() / "bundle" / "Contents";
    resources.SetResourcesFolder((bundle / "Resources").string());
    // The path lies beside the resources folder, not in it: the last component, Resources, is
    // dropped and tmp/defaultpreset.pref is added.
    EXPECT_EQ(GetDefaultPresetFilePath("x"), (bundle / "tmp" / "defaultpreset.pref").string());
    // The program-data root exists, the bundle's does not.
    EXPECT_EQ(GetPresetsRootFolder(), installed.string());
    fs::create_directories(bundle / "preset");
    // Both roots exist at this point, so this fixes the order of preference: the bundle's preset
    // folder wins over the program-data one.
    EXPECT_EQ(GetPresetsRootFolder(), (bundle / "preset").string());

    // Neither exists: the data root's is made, never a folder inside the bundle.
    fs::remove_all(bundle / "preset");
    fs::remove_all(installed);
    fs::create_directories(bundle / "Resources");
    EXPECT_EQ(GetPresetsRootFolder(), installed.string());
    EXPECT_TRUE(fs::is_directory(installed));
    EXPECT_FALSE(fs::exists(bundle / "preset"));
    // The single entry is the Resources folder made above. Any folder created in the bundle by the
    // lookups, preset or tmp, would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(bundle), fs::directory_iterator()), 1);

    // The data root cannot be made (a file stands where its folder would go): no root, and
    // still nothing in the bundle.
    fs::remove_all(mData.Path() / "Talvesk");
    WriteBytes(mData.Path() / "Talvesk", "a file");
    // An empty string stands for no root at all, so callers have to test for it before joining
    // anything to it.
    EXPECT_EQ(GetPresetsRootFolder(), "");
    EXPECT_FALSE(fs::exists(bundle / "preset"));
    EXPECT_THAT(Messages(),
                ::testing::Contains(HasSubstr("[CONF] No presets folder can be found or made")));
    fs::remove(mData.Path() / "Talvesk");
    EXPECT_THAT(Messages(), ::testing::Contains(HasSubstr("[CONF] Presets located on ")));
}

// Archives must use a point for decimals whatever the process locale is, or presets could not be
// exchanged between systems.
TEST_F(PresetFilesTest, CommaDecimalLocaleChangesNoTextOrNumber)
{
    PresetData preset;
    preset.mId = PresetDataId("A", "B");
    preset.mId.mInstrumentId = 68;
    preset.mParamValues["C"] = 0.5f;
    // Written before the locale changes, so it serves as the reference for the text produced
    // afterwards.
    const std::string classic = WritePresetArchive(preset);
    const std::string v0 = "22 serialization::archive 10 0 0 0 0 0 0 0 0 0 1 P 0  4 Lead 0 0 0 0 0 "
                           "0 0 0 0 0 0 1 0 0 0 1 K 4 0.75\n";

    ::Talvesk::Test::ScopedCommaDecimalLocale locale;
    EXPECT_EQ(WritePresetArchive(preset), classic);
    EXPECT_EQ(FormatArchiveFloat(0.125f), "0.125");
    PresetData read;
    ReadPresetArchive(classic, read);
    // A reader that followed the locale would stop at the point and return 0 instead of 0.5. The
    // version 0 text is read as well, so the older layout gets the same check.
    EXPECT_EQ(read.mParamValues.at("C"), 0.5f);
    ReadPresetArchive(v0, read);
    EXPECT_EQ(read.mParamValues.at("K"), 0.75f);

    const fs::path path = mRoot / "User" / "B" / "A";
    ASSERT_TRUE(PresetData::WritePresetFile(path.string(), preset));
    EXPECT_EQ(ReadBytes(path), classic);
}

// MakeSlotIdentityRecord combines a new identity with a source preset: slot 0 stands for the whole
// preset, and higher slots count its parts from one.
TEST_F(PresetFilesTest, SlotIdentityRecords)
{
    PresetData source = UserPreset("Src", "Bank");
    source.mPartIds = {PresetDataId("P1", "B"), PresetDataId("P2", "B")};
    source.mId.mSVVersionLast = "5.1.0";
    PresetDataId newId("New", "New Bank");
    newId.mInstrumentId = 68;
    newId.mInstrumentVersion = "2.0.0";
    // Differs from the source's 5.1.0 and from the instrument version 2.0.0, so the checks can
    // tell which of the three was copied.
    newId.mSVVersionLast = "5.2.0";
    newId.mIsHiddenInBrowser = true;

    PresetData whole = PresetData::MakeSlotIdentityRecord(newId, source, 0, 68);
    // A record describes identity alone, so the source's parameter and text values are left out
    // while both of its parts are kept.
    EXPECT_TRUE(whole.mParamValues.empty());
    EXPECT_TRUE(whole.mTextValues.empty());
    EXPECT_EQ(whole.mId.mName, "New");
    EXPECT_FALSE(whole.mId.mIsHiddenInBrowser);
    EXPECT_EQ(whole.mPartIds.size(), 2u);

    // The same slot with instrument 26 gives a multi with ten parts, although the source has two.
    PresetData voices = PresetData::MakeSlotIdentityRecord(newId, source, 0, 26);
    EXPECT_EQ(voices.mId.mMode, 1);
    ASSERT_EQ(voices.mPartIds.size(), 10u);
    EXPECT_EQ(voices.mPartIds[9].mInstrumentId, 26u);
    EXPECT_EQ(voices.mPartIds[0].mMode, 0);

    PresetData part = PresetData::MakeSlotIdentityRecord(newId, source, 2, 68);
    EXPECT_EQ(part.mId.mInstrumentId, 60u);
    EXPECT_EQ(part.mId.mInstrumentPart1, 68u);
    EXPECT_EQ(part.mId.mInstVersionPart1, "2.0.0");
    // When a part is replaced, the record describes a host of instrument 60, whose version comes
    // from the new identity's mSVVersionLast. The part's own version, 2.0.0, goes to
    // mInstVersionPart1.
    EXPECT_EQ(part.mId.mInstrumentVersion, "5.2.0");
    // Slot 2 is index 1, so the second part takes the new name and the first stays P1.
    EXPECT_EQ(part.mPartIds[1].mName, "New");
    EXPECT_EQ(part.mPartIds[0].mName, "P1");

    // The source has two parts, so slot 3 is past the end and throws instead of adding a part.
    EXPECT_THROW(PresetData::MakeSlotIdentityRecord(newId, source, 3, 68), std::out_of_range);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
