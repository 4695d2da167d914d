/*
 * Checks that a file's content is swapped as a whole: the new bytes go to a temporary file beside
 * the target, an optional check may look at them, and a rename puts them in place. Besides the
 * content, the tests count the entries of the folder, so a temporary file left behind shows up.
 */
#include "basictools/files/ReplaceFile.h"

#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Talvesk::Files
{
namespace
{
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& inPath)
{
    std::ifstream stream(inPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

size_t EntryCount(const fs::path& inFolder)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(inFolder), {}));
}

TEST(ReplaceFileTest, ReplacesTheTargetAndLeavesNoTemporaryFile)
{
    ::Talvesk::Test::TempDir dir;
    const fs::path target = dir.Path() / "plugin.pref.xml";
    // The unnamed stream closes at the end of the statement, so the old text is on disk before the
    // replacement starts.
    std::ofstream(target) << "old";
    EXPECT_EQ(ReplaceFile(target, "new"), ReplaceResult::eReplaced);
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(ReplaceFileTest, EveryFailureKeepsTheOldFileAndRemovesTheTemporaryFile)
{
    ::Talvesk::Test::TempDir dir;
    const fs::path target = dir.Path() / "preset";
    std::ofstream(target) << "old";

    bool checkSawNewBytes = false;
    EXPECT_EQ(ReplaceFile(target, "new",
                          [&](const fs::path& inWritten)
                          {
                              // The callback gets the path of the temporary file, with the new
                              // bytes already readable there.
                              checkSawNewBytes = ReadAll(inWritten) == "new";
                              return false;
                          }),
              ReplaceResult::eCheckRefused);
    EXPECT_TRUE(checkSawNewBytes);
    // An exception from the check reaches the caller, and the temporary file is removed on that
    // way out too.
    EXPECT_THROW(ReplaceFile(target, "new",
                             [](const fs::path&) -> bool { throw std::runtime_error("bad"); }),
                 std::runtime_error);
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);

    // A folder in the way cannot be renamed over; a missing parent cannot be written into.
    const fs::path folder = dir.Path() / "folder";
    fs::create_directory(folder / "");
    std::ofstream(folder / "inside") << "kept";
    EXPECT_EQ(ReplaceFile(folder, "new"), ReplaceResult::eRenameFailed);
    EXPECT_EQ(ReplaceFile(dir.Path() / "missing" / "file", "new"), ReplaceResult::eWriteFailed);
    EXPECT_EQ(ReadAll(folder / "inside"), "kept");
    // The two entries are the preset and the folder, so the missing parent was not created.
    EXPECT_EQ(EntryCount(dir.Path()), 2u);
}

TEST(ReplaceFileTest, TemporaryNamesAreUniqueAndHiddenBesideTheTarget)
{
    const fs::path target = "/data/bank/Lead.preset";
    const fs::path a = TemporaryPathFor(target);
    const fs::path b = TemporaryPathFor(target);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), target.parent_path());
    // The leading dot hides the file on Unix, and sharing the target's folder keeps the rename
    // within one directory.
    EXPECT_EQ(a.filename().string().rfind(".Lead.preset.kvtmp", 0), 0u);
}
} // namespace
} // namespace Talvesk::Files
