#pragma once
// What every on-screen keyboard answers: the velocity of a press at inY in a key inHeight high.
// The two flags select a keyboard's own rule (its black-key treatment).
#include <algorithm>
#include <cstdint>

namespace Talvesk::JuceTalveskLib::Widgets
{
class IKeyboard
{
public:
    virtual ~IKeyboard() = default;
    virtual int32_t ComputeVelocity(bool inFirst, bool inSecond, float inY, float inHeight) = 0;
};

// trunc(127 x clamp(inRatio, 1/127, 1)): the top of a key plays the lowest velocity.
inline int32_t VelocityForRatio(float inRatio)
{
    if (!(inRatio >= 1.0f / 127.0f))
        inRatio = 1.0f / 127.0f;
    return static_cast<int32_t>(127.0f * std::min(inRatio, 1.0f));
}
} // namespace Talvesk::JuceTalveskLib::Widgets
