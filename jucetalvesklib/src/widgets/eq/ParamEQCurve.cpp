/*
 * Supplies the arithmetic behind the equaliser display: pixels to frequencies and back, normalized
 * parameters to physical values, and filter coefficients to decibels. Axis places frequencies
 * logarithmically, while BandFrequency and NormalizedFromX go through a frequency table, so that a
 * pin dragged to a pixel returns to about that pixel when drawn. MakeBand builds a filter and
 * MagnitudeDb evaluates it. CheckAttributes has to accept the settings first, since the other
 * functions divide by the frequency limits and by the logarithm of their ratio.
 */
#include "jucetalvesklib/src/widgets/eq/ParamEQCurve.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace Talvesk::JuceTalveskLib::Widgets::ParamEQCurve
{
namespace
{
constexpr int32_t kLastEntry = static_cast<int32_t>(kFrequencyTable.size()) - 1;

// Clamping lets callers ask for the entry after the last one: they get the last entry again
// instead of reading outside the table.
float Entry(int32_t inIndex) { return kFrequencyTable[static_cast<size_t>(std::clamp(inIndex, 0, kLastEntry))]; }

// The last table index at or below a frequency, -1 below the first entry.
int32_t LastAtOrBelow(float inFrequency)
{
    int32_t last = -1;
    for (int32_t i = 0; i <= kLastEntry; ++i)
        if (kFrequencyTable[static_cast<size_t>(i)] <= inFrequency)
            last = i;
    return last;
}

// Linear interpolation between neighbours: position 2.25 gives entry 2 plus a quarter of the step
// to entry 3. The position must not be negative, because it is cast to an unsigned index; the
// callers handle negative input beforehand.
template <size_t N> float TableValue(const std::array<float, N>& inTable, float inX)
{
    const float floorX = std::floor(inX);
    const auto i = static_cast<size_t>(floorX);
    if (i + 1 >= N)
        return inTable[N - 1];
    return inTable[i] + (inX - floorX) * (inTable[i + 1] - inTable[i]);
}
} // namespace

// The minimum frequency falls on mLeft, and the result is rounded down to a whole pixel. With a
// range of 10 to 1000, mLeft 35 and a plot width of 400, 200 Hz gives 35 + 260.2, so 295.
float Axis::X(float inFrequency) const
{
    return std::floor(static_cast<float>(mLeft) +
                      static_cast<float>(PlotWidth()) *
                          std::log(inFrequency / static_cast<float>(mMinFreq)) /
                          std::log(static_cast<float>(Ratio())));
}

// Inverse of X without the rounding: on that same axis, column 235 is halfway and gives 100 Hz.
float Axis::ColumnFrequency(int32_t inColumn) const
{
    return static_cast<float>(mMinFreq) *
           std::pow(10.0f, static_cast<float>(inColumn - mLeft) *
                               std::log10(static_cast<float>(Ratio())) /
                               static_cast<float>(PlotWidth()));
}

// Pixel rows grow downwards, so +kLevelSpan lands on mTop, 0 dB halfway and -kLevelSpan at the
// bottom. Clamping keeps a curve whose summed bands exceed the span inside the plot.
float Axis::Y(float inLevel, bool inClamp) const
{
    const auto bottom = static_cast<float>(mHeight - mBottom);
    const float y = bottom - (kLevelSpan + inLevel) * static_cast<float>(mHeight - mBottom - mTop) /
                                 (2.0f * kLevelSpan);
    if (!inClamp)
        return y;
    return std::clamp(y, static_cast<float>(mTop), static_cast<float>(mTop + UsableHeight()));
}

Axis MakeAxis(int32_t inMinFreq, int32_t inMaxFreq, bool inGrid, int32_t inPointSize,
              int32_t inWidth, int32_t inHeight)
{
    Axis axis;
    axis.mMinFreq = inMinFreq;
    axis.mMaxFreq = inMaxFreq;
    // The grid reserves room for its labels on the left and at the bottom. A point size of 10 then
    // gives a right margin of 10 and a top margin of 5.
    axis.mLeft = inGrid ? 35 : 0;
    axis.mBottom = inGrid ? 14 : 0;
    axis.mRight = inGrid ? inPointSize : 1;
    axis.mTop = inGrid ? inPointSize / 2 : 1;
    axis.mWidth = inWidth;
    axis.mHeight = inHeight;
    return axis;
}

float BandFrequency(float inNormalized, int32_t inMinFreq, int32_t inMaxFreq, BandRange inRange)
{
    const int32_t a = LastAtOrBelow(static_cast<float>(inMinFreq));
    const int32_t c = LastAtOrBelow(static_cast<float>(inMaxFreq));
    float f = 0.0f;
    if (inNormalized >= 1.0f)
        f = static_cast<float>(inMaxFreq);
    else if (inNormalized < 0.0f || c - a - 1 <= 0)
        // A range inside one table interval has one entry to offer.
        f = Entry(a + 1);
    else
    {
        // The value moves evenly over the table entries a + 1 to c, not over hertz. With a = 3 and
        // c = 13 there are 9 steps, so 0.5 gives s = 4.5 and a result halfway between entries 8
        // and 9.
        const float s = static_cast<float>(c - a - 1) * inNormalized;
        const float floorS = std::floor(s);
        const int32_t k = a + 1 + static_cast<int32_t>(floorS);
        f = Entry(k) + (s - floorS) * (Entry(k + 1) - Entry(k));
    }
    // A band with its own range has 20 to 20000 Hz mapped linearly onto it: 10010 Hz is the
    // midpoint, which in a range of 100 to 1000 becomes 550.
    if (inRange.InForce())
    {
        const float t = std::clamp((f - 20.0f) / 19980.0f, 0.0f, 1.0f);
        f = (1.0f - t) * static_cast<float>(inRange.mMin) + t * static_cast<float>(inRange.mMax);
    }
    return f;
}

float NormalizedFromX(float inX, const Axis& inAxis, BandRange inRange)
{
    float f = static_cast<float>(inAxis.mMinFreq) *
              std::pow(10.0f, std::log10(static_cast<float>(inAxis.Ratio())) *
                                  (std::floor(inX) - static_cast<float>(inAxis.mLeft)) /
                                  static_cast<float>(inAxis.PlotWidth()));
    // Undoes the steps of BandFrequency in reverse order, so the band's own range comes off before
    // the table is searched.
    if (inRange.InForce())
    {
        const float t = std::clamp((f - static_cast<float>(inRange.mMin)) /
                                       static_cast<float>(inRange.mMax - inRange.mMin),
                                   0.0f, 1.0f);
        f = 20.0f + t * 19980.0f;
    }
    const int32_t a = LastAtOrBelow(static_cast<float>(inAxis.mMinFreq));
    const int32_t c = LastAtOrBelow(static_cast<float>(inAxis.mMaxFreq));
    int32_t h = -1;
    for (int32_t i = std::max(a + 1, 0); i <= c; ++i)
        if (f >= kFrequencyTable[static_cast<size_t>(i)])
            h = i;
    if (h < 0)
        return 0.0f;
    // At the last entry there is no next one to interpolate towards, and a range with no full step
    // would make the divisor below 0 or less.
    if (h == c || c - a - 1 <= 0)
        return 1.0f;
    // Fraction within the interval plus whole steps before it: with a = 3, c = 13 and a frequency
    // halfway between entries 8 and 9, (0.5 + 4) / 9 gives 0.5 again.
    return ((f - Entry(h)) / (Entry(h + 1) - Entry(h)) + static_cast<float>(h - a - 1)) /
           static_cast<float>(c - a - 1);
}

// Interpolates linear amplitudes and converts to decibels afterwards, so steps between entries are
// not even in dB. Out-of-range input ends at +20 dB or -20 dB; 0.25 reads position 4.5 of the
// table.
float GainDb(float inNormalized)
{
    float amplitude = 0.0f;
    if (inNormalized >= 1.0f)
        amplitude = 10.0f;
    else if (inNormalized < 0.0f)
        amplitude = 0.1f;
    else
        amplitude = TableValue(kGainTable, 18.0f * inNormalized);
    return 20.0f * std::log10(amplitude);
}

float QValue(float inNormalized)
{
    if (inNormalized >= 1.0f)
        return 20.0f;
    if (inNormalized < 0.0f)
        return 1.0f;
    return TableValue(kQTable, 5.0f * inNormalized);
}

// Evaluates the transfer function on the unit circle. Coefficients need no scaling to a leading 1,
// because a common factor cancels in the quotient.
double Biquad::MagnitudeDb(double inFrequency) const
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * inFrequency / kSampleRate);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> h =
        (mB[0] + mB[1] * z1 + mB[2] * z2) / (mA[0] + mA[1] * z1 + mA[2] * z2);
    return 20.0 * std::log10(std::abs(h));
}

