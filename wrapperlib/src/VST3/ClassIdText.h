#pragma once
// Class identifiers as text, in the layout VST3 hosts use when they match a VST3 class with the
// VST2 edition of the same plug-in: the first four bytes as one 32-bit number and the next two
// pairs as 16-bit numbers, each read in the machine's byte order, then eight single bytes.
#include <pluginterfaces/base/funknown.h>

#include <cstdint>
#include <string>

namespace Talvesk::WrapperLib
{
// 32 upper-case hexadecimal digits.
std::string ClassIdToText(const Steinberg::TUID inId);

// The inverse of ClassIdToText. A text that is not exactly 32 hexadecimal digits leaves the
// identifier all zero and returns false.
bool ClassIdFromText(const std::string& inText, Steinberg::TUID outId);

// The 32 digits from which hosts build the identifier of a plug-in's VST2 edition: "565354"
// ("VST"), the VST2 unique identifier as 8 digits, then the first nine characters of the
// lower-cased plug-in name as two digits each, 00 where the name is shorter.
std::string Vst2EditionIdDigits(const std::string& inPluginName, std::uint32_t inVst2Id);

// The identifier of the VST2 edition, read back from those digits.
void Vst2EditionClassId(const std::string& inPluginName, std::uint32_t inVst2Id,
                        Steinberg::TUID outId);
} // namespace Talvesk::WrapperLib
