#pragma once
// The level meters' peak follower: instant attack, exponential fall-back of 20 dB in 1.7 s.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Talvesk::dsp
{
struct PeakFollower
{
    // ln 10 / 1.7: 20 dB per 1.7 s.
    static constexpr float kFallRate = 1.3544618f;

    float release = 0.0f; // share of a louder-than-falling input taken per sample
    float decay = 1.0f;   // per-sample fall-back factor
    float peak = 0.0f;

    void SetSampleRate(float inSampleRate)
    {
        release = inSampleRate > 0.0f ? kFallRate / inSampleRate : 0.0f;
        decay = std::exp(-std::clamp(release, -88.37626f, 88.37626f));
    }

    // Follows inCount samples; answers the peak after them.
    float Process(const float* inSamples, uint32_t inCount)
    {
        float p = peak;
        for (uint32_t i = 0; i < inCount; ++i)
        {
            const float x = std::fabs(inSamples[i]);
            p = p < x ? x : x * release + p * decay;
        }
        peak = p;
        return p;
    }

    void Clear() { peak = 0.0f; }
};
} // namespace Talvesk::dsp
