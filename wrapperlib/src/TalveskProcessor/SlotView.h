#pragma once
// The controller's view of one processor slot as processor hosting reads it: the slot's
// instrument and its parameter objects. Built by the controller for one slot and passed by
// reference; the parameter objects stay the controller's.
#include "wrapperlib/src/Params/BaseParameter.h"

#include <cstdint>
#include <vector>

namespace Talvesk::WrapperLib
{
struct SlotView
{
    // The internal parameter object of a local index (bit 31 cleared); null when out of range.
    const BaseParameter* GetInternalParameter(uint32_t inIndex) const
    {
        return inIndex < mInternalParameters.size() ? mInternalParameters[inIndex] : nullptr;
    }
    // The host parameter object of an index: for slot 0 the controller's own host parameters.
    const BaseParameter* GetHostParameter(uint32_t inIndex) const
    {
        return inIndex < mHostParameters.size() ? mHostParameters[inIndex] : nullptr;
    }
    const BaseParameter* GetParameter(uint32_t inLocalId) const
    {
        return (inLocalId & 0x80000000u) != 0 ? GetInternalParameter(inLocalId & 0x7fffffffu)
                                              : GetHostParameter(inLocalId);
    }

    uint32_t mInstrumentId = 0;
    std::vector<const BaseParameter*> mInternalParameters;
    std::vector<const BaseParameter*> mHostParameters;
    uint32_t mSlotIndex = 0;
};
} // namespace Talvesk::WrapperLib
