#pragma once
// The item list and mapping a parameter had in an earlier version of the instrument
// description; a descriptor keeps them ascending by version.
#include <cstdint>

#include "basictools/math/mapping/ValueMapping.h"

namespace Talvesk::WrapperLib
{
class ParamItemList;

struct VersionedParamInfo
{
    int32_t mMajor = 0;
    int32_t mMinor = 0;
    int32_t mBugfix = 0;
    // Owned by the instrument's table; null when that version had no item list.
    ParamItemList* mItemList = nullptr;
    MappingTools::ValueMapping mMapping;
};
} // namespace Talvesk::WrapperLib
