#pragma once
// The plate's block kernels written once for every lane type: DattorroCore.cpp runs them four
// lanes wide and one by one for the tails, the wide kernel file includes this inside its AVX2
// region so that only the eight-lane instantiation is compiled for AVX2. Every width does the
// same operations in the same order, so gives the same bits.
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <cstdint>

namespace Talvesk::dsp::platelanes
{
inline constexpr float kLaneOffsets[8] = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f};

// Each kernel runs the frames from inFirst in whole registers of T and answers where it
// stopped.

// Frame i reads inNewest[i - n] and the sample before it, n the whole part of inOffsets[i] +
// inLength, and interpolates linearly by the fraction.
template <typename T>
uint32_t InterpolatedReads(const float* inNewest, const float* inOffsets, float inLength,
                           float* outValues, uint32_t inFirst, uint32_t inCount)
{
    constexpr uint32_t kWidth = simd::kLaneWidth<T>;
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
    {
        const T b = simd::Load<T>(inOffsets + i) + T(inLength);
        const T n = simd::Truncate(b);
        // The offsets move slowly: mostly the whole part is the same for every frame of the
        // register, and the reads are two runs of the line (gathers are slow).
        const auto first = static_cast<int32_t>(inOffsets[i] + inLength);
        T nearer;
        T farther;
        if (simd::AllLanes(n == T(static_cast<float>(first))))
        {
            const float* run = inNewest + (static_cast<int32_t>(i) - first);
            nearer = simd::Load<T>(run);
            farther = simd::Load<T>(run - 1);
        }
        else
        {
            const T at = simd::Load<T>(kLaneOffsets) + T(static_cast<float>(i)) - n;
            nearer = simd::Gather(inNewest, at);
            farther = simd::Gather(inNewest - 1, at);
        }
        simd::Store(outValues + i, nearer + (farther - nearer) * (b - n));
    }
    return i;
}

// The same when every frame's whole part is inWhole (known from the offsets' range): the reads
// are two runs of the line without a look at each register.
template <typename T>
uint32_t InterpolatedReadsAt(const float* inNewest, const float* inOffsets, float inLength,
                             int32_t inWhole, float* outValues, uint32_t inFirst, uint32_t inCount)
{
    constexpr uint32_t kWidth = simd::kLaneWidth<T>;
    const float* run = inNewest - inWhole;
    const T length(inLength);
    const T whole(static_cast<float>(inWhole));
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
    {
        const T b = simd::Load<T>(inOffsets + i) + length;
        const T nearer = simd::Load<T>(run + i);
        const T farther = simd::Load<T>(run + i - 1);
        simd::Store(outValues + i, nearer + (farther - nearer) * (b - whole));
    }
    return i;
}

// Sign times sample added to a sum, for a sign of +1 or -1 known when compiling: adding the
// negated sample is subtracting it, bit for bit (a NaN sample comes through either way).
template <bool Negative, typename T> inline T AddSigned(T inSum, T inValue)
{
    if constexpr (Negative)
        return inSum - inValue;
    else
        return inSum + inValue;
}

// One side's seven taps summed from zero in their order: inRuns holds that side's runs; bit t
// of NegativeTaps marks run t as subtracted.
template <typename T, uint32_t NegativeTaps>
uint32_t SideTapSums(const float* const* inRuns, float* outSums, uint32_t inFirst,
                     uint32_t inCount)
{
    constexpr uint32_t kWidth = simd::kLaneWidth<T>;
    // In locals, so that the seven runs, the sums and the index stay in registers.
    const float* const r0 = inRuns[0];
    const float* const r1 = inRuns[1];
    const float* const r2 = inRuns[2];
    const float* const r3 = inRuns[3];
    const float* const r4 = inRuns[4];
    const float* const r5 = inRuns[5];
    const float* const r6 = inRuns[6];
    const auto add = [&]<uint32_t Tap>(T inSum, const float* inRun, uint32_t inI)
    { return AddSigned<((NegativeTaps >> Tap) & 1u) != 0>(inSum, simd::Load<T>(inRun + inI)); };
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
    {
        T sum = add.template operator()<0>(T(0.0f), r0, i);
        sum = add.template operator()<1>(sum, r1, i);
        sum = add.template operator()<2>(sum, r2, i);
        sum = add.template operator()<3>(sum, r3, i);
        sum = add.template operator()<4>(sum, r4, i);
        sum = add.template operator()<5>(sum, r5, i);
        sum = add.template operator()<6>(sum, r6, i);
        simd::Store(outSums + i, sum);
    }
    return i;
}

