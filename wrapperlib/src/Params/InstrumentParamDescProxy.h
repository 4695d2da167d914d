#pragma once
// Turns the global parameter identifiers of a multi-slot owner into (slot, instrument table,
// local identifier), answering a default descriptor whenever a lookup fails.
#include <cstdint>

#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Talvesk::WrapperLib
{
class InstrumentParamDescProxy
{
public:
    explicit InstrumentParamDescProxy(uint32_t inSlotCount) : mSlotNb(inSlotCount) {}

    // Always writes the slot; false (with an error log) when it is not below the slot count.
    bool GetSlotIdFromParamId(uint32_t inGlobalId, uint32_t& outSlot) const;
    // The instrument's descriptor, or the default one for an unknown instrument.
    const ParameterDescriptor& GetDescriptorForInstrument(uint32_t inInstrumentId,
                                                          uint32_t inLocalId) const;
    // The descriptor of a global identifier whose slot holds inInstrumentId; out-of-range slots
    // log and give the default descriptor.
    const ParameterDescriptor& GetDescriptor(uint32_t inGlobalId, uint32_t inInstrumentId) const;

    uint32_t GetSlotCount() const { return mSlotNb; }
    const ParameterDescriptor& GetDefaultDescriptor() const { return mDefaultDescriptor; }

private:
    uint32_t mSlotNb;
    ParameterDescriptor mDefaultDescriptor;
};
} // namespace Talvesk::WrapperLib
