/*
 * Checks parsing of version texts into three numbers, their comparison, and the notices logged for
 * unusual input. Parsing accepts whatever it is given: missing or unreadable parts become 0
 * instead of raising an error.
 */
#include "basictools/text/VersionString.h"

#include <gtest/gtest.h>

#include "testsupport/src/LogCapture.h"

namespace Talvesk
{
namespace
{
TEST(VersionStringTest, Parse)
{
    struct Case
    {
        const char* mText;
        VersionTriple mExpected;
    };
    // Empty parts are skipped rather than counted as 0, so 1..4 gives 1, 4, 0. Digits before other
    // characters still count, as in 3x, and a number too large becomes INT32_MAX.
    const Case cases[] = {
        {"1.2.3", {1, 2, 3}},     {"1.2.3-beta", {1, 2, 3}}, {"2", {2, 0, 0}},
        {"1..4", {1, 4, 0}},      {".5", {5, 0, 0}},         {"1.2.3.4", {1, 2, 3}},
        {"", {0, 0, 0}},          {"a.b.c", {0, 0, 0}},      {"-1.+2.3x", {-1, 2, 3}},
        {"10.20.30", {10, 20, 30}}, {"99999999999.1", {INT32_MAX, 1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseVersion(c.mText), c.mExpected) << c.mText;
}

TEST(VersionStringTest, Compare)
{
    EXPECT_TRUE(TextVersionAtLeast("1.3", {1, 3, 0}));
    EXPECT_FALSE(TextVersionAtLeast("1.2.9", {1, 3, 0}));
    // The first differing number decides, so 2 against 1 outweighs both 99s.
    EXPECT_TRUE(TextVersionAtLeast("2.0.0", {1, 99, 99}));
    EXPECT_TRUE(VersionLessOrEqual({1, 2, 3}, {1, 2, 3}));
    EXPECT_TRUE(VersionLessOrEqual({1, 2, 3}, {1, 3, 0}));
    EXPECT_FALSE(VersionLessOrEqual({2, 0, 0}, {1, 9, 9}));
}

using VersionNoticeTest = Test::ProcessLogFixture;

TEST_F(VersionNoticeTest, NoticesInCommon)
{
    Configure("common notice\n");
    ParseVersion("");
    ParseVersion("1.2.3.4");
    // A complete version logs nothing, which is why two messages are expected from three calls.
    ParseVersion("1.2.3");
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Empty version",
                              "Version provided with more than 3 numbers. Be careful, comparison is "
                              "only performed on the 3 first numbers"}));
    EXPECT_EQ(Levels(), (std::vector<std::string>{"notice", "notice"}));
}
} // namespace
} // namespace Talvesk
