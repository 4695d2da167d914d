#pragma once
// Lookups over the process-wide instrument tables that callers use without holding a table.
// Each answers an unknown instrument as stated instead of throwing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamValue.h"

namespace Talvesk::WrapperLib
{
class IParamManager;

// Null for an unknown instrument and for identifier 0.
InstrumentParamDesc* FindInstrumentParamDesc(uint32_t inInstrumentId);
size_t GetVstParamCount(uint32_t inInstrumentId);
size_t GetInternalParamCount(uint32_t inInstrumentId);
// -1 for an unknown instrument or one without helpers.
int32_t GetFirstMIDICCHelperVstIndexOfInstrument(uint32_t inInstrumentId);
// inFirstHelper <= id < inFirstHelper + 2080.
bool IsMidiCCHelperParam(uint32_t inFirstHelper, uint32_t inParamId);
std::pair<uint32_t, bool> GetParamIdFromNameForInstrument(uint32_t inInstrumentId,
                                                          std::string_view inName);
// The identifier of inName plus inSlot * 1000000.
std::pair<uint32_t, bool> GetGlobalParamIdFromName(uint32_t inInstrumentId, uint32_t inSlot,
                                                   std::string_view inName);
// "_Slot<digits>_<name>" looks up <name> in that slot, for the slots 0 to kParamSlotCount - 1
// only (another slot number names nothing); any other text is a slot-0 name.
std::pair<uint32_t, bool> GetParamIdFromText(uint32_t inInstrumentId, std::string_view inText);
// "_Slot<n>_<name>" for slot n > 0, the name itself for slot 0.
std::string AddSlotPrefixToParamName(uint32_t inSlot, const std::string& inName);
// Channel 17 reads the all-channels entry; channel c (0..15) reads entry c + 1 when there is
// one, else the all-channels entry. Negative or other channels give nothing.
std::optional<uint32_t> GetMidiControllerParamId(uint32_t inInstrumentId, int32_t inController,
                                                 int32_t inChannel);
// 0 with outId set when (channel, controller) is registered, else 1.
int32_t GetMpeControllerParamId(uint32_t inInstrumentId, int32_t inChannel, int32_t inController,
                                uint32_t& outId);
// False (outGlobalId = 0xFFFFFFFF, that is -1) when the engine identifier is unbound or its
// parameter is invalid.
bool GetSlotParamIdFromEngineId(uint32_t inInstrumentId, uint32_t inSlot, uint32_t inEngineId,
                                uint32_t& outGlobalId);
// True when the index is not below the list's size (logged), or the instrument is unknown.
bool IsParamIndexOutOfRange(uint32_t inInstrumentId, uint32_t inIndex, bool inHost);
// Writes the names of the instrument's parameters as XML; false when the file cannot be
// written or the instrument is unknown.
bool DumpParameterDescriptors(const std::string& inPath, uint32_t inInstrumentId);
// The text of a value: its item name, or the mapped value with the mapping's precision, plus
// " " and the unit when wanted.
std::string GetParamValueText(IParamManager& inManager, uint32_t inGlobalId,
                              const ParamValue& inValue, bool inWithUnit);
} // namespace Talvesk::WrapperLib