Biquad MakeBand(BandKind inKind, double inFrequency, double inGainDb, double inQ, int32_t inRatio)
{
    const double k = std::tan(std::numbers::pi * inFrequency / kSampleRate);
    const double k2 = k * k;
    // The absolute value makes v at least 1, so +6 dB and -6 dB both give about 2. The sign is
    // applied at the end by swapping numerator and denominator, which makes a cut the exact mirror
    // of a boost. At 0 dB both sets are equal and the response is flat.
    const double v = std::pow(10.0, std::abs(inGainDb) / 20.0);
    const double root2v = std::sqrt(2.0 * v);
    const double root2 = std::numbers::sqrt2;
    std::array<double, 3> boost{};
    std::array<double, 3> flat{};
    bool isBoost = inGainDb > 0.0;
    switch (inKind)
    {
    case kLowShelf:
        boost = {1.0 + root2v * k + v * k2, 2.0 * (v * k2 - 1.0), 1.0 - root2v * k + v * k2};
        flat = {1.0 + root2 * k + k2, 2.0 * (k2 - 1.0), 1.0 - root2 * k + k2};
        break;
    case kHighShelf:
        boost = {v + root2v * k + k2, 2.0 * (k2 - v), v - root2v * k + k2};
        flat = {1.0 + root2 * k + k2, 2.0 * (k2 - 1.0), 1.0 - root2 * k + k2};
        isBoost = inGainDb >= 0.0;
        break;
    case kPeak:
    {
        // The frequency ratio of the display affects the width of a peak. A ratio of 1000 gives r
        // = 1 and alpha = 1 / Q; a larger ratio gives a larger alpha and a wider peak.
        const double r = std::log10(static_cast<double>(inRatio)) / 3.0;
        const double alpha = 1.0 / (inQ * std::pow(2.0, 1.0 - r));
        boost = {1.0 + v * alpha * k + k2, 2.0 * (k2 - 1.0), 1.0 - v * alpha * k + k2};
        flat = {1.0 + alpha * k + k2, 2.0 * (k2 - 1.0), 1.0 - alpha * k + k2};
        break;
    }
    }
    Biquad band;
    band.mB = isBoost ? boost : flat;
    band.mA = isBoost ? flat : boost;
    return band;
}

