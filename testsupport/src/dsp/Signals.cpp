/*
 * Each call fills a new vector and keeps no state, so the same arguments give the same samples,
 * noise included.
 */
#include "testsupport/src/dsp/Signals.h"

#include <cmath>
#include <numbers>

namespace Talvesk::Test
{
std::vector<float> Sine(double inFrequency, double inSampleRate, size_t inLength,
                        double inAmplitude, double inPhase)
{
    std::vector<float> out(inLength);
    // Phase step per sample in radians; multiplying it by the index keeps rounding errors from
    // adding up over long signals.
    const double w = 2.0 * std::numbers::pi * inFrequency / inSampleRate;
    for (size_t i = 0; i < inLength; ++i)
        out[i] = static_cast<float>(inAmplitude * std::sin(w * static_cast<double>(i) + inPhase));
    return out;
}

std::vector<float> WhiteNoise(size_t inLength, uint32_t inSeed, double inAmplitude)
{
    std::vector<float> out(inLength);
    // The shifts and xors below turn zero into zero forever, so seed 0 is replaced and gives the
    // same noise as seed 1.
    uint32_t s = inSeed ? inSeed : 1u;
    for (size_t i = 0; i < inLength; ++i)
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Seed 1 steps to 270369, so u is about 0.00006 and the first sample about -0.9999 times
        // the amplitude.
        const double u = static_cast<double>(s) / 4294967295.0; // 0..1
        out[i] = static_cast<float>(inAmplitude * (2.0 * u - 1.0));
    }
    return out;
}

std::vector<float> Impulse(size_t inLength, size_t inPosition, float inValue)
{
    std::vector<float> out(inLength, 0.0f);
    // A position past the end leaves the signal silent.
    if (inPosition < inLength)
        out[inPosition] = inValue;
    return out;
}

std::vector<float> Dc(size_t inLength, float inValue) { return std::vector<float>(inLength, inValue); }

std::vector<float> Sweep(double inF0, double inF1, double inSampleRate, size_t inLength,
                         double inAmplitude)
{
    std::vector<float> out(inLength);
    const double T = static_cast<double>(inLength) / inSampleRate;
    const double k = std::log(inF1 / inF0);
    for (size_t i = 0; i < inLength; ++i)
    {
        const double t = static_cast<double>(i) / inSampleRate;
        // Integral of a frequency growing as inF0 * exp(k t / T): from 100 to 10000 Hz it passes
        // 1000 Hz halfway.
        const double phase = 2.0 * std::numbers::pi * inF0 * T / k * (std::exp(t / T * k) - 1.0);
        out[i] = static_cast<float>(inAmplitude * std::sin(phase));
    }
    return out;
}
} // namespace Talvesk::Test
