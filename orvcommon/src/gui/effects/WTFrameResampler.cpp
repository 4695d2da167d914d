/*
 * Computes the wavetable view's curve in stages, without any drawing or stored state.
 * ResampleFrame reduces a frame to one row of values, FrameValues picks or blends rows at the
 * positions from FramePositions, and FrameCurveGeometry turns the result into x, y pairs for the
 * line and the fill.
 */
#include "orvcommon/src/gui/effects/WTFrameResampler.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::JuceTalveskLib::OrvCommon
{
std::vector<float> ResampleFrame(const float* inFrame, int32_t inPoints)
{
    std::vector<float> out;
    if (inPoints < 1)
        return out;
    out.reserve(static_cast<size_t>(inPoints));
    // The interpolator needs one sample before and two after the current one, so it asks for index
    // -1 at the first point and can ask for 2049 near the end.
    const auto at = [inFrame](int64_t inIndex) {
        return inIndex >= 0 && inIndex < kWavetableFrameSize ? inFrame[inIndex] : 0.0f;
    };
    for (int32_t j = 0; j < inPoints; ++j)
    {
        // With 512 points the step is 2048 / 512 = 4 samples, so j = 3 lands on sample 12 with t =
        // 0. The position stays below 2048 because j stays below inPoints.
        const double p = static_cast<double>(j) * kWavetableFrameSize / inPoints;
        const auto i = static_cast<int64_t>(std::floor(p));
        const float t = static_cast<float>(p - static_cast<double>(i));
        const float ym1 = at(i - 1);
        const float y0 = at(i);
        const float y1 = at(i + 1);
        const float y2 = at(i + 2);
        const float c0 = y0;
        const float c1 = (y1 - ym1) / 2.0f;
        const float c2 = (ym1 + y1) / 2.0f - y0;
        const float c3 = 4.5f * (y1 - y0) - 1.5f * (y2 - ym1);
        const float c4 = 2.5f * (y2 - ym1) - 7.5f * (y1 - y0);
        const float c5 = 3.0f * (y1 - y0) + ym1 - y2;
        // At t = 0 this gives y0 and at t = 1 the terms add up to y1, so neighbouring segments
        // join without a jump.
        out.push_back(((((c5 * t + c4) * t + c3) * t + c2) * t + c1) * t + c0);
    }
    return out;
}

std::vector<float> FramePositions(int32_t inPoints)
{
    std::vector<float> out;
    if (inPoints < 1)
        return out;
    const float step = inPoints > 1 ? 1.0f / static_cast<float>(inPoints - 1) : 0.0f;
    float position = 0.0f;
    for (int32_t i = 0; i < inPoints; ++i)
    {
        // Repeated addition can drift slightly above 1, and FrameValues would then index past its
        // last point.
        out.push_back(std::min(1.0f, position));
        position += step;
    }
    return out;
}

int32_t SteppedFrameIndex(int32_t inFrames, float inPosition)
{
    // With 4 frames, position 0.5 gives 5 * 0.5 = 2.5 and so frame 2, while 1.0 gives 5, limited
    // to frame 3. With no frames the result is -1, so callers must rule that out first.
    const auto index = static_cast<int32_t>(std::trunc(static_cast<float>(inFrames + 1) * inPosition));
    return std::min(inFrames - 1, std::clamp(index, 0, inFrames));
}

std::vector<float> FrameValues(const std::vector<std::vector<float>>& inFrames,
                               const std::vector<float>& inPositions, float inPosition,
                               bool inMorph)
{
    std::vector<float> out;
    const auto count = static_cast<int32_t>(inFrames.size());
    if (count == 0 || inPositions.empty())
        return out;
    const size_t n = inPositions.size();
    int32_t frame = 0;
    float blend = 0.0f;
    if (inMorph)
    {
        // With 4 frames, position 0.5 gives e = 1.5: frame 1 blended half and half with frame 2.
        const float e = static_cast<float>(count - 1) * std::clamp(inPosition, 0.0f, 1.0f);
        frame = static_cast<int32_t>(std::floor(e));
        blend = e - static_cast<float>(frame);
    }
    else
        frame = SteppedFrameIndex(count, inPosition);
    const std::vector<float>& a = inFrames[static_cast<size_t>(frame)];
    // At position 1 the blend is 0, so the row after the last one is not touched.
    const std::vector<float>* b = blend != 0.0f ? &inFrames[static_cast<size_t>(frame + 1)] : nullptr;
    const auto valueAt = [&](size_t inIndex) {
        const float first = inIndex < a.size() ? a[inIndex] : 0.0f;
        if (b == nullptr)
            return first;
        const float second = inIndex < b->size() ? (*b)[inIndex] : 0.0f;
        return (1.0f - blend) * first + blend * second;
    };
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
    {
        const float m = static_cast<float>(n - 1) * inPositions[i];
        const auto u = static_cast<size_t>(std::floor(m));
        const float fraction = m - static_cast<float>(u);
        float value = valueAt(u);
        if (fraction > 0.0f)
            value += (valueAt((u + 1) % n) - value) * fraction;
        out.push_back(value);
    }
    return out;
}

FrameCurve FrameCurveGeometry(const std::vector<float>& inValues, float inX, float inY,
                              float inHeight, float inThickness, bool inUnipolar)
{
    FrameCurve out;
    if (inValues.empty())
        return out;
    const float centre = inHeight / 2.0f + inY;
    const float left = inThickness / 2.0f + inX;
    for (size_t i = 0; i < inValues.size(); ++i)
    {
        out.mPoints.push_back(left + static_cast<float>(i));
        // Half the thickness is kept free at both ends: with height 100, thickness 4 and inY 0, a
        // value of 1 lands at 98 and the stroke reaches 100.
        out.mPoints.push_back((inHeight - inThickness) / 2.0f * inValues[i] + centre);
    }
    const float base = inUnipolar ? 0.0f : centre;
    out.mFill = out.mPoints;
    // Three more points close the outline: down to the base under the last point, back along the
    // base to the left, then up to the first point.
    out.mFill.insert(out.mFill.end(), {out.mPoints[out.mPoints.size() - 2], base, left, base,
                                       left, out.mPoints[1]});
    return out;
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
