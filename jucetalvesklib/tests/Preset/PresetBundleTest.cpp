/*
 * Checks preset bundles by exporting to and importing from real zip files in temporary folders,
 * then comparing records, files on disk, results and log messages. A preset entry in the zip is a
 * preset archive, with an archive of additional files behind it where there are any; a bank image
 * has an entry of its own. Bundles come either from Export or, for contents it would refuse or not
 * produce, from a helper that adds entries one by one. Import appends the good presets to one
 * list, reports presets whose files were refused in a second, and puts files and images below the
 * folders it is given.
 */
#include "jucetalvesklib/src/Preset/PresetBundle.h"

#include "basictools/exception/CException.h"
#include "basictools/resources/Resources.h"
#include "testsupport/src/LogCapture.h"
#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "testsupport/src/CommaDecimalLocale.h"
#include "testsupport/src/TempDir.h"
#include "ziptool/src/ZipFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace Talvesk::JuceTalveskLib;
using Talvesk::Test::TempDir;
namespace fs = std::filesystem;

// Returns an empty text for a missing file too, so comparing with the expected bytes also checks
// that the file exists.
std::string ReadBytes(const fs::path& inPath)
{
    std::ifstream stream(inPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

PresetData MakePreset(const std::string& inName, const std::string& inBank, float inCutoff = 0.25f)
{
    PresetData preset;
    preset.mId = PresetDataId(inName, inBank);
    preset.mId.mInstrumentId = 68;
    preset.mId.mSubtype = "Solo Lead";
    preset.mId.mType = "Lead";
    preset.mParamValues["Cutoff"] = inCutoff;
    preset.mTextValues["__Macro1_Name"] = "Brightness";
    return preset;
}

// A bundle written entry by entry, for bundles our own export would never make.
class HandMadeBundle
{
public:
    // The preset comes by value because writing it changes the record. The file list archive goes
    // directly behind the preset archive without a separator, so a reader has to know where the
    // first one ends.
    void AddPreset(const std::string& inEntry, PresetData inPreset,
                   const std::vector<FileToImport>& inFiles = {})
    {
        std::string bytes = WritePresetArchive(inPreset);
        if (!inFiles.empty())
        {
            std::ostringstream files;
            WriteFilesToImportArchive(files, inFiles);
            bytes += files.str();
        }
        AddRaw(inEntry, bytes);
    }
    void AddRaw(const std::string& inEntry, const std::string& inBytes)
    {
        std::istringstream stream(inBytes);
        ASSERT_TRUE(mZip.AddFile(inEntry, stream));
    }
    std::string Write(const fs::path& inPath) const
    {
        std::ofstream stream(inPath, std::ios::binary);
        mZip.WriteTo(stream);
        return inPath.string();
    }

private:
    Talvesk::zip::ZipFile mZip;
};

class PresetBundleTest : public ::testing::Test
{
protected:
    fs::path Folder(const std::string& inName) const
    {
        fs::create_directories(mDir.Path() / inName);
        return mDir.Path() / inName;
    }

    // Must stay ahead of the two paths below: members are initialised in the order of their
    // declaration, and both paths are built from it.
    TempDir mDir;
    std::string mImages = Folder("images").string();
    // Named but not created, so importing has to make the folder; tests that put links into it
    // create it themselves.
    std::string mFilesRoot = (mDir.Path() / "samples").string();
};

TEST_F(PresetBundleTest, TwoBanksWithFilesAndBankImageRoundTrip)
{
    const fs::path sourceA = mDir.WriteFile("src/a.wav", std::string("RIFF\0\x01\x02 a", 9));
    const fs::path sourceC = mDir.WriteFile("src/c.wav", "RIFF c");
    mDir.WriteFile("images/Bank One.png", "\x89PNG one");

    // "B.png" is a preset whose name looks like an image. Its entry lies in folders, while the
    // bank image is at the top level of the zip, and the import has to tell the two apart.
    std::vector<PresetData> presets = {MakePreset("A", "Bank One", 0.1f),
                                       MakePreset("B.png", "Bank One", 0.2f),
                                       MakePreset("C", "Bank Two", 0.3f)};
    presets[0].mId.mIsFactory = true;
    const std::vector<PresetData> original = presets;

    // Asked for the files of one preset: the first text is the file on disk and the second the
    // path stored in the bundle.
    const auto exportFiles = [&](const PresetData& inPreset, std::vector<FileToExport>& outFiles)
    {
        if (inPreset.mId.mName == "A")
            outFiles.push_back({sourceA.string(), "Bank One/a.wav", {}});
        if (inPreset.mId.mName == "C")
            outFiles.push_back({sourceC.string(), "c.wav", {}});
    };
    const std::string bundle = (Folder("out") / "bundle.zip").string();
    const BundleExportResult result = Export(bundle, presets, exportFiles, mImages);
    ASSERT_TRUE(result.mSuccess) << result.mMessage;
    EXPECT_TRUE(result.mMessage.empty());
    for (size_t i = 0; i < presets.size(); ++i)
        EXPECT_FALSE(presets[i].DiffersFrom(original[i]))
            << "the caller's records stay as they were";

    std::ifstream zipStream(bundle, std::ios::binary);
    const Talvesk::zip::ZipFile zip(zipStream);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : zip.GetEntries())
        names.push_back(name);
    // Just one bank has a picture in the images folder, so there is no "Bank Two.png". A preset
    // lies under its instrument's folder, "User", the bank and the name, and that holds for A too,
    // although it is a factory preset.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Bank One.png", "Kelvane/User/Bank One/A",
                                        "Kelvane/User/Bank One/B.png", "Kelvane/User/Bank Two/C"}));

    // The record already in the list must stay first, as import appends to what the caller has.
    std::vector<PresetData> imported = {MakePreset("Existing", "Mine")};
    std::vector<PresetDataId> failed;
    std::vector<std::string> seenFiles;
    const auto importFiles = [&](PresetData& inPreset, std::vector<FileToImport>& ioFiles)
    {
        for (const FileToImport& file : ioFiles)
            seenFiles.push_back(inPreset.mId.mName + ":" + file.mPath);
    };
    ASSERT_TRUE(Import(bundle, imported, failed, importFiles, mFilesRoot, mImages));
    EXPECT_TRUE(failed.empty());
    ASSERT_EQ(imported.size(), 4u);
    EXPECT_EQ(imported[0].mId.mName, "Existing");
    EXPECT_EQ(seenFiles, (std::vector<std::string>{"A:Bank One/a.wav", "C:c.wav"}));

    const PresetData& a = imported[1];
    EXPECT_EQ(a.mId.mName, "A");
    // An imported preset is no longer a factory one; the flag is cleared, and where the preset
    // came from is kept in the three original members.
    EXPECT_FALSE(a.mId.mIsFactory);
    EXPECT_TRUE(a.mId.mOriginalFactory);
    EXPECT_EQ(a.mId.mOriginalPackName, "Bank One");
    EXPECT_EQ(a.mId.mOriginalPresetName, "A");
    for (size_t i = 1; i < imported.size(); ++i)
    {
        // The imported list is one ahead of the exported one because of the record it started
        // with, so 1 pairs with 0.
        EXPECT_EQ(imported[i].mId.mName, original[i - 1].mId.mName);
        EXPECT_EQ(imported[i].mId.mPack, original[i - 1].mId.mPack);
        EXPECT_EQ(imported[i].mParamValues, original[i - 1].mParamValues);
        EXPECT_EQ(imported[i].mTextValues, original[i - 1].mTextValues);
    }
    EXPECT_EQ(ReadBytes(fs::path(mFilesRoot) / "Bank One/a.wav"), ReadBytes(sourceA));
    EXPECT_EQ(ReadBytes(fs::path(mFilesRoot) / "c.wav"), "RIFF c");
    // The picture is stored under one fixed name and not under that of its bank.
    EXPECT_EQ(ReadBytes(fs::path(mImages) / "__Bank_Image"), "\x89PNG one");

    // A second import finds identical files in place: nothing is refused.
    std::vector<PresetData> again;
    EXPECT_TRUE(Import(bundle, again, failed, nullptr, mFilesRoot, mImages));
    EXPECT_EQ(again.size(), 3u);
    EXPECT_TRUE(failed.empty());
}

