#pragma once
// The controller's view of one processor slot as processor hosting reads it: the slot's
// instrument and its parameter objects. Built by the controller for one slot and passed by
// reference; the parameter objects stay the controller's.
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/HostParamList.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/InternalParamList.h"
#include "wrapperlib/src/Params/VstParam.h"

#include <base/source/fobject.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Talvesk::WrapperLib
{
struct SlotView
{
    // The internal parameter object of a local index (bit 31 cleared); null when out of range.
    const BaseParameter* GetInternalParameter(uint32_t inIndex) const
    {
        if (mReferring)
            return mSlotInternal != nullptr && inIndex < mSlotInternal->size()
                       ? (*mSlotInternal)[inIndex]
                       : nullptr;
        return inIndex < mInternalParameters.size() ? mInternalParameters[inIndex] : nullptr;
    }
    // The host parameter object of an index: for slot 0 the controller's own host parameters.
    const BaseParameter* GetHostParameter(uint32_t inIndex) const
    {
        if (mHostList != nullptr)
            return mHostList->At(inIndex <= INT32_MAX ? static_cast<int32_t>(inIndex) : -1);
        if (mReferring)
            return inIndex < mSlotHost.size() ? mSlotHost[inIndex].get() : nullptr;
        return inIndex < mHostParameters.size() ? mHostParameters[inIndex] : nullptr;
    }
    const BaseParameter* GetParameter(uint32_t inLocalId) const
    {
        return (inLocalId & 0x80000000u) != 0 ? GetInternalParameter(inLocalId & 0x7fffffffu)
                                              : GetHostParameter(inLocalId);
    }

    // Reads the slot's own lists in place instead of the two lists below: a slot holds
    // thousands of parameters, and a copy of their pointers was written for every binding. The
    // lists must stay as they are (not grown, cleared or exchanged) while the view is read.
    void ReferTo(const InternalParamList& inInternal,
                 std::span<const Steinberg::IPtr<VstParam>> inHost)
    {
        mReferring = true;
        mSlotInternal = &inInternal;
        mSlotHost = inHost;
        mHostList = nullptr;
    }
    // The same with the controller's own host list (slot 0).
    void ReferTo(const InternalParamList& inInternal, const HostParamList& inHost)
    {
        ReferTo(inInternal, std::span<const Steinberg::IPtr<VstParam>>());
        mHostList = &inHost;
    }

    uint32_t mInstrumentId = 0;
    // Read when the view does not refer to a slot's lists.
    std::vector<const BaseParameter*> mInternalParameters;
    std::vector<const BaseParameter*> mHostParameters;
    uint32_t mSlotIndex = 0;

private:
    bool mReferring = false;
    const InternalParamList* mSlotInternal = nullptr;
    std::span<const Steinberg::IPtr<VstParam>> mSlotHost;
    const HostParamList* mHostList = nullptr;
};
} // namespace Talvesk::WrapperLib
