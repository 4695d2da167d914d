// Every module of the distortion and filter area through 10 s of noise at each supported rate,
// with every parameter at its minimum and at its maximum: no NaN, Inf, denormal or blow-up,
// and no allocation inside the block calls.
#include "processorsdk/tools/dsp/effects/BitCrusher.h"
#include "processorsdk/tools/dsp/effects/MultiDist.h"
#include "processorsdk/tools/dsp/effects/MultiModeFilter.h"
#include "processorsdk/tools/dsp/effects/MultiModeFilterPresetQuenvarFX.h"
#include "processorsdk/tools/dsp/effects/TubeScreamer808.h"
#include "processorsdk/tools/dsp/effects/Waveshaper.h"

#include "processorsdk/tests/support/ModuleSoak.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;

template <typename M>
tb::ModuleSoakKind Subject(const char* inName, uint32_t inNumOutputs, double inMaxPeak)
{
    return {.name = inName,
            .build = [] { return tb::HoldForSoak(std::make_unique<M>()); },
            .numOutputs = inNumOutputs,
            .maxPeak = inMaxPeak,
            .checkedOutputs = 2};
}

const tb::ModuleSoakKind kSubjects[] = {
    Subject<MultiDist>("MultiDist", 4, 1e4),
    Subject<Waveshaper>("Waveshaper", 2, 100.0),
    Subject<TubeScreamer808>("TS808", 2, 1e3),
    Subject<BitCrusher>("BitCrusher", 4, 1e3),
    Subject<MultiModeFilter>("MultiModeFilter", 2, 1e3),
    Subject<MultiModeFilterPresetQuenvarFX>("MultiModeFilterPreset", 2, 1e3),
};

const tb::ModuleSoakRun kRun{.noiseSeeds = {21, 22}};

class FxDistHealth : public ::testing::TestWithParam<tb::SoakCase>
{
};

TEST_P(FxDistHealth, TenSecondsOfNoiseStayHealthy)
{
    tb::ExpectExtremeSoak(kSubjects[GetParam().subject], GetParam(), kRun);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRateBothEnds, FxDistHealth,
    ::testing::ValuesIn(tb::SoakCases(std::size(kSubjects), tb::kEffectSampleRates)),
    [](const ::testing::TestParamInfo<tb::SoakCase>& inInfo)
    { return tb::SoakCaseName(kSubjects[inInfo.param.subject].name, inInfo.param); });
} // namespace
} // namespace Talvesk::dsp
