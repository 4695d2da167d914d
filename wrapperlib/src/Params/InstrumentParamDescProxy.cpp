#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"
#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
bool InstrumentParamDescProxy::GetSlotIdFromParamId(uint32_t inGlobalId, uint32_t& outSlot) const
{
    outSlot = SlotOfParamId(inGlobalId);
    if (outSlot < mSlotNb)
        return true;
    PARAMS_LOG_AT("internal", eLogError,
                  "out of range slot id "
                      << "\n[LOG] ## outSlotId = " << outSlot
                      << "\n[LOG] ## mSlotNb = " << mSlotNb);
    return false;
}

const ParameterDescriptor&
InstrumentParamDescProxy::GetDescriptorForInstrument(uint32_t inInstrumentId,
                                                     uint32_t inLocalId) const
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(inInstrumentId);
    return table == nullptr ? mDefaultDescriptor : table->GetDescriptor(inLocalId);
}

const ParameterDescriptor& InstrumentParamDescProxy::GetDescriptor(uint32_t inGlobalId,
                                                                   uint32_t inInstrumentId) const
{
    const uint32_t slot = SlotOfParamId(inGlobalId);
    if (slot < mSlotNb)
        return GetDescriptorForInstrument(inInstrumentId, LocalParamId(inGlobalId));
    PARAMS_LOG_AT("internal", eLogError,
                  "out of range param id " << inGlobalId << ". Deduced slot id :" << slot);
    return mDefaultDescriptor;
}
} // namespace Talvesk::WrapperLib
