#pragma once
// Pitch measurement for the engine tests: the tuning law the instrument follows, and a
// frequency estimate precise to a small fraction of a cent.
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <vector>

namespace Talvesk::Processor::Test
{
// The oscillators' correction in semitones for a frequency in Hz.
inline double TrackingCorrection(double inHz)
{
    const double c =
        (((3.6634546e-11 - 2.9898148e-15 * inHz) * inHz - 1.5057422e-7) * inHz + 0.0002001288) *
            inHz -
        0.012769424;
    return std::clamp(c, -0.16, 0.16);
}

// What oscillator 1 plays for a frequency that the note law gives.
inline double Osc1Frequency(double inLawHz)
{
    return inLawHz * std::exp2((TrackingCorrection(inLawHz) + 0.002) / 12.0);
}

inline double NoteLaw(double inNote) { return 440.0 * std::exp2((inNote - 69.0) / 12.0); }

inline double Cents(double inMeasured, double inExpected)
{
    return 1200.0 * std::log2(inMeasured / inExpected);
}

// Frequency of the component near inGuessHz: the phase of that component in overlapping
// Hann windows, unwrapped, and the slope of a straight line through it. Unlike counting zero
// crossings it is blind to the slow settling of the output's DC blockers.
inline double PhaseSlopeFrequency(std::span<const float> inSignal, double inRate, double inGuessHz)
{
    const auto window = static_cast<size_t>(std::max(2048.0, 8.0 * inRate / inGuessHz));
    const size_t hop = window / 4;
    const double w = 2.0 * std::numbers::pi * inGuessHz / inRate;
    std::vector<double> times, phases;
    double previous = 0.0, turns = 0.0;
    for (size_t start = 0; start + window <= inSignal.size(); start += hop)
    {
        std::complex<double> sum{};
        for (size_t i = 0; i < window; ++i)
        {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (window - 1));
            const auto n = static_cast<double>(start + i);
            sum += static_cast<double>(inSignal[start + i]) * hann * std::polar(1.0, -w * n);
        }
        double phase = std::arg(sum);
        if (!phases.empty())
        {
            if (phase - previous > std::numbers::pi)
                turns -= 1.0;
            else if (phase - previous < -std::numbers::pi)
                turns += 1.0;
        }
        previous = phase;
        times.push_back(static_cast<double>(start + window / 2) / inRate);
        phases.push_back(phase + 2.0 * std::numbers::pi * turns);
    }
    const auto n = static_cast<double>(times.size());
    double st = 0, sp = 0, stt = 0, stp = 0;
    for (size_t k = 0; k < times.size(); ++k)
    {
        st += times[k];
        sp += phases[k];
        stt += times[k] * times[k];
        stp += times[k] * phases[k];
    }
    const double slope = (n * stp - st * sp) / (n * stt - st * st);
    return inGuessHz + slope / (2.0 * std::numbers::pi);
}

} // namespace Talvesk::Processor::Test
