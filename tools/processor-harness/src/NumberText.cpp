/*
 * Trims blanks from a number's text, has std::from_chars read it, and accepts the result only when
 * the whole trimmed text was consumed. The public functions add their own type's limits on top.
 */
#include "tools/processor-harness/src/NumberText.h"

#include <charconv>
#include <cmath>

namespace Talvesk::ProcessorHarness
{
namespace
{
std::string_view Trimmed(std::string_view inText)
{
    const auto first = inText.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = inText.find_last_not_of(" \t\r\n");
    return inText.substr(first, last - first + 1);
}

template <typename T> std::optional<T> ParseWhole(std::string_view inText)
{
    const std::string_view t = Trimmed(inText);
    T value{};
    const auto result = std::from_chars(t.data(), t.data() + t.size(), value);
    // from_chars stops at the first character it can't use: "12abc" yields 12 with ptr at 'a', so
    // the end check refuses it.
    if (t.empty() || result.ec != std::errc() || result.ptr != t.data() + t.size())
        return std::nullopt;
    return value;
}
} // namespace

std::optional<double> ParseFiniteNumber(std::string_view inText)
{
    const auto value = ParseWhole<double>(inText);
    // from_chars reads "inf" and "nan" as valid doubles, so they are refused here.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<int64_t> ParseInteger(std::string_view inText)
{
    return ParseWhole<int64_t>(inText);
}

std::optional<uint32_t> ParseUnsigned32(std::string_view inText)
{
    // from_chars takes no sign for unsigned types, so "-1" and "+1" are refused here.
    return ParseWhole<uint32_t>(inText);
}
} // namespace Talvesk::ProcessorHarness
