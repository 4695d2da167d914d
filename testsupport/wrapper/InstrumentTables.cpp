/*
 * Looks up an instrument's parameter table in the process-wide array and, on a miss, creates and
 * fills it under one lock.
 */
#include "testsupport/wrapper/InstrumentTables.h"

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

#include <mutex>

namespace Talvesk::Test
{
WrapperLib::InstrumentParamDesc&
BuiltInstrumentTable(uint32_t inInstrumentId,
                     const std::function<void(WrapperLib::InstrumentParamDesc&)>& inBuild)
{
    static std::mutex sMutex;
    // Held while inBuild runs, so another caller waits for the filled table; inBuild must not call
    // this function itself.
    std::lock_guard<std::mutex> lock(sMutex);
    auto& array = WrapperLib::InstrumentParamDescArray::Get();
    if (WrapperLib::InstrumentParamDesc* table = array.Find(inInstrumentId))
        return *table;
    WrapperLib::InstrumentParamDesc& table = array.Create(inInstrumentId);
    inBuild(table);
    return table;
}
} // namespace Talvesk::Test