TEST_F(PresetBundleTest, ExportFailuresWriteNoBundleAndKeepTheOldOne)
{
    const fs::path bundle = mDir.WriteFile("out/old.zip", "previous bundle");
    struct PresetBundleRow
    {
        const char* mCase;
        std::vector<PresetData> mPresets;
        std::string mMessage;
    };
    // A zip entry stores the length of its name in 16 bits, so 65535 bytes is the limit and 70000
    // cannot be written. The row that uses this name starts with a good preset, which checks that
    // a failure on a later preset leaves no half bundle.
    const std::string longName(70000, 'n');
    const PresetBundleRow rows[] = {
        {"empty list", {}, "Cannot export an empty preset list"},
        {"name too long for a zip entry",
         {MakePreset("A", "B"), MakePreset(longName, "B")},
         "Cannot export preset " + longName},
        {"name with a separator", {MakePreset("A/B", "Bank")}, "Cannot export preset A/B"},
        {"bank that is a parent folder", {MakePreset("A", "..")}, "Cannot export preset A"},
    };
    for (const PresetBundleRow& row : rows)
    {
        const BundleExportResult result = Export(bundle.string(), row.mPresets, nullptr, mImages);
        EXPECT_FALSE(result.mSuccess) << row.mCase;
        EXPECT_EQ(result.mMessage, row.mMessage) << row.mCase;
        EXPECT_EQ(ReadBytes(bundle), "previous bundle") << row.mCase;
    }
    EXPECT_FALSE(Export((mDir.Path() / "no/such/folder/b.zip").string(), {MakePreset("A", "B")},
                        nullptr, mImages)
                     .mSuccess);
    EXPECT_EQ(std::distance(fs::directory_iterator(bundle.parent_path()), fs::directory_iterator()),
              1)
        << "no temporary file is left behind";

    // Replacing an existing bundle once the new one is complete.
    ASSERT_TRUE(Export(bundle.string(), {MakePreset("A", "B")}, nullptr, mImages).mSuccess);
    EXPECT_NE(ReadBytes(bundle), "previous bundle");
}

