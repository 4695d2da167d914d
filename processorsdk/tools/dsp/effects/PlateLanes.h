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

// Both sides' seven taps summed from zero in their order: inRuns holds the left side's runs,
// then the right side's; bit t of NegativeTaps marks run t as subtracted.
template <typename T, uint32_t NegativeTaps>
uint32_t TapSums(const float* const* inRuns, float* outLeft, float* outRight, uint32_t inFirst,
                 uint32_t inCount)
{
    constexpr uint32_t kWidth = simd::kLaneWidth<T>;
    const float* run[14];
    for (uint32_t t = 0; t < 14; ++t)
        run[t] = inRuns[t];
    uint32_t i = inFirst;
    for (; i + kWidth <= inCount; i += kWidth)
    {
        const auto tap = [&]<uint32_t Tap>(T inSum)
        {
            return AddSigned<((NegativeTaps >> Tap) & 1u) != 0>(inSum,
                                                               simd::Load<T>(run[Tap] + i));
        };
        // The two sides' sums are independent chains, interleaved.
        T left = tap.template operator()<0>(T(0.0f));
        T right = tap.template operator()<7>(T(0.0f));
        left = tap.template operator()<1>(left);
        right = tap.template operator()<8>(right);
        left = tap.template operator()<2>(left);
        right = tap.template operator()<9>(right);
        left = tap.template operator()<3>(left);
        right = tap.template operator()<10>(right);
        left = tap.template operator()<4>(left);
        right = tap.template operator()<11>(right);
        left = tap.template operator()<5>(left);
        right = tap.template operator()<12>(right);
        left = tap.template operator()<6>(left);
        right = tap.template operator()<13>(right);
        simd::Store(outLeft + i, left);
        simd::Store(outRight + i, right);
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
