/*
 * Checks the helpers that shape log output: line layouts, colours, and the building of output file
 * names by suffix, date, rotation index and placeholder. Most are called with plain values and
 * compared with literal results. The rotation test works on real files in a temporary folder, and
 * the placeholder test changes an environment variable of the process, which it has to put back
 * before it ends.
 */
#include "basictools/log/LogFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "basictools/log/CLog.h"
#include "testsupport/src/SpecialFiles.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk
{
namespace
{
TEST(LogFormatTest, ColumnLayoutPadsEveryField)
{
    struct Case
    {
        int64_t mMs;
        uint64_t mThread;
        const char* mCategory;
        int mLevel;
        const char* mExpected;
    };
    // Fields are padded on the right to 9 characters for the time, 6 for the thread including its
    // T, the passed 11 for the category and 7 for the level, followed by a space and a bar. So 345
    // becomes "T345" plus two blanks of padding. The name exactly11ch fills its column without
    // any.
    const Case cases[] = {
        {12, 345, "gui", eLogInfo, "| 12        | T345   | gui         | info    | hello\n"},
        {0, 1, "init", eLogWarning, "| 0         | T1     | init        | warning | hello\n"},
        // Longer values are written whole and shift the rest of the line.
        {1234567890, 1234567, "audio_engine_x", eLogExcept,
         "| 1234567890 | T1234567 | audio_engine_x | except  | hello\n"},
        {5, 2, "exactly11ch", eLogDebug, "| 5         | T2     | exactly11ch | debug   | hello\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mExpected);
        EXPECT_EQ(LogFormat::FormatLine(false, c.mMs, c.mThread, c.mCategory, 11, c.mLevel, "hello"),
                  c.mExpected);
    }
}

TEST(LogFormatTest, CsvLayoutQuotesOnlyTheMessage)
{
    // Inner quotes are doubled and the comma stays inside the quoted message, so a CSV reader
    // still sees four fields. The category width of 11 has no effect in this layout, and an empty
    // message is still written as a pair of quotes.
    EXPECT_EQ(LogFormat::FormatLine(true, 12, 345, "gui", 11, eLogError, "say \"hi\", twice"),
              "12,345,gui,error,\"say \"\"hi\"\", twice\"\n");
    EXPECT_EQ(LogFormat::FormatLine(true, 0, 7, "a b", 11, eLogDebug, ""), "0,7,a b,debug,\"\"\n");
}

TEST(LogFormatTest, ColoursOnlyForWarningAndError)
{
    // Runs through every level because except and assert, though above error, must stay
    // uncoloured.
    for (int level = eLogDebug; level <= eLogAssert; ++level)
    {
        SCOPED_TRACE(level);
        const std::string prefix = LogFormat::ColourPrefix(level);
        if (level == eLogWarning)
            EXPECT_EQ(prefix, "\x1b[1;33m");
        else if (level == eLogError)
            EXPECT_EQ(prefix, "\x1b[1;31m");
        else
            EXPECT_EQ(prefix, "");
    }
    EXPECT_STREQ(LogFormat::ColourReset(), "\x1b[0m");
}

TEST(LogFormatTest, ExtensionPosition)
{
    // The suffix goes before the last dot of the file name. A dot in a folder name does not count,
    // with either slash as separator, so "/tmp/my.dir/run" gets its suffix at the end.
    const std::pair<const char*, const char*> cases[] = {
        {"C:/logs/run.txt", "C:/logs/run_N.txt"},
        {"/tmp/run", "/tmp/run_N"},
        {"/tmp/my.dir/run", "/tmp/my.dir/run_N"},
        {"C:\\my.dir\\run", "C:\\my.dir\\run_N"},
        {"/tmp/a.b.log", "/tmp/a.b_N.log"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(LogFormat::InsertAtExtension(name, "_N"), expected) << name;
}

TEST(LogFormatTest, DateSuffix)
{
    std::tm time{};
    // std::tm counts years from 1900 and months from 0, so month 11 is December.
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 16;
    time.tm_hour = 15;
    time.tm_min = 23;
    time.tm_sec = 55;
    time.tm_wday = 3;
    EXPECT_EQ(LogFormat::DateSuffix(time), "2026_Dec_16_15-23-55");
    time.tm_mday = 6;
    time.tm_mon = 0;
    time.tm_hour = 7;
    time.tm_min = 5;
    time.tm_sec = 9;
    // A one-digit day is filled with an underscore, giving "Jan__6", while hours, minutes and
    // seconds are filled with zeros.
    EXPECT_EQ(LogFormat::DateSuffix(time), "2026_Jan__6_07-05-09");
}

TEST(LogFormatTest, RotationIndexCyclesAndRecovers)
{
    ::Talvesk::Test::TempDir dir;
    const std::string index = (dir.Path() / "run_N.txt").string();
    const auto stored = [&] {
        std::ifstream in(index);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // The file keeps the index returned last, so with a count of 3 the calls give 0, 1, 2 and then
    // 0 again.
    EXPECT_EQ(LogFormat::NextRotationIndex(index, 3), 0); // no file yet
    EXPECT_EQ(stored(), "0");
    EXPECT_EQ(LogFormat::NextRotationIndex(index, 3), 1);
    EXPECT_EQ(LogFormat::NextRotationIndex(index, 3), 2);
    EXPECT_EQ(LogFormat::NextRotationIndex(index, 3), 0);
    EXPECT_EQ(stored(), "0");

    // A stored 4 is past the range for a count of 3 but still advances and wraps: (4 + 1) % 3 = 2.
    // Text without a number, a negative number and one too large to hold restart at 0.
    const std::pair<const char*, int32_t> damaged[] = {
        {"garbage", 0}, {"-5", 0}, {"", 0}, {"4", 2}, {"99999999999999999999", 0}};
    for (const auto& [content, expected] : damaged)
    {
        // The temporary stream is closed at the end of this statement, so the content is on file
        // before the next call reads it.
        std::ofstream(index, std::ios::trunc) << content;
        EXPECT_EQ(LogFormat::NextRotationIndex(index, 3), expected) << content;
    }
    // Anything but a regular file is neither read nor written, and kept: a FIFO would block both.
    using ::Talvesk::Test::FileKind;
    for (const FileKind kind : {FileKind::eFifo, FileKind::eDirectory, FileKind::eLinkToZero})
    {
        // Clears what the previous round left, which may be a directory, so that the next kind can
        // be created under the same name.
        std::filesystem::remove_all(index);
        ::Talvesk::Test::MakeFileOfKind(index, kind, "");
        EXPECT_EQ(LogFormat::NextRotationIndex(index, 3), 0) << ::Talvesk::Test::FileKindName(kind);
        std::string what;
        EXPECT_TRUE(::Talvesk::Test::StillHolds(index, kind, what)) << what;
    }
}
} // namespace
} // namespace Talvesk

namespace Talvesk
{
namespace
{
TEST(LogFormatTest, OutputFilePlaceholders)
{
    ::Talvesk::Test::TempDir dir;
    const std::string desktop = (dir.Path() / "Desk").string();
    const char* previous = std::getenv("XDG_DESKTOP_DIR");
    // Copied because setenv may invalidate the pointer from getenv. The pointer is afterwards only
    // tested for null, which tells an unset variable from an empty one.
    const std::string saved = previous != nullptr ? previous : "";
    setenv("XDG_DESKTOP_DIR", desktop.c_str(), 1);
    // Unknown or unclosed placeholders stay as written, and the inserted folder is not tidied,
    // hence the double slash in "/x//etc/kv_".
    const std::pair<const char*, std::string> cases[] = {
        {"${DESKTOP_DIR}/run.txt", desktop + "/run.txt"},
        {"${CONF_DIR}/run.txt", "/etc/kv/run.txt"},
        {"/x/${CONF_DIR}_${DESKTOP_DIR}", "/x//etc/kv_${DESKTOP_DIR}"}, // only the first
        {"${HOME_DIR}/run.txt", "${HOME_DIR}/run.txt"},
        {"${DESKTOP_DIR/run.txt", "${DESKTOP_DIR/run.txt"},
        {"/plain/run.txt", "/plain/run.txt"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(LogFormat::ExpandOutputFilePlaceholder(value, "/etc/kv"), expected) << value;
    // Later tests in this process see the same environment. EXPECT_EQ does not leave the function
    // on a mismatch, so this is reached then too.
    if (previous != nullptr)
        setenv("XDG_DESKTOP_DIR", saved.c_str(), 1);
    else
        unsetenv("XDG_DESKTOP_DIR");
}
} // namespace
} // namespace Talvesk
