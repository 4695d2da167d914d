#pragma once
// The fourth-order low-pass of the distortion effects' 2x oversampling: Chebyshev type I with
// 1 dB ripple and all zeros at Nyquist, at twice the rate, in transposed direct form II. The
// interpolating copy takes twice the numerator to make up for the inserted zeros.
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <array>

namespace Talvesk::dsp
{
inline constexpr std::array<float, 5> kOversamplingDownNumerator{
    0.043332368f, 0.17332947f, 0.2599942f, 0.17332947f, 0.043332368f};
inline constexpr std::array<float, 5> kOversamplingUpNumerator{
    0.086664736f, 0.34665895f, 0.5199884f, 0.34665895f, 0.086664736f};

// One sample through the section whose four states are ioState.
inline float OversamplingLowPassTick(std::array<float, 4>& ioState, float inX,
                                     const std::array<float, 5>& inB)
{
    // Silence rings out to exact zero instead of decaying through denormals.
    const float y = simd::FlushTiny(inB[0] * inX + ioState[0], 1e-15f);
    ioState[0] = inB[1] * inX + 1.151526f * y + ioState[1];
    ioState[1] = inB[2] * inX - 1.3424125f * y + ioState[2];
    ioState[2] = inB[3] * inX + 0.762187f * y + ioState[3];
    ioState[3] = inB[4] * inX - 0.26461843f * y;
    return y;
}

struct OversamplingLowPass
{
    std::array<float, 4> s{};
    float Tick(float inX, const std::array<float, 5>& inB)
    {
        return OversamplingLowPassTick(s, inX, inB);
    }
};
} // namespace Talvesk::dsp
