#pragma once
// The one SIMD vocabulary of the processor library. Kernels are written once as templates over
// a lane type and instantiated for
//   float  one value (block tails, per-sample variants, reference paths),
//   F4     four values in one SSE2 register (the baseline every x86-64 processor has),
//   F8     eight values in one AVX2 register (LanesAvx2.h, only inside the wide kernel files).
// Every operation has the same IEEE result in each type (min/max keep the SSE operand order:
// the second operand when either is NaN; floor is exact), so a kernel gives the same value in
// every lane and in every width.
//
// Lanes hold either consecutive samples of one signal or one sample of several voices side by
// side; nothing here mixes lanes except AnyLane/AllLanes and the explicit transposes.
#if !defined(__SSE2__)
#error "The lane kernels need SSE2 (every x86-64 processor has it)."
#endif
#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Talvesk::dsp::simd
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
    // Broadcast; implicit so that constants read the same in every lane type.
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

// Zero lanes the compiler cannot see as zero: clearing with them stays a few vector stores
// instead of becoming a memset, which GCC may expand as rep stos (slow to start on Zen 2).
// The scalar goes through the asm and is then broadcast: clang takes no 256-bit operand in an
// asm where AVX is enabled per function rather than for the file.
template <typename T> [[gnu::always_inline]] inline T OpaqueZero()
{
    float zero = 0.0f;
    asm("" : "+x"(zero));
    return T(zero);
}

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
inline F4& operator*=(F4& ioA, F4 inB)
{
    return ioA = ioA * inB;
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
inline M4 operator==(F4 inA, F4 inB)
{
    return M4{_mm_cmpeq_ps(inA.v, inB.v)};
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
inline M4 Not(M4 inA)
{
    return M4{_mm_xor_ps(inA.v, _mm_castsi128_ps(_mm_set1_epi32(-1)))};
}
inline bool AnyLane(M4 inMask)
{
    return _mm_movemask_ps(inMask.v) != 0;
}
inline bool AllLanes(M4 inMask)
{
    return _mm_movemask_ps(inMask.v) == 0xF;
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
// inMask ? 0 : inA.
inline F4 Drop(M4 inMask, F4 inA)
{
    return F4(_mm_andnot_ps(inMask.v, inA.v));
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
// Toward zero, for magnitudes below 2^31 (the callers bound their arguments).
inline F4 Truncate(F4 inX)
{
    return F4(_mm_cvtepi32_ps(_mm_cvttps_epi32(inX.v)));
}
inline F4 Floor(F4 inX)
{
    // Truncate, step down where that rounded up; magnitudes from 2^23 are integers already.
    const __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(inX.v));
    const __m128 down =
        _mm_sub_ps(truncated, _mm_and_ps(_mm_cmpgt_ps(truncated, inX.v), _mm_set1_ps(1.0f)));
    const __m128 small = _mm_cmplt_ps(Abs(inX).v, _mm_set1_ps(8388608.0f));
    // floor(x) has the sign of x, so -0 stays -0 as in std::floor.
    const __m128 sign = _mm_and_ps(inX.v, _mm_set1_ps(-0.0f));
    return F4(_mm_or_ps(_mm_or_ps(_mm_and_ps(small, down), sign), _mm_andnot_ps(small, inX.v)));
}
// 2^n for integral lanes n in [-127, 127] (-127 gives 0), built in the exponent bits.
inline F4 Pow2Integral(F4 inN)
{
    const __m128i n = _mm_add_epi32(_mm_cvttps_epi32(inN.v), _mm_set1_epi32(127));
    return F4(_mm_castsi128_ps(_mm_slli_epi32(n, 23)));
}
// The bit pattern of the integer trunc(x) read as a float (bit-level approximations).
inline F4 IntegerBits(F4 inX)
{
    return F4(_mm_castsi128_ps(_mm_cvttps_epi32(inX.v)));
}
// inTable[inIndex] per lane, for integral, in-range index lanes.
inline F4 Gather(const float* inTable, F4 inIndex)
{
    alignas(16) int32_t index[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_cvttps_epi32(inIndex.v));
    return F4(
        _mm_setr_ps(inTable[index[0]], inTable[index[1]], inTable[index[2]], inTable[index[3]]));
}
inline F4 Load(const float* inSource, F4 /*inTag*/)
{
    return F4(_mm_loadu_ps(inSource));
}
inline F4 LoadAligned(const float* inSource, F4 /*inTag*/)
{
    return F4(_mm_load_ps(inSource));
}
inline void Store(float* outTarget, F4 inValue)
{
    _mm_storeu_ps(outTarget, inValue.v);
}
inline void StoreAligned(float* outTarget, F4 inValue)
{
    _mm_store_ps(outTarget, inValue.v);
}
inline float Lane(F4 inValue, uint32_t inLane)
{
    alignas(16) float values[4];
    _mm_store_ps(values, inValue.v);
    return values[inLane & 3u];
}
inline float HorizontalMax(F4 inValue)
{
    __m128 m = _mm_max_ps(inValue.v, _mm_movehl_ps(inValue.v, inValue.v));
    m = _mm_max_ss(m, _mm_shuffle_ps(m, m, 1));
    return _mm_cvtss_f32(m);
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
inline bool Not(bool inA)
{
    return !inA;
}
inline bool AnyLane(bool inMask)
{
    return inMask;
}
inline bool AllLanes(bool inMask)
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
inline float Drop(bool inMask, float inA)
{
    return inMask ? 0.0f : inA;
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
inline float Truncate(float inX)
{
    return static_cast<float>(static_cast<int32_t>(inX));
}
inline float Floor(float inX)
{
    return std::floor(inX);
}
inline float Pow2Integral(float inN)
{
    return std::bit_cast<float>((static_cast<int32_t>(inN) + 127) << 23);
}
inline float IntegerBits(float inX)
{
    return std::bit_cast<float>(static_cast<int32_t>(inX));
}
inline float Gather(const float* inTable, float inIndex)
{
    return inTable[static_cast<int32_t>(inIndex)];
}
inline float Load(const float* inSource, float /*inTag*/)
{
    return *inSource;
}
inline float LoadAligned(const float* inSource, float /*inTag*/)
{
    return *inSource;
}
inline void Store(float* outTarget, float inValue)
{
    *outTarget = inValue;
}
inline void StoreAligned(float* outTarget, float inValue)
{
    *outTarget = inValue;
}
inline float Lane(float inValue, uint32_t /*inLane*/)
{
    return inValue;
}
inline float HorizontalMax(float inValue)
{
    return inValue;
}

// Generic forms (Clamp, Frac, FlushTiny, Exp, FastExp2) for float and F4.
#define TALVESK_LANE float
#include "processorsdk/tools/dsp/simd/LaneMath.inc"
#undef TALVESK_LANE
#define TALVESK_LANE F4
#include "processorsdk/tools/dsp/simd/LaneMath.inc"
#undef TALVESK_LANE

// Rows to columns: ioRows[r] lane c becomes ioRows[c] lane r (four voices' runs of four samples
// become four samples of four voices, and back).
inline void Transpose(F4 (&ioRows)[4])
{
    _MM_TRANSPOSE4_PS(ioRows[0].v, ioRows[1].v, ioRows[2].v, ioRows[3].v);
}
inline void Transpose(float (&/*ioRows*/)[1]) {}

// ---- both ----
template <typename T> inline T Load(const float* inSource)
{
    return Load(inSource, T{});
}
template <typename T> inline T LoadAligned(const float* inSource)
{
    return LoadAligned(inSource, T{});
}

// Calls inBody.operator()<F4>(i) for each whole group of four samples of [0, inCount), then
// inBody.operator()<float>(i) for the rest, so one generic body serves both.
template <typename Body> inline void ForEachLane(uint32_t inCount, Body&& inBody)
{
    uint32_t i = 0;
    // Two groups a turn: the loop's own bookkeeping is a large share of a short body.
#pragma GCC unroll 2
    for (; i + 4 <= inCount; i += 4)
        inBody.template operator()<F4>(i);
    for (; i < inCount; ++i)
        inBody.template operator()<float>(i);
}

// outValues[i] = inA[i] * inB[i] + inC[i] (the product rounded, then the sum) for the frames
// from inFirst in whole registers of T; answers where it stopped. Always inlined, so that a wide
// kernel file's call is compiled for that file's instruction set; the loads, stores and
// operators are named unqualified, so that the eight-lane ones (declared after this) are found
// by the lane type.
template <typename T>
[[gnu::always_inline]] inline uint32_t ProductSums(const float* inA, const float* inB,
                                                   const float* inC, float* outValues,
                                                   uint32_t inFirst, uint32_t inCount)
{
    constexpr uint32_t kWidth = kLaneWidth<T>;
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
        Store(outValues + i,
              Load(inA + i, T{}) * Load(inB + i, T{}) + Load(inC + i, T{}));
    return i;
}

inline void FillLanes(float* outValues, uint32_t inCount, float inValue)
{
    // +0 (all bits clear) by the C library's fill, which takes the widest stores the processor
    // has; -0 and every other value lane by lane.
    if (std::bit_cast<uint32_t>(inValue) == 0u)
    {
        if (inCount > 0)
            std::memset(outValues, 0, sizeof(float) * inCount);
        return;
    }
    ForEachLane(inCount, [=]<typename T>(uint32_t inI) { Store(outValues + inI, T(inValue)); });
}
} // namespace Talvesk::dsp::simd
