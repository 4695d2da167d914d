#include "basictools/modules/SharedLibrary.h"

#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <utility>

namespace Talvesk
{
namespace
{
using FakeId = int (*)();

int IdOf(const SharedLibrary& inLibrary)
{
    const auto id = inLibrary.GetFunction<FakeId>("KvFakeLibraryId");
    return id ? id() : -1;
}

// Changes the current directory for the scope of a test.
class ScopedWorkingDirectory
{
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& inPath)
        : mOld(std::filesystem::current_path())
    {
        std::filesystem::current_path(inPath);
    }
    ~ScopedWorkingDirectory() { std::filesystem::current_path(mOld); }

private:
    std::filesystem::path mOld;
};

TEST(SharedLibraryTest, LoadsBindsAndUnloads)
{
    SharedLibrary library;
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.GetSymbol("KvFakeLibraryId"), nullptr);

    ASSERT_TRUE(library.LoadLib(BuildPaths::kFakeLibraryInstalled)) << library.GetErrorText();
    EXPECT_TRUE(library.GetErrorText().empty());
    EXPECT_EQ(IdOf(library), 1);
    EXPECT_EQ(library.GetSymbol("Missing"), nullptr);

    // Loading again frees the first module before taking the second.
    ASSERT_TRUE(library.LoadLib(BuildPaths::kFakeLibraryPlanted));
    EXPECT_EQ(IdOf(library), 2);

    SharedLibrary moved(std::move(library));
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(IdOf(moved), 2);

    moved.Unload();
    EXPECT_FALSE(moved.IsLoaded());
    EXPECT_TRUE(moved.GetErrorText().empty());
}

TEST(SharedLibraryTest, MissingLibraryKeepsTheSystemText)
{
    SharedLibrary library;
    ASSERT_TRUE(library.LoadLib(BuildPaths::kFakeLibraryInstalled));
    EXPECT_FALSE(library.LoadLib("/nonexistent/kv/helper.so"));
    EXPECT_FALSE(library.IsLoaded()) << "the earlier module is freed even when the new load fails";
    EXPECT_NE(library.GetErrorText().find("No such file"), std::string::npos)
        << library.GetErrorText();
    library.Unload();
    EXPECT_TRUE(library.GetErrorText().empty());
}

TEST(SharedLibraryTest, LibraryPlantedInTheWorkingDirectoryIsNeverLoaded)
{
    Talvesk::Test::TempDir folder("kv-planted");
    std::filesystem::copy_file(BuildPaths::kFakeLibraryPlanted, folder.Path() / "helper.so");
    ScopedWorkingDirectory cwd(folder.Path());

    SharedLibrary library;
    for (const char* name : {"helper.so", "./helper.so"})
    {
        EXPECT_FALSE(library.LoadLib(name)) << name;
        EXPECT_FALSE(library.IsLoaded());
        EXPECT_FALSE(library.GetErrorText().empty());
    }
    EXPECT_TRUE(library.LoadLib((folder.Path() / "helper.so").string()));
    EXPECT_EQ(IdOf(library), 2);
}
} // namespace
} // namespace Talvesk
