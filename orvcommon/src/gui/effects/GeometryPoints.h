#pragma once
// Small steps the screen geometry functions build their point lists with.
#include <cstdint>
#include <numbers>
#include <vector>

namespace Talvesk::JuceTalveskLib::OrvCommon::GeometryPoints
{
inline constexpr float kPi = std::numbers::pi_v<float>;

// Appends the point (inX, inY) to a flat x, y list.
inline void Push(std::vector<float>& ioPoints, float inX, float inY)
{
    ioPoints.push_back(inX);
    ioPoints.push_back(inY);
}

// A count from a size: its whole part, 0 for nothing or less.
inline int32_t Truncated(float inValue)
{
    return inValue > 0.0f ? static_cast<int32_t>(inValue) : 0;
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon::GeometryPoints
