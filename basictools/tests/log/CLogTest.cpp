/*
 * Follows the logger from its configuration text to the written line: which category passes at
 * which level, and whether a line ends up on the console, in a file or at an attached output. The
 * fixture gives each test its own logger with a string stream as console, and runs Init under the
 * logger's mutex. Taking the console text empties it, so many tests first discard what Init
 * reported. The last two tests leave the fixture: one drives the process logger across Kill, the
 * other places a logger in raw storage to look for memory left after Reset.
 */
#include "basictools/log/CLog.h"
#include "basictools/log/LogOutputChange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/SpecialFiles.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk
{
namespace
{
std::string ReadAll(const std::string& inPath)
{
    std::ifstream in(inPath);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Splits at newlines. A newline at the very end adds no empty last line.
std::vector<std::string> Lines(const std::string& inText)
{
    std::vector<std::string> lines;
    std::istringstream in(inText);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Keeps the lines it receives. The mutex is there because a line arrives on whichever thread
// writes it, while the test may be taking the lines on another.
class CollectingOutput : public CLog::Output
{
public:
    void ReceiveLine(const std::string& inLine) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(inLine);
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The exchange leaves an empty list behind, so a line is handed out once.
        return std::exchange(mLines, {});
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

// A logger of its own whose console output lands in mConsole.
class CLogTest : public ::testing::Test
{
protected:
    // Uses the same file name for each call, so a second Init in a test loads the new text from
    // the same path.
    void Init(const std::string& inConf, const std::string& inOverride = {})
    {
        const std::string path = mDir.WriteFile("log.conf", inConf).string();
        // Init is called with the logger's mutex held by the caller, here and in the rest of the
        // tests.
        std::lock_guard<std::mutex> lock(mLog->GetMutex());
        mLog->Init(path, inOverride, true);
    }
    // For paths that may be empty, missing or special. With inReport false, a missing file is not
    // mentioned on the console.
    void InitPath(const std::string& inPath, const std::string& inOverride, bool inReport)
    {
        std::lock_guard<std::mutex> lock(mLog->GetMutex());
        mLog->Init(inPath, inOverride, inReport);
    }
    std::string Console()
    {
        std::string text = mConsole.str();
        // Emptied after copying, so the next call returns just what was written since.
        mConsole.str({});
        return text;
    }
    std::string InDir(const std::string& inName) const { return (mDir.Path() / inName).string(); }

    ::Talvesk::Test::TempDir mDir;
    // Declared before the logger that writes to it. Members are destroyed in reverse order, so the
    // stream outlives the logger.
    std::ostringstream mConsole;
    std::unique_ptr<CLog> mLog = std::make_unique<CLog>(mConsole);
};

TEST_F(CLogTest, WithoutConfigurationNothingIsWritten)
{
    CollectingOutput output;
    mLog->SetOutput(&output);
    for (int level = eLogDebug; level <= eLogAssert; ++level)
        EXPECT_FALSE(mLog->IsEnabled("gui", level));
    InitPath(InDir("missing.conf"), {}, true);
    EXPECT_EQ(Console(), "Conf file " + InDir("missing.conf") + " not found.\n");
    InitPath(InDir("missing.conf"), {}, false);
    EXPECT_EQ(Console(), "");
    EXPECT_FALSE(mLog->IsEnabled("internal", eLogAssert));
    EXPECT_TRUE(output.Take().empty());
    // The queries above left no entry, so a logger that is switched off does not collect category
    // names.
    EXPECT_TRUE(mLog->GetCategoryLevels().empty());
}

// A configuration file that is no regular file is named once and changes nothing; a FIFO in
// its place must not wait for a writer.
TEST_F(CLogTest, AConfigurationThatIsNoFileIsReportedOnce)
{
    using ::Talvesk::Test::FileKind;
    struct Case
    {
        FileKind mKind;
        const char* mReason;
    };
    const Case cases[] = {
        {FileKind::eDirectory, "not a regular file"},
        {FileKind::eFifo, "not a regular file"},
        {FileKind::eLinkToZero, "not a regular file"},
        {FileKind::eHuge, "file too large"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::Talvesk::Test::FileKindName(c.mKind));
        // The kind's number gives each case its own path, as the earlier special files stay in the
        // folder.
        const std::string path = InDir("log-" + std::to_string(static_cast<int>(c.mKind)));
        ::Talvesk::Test::MakeFileOfKind(path, c.mKind, "");
        InitPath(path, {}, true);
        // The whole console text is compared, so a second report would fail this as well.
        EXPECT_EQ(Console(), "Conf file " + path + " not read: " + c.mReason + ".\n");
        EXPECT_FALSE(mLog->IsEnabled("internal", eLogAssert));
    }
}

TEST_F(CLogTest, ConsoleOnlyUsesWarningForUnnamedCategories)
{
    Init("LogInRelease 1\n");
    // Init echoes the settings it read, which is why other tests empty the console before they
    // check a line.
    EXPECT_EQ(Console(), "## LogInRelease : 1\n");
    EXPECT_FALSE(mLog->IsEnabled("gui", eLogDebug));
    EXPECT_FALSE(mLog->IsEnabled("gui", eLogInfo));
    EXPECT_FALSE(mLog->IsEnabled("gui", eLogNotice));
    EXPECT_TRUE(mLog->IsEnabled("gui", eLogWarning));
    EXPECT_TRUE(mLog->IsEnabled("gui", eLogAssert));
    // The category was not in the configuration. The first query added it with the default level.
    EXPECT_EQ(mLog->GetCategoryLevels(), (std::map<std::string, int>{{"gui", eLogWarning}}));
}

TEST_F(CLogTest, ConsoleColours)
{
    struct Case
    {
        bool mColours;
        int mLevel;
        const char* mPrefix;
        const char* mSuffix;
    };
    // With colours on, warning and error get a colour in front, the other levels here none, yet
    // the reset sequence follows in all of them. With colours off, both are absent.
    const Case cases[] = {
        {true, eLogWarning, "\x1b[1;33m", "\x1b[0m"}, {true, eLogError, "\x1b[1;31m", "\x1b[0m"},
        {true, eLogNotice, "", "\x1b[0m"},           {true, eLogExcept, "", "\x1b[0m"},
        {false, eLogError, "", ""},                  {false, eLogWarning, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mColours << " " << c.mLevel);
        Init(std::string("LogInRelease 1\nLogOutputColors ") + (c.mColours ? "1" : "0") + "\n");
        Console();
        mLog->WriteLine("gui", c.mLevel, "text");
        const std::string console = Console();
        const std::string prefix = c.mPrefix;
        const std::string suffix = c.mSuffix;
        // Checked first, because a shorter text would make the subtractions below wrap around.
        ASSERT_GE(console.size(), prefix.size() + suffix.size());
        EXPECT_EQ(console.substr(0, prefix.size()), prefix);
        EXPECT_EQ(console.substr(console.size() - suffix.size()), suffix);
        const std::string line =
            console.substr(prefix.size(), console.size() - prefix.size() - suffix.size());
        // The category is padded to twelve characters: gui and nine spaces. The newline belongs to
        // the matched part, so the reset sequence comes after it.
        EXPECT_TRUE(std::regex_match(line, std::regex(R"(\| \d+ +\| T\d+ +\| gui {9}\| \w+ +\| text\n)")))
            << console;
    }
}

TEST_F(CLogTest, LogFileGetsLinesWithoutColours)
{
    const std::string base = InDir("run.txt");
    Init("LogInRelease 1\nOutputFile " + base + "\ngui debug\n");
    // Asked for after Init, because the date is added to the name when the file is opened.
    const std::string name = mLog->GetLogFileName();
    // Extended file name: the creation date after the whole name.
    EXPECT_TRUE(std::regex_match(name, std::regex(std::regex_replace(base, std::regex(R"([.])"), R"(\.)") +
                                                  R"(_\d{4}_[A-Z][a-z]{2}_[ _\d]\d_\d\d-\d\d-\d\d)")))
        << name;
    // The notice of the redirection still goes to the console; from then on lines go to the file.
    const std::string console = Console();
    EXPECT_NE(console.find("## OutputFile : " + base + "\n"), std::string::npos);
    EXPECT_NE(console.find("#### Redirect stdout to file " + name + "\n"), std::string::npos);

    mLog->WriteLine("gui", eLogError, "broken");
    mLog->WriteLine("gui", eLogDebug, "detail");
    EXPECT_EQ(Console(), ""); // the console gets nothing while a file is open
    const std::vector<std::string> lines = Lines(ReadAll(name));
    // One heading from the redirection and the two lines written above.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "#### Stdout redirected to file " + name);
    EXPECT_NE(lines[1].find("| error   | broken"), std::string::npos);
    EXPECT_EQ(lines[1].find('\x1b'), std::string::npos);
    EXPECT_NE(lines[2].find("| debug   | detail"), std::string::npos);
    EXPECT_TRUE(mLog->GetConfig().mOutputRedirected);
}

// A FIFO at the output file would block the open until some reader came, a link to a device
// would swallow every line: only a regular file (or none) is written, and the console says so.
TEST_F(CLogTest, AnOutputThatIsNoRegularFileIsLeftAlone)
{
    using ::Talvesk::Test::FileKind;
    for (const FileKind kind : {FileKind::eFifo, FileKind::eDirectory, FileKind::eLinkToZero})
    {
        SCOPED_TRACE(::Talvesk::Test::FileKindName(kind));
        const std::string output = InDir("out" + std::to_string(static_cast<int>(kind)) + ".txt");
        ::Talvesk::Test::MakeFileOfKind(output, kind, "");
        // ExtendedFilename 0 matters here: with a date added, the logger would open another name
        // and not meet the special file.
        Init("LogInRelease 1\nExtendedFilename 0\nOutputFile " + output + "\n");
        EXPECT_EQ(mLog->GetLogFileName(), "");
        EXPECT_NE(Console().find("#### Log file " + output + " is not a regular file: not written"),
                  std::string::npos);
        std::string what;
        // Confirms that the entry still is what was put there, so the logger neither replaced nor
        // filled it.
        EXPECT_TRUE(::Talvesk::Test::StillHolds(output, kind, what)) << what;
    }
}

TEST_F(CLogTest, FileAloneSwitchesLoggingOn)
{
    // There is no LogInRelease here. A usable output file is enough to switch the logger on.
    Init("ExtendedFilename 0\nOutputFile " + InDir("only.txt") + "\n");
    EXPECT_EQ(mLog->GetLogFileName(), InDir("only.txt"));
    EXPECT_TRUE(mLog->IsEnabled("x", eLogWarning));
}

TEST_F(CLogTest, RotationCyclesThroughIndexedFiles)
{
    // ExtendedFilename is on, but with rotation the index takes the place of the date: run.txt
    // becomes run_0.txt.
    const std::string conf = "LogRotate 3\nExtendedFilename 1\nOutputFile " + InDir("run.txt") + "\n";
    const char* expected[] = {"run_0.txt", "run_1.txt", "run_2.txt", "run_0.txt"};
    for (const char* name : expected)
    {
        Init(conf);
        EXPECT_EQ(mLog->GetLogFileName(), InDir(name));
    }
    // The index last used is kept in a file of its own, so it carries over from one Init to the
    // next. With three files the fourth run wraps from 2 to 0, and 0 is what remains.
    EXPECT_EQ(ReadAll(InDir("run_N.txt")), "0");
}

TEST_F(CLogTest, BareFileNameGoesToTheDesktop)
{
    const char* previous = std::getenv("XDG_DESKTOP_DIR");
    // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string saved = previous != nullptr ? previous : "";
    setenv("XDG_DESKTOP_DIR", mDir.Path().c_str(), 1);
    Init("ExtendedFilename 0\nOutputFile bare.txt\n");
    // Restored before the expectation. A variable that was not set is removed again, since an
    // empty value would not be the same.
    if (previous != nullptr)
        setenv("XDG_DESKTOP_DIR", saved.c_str(), 1);
    else
        unsetenv("XDG_DESKTOP_DIR");
    EXPECT_EQ(mLog->GetLogFileName(), InDir("bare.txt"));
}

TEST_F(CLogTest, ANewConfigurationReplacesTheOldOne)
{
    Init("LogInRelease 1\nCsvFormat 1\ngui debug\ninit info\n");
    EXPECT_TRUE(mLog->IsEnabled("gui", eLogDebug));
    Init("LogInRelease 1\ninit error\n");
    EXPECT_FALSE(mLog->IsEnabled("gui", eLogNotice)); // back to "warning"
    EXPECT_TRUE(mLog->IsEnabled("gui", eLogWarning));
    EXPECT_FALSE(mLog->IsEnabled("init", eLogWarning));
    EXPECT_FALSE(mLog->GetConfig().mCsvFormat);
    // Naming a category does not switch logging on; that takes the console setting or a file.
    Init("gui debug\n"); // no console, no file: off again
    EXPECT_FALSE(mLog->IsEnabled("gui", eLogAssert));
}

TEST_F(CLogTest, EmptyPathKeepsTheConfigurationAndOpensTheOverride)
{
    Init("LogInRelease 1\ngui debug\n");
    Console();
    // An empty path is not treated as a missing file: it gets its own message, and the levels
    // loaded before stay in force.
    InitPath({}, {}, true);
    EXPECT_EQ(Console(), "#### Log conf file empty.\n");
    EXPECT_TRUE(mLog->IsEnabled("gui", eLogDebug));
    EXPECT_TRUE(mLog->GetLogFileName().empty());

    // The override opens a file without any configuration file being read. The underscore after
    // the name begins the added date.
    InitPath({}, InDir("session.txt"), false);
    EXPECT_EQ(mLog->GetLogFileName().rfind(InDir("session.txt_"), 0), 0u);
    EXPECT_TRUE(mLog->IsEnabled("gui", eLogDebug));
}

TEST_F(CLogTest, MissingConfigurationLeavesTheOpenFileAlone)
{
    Init("ExtendedFilename 0\nOutputFile " + InDir("keep.txt") + "\n");
    mLog->WriteLine("gui", eLogError, "first");
    InitPath(InDir("missing.conf"), {}, true);
    mLog->WriteLine("gui", eLogError, "second");
    // Read while the logger still has the file open, so the lines must have left its buffers by
    // now.
    const std::string text = ReadAll(InDir("keep.txt"));
    EXPECT_NE(text.find("first"), std::string::npos);
    EXPECT_NE(text.find("second"), std::string::npos);
    // With a file open, the report about the missing configuration lands there and not on the
    // console.
    EXPECT_NE(text.find("Conf file " + InDir("missing.conf") + " not found."), std::string::npos);
}

TEST_F(CLogTest, CsvLayoutThroughTheConfiguration)
{
    Init("LogInRelease 1\nLogOutputColors 0\nCsvFormat 1\n");
    Console();
    mLog->WriteLine("gui", eLogError, "a \"b\"");
    // The message is put in quotes and each quote inside it is doubled, so a "b" becomes "a
    // ""b""".
    EXPECT_TRUE(std::regex_match(Console(), std::regex(R"(\d+,\d+,gui,error,"a ""b"""\n)")));
}

TEST_F(CLogTest, SetCategoryLevel)
{
    Init("LogInRelease 1\n");
    Console();
    mLog->SetCategoryLevel("midi", eLogDebug);
    EXPECT_EQ(Console(), "[LOG] Setting category midi to level debug\n");
    EXPECT_TRUE(mLog->IsEnabled("midi", eLogDebug));
    // The level is a threshold: at assert, even except is too low to pass.
    mLog->SetCategoryLevel("midi", eLogAssert);
    EXPECT_FALSE(mLog->IsEnabled("midi", eLogExcept));
}

TEST_F(CLogTest, ListenerGetsEveryLine)
{
    CollectingOutput output;
    mLog->SetOutput(&output);
    Init("LogInRelease 1\n");
    mLog->WriteLine("gui", eLogWarning, "seen");
    // Detached here because the output is a local object and goes away before the fixture's logger
    // does.
    mLog->SetOutput(nullptr);
    mLog->WriteLine("gui", eLogWarning, "unseen");
    const std::vector<std::string> lines = output.Take();
    // Init ran with the output attached, yet its echo of the settings is not among the lines
    // received.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("| seen\n"), std::string::npos);
}

// An output in the middle of a line when it is detached: the detaching thread returns only
// after that line left the output, so the output may be destroyed right afterwards.
TEST_F(CLogTest, DetachingWaitsForALineInsideTheOutput)
{
    // Holds the writing thread inside ReceiveLine until the test lets it go, and notes on the way
    // out whether the detaching call had already returned.
    class HoldingOutput : public CLog::Output
    {
    public:
        void ReceiveLine(const std::string&) override
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mEntered = true;
            mChanged.notify_all();
            // Waiting gives up the mutex, so the test can set mGo meanwhile. The condition guards
            // against waking too early.
            mChanged.wait(lock, [this] { return mGo; });
            mDetachedWhileInside = mDetached.load();
        }
        std::mutex mMutex;
        std::condition_variable mChanged;
        bool mEntered = false;
        bool mGo = false;
        // Atomic because the detaching thread sets it without taking mMutex.
        std::atomic<bool> mDetached{false};
        // Starts as true, so the test also fails if the line never gets through the output.
        bool mDetachedWhileInside = true;
    };
    Init("LogInRelease 1\n");
    // Both ways to detach are tried: attaching null and releasing the output by its address.
    for (const bool release : {false, true})
    {
        HoldingOutput output;
        LogOutputChange::Attach(*mLog, &output);
        std::thread writer([&] { mLog->WriteLine("gui", eLogWarning, "held"); });
        {
            std::unique_lock<std::mutex> lock(output.mMutex);
            // The detaching may start only when the writer is inside. Otherwise it could finish
            // before the line arrives and prove nothing.
            output.mChanged.wait(lock, [&] { return output.mEntered; });
        }
        std::thread detacher([&] {
            if (release)
                EXPECT_TRUE(LogOutputChange::Release(*mLog, &output));
            else
                LogOutputChange::Attach(*mLog, nullptr);
            output.mDetached = true;
        });
        // A detach that does not wait returns within this time; one that waits cannot.
        for (int i = 0; i < 200 && !output.mDetached.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        {
            // Set under the mutex, so the change cannot fall between the writer's look at mGo and
            // its going to sleep.
            std::lock_guard<std::mutex> lock(output.mMutex);
            output.mGo = true;
        }
        output.mChanged.notify_all();
        // Both threads use the output, so they are joined before it goes out of scope and before
        // its result is read.
        writer.join();
        detacher.join();
        EXPECT_FALSE(output.mDetachedWhileInside) << "release " << release;
        EXPECT_EQ(mLog->GetOutput(), nullptr);
    }
}

// Releasing clears the output only while it is still the one released.
TEST_F(CLogTest, ReleaseOutputLeavesALaterOutputAttached)
{
    CollectingOutput first;
    CollectingOutput second;
    Init("LogInRelease 1\n");
    struct Case
    {
        CLog::Output* mCurrent;
        CLog::Output* mReleased;
        bool mAnswer;
        CLog::Output* mAfter;
    };
    // Releasing succeeds only for the output that is attached at that moment. Releasing null is
    // refused too and leaves the attached one in place.
    const Case cases[] = {
        {&second, &first, false, &second},
        {&second, &second, true, nullptr},
        {nullptr, &first, false, nullptr},
        {&first, nullptr, false, &first},
    };
    for (const Case& c : cases)
    {
        LogOutputChange::Attach(*mLog, c.mCurrent);
        EXPECT_EQ(LogOutputChange::Release(*mLog, c.mReleased), c.mAnswer);
        EXPECT_EQ(mLog->GetOutput(), c.mAfter);
    }
    // Repeats the first case with a real line, to show that the later output still receives and
    // the released one does not.
    LogOutputChange::Attach(*mLog, &second);
    LogOutputChange::Release(*mLog, &first);
    mLog->WriteLine("gui", eLogWarning, "still");
    EXPECT_EQ(second.Take().size(), 1u);
    EXPECT_TRUE(first.Take().empty());
    mLog->SetOutput(nullptr);
}

TEST_F(CLogTest, LongCategoryNamesAndAFullTable)
{
    Init("LogInRelease 1\n");
    // Longer than the part of a name the table keeps, so that shorter spellings can be tried
    // against it.
    const std::string longName(80, 'l');
    mLog->SetCategoryLevel(longName, eLogDebug);
    EXPECT_TRUE(mLog->IsEnabled(longName, eLogDebug));
    // Names are told apart on their first kCategoryNameLength characters.
    EXPECT_TRUE(mLog->IsEnabled(std::string(CLog::kCategoryNameLength, 'l'), eLogDebug));
    // One character less makes another name, which gets the default level warning and so refuses
    // debug.
    EXPECT_FALSE(mLog->IsEnabled(std::string(CLog::kCategoryNameLength - 1, 'l'), eLogDebug));

    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(mLog->IsEnabled("c" + std::to_string(i), eLogWarning), true);
    // 300 names are more than the table takes. It stops growing at its capacity, and the calls
    // above still got an answer for each name.
    EXPECT_EQ(mLog->GetCategoryLevels().size(), CLog::kCategoryCapacity);
    // Beyond the table a category answers at the default level.
    EXPECT_FALSE(mLog->IsEnabled("c299", eLogNotice));
    EXPECT_TRUE(mLog->IsEnabled("c299", eLogWarning));
}

TEST_F(CLogTest, ManyThreadsAddCategoriesAndWrite)
{
    Init("ExtendedFilename 0\nOutputFile " + InDir("threads.txt") + "\nshared debug\n");
    constexpr int kThreads = 8;
    constexpr int kLines = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [this, t]
            {
                for (int i = 0; i < kLines; ++i)
                {
                    // 20 names for each thread, used by no other, and below ten names that all
                    // threads race to add.
                    const std::string own = "t" + std::to_string(t) + "_" + std::to_string(i % 20);
                    const std::string common = "common" + std::to_string(i % 10);
                    EXPECT_TRUE(mLog->IsEnabled(own, eLogError));
                    EXPECT_FALSE(mLog->IsEnabled(common, eLogInfo));
                    // Changes the level between debug and info while the others log. Both let info
                    // through, so each thread writes all of its 400 lines.
                    if (i % 50 == 0)
                        mLog->SetCategoryLevel("shared", (i / 50) % 2 == 0 ? eLogDebug : eLogInfo);
                    if (mLog->IsEnabled("shared", eLogInfo))
                        mLog->WriteLine("shared", eLogInfo, "line " + std::to_string(t));
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    mLog->WriteLine("shared", eLogError, "last"); // drains anything still queued
    // A first use that met a busy table is added by a later call.
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < 20; ++i)
            mLog->IsEnabled("t" + std::to_string(t) + "_" + std::to_string(i), eLogError);
    for (int i = 0; i < 10; ++i)
        mLog->IsEnabled("common" + std::to_string(i), eLogError);

    const std::map<std::string, int> categories = mLog->GetCategoryLevels();
    // One for shared, 8 * 20 of the threads' own and 10 common ones make 171; a name added twice
    // or lost would change the sum.
    EXPECT_EQ(categories.size(), 1u + kThreads * 20 + 10);
    for (const auto& [name, level] : categories)
    {
        if (name != "shared")
        {
            // The level of shared depends on which thread set it last, so it is left out of this
            // comparison.
            EXPECT_EQ(level, eLogWarning) << name;
        }
    }

    // Every line is either in the file or counted as dropped.
    std::size_t written = 0;
    std::size_t dropped = 0;
    for (const std::string& line : Lines(ReadAll(InDir("threads.txt"))))
    {
        if (line.find("| line ") != std::string::npos)
            ++written;
        const std::size_t at = line.find("[LOG] ");
        // The changes of level write lines with [LOG] too, so the second text is needed to tell a
        // report of dropped lines apart.
        if (at != std::string::npos && line.find(" log lines dropped") != std::string::npos)
            dropped += std::stoul(line.substr(at + 6));
    }
    // 8 * 400 = 3200 lines in all. How many are dropped varies with the timing, but the sum may
    // not.
    EXPECT_EQ(written + dropped, static_cast<std::size_t>(kThreads * kLines));
}

TEST_F(CLogTest, IsEnabledNeverAllocates)
{
    if (!::Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitiser builds";
    Init("LogInRelease 1\ngui debug\n");
    // Built before the counting begins, because a string of this length allocates memory itself.
    const std::string longName(100, 'n');
    ::Talvesk::Test::ScopedAllocationCheck check;
    bool any = false;
    any |= mLog->IsEnabled("gui", eLogDebug);   // configured
    any |= mLog->IsEnabled("fresh", eLogDebug); // added on first use
    any |= mLog->IsEnabled("fresh", eLogError);
    any |= mLog->IsEnabled(longName, eLogInfo);
    // A logger that was off would answer false each time, so this shows that the calls really
    // looked up their categories.
    EXPECT_TRUE(any);
    EXPECT_EQ(check.Count(), 0u);
}

TEST_F(CLogTest, ResetReturnsToAFreshLogger)
{
    CollectingOutput output;
    mLog->SetOutput(&output);
    Init("LogInRelease 1\nOutputFile " + InDir("r.txt") + "\ngui debug\n");
    mLog->Reset();
    EXPECT_FALSE(mLog->IsEnabled("gui", eLogAssert));
    EXPECT_TRUE(mLog->GetLogFileName().empty());
    EXPECT_EQ(mLog->GetOutput(), nullptr);
    Init("LogInRelease 1\n");
    // The level debug from before the reset is gone, so gui is back at the default.
    EXPECT_FALSE(mLog->IsEnabled("gui", eLogDebug));
}

// The process logger survives Kill: threads that still log find a valid, switched-off logger.
TEST(ProcessLogTest, LoggingAcrossKillIsSafe)
{
    ::Talvesk::Test::TempDir dir;
    const std::string conf =
        dir.WriteFile("log.conf", "ExtendedFilename 0\nOutputFile " + (dir.Path() / "p.txt").string() +
                                      "\nworker debug\n")
            .string();
    // Tells the logging threads to end. It is set before they are joined, as their loops run until
    // then.
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&stop, t] {
            int i = 0;
            while (!stop.load())
                TLOG("worker", eLogDebug, "tick " << t << " " << i++);
        });
    for (int round = 0; round < 20; ++round)
    {
        {
            // The block ends the lock before Kill is called, so the mutex is not held across it.
            CLog& log = CLog::Get();
            std::lock_guard<std::mutex> lock(log.GetMutex());
            log.Init(conf, {}, true);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        CSingleton<CLog>::Kill();
    }
    stop.store(true);
    for (std::thread& thread : threads)
        thread.join();
    // After Kill the object is still there but answers no to even the highest level, which is what
    // the threads met between two rounds.
    EXPECT_TRUE(CSingleton<CLog>::Exists());
    EXPECT_FALSE(CLog::Get().IsEnabled("worker", eLogAssert));
    TLOG("worker", eLogError, "after kill");
}

// The process logger's storage goes with its module, its destructor never runs: after Reset it
// must hold no heap memory, even after one drain wrote several long lines that others queued.
TEST(ProcessLogTest, AfterResetTheLoggerHoldsNoLineMemory)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the leak checker sees what an abandoned logger still holds";
#else
    // A console that holds the first line written to it until released.
    class HoldingBuffer : public std::streambuf
    {
    public:
        void Hold()
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mHold = true;
        }
        void WaitUntilHeld()
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mChanged.wait(lock, [this] { return mHolding; });
        }
        void Release()
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mHold = false;
            mChanged.notify_all();
        }

    protected:
        // Throws the text away and, while held, keeps the writing thread inside the stream. The
        // wait releases the mutex so that Release can get in.
        std::streamsize xsputn(const char*, std::streamsize inCount) override
        {
            std::unique_lock<std::mutex> lock(mMutex);
            if (mHold)
            {
                mHolding = true;
                mChanged.notify_all();
                mChanged.wait(lock, [this] { return !mHold; });
            }
            // Reports the full count as written. A smaller one would put the stream into a failed
            // state.
            return inCount;
        }
        // Single characters are swallowed without waiting. not_eof makes the answer a success
        // whatever the character is.
        int overflow(int inChar) override { return traits_type::not_eof(inChar); }

    private:
        std::mutex mMutex;
        std::condition_variable mChanged;
        bool mHold = false;
        // Stays set once a writer was caught, so WaitUntilHeld returns at once even if the writer
        // came first.
        bool mHolding = false;
    };
    HoldingBuffer buffer;
    std::ostream console(&buffer);
    ::Talvesk::Test::TempDir dir;
    const std::string conf = dir.WriteFile("log.conf", "LogInRelease 1\n").string();

    // Raw storage and placement new allow the memory to be given back later without running the
    // destructor.
    void* storage = ::operator new(sizeof(CLog), std::align_val_t{alignof(CLog)});
    CLog* log = new (storage) CLog(console);
    {
        std::lock_guard<std::mutex> lock(log->GetMutex());
        log->Init(conf, {}, true);
    }
    // Turned on after Init, which writes to this console itself and would block the test's own
    // thread.
    buffer.Hold();
    std::thread writer([log] { log->WriteLine("gui", eLogWarning, std::string(300, 'a')); });
    // Without this wait, the lines below could come before the writer's and block this thread,
    // which alone can release the console.
    buffer.WaitUntilHeld();
    // Queued while the writer holds the output: its drain writes them one after another.
    for (std::size_t length : {280u, 320u, 260u})
        log->WriteLine("gui", eLogWarning, std::string(length, 'b'));
    buffer.Release();
    writer.join();
    // Follows the join, so no thread is still writing. The storage is then freed without the
    // destructor, and heap memory a member still owned would have no owner left.
    log->Reset();
    ::operator delete(storage, std::align_val_t{alignof(CLog)});
    // The leak checker answers 0 when it finds no unreachable memory, so a line buffer kept past
    // Reset fails here.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}
} // namespace
} // namespace Talvesk
