/*
 * Tests how sample files travel with presets: which files an export lists, where imported ones are
 * placed, and how the samples folder and its settings are found. Preset stores serialized sample
 * paths under parameter names, and Info supplies the names and root folder that the collecting and
 * placing functions work with. Those functions change both the file list and the paths stored in
 * the preset, so most tests check the two together. The files involved live in temporary folders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "basictools/resources/Resources.h"
#include "basictools/strings/PathToUtf8String.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/actions/AudioSampleArchive.h"
#include "wrapperlib/src/actions/SampleExport.h"
#include "wrapperlib/src/actions/SampleExportHelper.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using AudioSample = ISamplesManager::AudioSample;

// The keys must match names in mSampleParamNames for a sample to be picked up. The bank name later
// becomes a folder in the export and import paths.
PresetData Preset(const std::string& inBank, const std::map<std::string, std::string>& inSamples,
                  bool inFactory = false)
{
    PresetData preset;
    preset.mId.mPack = inBank;
    preset.mId.mIsFactory = inFactory;
    for (const auto& [key, path] : inSamples)
        preset.mTextValues[key] = SerializeAudioSample(AudioSample(path, 0));
    return preset;
}

std::string StoredPath(const PresetData& inPreset, const std::string& inKey)
{
    return std::string(DeserializeAudioSample(inPreset.mTextValues.at(inKey)).GetPath());
}

// Subfolders go with the parameter names by position, so a single entry concerns S1 alone.
SampleExportInfo Info(const std::string& inRoot, std::vector<std::string> inSubfolders = {})
{
    SampleExportInfo info;
    info.mSampleParamNames = {"S1", "S2"};
    info.mSamplesRootFolder = inRoot;
    info.mExportSubfolders = std::move(inSubfolders);
    return info;
}

TEST(SampleExportTest, NumberedNamesAndContentComparison)
{
    // The number goes before the last dot of the file name only. A dot in a folder name, as in
    // dir.x, does not start an extension, so there the number is simply appended.
    EXPECT_EQ(MakeNumberedFileName("dir/a.b.wav", 2), "dir/a.b_2.wav");
    EXPECT_EQ(MakeNumberedFileName("dir.x/name", 1), "dir.x/name_1");
    ::Talvesk::Test::TempDir dir;
    const auto file = dir.WriteFile("f.bin", "same bytes");
    std::istringstream same("same bytes");
    std::istringstream other("same byteZ");
    std::istringstream shorter("same");
    // The last argument is the size of the stream's content. The third stream matches the file as
    // far as it goes, but 4 bytes against 10 must still count as different.
    EXPECT_TRUE(IsSameFileContent(file, same, 10));
    EXPECT_FALSE(IsSameFileContent(file, other, 10));
    EXPECT_FALSE(IsSameFileContent(file, shorter, 4));

    // Contents of several read blocks (8192 bytes each), differing in the first or last byte.
    std::string large(20000, '\0');
    // Multiplying by an odd number makes the low byte run through all 256 values before repeating,
    // so zero and line-end bytes occur in the data as well.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>((i * 7919u) & 0xFF);
    const auto largeFile = dir.WriteFile("large.bin", large);
    // The first byte, both sides of the first block boundary, and byte 19999, which lies in the
    // partly filled third block.
    for (const size_t changed : {size_t{0}, size_t{8191}, size_t{8192}, large.size() - 1})
    {
        std::string changedCopy = large;
        // Flipping one bit always changes the byte and keeps the length, so only reading the
        // content can reveal the difference.
        changedCopy[changed] = static_cast<char>(changedCopy[changed] ^ 1);
        std::istringstream stream(changedCopy);
        EXPECT_FALSE(IsSameFileContent(largeFile, stream, changedCopy.size())) << "byte " << changed;
    }
    // A new stream, since comparing reads a stream to its end.
    std::istringstream equal(large);
    EXPECT_TRUE(IsSameFileContent(largeFile, equal, large.size()));
}

TEST(SampleExportTest, ExportDestinations)
{
    auto info = Info("/lib/Samples", {"Keys"});
    info.mSampleParamNames = {"S1", "S2", "S3"};
    info.mIgnoredExportExtensions = {".aif"};
    PresetData preset = Preset(
        "B",
        {{"S1", "MyFolder/a.wav"}, {"S2", "Factory/Pack/b.wav"}, {"S3", "User/Drums/kick.aif"}});
    std::vector<FileToExport> files;
    CollectSampleFilesForExport(preset, files, info, "", false);
    // Three samples went in; kick.aif is left out because of its ignored extension.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].mSourcePath, "/lib/Samples/MyFolder/a.wav");
    // The path is rebuilt as User, subfolder, bank and file name, so MyFolder disappears. The
    // preset is rewritten to the same path, which keeps it pointing at the exported file.
    EXPECT_EQ(files[0].mRecordedPath, "User/Keys/B/a.wav");
    EXPECT_EQ(files[0].mOtherPath, "/lib/Samples");
    EXPECT_EQ(StoredPath(preset, "S1"), "User/Keys/B/a.wav");
    // A path below Factory keeps its place and gets neither bank nor subfolder.
    EXPECT_EQ(files[1].mRecordedPath, "Factory/Pack/b.wav");

    // The ignored extension is still set. It is overruled by this flag together with the true
    // passed as the last argument below.
    info.mFullInAppExport = true;
    PresetData inApp = Preset("B", {{"S3", "User/Drums/kick.aif"}});
    // Emptied before the vector is used again, so the count concerns the next call alone.
    files.clear();
    CollectSampleFilesForExport(inApp, files, info, "", true);
    EXPECT_EQ(files.size(), 1u) << "full in-app export takes ignored extensions";

    auto plain = Info("/lib/Samples");
    // An absolute path is not joined to the samples root. Only its file name survives in the
    // recorded path, and mOtherPath stays empty.
    PresetData absolute = Preset("B", {{"S1", "C:/Samples/a.wav"}});
    files.clear();
    CollectSampleFilesForExport(absolute, files, plain, "", false);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].mRecordedPath, "User/B/a.wav");
    EXPECT_EQ(files[0].mOtherPath, "");
}

TEST(SampleExportTest, HardwareListsEachFileOnce)
{
    ::Talvesk::Test::TempDir dir;
    fs::create_directories(dir.Path() / "Samples");
    // Both parameters point to one file, which must be listed once. It is not created on disk, so
    // the listing goes by the stored path, and that path is kept as it is instead of being moved
    // below User as in an export.
    PresetData preset = Preset("B", {{"S1", "x/a.wav"}, {"S2", "x/a.wav"}});
    std::vector<FileToExport> files;
    CollectSampleFilesForHardware(preset, files, Info(PathToUtf8String(dir.Path() / "Samples")),
                                  "");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].mRecordedPath, "x/a.wav");
}

class SampleImportTest : public ::testing::Test
{
protected:
    void SetUp() override { fs::create_directories(mRoot); }

    // Takes the list by value and returns it after placement: the remaining entries carry their
    // target path in mPath, and entries that need no import are gone.
    std::vector<FileToImport> Import(PresetData& ioPreset, std::vector<FileToImport> inFiles)
    {
        PlaceImportedSampleFiles(ioPreset, inFiles, Info(PathToUtf8String(mRoot)), "");
        return inFiles;
    }

    ::Talvesk::Test::TempDir mDir;
    // Initialized from mDir, so it must stay declared after it.
    fs::path mRoot = mDir.Path() / "Samples";
};

TEST_F(SampleImportTest, NewFilesGoBelowTheBankFolder)
{
    // The folder Other is dropped: a file that is not yet in the library goes below User and the
    // bank, under its own name.
    PresetData preset = Preset("Bank", {{"S1", "Other/a.wav"}});
    const auto files = Import(preset, {{"Other/a.wav", "wave"}});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].mPath,
              PathToUtf8String(fs::weakly_canonical(mRoot) / "User" / "Bank" / "a.wav"));
    EXPECT_EQ(StoredPath(preset, "S1"), "User/Bank/a.wav");
}

TEST_F(SampleImportTest, ExistingTargetsAreReusedOnlyWithTheSameContent)
{
    fs::create_directories(mRoot / "User" / "Bank");
    // Each temporary stream closes at the end of its statement, so the content is on disk before
    // Import compares it.
    std::ofstream(mRoot / "User" / "Bank" / "a.wav") << "old wave";
    std::ofstream(mRoot / "User" / "Bank" / "same.wav") << "same";
    PresetData preset = Preset("Bank", {{"S1", "User/Bank/a.wav"}, {"S2", "User/Bank/same.wav"}});
    const auto files =
        Import(preset, {{"User/Bank/a.wav", "new wave"}, {"User/Bank/same.wav", "same"}});
    // A different .wav is not dropped: it is imported under the next free number.
    ASSERT_EQ(files.size(), 1u);
    // The name a.wav is taken by other content, so the file becomes a_1.wav and S1 follows it. The
    // identical same.wav needs no import, and S2 keeps its path.
    EXPECT_EQ(files[0].mPath, PathToUtf8String(mRoot / "User" / "Bank" / "a_1.wav"));
    EXPECT_EQ(StoredPath(preset, "S1"), "User/Bank/a_1.wav");
    EXPECT_EQ(StoredPath(preset, "S2"), "User/Bank/same.wav");
}

// Each path tries to leave the samples folder in its own way: parent steps, an absolute path,
// parent steps behind a valid first folder, a symbolic link, and a Windows drive path. The entry
// must be dropped from the list and the path in the preset left as it was.
TEST_F(SampleImportTest, EntriesNeverLandOutsideTheSamplesFolder)
{
    fs::create_directories(mDir.Path() / "outside");
    // The link lies inside the samples folder but leads out of it, so comparing path text is not
    // enough to reject it; the link has to be resolved.
    fs::create_directory_symlink(mDir.Path() / "outside", mRoot / "escape");
    for (const std::string path : {"../evil.wav", "/etc/evil.wav", "Factory/../../evil.wav",
                                   "escape/evil.wav", "C:\\evil.wav"})
    {
        SCOPED_TRACE(path);
        PresetData preset = Preset("Bank", {{"S1", path}});
        const auto files = Import(preset, {{path, "payload"}});
        // Runs only if an entry was kept by mistake, and then reports where it would have landed.
        for (const auto& file : files)
        {
            const std::string written = PathToUtf8String(fs::weakly_canonical(file.mPath));
            EXPECT_EQ(written.rfind(PathToUtf8String(fs::weakly_canonical(mRoot)), 0), 0u)
                << written;
        }
        EXPECT_TRUE(files.empty());
        EXPECT_EQ(StoredPath(preset, "S1"), path);
    }
    EXPECT_FALSE(fs::exists(mDir.Path() / "evil.wav"));
}
} // namespace
} // namespace Talvesk::WrapperLib

namespace Talvesk::WrapperLib
{
namespace
{
// The sample set's folder: below the data folder when it holds something, else beside the
// module's bundle when there is one there; each answer logged.
TEST(SampleExportHelperTest, TheSamplesFolderIsTheDataFolderElseTheOneBesideTheBundle)
{
    // With neither folder present the data folder is still returned, but the log says that none is
    // defined. An existing but empty data folder loses to the one at the bundle, and wins when
    // there is no other.
    const struct
    {
        bool mMain;
        bool mMainHoldsAFile;
        bool mBeside;
        const char* mExpected;
        const char* mLog;
    } cases[] = {
        {false, false, false, "data", "[CONF] No samples folder defined."},
        {true, true, true, "data", "[CONF] Samples located on "},
        {false, false, true, "beside", "[CONF] Samples located on "},
        {true, false, true, "beside", "[CONF] Samples located on "},
        {true, false, false, "data", "[CONF] Samples located on "},
    };
    for (const auto& c : cases)
    {
        ::Talvesk::Test::TempDir dir;
        const fs::path main = dir.Path() / "data" / "Talvesk" / "Samples" / "Kelvane V";
        const fs::path beside = dir.Path() / "plugins" / "Kelvane.vst3" / "data" / "sample" / "Kelvane V";
        if (c.mMain)
            fs::create_directories(main);
        if (c.mMainHoldsAFile)
            dir.WriteFile("data/Talvesk/Samples/Kelvane V/Factory/a.wav", "x");
        if (c.mBeside)
            fs::create_directories(beside);
        // The module sits several levels down in the bundle, so the lookup has to climb from the
        // library file to the bundle folder before it can find the data there.
        const Resources resources(PathToUtf8String(dir.Path() / "data"),
                                  PathToUtf8String(dir.Path() / "plugins" / "Kelvane.vst3" / "Contents" /
                                                   "x86_64-linux" / "Kelvane.so"));
        // Capturing starts and the log level is raised before the call, so that the message it
        // writes can be counted.
        Kelvane::TestSupport::LogCapture log;
        CLog::Get().SetCategoryLevel("description", eLogDebug);
        const fs::path found = GetSamplesFolder("Kelvane V", resources);
        EXPECT_EQ(found, std::string(c.mExpected) == "data" ? main : beside) << c.mExpected;
        EXPECT_EQ(log.Matching(c.mLog).size(), 1u) << c.mLog;
    }
}

TEST(SampleExportHelperTest, ReadsTheSampleElementFollowingIncludes)
{
    ::Talvesk::Test::TempDir dir;
    // Resources is shared by the whole process. It is dropped here so that paths from earlier
    // tests play no part, and again at the end so that the temporary folder does not stay
    // registered.
    CSingleton<Resources>::Kill();
    CSingleton<Resources>::GetInstance()->AddNewResourcesPath(PathToUtf8String(dir.Path()));
    dir.WriteFile("inner_actions.xml",
                  R"(<rootnode><constants><string name="SAMPLE_PARAM" value="Osc"/></constants>
        <samplesmanager extension=".wav;.aif" ignore-export-ext=".aif;;" ignore-export-folders="Tmp" full-inapp-export=" +2x">
        <sample param="SAMPLE_PARAM" processor_param="OscPath" export-subfolder="Keys"/></samplesmanager></rootnode>)");
    ::Talvesk::Test::ActionXml root(
        R"(<rootnode><xmlfile_actions filename="missing.xml"/><xmlfile_actions filename="inner_actions.xml"/></rootnode>)");
    JuceTalveskLib::BasicShared shared;
    std::optional<SampleExportInfo> info;
    // ReadActionNode takes one node at a time, so the root's children are passed in turn. The
    // include that does not exist is passed over, and the second one supplies the settings.
    for (auto* child = root.Root().first_node(); child != nullptr; child = child->next_sibling())
        SampleExportHelper::ReadActionNode(*child, info, shared, 15);
    ASSERT_TRUE(info.has_value());
    // The attribute holds SAMPLE_PARAM, which is replaced by the value of that constant in the
    // included document.
    EXPECT_EQ(info->mSampleParamNames, (std::vector<std::string>{"Osc"}));
    EXPECT_EQ(info->mProcessorParamNames, (std::vector<std::string>{"OscPath"}));
    // Of the two semicolons behind .aif, the first leaves an empty entry in the list, but no
    // further one follows for the end of the text.
    EXPECT_EQ(info->mIgnoredExportExtensions, (std::vector<std::string>{".aif", ""}));
    EXPECT_EQ(info->mIgnoredExportFolders, (std::vector<std::string>{"Tmp"}));
    EXPECT_EQ(info->mExportSubfolders, (std::vector<std::string>{"Keys"}));
    EXPECT_TRUE(info->mFullInAppExport);

    ::Talvesk::Test::ActionXml bad(
        R"(<samplesmanager><wave param="a" processor_param="b"/></samplesmanager>)");
    ::Talvesk::Test::ExpectError(
        [&] { SampleExportHelper::ReadActionNode(bad.Root(), info, shared, 15); },
        "[SAMPLES MANAGER] unknown tag name wave");
    ::Talvesk::Test::ActionXml noProcessor(
        R"(<samplesmanager><sample param="a"/></samplesmanager>)");
    ::Talvesk::Test::ExpectError(
        [&] { SampleExportHelper::ReadActionNode(noProcessor.Root(), info, shared, 15); },
        "[SAMPLES MANAGER] missing param id for sample and/or processor path sample");
    CSingleton<Resources>::Kill();
}
} // namespace
} // namespace Talvesk::WrapperLib
