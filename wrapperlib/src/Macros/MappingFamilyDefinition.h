#pragma once
// A mapping family as declared by the mapping preferences: a named set of default destinations
// with one page per context (always the same page, one per instrument, one per part slot).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "wrapperlib/src/Macros/ParamMappingInstrumentData.h"

namespace Talvesk::WrapperLib
{
enum ParamMappingType : int32_t
{
    kMappingTypeDest = 0,
    kMappingTypeInstrument = 1,
    kMappingTypeSlot = 2,
};

// Target slots: a slot number, or these two.
inline constexpr int32_t kTargetSlotCurrent = -1;
inline constexpr int32_t kTargetSlotAny = -2;

struct MappingFamilyDefinition
{
    std::string mName;
    int32_t mType = kMappingTypeDest;
    std::vector<MappingDestList> mPages;
    bool mDefaultMapping = true;
    std::array<std::string, 3> mSlotPrefixes;
    int32_t mIndex = -1;
    int32_t mTargetSlot = kTargetSlotCurrent;
};
} // namespace Talvesk::WrapperLib
