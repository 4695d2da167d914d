/*
 * Parses numbers through std::from_chars: SkipLeading removes what from_chars would refuse,
 * ParseWith converts and turns its error codes into exceptions, and text after the numeric prefix
 * is ignored, so "12px" reads as 12.
 */
#include "wrapperlib/src/Macros/MappingNumberText.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Talvesk::WrapperLib::MappingNumberText
{
namespace
{
std::string_view SkipLeading(std::string_view inText, bool inAllowMinus)
{
    while (!inText.empty() &&
           (inText.front() == ' ' || (inText.front() >= '\t' && inText.front() <= '\r')))
        inText.remove_prefix(1);
    // from_chars takes no plus sign, so a single one is dropped; "+-5" keeps its plus and fails as
    // invalid.
    if (inText.size() > 1 && inText.front() == '+' && inText[1] != '-' && inText[1] != '+')
        inText.remove_prefix(1);
    (void)inAllowMinus;
    return inText;
}

template <typename T> T ParseWith(std::string_view inText, const char* inName)
{
    T value{};
    const auto result = std::from_chars(inText.data(), inText.data() + inText.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        throw std::out_of_range(std::string(inName) + " argument out of range");
    if (result.ec != std::errc())
        throw std::invalid_argument(std::string("invalid ") + inName + " argument");
    return value;
}
} // namespace

int32_t ParseInt(std::string_view inText)
{
    return ParseWith<int32_t>(SkipLeading(inText, true), "stoi");
}

uint64_t ParseUnsigned(std::string_view inText)
{
    std::string_view text = SkipLeading(inText, true);
    // stoul accepts a minus sign and wraps; a count that wraps is out of range for us.
    if (!text.empty() && text.front() == '-')
    {
        // "-0" gives 0, "-3" is out of range, and "--3" is invalid because from_chars refuses a
        // minus for an unsigned type.
        const uint64_t magnitude = ParseWith<uint64_t>(text.substr(1), "stoul");
        if (magnitude != 0)
            throw std::out_of_range("stoul argument out of range");
        return 0;
    }
    return ParseWith<uint64_t>(text, "stoul");
}

float ParseFloat(std::string_view inText)
{
    const float value = ParseWith<float>(SkipLeading(inText, true), "stof");
    // from_chars also accepts "inf" and "nan", which are rejected here.
    if (!std::isfinite(value))
        throw std::out_of_range("stof argument out of range");
    return value;
}
} // namespace Talvesk::WrapperLib::MappingNumberText
