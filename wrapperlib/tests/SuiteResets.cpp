// The registries of wrapperlib that the product keeps for the life of its process start empty in
// every suite of this program, as in a fresh process.
#include "testsupport/src/SuiteResets.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

namespace
{
void EmptyInstrumentTables()
{
    Talvesk::WrapperLib::InstrumentParamDescArray::Kill();
}

[[maybe_unused]] const bool kTablesReset = Talvesk::Test::AddSuiteReset(&EmptyInstrumentTables);
} // namespace
