// The knotted sines' span lines for AVX2, eight frames per register. Runs only where the
// processor has AVX2 (the caller asks Dispatch.h); the region enables AVX2 alone, not FMA, so
// every product and sum rounds as in the baseline.
#include "processorsdk/tools/dsp/primitives/KnottedSine.h"
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"

#include <cstdint>

TALVESK_AVX2_BEGIN
#include "processorsdk/tools/dsp/primitives/KnottedSineLanes.h"

namespace Talvesk::dsp
{
uint32_t KnottedSpanLinesAvx2(uint32_t inClocks, const float* inStart, const float* inRise,
                              float* const* outValues, const float* inAlong, float inScale,
                              uint32_t inCount)
{
    return inClocks == 1 ? knottedlanes::SpanLines<simd::F8, 1>(inStart, inRise, outValues,
                                                                inAlong, inScale, 0, inCount)
                         : knottedlanes::SpanLines<simd::F8, 2>(inStart, inRise, outValues,
                                                                inAlong, inScale, 0, inCount);
}
} // namespace Talvesk::dsp
TALVESK_AVX2_END
