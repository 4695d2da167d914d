/*
 * Tests loading of shared libraries at run time with two builds of a fake library, told apart by
 * the number KvFakeLibraryId returns: 1 for the installed copy, 2 for the planted one. IdOf reads
 * that number through the library under test, so a check sees which copy is really held. The cases
 * cover loading, replacing, moving and unloading, then paths that must be refused and the choice
 * among several candidates.
 */
#include "basictools/modules/SharedLibrary.h"

#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Talvesk
{
namespace
{
using FakeId = int (*)();

// Gives -1 when the symbol is absent, which includes a library that holds no module; the candidate
// table relies on this for its mKeptId of -1.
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
    // The module changes hands on a move: the source must count as unloaded, or both objects would
    // free it.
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
    // Declared after folder, so it is destroyed first and the process has left the directory
    // before folder goes.
    ScopedWorkingDirectory cwd(folder.Path());

    SharedLibrary library;
    // The file does exist under both names. The dynamic linker takes a name with a slash relative
    // to the working directory, so ./helper.so would load if LoadLib passed it on.
    for (const char* name : {"helper.so", "./helper.so"})
    {
        EXPECT_FALSE(library.LoadLib(name)) << name;
        EXPECT_FALSE(library.IsLoaded());
        EXPECT_FALSE(library.GetErrorText().empty());
    }
    // The same file loads by its absolute path, so the refusals above came from the form of the
    // name.
    EXPECT_TRUE(library.LoadLib((folder.Path() / "helper.so").string()));
    EXPECT_EQ(IdOf(library), 2);
}

TEST(SharedLibraryTest, LoadFirstLibraryKeepsTheFirstCandidateThatLoadsAndBinds)
{
    const std::string missing = "/nonexistent/kv/helper.so";
    const std::string relative = "helper.so";
    struct Case
    {
        const char* mName;
        std::vector<std::string> mPaths;
        // When true, a path with no file leaves no entry in the failures.
        bool mSkipMissing;
        int mWantedId; // the binder refuses any other copy; 0 takes any
        int mKeptId;   // -1 when none is kept
        std::vector<std::pair<std::string, bool>> mFailures; // path, refused by the binder
    };
    // In the case "none loads", the first path has no file, LoadLib rejects the relative one, and
    // the installed copy loads but has id 1 where 2 is wanted. The binder refuses it, so three
    // failures remain and nothing is kept.
    const Case cases[] = {
        {"first loads",
         {BuildPaths::kFakeLibraryInstalled, BuildPaths::kFakeLibraryPlanted},
         false,
         0,
         1,
         {}},
        {"first fails to load, second loads",
         {missing, BuildPaths::kFakeLibraryPlanted},
         false,
         0,
         2,
         {{missing, false}}},
        {"first refused, second loads",
         {BuildPaths::kFakeLibraryInstalled, BuildPaths::kFakeLibraryPlanted},
         false,
         2,
         2,
         {{BuildPaths::kFakeLibraryInstalled, true}}},
        {"missing file passed over", {missing, BuildPaths::kFakeLibraryInstalled}, true, 0, 1, {}},
        {"none loads",
         {missing, relative, BuildPaths::kFakeLibraryInstalled},
         false,
         2,
         -1,
         {{missing, false}, {relative, false}, {BuildPaths::kFakeLibraryInstalled, true}}},
        {"none present", {missing}, true, 0, -1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        SharedLibrary library;
        // Starts with copy 2 held, so a library left over from before would show up as 2 where -1
        // is expected.
        ASSERT_TRUE(library.LoadLib(BuildPaths::kFakeLibraryPlanted));
        const auto failures = LoadFirstLibrary(
            library, c.mPaths, c.mSkipMissing,
            [&c](const SharedLibrary& inLibrary) -> const char* {
                // A null result accepts the library; a text refuses it and becomes mReason.
                return c.mWantedId == 0 || IdOf(inLibrary) == c.mWantedId ? nullptr : "wrong copy";
            });

        EXPECT_EQ(library.IsLoaded(), c.mKeptId != -1);
        EXPECT_EQ(IdOf(library), c.mKeptId) << "a library held before is never kept by mistake";
        ASSERT_EQ(failures.size(), c.mFailures.size());
        const std::string joined = JoinFailures(failures);
        for (size_t i = 0; i < failures.size(); ++i)
        {
            EXPECT_EQ(failures[i].mPath, c.mFailures[i].first);
            EXPECT_EQ(failures[i].mRefused, c.mFailures[i].second);
            if (c.mFailures[i].second)
                EXPECT_EQ(failures[i].mReason, "wrong copy");
            else
                EXPECT_FALSE(failures[i].mReason.empty());
            EXPECT_NE(joined.find(c.mFailures[i].first + ": " + failures[i].mReason + "; "),
                      std::string::npos)
                << joined;
        }
    }
}
} // namespace
} // namespace Talvesk