TEST_F(PresetBundleTest, DuplicatesKeepTheFirstAndHostSinglesLeaveTheHostLayout)
{
    PresetData host;
    host.mId = PresetDataId("Host", "Host Bank");
    host.mId.mInstrumentId = 60;
    host.mId.mMode = 0;
    PresetDataId part("Part", "Part Bank");
    part.mInstrumentId = 17;
    host.mPartIds = {part};
    host.mPartChildIds = {{}};
    // "_Slot1_Cutoff" belongs to the first part and comes out as "Cutoff" in the single made from
    // it, while "FX1_SELECTOR" has no slot prefix and is left out.
    host.mParamValues = {{"_Slot1_Cutoff", 0.3f}, {"FX1_SELECTOR", 0.5f}};

    const std::string bundle = (Folder("out") / "b.zip").string();
    // Both A presets would get the same entry name. The first, with 0.1, is written and the second
    // is skipped, and the export still succeeds.
    ASSERT_TRUE(Export(bundle, {MakePreset("A", "B", 0.1f), MakePreset("A", "B", 0.9f), host},
                       nullptr, mImages)
                    .mSuccess);
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    ASSERT_TRUE(Import(bundle, imported, failed, nullptr, mFilesRoot, mImages));
    // Three records went in; what comes back is A once and the host's part as a preset of its own.
    ASSERT_EQ(imported.size(), 2u);
    // The bundle's entries come back in the order of their instruments' folders.
    const auto named = [&](const std::string& inName)
    {
        const auto found = std::find_if(imported.begin(), imported.end(),
                                        [&](const PresetData& inPreset)
                                        { return inPreset.mId.mName == inName; });
        // An empty record for a name that was not found makes the at() below throw, which fails
        // the test.
        return found == imported.end() ? PresetData() : *found;
    };
    EXPECT_FLOAT_EQ(named("A").mParamValues.at("Cutoff"), 0.1f);
    const PresetData hostPart = named("Part");
    EXPECT_EQ(hostPart.mId.mInstrumentId, 17u);
    EXPECT_EQ(hostPart.mParamValues, (std::map<std::string, float>{{"Cutoff", 0.3f}}));
}

