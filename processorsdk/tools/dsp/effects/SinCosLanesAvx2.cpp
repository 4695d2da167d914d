// The effects' sine and cosine for AVX2, eight values per register. Runs only where the processor
// has AVX2 (SinCosBlock asks Dispatch.h); the shared headers come before the AVX2 region, so
// only the eight-lane instantiation is compiled for AVX2.
#include "processorsdk/tools/dsp/simd/LanesAvx2.h"

#include <cstdint>

TALVESK_AVX2_BEGIN
#include "processorsdk/tools/dsp/effects/SinCosLanes.h"

namespace Talvesk::dsp
{
uint32_t SinCosRunAvx2(const float* inX, float* outSin, float* outCos, uint32_t inCount)
{
    using simd::F8;
    uint32_t i = 0;
    for (; i + 8 <= inCount; i += 8)
    {
        F8 s;
        F8 c;
        SinCosLanes(simd::Load<F8>(inX + i), s, c, outCos != nullptr);
        simd::Store(outSin + i, s);
        if (outCos != nullptr)
            simd::Store(outCos + i, c);
    }
    return i;
}
} // namespace Talvesk::dsp
TALVESK_AVX2_END
