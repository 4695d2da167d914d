/*
 * Checks path functions that work on the text alone and accept slashes and backslashes mixed in
 * one path, then the joining of string ranges. One table drives the four splitting functions, so
 * each path shows how their results fit together. The expected values fix the native separator as
 * a slash.
 */
#include "basictools/strings/PathUtils.h"
#include "basictools/strings/StlUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace Talvesk
{
namespace
{
struct PathCase
{
    const char* mPath;
    const char* mParent;
    const char* mFileName;
    const char* mWithoutExtension;
    const char* mExtension;
};

TEST(PathUtilsTest, FolderNameAndExtensionOfBothSeparatorStyles)
{
    // GetParentFolder returns slashes whatever came in, while RemoveExtension leaves the
    // separators as they were. Without an extension, both RemoveExtension and GetExtension give
    // the whole path, so a caller cannot test for an empty extension. A dot in a folder name does
    // not count, as in C:\a.d\b, but a leading dot in the file name does: .config is all
    // extension.
    const PathCase cases[] = {
        {"C:/a/b/", "C:/a", "", "C:/a/b/", "C:/a/b/"},
        {"C:\\", "", "", "C:\\", "C:\\"},
        {"file.txt", "", "file.txt", "file", ".txt"},
        {"C:\\a\\b.txt", "C:/a", "b.txt", "C:\\a\\b", ".txt"},
        {"C:/a/b.txt", "C:/a", "b.txt", "C:/a/b", ".txt"},
        {"C:\\a.d\\b", "C:/a.d", "b", "C:\\a.d\\b", "C:\\a.d\\b"},
        {"b.tar.gz", "", "b.tar.gz", "b.tar", ".gz"},
        {"C:\\a\\b.png", "C:/a", "b.png", "C:\\a\\b", ".png"},
        {"/home/u/.config", "/home/u", ".config", "/home/u/", ".config"},
        {"/usr/lib//", "/usr", "", "/usr/lib//", "/usr/lib//"},
        {"/usr", "/", "usr", "/usr", "/usr"},
        {"/", "", "", "/", "/"},
        {"res\\gui/Kelvane V_gui.xml", "res/gui", "Kelvane V_gui.xml", "res\\gui/Kelvane V_gui",
         ".xml"},
        {"", "", "", "", ""},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(c.mPath);
        EXPECT_EQ(GetParentFolder(c.mPath), c.mParent);
        EXPECT_EQ(GetFileName(c.mPath), c.mFileName);
        EXPECT_EQ(RemoveExtension(c.mPath), c.mWithoutExtension);
        EXPECT_EQ(GetExtension(c.mPath), c.mExtension);
    }
    EXPECT_EQ(GetPathSeparator(), "/");
}

TEST(PathUtilsTest, AbsolutePathsAndSeparators)
{
    // A drive needs a letter before the colon, so C: alone is absolute but 1:/x and :x are not.
    for (const char* absolute : {"/usr/lib", "\\server\\share", "C:\\x", "d:/x", "C:"})
        EXPECT_TRUE(IsAbsolutePath(absolute)) << absolute;
    for (const char* relative : {"", "a/b", "./a", "../a", "1:/x", ":x", "resources/"})
        EXPECT_FALSE(IsAbsolutePath(relative)) << relative;
    EXPECT_EQ(ToNativeSeparators("C:\\a\\b/c"), "C:/a/b/c");
}

TEST(PathUtilsTest, FileNameFromPathCutsAtAnyCharacterOfTheSet)
{
    // The second argument is a set of characters, not a separator string; the cut comes after the
    // last character found in it, and an empty set cuts nothing.
    EXPECT_STREQ(GetFileNameFromPath("/src/basictools\\log/CLog.cpp", "/\\"), "CLog.cpp");
    EXPECT_STREQ(GetFileNameFromPath("Talvesk::Resources::FindFile", ":"), "FindFile");
    EXPECT_STREQ(GetFileNameFromPath("plain", "/\\"), "plain");
    EXPECT_STREQ(GetFileNameFromPath("a/b", ""), "a/b");
    EXPECT_STREQ(GetFileNameFromPath("a/", "/"), "");
    const char* source = "x/y.cpp";
    // Compares addresses, not texts: the result is valid only as long as the input is.
    EXPECT_EQ(GetFileNameFromPath(source, "/"), source + 2) << "points into the input";
}

TEST(StlUtilsTest, JoinRanges)
{
    const std::vector<std::string> texts = {"a", "b", "c"};
    EXPECT_EQ(stlutils::join(", ", texts.begin(), texts.end()), "a, b, c");
    EXPECT_EQ(stlutils::join(", ", texts.begin(), texts.begin() + 1), "a");
    EXPECT_EQ(stlutils::join(", ", texts.begin(), texts.begin()), "");
    EXPECT_EQ(stlutils::join("", texts.begin(), texts.end()), "abc");

    const std::array<std::string, 2> array = {"x", ""};
    // An empty last element still gets its separator.
    EXPECT_EQ(stlutils::join("-", array.begin(), array.end()), "x-");
    const std::string result = stlutils::join("--", array.begin(), array.end());
    EXPECT_GE(result.capacity(), 3u);

    try
    {
        stlutils::join(", ", texts.end(), texts.begin());
        // Reached only if join returned normally; it fails the test and leaves the function.
        FAIL() << "a reversed range must throw";
    }
    catch (const std::invalid_argument& inError)
    {
        EXPECT_STREQ(inError.what(), "stlutils::join : end must be reachable from begin");
    }
}
} // namespace
} // namespace Talvesk
