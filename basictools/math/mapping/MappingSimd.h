#pragma once
// Four-lane single-precision helpers of the curves' block forms. Single values go through the
// same routines in lane 0 (MapOne), so a curve's Map and MapBlock agree to the bit.
//
// Exp and Log are the Cephes single-precision approximations (degree-6 polynomial for exp after
// range reduction by log2(e) with ln 2 split in two parts; the mantissa polynomial for log):
// about one unit in the last place, and no dependency on the C library's vector functions.
#if !defined(__SSE2__)
#error "The value-mapping curves need SSE2 (every x86-64 processor has it)."
#endif
#include <emmintrin.h>

#include <cstdint>

namespace Talvesk::MappingTools::Simd
{
using V4 = __m128;

inline V4 Set(float inValue)
{
    return _mm_set1_ps(inValue);
}

// max(x, 0) then min(., 1); a NaN lane becomes 0 (MAXPS returns its second operand on NaN).
inline V4 Clamp01(V4 inX)
{
    return _mm_min_ps(_mm_max_ps(inX, _mm_setzero_ps()), Set(1.f));
}

inline float Clamp01(float inX)
{
    return inX > 0.f ? (inX < 1.f ? inX : 1.f) : 0.f;
}

// inMask ? inA : inB, per lane.
inline V4 Select(V4 inMask, V4 inA, V4 inB)
{
    return _mm_or_ps(_mm_and_ps(inMask, inA), _mm_andnot_ps(inMask, inB));
}

inline V4 Exp(V4 inX)
{
    const V4 one = Set(1.f);
    V4 x = _mm_min_ps(inX, Set(88.3762626647949f));
    x = _mm_max_ps(x, Set(-88.3762626647949f));

    // n = round(x / ln 2), as floor(x * log2(e) + 0.5).
    V4 fx = _mm_add_ps(_mm_mul_ps(x, Set(1.44269504088896341f)), Set(0.5f));
    __m128i n = _mm_cvttps_epi32(fx);
    V4 truncated = _mm_cvtepi32_ps(n);
    V4 tooBig = _mm_and_ps(_mm_cmpgt_ps(truncated, fx), one);
    fx = _mm_sub_ps(truncated, tooBig);

    x = _mm_sub_ps(x, _mm_mul_ps(fx, Set(0.693359375f)));
    x = _mm_sub_ps(x, _mm_mul_ps(fx, Set(-2.12194440e-4f)));
    V4 z = _mm_mul_ps(x, x);

    V4 y = Set(1.9875691500E-4f);
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(1.3981999507E-3f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(8.3334519073E-3f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(4.1665795894E-2f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(1.6666665459E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(5.0000001201E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, z), x);
    y = _mm_add_ps(y, one);

    // 2^n built in the exponent bits.
    n = _mm_cvttps_epi32(fx);
    n = _mm_add_epi32(n, _mm_set1_epi32(0x7f));
    n = _mm_slli_epi32(n, 23);
    return _mm_mul_ps(y, _mm_castsi128_ps(n));
}

// Natural logarithm of positive lanes; other lanes give NaN.
inline V4 Log(V4 inX)
{
    const V4 one = Set(1.f);
    V4 invalid = _mm_cmple_ps(inX, _mm_setzero_ps());
    // Denormals are read as the smallest normal number.
    V4 x = _mm_max_ps(inX, _mm_castsi128_ps(_mm_set1_epi32(0x00800000)));

    __m128i exponent = _mm_srli_epi32(_mm_castps_si128(x), 23);
    x = _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(~0x7f800000)));
    x = _mm_or_ps(x, Set(0.5f));
    exponent = _mm_sub_epi32(exponent, _mm_set1_epi32(0x7f));
    V4 e = _mm_add_ps(_mm_cvtepi32_ps(exponent), one);

    // Keep the mantissa in [sqrt(1/2), sqrt(2)).
    V4 small = _mm_cmplt_ps(x, Set(0.707106781186547524f));
    V4 tmp = _mm_and_ps(x, small);
    x = _mm_sub_ps(x, one);
    e = _mm_sub_ps(e, _mm_and_ps(one, small));
    x = _mm_add_ps(x, tmp);

    V4 z = _mm_mul_ps(x, x);
    V4 y = Set(7.0376836292E-2f);
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(-1.1514610310E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(1.1676998740E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(-1.2420140846E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(1.4249322787E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(-1.6668057665E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(2.0000714765E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(-2.4999993993E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(3.3333331174E-1f));
    y = _mm_mul_ps(y, x);
    y = _mm_mul_ps(y, z);

    y = _mm_add_ps(y, _mm_mul_ps(e, Set(-2.12194440e-4f)));
    y = _mm_sub_ps(y, _mm_mul_ps(z, Set(0.5f)));
    x = _mm_add_ps(x, y);
    x = _mm_add_ps(x, _mm_mul_ps(e, Set(0.693359375f)));
    return _mm_or_ps(x, invalid);
}

// inBase^inPower as exp(p log(b)) for positive bases; a base of 0, below 0 or NaN gives 0 (the
// curves' bases lie in [0, 1] once their input is in range).
inline V4 Pow(V4 inBase, V4 inPower)
{
    V4 positive = _mm_cmpgt_ps(inBase, _mm_setzero_ps());
    return _mm_and_ps(Exp(_mm_mul_ps(inPower, Log(inBase))), positive);
}

// One value through a four-lane kernel.
template <typename Kernel> inline float MapOne(float inX, const Kernel& inKernel)
{
    return _mm_cvtss_f32(inKernel(Set(inX)));
}

// Groups of four through the kernel, then the 1 to 3 trailing values through the same kernel.
template <typename Kernel>
inline void MapBlock4(float* ioValues, uint32_t inCount, const Kernel& inKernel)
{
    uint32_t i = 0;
    for (; i + 4 <= inCount; i += 4)
        _mm_storeu_ps(ioValues + i, inKernel(_mm_loadu_ps(ioValues + i)));
    if (i < inCount)
    {
        alignas(16) float tail[4] = {0.f, 0.f, 0.f, 0.f};
        const uint32_t rest = inCount - i;
        for (uint32_t j = 0; j < rest; ++j)
            tail[j] = ioValues[i + j];
        _mm_store_ps(tail, inKernel(_mm_load_ps(tail)));
        for (uint32_t j = 0; j < rest; ++j)
            ioValues[i + j] = tail[j];
    }
}

// Every value through a scalar function (curves without a four-wide form).
template <typename Function>
inline void MapEach(float* ioValues, uint32_t inCount, const Function& inFunction)
{
    for (uint32_t i = 0; i < inCount; ++i)
        ioValues[i] = inFunction(ioValues[i]);
}
} // namespace Talvesk::MappingTools::Simd
