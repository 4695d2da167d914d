#pragma once
// Lane types of the band-limited oscillator kernels: the library's one SIMD vocabulary
// (dsp/simd/Lanes.h) under the name the kernels use. float evaluates one sample, F4 four samples
// in one SSE register, with the same IEEE result, so block tails and per-sample variants agree
// with the four-lane path to the bit.
#include "processorsdk/tools/dsp/simd/Lanes.h"

namespace Talvesk::dsp::polyblep
{
using namespace simd;
} // namespace Talvesk::dsp::polyblep
