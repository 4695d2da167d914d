// The user sample-folder list file: its exact text when created and rewritten, the entry rules,
// and a malformed file that no operation overwrites.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "jucetalvesklib/src/SampleBrowser/UserSampleFolderList.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib::SampleBrowser
{
namespace
{
using Strings = std::vector<std::string>;
using Result = UserSampleFolderList::Result;

std::string ReadAll(const std::filesystem::path& inFile)
{
    std::ifstream in(inFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(UserSampleFolderListTest, TheFileIsCreatedThenRewrittenWholeInRegistrationOrder)
{
    ::Talvesk::Test::TempDir dir("kv-folder-list");
    UserSampleFolderList list(dir.Path());
    EXPECT_EQ(list.GetFile(), dir.Path() / "folder_explorer_path.xml");
    EXPECT_TRUE(list.Read().empty());
    EXPECT_EQ(list.Remove("/a"), Result::eUnchanged);
    EXPECT_FALSE(std::filesystem::exists(list.GetFile()));

    ASSERT_EQ(list.Add("/data/My \"Kits\" & more"), Result::eChanged);
    EXPECT_EQ(ReadAll(list.GetFile()), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                       "<rootnode>\n"
                                       "\t<folderpath path='/data/My \"Kits\" &amp; more'/>\n"
                                       "</rootnode>\n\n");
    // A rewrite after reading carries no declaration.
    ASSERT_EQ(list.Add("C:\\Loops\\"), Result::eChanged);
    EXPECT_EQ(ReadAll(list.GetFile()), "<rootnode>\n"
                                       "\t<folderpath path='/data/My \"Kits\" &amp; more'/>\n"
                                       "\t<folderpath path=\"C:\\Loops\\\"/>\n"
                                       "</rootnode>\n\n");
    // Same bytes only: letter case and separators make another entry.
    EXPECT_EQ(list.Add("C:\\Loops\\"), Result::eUnchanged);
    EXPECT_EQ(list.Add("c:\\loops\\"), Result::eChanged);
    EXPECT_EQ(list.Add("C:\\Loops"), Result::eChanged);
    EXPECT_EQ(list.Read(), (Strings{"/data/My \"Kits\" & more", "C:\\Loops\\", "c:\\loops\\", "C:\\Loops"}));
    EXPECT_EQ(list.Remove("C:\\Loops\\"), Result::eChanged);
    EXPECT_EQ(list.Remove("C:\\Loops\\"), Result::eUnchanged);
    EXPECT_EQ(list.Read(), (Strings{"/data/My \"Kits\" & more", "c:\\loops\\", "C:\\Loops"}));
}

TEST(UserSampleFolderListTest, EntriesStartAtTheFirstFolderPathElement)
{
    ::Talvesk::Test::TempDir dir("kv-folder-list");
    UserSampleFolderList list(dir.Path());
    dir.WriteFile("folder_explorer_path.xml",
                  "<other/><rootnode><note path=\"/before\"/><folderpath path=\"/a\"/><extra path=\"/b\"/>"
                  "<folderpath/><folderpath path=\"/a\"/></rootnode>");
    EXPECT_EQ(list.Read(), (Strings{"/a", "/b", "/a"}));
    // Only the first of two equal entries goes; the elements before the first "folderpath"
    // stay in the file but are no entries, now "extra" too.
    ASSERT_EQ(list.Remove("/a"), Result::eChanged);
    EXPECT_EQ(list.Read(), (Strings{"/a"}));
    const std::string text = ReadAll(list.GetFile());
    EXPECT_NE(text.find("<note path=\"/before\"/>"), std::string::npos);
    EXPECT_NE(text.find("<extra path=\"/b\"/>"), std::string::npos);
}

TEST(UserSampleFolderListTest, AnUnreadableListIsLoggedAndNeverOverwritten)
{
    const std::string malformed[] = {"<rootnode><folderpath path=\"/a\"></rootnode>", "<list/>", "",
                                     std::string(300, '<')};
    for (const std::string& text : malformed)
    {
        SCOPED_TRACE(text.substr(0, 40));
        ::Talvesk::Test::TempDir dir("kv-folder-list");
        UserSampleFolderList list(dir.Path());
        dir.WriteFile("folder_explorer_path.xml", text);
        ::Talvesk::Test::LogCapture log("internal error\n");
        EXPECT_TRUE(list.Read().empty());
        EXPECT_EQ(list.Add("/new"), Result::eFailed);
        EXPECT_EQ(list.Remove("/a"), Result::eFailed);
        EXPECT_EQ(ReadAll(list.GetFile()), text);
        if (!text.empty())
        {
            EXPECT_EQ(log.Matching("Cannot parse folder_explorer_path.xml file. File is corupted.").size(), 3u);
        }
    }
}
// A list that reads, with an element whose text would print back as what no longer reads (a
// character reference to nothing): adding or removing a folder is refused, the file kept.
TEST(UserSampleFolderListTest, AChangeThatWouldNotReadBackLeavesTheFileAsItWas)
{
    const std::string text = "<?xml version=\"1.0\"?>\n<rootnode><folderpath path=\"/a\"/><v>&#;</v></rootnode>\n";
    ::Talvesk::Test::TempDir dir("kv-folder-list");
    UserSampleFolderList list(dir.Path());
    dir.WriteFile("folder_explorer_path.xml", text);
    ::Talvesk::Test::LogCapture log("internal error\n");
    EXPECT_EQ(list.Read(), Strings{"/a"});
    EXPECT_EQ(list.Add("/new"), Result::eFailed);
    EXPECT_EQ(list.Remove("/a"), Result::eFailed);
    EXPECT_EQ(ReadAll(list.GetFile()), text);
    EXPECT_EQ(list.Read(), Strings{"/a"});
    EXPECT_EQ(log.Matching("Cannot write folder_explorer_path.xml file.").size(), 2u);
}

} // namespace
} // namespace Talvesk::JuceTalveskLib::SampleBrowser
