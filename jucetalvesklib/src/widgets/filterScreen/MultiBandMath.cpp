/*
 * Turns band settings into linear magnitudes and turns frequencies and levels into pixels.
 * MakeColumns spreads the axis logarithmically over the width and finds the grid columns on the
 * way; BandMagnitude is then evaluated at such a frequency, and ResponseY places a linear result
 * on the same -15 to +15 dB scale that PointY uses for a gain in dB. The functions share no state.
 */
#include "jucetalvesklib/src/widgets/filterScreen/MultiBandMath.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::JuceTalveskLib::Widgets::MultiBandMath
{
float BandMagnitude(int32_t inType, float inBandFrequency, float inGainDb, float inQ,
                    float inFrequency)
{
    // This is 10^(gain/40), the square root of the linear gain, so a * a is the full gain: 15 dB
    // gives a = 2.37 and a * a = 5.62. Frequency and Q must be non-zero, as both are divisors
    // below.
    const float a = std::exp(inGainDb * 0.057564627f);
    const float ratio = inFrequency / inBandFrequency;
    const float x = ratio * ratio;
    const float q2 = inQ * inQ;
    if (inType == kLowShelf || inType == kHighShelf)
    {
        const float g = a * x / q2;
        const float h = (a - x) * (a - x) + g;
        const float e = 1.0f - a * x;
        // Far below the band frequency x tends to 0 and the result to a * a; far above it tends to
        // 1. The high shelf uses the inverted fraction and swaps the two ends.
        if (inType == kLowShelf)
            return a * std::sqrt(h / (e * e + g));
        return a * std::sqrt((e * e + g) / h);
    }
    if (inType == kPeak)
    {
        const float g = x / q2;
        const float d = (1.0f - x) * (1.0f - x);
        // At the band frequency d is 0 and the root becomes a * a, the full gain whatever the Q.
        // With 0 dB both halves are equal and the result is 1.
        return std::sqrt((a * a * g + d) / (g / (a * a) + d));
    }
    return 1.0f;
}

Columns MakeColumns(int32_t inWidth)
{
    Columns columns;
    const int32_t width = std::max(inWidth, 0);
    columns.mFrequencies.resize(static_cast<size_t>(width));
    float decade = 10.0f;
    float previous = 10.0f;
    for (int32_t c = 0; c < width; ++c)
    {
        // A single column has no span to divide by, so it sits at the lower end of the axis.
        const float x =
            width > 1 ? std::clamp(static_cast<float>(c) / static_cast<float>(width - 1), 0.0f, 1.0f)
                      : 0.0f;
        const float f = std::clamp(std::pow(10.0f, x * kAxis.mLog10Span + kAxis.mLog10Min),
                                   kAxis.mMin, kAxis.mMax);
        columns.mFrequencies[static_cast<size_t>(c)] = f;
        // A grid line falls where the leading digit changes within the decade: passing 20 Hz moves
        // the floor from 1 to 2. At 100 Hz the quotient reaches 10, so that column is listed as
        // minor and major, and counting goes on in steps of 100.
        if (std::floor(f / decade) != std::floor(previous / decade))
        {
            columns.mMinor.push_back(c);
            if (f / decade >= 10.0f)
            {
                columns.mMajor.push_back(c);
                decade *= 10.0f;
            }
        }
        previous = f;
    }
    return columns;
}

float ResponseY(float inMagnitude, int32_t inHeight)
{
    // The lower limit keeps log10 away from zero. The result is not clamped to the screen: -120 dB
    // lands at 4.5 times the height, well below the bottom edge, while a magnitude of 1 lies in
    // the middle.
    const float db = 20.0f * std::log10(std::max(inMagnitude, 0.000001f));
    return (1.0f - (db + 15.0f) / 30.0f) * static_cast<float>(inHeight - 1);
}

float PointX(float inFrequency, int32_t inWidth)
{
    // Clamping first keeps the logarithm defined for zero or negative input. 1000 Hz gives (3 - 1)
    // / 3.477 = 0.575 of the width.
    const float f = std::clamp(inFrequency, 10.0f, 30000.0f);
    return static_cast<float>(inWidth - 1) *
           std::clamp((std::log10(f) - 1.0f) / 3.4771214f, 0.0f, 1.0f);
}

float PointY(float inGainDb, int32_t inHeight)
{
    // +15 dB is row 0 and -15 dB the last row; gains beyond that range give rows outside the
    // screen.
    return (1.0f - (inGainDb + 15.0f) / 30.0f) * static_cast<float>(inHeight - 1);
}
} // namespace Talvesk::JuceTalveskLib::Widgets::MultiBandMath
