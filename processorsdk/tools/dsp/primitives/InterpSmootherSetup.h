#pragma once
// Set-up of an interpolating smoother that takes one block to ramp to a new target and ticks
// every sample: the effects' per-sample parameter curves from block-rate targets.
#include "processorsdk/tools/dsp/Smoother.h"

#include <algorithm>
#include <cstdint>

namespace Talvesk::dsp
{
inline void ConfigureBlockInterpolation(SmootherInterpLPF& ioSmoother, float inSampleRate,
                                        uint32_t inBlockSize)
{
    const uint32_t steps = std::max<uint32_t>(inBlockSize, 1u);
    ioSmoother.sampleRate = inSampleRate;
    ioSmoother.samplesPerTick = 1;
    ioSmoother.UpdateCoefficients();
    ioSmoother.interpSteps = steps;
    ioSmoother.invInterpSteps = 1.0 / static_cast<double>(steps);
}
} // namespace Talvesk::dsp
