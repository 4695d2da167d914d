/*
 * Checks small text helpers: natural ordering, splitting, replacing, generated ids, hex parsing,
 * decimal output and hashing. Most tests are tables of inputs with results, chosen around the edge
 * cases callers can run into, such as empty input, overflow and separators at the ends. The
 * ordering is also run through a sort, and the log fixture is used where a conversion reports a
 * problem.
 */
#include "basictools/text/TextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <regex>

#include "testsupport/src/LogCapture.h"

namespace Talvesk
{
namespace
{
TEST(NaturalLessTest, Order)
{
    struct Case
    {
        const char* mA;
        const char* mB;
        bool mLess;
    };
    // Runs of digits compare by value, so x2 comes before x10. With equal values the longer run
    // with leading zeros comes first, as x02 before x2. Letters differing only in case are
    // equivalent: neither Same nor same is less than the other.
    const Case cases[] = {
        {"a", "B", true},         {"B", "a", false},         {"x2", "x10", true},
        {"x10", "x2", false},     {"x02", "x2", true},       {"x2", "x02", false},
        {"abc", "abcd", true},    {"abcd", "abc", false},    {"", "a", true},
        {"a", "", false},         {"same", "same", false},   {"Same", "same", false},
        {"Preset 9", "Preset 10", true}, {"bass 2", "Bass 3", true},
        {"x19", "x100", true},    {"x100", "x19", false},    {"007", "7", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NaturalLess(c.mA, c.mB), c.mLess) << c.mA << " < " << c.mB;

    std::vector<std::string> names = {"Preset 10", "preset 2", "Preset 1", "Preset 100", "Preset 19"};
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return NaturalLess(a, b);
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Preset 1", "preset 2", "Preset 10", "Preset 19",
                                               "Preset 100"}));
}

using NaturalLessLogTest = Test::ProcessLogFixture;

TEST_F(NaturalLessLogTest, HugeNumbersCountAsTheLargestValue)
{
    Configure("common error\n");
    // The number is too large for a 64-bit integer. It is replaced by the largest value, so it
    // still sorts after 1, and the conversion is logged.
    EXPECT_TRUE(NaturalLess("x1", "x99999999999999999999999"));
    EXPECT_FALSE(NaturalLess("x99999999999999999999999", "x1"));
    const std::vector<std::string> messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "Conversion from string to Long Long Int reached out of range.");
}

TEST(SplitStringTest, Tokens)
{
    using Tokens = std::vector<std::string>;
    // With false, each character of the second argument separates and empty tokens are dropped.
    // With true, the whole argument is one separator and empty tokens are kept, except that one
    // separator at the very start is skipped: ", a, b" gives two tokens, while ", , a" gives an
    // empty one and a. An empty text gives no token with false and one empty token with true.
    EXPECT_EQ(SplitString("   a   b  ", " ", false), (Tokens{"a", "b"}));
    EXPECT_EQ(SplitString("a,b;;c", ",;", false), (Tokens{"a", "b", "c"}));
    EXPECT_EQ(SplitString("", " ", false), Tokens{});
    EXPECT_EQ(SplitString("a, , b", ", ", true), (Tokens{"a", "", "b"}));
    EXPECT_EQ(SplitString(", a, b", ", ", true), (Tokens{"a", "b"}));
    EXPECT_EQ(SplitString("a, b, ", ", ", true), (Tokens{"a", "b", ""}));
    EXPECT_EQ(SplitString("", ", ", true), Tokens{""});
    EXPECT_EQ(SplitString(", , a", ", ", true), (Tokens{"", "a"}));

    // The old element must be gone afterwards: the output vector is replaced, not added to.
    std::vector<std::string_view> views = {"stale"};
    const std::string text = "k=v=w";
    SplitStringView(text, "=", false, views);
    EXPECT_EQ(views, (std::vector<std::string_view>{"k", "v", "w"}));
    // The tokens hold no characters of their own, so the text must outlive them.
    EXPECT_EQ(views[1].data(), text.data() + 2); // views into the text
    EXPECT_EQ(SplitToViews("/a//b/", "/"), (std::vector<std::string_view>{"a", "b"}));
}

TEST(ReplaceTest, AllOccurrencesNeverRescanned)
{
    std::string text = "aaa";
    // Inserted text is skipped over; otherwise replacing a by aa would find a new match each time
    // and never end.
    EXPECT_TRUE(ReplaceAllInPlace(text, "a", "aa"));
    EXPECT_EQ(text, "aaaaaa");
    EXPECT_EQ(ReplaceAll("a/b/c", "/", "\\"), "a\\b\\c");
    EXPECT_EQ(ReplaceAll("say \"x\"", "\"", "\"\""), "say \"\"x\"\"");
    std::string unchanged = "abc";
    EXPECT_FALSE(ReplaceAllInPlace(unchanged, "z", "y"));
    // An empty search text matches nothing and leaves the string alone.
    EXPECT_FALSE(ReplaceAllInPlace(unchanged, "", "y"));
    EXPECT_EQ(unchanged, "abc");
}

