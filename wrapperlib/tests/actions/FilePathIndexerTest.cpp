/*
 * Covers the cleaning of paths, once by their text alone and once with links resolved on disk, and
 * the table of FilePathIndexer that keeps cleaned paths under fixed slot numbers. The slot test is
 * one long sequence in which each step relies on the slots filled before it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/actions/FilePathIndexer.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace fs = std::filesystem;

TEST(FilePathIndexerTest, NormalizePathLexically)
{
    // A ".." removes the folder before it. With none left, it stays in a relative path but
    // vanishes at a root: in "/a/../../x" the first cancels "a" and the second is dropped, giving
    // "/x".
    const struct
    {
        const char* mIn;
        const char* mOut;
    } cases[] = {
        {"a/b/../c", "a/c"},
        {"../x", "../x"},
        {".", "."},
        {"a/./b/", "a/b"},
        {"", ""},
        {"a\\b\\..\\c", "a/c"},
        {"/a/../../x", "/x"},
        {"C:\\a\\..\\..\\b", "C:/b"},
        {"../../a/..", "../.."},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mIn);
        // Compared as text, because comparing path objects would overlook some differences in
        // separators.
        EXPECT_EQ(PathToUtf8String(NormalizePathLexically(Utf8StringToPath(testCase.mIn))),
                  testCase.mOut);
    }
}

TEST(FilePathIndexerTest, WeaklyCanonicalPathResolvesLinks)
{
    ::Talvesk::Test::TempDir dir;
    fs::create_directories(dir.Path() / "real");
    fs::create_directory_symlink(dir.Path() / "real", dir.Path() / "link");
    // The temporary folder may itself lie behind a link, so the expected paths start from its
    // resolved form.
    const fs::path canonicalReal = fs::canonical(dir.Path() / "real");
    // The file does not exist: the part that exists is resolved and the rest is appended.
    EXPECT_EQ(WeaklyCanonicalPath(dir.Path() / "link" / "missing.wav"),
              canonicalReal / "missing.wav");
    EXPECT_EQ(WeaklyCanonicalPath(dir.Path() / "link" / "x" / ".." / "y.wav"),
              canonicalReal / "y.wav");
    EXPECT_EQ(PathToUtf8String(WeaklyCanonicalPath("/no/such/./root/file")), "/no/such/root/file");
    EXPECT_TRUE(WeaklyCanonicalPath("").empty());
}

TEST(FilePathIndexerTest, SlotsKeepTheirNumbers)
{
    FilePathIndexer indexer;
    // 99 is neither a slot nor the failure value, so the 0 below must come from AddPath.
    int32_t slot = 99;
    EXPECT_TRUE(indexer.AddPath("/data/samples/", slot));
    EXPECT_EQ(slot, 0);
    EXPECT_TRUE(indexer.AddPath("/data/./samples", slot));
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(indexer.GetCount(), 1);
    EXPECT_EQ(indexer.GetPath(0), "/data/samples");

    // 259 characters with the slash: too long for AddPath, which sets the slot to -1, but still
    // accepted by SetPath.
    const std::string long259 = "/" + std::string(258, 'x');
    EXPECT_FALSE(indexer.AddPath(long259, slot));
    EXPECT_EQ(slot, -1);
    EXPECT_TRUE(indexer.SetPath(1, long259));
    EXPECT_FALSE(indexer.SetPath(1, "/" + std::string(260, 'x')));
    EXPECT_FALSE(indexer.SetPath(16, "/a"));
    EXPECT_FALSE(indexer.SetPath(-1, "/a"));

    // Slots 0 and 1 are taken, so these 14 paths fill the table up to 16.
    for (int i = 2; i < 16; ++i)
        EXPECT_TRUE(indexer.AddPath("/root" + std::to_string(i), slot));
    EXPECT_EQ(indexer.GetCount(), 16);
    EXPECT_FALSE(indexer.AddPath("/seventeenth", slot));
    EXPECT_EQ(slot, -1);
    // An empty path frees the slot without moving the others, and the next new path takes the gap.
    EXPECT_TRUE(indexer.SetPath(3, ""));
    EXPECT_TRUE(indexer.SetPath(3, ""));
    EXPECT_EQ(indexer.GetCount(), 15) << "clearing a free slot changes nothing";
    EXPECT_TRUE(indexer.AddPath("/seventeenth", slot));
    EXPECT_EQ(slot, 3);
}

// Codes on either side of the known range give an empty text and no error.
TEST(FilePathIndexerTest, ResultTexts)
{
    EXPECT_EQ(FilePathIndexerResultToString(0), "Success");
    EXPECT_EQ(FilePathIndexerResultToString(6), "File not found on filesystem");
    EXPECT_EQ(FilePathIndexerResultToString(10), "Path to sample file is too long");
    EXPECT_EQ(FilePathIndexerResultToString(11), "");
    EXPECT_EQ(FilePathIndexerResultToString(-1), "");
}
} // namespace
} // namespace Talvesk::WrapperLib
