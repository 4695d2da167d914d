/*
 * Turns band switches and threshold positions into six handle rectangles, finds the one under the
 * pointer, and converts pointer travel into a parameter value. The functions keep no state and
 * share one numbering: the rectangle at index i stands for threshold role 2i and ratio role 2i +
 * 1. A hidden handle stays an all-zero rectangle, which hit testing skips.
 */
#include "orvcommon/src/gui/effects/MultiBandCompLayout.h"

#include <algorithm>

namespace Talvesk::JuceTalveskLib::OrvCommon
{
HandleRects LayoutHandles(float inWidth, float inHeight, const BandSwitches& inSwitches,
                          const std::array<float, 6>& inThresholds)
{
    const float column = inWidth / 3.0f;
    const float bar = 0.2f * column;
    const float handle = 0.08f * inHeight;
    // A hidden outer band gives its column to the mid band: at width 300 with the low band off,
    // mid runs from 0 to 200 instead of 100 to 200.
    const float starts[3] = {0.0f, inSwitches.mLowOn ? column : 0.0f, 2.0f * column};
    const float ends[3] = {column, inSwitches.mHighOn ? 2.0f * column : 3.0f * column,
                           3.0f * column};
    HandleRects out{};
    for (int32_t band = 0; band < 3; ++band)
    {
        const bool hidden = (band == 0 && !inSwitches.mLowOn) || (band == 2 && !inSwitches.mHighOn);
        for (int32_t side = 0; side < 2; ++side)
        {
            if (hidden || (side == 0 && inSwitches.mModeOn))
                continue;
            const size_t index = static_cast<size_t>(band * 2 + side);
            const float n = inThresholds[index];
            out[index] = {starts[band] + bar / 2.0f, (1.0f - n) * inHeight - handle / 2.0f,
                          (ends[band] - starts[band]) - bar, handle};
        }
    }
    return out;
}

bool IsHiddenRole(int32_t inRole, const BandSwitches& inSwitches)
{
    if (inRole < 0 || inRole > 11)
        return false;
    const int32_t band = inRole / 4;
    const int32_t side = (inRole % 4) / 2;
    return (band == 0 && !inSwitches.mLowOn) || (band == 2 && !inSwitches.mHighOn) ||
           (side == 0 && inSwitches.mModeOn);
}

int32_t HitTest(const HandleRects& inRects, float inX, float inY)
{
    for (int32_t index = 0; index < 6; ++index)
    {
        const HandleRect& r = inRects[static_cast<size_t>(index)];
        if (r.IsEmpty())
            continue;
        const bool insideX = r.mX <= inX && inX < r.mX + r.mWidth;
        if (insideX && r.mY <= inY && inY < r.mY + r.mHeight)
            return index * 2;
        // y grows downwards, so a below bar lies under its handle and an above bar over it. Where
        // handles overlap, the lower index wins, so below is found before above.
        const bool below = index % 2 == 0;
        if (insideX && (below ? inY > r.mY + r.mHeight : inY < r.mY))
            return index * 2 + 1;
    }
    return 12;
}

float DragDivisor(int32_t inSelection, float inHeight, bool inRightButton)
{
    if (inSelection % 2 == 0)
        return inHeight;
    return inRightButton ? 6000.0f : 600.0f;
}

float DragValue(float inStartValue, float inTravelDown, float inDivisor)
{
    // The negated test also catches NaN. Otherwise 60 pixels down from 0.5 with a divisor of 600
    // gives 0.4.
    if (!(inDivisor > 0.0f))
        return std::clamp(inStartValue, 0.0f, 1.0f);
    return std::clamp(inStartValue - inTravelDown / inDivisor, 0.0f, 1.0f);
}

bool KeepThresholdOrder(int32_t inSide, float inValue, float inOther)
{
    // Moving above to 0.3 while below is at 0.4 returns true; equal thresholds return false.
    return inSide == 1 ? inOther > inValue : inOther < inValue;
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
