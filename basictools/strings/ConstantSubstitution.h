#pragma once
// Named constants in attribute values of the description files. A reference is "${NAME}";
// references nest, so ${GROUP_${INDEX}} first expands INDEX and then looks the built name up.
#include <cstddef>
#include <map>
#include <string>

namespace Talvesk
{
// Constant name to value, ordered by byte-wise comparison of the names.
using ConstantTable = std::map<std::string, std::string>;

// The longest text a substitution gives: no description file is as long, so a text that grows
// past it comes from references repeated to blow it up.
inline constexpr size_t kMaxConstantTextBytes = size_t{64} << 20;

// inText with every constant reference replaced by its value. Inserted values are not expanded
// again. Throws CException on an unclosed reference ("Brackets mismatch in string: ...") and on
// an unknown name ("In string \"...\", constant not found: NAME"), and when the text grows past
// inMaxBytes ("Text longer than N bytes once its constants are replaced").
std::string ReplaceConstantsInString(const std::string& inText, const ConstantTable& inConstants,
                                     size_t inMaxBytes = kMaxConstantTextBytes);

// The constant's value when inText is a constant name; otherwise inText with every occurrence
// of each constant name (in name order) replaced by its value, and when that result is itself a
// name, that constant's value. A text growing past inMaxBytes throws as above.
std::string GetConstantValue(const std::string& inText, const ConstantTable& inConstants,
                             size_t inMaxBytes = kMaxConstantTextBytes);
} // namespace Talvesk
