/*
 * Checks how XML files are read from disk, from the XMLReader object down to the byte readers and
 * the conversion of wide paths to UTF-8. Each test passes its input to one of these and compares
 * the result; all but the last also look at the captured log. Trouble shows in two ways: a file
 * that cannot be used leaves an error line and an unloaded reader, while malformed XML throws out
 * of the constructor and logs nothing.
 */
#include "basictools/xml/XMLReader.h"

#include "testsupport/src/LogCapture.h"
#include "basictools/tests/xml/XmlTestHelpers.h"
#include "basictools/xml/ReadFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Talvesk;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;

namespace
{
class XMLReaderTest : public Talvesk::Test::ProcessLogFixture
{
protected:
    // XMLReader's errors arrive under gui, the short read under description.
    void SetUp() override { Configure("gui debug\ndescription debug\n"); }
    Talvesk::Test::TempDir mFiles;
};
} // namespace

TEST_F(XMLReaderTest, MissingAndEmptyFilesLeaveItUnloadedWithTheirLines)
{
    const std::string missing = (mFiles.Path() / "missing.xml").string();
    XMLReader absent(missing);
    EXPECT_FALSE(absent.IsLoaded());
    EXPECT_EQ(absent.GetRootNode(), nullptr);

    const std::string empty = mFiles.WriteFile("empty.xml", "").string();
    XMLReader blank(empty);
    EXPECT_FALSE(blank.IsLoaded());

    const std::string other = mFiles.WriteFile("other.xml", "<notroot/>").string();
    XMLReader wrongRoot(other);
    EXPECT_FALSE(wrongRoot.IsLoaded());

    EXPECT_THAT(Categories(), ElementsAre("gui", "gui", "gui"));
    EXPECT_THAT(Levels(), ElementsAre("error", "error", "error"));
    const auto messages = Messages();
    // Fatal on a mismatch, because the indexing below would otherwise run past the end of the
    // vector.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_THAT(messages[0], EndsWith("] File not found : " + missing));
    EXPECT_THAT(messages[1], EndsWith("] Error on opening XML file : " + empty));
    EXPECT_THAT(messages[2], EndsWith("] Error on opening XML file : " + other));
    // Searching backwards from position 0 can match just at the start, so this is a prefix test
    // that leaves the line number open.
    EXPECT_EQ(messages[0].rfind("XMLReader.cpp:", 0), 0u) << messages[0];
}

TEST_F(XMLReaderTest, LoadsRootNodeAndPropagatesParseErrors)
{
    XMLReader good(mFiles.WriteFile("good.xml", "<rootnode a=\"1\"><c/></rootnode>").string());
    ASSERT_TRUE(good.IsLoaded());
    EXPECT_STREQ(good.GetRootNode()->first_attribute("a")->value(), "1");
    EXPECT_NE(good.GetRootNode()->first_node("c"), nullptr);

    const std::string broken = mFiles.WriteFile("broken.xml", "<rootnode><a></rootnode").string();
    const std::string message = Talvesk::Test::ExceptionMessage([&] { XMLReader reader(broken); });
    EXPECT_EQ(message.rfind("Failed to parse file: " + broken + "\nwith message: \"", 0), 0u)
        << message;
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(XMLReaderTest, ShortReadIsAnErrorNotAZeroFilledBuffer)
{
    // Three bytes where ten are asked for: the result is empty, not "abc" followed by seven zero
    // bytes.
    std::istringstream shortStream("abc");
    EXPECT_EQ(detail::ReadExactly(shortStream, 10, "some/file.xml"), "");
    std::istringstream exact("abcdef");
    EXPECT_EQ(detail::ReadExactly(exact, 6, "x"), "abcdef");
    EXPECT_THAT(Categories(), ElementsAre("description"));
    EXPECT_THAT(Messages(), ElementsAre("Unexpected end of file while reading: some/file.xml"));
}

TEST_F(XMLReaderTest, ReadFileToStringOnlyReadsRegularFiles)
{
    // The explicit length keeps the zero byte, which would otherwise cut the string to "a".
    const std::string content("a\0b\xff", 4);
    const auto path = mFiles.WriteFile("bytes.bin", content);
    EXPECT_EQ(ReadFileToString(path.string()), content);
    EXPECT_EQ(ReadFileToString(mFiles.Path().string()), ""); // a folder opens but is no file
    EXPECT_EQ(ReadFileToString((mFiles.Path() / "none").string()), "");
    EXPECT_EQ(ReadFileToString("/proc/self/status"), ""); // reports no size
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(XMLReaderTest, WidePaths)
{
    // The system's wide conversions depend on the locale; ours are always UTF-8.
    const auto path = mFiles.WriteFile("pr\xC3\xA9set \xF0\x9F\x8E\xB9.xml", "<rootnode/>");
    const std::string folder = mFiles.Path().string();
    // Widening byte by byte is right for an ASCII folder name; a byte above 0x7F would become a
    // different character.
    const std::wstring wide =
        std::wstring(folder.begin(), folder.end()) + L"/pr\u00E9set \U0001F3B9.xml";
    EXPECT_EQ(WideToUtf8(wide), path.string());
    EXPECT_EQ(ReadFileToStringW(wide), "<rootnode/>");

    // Surrogate pairs from UTF-16 texts are combined; lone surrogates are replaced.
    EXPECT_EQ(WideToUtf8(std::wstring{wchar_t(0xD83C), wchar_t(0xDFB9)}), "\xF0\x9F\x8E\xB9");
    // The lone surrogate becomes U+FFFD and the "a" after it survives. The literal is split
    // because "\xBDa" would be read as one longer hex escape.
    EXPECT_EQ(WideToUtf8(std::wstring{wchar_t(0xD83C), L'a'}), "\xEF\xBF\xBD"
                                                               "a");
    EXPECT_EQ(WideToUtf8(L""), "");
}