TEST_F(PresetBundleTest, AdditionalFilesStayBelowTheirRoot)
{
    const fs::path outside = Folder("outside");
    const fs::path root(mFilesRoot);
    fs::create_directories(root);
    fs::create_directory_symlink(outside, root / "link");
    // The target does not exist, so writing through this link would create a file in the outside
    // folder.
    fs::create_symlink(outside / "target.txt", root / "file-link.txt");
    mDir.WriteFile("samples/existing.txt", "old");
    mDir.WriteFile("samples/same.txt", "same");

    struct PresetBundleRow
    {
        std::string mPath;
        bool mFails;
    };
    // Each row writes the content "same". A path fails when it is absolute, has a drive, climbs
    // above the root, leads through a link, names no file or holds a zero byte. An existing file
    // with other content is kept and counts as a failure, while one with equal content is
    // accepted, which lets a bundle be imported twice. Backslashes count as separators, so
    // "\abs.txt" is absolute.
    const PresetBundleRow rows[] = {
        {"sub/ok.txt", false},
        {"sub\\win.txt", false},
        {"./dot/ok.txt", false},
        {"../escape.txt", true},
        {"sub/../../escape.txt", true},
        {"/tmp/absolute.txt", true},
        {"\\abs.txt", true},
        {"C:/drive.txt", true},
        {"link/inside.txt", true},
        {"file-link.txt", true},
        {"existing.txt", true},
        {"same.txt", false},
        {"", true},
        {"sub/", true},
        {std::string("nul\0.txt", 8), true},
    };
    for (const PresetBundleRow& row : rows)
    {
        // The function returns true when something was refused, the opposite of Import.
        const bool failed = WriteAdditionalFiles({{row.mPath, "same"}}, mFilesRoot);
        EXPECT_EQ(failed, row.mFails) << row.mPath;
    }
    EXPECT_EQ(ReadBytes(root / "sub/ok.txt"), "same");
    EXPECT_EQ(ReadBytes(root / "sub/win.txt"), "same");
    EXPECT_EQ(ReadBytes(root / "dot/ok.txt"), "same");
    EXPECT_EQ(ReadBytes(root / "existing.txt"), "old");
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::exists(mDir.Path() / "escape.txt"));
    EXPECT_TRUE(WriteAdditionalFiles({{"x.txt", "a"}}, "")) << "no root, nothing written";
}

TEST_F(PresetBundleTest, HostileBundleImportsWhatIsSafe)
{
    const fs::path outside = Folder("outside");
    fs::create_directories(mFilesRoot);
    fs::create_directory_symlink(outside, fs::path(mFilesRoot) / "link");

    HandMadeBundle bundle;
    bundle.AddPreset("Kelvane/User/B/Good", MakePreset("Good", "B"), {{"good/file.txt", "ok"}});
    // Bank and preset name come from the record inside and not from the entry's name, so this
    // preset and the next are imported in spite of the dots and the leading slash.
    bundle.AddPreset("../../entry/with/dots", MakePreset("Dots", "B"));
    bundle.AddPreset("/absolute/entry", MakePreset("Absolute", "B"));
    // A refused file takes its preset with it: this one and the next two are left out of the
    // imported list and named in the failed one.
    bundle.AddPreset("e1", MakePreset("Escape", "B"), {{"../escape.txt", "x"}});
    bundle.AddPreset("e2", MakePreset("Abs", "B"), {{"/tmp/kv-bundle-abs.txt", "x"}});
    bundle.AddPreset("e3", MakePreset("Linked", "B"), {{"link/inside.txt", "x"}});
    // From here to e8 the bank or preset name cannot become a file name, because of a separator, a
    // parent folder, a zero byte or a lone dot. These presets appear in neither list.
    bundle.AddPreset("e4", MakePreset("a/b", "B"));
    bundle.AddPreset("e5", MakePreset("Name", ".."));
    bundle.AddPreset("e6", MakePreset("Name", "a\\b"));
    bundle.AddPreset("e7", MakePreset(std::string("nul\0x", 5), "B"));
    bundle.AddPreset("e8", MakePreset(".", "B"));
    bundle.AddRaw("e9", "22 serialization::archive 10 garbage");
    bundle.AddPreset("fa", MakePreset("BadFiles", "B"));
    PresetData tail = MakePreset("Tail", "B");
    // Bytes behind the preset that are no file list do not cost the preset.
    bundle.AddRaw("fb", WritePresetArchive(tail) + "junk after");
    const std::string path = bundle.Write(mDir.Path() / "hostile.zip");

    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    EXPECT_FALSE(Import(path, imported, failed, nullptr, mFilesRoot, mImages));
    std::vector<std::string> names;
    for (const PresetData& preset : imported)
        names.push_back(preset.mId.mName);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Absolute", "BadFiles", "Dots", "Good", "Tail"}));
    std::vector<std::string> refused;
    for (const PresetDataId& id : failed)
        refused.push_back(id.mName);
    EXPECT_EQ(refused, (std::vector<std::string>{"Escape", "Abs", "Linked"}));
    EXPECT_EQ(ReadBytes(fs::path(mFilesRoot) / "good/file.txt"), "ok");
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::exists(mDir.Path() / "escape.txt"));
    EXPECT_FALSE(fs::exists("/tmp/kv-bundle-abs.txt"));
}

