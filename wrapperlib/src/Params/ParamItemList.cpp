#include "wrapperlib/src/Params/ParamItemList.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::WrapperLib
{
namespace
{
// Constant-initialised and never destroyed: the audio thread reads the empty list too, and a
// function-local static would take a guard on its first use.
union EmptyItems
{
    constexpr EmptyItems() : mList() {}
    ~EmptyItems() {}
    ParamItemList mList;
};
constinit EmptyItems gEmptyItems;
} // namespace

constinit const std::vector<std::string>& kNoValueNames = gEmptyItems.mList.mNames;
constinit const std::vector<int32_t>& kNoDiscreteValues = gEmptyItems.mList.mEngineValues;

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
    return gEmptyItems.mList;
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
