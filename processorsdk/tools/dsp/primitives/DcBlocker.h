#pragma once
// First-order high-pass that takes a signal's DC away: the bilinear transform of s / (s + wc),
// one state value per channel kept by the caller.
#include <cstdint>
#include <numbers>

namespace Talvesk::dsp
{
struct DcBlocker
{
    float g = 1.0f;
    float k = -1.0f;

    void Design(float inSampleRate, float inCutoffHz)
    {
        const float half = std::numbers::pi_v<float> * inCutoffHz;
        g = inSampleRate / (inSampleRate + half);
        k = (half - inSampleRate) / (inSampleRate + half);
    }

    float Tick(float inX, float& ioState) const
    {
        const float v = g * inX;
        const float d = v + ioState;
        ioState = -(k * d + v);
        return d;
    }

    void Process(float* ioSamples, uint32_t inCount, float& ioState) const
    {
        float state = ioState;
        for (uint32_t i = 0; i < inCount; ++i)
            ioSamples[i] = Tick(ioSamples[i], state);
        ioState = state;
    }
};
} // namespace Talvesk::dsp
