// The reverb's mono feed and resting mix eight frames a register. Runs only where the processor
// has AVX2 (the caller asks Dispatch.h); the region enables AVX2 alone, not FMA, so every product
// and sum rounds as in the baseline.
#include "processorsdk/tools/dsp/effects/Reverb.h"
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"

#include <cstdint>

TALVESK_AVX2_BEGIN
#include "processorsdk/tools/dsp/effects/ReverbLanes.h"

namespace Talvesk::dsp
{
uint32_t ReverbMonoFeedAvx2(const float* inLeft, const float* inRight, float* outMono,
                            uint32_t inCount)
{
    uint32_t i = 0;
    for (; i + 8 <= inCount; i += 8)
        reverblanes::MonoFeed<simd::F8>(inLeft, inRight, outMono, i);
    return i;
}

uint32_t ReverbRestMixAvx2(const float* inDry0, const float* inDry1, const float* inWetLeft,
                           const float* inWetRight, float inGain, float inCosine, float inWetGain,
                           float inCross, float* outLeft, float* outRight, uint32_t inCount)
{
    uint32_t i = 0;
    for (; i + 8 <= inCount; i += 8)
        reverblanes::RestMix<simd::F8>(inDry0, inDry1, inWetLeft, inWetRight, inGain, inCosine,
                                       inWetGain, inCross, outLeft, outRight, i);
    return i;
}
} // namespace Talvesk::dsp
TALVESK_AVX2_END
