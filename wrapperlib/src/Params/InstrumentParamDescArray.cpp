#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

#include <stdexcept>

namespace Talvesk::WrapperLib
{
InstrumentParamDesc& InstrumentParamDescArray::Create(uint32_t inInstrumentId)
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::unique_ptr<InstrumentParamDesc>& table = mTables[inInstrumentId];
    if (table == nullptr)
        table = std::make_unique<InstrumentParamDesc>();
    return *table;
}

bool InstrumentParamDescArray::Contains(uint32_t inInstrumentId) const
{
    return mTables.count(inInstrumentId) != 0;
}

InstrumentParamDesc& InstrumentParamDescArray::GetInstrumentParamDesc(uint32_t inInstrumentId) const
{
    const auto it = mTables.find(inInstrumentId);
    if (it == mTables.end())
        throw std::out_of_range("invalid unordered_map<K, T> key");
    return *it->second;
}

InstrumentParamDesc* InstrumentParamDescArray::Find(uint32_t inInstrumentId) const
{
    const auto it = mTables.find(inInstrumentId);
    return it == mTables.end() ? nullptr : it->second.get();
}
} // namespace Talvesk::WrapperLib
