/*
 * Feeds configuration text to ReadLogConfig through string streams and checks both results: the
 * returned LogConfig and the diagnostics written to the second stream. No file is opened and no
 * logger is set up, so the cases are independent of each other. Expected messages are compared
 * exactly, which makes their wording and order part of what is tested.
 */
#include "basictools/log/CLog.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Talvesk
{
namespace
{
// One row of the table below: the input text, the complete category map it must give, and the
// exact diagnostics, empty when the line must be accepted or ignored silently.
struct ConfigCase
{
    const char* mName;
    const char* mText;
    std::map<std::string, int> mLevels;
    const char* mMessages;
};

// Parses a string and hands back the diagnostics only when the caller passes a pointer; otherwise
// they are dropped.
LogConfig Read(const std::string& inText, std::string* outMessages = nullptr)
{
    std::istringstream in(inText);
    std::ostringstream messages;
    LogConfig config = ReadLogConfig(in, messages);
    if (outMessages != nullptr)
        *outMessages = messages.str();
    return config;
}

TEST(LogConfigTest, CategoryLinesAndMessages)
{
    // A category line needs exactly two fields, and an unknown level name falls back to 4 (error)
    // with a message. DebugAllFlag acts from its own line on: in "init error, DebugAllFlag 1, gui
    // error" init keeps 4 while gui becomes 0. A flag value that is no number or is out of range
    // is still echoed but leaves gui at 4.
    const ConfigCase cases[] = {
        {"comments and blanks", "# x debug\n// y debug\n\n \t \ngui info\n", {{"gui", 1}}, ""},
        {"comment mark only in first column", " # notice\n", {{"#", 2}}, ""},
        {"unknown level gives error", "gui loud\n", {{"gui", 4}}, "Log level loud not existing.\n"},
        {"first line wins", "gui info\ngui error\n", {{"gui", 1}}, ""},
        {"one field is ignored silently", "gui\n", {}, ""},
        {"three fields warn", "gui info extra\n", {},
         "## WARNING : this line is ignored as not well-formed gui info extra\n"},
        {"three PERF_ fields are silent", "PERF_HISTO_MIN 1 ms\n", {}, ""},
        {"two PERF_ fields are silent", "PERF_LOGGER 1\n", {}, ""},
        {"tabs and runs of blanks split", "\tgui \t  warning  \r\n", {{"gui", 3}}, ""},
        {"DebugAllFlag applies to later lines only",
         "init error\nDebugAllFlag 1\ngui error\n",
         {{"init", 4}, {"gui", 0}},
         "## DebugAllFlag : 1\n"},
        {"DebugAllFlag not a number", "DebugAllFlag yes\ngui error\n", {{"gui", 4}},
         "## DebugAllFlag : yes\n"},
        {"DebugAllFlag out of range", "DebugAllFlag 99999999999\ngui error\n", {{"gui", 4}},
         "## DebugAllFlag : 99999999999\n"},
        {"DebugAllFlag skips the level name check", "DebugAllFlag 1\ngui nonsense\n",
         {{"gui", 0}}, "## DebugAllFlag : 1\n"},
        {"every level name", "a debug\nb info\nc notice\nd warning\ne error\nf except\ng assert\n",
         {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 4}, {"f", 5}, {"g", 6}}, ""},
        {"keys are case sensitive", "outputfile x\n", {{"outputfile", 4}},
         "Log level x not existing.\n"},
    };
    for (const ConfigCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        std::string messages;
        const LogConfig config = Read(c.mText, &messages);
        // Comparing the whole map also catches categories that should not have been stored, such
        // as a setting's key taken for a category.
        EXPECT_EQ(config.mCategoryLevels, c.mLevels);
        EXPECT_EQ(messages, c.mMessages);
    }
}

TEST(LogConfigTest, Settings)
{
    std::string messages;
    LogConfig config = Read("OutputFile /tmp/run.txt\nLogInRelease 1\nLogOutputColors 0\n"
                            "CsvFormat 2\n",
                            &messages);
    // CsvFormat 2 shows that a value other than 1 can switch a setting on. ExtendedFilename is
    // absent from the text, so its true is the default, whereas mColours is false only because its
    // line was read.
    EXPECT_EQ(config.mOutputFile, "/tmp/run.txt");
    EXPECT_TRUE(config.mConsoleOutput);
    EXPECT_FALSE(config.mColours);
    EXPECT_TRUE(config.mCsvFormat);
    EXPECT_TRUE(config.mExtendedFilename);
    EXPECT_EQ(config.mRotateCount, 0);
    EXPECT_EQ(messages, "## OutputFile : /tmp/run.txt\n## LogInRelease : 1\n"
                        "## LogOutputColors : 0\n## CsvFormat : 2\n");

    const LogConfig defaults = Read("");
    EXPECT_TRUE(defaults.mOutputFile.empty());
    EXPECT_FALSE(defaults.mConsoleOutput);
    EXPECT_TRUE(defaults.mColours);
    EXPECT_FALSE(defaults.mCsvFormat);
    EXPECT_TRUE(defaults.mExtendedFilename);
    EXPECT_FALSE(defaults.mOutputRedirected);

    // Integers read from their leading digits; no number reads as 0.
    EXPECT_TRUE(Read("LogInRelease 3abc\n").mConsoleOutput);
    EXPECT_FALSE(Read("LogInRelease abc\n").mConsoleOutput);
    // A negative number counts as off, so testing for nonzero would not be enough here.
    EXPECT_FALSE(Read("LogInRelease -1\n").mConsoleOutput);
    EXPECT_TRUE(Read("LogInRelease +1\n").mConsoleOutput);
}

// A rotate count above zero wins over ExtendedFilename 1 whichever line comes first, so the
// outcome must not depend on which setting was read last.
TEST(LogConfigTest, RotationTurnsExtendedNameOffInEitherOrder)
{
    for (const char* text : {"LogRotate 3\nExtendedFilename 1\n", "ExtendedFilename 1\nLogRotate 3\n"})
    {
        SCOPED_TRACE(text);
        const LogConfig config = Read(text);
        EXPECT_EQ(config.mRotateCount, 3);
        EXPECT_FALSE(config.mExtendedFilename);
    }
    EXPECT_FALSE(Read("ExtendedFilename 0\n").mExtendedFilename);
    // A rotate count of 0 leaves the extended name alone.
    EXPECT_TRUE(Read("LogRotate 0\nExtendedFilename 1\n").mExtendedFilename);
}

TEST(LogConfigTest, LongLinesAreCutAndReadingGoesOn)
{
    const std::string longName(300, 'c');
    const LogConfig config = Read(longName + " debug\ngui info\n");
    // The first 255 characters form one field, so that line is ignored as ill-formed.
    EXPECT_EQ(config.mCategoryLevels.count(longName), 0u);
    // at() throws if gui is missing, so the test also fails when reading stops after the overlong
    // line.
    EXPECT_EQ(config.mCategoryLevels.at("gui"), 1);
}

TEST(LogConfigTest, LevelNames)
{
    // Turns each level into its name and back. The loop relies on the level values being
    // consecutive from eLogDebug to eLogAssert.
    for (int level = eLogDebug; level <= eLogAssert; ++level)
    {
        std::ostringstream messages;
        EXPECT_EQ(LogLevelFromName(LogLevelName(level), messages), level);
        EXPECT_TRUE(messages.str().empty());
    }
    std::ostringstream messages;
    // Level names are case sensitive: "Debug" is unknown, so it is reported and read as error.
    EXPECT_EQ(LogLevelFromName("Debug", messages), eLogError);
    EXPECT_EQ(messages.str(), "Log level Debug not existing.\n");
}
} // namespace
} // namespace Talvesk
