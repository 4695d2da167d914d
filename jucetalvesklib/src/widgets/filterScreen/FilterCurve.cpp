/*
 * Turns response values into drawable vertices and pointer events into single-axis steps.
 * FrequencyGrid fixes the sample frequencies, the values computed for them go through BuildPoints
 * and PointY, and BuildFillPolygon closes the resulting line down to the axis. The free functions
 * keep no state; AxisDrag holds its tracker between events.
 */
#include "jucetalvesklib/src/widgets/filterScreen/FilterCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Talvesk::JuceTalveskLib::Widgets::FilterCurve
{
std::vector<float> FrequencyGrid(int32_t inWidth, const FrequencyAxis& inAxis)
{
    // A negative width is clamped before the cast, which would otherwise wrap to a huge count;
    // width 100 gives 200 entries, the last at 199/200.
    const auto count = static_cast<size_t>(std::max(inWidth, 0)) * 2;
    std::vector<float> grid(count);
    for (size_t i = 0; i < count; ++i)
        grid[i] = inAxis.FrequencyAt(static_cast<float>(i) / static_cast<float>(count));
    return grid;
}

float PointY(float inValue, float inMin, float inMax, float inHeight)
{
    // NaN needs its own test because it fails both comparisons and would reach the division.
    if (std::isnan(inValue) || inValue < inMin)
        return -10.0f;
    if (inValue > inMax)
        return inHeight + 10.0f;
    return (inValue - inMin) / (inMax - inMin) * inHeight;
}

void BuildPoints(std::span<const float> inValues, float inMin, float inMax, float inHeight,
                 std::vector<float>& outPoints)
{
    outPoints.resize(inValues.size() * 2);
    for (size_t i = 0; i < inValues.size(); ++i)
    {
        outPoints[2 * i] = static_cast<float>(i);
        outPoints[2 * i + 1] = PointY(inValues[i], inMin, inMax, inHeight);
    }
}

void BuildFillPolygon(std::span<const float> inPoints, int32_t inWidth,
                      std::vector<float>& outPolygon)
{
    outPolygon.assign(inPoints.begin(), inPoints.end());
    const float firstY = inPoints.size() >= 2 ? inPoints[1] : 0.0f;
    const auto right = static_cast<float>(2 * inWidth);
    outPolygon.insert(outPolygon.end(), {right, 0.0f, 0.0f, 0.0f, 0.0f, firstY});
}

std::optional<float> AdaptedTop(std::span<const float> inValues, float inConfiguredTop)
{
    if (inValues.empty())
        return std::nullopt;
    // The first of equal peaks; a NaN never becomes the peak.
    float peak = inValues[0];
    // A leading NaN gives way to the value after it.
    for (float value : inValues.subspan(1))
        if (value > peak || std::isnan(peak))
            peak = value;
    // Peak 20 with a configured top of 18 gives 23; peak 10 gives 18.
    return std::max(peak + 3.0f, inConfiguredTop);
}

int32_t FillAlpha(float inAmount)
{
    // The negated test also sends NaN to 0.
    if (!(inAmount > 0.0f))
        return 0;
    if (inAmount >= 1.0f)
        return 255;
    return static_cast<int32_t>(std::nearbyint(255.0f * inAmount));
}

std::optional<DragStep> AxisDrag::Drag(int32_t inX, int32_t inY)
{
    // Qualified, since this namespace's own DragStep hides the tracker's.
    const Widgets::DragStep step = mTracker.Drag({inX, inY});
    if (step.mAxis == DragAxis::kNone)
        return std::nullopt;
    return DragStep{step.mAxis == DragAxis::kHorizontal, step.mDelta};
}
} // namespace Talvesk::JuceTalveskLib::Widgets::FilterCurve