TEST_F(PresetBundleTest, NamesAreTrimmedAndBanksCutWithoutSplittingCharacters)
{
    struct PresetBundleRow
    {
        std::string mBank;
        std::string mName;
        std::string mExpectedBank; // empty: the entry is skipped
        std::string mExpectedName;
    };
    const std::string e = "\xC3\xA9";
    // A bank is cut to 24 bytes, or earlier when the cut would fall inside a character: 23 letters
    // and one two-byte character make 25 bytes and leave 23, while 13 such characters make 26 and
    // leave 12, exactly 24. Blanks around a name go, and an entry with nothing left of its name or
    // bank is skipped.
    const PresetBundleRow rows[] = {
        {std::string(30, 'b'), "A", std::string(24, 'b'), "A"},
        {"  Bank \t", "\n Name  ", "Bank", "Name"},
        {std::string(23, 'b') + e, "A", std::string(23, 'b'), "A"},
        {e + e + e + e + e + e + e + e + e + e + e + e + e, "A",
         e + e + e + e + e + e + e + e + e + e + e + e, "A"},
        {"Bank", "   ", "", ""},
        {" ", "Name", "", ""},
    };
    HandMadeBundle bundle;
    // Six rows give entry0 to entry5, which sort as they were added; with more than ten rows the
    // order compared below could change.
    for (size_t i = 0; i < std::size(rows); ++i)
        bundle.AddPreset("entry" + std::to_string(i), MakePreset(rows[i].mName, rows[i].mBank));
    const std::string path = bundle.Write(mDir.Path() / "names.zip");

    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    EXPECT_TRUE(Import(path, imported, failed, nullptr, mFilesRoot, mImages))
        << "skipped entries are no error";
    std::vector<std::pair<std::string, std::string>> got;
    for (const PresetData& preset : imported)
        got.emplace_back(preset.mId.mPack, preset.mId.mName);
    std::vector<std::pair<std::string, std::string>> expected;
    for (const PresetBundleRow& row : rows)
        if (!row.mExpectedBank.empty())
            expected.emplace_back(row.mExpectedBank, row.mExpectedName);
    EXPECT_EQ(got, expected);
}

TEST_F(PresetBundleTest, ImportOfWhatIsNotABundle)
{
    std::vector<PresetData> imported = {MakePreset("Kept", "B")};
    std::vector<PresetDataId> failed;
    // A folder and a missing path give false, whereas a file that begins like a zip and then makes
    // no sense throws. In these cases the caller's list stays as it was.
    EXPECT_FALSE(
        Import(Folder("a-folder").string(), imported, failed, nullptr, mFilesRoot, mImages));
    EXPECT_FALSE(Import((mDir.Path() / "missing.zip").string(), imported, failed, nullptr,
                        mFilesRoot, mImages));
    EXPECT_EQ(imported.size(), 1u);

    // Starts with the mark of a zip's local file header, followed by bytes that form no directory.
    std::string notZip(200, 'x');
    notZip.replace(0, 4, "PK\x03\x04");
    const std::string path = mDir.WriteFile("broken.zip", notZip).string();
    EXPECT_THROW(Import(path, imported, failed, nullptr, mFilesRoot, mImages), Talvesk::CException);
    EXPECT_EQ(imported.size(), 1u);

    // A newer bank image replaces the one an earlier import left.
    mDir.WriteFile("images/__Bank_Image", "older image");
    HandMadeBundle bundle;
    std::ostringstream image;
    // An image entry is a file list archive with one element and not the bare picture.
    WriteFilesToImportArchive(image, {{"B.png", "newer image"}});
    bundle.AddRaw("B.png", image.str());
    // The import still returns true with this unreadable image in the bundle, and with no preset
    // in it at all.
    bundle.AddRaw("C.png", "not an archive");
    EXPECT_TRUE(Import(bundle.Write(mDir.Path() / "image.zip"), imported, failed, nullptr,
                       mFilesRoot, mImages));
    EXPECT_EQ(ReadBytes(fs::path(mImages) / "__Bank_Image"), "newer image");
}