// Returns the reason for the first failed test, or nothing when the settings can be used. The test
// for a positive minimum must stay ahead of the division by it.
std::optional<std::string> CheckAttributes(int32_t inMinFreq, int32_t inMaxFreq, int32_t inDbLines,
                                           int32_t inFreqLines, size_t inParamCount)
{
    if (inParamCount < 14)
        return "needs 14 parameters, " + std::to_string(inParamCount) + " given";
    if (inDbLines < 1)
        return "dB-lines must be 1 or more, not " + std::to_string(inDbLines);
    if (inFreqLines < 1)
        return "freq-lines must be 1 or more, not " + std::to_string(inFreqLines);
    if (inMinFreq <= 0)
        return "min-freq must be above 0, not " + std::to_string(inMinFreq);
    if (inMinFreq > inMaxFreq)
        return "min-freq (" + std::to_string(inMinFreq) + ") is above max-freq (" +
               std::to_string(inMaxFreq) + ")";
    // The axis runs on the integer ratio of the range: below 2 it spans nothing.
    if (inMaxFreq / inMinFreq < 2)
        return "max-freq (" + std::to_string(inMaxFreq) + ") must be at least twice min-freq (" +
               std::to_string(inMinFreq) + ")";
    return std::nullopt;
}

std::string Label(float inValue)
{
    std::string suffix;
    float v = inValue;
    if (v >= 1000.0f)
    {
        v /= 1000.0f;
        suffix = "K";
    }
    // Cuts down to tenths instead of rounding, so 19992 shows 19.9K. For negative values this
    // moves away from zero: -2.25 becomes -2.3.
    const float cut = std::floor(10.0f * v) / 10.0f;
    const auto tenths = static_cast<int64_t>(std::lround(cut * 10.0f));
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        text += "." + std::to_string(std::abs(tenths % 10));
    // Integer division turns -5 tenths into 0 and loses the sign, so it is put back to give -0.5.
    if (tenths < 0 && tenths / 10 == 0)
        text = "-" + text;
    return text + suffix;
}
} // namespace Talvesk::JuceTalveskLib::Widgets::ParamEQCurve
