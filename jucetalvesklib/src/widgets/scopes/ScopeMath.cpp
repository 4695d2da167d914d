/*
 * Chooses a scope's time base, finds where its trace should start and resamples that stretch onto
 * pixel columns, working from arguments alone with no stored state. FindTrigger takes its level
 * from TriggerLevel over the whole buffer, and the fractional index it returns is in the unit
 * ResampleWindow expects for its start position. FixedSixDecimals is a separate text helper, which
 * StreamFeedbackTracer uses in an error message.
 */
#include "jucetalvesklib/src/widgets/scopes/ScopeMath.h"

#include <charconv>
#include <system_error>

#include <algorithm>
#include <cmath>

namespace Talvesk::JuceTalveskLib::Widgets
{
float ScopePeriod(const std::vector<float>& inFrequencies, float inPrevious)
{
    std::vector<float> periods;
    for (const float f : inFrequencies)
        if (f > 0.f)
            periods.push_back(1.f / f);
    if (periods.empty())
        return inPrevious;
    // Largest first matters: the divisor test below looks only at earlier entries, and the front
    // one is the period that gets extended.
    std::sort(periods.begin(), periods.end(), std::greater<float>());
    // Each round merges the largest period with the worst-fitting other one; at most one round
    // per period.
    for (size_t round = 0; periods.size() > 1 && round < inFrequencies.size() + 1; ++round)
    {
        std::vector<float> kept;
        for (size_t i = 0; i < periods.size(); ++i)
        {
            bool divides = false;
            // An equal period also leaves remainder 0, so duplicates collapse here; the first
            // entry has nothing before it and is always kept.
            for (size_t j = 0; j < i && !divides; ++j)
                divides = std::fmod(periods[j], periods[i]) == 0.f;
            if (!divides)
                kept.push_back(periods[i]);
        }
        periods = kept;
        if (periods.size() <= 1)
            break;
        const float a = periods.front();
        const auto misfit = [a](float inV) {
            const float r = std::fmod(a, inV);
            return r >= inV / 2.f ? inV - r : r;
        };
        std::vector<float> others(periods.begin() + 1, periods.end());
        std::stable_sort(others.begin(), others.end(), [&](float inX, float inY) {
            const float mx = misfit(inX);
            const float my = misfit(inY);
            return mx != my ? mx > my : inX > inY;
        });
        const float b = others.front();
        const float d = misfit(b);
        // A misfit of up to 5 % of a gives k = 0 and simply drops b. For 100 and 125 Hz, a = 0.01,
        // b = 0.008 and d = 0.002, so k = ceil(3.75) = 4 and the merged period is 0.042.
        float k = std::ceil((d - 0.05f * a) * 20.f / b);
        if (k <= 0.f)
            k = 0.f;
        std::vector<float> next{a + k * b};
        next.insert(next.end(), others.begin() + 1, others.end());
        std::sort(next.begin(), next.end(), std::greater<float>());
        periods = next;
    }
    return std::min(periods.front(), kMaxScopePeriod);
}

float TriggerLevel(const float* inSamples, int64_t inCount)
{
    if (inCount <= 0)
        return 0.f;
    const auto [lo, hi] = std::minmax_element(inSamples, inSamples + inCount);
    // Samples from 0.2 to 0.6 give 0.4; a signal reaching clearly to both sides of zero, or one
    // staying within 0.001 of it, gives 0.
    const bool above = *lo >= -0.001f && *hi >= 0.001f;
    const bool below = *lo < -0.001f && *hi < 0.001f;
    return above || below ? *lo + (*hi - *lo) / 2.f : 0.f;
}

namespace
{
bool Crosses(float inA, float inB, float inLevel)
{
    // The strict first comparison means the two samples differ, so FindTrigger never divides by
    // zero.
    return inLevel >= 0.f ? (inA < inLevel && inLevel <= inB) : (inA > inLevel && inLevel >= inB);
}
} // namespace

float FindTrigger(const float* inSamples, int64_t inCount, int64_t inStart)
{
    const float c = TriggerLevel(inSamples, inCount);
    for (int64_t i = std::max<int64_t>(inStart, 0); i + 1 < inCount; ++i)
        if (Crosses(inSamples[i], inSamples[i + 1], c))
            return static_cast<float>(i) + (c - inSamples[i]) / (inSamples[i + 1] - inSamples[i]);
    if (inCount >= 2 && Crosses(inSamples[0], inSamples[1], c))
        return (c - inSamples[0]) / (inSamples[1] - inSamples[0]);
    return 0.f;
}

void ResampleWindow(const float* inSamples, int64_t inCount, float inPosition, int64_t inWindow,
                    std::vector<float>& ioColumns)
{
    const size_t columns = ioColumns.size();
    if (columns == 0)
        return;
    const double limit = static_cast<double>(inWindow) + static_cast<double>(inPosition);
    const auto sample = [&](int64_t inIndex) {
        return inIndex >= 0 && static_cast<double>(inIndex) < limit && inIndex < inCount ? inSamples[inIndex] : 0.f;
    };
    const double step = static_cast<double>(inWindow) / static_cast<double>(columns);
    double x = static_cast<double>(inPosition);
    for (size_t j = 0; j < columns; ++j, x += step)
    {
        const int64_t i = static_cast<int64_t>(std::floor(x));
        const float t = static_cast<float>(x - static_cast<double>(i));
        const float ym1 = sample(i - 1);
        const float y0 = sample(i);
        const float y1 = sample(i + 1);
        const float y2 = sample(i + 2);
        const float d1 = y1 - y0;
        const float d2 = y2 - ym1;
        // A fifth-degree polynomial that gives y0 at t = 0 and y1 at t = 1, and leaves y0 with the
        // slope (y1 - ym1) / 2.
        ioColumns[j] = ((((2.5f * d2 - 7.5f * d1 + (3.f * d1 + ym1 - y2) * t) * t + (4.5f * d1 - 1.5f * d2)) * t +
                         ((ym1 + y1) / 2.f - y0)) *
                            t +
                        (y1 - ym1) / 2.f) *
                           t +
                       y0;
    }
}
std::string FixedSixDecimals(float inValue)
{
    // to_chars never looks at the process locale, which a host may have set to a comma.
    char text[64];
    // The largest float has 39 integer digits, so sign, point and decimals fit in the 64
    // characters.
    const auto result =
        std::to_chars(text, text + sizeof(text), static_cast<double>(inValue), std::chars_format::fixed, 6);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
