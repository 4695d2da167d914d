#pragma once
// Expansion of one "${name}" reference in a text, names that hold further references resolved
// first. A name the map does not hold leaves its reference as written.
#include <cstddef>
#include <map>
#include <string>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
// Deeper nesting of references inside a name is refused as a bracket mismatch.
inline constexpr int kMaxVariableReferenceNesting = 32;

// Expands the reference whose "{" is at inBrace in ioText. inEnd is the first "}" after it, or
// the "{" of the first "${" after it, whichever comes first (npos when neither follows).
// Answers where the search for the next reference continues; an inserted value is not
// searched again. Throws CException "Brackets mismatch in string: " + inInput when the
// reference is not closed or nests deeper than kMaxVariableReferenceNesting.
std::size_t ExpandVariableReference(std::string& ioText, std::size_t inBrace, std::size_t inEnd,
                                    const std::string& inInput,
                                    const std::map<std::string, std::string>& inValues);

// The position just after the next "${" or at the next "}" from inFrom; npos when none.
std::size_t NextVariableReferenceStop(const std::string& inText, std::size_t inFrom);
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
