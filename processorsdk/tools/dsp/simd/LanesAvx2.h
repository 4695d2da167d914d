#pragma once
// The eight-lane type of Lanes.h, for AVX2 registers. Include it only in a wide kernel file
// (one whose code runs after the run-time check of Dispatch.h); its functions are compiled for
// AVX2 inside their own region, so they never reach the baseline code. Kernels over F8 must be
// defined inside such a region as well (see Avx2Target.h).
#include "processorsdk/tools/dsp/simd/Avx2Target.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <immintrin.h>

#include <cstdint>

TALVESK_AVX2_BEGIN
namespace Talvesk::dsp::simd
{
struct M8
{
    __m256 v;
};

struct F8
{
    __m256 v;

    F8() : v(_mm256_setzero_ps()) {}
    explicit F8(__m256 inValue) : v(inValue) {}
    F8(float inValue) : v(_mm256_set1_ps(inValue)) {}
};

template <> struct LaneTraits<F8>
{
    using Mask = M8;
    static constexpr uint32_t kWidth = 8;
};

inline F8 operator+(F8 inA, F8 inB)
{
    return F8(_mm256_add_ps(inA.v, inB.v));
}
inline F8 operator-(F8 inA, F8 inB)
{
    return F8(_mm256_sub_ps(inA.v, inB.v));
}
inline F8 operator*(F8 inA, F8 inB)
{
    return F8(_mm256_mul_ps(inA.v, inB.v));
}
inline F8 operator/(F8 inA, F8 inB)
{
    return F8(_mm256_div_ps(inA.v, inB.v));
}
inline F8 operator-(F8 inA)
{
    return F8(_mm256_xor_ps(inA.v, _mm256_set1_ps(-0.0f)));
}
inline F8& operator+=(F8& ioA, F8 inB)
{
    return ioA = ioA + inB;
}
inline F8& operator-=(F8& ioA, F8 inB)
{
    return ioA = ioA - inB;
}
inline F8& operator*=(F8& ioA, F8 inB)
{
    return ioA = ioA * inB;
}
// Ordered, non-signalling comparisons: the same truth table as the SSE2 forms.
inline M8 operator<(F8 inA, F8 inB)
{
    return M8{_mm256_cmp_ps(inA.v, inB.v, _CMP_LT_OQ)};
}
inline M8 operator<=(F8 inA, F8 inB)
{
    return M8{_mm256_cmp_ps(inA.v, inB.v, _CMP_LE_OQ)};
}
inline M8 operator>(F8 inA, F8 inB)
{
    return M8{_mm256_cmp_ps(inA.v, inB.v, _CMP_GT_OQ)};
}
inline M8 operator>=(F8 inA, F8 inB)
{
    return M8{_mm256_cmp_ps(inA.v, inB.v, _CMP_GE_OQ)};
}
inline M8 operator==(F8 inA, F8 inB)
{
    return M8{_mm256_cmp_ps(inA.v, inB.v, _CMP_EQ_OQ)};
}
inline M8 operator!=(F8 inA, F8 inB)
{
    return M8{_mm256_cmp_ps(inA.v, inB.v, _CMP_NEQ_UQ)};
}
inline M8 And(M8 inA, M8 inB)
{
    return M8{_mm256_and_ps(inA.v, inB.v)};
}
inline M8 Or(M8 inA, M8 inB)
{
    return M8{_mm256_or_ps(inA.v, inB.v)};
}
inline M8 Not(M8 inA)
{
    return M8{_mm256_xor_ps(inA.v, _mm256_castsi256_ps(_mm256_set1_epi32(-1)))};
}
inline bool AnyLane(M8 inMask)
{
    return _mm256_movemask_ps(inMask.v) != 0;
}
inline bool AllLanes(M8 inMask)
{
    return _mm256_movemask_ps(inMask.v) == 0xFF;
}
inline F8 Select(M8 inMask, F8 inA, F8 inB)
{
    return F8(_mm256_blendv_ps(inB.v, inA.v, inMask.v));
}
inline F8 Keep(M8 inMask, F8 inA)
{
    return F8(_mm256_and_ps(inMask.v, inA.v));
}
inline F8 Drop(M8 inMask, F8 inA)
{
    return F8(_mm256_andnot_ps(inMask.v, inA.v));
}
// inA * inB + inC and inC - inA * inB, each with one rounding. Wide kernels only: the baseline
// has no such step, so a kernel that fuses gives other bits there than here. On scalars the
// compiler's own fma: one instruction, where widening the operands into registers would put an
// insert (and an xor for the sign) on a kernel's chain.
inline F8 FusedMulAdd(F8 inA, F8 inB, F8 inC)
{
    return F8(_mm256_fmadd_ps(inA.v, inB.v, inC.v));
}
inline float FusedMulAdd(float inA, float inB, float inC)
{
    return __builtin_fmaf(inA, inB, inC);
}
inline F8 FusedNegMulAdd(F8 inA, F8 inB, F8 inC)
{
    return F8(_mm256_fnmadd_ps(inA.v, inB.v, inC.v));
}
inline float FusedNegMulAdd(float inA, float inB, float inC)
{
    return __builtin_fmaf(-inA, inB, inC);
}
inline F8 Min(F8 inA, F8 inB)
{
    return F8(_mm256_min_ps(inA.v, inB.v));
}
inline F8 Max(F8 inA, F8 inB)
{
    return F8(_mm256_max_ps(inA.v, inB.v));
}
inline F8 Abs(F8 inA)
{
    return F8(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), inA.v));
}
inline F8 Truncate(F8 inX)
{
    return F8(_mm256_cvtepi32_ps(_mm256_cvttps_epi32(inX.v)));
}
inline F8 Floor(F8 inX)
{
    return F8(_mm256_floor_ps(inX.v));
}
inline F8 Pow2Integral(F8 inN)
{
    const __m256i n = _mm256_add_epi32(_mm256_cvttps_epi32(inN.v), _mm256_set1_epi32(127));
    return F8(_mm256_castsi256_ps(_mm256_slli_epi32(n, 23)));
}
inline F8 IntegerBits(F8 inX)
{
    return F8(_mm256_castsi256_ps(_mm256_cvttps_epi32(inX.v)));
}
inline F8 Gather(const float* inTable, F8 inIndex)
{
    return F8(_mm256_i32gather_ps(inTable, _mm256_cvttps_epi32(inIndex.v), 4));
}
inline F8 Load(const float* inSource, F8 /*inTag*/)
{
    return F8(_mm256_loadu_ps(inSource));
}
inline F8 LoadAligned(const float* inSource, F8 /*inTag*/)
{
    return F8(_mm256_load_ps(inSource));
}
inline void Store(float* outTarget, F8 inValue)
{
    _mm256_storeu_ps(outTarget, inValue.v);
}
inline void StoreAligned(float* outTarget, F8 inValue)
{
    _mm256_store_ps(outTarget, inValue.v);
}
inline float Lane(F8 inValue, uint32_t inLane)
{
    alignas(32) float values[8];
    _mm256_store_ps(values, inValue.v);
    return values[inLane & 7u];
}
inline float HorizontalMax(F8 inValue)
{
    const __m128 m =
        _mm_max_ps(_mm256_castps256_ps128(inValue.v), _mm256_extractf128_ps(inValue.v, 1));
    return HorizontalMax(F4(m));
}

