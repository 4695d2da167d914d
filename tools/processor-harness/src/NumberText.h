#pragma once
// Strict reading of numbers typed on a command line: the whole text, surrounding blanks aside,
// must be the number. "12abc", "", "inf" and "nan" are not numbers; nothing is silently zero.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Talvesk::ProcessorHarness
{
// A finite decimal number.
std::optional<double> ParseFiniteNumber(std::string_view inText);
// A decimal integer within the range of int64_t.
std::optional<int64_t> ParseInteger(std::string_view inText);
// A decimal integer in 0..4294967295, digits only (no sign).
std::optional<uint32_t> ParseUnsigned32(std::string_view inText);
} // namespace Talvesk::ProcessorHarness
