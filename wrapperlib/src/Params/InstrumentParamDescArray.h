#pragma once
// The parameter tables of every instrument of the process, keyed by catalogue instrument
// identifier. Tables are never removed. Lookups take no lock (the audio thread reads tables):
// Create runs while an instrument is loaded, before any thread looks that instrument up.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "basictools/singleton/CSingleton.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

namespace Talvesk::WrapperLib
{
class InstrumentParamDescArray : public CSingleton<InstrumentParamDescArray>
{
public:
    InstrumentParamDescArray() = default;

    static InstrumentParamDescArray& Get() { return *GetInstance(); }

    // Adds an empty table unless one exists; returns the table.
    InstrumentParamDesc& Create(uint32_t inInstrumentId);
    bool Contains(uint32_t inInstrumentId) const;
    // Throws std::out_of_range "invalid unordered_map<K, T> key" for an unknown instrument.
    InstrumentParamDesc& GetInstrumentParamDesc(uint32_t inInstrumentId) const;
    // Null for an unknown instrument.
    InstrumentParamDesc* Find(uint32_t inInstrumentId) const;

private:
    // Keeps two loaders from creating tables at the same time.
    std::mutex mMutex;
    std::unordered_map<uint32_t, std::unique_ptr<InstrumentParamDesc>> mTables;
};
} // namespace Talvesk::WrapperLib
