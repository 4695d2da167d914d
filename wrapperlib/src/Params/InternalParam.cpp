#include "wrapperlib/src/Params/InternalParam.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::WrapperLib
{
// An instrument declares thousands per instance, built in one block.
static_assert(sizeof(InternalParam) <= 56, "an internal parameter grew");

void InternalParam::ApplyValue(const ParamValue& inValue, uint32_t /*inChangeSource*/)
{
    // The value has no other home than mValue; its normalised face (what widgets and the size
    // switch read) follows it, or a menu bound to an internal setting keeps showing the default.
    if (inValue.IsFloat())
    {
        const float value = inValue.GetFloat();
        SetNormalizedValue(std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f);
    }
}
} // namespace Talvesk::WrapperLib
