#pragma once
// Test signal generators for DSP tests. Plain vectors: tests are not real-time code.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Talvesk::Test
{
std::vector<float> Sine(double inFrequency, double inSampleRate, size_t inLength,
                        double inAmplitude = 1.0, double inPhase = 0.0);
std::vector<float> WhiteNoise(size_t inLength, uint32_t inSeed = 1, double inAmplitude = 1.0);
std::vector<float> Impulse(size_t inLength, size_t inPosition = 0, float inValue = 1.0f);
std::vector<float> Dc(size_t inLength, float inValue);
// Exponential sine sweep from inF0 to inF1 over the whole length.
std::vector<float> Sweep(double inF0, double inF1, double inSampleRate, size_t inLength,
                         double inAmplitude = 1.0);
} // namespace Talvesk::Test
