#pragma once
// Reading a curve's flat point list (x0, y0, x1, y1, ...) in the screen geometry tests.
#include <cstddef>
#include <numbers>
#include <vector>

namespace Talvesk::JuceTalveskLib::OrvCommon::CurvePoints
{
inline constexpr float kPi = std::numbers::pi_v<float>;

inline float X(const std::vector<float>& inPoints, size_t inIndex)
{
    return inPoints[2 * inIndex];
}
inline float Y(const std::vector<float>& inPoints, size_t inIndex)
{
    return inPoints[2 * inIndex + 1];
}
inline size_t Count(const std::vector<float>& inPoints)
{
    return inPoints.size() / 2;
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon::CurvePoints
