/*
 * Measures float signals so that tests can compare levels, pitch, delay, stereo correlation and
 * clicks with expected numbers. The functions keep no state; sums run in double to limit rounding.
 * Spectral measurements start from MagnitudeSpectrum, which windows the signal and calls Fft, and
 * the Spectrum methods then search its bins. Empty signals yield zero or an empty result in the
 * level, frequency and peak functions.
 */
#include "testsupport/src/dsp/Analysis.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>

namespace Talvesk::Test
{
double Rms(std::span<const float> inSignal)
{
    if (inSignal.empty())
        return 0.0;
    double sum = 0.0;
    for (float v : inSignal)
        sum += static_cast<double>(v) * static_cast<double>(v);
    return std::sqrt(sum / static_cast<double>(inSignal.size()));
}

double Peak(std::span<const float> inSignal)
{
    double p = 0.0;
    for (float v : inSignal)
        p = std::max(p, static_cast<double>(std::fabs(v)));
    return p;
}

double ToDb(double inLinear)
{
    // The floor meets the formula at its limit, 20 * log10(1e-20) = -400, and keeps zero away from
    // the logarithm.
    return inLinear > 1e-20 ? 20.0 * std::log10(inLinear) : -400.0;
}

// Runs a two-value recursion tuned to inFrequency, which need not fall on an FFT bin. The factor 2
// / n turns the result into the amplitude of a sine that fits the signal in whole cycles.
double GoertzelMagnitude(std::span<const float> inSignal, double inFrequency, double inSampleRate)
{
    const size_t n = inSignal.size();
    if (n == 0)
        return 0.0;
    const double w = 2.0 * std::numbers::pi * inFrequency / inSampleRate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (float x : inSignal)
    {
        const double s0 = static_cast<double>(x) + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double re = s1 - s2 * std::cos(w);
    const double im = s2 * std::sin(w);
    return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(n);
}

namespace
{
// In-place radix-2 transform without scaling. The size must be a power of two, since both the
// reordering and the doubling block length rely on it.
void Fft(std::vector<std::complex<double>>& ioData)
{
    const size_t n = ioData.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        // Counts j upwards with its bits reversed: for n = 8 it runs 4, 2, 6, 1, 5, 3, 7. Swapping
        // only when i < j exchanges each pair once instead of undoing it.
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(ioData[i], ioData[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double ang = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> w(1.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto u = ioData[i + k];
                const auto v = ioData[i + k + len / 2] * w;
                ioData[i + k] = u + v;
                ioData[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}
} // namespace

Spectrum MagnitudeSpectrum(std::span<const float> inSignal, double inSampleRate)
{
    // Zero-pads to a power of two for Fft: 1000 samples become 1024, which at 48000 Hz gives bins
    // of 46.875 Hz and 513 magnitudes.
    size_t n = 1;
    while (n < inSignal.size())
        n <<= 1;
    std::vector<std::complex<double>> data(n);
    const size_t len = inSignal.size();
    double windowSum = 0.0;
    for (size_t i = 0; i < len; ++i)
    {
        // The Hann window spans the signal, not the padding, so both ends of the real samples fade
        // to zero.
        const double w =
            len > 1 ? 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                           static_cast<double>(len - 1))
                    : 1.0;
        windowSum += w;
        data[i] = static_cast<double>(inSignal[i]) * w;
    }
    Fft(data);
    Spectrum s;
    s.mBinHz = inSampleRate / static_cast<double>(n);
    s.mMagnitude.resize(n / 2 + 1);
    // Dividing by the window's sum undoes its attenuation, so a sine centred on a bin reads as its
    // amplitude. Two samples both get weight zero, hence the guard.
    const double norm = windowSum > 0.0 ? 2.0 / windowSum : 0.0;
    for (size_t k = 0; k <= n / 2; ++k)
        s.mMagnitude[k] = std::abs(data[k]) * norm;
    return s;
}

double SpectralCentroid(std::span<const float> inSignal, double inSampleRate)
{
    const Spectrum s = MagnitudeSpectrum(inSignal, inSampleRate);
    double weighted = 0.0, total = 0.0;
    // Bin 0 would add only to the total, so a constant offset would drag the centroid down.
    for (size_t k = 1; k < s.mMagnitude.size(); ++k)
    {
        const double power = s.mMagnitude[k] * s.mMagnitude[k];
        weighted += power * static_cast<double>(k) * s.mBinHz;
        total += power;
    }
    return total > 0.0 ? weighted / total : 0.0;
}

namespace
{
// Bin k refined by parabolic interpolation on the log magnitude around it.
double InterpolatedBinFrequency(const std::vector<double>& inMagnitude, size_t inBin, double inBinHz)
{
    if (inBin > 0 && inBin + 1 < inMagnitude.size())
    {
        const double a = std::log(inMagnitude[inBin - 1] + 1e-30);
        const double b = std::log(inMagnitude[inBin] + 1e-30);
        const double c = std::log(inMagnitude[inBin + 1] + 1e-30);
        const double denom = a - 2.0 * b + c;
        // Offset of the parabola's vertex from the middle bin: logs 0, 2, 1 give 0.5 * -1 / -3,
        // about 0.17 bins upwards. Equal neighbours give 0.
        const double p = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
        return (static_cast<double>(inBin) + p) * inBinHz;
    }
    return static_cast<double>(inBin) * inBinHz;
}
} // namespace

double Spectrum::FrequencyOfPeak(double inMinHz, double inMaxHz) const
{
    size_t best = 0;
    // Starting below zero lets a silent bin within the range win. Ties keep the lowest bin, and a
    // range holding no bin yields 0 Hz.
    double bestMag = -1.0;
    for (size_t k = 0; k < mMagnitude.size(); ++k)
    {
        const double f = static_cast<double>(k) * mBinHz;
        if (f < inMinHz || f > inMaxHz)
            continue;
        if (mMagnitude[k] > bestMag)
        {
            bestMag = mMagnitude[k];
            best = k;
        }
    }
    return InterpolatedBinFrequency(mMagnitude, best, mBinHz);
}

// Finds the lowest local maximum that comes within inWithinDb of the strongest bin, so a
// fundamental weaker than its harmonics is still found. With 20 dB the floor is a tenth of the
// strongest magnitude. Without such a maximum the strongest peak is the answer.
double Spectrum::FundamentalFrequency(double inMinHz, double inMaxHz, double inWithinDb) const
{
    const double strongest = MagnitudeAt(FrequencyOfPeak(inMinHz, inMaxHz));
    const double floor = strongest * std::pow(10.0, -inWithinDb / 20.0);
    for (size_t k = 1; k + 1 < mMagnitude.size(); ++k)
    {
        const double f = static_cast<double>(k) * mBinHz;
        if (f < inMinHz || f > inMaxHz)
            continue;
        if (mMagnitude[k] >= floor && mMagnitude[k] >= mMagnitude[k - 1] &&
            mMagnitude[k] > mMagnitude[k + 1])
            return InterpolatedBinFrequency(mMagnitude, k, mBinHz);
    }
    return FrequencyOfPeak(inMinHz, inMaxHz);
}

double Spectrum::MagnitudeAt(double inHz) const
{
    if (mMagnitude.empty() || mBinHz <= 0.0)
        return 0.0;
    // Rounds to the nearest bin and clamps, so frequencies outside the spectrum read its first or
    // last bin.
    const auto k = static_cast<size_t>(
        std::clamp(std::lround(inHz / mBinHz), 0L, static_cast<long>(mMagnitude.size() - 1)));
    return mMagnitude[k];
}

double ZeroCrossingFrequency(std::span<const float> inSignal, double inSampleRate)
{
    double first = -1.0, last = -1.0;
    long count = 0;
    for (size_t i = 1; i < inSignal.size(); ++i)
    {
        const float a = inSignal[i - 1], b = inSignal[i];
        if (a < 0.0f && b >= 0.0f)
        {
            // Places the crossing between samples on a straight line: -0.25 followed by 0.75
            // crosses a quarter of a sample after the first.
            const double t =
                static_cast<double>(i - 1) + (b != a ? static_cast<double>(-a / (b - a)) : 0.0);
            if (first < 0.0)
                first = t;
            last = t;
            ++count;
        }
    }
    if (count < 2)
        return 0.0;
    // Count crossings enclose count - 1 periods: three spanning 200 samples at 48000 Hz give 480
    // Hz.
    return static_cast<double>(count - 1) * inSampleRate / (last - first);
}

long CrossCorrelationDelay(std::span<const float> inReference, std::span<const float> inDelayed,
                           long inMaxLag)
{
    long bestLag = 0;
    double best = -std::numeric_limits<double>::infinity();
    // Tries only delays of zero or more. The sums are not normalised for the shrinking overlap,
    // and equal sums keep the smallest lag, so silence gives 0.
    for (long lag = 0; lag <= inMaxLag; ++lag)
    {
        double sum = 0.0;
        for (size_t i = 0;
             i + static_cast<size_t>(lag) < inDelayed.size() && i < inReference.size(); ++i)
            sum += static_cast<double>(inReference[i]) *
                   static_cast<double>(inDelayed[i + static_cast<size_t>(lag)]);
        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }
    return bestLag;
}

// Removes each channel's mean, then normalises by both energies, so level and offset do not
// matter: a half-level copy gives 1, an inverted one -1. Samples beyond the shorter channel are
// ignored, and a silent channel gives 0.
double InterChannelCorrelation(std::span<const float> inLeft, std::span<const float> inRight)
{
    const size_t n = std::min(inLeft.size(), inRight.size());
    if (n == 0)
        return 0.0;
    double meanL = 0.0, meanR = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        meanL += static_cast<double>(inLeft[i]);
        meanR += static_cast<double>(inRight[i]);
    }
    meanL /= static_cast<double>(n);
    meanR /= static_cast<double>(n);
    double lr = 0.0, ll = 0.0, rr = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double l = static_cast<double>(inLeft[i]) - meanL;
        const double r = static_cast<double>(inRight[i]) - meanR;
        lr += l * r;
        ll += l * l;
        rr += r * r;
    }
    return ll > 0.0 && rr > 0.0 ? lr / std::sqrt(ll * rr) : 0.0;
}

std::vector<size_t> FindPeaks(std::span<const float> inSignal, float inThreshold,
                              size_t inMinDistance)
{
    std::vector<size_t> peaks;
    for (size_t i = 0; i < inSignal.size(); ++i)
    {
        const float v = std::fabs(inSignal[i]);
        if (v < inThreshold)
            continue;
        const float prev = i > 0 ? std::fabs(inSignal[i - 1]) : 0.0f;
        const float next = i + 1 < inSignal.size() ? std::fabs(inSignal[i + 1]) : 0.0f;
        if (v < prev || v < next)
            continue;
        // Within the minimum distance only the larger peak survives, and the distance then counts
        // from it. With distance 100, peaks of 0.6 at 10, 0.9 at 50 and 0.7 at 120 leave only 50.
        if (!peaks.empty() && i - peaks.back() < inMinDistance)
        {
            if (v > std::fabs(inSignal[peaks.back()]))
                peaks.back() = i;
            continue;
        }
        peaks.push_back(i);
    }
    return peaks;
}

double MaxJump(std::span<const float> inSignal)
{
    double m = 0.0;
    for (size_t i = 1; i < inSignal.size(); ++i)
        m = std::max(m, static_cast<double>(std::fabs(inSignal[i] - inSignal[i - 1])));
    return m;
}

// A third difference cancels any constant, slope or parabola, so smooth signals score low and
// breaks stand out: a unit step scores 2, a single-sample unit spike 3. Fewer than four samples
// give 0.
double MaxThirdDifference(std::span<const float> inSignal)
{
    double m = 0.0;
    for (size_t i = 3; i < inSignal.size(); ++i)
    {
        const auto x = [&](size_t inAt) { return static_cast<double>(inSignal[inAt]); };
        m = std::max(m, std::fabs(x(i) - 3.0 * x(i - 1) + 3.0 * x(i - 2) - x(i - 3)));
    }
    return m;
}

double ClickDb(std::span<const float> inAround, std::span<const float> inSteady)
{
    return ToDb(MaxThirdDifference(inAround) / Peak(inSteady));
}

bool AllFinite(std::span<const float> inSignal)
{
    return std::all_of(inSignal.begin(), inSignal.end(), [](float v) { return std::isfinite(v); });
}

bool AnyDenormal(std::span<const float> inSignal)
{
    return std::any_of(inSignal.begin(), inSignal.end(),
                       [](float v) { return std::fpclassify(v) == FP_SUBNORMAL; });
}
// Compares bit patterns, so 0.0 and -0.0 differ while identical NaNs match. Without a difference
// it returns the shorter length, so callers must compare the sizes themselves.
size_t FirstBitDifference(std::span<const float> inA, std::span<const float> inB)
{
    const size_t n = std::min(inA.size(), inB.size());
    for (size_t i = 0; i < n; ++i)
        if (std::bit_cast<uint32_t>(inA[i]) != std::bit_cast<uint32_t>(inB[i]))
            return i;
    return n;
}
} // namespace Talvesk::Test
