/*
 * Checks a periodic timer against a hand-driven clock, then against the real one. Under the manual
 * clock a tick runs inside Step at its own due time, so order and times are exact. The last test
 * has to pump the message loop until a tick arrives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "jucetalvesklib/src/widgets/Clock.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ::Talvesk::Test::ManualClock;

TEST(ClockTimerTest, ManualStepsTickAtDueTimesAndStopFromInsideTheTick)
{
    ManualClock clock;
    std::vector<double> ticks;
    // Declared before it is filled so that the callback can capture it by reference and stop the
    // timer from inside its own tick.
    std::unique_ptr<ClockTimer> timer;
    timer = std::make_unique<ClockTimer>(
        [&]
        {
            ticks.push_back(clock.GetMilliseconds());
            if (ticks.size() == 3)
                timer->Stop();
        },
        clock);
    timer->Start(10);
    clock.Step(9.0);
    EXPECT_TRUE(ticks.empty());
    // The clock goes from 9 to 35, yet each tick reads its due time, 10, 20 or 30.
    clock.Step(26.0);
    EXPECT_EQ(ticks, (std::vector<double>{10.0, 20.0, 30.0}));
    EXPECT_FALSE(timer->IsRunning());
    clock.Step(100.0);
    EXPECT_EQ(ticks.size(), 3u);

    // A restart takes the new period from now; a period below 1 ms runs at 1 ms.
    timer->Start(0);
    EXPECT_EQ(timer->GetInterval(), 1);
    clock.Step(1.0);
    EXPECT_EQ(ticks.size(), 4u);
    timer.reset();
    EXPECT_EQ(clock.GetRunningCount(), 0u);
}

TEST(ClockTimerTest, TwoTimersInterleaveEarliestFirst)
{
    ManualClock clock;
    std::vector<int> order;
    ClockTimer fast([&] { order.push_back(1); }, clock);
    ClockTimer slow([&] { order.push_back(2); }, clock);
    fast.Start(10);
    slow.Start(25);
    clock.Step(50.0);
    // Due times are 10, 20, 25, 30, 40, 50 and 50; at the tie the timer started first ticks first.
    EXPECT_EQ(order, (std::vector<int>{1, 1, 2, 1, 1, 1, 2}));
}

TEST(ClockTimerTest, SystemClockRunsOnTheMessageLoop)
{
    juce::ScopedJuceInitialiser_GUI juce;
    int ticks = 0;
    ClockTimer timer([&] { ++ticks; });
    timer.Start(5);
    for (int i = 0; i < 200 && ticks == 0; ++i)
        ::Talvesk::Test::PumpMessages(25);
    EXPECT_GT(ticks, 0);
    timer.Stop();
    // Read after Stop, so a tick delivered by the next pump would show.
    const int stopped = ticks;
    ::Talvesk::Test::PumpMessages(30);
    EXPECT_EQ(ticks, stopped);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
