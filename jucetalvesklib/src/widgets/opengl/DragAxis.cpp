/*
 * Turns pointer positions into steps along one axis: Press sets the reference point, Drag reports
 * nothing until the pointer has moved past kLockDistance, and ApplyDelta adds a step to a value
 * kept in 0 to 1.
 */
#include "jucetalvesklib/src/widgets/opengl/DragAxis.h"

#include <algorithm>
#include <cstdlib>

namespace Talvesk::JuceTalveskLib::Widgets
{
void DragAxisTracker::Press(juce::Point<int> inPosition)
{
    mLast = inPosition;
    mAxis = DragAxis::kNone;
}

DragStep DragAxisTracker::Drag(juce::Point<int> inPosition)
{
    if (mAxis == DragAxis::kNone)
    {
        if (std::abs(inPosition.x - mLast.x) > kLockDistance)
            mAxis = DragAxis::kHorizontal;
        else if (std::abs(inPosition.y - mLast.y) > kLockDistance)
            mAxis = DragAxis::kVertical;
        else
            return {};
        mLast = inPosition;
    }
    const int dx = inPosition.x - mLast.x;
    const int dy = mLast.y - inPosition.y;
    // The current axis is favoured, so a near-diagonal drag does not flicker: with dy at 10,
    // horizontal holds down to a dx of 9, but vertical gives way only from 12.
    const bool horizontal = mAxis == DragAxis::kHorizontal ? std::abs(dx) >= std::abs(dy) - 1
                                                           : std::abs(dx) >= std::abs(dy) + 2;
    mAxis = horizontal ? DragAxis::kHorizontal : DragAxis::kVertical;
    if (mAnchor == DragAnchor::kEveryEvent)
        mLast = inPosition;
    return {mAxis, horizontal ? dx : dy};
}

float DragAxisTracker::ApplyDelta(float inValue, int inDelta)
{
    return std::clamp(inValue + static_cast<float>(inDelta) * kValuePerPixel, 0.0f, 1.0f);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