template <> inline F8 Load<F8>(const float* inSource)
{
    return F8(_mm256_loadu_ps(inSource));
}
template <> inline F8 LoadAligned<F8>(const float* inSource)
{
    return F8(_mm256_load_ps(inSource));
}

// inMask ? inA : inB on the four lanes of an SSE register in one blend, for the wide files'
// kernels that keep a four-lane chain (the F8 argument only says which files may call it).
inline F4 SelectNarrow(F8 /*inTag*/, M4 inMask, F4 inA, F4 inB)
{
    return F4(_mm_blendv_ps(inB.v, inA.v, inMask.v));
}

// The 8 x 8 form of Transpose (Lanes.h).
inline void Transpose(F8 (&ioRows)[8])
{
    // Unrolled whole, so that the rows stay in registers.
    __m256 t[8];
#pragma GCC unroll 4
    for (uint32_t r = 0; r < 8; r += 2)
    {
        t[r] = _mm256_unpacklo_ps(ioRows[r].v, ioRows[r + 1].v);
        t[r + 1] = _mm256_unpackhi_ps(ioRows[r].v, ioRows[r + 1].v);
    }
    __m256 u[8];
#pragma GCC unroll 2
    for (uint32_t r = 0; r < 8; r += 4)
    {
        u[r] = _mm256_shuffle_ps(t[r], t[r + 2], _MM_SHUFFLE(1, 0, 1, 0));
        u[r + 1] = _mm256_shuffle_ps(t[r], t[r + 2], _MM_SHUFFLE(3, 2, 3, 2));
        u[r + 2] = _mm256_shuffle_ps(t[r + 1], t[r + 3], _MM_SHUFFLE(1, 0, 1, 0));
        u[r + 3] = _mm256_shuffle_ps(t[r + 1], t[r + 3], _MM_SHUFFLE(3, 2, 3, 2));
    }
#pragma GCC unroll 4
    for (uint32_t r = 0; r < 4; ++r)
    {
        ioRows[r].v = _mm256_permute2f128_ps(u[r], u[r + 4], 0x20);
        ioRows[r + 4].v = _mm256_permute2f128_ps(u[r], u[r + 4], 0x31);
    }
}

// Lane by lane, the sample inDelay before position inAt of a line of inSize samples at inData
// (outNear) and the one before that (outFar), each index folded once into the line: delays up
// to the line's size.
inline void GatherFoldedPair(const float* inData, __m256i inSize, __m256i inAt, __m256i inDelay,
                             __m256& outNear, __m256& outFar)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i nearer = _mm256_sub_epi32(inAt, inDelay);
    nearer = _mm256_add_epi32(nearer, _mm256_and_si256(_mm256_cmpgt_epi32(zero, nearer), inSize));
    __m256i farther = _mm256_sub_epi32(nearer, _mm256_set1_epi32(1));
    farther = _mm256_add_epi32(farther, _mm256_and_si256(_mm256_cmpgt_epi32(zero, farther), inSize));
    outNear = _mm256_i32gather_ps(inData, nearer, 4);
    outFar = _mm256_i32gather_ps(inData, farther, 4);
}

#define TALVESK_LANE F8
#include "processorsdk/tools/dsp/simd/LaneMath.inc"
#undef TALVESK_LANE
} // namespace Talvesk::dsp::simd
TALVESK_AVX2_END
