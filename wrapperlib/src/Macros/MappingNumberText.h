#pragma once
// Numbers of the mapping preferences, read as the standard string conversions read them
// (leading blanks, optional sign, longest numeric prefix) but independent of the process
// locale, with the conversions' own error texts.
#include <cstdint>
#include <string_view>

namespace Talvesk::WrapperLib::MappingNumberText
{
// std::invalid_argument "invalid stoi argument" / std::out_of_range "stoi argument out of range".
int32_t ParseInt(std::string_view inText);
// The same texts with "stoul".
uint64_t ParseUnsigned(std::string_view inText);
// The same texts with "stof".
float ParseFloat(std::string_view inText);
} // namespace Talvesk::WrapperLib::MappingNumberText
