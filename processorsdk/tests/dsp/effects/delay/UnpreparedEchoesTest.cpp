// The echo effects size their lines only once the rate is known; a block before that must not
// touch storage that does not exist yet.
#include "processorsdk/tools/dsp/effects/Delay.h"
#include "processorsdk/tools/dsp/effects/PitchShiftDelay.h"
#include "processorsdk/tools/dsp/effects/SpaceEchoLite.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;

struct Case
{
    const char* name;
    std::function<std::unique_ptr<Module>()> make;
};

TEST(EffectsUnpreparedEchoes, BlocksBeforeAnySetUpGiveFiniteOutputAndASetUpStillWorks)
{
    const Case cases[] = {
        {"Delay", [] { return std::make_unique<Delay>(); }},
        {"PitchShiftDelay", [] { return std::make_unique<PitchShiftDelay>(); }},
        {"SpaceEchoLite", [] { return std::make_unique<SpaceEchoLite>(); }},
    };
    tb::BenchSettings settings;
    settings.blockSize = 64;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Module> module = c.make();
        // Two inputs of loud noise, four blocks, no Initialize.
        const std::vector<float> noise = tb::WhiteNoise(256, 7, 0.9);
        const std::vector<tb::InputChannel> inputs{tb::InputChannel::Audio(noise),
                                                   tb::InputChannel::Audio(noise)};
        tb::EffectBench unprepared(settings);
        const tb::RenderResult before = unprepared.Render(*module, inputs);
        EXPECT_EQ(before.blocks, 4u);
        for (const std::vector<float>& channel : before.outputs)
            for (float x : channel)
                ASSERT_TRUE(std::isfinite(x));

        // The same module set up afterwards renders as usual.
        tb::EffectBench bench(settings);
        bench.Initialize(*module);
        const tb::RenderResult after = bench.Render(*module, inputs);
        ASSERT_EQ(after.outputs.size(), 2u);
        for (const std::vector<float>& channel : after.outputs)
        {
            ASSERT_EQ(channel.size(), 256u);
            for (float x : channel)
                ASSERT_TRUE(std::isfinite(x));
        }
    }
}
} // namespace
} // namespace Talvesk::dsp