// Both sides' seven taps summed from zero in their order: inRuns holds the left side's runs,
// then the right side's; bit t of NegativeTaps marks run t as subtracted. A side at a time:
// both at once hold fourteen runs, more than the registers, and reload them every register.
template <typename T, uint32_t NegativeTaps>
uint32_t TapSums(const float* const* inRuns, float* outLeft, float* outRight, uint32_t inFirst,
                 uint32_t inCount)
{
    SideTapSums<T, NegativeTaps & 0x7Fu>(inRuns, outLeft, inFirst, inCount);
    return SideTapSums<T, (NegativeTaps >> 7) & 0x7Fu>(inRuns + 7, outRight, inFirst, inCount);
}

// The allpass step from the line's reads: v = u - g d is stored (outStored may be either
// input, or the line itself at or behind the reads), g v + d comes out.
template <typename T>
uint32_t AllpassSteps(const float* inReads, const float* inInput, float* outStored,
                      float* outValues, uint32_t inFirst, uint32_t inCount, float inGain)
{
    constexpr uint32_t kWidth = simd::kLaneWidth<T>;
    const T g(inGain);
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
    {
        const T d = simd::Load<T>(inReads + i);
        const T v = simd::Load<T>(inInput + i) - g * d;
        simd::Store(outStored + i, v);
        simd::Store(outValues + i, g * v + d);
    }
    return i;
}
// The four input diffusers in series, each on its line in place: stage k reads inReads[k] + i,
// stores v = x - g d at inWrites[k] + i and hands g v + d to the next stage. With every delay at
// least a register long, a register reads only what earlier registers (or blocks) stored.
template <typename T>
uint32_t DiffuserSteps(const float* inInput, float* outValues, const float* const* inReads,
                       float* const* inWrites, const float* inGains, uint32_t inFirst,
                       uint32_t inCount)
{
    constexpr uint32_t kWidth = simd::kLaneWidth<T>;
    const T g0(inGains[0]);
    const T g1(inGains[1]);
    const T g2(inGains[2]);
    const T g3(inGains[3]);
    // The runs in locals: the stores below could otherwise alias the pointer tables, which
    // were then loaded again every register.
    const float* const r0 = inReads[0];
    const float* const r1 = inReads[1];
    const float* const r2 = inReads[2];
    const float* const r3 = inReads[3];
    float* const w0 = inWrites[0];
    float* const w1 = inWrites[1];
    float* const w2 = inWrites[2];
    float* const w3 = inWrites[3];
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
    {
        T x = simd::Load<T>(inInput + i);
        T d = simd::Load<T>(r0 + i);
        T v = x - g0 * d;
        simd::Store(w0 + i, v);
        x = g0 * v + d;
        d = simd::Load<T>(r1 + i);
        v = x - g1 * d;
        simd::Store(w1 + i, v);
        x = g1 * v + d;
        d = simd::Load<T>(r2 + i);
        v = x - g2 * d;
        simd::Store(w2 + i, v);
        x = g2 * v + d;
        d = simd::Load<T>(r3 + i);
        v = x - g3 * d;
        simd::Store(w3 + i, v);
        simd::Store(outValues + i, g3 * v + d);
    }
    return i;
}
} // namespace Talvesk::dsp::platelanes
