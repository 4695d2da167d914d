#pragma once
// The instrument tables of the tests. The process keeps one table per instrument id for its whole
// life, as the product does; wrapperlib's tests empty the tables before each suite (see
// testsupport/src/SuiteResets.h), so a builder runs again in every suite that asks for its table.
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <cstdint>
#include <functional>

namespace Talvesk::Test
{
// The table of inInstrumentId; inBuild fills it when the process has no table of that id yet.
// Safe to call from several threads at once.
WrapperLib::InstrumentParamDesc&
BuiltInstrumentTable(uint32_t inInstrumentId,
                     const std::function<void(WrapperLib::InstrumentParamDesc&)>& inBuild);
} // namespace Talvesk::Test
