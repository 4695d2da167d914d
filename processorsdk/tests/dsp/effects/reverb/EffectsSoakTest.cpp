// Long-run health of the reverb, plate core, envelope follower, splitter, delay, tape echo and
// stereo pan: at every supported rate, with every parameter (children's included) at its minimum
// and at its maximum, ten seconds of noise come out finite, free of denormals, bounded and not
// growing, and nothing allocates while processing, also when parameters swing between blocks and
// every modulation input is connected.
#include "processorsdk/tests/support/ModuleSoak.h"
#include "processorsdk/tools/dsp/effects/DattorroCore.h"
#include "processorsdk/tools/dsp/effects/EnvFollower.h"
#include "processorsdk/tools/dsp/effects/MultibandSplitter.h"
#include "processorsdk/tools/dsp/effects/StereoPan.h"
#include "testsupport/engine/DelaySection.h"
#include "testsupport/engine/ReverbSection.h"
#include "testsupport/engine/TapeEchoSection.h"
#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;

const tb::ModuleSoakKind kModules[] = {
    {.name = "Reverb",
     .build =
         []
     {
         auto reverb = std::make_unique<Reverb>();
         tb::ApplyReverbSectionSetup(*reverb);
         return tb::HoldForSoak(std::move(reverb));
     }},
    {.name = "PlateCore",
     .build = [] { return tb::HoldForSoak(std::make_unique<DattorroCore>()); }},
    // +24 dB input gain times a fixed gain of 100.
    {.name = "EnvFollower",
     .build = [] { return tb::HoldForSoak(std::make_unique<EnvFollower>()); },
     .numOutputs = 1,
     .maxPeak = 1e4},
    {.name = "Splitter",
     .build = [] { return tb::HoldForSoak(std::make_unique<MultibandSplitter>()); },
     .numOutputs = 6,
     .maxPeak = 10.0},
    {.name = "Delay",
     .build =
         []
     {
         auto delay = std::make_unique<Delay>();
         tb::ApplyDelaySectionSetup(*delay);
         return tb::HoldForSoak(std::move(delay));
     }},
    {.name = "TapeEcho",
     .build =
         []
     {
         auto echo = std::make_unique<SpaceEchoLite>();
         tb::ApplyTapeEchoSectionSetup(*echo);
         return tb::HoldForSoak(std::move(echo));
     }},
    {.name = "StereoPan",
     .build = [] { return tb::HoldForSoak(std::make_unique<StereoPan>()); },
     .maxPeak = 10.0},
};

// Growth is judged once the longest delays (4 s, 8 s to the far side of a ping-pong) have
// brought their echoes: the last second against the loudest one from the fifth on.
const tb::ModuleSoakRun kRun{.noiseSeeds = {31, 32},
                             .tempo = 133.0f,
                             .playing = true,
                             .growth = tb::SoakGrowth{.referenceFrom = 4}};

class EffectsSoak : public ::testing::TestWithParam<tb::SoakCase>
{
};

TEST_P(EffectsSoak, TenSecondsOfNoiseStayHealthy)
{
    tb::ExpectExtremeSoak(kModules[GetParam().subject], GetParam(), kRun);
}

INSTANTIATE_TEST_SUITE_P(
    EffectsB, EffectsSoak,
    ::testing::ValuesIn(tb::SoakCases(std::size(kModules), tb::kEffectSampleRates)),
    [](const ::testing::TestParamInfo<tb::SoakCase>& inInfo)
    { return tb::SoakCaseName(kModules[inInfo.param.subject].name, inInfo.param); });

TEST(EffectsSoakAllocation, ProcessingNeverAllocates)
{
    if (!tb::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    for (const tb::ModuleSoakKind& kind : kModules)
        tb::ExpectSwingingSoak(kind, kind.maxPeak);
}
} // namespace
} // namespace Talvesk::dsp
