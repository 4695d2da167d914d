/*
 * Sets up a parameter's description, with setters that also apply the side effects of a flag. They
 * test only the bits passed in, so the order of calls matters: a later call can set saving bits
 * again that an earlier one cleared.
 */
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <cstdint>

#include "wrapperlib/src/Params/InstrumentParamDesc.h"

namespace Talvesk::WrapperLib
{
namespace
{
// An audio sample path holds a path of up to this many bytes.
constexpr uint64_t kAudioSamplePathSize = 260;
} // namespace

ParameterDescriptor::ParameterDescriptor()
{
    mDefaultValue.SetFloat(0.5f);
}

const ParamItemList& ParameterDescriptor::GetItemList() const
{
    return mItemList != nullptr ? *mItemList : ParamItemList::GetEmpty();
}

ParamItemList& ParameterDescriptor::AttachNewItemList(InstrumentParamDesc& inTable)
{
    ParamItemList& list = inTable.CreateItemList();
    // An earlier list is only unhooked here; descriptors copied before this call go on pointing at
    // it.
    mItemList = &list;
    return list;
}

void ParameterDescriptor::SetFlag(uint32_t inFlag)
{
    mFlags |= inFlag;
    // Runs after the new bits are set, so clearing wins over saving bits passed in the same call.
    // From the default 0x10003, kParamSavedInPrefFile gives 0x1000C.
    if ((inFlag & kParamSavedInPrefFile) != 0)
    {
        mFlags &= ~(kParamSavedInState | kParamSavedInPreset);
        mFlags |= kParamNotSetModified;
    }
    if ((inFlag & kParamNotSetModified) != 0)
        mFlags &= ~(kParamSavedInState | kParamSavedInPreset);
    if ((inFlag & kParamAudioSampleObject) != 0)
        mFlags |= kParamVariableSize;
    if ((inFlag & kParamAudioSamplePath) != 0)
        mDefaultValue.SetData(nullptr, kAudioSamplePathSize);
}

void ParameterDescriptor::SetMappingFlag(uint32_t inMappingFlag)
{
    mMappingFlags |= inMappingFlag;
    if ((inMappingFlag & kMappingIsMappingParam) != 0)
    {
        mFlags |= kParamSavedInState | kParamSavedInPreset;
        const int32_t noDestination = -1;
        mDefaultValue.SetData(&noDestination, sizeof(noDestination));
    }
}

void ParameterDescriptor::SetMeterValue()
{
    // Replaces the host flags instead of adding to them, so kHostAutomatable goes.
    mHostFlags = kHostMeterValue;
    mFlags |= kParamNotSetModified;
    mFlags &= ~(kParamSavedInState | kParamSavedInPreset);
}
} // namespace Talvesk::WrapperLib
