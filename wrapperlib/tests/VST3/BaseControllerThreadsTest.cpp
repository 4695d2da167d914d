// The controller core with its own message thread (a host without a run loop): host-thread
// calls that read what the message thread writes.
#include "wrapperlib/tests/VST3/BaseControllerTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Talvesk::WrapperLib::Test
{
TEST(BaseControllerThreadsTest, HostReadsSeeTheMessageThreadsWrites)
{
    BaseControllerTestRig rig(false);
    BaseController& controller = rig.Initialize();
    const uint32_t cutoff = rig.Id("Cutoff");

    // Edits from this thread are posted to the message thread; the reads meanwhile must see
    // either the old or a new value, never a torn or racing one (checked by the thread
    // sanitizer build), and the last one the final value.
    double last = -1.0;
    for (int i = 0; i <= 200; ++i)
    {
        controller.SetParamValue(2, cutoff, ParamValue(static_cast<float>(i) / 200.f));
        last = controller.getParamNormalized(cutoff);
        ASSERT_TRUE(std::isfinite(last));
        ASSERT_GE(last, 0.0);
        ASSERT_LE(last, 1.0);
    }
    // The read hops behind the posted edits, so the last read sees the last edit.
    EXPECT_DOUBLE_EQ(last, 1.0);
}
} // namespace Talvesk::WrapperLib::Test
