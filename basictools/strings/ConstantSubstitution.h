#pragma once
// Named constants in attribute values of the description files. A reference is "${NAME}";
// references nest, so ${GROUP_${INDEX}} first expands INDEX and then looks the built name up.
#include <map>
#include <string>

namespace Talvesk
{
// Constant name to value, ordered by byte-wise comparison of the names.
using ConstantTable = std::map<std::string, std::string>;

// inText with every constant reference replaced by its value. Inserted values are not expanded
// again. Throws CException on an unclosed reference ("Brackets mismatch in string: ...") and on
// an unknown name ("In string \"...\", constant not found: NAME").
std::string ReplaceConstantsInString(const std::string& inText, const ConstantTable& inConstants);

// The constant's value when inText is a constant name; otherwise inText with every occurrence
// of each constant name (in name order) replaced by its value, and when that result is itself a
// name, that constant's value.
std::string GetConstantValue(const std::string& inText, const ConstantTable& inConstants);
} // namespace Talvesk
