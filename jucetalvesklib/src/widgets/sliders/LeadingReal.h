#pragma once
// How the slider elements read a number from the start of an attribute's text, and the mapping
// an element gives itself.
#include <optional>
#include <string>

#include "basictools/math/mapping/ValueMapping.h"

namespace Talvesk::JuceTalveskLib
{
// Leading blanks skipped, reading stops where the number ends, 0 when there is none.
double LeadingReal(const std::string& inText);
// The mapping of the texts of "mapping" (a curve name, linear when absent), "mapping-min" and
// "mapping-max": none when none of the three is given. Throws CException when a bound is missing.
std::optional<MappingTools::ValueMapping> ReadElementMapping(const std::optional<std::string>& inName,
                                                             const std::optional<std::string>& inMin,
                                                             const std::optional<std::string>& inMax);
} // namespace Talvesk::JuceTalveskLib
