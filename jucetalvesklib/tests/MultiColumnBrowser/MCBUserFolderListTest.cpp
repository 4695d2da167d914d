// The user folder list file: what a reader takes from JSON texts of every shape, where the list
// is read from and written to, and that a file that does not parse is never overwritten.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "jucetalvesklib/src/MultiColumnBrowser/MCBUserFolderList.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
using Entries = std::optional<std::vector<std::string>>;
using Strings = std::vector<std::string>;

// Opens in binary mode so that line endings reach the comparison as stored. A file that cannot be
// opened gives an empty string, not a failure of its own.
std::string ReadList(const std::filesystem::path& inFile)
{
    std::ifstream in(inFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MCBUserFolderListTest, TheReaderTakesTheStringsOfUserFoldersOnly)
{
    // In the expected value nullopt means that the text does not parse, while an empty vector
    // means that it parses, or is blank, but gives no folders.
    struct Case
    {
        const char* name;
        std::string text;
        Entries expected;
    };
    const std::vector<Case> cases = {
        {"two strings around a number", R"({"user-folders": ["/a", 3, "/b"]})",
         Strings{"/a", "/b"}},
        {"other members ignored", R"({"x": 1, "user-folders": ["/a"], "y": [2]})", Strings{"/a"}},
        {"nested values skipped", R"({"user-folders": [["/n"], {"p": "/o"}, null, "/c"]})",
         Strings{"/c"}},
        {"unicode", "{\"user-folders\": [\"/Sons/\\u00e9t\\u00e9\"]}",
         Strings{"/Sons/\xc3\xa9t\xc3\xa9"}},
        {"a character past the basic plane, escaped as two halves",
         "{\"user-folders\": [\"/\\ud83c\\udfb9 Keys\"]}", Strings{"/\xf0\x9f\x8e\xb9 Keys"}},
        {"a lone half stays", "{\"user-folders\": [\"/\\ud83c\"]}", Strings{"/\xed\xa0\xbc"}},
        {"top level array", R"(["/a"])", Strings{}},
        {"member is a string", R"({"user-folders": "/a"})", Strings{}},
        {"member missing", R"({"folders": ["/a"]})", Strings{}},
        {"empty file", "", Strings{}},
        {"blank file", " \r\n", Strings{}},
        {"truncated", R"({"user-folders": ["/a")", std::nullopt},
        {"not json", "user-folders=/a", std::nullopt},
        {"invalid utf-8", "{\"user-folders\": [\"\xff\xfe\"]}", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MCBUserFolderList::ParseEntries(c.text), c.expected) << c.name;
}

TEST(MCBUserFolderListTest, WrittenTextReadsBackToTheSameStrings)
{
    // The strings hold what a JSON writer has to escape, namely quotes, a backslash and the
    // control character 0e, next to two-byte and four-byte UTF-8 characters.
    const MCBUserFolderList::Folders folders = {"/a b/c", "/\xc3\xa9t\xc3\xa9/\"q\"", "C:\\x",
                                                "/\xf0\x9f\x8e\xb9 Keys\x0e"};
    EXPECT_EQ(MCBUserFolderList::ParseEntries(MCBUserFolderList::WriteEntries(folders)),
              (Entries{Strings{"/a b/c", "/\xc3\xa9t\xc3\xa9/\"q\"", "C:\\x",
                               "/\xf0\x9f\x8e\xb9 Keys\x0e"}}));
    // The multi-line form.
    EXPECT_NE(MCBUserFolderList::WriteEntries(folders).find('\n'), std::string::npos);
    // An empty list has to come back as a present but empty vector; nullopt here would make a
    // saved empty list look broken.
    EXPECT_EQ(MCBUserFolderList::ParseEntries(MCBUserFolderList::WriteEntries({})),
              Entries{Strings{}});
}

TEST(MCBUserFolderListTest, TheBundleGivesTheStartAndTheDataRootKeepsTheList)
{
    ::Talvesk::Test::TempDir dir("kv-mcb-folders");
    const auto resources = dir.Path() / "bundle";
    const auto data = dir.Path() / "data";
    const std::string start = R"({"user-folders": ["/start"]})";
    dir.WriteFile("bundle/lists/folders.json", start);
    // The name is given with a backslash, yet the list must resolve to lists/folders.json on every
    // platform.
    MCBUserFolderList list("lists\\folders.json", resources, data);
    EXPECT_EQ(list.GetFile(), data / "lists/folders.json");
    // Nothing has been written below the data root at this point, so Load falls back to the
    // bundle, although GetFile already names the path below the data root.
    EXPECT_EQ(list.Load(), (MCBUserFolderList::Folders{"/start"}));
    // The test itself creates no folder below the data root, so Save has to make data/lists.
    // ASSERT stops here because the later reads depend on the written file.
    ASSERT_TRUE(list.Save({"/start", "/added"}));
    // The installed file is never written; the written list wins from then on.
    EXPECT_EQ(ReadList(resources / "lists/folders.json"), start);
    EXPECT_EQ(list.Load(), (MCBUserFolderList::Folders{"/start", "/added"}));
    ASSERT_TRUE(list.Save({}));
    EXPECT_EQ(MCBUserFolderList::ParseEntries(ReadList(data / "lists/folders.json")),
              Entries{Strings{}});
    // A saved empty list counts as a list: Load must not fall back to /start when the file exists
    // and holds no folders.
    EXPECT_EQ(list.Load(), MCBUserFolderList::Folders{});
}

TEST(MCBUserFolderListTest, AFileThatDoesNotParseIsLeftAsItIs)
{
    ::Talvesk::Test::TempDir dir("kv-mcb-folders");
    ::Talvesk::Test::LogCapture log("gui error\n");
    // The text ends after a comma inside the array, so it holds one complete string and still does
    // not parse.
    const std::string broken = R"({"user-folders": ["/mine", )";
    dir.WriteFile("data/folders.json", broken);
    MCBUserFolderList list("folders.json", dir.Path() / "bundle", dir.Path() / "data");
    // Load hands out no folders, not even the complete string /mine. A Save built on that result
    // would lose the user's entries, which is why the list is read-only from here and Save returns
    // false.
    EXPECT_EQ(list.Load(), MCBUserFolderList::Folders{});
    EXPECT_TRUE(list.IsReadOnly());
    EXPECT_FALSE(list.Save({"/other"}));
    EXPECT_EQ(ReadList(dir.Path() / "data/folders.json"), broken);
    // One Load and one refused Save together give the parse message a single time.
    EXPECT_EQ(log.Matching("does not parse: it is left as it is").size(), 1u);
    EXPECT_EQ(
        log.Matching("Could not open user folder list JSON file folders.json for saving").size(),
        1u);

    // A broken starting list is not the user's: the first save goes below the data root.
    dir.WriteFile("bundle/start.json", broken);
    // No start.json exists below the data root, so Load reads the broken bundle copy. That leaves
    // Save allowed, as it writes to another file.
    MCBUserFolderList fromBundle("start.json", dir.Path() / "bundle", dir.Path() / "data");
    EXPECT_EQ(fromBundle.Load(), MCBUserFolderList::Folders{});
    EXPECT_TRUE(fromBundle.Save({"/new"}));
    EXPECT_EQ(ReadList(dir.Path() / "bundle/start.json"), broken);
}

TEST(MCBUserFolderListTest, ANameOutsideItsFolderNamesNoFile)
{
    ::Talvesk::Test::TempDir dir("kv-mcb-folders");
    ::Talvesk::Test::LogCapture log("gui error\n");
    for (const char* name : {"", "../escape.json", "a/../../b.json", "/abs.json", "sub/"})
    {
        MCBUserFolderList list(name, dir.Path() / "bundle", dir.Path() / "data");
        EXPECT_TRUE(list.GetFile().empty()) << name;
        EXPECT_EQ(list.Load(), MCBUserFolderList::Folders{}) << name;
        EXPECT_FALSE(list.Save({"/x"})) << name;
    }
    // The empty name says nothing about its file but that it could not be saved.
    EXPECT_EQ(log.Matching("Could not open user folder list JSON file  for saving").size(), 1u);
    // From the data root, ../escape.json would land exactly here. The refused saves must not
    // create the data folder either.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "escape.json"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
