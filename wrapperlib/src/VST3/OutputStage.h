#pragma once
// The last steps of every audio block on its way back to the host: the slot fades and the soft
// clipper. Both run on the audio thread: no allocation, no locks.
//
// The clipper leaves everything up to +8 dBFS untouched and bends harder peaks on a parabola
// into a ceiling of +12 dBFS: it leaves the knee k with slope 1 and reaches the ceiling c with
// slope 0 at 2c - k. Its constants are given as exact float bit patterns so that every build
// clips the same samples the same way.
#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace Talvesk::WrapperLib
{
inline constexpr float kSoftClipKnee = std::bit_cast<float>(0x4020c2bfu);    // 2.5118864
inline constexpr float kSoftClipEnd = std::bit_cast<float>(0x40ae6882u);     // 5.4502573
inline constexpr float kSoftClipCeiling = std::bit_cast<float>(0x407ec9e1u); // 3.9810717
inline constexpr float kSoftClipLinear = std::bit_cast<float>(0x3fed6bf3u);  // 1.8548568
inline constexpr float kSoftClipCurve = std::bit_cast<float>(0x3e2e3f09u);   // 0.17016234
inline constexpr float kSoftClipOffset = std::bit_cast<float>(0x3f896d6bu);  // 1.0736517

inline float SoftClipSample(float inSample)
{
    // A NaN would otherwise come out as the negative ceiling, a full DC offset.
    if (std::isnan(inSample))
        return 0.0f;
    const float sign = inSample >= 0.0f ? 1.0f : -1.0f;
    const float magnitude = std::fabs(inSample);
    if (magnitude <= kSoftClipKnee)
        return inSample;
    if (magnitude < kSoftClipEnd)
        return (kSoftClipLinear - inSample * sign * kSoftClipCurve) * inSample -
               sign * kSoftClipOffset;
    return sign * kSoftClipCeiling;
}

// Whether every sample of the block is a number within the knee, where the clipper changes
// nothing: four at a time, no early exit ("not below or at the knee" holds for NaN too).
inline bool IsWithinSoftClipKnee(const float* inSamples, int32_t inCount)
{
    const __m128 knee = _mm_set1_ps(kSoftClipKnee);
    const __m128 magnitudeMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 beyond = _mm_setzero_ps();
    int32_t i = 0;
    // Sixteen at a time on four chains, then four at a time.
    __m128 beyond1 = _mm_setzero_ps();
    __m128 beyond2 = _mm_setzero_ps();
    __m128 beyond3 = _mm_setzero_ps();
    for (; i + 16 <= inCount; i += 16)
    {
        const __m128 m0 = _mm_and_ps(_mm_loadu_ps(inSamples + i), magnitudeMask);
        const __m128 m1 = _mm_and_ps(_mm_loadu_ps(inSamples + i + 4), magnitudeMask);
        const __m128 m2 = _mm_and_ps(_mm_loadu_ps(inSamples + i + 8), magnitudeMask);
        const __m128 m3 = _mm_and_ps(_mm_loadu_ps(inSamples + i + 12), magnitudeMask);
        beyond = _mm_or_ps(beyond, _mm_cmpnle_ps(m0, knee));
        beyond1 = _mm_or_ps(beyond1, _mm_cmpnle_ps(m1, knee));
        beyond2 = _mm_or_ps(beyond2, _mm_cmpnle_ps(m2, knee));
        beyond3 = _mm_or_ps(beyond3, _mm_cmpnle_ps(m3, knee));
    }
    beyond = _mm_or_ps(_mm_or_ps(beyond, beyond1), _mm_or_ps(beyond2, beyond3));
    for (; i + 4 <= inCount; i += 4)
    {
        const __m128 magnitude = _mm_and_ps(_mm_loadu_ps(inSamples + i), magnitudeMask);
        beyond = _mm_or_ps(beyond, _mm_cmpnle_ps(magnitude, knee));
    }
    bool tailBeyond = false;
    for (; i < inCount; ++i)
        tailBeyond = tailBeyond || !(std::fabs(inSamples[i]) <= kSoftClipKnee);
    return _mm_movemask_ps(beyond) == 0 && !tailBeyond;
}

inline void SoftClipBlock(float* ioSamples, int32_t inCount)
{
    if (ioSamples == nullptr)
        return;
    // The usual block (and every silent one) is left as it is.
    if (IsWithinSoftClipKnee(ioSamples, inCount))
        return;
    for (int32_t i = 0; i < inCount; ++i)
        ioSamples[i] = SoftClipSample(ioSamples[i]);
}

// Gain decrements per sample: a fast fade goes from full level to silence in 5 ms, a slow one
// in 2 s.
struct FadeSteps
{
    float mFast = 200.0f / 44100.0f;
    float mSlow = 0.5f / 44100.0f;
};

inline FadeSteps FadeStepsForRate(float inSampleRate)
{
    return FadeSteps{200.0f / inSampleRate, 0.5f / inSampleRate};
}

// The gain after inSamples samples of a fade, never below silence.
inline float AdvanceFadeGain(float inGain, int32_t inSamples, float inStep)
{
    const float gain = inGain - static_cast<float>(inSamples) * inStep;
    return gain > 0.0f ? gain : 0.0f;
}
} // namespace Talvesk::WrapperLib
