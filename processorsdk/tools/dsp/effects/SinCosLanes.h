#pragma once
// The effects' sine and cosine over lanes, written once for every lane type. The wide kernel
// file includes this inside its AVX2 region, so only its eight-lane instantiation is compiled
// for AVX2; every width gives the same bits as SinCosF.
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <cstdint>

namespace Talvesk::dsp
{
// Cody-Waite reduction by pi / 4 in three parts.
namespace sincos
{
inline constexpr float kFourOverPi = 1.27323954473516f;
inline constexpr float kDp1 = 0.78515625f;
inline constexpr float kDp2 = 2.4187564849853515625e-4f;
inline constexpr float kDp3 = 3.77489497744594108e-8f;
} // namespace sincos

// SinCosF lane by lane: the octant index kept as an exact float (even j = 2 floor((j + 1) / 2),
// its quadrant j / 2 mod 4), the quadrant's case chosen by masks.
template <typename T> void SinCosLanes(T inX, T& outSin, T& outCos, bool inWantCos)
{
    using namespace sincos;
    const T ax = simd::Abs(inX);
    const T j = simd::Truncate(ax * T(kFourOverPi));
    const T y = T(2.0f) * simd::Floor((j + T(1.0f)) * T(0.5f));
    const T half = y * T(0.5f);
    const T quadrant = half - T(4.0f) * simd::Floor(half * T(0.25f));
    const T r = ((ax - y * T(kDp1)) - y * T(kDp2)) - y * T(kDp3);
    const T z = r * r;
    const T c = ((T(2.443315711809948e-5f) * z - T(1.388731625493765e-3f)) * z +
                 T(4.166664568298827e-2f)) *
                    z * z -
                T(0.5f) * z + T(1.0f);
    const T s =
        ((T(-1.9515295891e-4f) * z + T(8.3321608736e-3f)) * z - T(1.6666654611e-1f)) * z * r + r;
    const auto q0 = quadrant == T(0.0f);
    const auto q1 = quadrant == T(1.0f);
    const auto q2 = quadrant == T(2.0f);
    const T sine = simd::Select(q0, s, simd::Select(q1, c, simd::Select(q2, -s, -c)));
    outSin = simd::Select(inX < T(0.0f), -sine, sine);
    if (inWantCos)
        outCos = simd::Select(q0, c, simd::Select(q1, -s, simd::Select(q2, -c, s)));
}

// The values of inX from 0 in steps of eight, as far as whole registers go; answers how many.
// AVX2 only (ask Dispatch.h first). outCos may be null.
uint32_t SinCosRunAvx2(const float* inX, float* outSin, float* outCos, uint32_t inCount);
} // namespace Talvesk::dsp
