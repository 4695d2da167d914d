#pragma once
// The multiband compressor screen's handle layout and drag arithmetic, free of the component.
// Roles: band = role / 4, side = (role mod 4) / 2 (0 below, 1 above), kind = role mod 2
// (0 threshold, 1 ratio); 12 is "nothing selected".
#include <array>
#include <cstdint>

namespace Talvesk::JuceTalveskLib::OrvCommon
{
struct HandleRect
{
    float mX = 0.0f;
    float mY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;

    bool IsEmpty() const { return mX == 0.0f && mY == 0.0f && mWidth == 0.0f && mHeight == 0.0f; }
};

// Band-major, below before above.
using HandleRects = std::array<HandleRect, 6>;

struct BandSwitches
{
    bool mLowOn = true;
    bool mHighOn = true;
    // Above-threshold only: the below handles are hidden.
    bool mModeOn = false;
};

// inThresholds are the six thresholds as positions on the display mapping (0 bottom, 1 top).
HandleRects LayoutHandles(float inWidth, float inHeight, const BandSwitches& inSwitches,
                          const std::array<float, 6>& inThresholds);

// Whether a change of role inRole is invisible (its band or side is hidden) and so ignored.
bool IsHiddenRole(int32_t inRole, const BandSwitches& inSwitches);

// The selection under the pointer: a handle (even role), the bar beyond it (odd), else 12.
int32_t HitTest(const HandleRects& inRects, float inX, float inY);

// Pixels for the whole range: the height for a threshold, 600 for a ratio, 6000 with the
// right button.
float DragDivisor(int32_t inSelection, float inHeight, bool inRightButton);
// The dragged value from the start value and the pointer's travel down.
float DragValue(float inStartValue, float inTravelDown, float inDivisor);

// Whether the other side's threshold (at inOther) must follow the new value inValue so that the
// below threshold never ends above the above one.
bool KeepThresholdOrder(int32_t inSide, float inValue, float inOther);
} // namespace Talvesk::JuceTalveskLib::OrvCommon
