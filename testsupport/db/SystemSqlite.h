#pragma once
// The system's SQLite library, bound at run time as the product binds it: for tests, fuzzers
// and benchmarks of the preset database. Loaded once for the process.
#include <stdexcept>
#include <string>

#include "basictools/modules/SharedLibrary.h"
#include "constants/PresetDatabaseSchema.h"

namespace Talvesk::Test
{
inline const std::string kSystemSqlite = "/usr/lib/x86_64-linux-gnu/libsqlite3.so.0";

inline const PresetDatabaseSchema::SqliteApi& SystemSqliteApi()
{
    static const PresetDatabaseSchema::SqliteApi sApi = []
    {
        static SharedLibrary sLibrary;
        PresetDatabaseSchema::SqliteApi api;
        std::string missing;
        if (!sLibrary.LoadLib(kSystemSqlite) ||
            !PresetDatabaseSchema::BindSqliteApi(sLibrary, api, missing))
            throw std::runtime_error("SQLite not bound: " + sLibrary.GetErrorText() + missing);
        return api;
    }();
    return sApi;
}
} // namespace Talvesk::Test
