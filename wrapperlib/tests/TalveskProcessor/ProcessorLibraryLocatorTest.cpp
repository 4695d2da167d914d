#include "wrapperlib/src/TalveskProcessor/ProcessorLibraryLocator.h"

#include "basictools/resources/Resources.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Talvesk::WrapperLib
{
namespace
{
TEST(ProcessorLibraryLocatorTest, TheDescriptionsWindowsFileNameBecomesASharedObjectName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"libpath64\\kelvaneProcessor.dll", "libkelvaneProcessor.so"},
        {"x64/sub\\Engine.dll", "libEngine.so"},
        {"kelvaneProcessor.dll", "libkelvaneProcessor.so"},
        {"x64\\", ""},
        {"", ""},
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(ToProcessorLibraryFileName(type), expected) << type;
}

class LocatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mModuleFolder = (mDir.Path() / "bundle").string();
        std::filesystem::create_directories(mModuleFolder);
        mDataFolder = (mDir.Path() / "programdata").string();
        std::filesystem::create_directories(mDataFolder + "/Talvesk/Shared/x64");
        mOldDirectory = std::filesystem::current_path();
    }
    void TearDown() override { std::filesystem::current_path(mOldDirectory); }

    Talvesk::Test::TempDir mDir{"kv-locator"};
    std::string mModuleFolder;
    std::string mDataFolder;
    std::filesystem::path mOldDirectory;
};

TEST_F(LocatorTest, TheLibraryBesideThePlugInWinsOverTheSharedFolder)
{
    Resources resources(mDataFolder, mModuleFolder + "/kelvane_vst3.so");
    const std::string file = "libkelvaneProcessor.so";
    const std::string shared = mDataFolder + "/Talvesk/Shared/x64/" + file;
    mDir.WriteFile("programdata/Talvesk/Shared/x64/" + file, "shared");
    EXPECT_EQ(FindProcessorLibrary(file, mModuleFolder, resources), shared);

    mDir.WriteFile("bundle/" + file, "beside");
    EXPECT_EQ(FindProcessorLibrary(file, mModuleFolder, resources), mModuleFolder + "/" + file);
}

TEST_F(LocatorTest, TheWorkingDirectoryAndOutsideNamesAreNeverUsed)
{
    Resources resources(mDataFolder, mModuleFolder + "/kelvane_vst3.so");
    const std::string file = "libkelvaneProcessor.so";
    mDir.WriteFile("cwd/" + file, "planted");
    std::filesystem::current_path(mDir.Path() / "cwd");
    EXPECT_FALSE(FindProcessorLibrary(file, mModuleFolder, resources));
    EXPECT_FALSE(FindProcessorLibrary(file, "relative/folder", resources));

    mDir.WriteFile("outside.so", "outside");
    EXPECT_FALSE(FindProcessorLibrary("../outside.so", mModuleFolder, resources));
    EXPECT_FALSE(FindProcessorLibrary("", mModuleFolder, resources));
}
} // namespace
} // namespace Talvesk::WrapperLib
