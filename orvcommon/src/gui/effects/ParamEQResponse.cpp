/*
 * Holds the arithmetic of the equaliser display: tables turn normalised values into Hz, dB and Q,
 * DesignBand turns those into biquad coefficients, and ResponseCurve samples the summed response
 * per pixel column. The functions keep no state between calls. DesignBand and ResponseDb depend on
 * each other: the filter designed for a boost attenuates by that amount, and ResponseDb negates
 * the sum to show it as a boost. Changing the sign in one of them alone would turn the curve
 * upside down.
 */
#include "orvcommon/src/gui/effects/ParamEQResponse.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <sstream>

namespace Talvesk::JuceTalveskLib::ParamEQResponse
{
namespace
{
// Must rise throughout, as NormalizedFromTableFrequency searches it by segments. The callers of
// Interpolate multiply by 10, 18 and 5, one less than the entries of each table, so a table and
// its factor change together.
constexpr std::array<double, 11> kFrequencies = {20.0,      130.105,   319.81,    661.677,
                                                 1204.197,  2018.0,    3242.0581, 5129.896,
                                                 8095.8008, 12761.026, 20000.0};
constexpr std::array<double, 19> kGainFactors = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0,
                                                 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};
constexpr std::array<double, 6> kQs = {1.0, 2.0, 4.0, 8.0, 16.0, 20.0};

template <size_t N> double Interpolate(const std::array<double, N>& inTable, double inPosition)
{
    // The negated test sends NaN to the first entry, and the upper test keeps index + 1 inside the
    // table.
    if (!(inPosition > 0.0))
        return inTable.front();
    if (inPosition >= static_cast<double>(N - 1))
        return inTable.back();
    const auto index = static_cast<size_t>(inPosition);
    const double fraction = inPosition - static_cast<double>(index);
    return inTable[index] + (inTable[index + 1] - inTable[index]) * fraction;
}
} // namespace

BandKind KindOfBand(int32_t inBand)
{
    if (inBand == 0)
        return kLowShelf;
    return inBand == 4 ? kHighShelf : kPeak;
}

double TableFrequency(double inNormalized)
{
    return Interpolate(kFrequencies, inNormalized * 10.0);
}

// The inverse of TableFrequency: 2018 Hz opens segment 5, so (0 + 5) / 10 = 0.5. Below 20 Hz the
// result is 0, at 20000 Hz and above it is 1.
double NormalizedFromTableFrequency(double inHz)
{
    if (inHz < kFrequencies.front())
        return 0.0;
    for (size_t l = 0; l + 1 < kFrequencies.size(); ++l)
        if (kFrequencies[l] <= inHz && inHz < kFrequencies[l + 1])
            return ((inHz - kFrequencies[l]) / (kFrequencies[l + 1] - kFrequencies[l]) +
                    static_cast<double>(l)) /
                   10.0;
    return 1.0;
}

// 0.6 * 18 = 10.8 lies between the factors 2 and 3, giving 2.8 and about 8.9 dB.
double GainDb(double inNormalized)
{
    return 20.0 * std::log10(Interpolate(kGainFactors, inNormalized * 18.0));
}

double QValue(double inNormalized, bool inInverted)
{
    const double q = inInverted ? 1.0 - inNormalized : inNormalized;
    return Interpolate(kQs, q * 5.0);
}

double FrequencyToX(const Plot& inPlot, double inHz)
{
    // inHz must be above 0 for the logarithm. Rounding down to a column means XToFrequency does
    // not give back the exact frequency.
    return std::floor(std::log(inHz / kMinFrequency) / std::log(kAxisRatio) * inPlot.PlotWidth());
}

double XToFrequency(const Plot& inPlot, double inX)
{
    const double width = inPlot.PlotWidth();
    return kMinFrequency * std::pow(kAxisRatio, width > 0.0 ? inX / width : 0.0);
}

