/*
 * Works out how strong a grid line is and where the playhead marker sits on the curve, from the
 * arguments alone.
 */
#include "basictools/math/function/FunctionDrawing.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::FunctionModel
{
uint8_t GridLineAlpha(uint8_t inGridAlpha, uint32_t inColumns, uint32_t inIndex)
{
    if (inColumns < 12)
        return inGridAlpha;
    float factor = 0.35f;
    switch (inColumns)
    {
    case 12:
        factor = inIndex % 3 == 0 ? 1.0f : 0.35f;
        break;
    case 16:
        factor = inIndex % 4 == 0 ? 1.0f : 0.35f;
        break;
    case 32:
        factor = inIndex % 8 == 0 ? 1.0f : (inIndex % 4 == 0 ? 0.675f : 0.35f);
        break;
    default:
        factor = inIndex % 8 == 0 ? 1.0f : 0.35f;
        break;
    }
    const float alpha = std::round(static_cast<float>(inGridAlpha) * factor);
    return static_cast<uint8_t>(std::min(alpha, 255.0f));
}

std::optional<FeedbackSquare> FeedbackBounds(const FunctionPoints& inPoints, int32_t inSegment,
                                             float inPhase, float inSide)
{
    const auto count = static_cast<int32_t>(inPoints.GetCount());
    if (inSegment <= 0 || inSegment > count)
        return std::nullopt;
    const FunctionPoint& start = inPoints[static_cast<size_t>(inSegment - 1)];
    const bool wraps = inSegment == count;
    const FunctionPoint& end = inPoints[wraps ? 0 : static_cast<size_t>(inSegment)];
    const float x0 = start.mScreenX;
    const float y0 = start.mScreenY;
    // The last segment runs to the first point, placed one usable width further right. With a
    // width of 100 and no margin, points at 80 and 10 give 80 to 110; phase 0.9 is 107, wrapped
    // back to 7 below.
    const float x1 = wraps ? inPoints.UsableWidth() + end.mScreenX : end.mScreenX;
    const float y1 = end.mScreenY;
    float x = x0 + (x1 - x0) * inPhase;
    float y = y1;
    // At either end, and on a vertical segment, an end point's own y is used without
    // interpolation.
    if (x0 != x1 && x1 != x)
    {
        const float bend = std::clamp(start.mBend, -inPoints.mMaxTension, inPoints.mMaxTension);
        y = x0 != x ? inPoints.Interpolate(x0, y0, x1, y1, x, bend) : y0;
    }
    if (x < inPoints.mMargin)
        x += inPoints.UsableWidth();
    else if (x > std::ceil(inPoints.mWidth - inPoints.mMargin))
        x -= inPoints.UsableWidth();
    return FeedbackSquare{x, y, inSide};
}
} // namespace Talvesk::FunctionModel