TEST_F(PresetBundleTest, NumbersDoNotFollowTheLocale)
{
    // Lasts to the end of the test, so both the export and the import run with a decimal comma.
    Talvesk::Test::ScopedCommaDecimalLocale comma;
    const std::string bundle = (Folder("out") / "locale.zip").string();
    ASSERT_TRUE(Export(bundle, {MakePreset("A", "B", 0.5f)}, nullptr, mImages).mSuccess);
    std::ifstream zipStream(bundle, std::ios::binary);
    const Talvesk::zip::ZipFile zip(zipStream);
    const std::string& entry = zip.GetEntries().at("Kelvane/User/B/A");
    // The 6 is the length of "Cutoff". A value formatted by the locale would be 0,5 and the search
    // would find nothing.
    EXPECT_NE(entry.find(" 6 Cutoff 0.5 "), std::string::npos) << entry;
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    ASSERT_TRUE(Import(bundle, imported, failed, nullptr, mFilesRoot, mImages));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_FLOAT_EQ(imported[0].mParamValues.at("Cutoff"), 0.5f);
}
} // namespace

namespace
{
// The test process's data root has no shared folder: the bank image is left out on export and
// refused on import, and the presets travel all the same.
TEST_F(PresetBundleTest, WithoutASharedFolderOnlyTheBankImageIsLeftOut)
{
    try
    {
        // Returns when there is a shared folder and throws when there is none, so the test goes on
        // past the empty handler. Without this guard the calls below, which name no images folder,
        // could write into a real folder of the machine.
        Talvesk::GetSharedFolderPath();
        GTEST_SKIP() << "a shared folder exists; the test must not write into it";
    }
    catch (const std::runtime_error&)
    {
    }
    const std::string bundle = (Folder("out") / "noshared.zip").string();
    ASSERT_TRUE(Export(bundle, {MakePreset("A", "B")}, nullptr).mSuccess);

    HandMadeBundle withImage;
    std::ostringstream image;
    WriteFilesToImportArchive(image, {{"B.png", "image"}});
    withImage.AddRaw("B.png", image.str());
    withImage.AddPreset("Kelvane/User/B/A", MakePreset("A", "B"));
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    // False tells that something was refused, here the image; it does not mean that nothing was
    // imported.
    EXPECT_FALSE(
        Import(withImage.Write(mDir.Path() / "image.zip"), imported, failed, nullptr, mFilesRoot));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].mId.mName, "A");
}
} // namespace

namespace
{
using ::testing::Contains;
using ::testing::HasSubstr;

class PresetBundleMessagesTest : public Talvesk::Test::ProcessLogFixture
{
protected:
    TempDir mWork;
};

TEST_F(PresetBundleMessagesTest, RefusalsAreLoggedClearly)
{
    Configure("preset info\ncommon info\n");
    const std::string images = (mWork.Path() / "images").string();
    const std::string root = (mWork.Path() / "files").string();
    const std::string existing = mWork.WriteFile("out/b.zip", "old").string();

    EXPECT_FALSE(Export(existing, {}, nullptr, images).mSuccess);
    EXPECT_FALSE(Export(existing, {MakePreset("A/B", "Bank")}, nullptr, images).mSuccess);
    // The path is an existing file, which is logged but does not stop the export from replacing
    // it.
    EXPECT_TRUE(
        Export(existing, {MakePreset("A", "B"), MakePreset("A", "B")}, nullptr, images).mSuccess);
    std::vector<PresetData> none;
    std::vector<PresetDataId> noneFailed;
    EXPECT_FALSE(Import(mWork.Path().string(), none, noneFailed, nullptr, root, images));

    HandMadeBundle bundle;
    bundle.AddPreset("e1", MakePreset("Escape", "B"), {{"../escape.txt", "x"}});
    bundle.AddPreset("e2", MakePreset("a/b", "B"));
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    EXPECT_FALSE(
        Import(bundle.Write(mWork.Path() / "h.zip"), imported, failed, nullptr, root, images));

    const std::vector<std::string> messages = Messages();
    // The literals standing alone are wrapped in std::string because a braced list in a
    // range-based loop needs one type for its elements, and the joined texts are strings already.
    // A text may appear anywhere in the log, so neither the order of the calls nor further words
    // around a message matter.
    for (const std::string& expected :
         {"This file is already existing, delete it before exporting: " + existing,
          "Cannot export an empty preset list" + existing,
          std::string("Preset Kelvane/User/Bank/A/B could not be exported in the zip"),
          std::string("This file Kelvane/User/B/A is already in the ZipFile"),
          "can only import regular files : " + mWork.Path().string(),
          std::string("Additional file refused: ../escape.txt (path leaves its folder)"),
          std::string(
              "Couldn't import file: e2 With error : the bank or preset name is not a valid "
              "file name: bank \"B\", preset \"a/b\"")})
        EXPECT_THAT(messages, Contains(HasSubstr(expected))) << expected;
}
} // namespace
