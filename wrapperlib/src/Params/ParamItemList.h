#pragma once
// The items of a discrete parameter. Lists are owned by the instrument's parameter table and
// shared by every descriptor copied from one another; a descriptor without a list reads the one
// process-wide empty list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
class ParamItemList
{
public:
    // Item names are at most this long.
    static constexpr size_t kMaxNameLength = 256;

    std::vector<std::string> mNames;
    std::vector<int32_t> mEngineValues;
    // No item declared its own engine value: the values are the running index.
    bool mAutomaticValues = true;

    size_t GetItemCount() const { return mNames.size(); }
    // Steps of a parameter with these items: count - 1, at least 0.
    int32_t GetStepCount() const;
    // The item a normalised value selects (DiscreteIndex over the item count).
    size_t GetIndexOfNormalized(float inNormalized) const;

    // The shared empty list.
    static const ParamItemList& GetEmpty();
};

// The lists of the shared empty item list: what callers count or scale through when a
// descriptor has no value names or discrete values of its own.
extern const std::vector<std::string>& kNoValueNames;
extern const std::vector<int32_t>& kNoDiscreteValues;

// The item index that a normalised value selects among inCount items: int(inCount * value)
// clamped to 0 .. inCount - 1, NaN giving 0; 0 when there are no items.
size_t DiscreteIndex(float inNormalized, size_t inCount);
} // namespace Talvesk::WrapperLib
