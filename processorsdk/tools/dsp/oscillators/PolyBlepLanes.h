#pragma once
// Lane types of the band-limited oscillator kernels. The kernels are written once as templates
// over a lane type: float evaluates one sample, F4 four samples in one SSE register. Every
// operation below has a scalar twin with the same IEEE result (min/max keep the SSE operand
// order, floor is exact in both), so the four-lane path and the per-sample path agree to the bit
// and the per-sample form serves for block tails and per-sample variants.
#if !defined(__SSE2__)
#error "The oscillator kernels need SSE2 (every x86-64 processor has it)."
#endif
#include <emmintrin.h>

#include <cmath>
#include <cstdint>

namespace Talvesk::dsp::polyblep
{
// A lane mask: all bits set where a comparison holds.
struct M4
{
    __m128 v;
};

struct F4
{
    __m128 v;

    F4() : v(_mm_setzero_ps()) {}
    explicit F4(__m128 inValue) : v(inValue) {}
    // Broadcast; implicit so that constants read the same in both lane types.
    F4(float inValue) : v(_mm_set1_ps(inValue)) {}
};

template <typename T> struct LaneTraits;
template <> struct LaneTraits<float>
{
    using Mask = bool;
    static constexpr uint32_t kWidth = 1;
};
template <> struct LaneTraits<F4>
{
    using Mask = M4;
    static constexpr uint32_t kWidth = 4;
};
template <typename T> using MaskOf = typename LaneTraits<T>::Mask;
template <typename T> inline constexpr uint32_t kLaneWidth = LaneTraits<T>::kWidth;

// ---- four lanes ----
inline F4 operator+(F4 inA, F4 inB)
{
    return F4(_mm_add_ps(inA.v, inB.v));
}
inline F4 operator-(F4 inA, F4 inB)
{
    return F4(_mm_sub_ps(inA.v, inB.v));
}
inline F4 operator*(F4 inA, F4 inB)
{
    return F4(_mm_mul_ps(inA.v, inB.v));
}
inline F4 operator/(F4 inA, F4 inB)
{
    return F4(_mm_div_ps(inA.v, inB.v));
}
inline F4 operator-(F4 inA)
{
    return F4(_mm_xor_ps(inA.v, _mm_set1_ps(-0.0f)));
}
inline F4& operator+=(F4& ioA, F4 inB)
{
    return ioA = ioA + inB;
}
inline F4& operator-=(F4& ioA, F4 inB)
{
    return ioA = ioA - inB;
}
inline M4 operator<(F4 inA, F4 inB)
{
    return M4{_mm_cmplt_ps(inA.v, inB.v)};
}
inline M4 operator<=(F4 inA, F4 inB)
{
    return M4{_mm_cmple_ps(inA.v, inB.v)};
}
inline M4 operator>(F4 inA, F4 inB)
{
    return M4{_mm_cmpgt_ps(inA.v, inB.v)};
}
inline M4 operator>=(F4 inA, F4 inB)
{
    return M4{_mm_cmpge_ps(inA.v, inB.v)};
}
inline M4 operator!=(F4 inA, F4 inB)
{
    return M4{_mm_cmpneq_ps(inA.v, inB.v)};
}
inline M4 And(M4 inA, M4 inB)
{
    return M4{_mm_and_ps(inA.v, inB.v)};
}
inline M4 Or(M4 inA, M4 inB)
{
    return M4{_mm_or_ps(inA.v, inB.v)};
}
inline bool AnyLane(M4 inMask)
{
    return _mm_movemask_ps(inMask.v) != 0;
}
// inMask ? inA : inB per lane; bitwise, so a NaN or infinity in an unselected lane vanishes.
inline F4 Select(M4 inMask, F4 inA, F4 inB)
{
    return F4(_mm_or_ps(_mm_and_ps(inMask.v, inA.v), _mm_andnot_ps(inMask.v, inB.v)));
}
// inMask ? inA : 0.
inline F4 Keep(M4 inMask, F4 inA)
{
    return F4(_mm_and_ps(inMask.v, inA.v));
}
// MINPS/MAXPS: the second operand when either is NaN.
inline F4 Min(F4 inA, F4 inB)
{
    return F4(_mm_min_ps(inA.v, inB.v));
}
inline F4 Max(F4 inA, F4 inB)
{
    return F4(_mm_max_ps(inA.v, inB.v));
}
inline F4 Abs(F4 inA)
{
    return F4(_mm_andnot_ps(_mm_set1_ps(-0.0f), inA.v));
}
inline F4 Floor(F4 inX)
{
    // Truncate, step down where that rounded up; magnitudes from 2^23 are integers already.
    const __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(inX.v));
    const __m128 down =
        _mm_sub_ps(truncated, _mm_and_ps(_mm_cmpgt_ps(truncated, inX.v), _mm_set1_ps(1.0f)));
    const __m128 small = _mm_cmplt_ps(Abs(inX).v, _mm_set1_ps(8388608.0f));
    return F4(_mm_or_ps(_mm_and_ps(small, down), _mm_andnot_ps(small, inX.v)));
}
inline void Store(float* outTarget, F4 inValue)
{
    _mm_storeu_ps(outTarget, inValue.v);
}

// ---- one lane ----
inline bool And(bool inA, bool inB)
{
    return inA && inB;
}
inline bool Or(bool inA, bool inB)
{
    return inA || inB;
}
inline bool AnyLane(bool inMask)
{
    return inMask;
}
inline float Select(bool inMask, float inA, float inB)
{
    return inMask ? inA : inB;
}
inline float Keep(bool inMask, float inA)
{
    return inMask ? inA : 0.0f;
}
inline float Min(float inA, float inB)
{
    return inA < inB ? inA : inB;
}
inline float Max(float inA, float inB)
{
    return inA > inB ? inA : inB;
}
inline float Abs(float inA)
{
    return std::fabs(inA);
}
inline float Floor(float inX)
{
    return std::floor(inX);
}
inline void Store(float* outTarget, float inValue)
{
    *outTarget = inValue;
}

// ---- both ----
template <typename T> inline T Load(const float* inSource);
template <> inline float Load<float>(const float* inSource)
{
    return *inSource;
}
template <> inline F4 Load<F4>(const float* inSource)
{
    return F4(_mm_loadu_ps(inSource));
}
// x - floor(x), for negative x too (Frac(-0.25) = 0.75).
template <typename T> inline T Frac(T inX)
{
    return inX - Floor(inX);
}
template <typename T> inline T Clamp(T inX, T inLo, T inHi)
{
    return Min(Max(inX, inLo), inHi);
}

// Calls inBody.operator()<F4>(i) for each whole group of four samples of [0, inCount), then
// inBody.operator()<float>(i) for the rest, so one generic body serves both.
template <typename Body> inline void ForEachLane(uint32_t inCount, Body&& inBody)
{
    uint32_t i = 0;
    for (; i + 4 <= inCount; i += 4)
        inBody.template operator()<F4>(i);
    for (; i < inCount; ++i)
        inBody.template operator()<float>(i);
}

inline void FillLanes(float* outValues, uint32_t inCount, float inValue)
{
    ForEachLane(inCount, [=]<typename T>(uint32_t inI) { Store(outValues + inI, T(inValue)); });
}
} // namespace Talvesk::dsp::polyblep
