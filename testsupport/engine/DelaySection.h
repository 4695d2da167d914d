#pragma once
// The set-up the effect section gives the delay after constructing it, for tests and benchmarks
// that run it as the product does. Header-only and free of test libraries. Not while processing.
#include "processorsdk/tools/dsp/effects/Delay.h"

namespace Talvesk::Test
{
inline void ApplyDelaySectionSetup(dsp::Delay& ioDelay)
{
    using dsp::Delay;
    ioDelay.ConfigureParam(Delay::kDelayTimeMs, 4, 2.0f, 2000.0f, 3.0f, 0.5f, false);
    ioDelay.ConfigureParam(Delay::kHPFreq, 4, 20.0f, 10000.0f, 6.0f, 0.5f, false);
    ioDelay.ConfigureParam(Delay::kLPFreq, 4, 250.0f, 20000.0f, 6.0f, 0.5f, false);
    ioDelay.ConfigureParam(Delay::kStereoWidth, 1, 0.0f, 0.2f, 1.0f, 0.5f, false);
    ioDelay.SetParamValue(Delay::kVibratoMaxAmount, 15.0f);
}
} // namespace Talvesk::Test
