/*
 * Turns a component's size and one setting into plain numbers for drawing, without graphics calls
 * or state kept between calls. DistortionCurvePoints takes its tanh factor from
 * DistortionSteepness once per curve. RoomBoxGeometry stands apart and derives two nested faces
 * from one scaled box.
 */
#include "orvcommon/src/gui/effects/DrawnScreenGeometry.h"

#include <array>
#include <cmath>

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr std::array<float, 11> kSteepness = {1.0f, 1.2f, 1.5f, 1.8f, 2.1f, 2.6f,
                                              3.0f, 3.7f, 4.5f, 5.45f, 6.0f};
}

float DistortionSteepness(float inDrive)
{
    const float position = inDrive * 10.0f;
    // The negated test also catches NaN, which would otherwise reach the cast to an index.
    if (!(position > 0.0f))
        return kSteepness.front();
    // Stopping at 10 keeps index at 9 or less, so index + 1 stays inside the 11 entries.
    if (position >= 10.0f)
        return kSteepness.back();
    const auto index = static_cast<size_t>(position);
    const float fraction = position - static_cast<float>(index);
    // A drive of 0.25 gives position 2.5, so halfway between 1.5 and 1.8: 1.65.
    return kSteepness[index] + (kSteepness[index + 1] - kSteepness[index]) * fraction;
}

std::vector<float> DistortionCurvePoints(int inWidth, int inHeight, float inLineWidth,
                                         float inDrive)
{
    std::vector<float> out;
    if (inWidth <= 0)
        return out;
    const float k = DistortionSteepness(inDrive);
    const float w = static_cast<float>(inWidth);
    const float h = static_cast<float>(inHeight);
    for (int i = 0; i < inWidth; ++i)
    {
        const float x = static_cast<float>(i);
        out.push_back(x);
        // With y down the curve climbs from lower left to upper right; at the middle column tanh
        // is 0, so height 103 and line width 3 give y 53.
        out.push_back((std::tanh((1.0f - 2.0f * x / w) * k) + 1.0f) * (h - inLineWidth) / 2.0f +
                      inLineWidth);
    }
    return out;
}

RoomBox RoomBoxGeometry(int inWidth, int inHeight, float inRoomSize)
{
    // Size 0 fills half of each dimension, size 1 all of it: 200 x 100 at size 0 gives a 100 x 50
    // box at (50, 25), whose front face is 90 x 45 at (50, 30).
    const float f = (inRoomSize + 1.0f) / 2.0f;
    const int bw = static_cast<int>(static_cast<float>(inWidth) * f);
    const int bh = static_cast<int>(static_cast<float>(inHeight) * f);
    const int ex = static_cast<int>(static_cast<float>(bw) * 0.1f);
    const int ey = static_cast<int>(static_cast<float>(bh) * 0.1f);
    const int x0 = (inWidth - bw) / 2;
    const int y0 = (inHeight - bh) / 2;
    RoomBox box;
    box.mFrontX = x0;
    box.mFrontY = y0 + ey;
    box.mFrontWidth = bw - ex;
    box.mFrontHeight = bh - ey;
    box.mBackX = static_cast<int>(static_cast<float>(bw - ex) * 0.100000024f +
                                  static_cast<float>(ex + x0));
    box.mBackY = y0;
    box.mBackWidth = static_cast<int>(static_cast<float>(bw - ex) * 0.9f);
    box.mBackHeight = static_cast<int>(static_cast<float>(bh - ey) * 0.9f);
    box.mFrontBottom = y0 + bh;
    return box;
}
} // namespace Talvesk::JuceTalveskLib
