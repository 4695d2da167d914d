/*
 * Compares the text an exception builds from message, file and line, and the reports the condition
 * and assertion macros send to the process logger. A fixture test first loads a configuration text
 * with Configure, then triggers a check, then reads the capture through Messages, Levels and
 * Categories. Configure has to come first, because the level set for a category decides whether a
 * report gets through. The table loops also rely on it to start an empty capture, since each round
 * expects one message or none.
 */
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "testsupport/src/LogCapture.h"

namespace Talvesk
{
namespace
{
TEST(CExceptionTest, FullTextCarriesFileAndLine)
{
    EXPECT_STREQ(CException("x", "a.cpp", 7).what(), "x(a.cpp:7)");
    // An empty message still gets its location, with nothing put before the parenthesis.
    EXPECT_STREQ(CException("", "a.cpp", 7).what(), "(a.cpp:7)");
    const CException original("copied", "/src/b.cpp", 96);
    const CException copy = original;
    EXPECT_STREQ(copy.what(), "copied(/src/b.cpp:96)");
    EXPECT_NE(copy.what(), original.what()); // a copy owns its own text
}

TEST(CExceptionTest, ThrowMacroStreamsPartsAndUsesTheThrowSite)
{
    // The offset counts down to the throw, three lines below. Adding or removing a line in between
    // breaks the expected text.
    const int line = __LINE__ + 3;
    try
    {
        THROW_EXCEPTION("Param not found: " << "cutoff" << ' ' << 3);
    }
    catch (const CException& e)
    {
        EXPECT_EQ(std::string(e.what()),
                  "Param not found: cutoff 3(" + std::string(__FILE__) + ":" + std::to_string(line) + ")");
        // Leaving here keeps FAIL for the case where the macro threw nothing.
        return;
    }
    FAIL() << "nothing thrown";
}

using ChecksTest = Test::ProcessLogFixture;

TEST_F(ChecksTest, ConditionCheckLogsAndContinues)
{
    struct Case
    {
        const char* mConf;
        bool mLogs;
    };
    // The report has level error, so a category at warning or error lets it through, while the
    // higher except holds it back. A category that is not named counts as warning.
    const Case cases[] = {
        {"description warning\n", true},
        {"description error\n", true},
        {"description except\n", false},
        {"", true}, // not named: "warning"
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mConf);
        Configure(c.mConf);
        // The macro prints the source text of its condition, so this variable's name is part of
        // the expected message.
        const bool fileStatus = false;
        const int line = __LINE__ + 1;
        const bool result = TCHECK(fileStatus, "description");
        // The macro hands back the value of the condition, even in the round where nothing is
        // logged.
        EXPECT_FALSE(result);
        const std::vector<std::string> messages = Messages();
        if (c.mLogs)
        {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], "Condition failed  => fileStatus\nin file : ChecksTest.cpp:" +
                                       std::to_string(line) + "\n");
            EXPECT_EQ(Levels(), std::vector<std::string>{"error"});
            EXPECT_EQ(Categories(), std::vector<std::string>{"description"});
        }
        else
            EXPECT_TRUE(messages.empty());
    }
}
TEST_F(ChecksTest, ConditionCheckWithFurtherParts)
{
    Configure("description warning\n");
    const std::string filename = "x.xml";
    const bool fileStatus = false;
    EXPECT_FALSE(TCHECK_MSG(fileStatus, "description",
                            "[XML] File not found, unlock and exit." << TLOG_VALUE(filename)));
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("\n[XML] File not found, unlock and exit.\n[LOG] ## filename = x.xml"),
              std::string::npos);
    // A true condition reports nothing and does not format the parts.
    int formatted = 0;
    // The increment shows whether the parts are evaluated: formatted would become 1 if a true
    // condition still built its message.
    EXPECT_TRUE(TCHECK_MSG(true, "description", (++formatted)));
    EXPECT_EQ(formatted, 0);
    // The one message is that of the failed check above. Reading the capture does not empty it.
    EXPECT_TRUE(Messages().size() == 1u);
}

TEST_F(ChecksTest, AssertionByLevelOfInternal)
{
    struct Case
    {
        const char* mName;
        const char* mConf;
        bool mSwitchOn;
        bool mLogs;
        bool mThrows;
        bool mReturns;
    };
    // Logging and throwing are decided apart. At except the error report is held back but the
    // exception still comes; at assert both are held back and the call returns true. With logging
    // off it returns false and does neither.
    const Case cases[] = {
        {"logging off", "internal debug\n", false, false, false, false},
        {"internal not named", "", true, true, true, false},
        {"internal at debug", "internal debug\n", true, true, true, false},
        {"internal at error", "internal error\n", true, true, true, false},
        {"internal at except", "internal except\n", true, false, true, false},
        {"internal at assert", "internal assert\n", true, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Configure(c.mConf, c.mSwitchOn);
        bool threw = false;
        bool result = false;
        try
        {
            // Called without the macro, so that file and line are fixed values and the return
            // value can be seen.
            result = CLog::AssertFailed("count > 0", 12, "/src/x/Engine.cpp");
        }
        catch (const std::logic_error& e)
        {
            threw = true;
            // The exception carries the bare expression; the location is in the log message, with
            // the folders cut from the file name.
            EXPECT_STREQ(e.what(), "count > 0");
        }
        EXPECT_EQ(threw, c.mThrows);
        EXPECT_EQ(result, c.mReturns);
        const std::vector<std::string> messages = Messages();
        if (c.mLogs)
        {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], "assert fail  => count > 0\nat file : Engine.cpp:12\n");
            EXPECT_EQ(Categories(), std::vector<std::string>{"internal"});
            EXPECT_EQ(Levels(), std::vector<std::string>{"error"});
        }
        else
            EXPECT_TRUE(messages.empty());
    }
}

TEST_F(ChecksTest, AssertMacrosInACatchAllHandler)
{
    Configure("");
    const int value = 0;
    EXPECT_THROW(TASSERT(value == 1), std::logic_error);
    try
    {
        throw std::runtime_error("boom");
    }
    catch (const std::exception& e)
    {
        EXPECT_THROW(TASSERT_MSG(false, "Error in BaseController process : " << e.what()),
                     std::logic_error);
    }
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    // With start position 0, rfind matches at the beginning or not at all. The line number after
    // the colon is left open.
    EXPECT_EQ(messages[0].rfind("assert fail  => value == 1\nat file : ChecksTest.cpp:", 0), 0u);
    EXPECT_EQ(messages[1].rfind("assert fail  => false\nat file : ChecksTest.cpp:", 0), 0u);
    EXPECT_NE(messages[1].find("\nError in BaseController process : boom"), std::string::npos);
    // A passing assertion does nothing.
    EXPECT_NO_THROW(TASSERT(value == 0));
}
} // namespace
} // namespace Talvesk
