// The registries of wrapperlib that the product keeps for the life of its process start empty in
// every suite of this program, as in a fresh process: the folders a suite gave the resources
// (its data folder among them) are not the next suite's.
#include "testsupport/src/SuiteResets.h"
#include "basictools/resources/Resources.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

namespace
{
void EmptyInstrumentTables()
{
    Talvesk::WrapperLib::InstrumentParamDescArray::Kill();
    Talvesk::Resources::Kill();
}

[[maybe_unused]] const bool kTablesReset = Talvesk::Test::AddSuiteReset(&EmptyInstrumentTables);
} // namespace
