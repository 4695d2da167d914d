#pragma once
// What the library-wide checks measure in a render: level, spectral centroid, how much the level
// and the brightness move over a stretch (modulation depth), the correlation of the channels and
// the largest step (a click).
#include "kelvane/tests/factory/FactoryPresetSupport.h"

#include <cmath>
#include <numeric>
#include <span>
#include <vector>

namespace Talvesk::Kelvane::FactoryTest
{
namespace KvTest = ::Talvesk::Test;

// A stretch of a render in seconds; the end is cut to the render.
inline std::span<const float> Stretch(const std::vector<float>& inChannel, double inRate,
                                      double inFrom, double inTo)
{
    const auto from = std::min(static_cast<size_t>(inFrom * inRate), inChannel.size());
    const auto to = std::clamp(static_cast<size_t>(inTo * inRate), from, inChannel.size());
    return std::span<const float>(inChannel).subspan(from, to - from);
}

// Both channels' RMS in dB.
inline double LevelDb(std::span<const float> inLeft, std::span<const float> inRight)
{
    const double l = KvTest::Rms(inLeft), r = KvTest::Rms(inRight);
    return KvTest::ToDb(std::sqrt((l * l + r * r) / 2.0));
}

// The spectral centroid of the sum of both channels: the magnitude-weighted mean frequency, in
// Hz (0 for silence).
inline double CentroidHz(std::span<const float> inLeft, std::span<const float> inRight,
                         double inRate)
{
    std::vector<float> mid(inLeft.size());
    for (size_t i = 0; i < mid.size(); ++i)
        mid[i] = inLeft[i] + inRight[i];
    const KvTest::Spectrum spectrum = KvTest::MagnitudeSpectrum(mid, inRate);
    double weighted = 0.0, total = 0.0;
    for (size_t k = 1; k < spectrum.mMagnitude.size(); ++k)
    {
        weighted += spectrum.mMagnitude[k] * static_cast<double>(k) * spectrum.mBinHz;
        total += spectrum.mMagnitude[k];
    }
    return total > 0.0 ? weighted / total : 0.0;
}

// Band energies (third octaves from 40 Hz to 16 kHz) of a stretch, in dB.
inline std::vector<double> BandEnergiesDb(std::span<const float> inSignal, double inRate)
{
    std::vector<double> bands;
    const KvTest::Spectrum spectrum = KvTest::MagnitudeSpectrum(inSignal, inRate);
    for (double low = 40.0; low < 16000.0; low *= std::cbrt(2.0))
    {
        double energy = 1e-12;
        for (size_t k = 1; k < spectrum.mMagnitude.size(); ++k)
        {
            const double hz = static_cast<double>(k) * spectrum.mBinHz;
            if (hz >= low && hz < low * std::cbrt(2.0))
                energy += spectrum.mMagnitude[k] * spectrum.mMagnitude[k];
        }
        bands.push_back(10.0 * std::log10(energy));
    }
    return bands;
}

// The root-mean-square difference of two lists of band levels, in dB.
inline double BandDistanceDb(const std::vector<double>& inA, const std::vector<double>& inB)
{
    double sum = 0.0;
    for (size_t i = 0; i < inA.size(); ++i)
        sum += (inA[i] - inB[i]) * (inA[i] - inB[i]);
    return std::sqrt(sum / static_cast<double>(inA.size()));
}

// How far the level (dB) and the brightness (octaves of centroid) move over a stretch: the
// standard deviations over 40 ms windows, the level one in dB plus the brightness one times 6
// (an octave counts as 6 dB), so that a moving filter and a tremolo both show.
inline double ModulationDepth(std::span<const float> inLeft, std::span<const float> inRight,
                              double inRate)
{
    const auto window = static_cast<size_t>(0.04 * inRate);
    std::vector<double> levels, octaves;
    for (size_t start = 0; start + window <= inLeft.size(); start += window)
    {
        const auto l = inLeft.subspan(start, window), r = inRight.subspan(start, window);
        const double level = LevelDb(l, r);
        if (level < -80.0)
            continue;
        levels.push_back(level);
        octaves.push_back(std::log2(std::max(CentroidHz(l, r, inRate), 1.0)));
    }
    const auto deviation = [](const std::vector<double>& inValues)
    {
        if (inValues.size() < 2)
            return 0.0;
        const double mean = std::accumulate(inValues.begin(), inValues.end(), 0.0) /
                            static_cast<double>(inValues.size());
        double sum = 0.0;
        for (double v : inValues)
            sum += (v - mean) * (v - mean);
        return std::sqrt(sum / static_cast<double>(inValues.size()));
    };
    return deviation(levels) + 6.0 * deviation(octaves);
}

// Pearson correlation of the channels (1 for identical channels, also when both are silent).
inline double Correlation(std::span<const float> inLeft, std::span<const float> inRight)
{
    double lr = 0.0, ll = 0.0, rr = 0.0, ml = 0.0, mr = 0.0;
    const auto n = static_cast<double>(inLeft.size());
    for (size_t i = 0; i < inLeft.size(); ++i)
    {
        ml += static_cast<double>(inLeft[i]);
        mr += static_cast<double>(inRight[i]);
    }
    ml /= n;
    mr /= n;
    for (size_t i = 0; i < inLeft.size(); ++i)
    {
        const double l = static_cast<double>(inLeft[i]) - ml;
        const double r = static_cast<double>(inRight[i]) - mr;
        lr += l * r;
        ll += l * l;
        rr += r * r;
    }
    if (ll == 0.0 && rr == 0.0)
        return 1.0;
    if (ll == 0.0 || rr == 0.0)
        return 0.0;
    return lr / std::sqrt(ll * rr);
}

// The largest step of a signal: a sample-to-sample jump outside the range of the jumps on
// either side of it, by how far it lies outside. A waveform's own edges are spread over
// several samples by the band-limited oscillators; a step of a parameter is not.
inline double LargestStep(std::span<const float> inSignal)
{
    double largest = 0.0;
    for (size_t n = 2; n + 1 < inSignal.size(); ++n)
    {
        const auto at = [&](size_t inIndex) { return static_cast<double>(inSignal[inIndex]); };
        const double before = at(n - 1) - at(n - 2);
        const double jump = at(n) - at(n - 1);
        const double after = at(n + 1) - at(n);
        const double low = std::min(before, after), high = std::max(before, after);
        largest = std::max(largest, jump > high ? jump - high : (jump < low ? low - jump : 0.0));
    }
    return largest;
}
} // namespace Talvesk::Kelvane::FactoryTest
