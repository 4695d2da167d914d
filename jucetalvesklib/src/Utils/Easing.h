#pragma once
// Easing curves of animated layout changes: the eased value of a progress in [0, 1]. The codes
// are the easing numbers of EasingNames::GetEasingFromName; every curve starts at 0 and all
// but "BackEaseIn" (which ends at 0.5) end at 1.
#include <cstdint>

namespace Talvesk::JuceTalveskLib
{
// inProgress is clamped to [0, 1]; an unknown code eases linearly.
float ComputeEasing(float inProgress, int32_t inEasing);
} // namespace Talvesk::JuceTalveskLib
