#include "jucetalvesklib/src/debug/PerformanceManagersThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "constants/DeveloperToolStatics.h"
#include "jucetalvesklib/src/debug/PerformanceManagerImpl.h"

namespace
{
using namespace Talvesk::JuceTalveskLib;

// Waits (generously) for a condition the thread brings about; liveness, not speed.
template <typename Condition> bool Eventually(Condition inCondition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!inCondition())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            ADD_FAILURE() << "hang guard: the thread did not get there in 60 s";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(PerformanceManagersThreadTest, RunsWhileAnyRecorderExists)
{
    PerformanceManagersThread& thread = GetPerformanceManagersThread();
    EXPECT_FALSE(thread.IsRunning());
    auto first = std::make_unique<PerformanceManagerImpl>();
    auto second = std::make_unique<PerformanceManagerImpl>();
    ASSERT_TRUE(Eventually([&] { return thread.IsRunning(); }));

    EXPECT_FALSE(first->IsLive());
    first->SetRecording(true);
    EXPECT_TRUE(first->IsLive());

    // Both recorders are passed over, and with the period at 0 the periodic call comes on
    // every pass.
    ASSERT_TRUE(Eventually([&] { return second->GetPassCount() >= 3; }));
    first.reset();
    EXPECT_TRUE(thread.IsRunning());
    const uint64_t passes = second->GetPassCount();
    ASSERT_TRUE(Eventually([&] { return second->GetPassCount() > passes; }));

    // The periodic call follows each pass: it lags the pass count by at most the pass under way.
    const uint64_t passesBefore = second->GetPassCount();
    const uint64_t periodic = second->GetPeriodicCallCount();
    const uint64_t passesAfter = second->GetPassCount();
    EXPECT_GE(periodic + 1, passesBefore);
    EXPECT_LE(periodic, passesAfter);
    second.reset();
    EXPECT_FALSE(thread.IsRunning());

    // A new recorder starts it again.
    PerformanceManagerImpl third;
    EXPECT_TRUE(Eventually([&] { return thread.IsRunning(); }));
}

TEST(PerformanceManagersThreadTest, FirstNonZeroRenderRecordsTheFirstPaintOnce)
{
    using namespace Talvesk::DeveloperToolStatics;
    PerformanceManagerImpl recorder;
    recorder.OnRenderStatistics(0, kModuleLoadTimeNs + 5'000'000'000);
    EXPECT_TRUE(recorder.GetNamedValues().empty());
    recorder.OnRenderStatistics(16'000'000, kModuleLoadTimeNs + 2'500'000'000);
    recorder.OnRenderStatistics(16'000'000, kModuleLoadTimeNs + 9'000'000'000);
    const auto values = recorder.GetNamedValues();
    ASSERT_EQ(values.count("First onscreen paint"), 1u);
    EXPECT_FLOAT_EQ(values.at("First onscreen paint").mValue, 2.5f);
    EXPECT_EQ(values.at("First onscreen paint").mUnit, "s");
    // The load stamp was taken before any test ran.
    EXPECT_GE(SecondsSinceModuleLoad(MonotonicNowNs()), 0.0f);
}
} // namespace
