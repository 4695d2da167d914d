#pragma once
// The value caches' fill of one slot, over two readers by global identifier: inNormalized(id)
// gives a host parameter's normalised value, inData(id) an internal parameter's data. An
// internal value is taken when it holds 4 bytes (a float), else the cache keeps what it had.
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/TalveskProcessor/IParametersModifier.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Talvesk::WrapperLib
{
template <class Normalized, class Data>
void FillSlotValues(uint32_t inSlot, std::atomic<float>* outHost, size_t inHostCount,
                    std::atomic<float>* outInternal, size_t inInternalCount,
                    Normalized&& inNormalized, Data&& inData)
{
    for (size_t i = 0; i < inHostCount; ++i)
        outHost[i].store(inNormalized(GlobalParamId(inSlot, static_cast<uint32_t>(i))),
                         std::memory_order_relaxed);
    for (size_t i = 0; i < inInternalCount; ++i)
    {
        const IParametersModifier::DataValue value =
            inData(GlobalParamId(inSlot, kInternalParamBit + static_cast<uint32_t>(i)));
        if (value.mSize == 4 && value.mData != nullptr)
        {
            float f = 0.0f;
            std::memcpy(&f, value.mData, sizeof(f));
            outInternal[i].store(f, std::memory_order_relaxed);
        }
    }
}
} // namespace Talvesk::WrapperLib
