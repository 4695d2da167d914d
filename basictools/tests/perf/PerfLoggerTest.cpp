/*
 * Tests the performance logger from its settings to its printed output. Settings come from key
 * lookups, with the environment ahead of the config file, and go into a PerfLogger; groups created
 * from it take measures in nanoseconds, and ReportOnce writes what has gathered since the last
 * report. A counter with a budget is reported as a percentage of it, one without as a duration.
 * The report tests pass false to the logger and call ReportOnce themselves; the thread test passes
 * true to get the reporting thread. Groups are released before the logger they came from.
 */
#include "basictools/perf/PerfLogger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testsupport/src/AllocationGuard.h"

namespace Talvesk
{
namespace
{
// Feeds ReadPerfSettings from a map instead of the environment or a file. A missing key becomes
// nullopt and stays distinct from a key with an empty value; complaints are collected and handed
// back only if asked for.
PerfSettings FromKeys(const std::map<std::string, std::string>& inKeys, std::string* outMessages = nullptr)
{
    std::ostringstream messages;
    const PerfSettings settings = ReadPerfSettings(
        [&inKeys](const std::string& inKey) -> std::optional<std::string> {
            const auto found = inKeys.find(inKey);
            return found == inKeys.end() ? std::nullopt : std::optional<std::string>(found->second);
        },
        messages);
    if (outMessages != nullptr)
        *outMessages = messages.str();
    return settings;
}

TEST(PerfSettingsTest, Defaults)
{
    std::string messages;
    const PerfSettings settings = FromKeys({}, &messages);
    EXPECT_FALSE(settings.mEnabled);
    EXPECT_TRUE(settings.mColours);
    EXPECT_TRUE(settings.mHistogramCounter.empty());
    EXPECT_EQ(settings.mHistogram.mBars, 10);
    EXPECT_EQ(settings.mHistogram.mHeight, 4);
    EXPECT_TRUE(messages.empty());

    EXPECT_TRUE(FromKeys({{"PERF_LOGGER", "1"}}).mEnabled);
    EXPECT_FALSE(FromKeys({{"PERF_LOGGER", "1 "}}).mEnabled);
    EXPECT_FALSE(FromKeys({{"PERF_LOGGER", "true"}}).mEnabled);
    EXPECT_FALSE(FromKeys({{"PERF_LOGGER_COLOR", "0"}}).mColours);
    // Colours work the other way round from the logger switch: they are on by default, and the
    // word no does not count as 0.
    EXPECT_TRUE(FromKeys({{"PERF_LOGGER_COLOR", "no"}}).mColours);
    // Without a histogram counter nothing else is read.
    EXPECT_EQ(FromKeys({{"PERF_HISTO_NB_BARS", "50"}}).mHistogram.mBars, 10);
}

TEST(PerfSettingsTest, HistogramBounds)
{
    // One pair of bounds with the settings expected from it. Ratios are fractions, so 10% becomes
    // 0.1, and durations are nanoseconds, so 1.5us becomes 1500 and 2ms becomes 2000000.
    struct Case
    {
        const char* mName;
        std::map<std::string, std::string> mKeys;
        const char* mMessages;
        float mRatioMin;
        float mRatioMax;
        int64_t mDurationMin;
        int64_t mDurationMax;
    };
    // A bad bound does not undo a good one. With 1h and 5ms the minimum stays 0 and the maximum
    // still becomes 5000000; with 1ms and 1e10s the minimum is taken, while 1e19 ns exceeds an
    // int64_t and the maximum keeps its default of 1000000. If the maximum is missing altogether,
    // the minimum is not taken either.
    const Case cases[] = {
        {"percent", {{"PERF_HISTO_MIN", "10%"}, {"PERF_HISTO_MAX", "150%"}}, "", 0.1f, 1.5f, 0, 1000000},
        {"mixed units",
         {{"PERF_HISTO_MIN", "10%"}, {"PERF_HISTO_MAX", "2ms"}},
         "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have the same unit.\n",
         0.1f, 1.0f, 0, 1000000},
        {"durations", {{"PERF_HISTO_MIN", "1.5us"}, {"PERF_HISTO_MAX", "2ms"}}, "", 0.0f, 100.0f,
         1500, 2000000},
        {"seconds and ns", {{"PERF_HISTO_MIN", "7ns"}, {"PERF_HISTO_MAX", "1s"}}, "", 0.0f, 100.0f,
         7, 1000000000},
        {"unknown unit",
         {{"PERF_HISTO_MIN", "1h"}, {"PERF_HISTO_MAX", "5ms"}},
         "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have one of these units: %, ns, "
         "us, ms, s.\n",
         0.0f, 100.0f, 0, 5000000},
        {"too big",
         {{"PERF_HISTO_MIN", "1ms"}, {"PERF_HISTO_MAX", "1e10s"}},
         "PerfLogger error: 1e+10s is too big for a measure duration.\n", 0.0f, 100.0f, 1000000,
         1000000},
        {"missing maximum",
         {{"PERF_HISTO_MIN", "1ms"}},
         "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX are required if PERF_HISTO is not "
         "empty.\n",
         0.0f, 1.0f, 0, 1000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        std::map<std::string, std::string> keys = c.mKeys;
        keys["PERF_HISTO"] = "mix";
        std::string messages;
        const PerfSettings settings = FromKeys(keys, &messages);
        EXPECT_EQ(settings.mHistogramCounter, "mix");
        EXPECT_EQ(messages, c.mMessages);
        EXPECT_FLOAT_EQ(settings.mHistogram.mRatioMin, c.mRatioMin);
        EXPECT_FLOAT_EQ(settings.mHistogram.mRatioMax, c.mRatioMax);
        EXPECT_EQ(settings.mHistogram.mDurationMin, c.mDurationMin);
        EXPECT_EQ(settings.mHistogram.mDurationMax, c.mDurationMax);
    }
}

TEST(PerfSettingsTest, BarsHeightAndCharsetAreBounded)
{
    // Both bounds are valid here, as a missing one would write a message and spoil the cases that
    // expect none.
    const std::map<std::string, std::string> base = {
        {"PERF_HISTO", "mix"}, {"PERF_HISTO_MIN", "0us"}, {"PERF_HISTO_MAX", "10us"}};
    struct Case
    {
        const char* mKey;
        const char* mValue;
        int32_t mBars;
        int32_t mHeight;
        EPerfCharset mCharset;
        bool mMessage;
    };
    // Bars are held to 1 to 20, so 50 becomes 20 and -3 becomes 1, and a height of 0 becomes 1.
    // Each correction writes a message, whereas an empty value quietly keeps the default of 10
    // bars. An unknown charset falls back to FillBlock, with a message.
    const Case cases[] = {
        {"PERF_HISTO_NB_BARS", "20", 20, 4, EPerfCharset::FillBlock, false},
        {"PERF_HISTO_NB_BARS", "50", 20, 4, EPerfCharset::FillBlock, true},
        {"PERF_HISTO_NB_BARS", "-3", 1, 4, EPerfCharset::FillBlock, true},
        {"PERF_HISTO_NB_BARS", "", 10, 4, EPerfCharset::FillBlock, false},
        {"PERF_HISTO_HEIGHT", "0", 10, 1, EPerfCharset::FillBlock, true},
        {"PERF_HISTO_HEIGHT", "7", 10, 7, EPerfCharset::FillBlock, false},
        {"PERF_HISTO_CHARSET", "Shaded", 10, 4, EPerfCharset::Shaded, false},
        {"PERF_HISTO_CHARSET", "Ascii", 10, 4, EPerfCharset::Ascii, false},
        {"PERF_HISTO_CHARSET", "Braille", 10, 4, EPerfCharset::FillBlock, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mKey << "=" << c.mValue);
        std::map<std::string, std::string> keys = base;
        keys[c.mKey] = c.mValue;
        std::string messages;
        const PerfSettings settings = FromKeys(keys, &messages);
        EXPECT_EQ(settings.mHistogram.mBars, c.mBars);
        EXPECT_EQ(settings.mHistogram.mHeight, c.mHeight);
        EXPECT_EQ(settings.mHistogram.mCharset, c.mCharset);
        EXPECT_EQ(!messages.empty(), c.mMessage) << messages;
    }
}

TEST(PerfSettingsTest, EnvironmentWinsOverTheFile)
{
    setenv("PERF_LOGGER", "1", 1);
    std::ostringstream messages;
    const PerfSettings settings = ReadPerfSettingsFrom({{"PERF_LOGGER", "0"}}, messages);
    // Removed right after the read: the variable belongs to the whole process, and the two reads
    // below must see only the map.
    unsetenv("PERF_LOGGER");
    EXPECT_TRUE(settings.mEnabled);
    EXPECT_FALSE(ReadPerfSettingsFrom({{"PERF_LOGGER", "0"}}, messages).mEnabled);
    EXPECT_TRUE(ReadPerfSettingsFrom({{"PERF_LOGGER", "1"}}, messages).mEnabled);
}

TEST(PerfConfigFileTest, Syntax)
{
    // Covers about one rule per line: # and / begin a comment, even right after a value; the first
    // word must start with PERF_, so the gui line is skipped; a later line replaces an earlier
    // one, so PERF_LOGGER ends as 1; quotes keep blanks, text after the closing quote is dropped,
    // and a missing closing quote takes the rest of the line.
    std::istringstream in("# PERF_LOGGER 1\n"
                          "PERF_LOGGER 0\n"
                          "PERF_LOGGER\t 1 # switched on\n"
                          "// PERF_HISTO x\n"
                          "gui debug PERF_HISTO y\n"
                          "PERF_HISTO \"mix stage\" trailing\n"
                          "PERF_HISTO_MIN 10%/comment\n"
                          "PERF_HISTO_MAX \"unterminated\n"
                          "PERF_ 5\n");
    const std::map<std::string, std::string> values = ReadPerfConfigFile(in);
    EXPECT_EQ(values, (std::map<std::string, std::string>{{"PERF_LOGGER", "1"},
                                                          {"PERF_HISTO", "mix stage"},
                                                          {"PERF_HISTO_MIN", "10%"},
                                                          {"PERF_HISTO_MAX", "unterminated"},
                                                          {"PERF_", "5"}}));
}

PerfSettings Enabled(bool inColours = true)
{
    PerfSettings settings;
    settings.mEnabled = true;
    settings.mColours = inColours;
    return settings;
}

TEST(PerfReportTest, RatioCounter)
{
    PerfLogger logger(Enabled(), false);
    auto group = logger.CreateGroup({"mix", "longer name"});
    // The budget makes counter 0 a ratio: 500, 800 and 1200 over 1000 give 50%, 80% and 120%, an
    // average of 83.3% and one value above 100%. The name is padded to the 11 characters of the
    // longest name in the group, even though that counter has no measures and gets no line.
    group->SetBudget(0, 1000);
    for (int64_t value : {500, 800, 1200})
        group->AddMeasure(0, value);
    std::ostringstream out;
    EXPECT_TRUE(logger.ReportOnce(out));
    EXPECT_EQ(out.str(), "\x1b[1;31mmix        \x1b[0m| Avg: 83.3%, Min: 50.0%, Max: \x1b[1;31m120.0"
                         "\x1b[0m%. >100%: 1, N: 3.\n\n");

    // The next report shows the buffer filled since, here nothing.
    std::ostringstream empty;
    EXPECT_FALSE(logger.ReportOnce(empty));
    EXPECT_EQ(empty.str(), "");

    // Each value is a single measure against the budget of 1000: 45% is shown in yellow, 15% in
    // green and 5% without colour. An empty colour means that the line starts with the name
    // itself.
    const std::pair<int64_t, const char*> colours[] = {
        {450, "\x1b[1;33m"}, {150, "\x1b[1;32m"}, {50, ""}};
    for (const auto& [value, colour] : colours)
    {
        group->AddMeasure(0, value);
        std::ostringstream line;
        logger.ReportOnce(line);
        EXPECT_EQ(line.str().rfind(std::string(colour) + "mix", 0), 0u) << line.str();
    }
}

TEST(PerfReportTest, DurationCounterInTheDisplayUnit)
{
    PerfLogger logger(Enabled(false), false);
    auto group = logger.CreateGroup({"stage", "x"});
    group->AddMeasure(0, 1500);
    group->AddMeasure(0, 2600);
    std::ostringstream out;
    logger.ReportOnce(out);
    // Durations are cut, not rounded: 1500 prints as 1us and 2600 as 2us, and the average of 2050
    // as 2us.
    EXPECT_EQ(out.str(), "stage| Avg: 2us, Min: 1us, Max: 2us, N: 2.\n\n");

    group->SetDisplayUnit(EPerfUnit::Nanoseconds);
    group->AddMeasure(1, 1500);
    std::ostringstream ns;
    logger.ReportOnce(ns);
    EXPECT_EQ(ns.str(), "x    | Avg: 1500ns, Min: 1500ns, Max: 1500ns, N: 1.\n\n");
}

TEST(PerfReportTest, BudgetChangeResetsTheCounter)
{
    PerfLogger logger(Enabled(false), false);
    auto group = logger.CreateGroup({"c"});
    group->AddMeasure(0, 5000);
    // Measures taken as durations make no sense as ratios, so setting a budget drops the first
    // 5000; the second one alone gives 50% of 10000 and N: 1.
    group->SetBudget(0, 10000);
    group->AddMeasure(0, 5000);
    std::ostringstream out;
    logger.ReportOnce(out);
    EXPECT_EQ(out.str(), "c| Avg: 50.0%, Min: 50.0%, Max: 50.0%. >100%: 0, N: 1.\n\n");
}

TEST(PerfReportTest, DisabledGroupsRecordNothing)
{
    PerfLogger logger(PerfSettings{}, false);
    auto group = logger.CreateGroup({"c"});
    group->AddMeasure(0, 5000);
    group->AddMeasure(7, 5000); // out of range: ignored
    std::ostringstream out;
    EXPECT_FALSE(logger.ReportOnce(out));
}

TEST(PerfReportTest, DestroyedGroupsLeaveTheReport)
{
    PerfLogger logger(Enabled(false), false);
    auto kept = logger.CreateGroup({"kept"});
    auto gone = logger.CreateGroup({"gone"});
    kept->AddMeasure(0, 1000);
    gone->AddMeasure(0, 1000);
    gone.reset();
    std::ostringstream out;
    logger.ReportOnce(out);
    EXPECT_EQ(out.str(), "kept| Avg: 1us, Min: 1us, Max: 1us, N: 1.\n\n");
}

TEST(PerfReportTest, StartAndStopMeasureWithTheCalibratedClock)
{
    PerfLogger logger(Enabled(false), false);
    auto group = logger.CreateGroup({"c"});
    EXPECT_GT(group->GetMicrosecondsPerTick(), 0.0);
    group->Stop(0); // never started: nothing
    group->Start(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    group->Stop(0);
    std::ostringstream out;
    logger.ReportOnce(out);
    EXPECT_NE(out.str().find("N: 1."), std::string::npos) << out.str();
}

// Settings with a duration histogram for the counter named h; inMin and inMax are in nanoseconds.
PerfSettings WithHistogram(int32_t inBars, int64_t inMin, int64_t inMax)
{
    PerfSettings settings = Enabled(false);
    settings.mHistogramCounter = "h";
    settings.mHistogram.mBars = inBars;
    settings.mHistogram.mDurationMin = inMin;
    settings.mHistogram.mDurationMax = inMax;
    return settings;
}

TEST(PerfReportTest, MeasuringNeverAllocates)
{
    if (!::Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitiser builds";
    PerfLogger logger(WithHistogram(10, 0, 1000), false);
    auto group = logger.CreateGroup({"h", "r"});
    // The group and its budget are set up before the check begins, so that only measuring is
    // counted. Counter h goes through the histogram path, r through the ratio path.
    group->SetBudget(1, 1000);
    ::Talvesk::Test::ScopedAllocationCheck check;
    for (int i = 0; i < 100; ++i)
    {
        group->Start(0);
        group->Stop(0);
        group->AddMeasure(1, i * 20);
    }
    EXPECT_EQ(check.Count(), 0u);
}

TEST(PerfHistogramTest, Buckets)
{
    // Ten bars from 100 to 1100 are 100 wide each. The lower edge belongs to a bar and the upper
    // edge to the next: 199 falls in bar 0, 200 in bar 1, 1099 in bar 9, and 1100 counts as
    // overflow.
    PerfLogger logger(WithHistogram(10, 100, 1100), false);
    auto group = logger.CreateGroup({"other", "h"});
    ASSERT_TRUE(group->IsHistogramOn());
    const std::pair<int64_t, int> cases[] = {
        {99, PerfMeasureGroup::kUnderflowBucket}, {100, 0}, {199, 0}, {200, 1}, {1099, 9},
        {1100, PerfMeasureGroup::kOverflowBucket}, {INT64_MAX, PerfMeasureGroup::kOverflowBucket},
    };
    for (const auto& [value, bucket] : cases)
    {
        const int32_t before = group->GetHistogramCount(bucket);
        group->AddMeasure(1, value);
        EXPECT_EQ(group->GetHistogramCount(bucket), before + 1) << value;
    }
    group->AddMeasure(0, 150); // not the histogram counter
    EXPECT_EQ(group->GetHistogramCount(0), 2);
}

TEST(PerfHistogramTest, OutsideSettingsStayInsideTheArray)
{
    // Settings built in code do not pass through ReadPerfSettings, so the logger has to correct
    // them: bars end up between 1 and 20, and equal or swapped bounds must come out with the
    // minimum below the maximum, or a bar would have no width.
    const std::pair<PerfSettings, int32_t> cases[] = {
        {WithHistogram(50, 0, 1000), 20}, {WithHistogram(0, 0, 1000), 1}, {WithHistogram(10, 500, 500), 10},
        {WithHistogram(10, 900, 100), 10}};
    for (const auto& [settings, bars] : cases)
    {
        PerfLogger logger(settings, false);
        auto group = logger.CreateGroup({"h"});
        EXPECT_EQ(group->GetHistogramSettings().mBars, bars);
        EXPECT_LT(group->GetHistogramSettings().mDurationMin, group->GetHistogramSettings().mDurationMax);
        for (int64_t value : {int64_t{0}, int64_t{499}, int64_t{500}, int64_t{999}, INT64_MAX})
            group->AddMeasure(0, value);
        int32_t total = 0;
        // The loop includes the underflow and overflow buckets, so a total of 5 shows that each
        // measure landed somewhere inside the array.
        for (int b = 0; b < PerfMeasureGroup::kBuckets; ++b)
            total += group->GetHistogramCount(b);
        EXPECT_EQ(total, 5);
        std::ostringstream out;
        logger.ReportOnce(out);
        EXPECT_NE(out.str().find("h:\n"), std::string::npos);
    }
}

TEST(PerfHistogramTest, RatioBuckets)
{
    PerfSettings settings = Enabled(false);
    settings.mHistogramCounter = "r";
    settings.mHistogram.mRatioMin = 0.0f;
    settings.mHistogram.mRatioMax = 1.0f;
    PerfLogger logger(settings, false);
    auto group = logger.CreateGroup({"r"});
    group->SetBudget(0, 1000);
    // With the default ten bars, each is worth 10%: 250 of 1000 is 25% and lands in bar 2. The
    // maximum itself is outside the range, so 100% is overflow.
    group->AddMeasure(0, 1000); // exactly the maximum
    group->AddMeasure(0, 250);
    EXPECT_EQ(group->GetHistogramCount(PerfMeasureGroup::kOverflowBucket), 1);
    EXPECT_EQ(group->GetHistogramCount(2), 1);
}

TEST(PerfHistogramTest, Rendering)
{
    PerfHistogramSettings settings;
    settings.mBars = 2;
    settings.mHeight = 2;
    settings.mDurationMin = 0;
    settings.mDurationMax = 2000;
    settings.mCharset = EPerfCharset::Ascii;
    int32_t counts[PerfMeasureGroup::kBuckets] = {};
    // The tallest bar fills the height: with counts 2 and 1 over two rows, a row is worth 1, so
    // bar 0 covers both rows and bar 1 the lower one. The labels 0, 1 and 2 are the bar edges,
    // converted from nanoseconds to microseconds.
    counts[0] = 2;
    counts[1] = 1;
    std::ostringstream out;
    WritePerfHistogram(out, "h", counts, settings, false, EPerfUnit::Microseconds);
    EXPECT_EQ(out.str(), "h:\n"
                         "  2|  |    |\n"
                         "   |  | |  |\n"
                         "us | 0 1 2 |\n");

    // A partial row takes a glyph in proportion; ratios are labelled in whole percent.
    settings.mRatioMin = 0.0f;
    settings.mRatioMax = 1.0f;
    int32_t partial[PerfMeasureGroup::kBuckets] = {};
    // A row is now worth 2. The count of 3 fills the lower row and half of the upper one, which is
    // drawn with : instead of |.
    partial[0] = 4;
    partial[1] = 3;
    std::ostringstream ratio;
    WritePerfHistogram(ratio, "", partial, settings, true, EPerfUnit::Microseconds);
    EXPECT_EQ(ratio.str(), " 4|    ||| :::    |\n"
                           "  |    ||| |||    |\n"
                           "% |   0   50 100  |\n");

    const int32_t none[PerfMeasureGroup::kBuckets] = {};
    std::ostringstream nothing;
    WritePerfHistogram(nothing, "h", none, settings, false, EPerfUnit::Microseconds);
    EXPECT_EQ(nothing.str(), "");
}

// Threads of this process that carry inName (Linux keeps one entry per thread).
int CountThreadsNamed(const std::string& inName)
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        // The file holds the name of one thread. If the thread ends after it was listed, the read
        // fails and it is not counted.
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == inName)
            ++count;
    }
    return count;
}

// The reporter sleeps a whole report period (2 s) between reports; stopping must wake it rather
// than wait the period out, and must not return before the thread has ended.
TEST(PerfLoggerTest, ReportingThreadStopsPromptly)
{
    ASSERT_EQ(CountThreadsNamed("PerfLogger"), 0);
    // The thread starts after this, so a stop that waited a period out ends 2 s after it at
    // the earliest, however the threads are scheduled.
    const auto created = std::chrono::steady_clock::now();
    auto logger = std::make_unique<PerfLogger>(Enabled(false), true);
    auto group = logger->CreateGroup({"c"});
    group->AddMeasure(0, 1000);
    // The thread runs and has gone to sleep after its first report.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (CountThreadsNamed("PerfLogger") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(CountThreadsNamed("PerfLogger"), 1) << "hang guard: the thread never started";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    group.reset();
    logger.reset();
    const auto took = std::chrono::steady_clock::now() - created;
    EXPECT_LT(took, std::chrono::milliseconds(2000)) << "the stop waited the period out";
    // A joined thread can stay listed for a moment: the kernel wakes the joiner before it
    // removes the task. A thread that outlived the stop would still be in its 2 s sleep.
    const auto listedUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (CountThreadsNamed("PerfLogger") != 0 && std::chrono::steady_clock::now() < listedUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(CountThreadsNamed("PerfLogger"), 0) << "the thread outlived its logger";
}

TEST(PerfLoggerTest, ProcessLoggerLivesWithItsGroups)
{
    ASSERT_FALSE(CSingleton<PerfLogger>::Exists());
    {
        PerfLogger::Ref ref;
        auto group = ref->CreateGroup({"c"});
        // The group holds the second reference, so the process logger lives until both the group
        // and ref are gone.
        EXPECT_EQ(PerfLogger::GetRefCount(), 2);
    }
    EXPECT_FALSE(CSingleton<PerfLogger>::Exists());
}
} // namespace
} // namespace Talvesk
