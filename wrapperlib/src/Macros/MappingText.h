#pragma once
// Name rules of mapping parameters: a family or mapping name is a parameter name without its
// trailing decimal digits (a name of digits only is kept whole).
#include <cstdint>
#include <string>

namespace Talvesk::WrapperLib::MappingText
{
inline std::string WithoutTrailingDigits(const std::string& inName)
{
    size_t end = inName.size();
    while (end > 0 && inName[end - 1] >= '0' && inName[end - 1] <= '9')
        --end;
    return end == 0 ? inName : inName.substr(0, end);
}

// The number formed by the trailing digits; 0 when there are none.
inline int64_t TrailingNumber(const std::string& inName)
{
    size_t start = inName.size();
    while (start > 0 && inName[start - 1] >= '0' && inName[start - 1] <= '9')
        --start;
    int64_t number = 0;
    for (size_t i = start; i < inName.size() && number < (int64_t{1} << 40); ++i)
        number = number * 10 + (inName[i] - '0');
    return number;
}
} // namespace Talvesk::WrapperLib::MappingText
