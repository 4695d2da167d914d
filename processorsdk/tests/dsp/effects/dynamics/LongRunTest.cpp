// Ten seconds of noise and a second of silence through every module of this group, at every
// sample rate, with every parameter at its minimum and at its maximum: no NaN, no infinity, no
// denormals, no runaway level and no allocation while processing.
#include "processorsdk/tools/dsp/effects/Compressor.h"
#include "processorsdk/tools/dsp/effects/CompressorUpDown.h"
#include "processorsdk/tools/dsp/effects/MultibandCompressor.h"
#include "processorsdk/tools/dsp/effects/OctaverDelay.h"
#include "processorsdk/tools/dsp/effects/PitchShiftDelay.h"
#include "processorsdk/tools/dsp/effects/Wavefolder.h"

#include "processorsdk/tests/support/ModuleSoak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;

// Built with the ranges their owners retune, parameters untouched.
template <typename M, typename Configure = void (*)(M&)>
tb::ModuleSoakKind Subject(
    const char* inName, Configure inConfigure = [](M&) {}, uint32_t inNumAudioInputs = 2)
{
    return {.name = inName,
            .build =
                [inConfigure]
            {
                auto module = std::make_unique<M>();
                inConfigure(*module);
                return tb::HoldForSoak(std::move(module));
            },
            // Extremes include up to +60 dB of gain; what matters is that nothing runs away.
            .maxPeak = 1e3,
            .numAudioInputs = inNumAudioInputs};
}

const std::vector<tb::ModuleSoakKind>& Subjects()
{
    static const std::vector<tb::ModuleSoakKind> subjects{
        Subject<Wavefolder>("Wavefolder",
                            [](Wavefolder& ioFolder)
                            {
                                // The distortion slot's ranges.
                                ioFolder.ConfigureParam(Wavefolder::kDrive, 1, 0.0f, 48.0f, 1.0f,
                                                        0.5f, false);
                                ioFolder.ConfigureParam(Wavefolder::kOutputGain, 1, -24.0f, 3.0f,
                                                        1.0f, 0.5f, false);
                            }),
        Subject<PitchShiftDelay>("PitchShiftDelay"),
        Subject<OctaverDelay>("OctaverDelay"),
        Subject<Compressor>("Compressor"),
        Subject<CompressorUpDown>(
            "CompressorUpDown",
            [](CompressorUpDown& ioBand)
            { ioBand.SetLevelFloorCoefficients(-36.2f, -29.1f, -76.2f); },
            4),
        Subject<MultibandCompressor>("MultibandCompressor"),
    };
    return subjects;
}

// Ten seconds of noise, then a second of silence; the last second of noise is at most 1.5 times
// as loud as the loudest one before it.
const tb::ModuleSoakRun kRun{
    .silenceSeconds = 1.0,
    .noiseSeeds = {101, 202},
    .growth = tb::SoakGrowth{.factor = 1.5},
};

class EffectsLongRun : public ::testing::TestWithParam<tb::SoakCase>
{
};

TEST_P(EffectsLongRun, StaysHealthy)
{
    tb::ExpectExtremeSoak(Subjects()[GetParam().subject], GetParam(), kRun);
}

INSTANTIATE_TEST_SUITE_P(
    AllModules, EffectsLongRun,
    ::testing::ValuesIn(tb::SoakCases(Subjects().size(), tb::kEffectSampleRates)),
    [](const ::testing::TestParamInfo<tb::SoakCase>& inInfo)
    { return tb::SoakCaseName(Subjects()[inInfo.param.subject].name, inInfo.param); });
} // namespace
} // namespace Talvesk::dsp
