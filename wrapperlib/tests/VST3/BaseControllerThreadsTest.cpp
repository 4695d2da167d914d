// The controller core with its own message thread (a host without a run loop): host-thread
// calls that read what the message thread writes.
#include "wrapperlib/tests/VST3/BaseControllerTestRig.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <future>
#include <thread>

namespace Talvesk::WrapperLib::Test
{
TEST(BaseControllerThreadsTest, HostReadsSeeTheMessageThreadsWrites)
{
    BaseControllerTestRig rig(false);
    BaseController& controller = rig.Initialize();
    const uint32_t cutoff = rig.Id("Cutoff");

    // Edits from this thread are posted to the message thread; the reads meanwhile must see
    // either the old or a new value, never a torn or racing one (checked by the thread
    // sanitizer build).
    for (int i = 0; i <= 200; ++i)
    {
        controller.SetParamValue(2, cutoff, ParamValue(static_cast<float>(i) / 200.f));
        const double value = controller.getParamNormalized(cutoff);
        ASSERT_TRUE(std::isfinite(value));
        ASSERT_GE(value, 0.0);
        ASSERT_LE(value, 1.0);
    }
    // Once the posted edits ran, the read gives the last one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (controller.getParamNormalized(cutoff) != 1.0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_DOUBLE_EQ(controller.getParamNormalized(cutoff), 1.0);
}

TEST(BaseControllerThreadsTest, HostReadsDoNotWaitForABusyMessageThread)
{
    BaseControllerTestRig rig(false);
    BaseController& controller = rig.Initialize();
    const uint32_t cutoff = rig.Id("Cutoff");
    const uint32_t resonance = rig.Id("Resonance");

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> busy;
    juce::MessageManager::callAsync(
        [released, &busy]
        {
            busy.set_value();
            released.wait();
        });
    ASSERT_EQ(busy.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);

    // The stored values (the description's defaults) while the thread is held: a read that
    // waited for it would give up and answer 0.0.
    EXPECT_DOUBLE_EQ(controller.getParamNormalized(cutoff), static_cast<double>(0.25f));
    EXPECT_DOUBLE_EQ(controller.getParamNormalized(resonance), 0.0);
    // No host-visible parameter of that id.
    EXPECT_DOUBLE_EQ(controller.getParamNormalized(0xFFFFFFFFu), 0.0);
    release.set_value();
}
} // namespace Talvesk::WrapperLib::Test
