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

// Seven taps summed from zero in their order, sign times sample.
template <typename T>
uint32_t TapSum(const float* const* inRuns, const float* inSigns, float* outSum, uint32_t inFirst,
                uint32_t inCount)
{
    constexpr uint32_t kWidth = simd::kLaneWidth<T>;
    const float* r0 = inRuns[0];
    const float* r1 = inRuns[1];
    const float* r2 = inRuns[2];
    const float* r3 = inRuns[3];
    const float* r4 = inRuns[4];
    const float* r5 = inRuns[5];
    const float* r6 = inRuns[6];
    const T s0(inSigns[0]);
    const T s1(inSigns[1]);
    const T s2(inSigns[2]);
    const T s3(inSigns[3]);
    const T s4(inSigns[4]);
    const T s5(inSigns[5]);
    const T s6(inSigns[6]);
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
    {
        T acc = T(0.0f) + s0 * simd::Load<T>(r0 + i);
        acc = acc + s1 * simd::Load<T>(r1 + i);
        acc = acc + s2 * simd::Load<T>(r2 + i);
        acc = acc + s3 * simd::Load<T>(r3 + i);
        acc = acc + s4 * simd::Load<T>(r4 + i);
        acc = acc + s5 * simd::Load<T>(r5 + i);
        acc = acc + s6 * simd::Load<T>(r6 + i);
        simd::Store(outSum + i, acc);
    }
    return i;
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
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
    {
        T x = simd::Load<T>(inInput + i);
        T d = simd::Load<T>(inReads[0] + i);
        T v = x - g0 * d;
        simd::Store(inWrites[0] + i, v);
        x = g0 * v + d;
        d = simd::Load<T>(inReads[1] + i);
        v = x - g1 * d;
        simd::Store(inWrites[1] + i, v);
        x = g1 * v + d;
        d = simd::Load<T>(inReads[2] + i);
        v = x - g2 * d;
        simd::Store(inWrites[2] + i, v);
        x = g2 * v + d;
        d = simd::Load<T>(inReads[3] + i);
        v = x - g3 * d;
        simd::Store(inWrites[3] + i, v);
        simd::Store(outValues + i, g3 * v + d);
    }
    return i;
}
} // namespace Talvesk::dsp::platelanes
