/*
 * Checks timers that measure the scope they live in and log the time when they are destroyed. The
 * tests therefore put each timer in an inner block and read the captured log only after it.
 * ScopedTimer can also hand its measurement to a recorder, for which FakeRecorder stands in and
 * keeps the reports in memory.
 */
#include "basictools/timing/CTiming.h"
#include "basictools/timing/ScopedTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "testsupport/src/LogCapture.h"

namespace Talvesk
{
namespace
{
using CTimingTest = Test::ProcessLogFixture;

// Makes the switch to microseconds, which is not public in CTiming, reachable for the tests.
class MicroTiming : public CTiming
{
public:
    using CTiming::CTiming;
    void UseMicroseconds() { mMilliseconds = false; }
};

TEST_F(CTimingTest, ShortScopeLogsZeroMilliseconds)
{
    Configure("timing notice\n");
    // Taken before the timer starts, and compared after it has ended, so the difference is an
    // upper bound for the logged time.
    const auto before = std::chrono::steady_clock::now();
    {
        CTiming timing("Read Parameter XML a.xml", eLogNotice, "timing");
    }
    // Whole milliseconds, rounded down: 0 for a scope under 1 ms, and never more than the scope
    // took when the scheduler stretched it.
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - before)
                          .count();
    const std::vector<std::string> messages = Messages();
    // Stops the test here if the count is wrong, since the next lines index the first message.
    ASSERT_EQ(messages.size(), 1u);
    bool matched = false;
    for (int64_t ms = 0; ms <= took; ++ms)
        matched = matched || messages[0] == "Read Parameter XML a.xml : " + std::to_string(ms) + " ms";
    EXPECT_TRUE(matched) << messages[0] << " (the scope took " << took << " ms)";
    EXPECT_EQ(Levels(), std::vector<std::string>{"notice"});
}

TEST_F(CTimingTest, FirstReadingIsTheLoggedOne)
{
    Configure("timing debug\n");
    int32_t first = 0;
    {
        CTiming timing("Load", eLogInfo, "timing");
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        first = timing.GetElapsed();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The first call fixes the value: the 20 ms slept in between appear neither here nor in
        // the message logged at the end of the block.
        EXPECT_EQ(timing.GetElapsed(), first);
    }
    EXPECT_GE(first, 3);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Load : " + std::to_string(first) + " ms"});
}

TEST_F(CTimingTest, MicrosecondsAndDisabledLevels)
{
    // At this level the info timer stays silent and the error timer logs, so one message is
    // expected from two timers.
    Configure("timing warning\n");
    {
        CTiming quiet("Quiet", eLogInfo, "timing");
        MicroTiming micro("Micro", eLogError, "timing");
        micro.UseMicroseconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The 2 ms slept are at least 2000 in the unit now in use.
        EXPECT_GE(micro.GetElapsed(), 2000);
        EXPECT_STREQ(micro.GetUnitName(), "micros");
        EXPECT_STREQ(quiet.GetUnitName(), "ms");
    }
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Micro : ", 0), 0u);
    // The blank and the unit name are seven characters; the number before them varies from run to
    // run.
    EXPECT_EQ(messages[0].substr(messages[0].size() - 7), " micros");
}

class FakeRecorder : public Performance::IMeasureRecorder
{
public:
    void ReportMeasure(const std::string& inName, const std::string& inUnit, double inValue) override
    {
        mReports.push_back({inName, inUnit, inValue});
    }
    struct Report
    {
        std::string mName;
        std::string mUnit;
        double mValue;
    };
    std::vector<Report> mReports;
};

TEST_F(CTimingTest, ScopedTimerReportsAndLogs)
{
    Configure("timing notice\n");
    FakeRecorder recorder;
    {
        // The recorder is passed by pointer and has to outlive the timer, so it is declared
        // outside the block.
        Performance::ScopedTimer timer("BaseController::createView", &recorder, eLogNotice);
    }
    ASSERT_EQ(recorder.mReports.size(), 1u);
    EXPECT_EQ(recorder.mReports[0].mName, "BaseController::createView");
    EXPECT_EQ(recorder.mReports[0].mUnit, "ms");
    EXPECT_EQ(recorder.mReports[0].mValue, 0.0);
    {
        // Without a recorder the time is only logged.
        Performance::ScopedTimer alone("Reload params x", nullptr, eLogNotice);
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>{"BaseController::createView : 0 ms",
                                                    "Reload params x : 0 ms"}));
    EXPECT_EQ(Categories(), (std::vector<std::string>{"timing", "timing"}));
}
} // namespace
} // namespace Talvesk
