/*
 * Drives the logging macros from real call sites and checks the text that comes out. Each fixture
 * test first passes configuration text to Configure, since the level set there decides whether a
 * macro emits anything, then runs the macros and compares the captured messages exactly or by
 * their parts. The last test needs no logger and checks the name-shortening helpers directly.
 */
#include "basictools/log/CLog.h"

#include <gtest/gtest.h>

#include <boost/filesystem/path.hpp>

#include "testsupport/src/LogCapture.h"

namespace Talvesk
{
namespace
{
using CallSiteFormsTest = Test::ProcessLogFixture;

void TracedFunction() { TLOG_FUNCTION("init", eLogDebug); }

TEST_F(CallSiteFormsTest, LogStreamsPartsWithTheirOwnFormatting)
{
    Configure("init debug\n");
    TLOG("init", eLogError, "text " << 42 << " " << 0.1234567 << " " << 'c' << " "
                                    << boost::filesystem::path("a\"b&c"));
    // The default stream precision of six digits rounds 0.1234567 to 0.123457. Boost writes a path
    // in quotes and puts & before each inner quote or &, so a"b&c becomes "a&"b&&c".
    EXPECT_EQ(Messages(), (std::vector<std::string>{"text 42 0.123457 c \"a&\"b&&c\""}));
}

TEST_F(CallSiteFormsTest, NothingIsFormattedWhileDisabled)
{
    Configure("init warning\n");
    int evaluated = 0;
    // The counter moves only if a macro evaluates its streamed expression, so zero proves that
    // disabled calls skip their arguments.
    const auto count = [&] { return ++evaluated; };
    TLOG("init", eLogInfo, "never " << count());
    TLOG_TRACE("init", count());
    EXPECT_EQ(evaluated, 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CallSiteFormsTest, TracePoint)
{
    Configure("init debug\n");
    // Must stay directly above the first trace, and the two traces on adjacent lines, because the
    // expected text is built from line and line + 1.
    const int line = __LINE__ + 1;
    TLOG_TRACE("init", "x=" << 3);
    TLOG_TRACE("init");
    const std::string site = "CallSiteFormsTest.cpp:" + std::to_string(line);
    EXPECT_EQ(Messages(), (std::vector<std::string>{site + " [TestBody] x=3",
                                                    "CallSiteFormsTest.cpp:" +
                                                        std::to_string(line + 1) + " [TestBody] "}));
    EXPECT_EQ(Levels(), (std::vector<std::string>{"debug", "debug"}));
}

TEST_F(CallSiteFormsTest, FunctionTraceLogsEntryAndExit)
{
    Configure("init debug\n");
    TracedFunction();
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("In : CallSiteFormsTest.cpp:", 0), 0u);
    EXPECT_NE(messages[0].find(" [TracedFunction] "), std::string::npos);
    // Dropping the five characters of "In : " leaves the file, line and function, which the exit
    // message must repeat unchanged.
    EXPECT_EQ(messages[1], "Out : " + messages[0].substr(5));
}

TEST_F(CallSiteFormsTest, NamedValues)
{
    Configure("init debug\n");
    const std::string filename = "a.xml";
    const int count = 3;
    TLOG("init", eLogError, "[XML] File not found" << TLOG_VALUE(filename) << TLOG_VALUE(count));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "[XML] File not found\n[LOG] ## filename = a.xml\n[LOG] ## count = 3"}));
}

TEST(LogDetailTest, BaseNames)
{
    // static_assert also requires the helpers to work in constant expressions.
    static_assert(std::string_view(LogDetail::SourceBaseName("a/b\\c.cpp")) == "c.cpp");
    static_assert(std::string_view(LogDetail::SourceBaseName("c.cpp")) == "c.cpp");
    static_assert(std::string_view(LogDetail::FunctionBaseName("ns::Cls::Run")) == "Run");
    EXPECT_STREQ(TLOG_FILE_NAME, "CallSiteFormsTest.cpp");
}
} // namespace
} // namespace Talvesk