TEST(ReplaceVariablesTest, MapOrderOnTheGrowingResult)
{
    const std::map<std::string, double> values = {{"a", 1.5}, {"b", 2.0}, {"w", 0.1234567}};
    // Values are written with up to six significant digits, so 0.1234567 becomes 0.123457 and 2.0
    // becomes 2. Names in the third argument are left unreplaced.
    EXPECT_EQ(ReplaceVariables("w=w a+b", values, {}), "0.123457=0.123457 1.5+2");
    EXPECT_EQ(ReplaceVariables("a+b", values, {"b"}), "1.5+b");
    // A later name matches text produced by an earlier replacement.
    EXPECT_EQ(ReplaceVariables("xa", {{"a", 7.0}, {"x7", 3.0}}, {}), "3");
}

TEST(GenerateIdTest, Pattern)
{
    // Each percent sign becomes one lower-case hex digit; other characters are copied.
    const std::string id = GenerateIdFromPattern("%%%%-%%%%-%%%%-%%%%");
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{4}(-[0-9a-f]{4}){3}"))) << id;
    EXPECT_EQ(GenerateIdFromPattern("no digits"), "no digits");
    EXPECT_NE(GenerateIdFromPattern("%%%%%%%%%%%%%%%%"), GenerateIdFromPattern("%%%%%%%%%%%%%%%%"));
}

TEST(HexToBytesTest, Pairs)
{
    using Bytes = std::vector<uint8_t>;
    EXPECT_EQ(HexToBytes("F07E"), (Bytes{0xF0, 0x7E}));
    EXPECT_EQ(HexToBytes("f07e"), (Bytes{0xF0, 0x7E}));
    EXPECT_EQ(HexToBytes("F07"), Bytes{});
    EXPECT_EQ(HexToBytes(""), Bytes{});
    // An odd length gives no bytes at all, but a bad digit does not: parsing a pair stops there,
    // so Fz gives 15 and zz gives 0.
    EXPECT_EQ(HexToBytes("Fz"), Bytes{0x0F});
    EXPECT_EQ(HexToBytes("zz"), Bytes{0x00});
}

TEST(SmallChecksTest, FloatStrings)
{
    // The whole text must be the number, without blanks around it, and it must fit a float: 1e99
    // is beyond the largest one, about 3.4e38.
    const std::pair<const char*, bool> cases[] = {
        {"1.5", true}, {"-2", true}, {"1e3", true}, {" 1.5", false}, {"1.5 ", false},
        {"", false},   {"abc", false}, {"1.5x", false}, {"1e99", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(IsFloatString(text), expected) << '"' << text << '"';
}

TEST(SmallChecksTest, DriveLetter)
{
    // The letter changes only when a colon and a separator follow it, so c: and c:x stay as they
    // are.
    const std::pair<const char*, const char*> cases[] = {
        {"c:\\x", "C:\\x"}, {"d:/y", "D:/y"}, {"c:", "c:"}, {"c:x", "c:x"}, {"/usr", "/usr"}, {"", ""},
    };
    for (const auto& [path, expected] : cases)
    {
        std::string text = path;
        UppercaseDriveLetter(text);
        EXPECT_EQ(text, expected);
    }
}

TEST(SmallChecksTest, AppendDecimalMatchesStreamFormatting)
{
    // The values lie around changes in digit count and at the ends of the range; the smallest one
    // has no positive counterpart in 32 bits.
    for (int32_t value : {0, 7, 99, 100, 255, 256, 1000, -1, -255, std::numeric_limits<int32_t>::max(),
                          std::numeric_limits<int32_t>::min()})
    {
        std::string text = "v";
        AppendDecimal(text, value);
        EXPECT_EQ(text, "v" + std::to_string(value));
    }
}

TEST(SmallChecksTest, HashCombine33)
{
    // Each step multiplies the hash by 33 and adds the value, modulo 2^64. A single char is added
    // as an unsigned byte, but a negative int32_t is sign-extended first.
    EXPECT_EQ(HashCombine33(5, 'a'), 5u * 33u + 97u);
    EXPECT_EQ(HashCombine33(5, static_cast<char>(0xFF)), 5u * 33u + 255u);
    EXPECT_EQ(HashCombine33(0, int32_t{-1}), static_cast<uint64_t>(-1));
    // A text's characters count as signed bytes.
    const std::string text = "a\xFF";
    // Unlike the single char above, the byte FF counts as -1 here: (33 + 97) * 33 - 1 = 4289.
    EXPECT_EQ(HashCombine33(1, text), (1u * 33u + 97u) * 33u + static_cast<uint64_t>(-1));
    // Several values are combined from left to right, so their order matters.
    EXPECT_EQ(HashCombine33(1, std::string("ab"), int32_t{2}), HashCombine33(HashCombine33(1, "ab"), int32_t{2}));
}

TEST(SmallChecksTest, TmpFolderName) { EXPECT_EQ(GetTmpFolderName(), boost::filesystem::path("tmp")); }
} // namespace
} // namespace Talvesk
