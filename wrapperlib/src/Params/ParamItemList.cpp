#include "wrapperlib/src/Params/ParamItemList.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::WrapperLib
{
int32_t ParamItemList::GetStepCount() const
{
    return mNames.empty() ? 0 : static_cast<int32_t>(mNames.size() - 1);
}

size_t ParamItemList::GetIndexOfNormalized(float inNormalized) const
{
    return DiscreteIndex(inNormalized, mNames.size());
}

const ParamItemList& ParamItemList::GetEmpty()
{
    static const ParamItemList sEmpty;
    return sEmpty;
}

size_t DiscreteIndex(float inNormalized, size_t inCount)
{
    if (inCount == 0)
        return 0;
    // Clamped before converting: a float outside the integer range (or NaN) has no int value.
    const float scaled = static_cast<float>(inCount) * inNormalized;
    if (!(scaled > 0.f))
        return 0;
    if (scaled >= static_cast<float>(inCount))
        return inCount - 1;
    return std::min(static_cast<size_t>(scaled), inCount - 1);
}
} // namespace Talvesk::WrapperLib