Biquad DesignBand(BandKind inKind, double inHz, double inGainDb, double inQ)
{
    // The tangent is the bilinear transform's frequency correction, which puts the band at inHz
    // itself. Below, v is at least 1 in every branch because cuts negate g; at g = 0 numerator and
    // denominator are equal and the filter is flat.
    const double k = std::tan(std::numbers::pi * inHz / kSampleRate);
    const double k2 = k * k;
    const double s2 = std::numbers::sqrt2;
    const double g = inGainDb;
    Biquad out;
    if (inKind == kLowShelf)
    {
        if (g > 0.0)
        {
            // A boost of 20 dB has v = 10, and at 0 Hz the coefficients give 4 k2 / (4 v k2) =
            // 0.1, which is -20 dB until ResponseDb turns the sign.
            const double v = std::pow(10.0, g / 20.0);
            const double d = 1.0 + std::sqrt(2.0 * v) * k + v * k2;
            out = {(1.0 + s2 * k + k2) / d, 2.0 * (k2 - 1.0) / d, (1.0 - s2 * k + k2) / d,
                   2.0 * (v * k2 - 1.0) / d, (1.0 - std::sqrt(2.0 * v) * k + v * k2) / d};
        }
        else
        {
            const double v = std::pow(10.0, -g / 20.0);
            const double d = 1.0 + s2 * k + k2;
            out = {(1.0 + std::sqrt(2.0 * v) * k + v * k2) / d, 2.0 * (v * k2 - 1.0) / d,
                   (1.0 - std::sqrt(2.0 * v) * k + v * k2) / d, 2.0 * (k2 - 1.0) / d,
                   (1.0 - s2 * k + k2) / d};
        }
        return out;
    }
    if (inKind == kPeak)
    {
        // The factor is about 0.95, so a Q of 6 becomes 5.7.
        const double q = inQ * std::pow(2.0, 1.0 - std::log(1666.0) / std::log(1000.0));
        const double alpha = 1.0 / q;
        if (g > 0.0)
        {
            const double v = std::pow(10.0, g / 20.0);
            const double d = 1.0 + v * alpha * k + k2;
            out = {(1.0 + alpha * k + k2) / d, 2.0 * (k2 - 1.0) / d, (1.0 - alpha * k + k2) / d,
                   2.0 * (k2 - 1.0) / d, (1.0 - v * alpha * k + k2) / d};
        }
        else
        {
            const double v = std::pow(10.0, -g / 20.0);
            const double d = 1.0 + alpha * k + k2;
            out = {(1.0 + v * alpha * k + k2) / d, 2.0 * (k2 - 1.0) / d,
                   (1.0 - v * alpha * k + k2) / d, 2.0 * (k2 - 1.0) / d,
                   (1.0 - alpha * k + k2) / d};
        }
        return out;
    }
    if (g >= 0.0)
    {
        const double v = std::pow(10.0, g / 20.0);
        const double n = v + std::sqrt(2.0 * v) * k + k2;
        // This equals n / v; dividing by it brings the denominator's leading coefficient to the 1
        // that Magnitude assumes.
        const double d = 1.0 + std::sqrt(2.0 / v) * k + k2 / v;
        out = {(1.0 + s2 * k + k2) / n, 2.0 * (k2 - 1.0) / n, (1.0 - s2 * k + k2) / n,
               2.0 * (k2 / v - 1.0) / d, (1.0 - std::sqrt(2.0 / v) * k + k2 / v) / d};
    }
    else
    {
        const double v = std::pow(10.0, -g / 20.0);
        const double d = 1.0 + s2 * k + k2;
        out = {(v + std::sqrt(2.0 * v) * k + k2) / d, 2.0 * (k2 - v) / d,
               (v - std::sqrt(2.0 * v) * k + k2) / d, 2.0 * (k2 - 1.0) / d,
               (1.0 - s2 * k + k2) / d};
    }
    return out;
}

double Magnitude(const Biquad& inFilter, double inHz)
{
    const double w = 2.0 * std::numbers::pi * inHz / kSampleRate;
    const std::complex<double> z1 = std::polar(1.0, w);
    const std::complex<double> z2 = std::polar(1.0, 2.0 * w);
    // Both polynomials are multiplied by z squared, which leaves their ratio unchanged.
    const std::complex<double> numerator = inFilter.mB0 * z2 + inFilter.mB1 * z1 + inFilter.mB2;
    const std::complex<double> denominator = z2 + inFilter.mA1 * z1 + inFilter.mA2;
    return std::abs(numerator) / std::abs(denominator);
}

double ResponseDb(const std::array<Biquad, 5>& inFilters, const std::array<Band, 5>& inBands,
                  double inHz)
{
    double magnitude = 1.0;
    for (size_t i = 0; i < inBands.size(); ++i)
        if (inBands[i].mOn)
            magnitude *= Magnitude(inFilters[i], inHz);
    return -20.0 * std::log10(magnitude);
}

double DbToY(const Plot& inPlot, double inDb)
{
    return inPlot.mHeight - (kDbRange + inDb) * inPlot.PlotHeight() / (2.0 * kDbRange);
}

std::vector<double> ResponseCurve(const Plot& inPlot, const std::array<Biquad, 5>& inFilters,
                                  const std::array<Band, 5>& inBands, double& outFirstX)
{
    outFirstX = 1.0;
    const double end = FrequencyToX(inPlot, kMaxFrequency) - 0.5;
    std::vector<double> ys;
    for (double x = 1.0; x < end; x += 1.0)
    {
        const double y = DbToY(inPlot, ResponseDb(inFilters, inBands, XToFrequency(inPlot, x)));
        ys.push_back(std::clamp(y, 1.0, 1.0 + inPlot.PlotHeight()));
    }
    std::vector<double> smoothed(ys.size());
    const auto n = static_cast<int64_t>(ys.size());
    for (int64_t i = 0; i < n; ++i)
    {
        // Averages up to five columns; the window shrinks evenly towards the ends, so the first
        // and last values stay as they are. The results go to a separate vector so that the sums
        // read unsmoothed values.
        const int64_t half = std::min<int64_t>({2, i, n - 1 - i});
        double sum = 0.0;
        for (int64_t j = i - half; j <= i + half; ++j)
            sum += ys[static_cast<size_t>(j)];
        smoothed[static_cast<size_t>(i)] = sum / static_cast<double>(2 * half + 1);
    }
    return smoothed;
}

std::string FrequencyLabel(double inHz)
{
    const bool kilo = inHz >= 1000.0;
    const double value = kilo ? inHz / 1000.0 : inHz;
    // Cut, not rounded, to one decimal: 1204.197 gives 1.2K, 999.96 gives 999.9 and 20000 gives
    // 20K.
    const double tenths = std::trunc(value * 10.0);
    std::ostringstream text;
    if (std::fmod(tenths, 10.0) != 0.0)
        text << static_cast<int64_t>(tenths) / 10 << '.' << static_cast<int64_t>(tenths) % 10;
    else
        text << static_cast<int64_t>(tenths) / 10;
    if (kilo)
        text << 'K';
    return text.str();
}
} // namespace Talvesk::JuceTalveskLib::ParamEQResponse
