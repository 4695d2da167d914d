#pragma once
// A logarithmic frequency axis: a normalised position (0..1) to Hz. Shared by the filter screens
// and the multiband equaliser display.
#include <algorithm>
#include <cmath>

namespace Talvesk::JuceTalveskLib::Widgets
{
struct FrequencyAxis
{
    float mMin = 20.0f;
    float mMax = 20000.0f;
    float mLog10Min = 1.30103f;
    float mLog10Span = 3.0f;

    static FrequencyAxis FromRange(float inMin, float inMax)
    {
        const float logMin = std::log10(inMin);
        return {inMin, inMax, logMin, std::log10(inMax) - logMin};
    }

    float FrequencyAt(float inX) const
    {
        const float x = std::clamp(inX, 0.0f, 1.0f);
        const float f = std::pow(10.0f, x * mLog10Span + mLog10Min);
        // The upper bound wins over a range given the wrong way round.
        return std::min(std::max(f, mMin), mMax);
    }
};
} // namespace Talvesk::JuceTalveskLib::Widgets
