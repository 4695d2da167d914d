/*
 * Turns named lists of numbers into text lines such as "Name : 0.500000, -1.000000" and reads such
 * text back. Formatting handles one line at a time; parsing takes the whole text, matches each
 * line's key against the given names and collects one write per matching line, as an index into
 * those names plus the values. Parsing is all or nothing: the first bad number drops the writes
 * gathered so far and returns an error with its line number.
 */
#include "jucetalvesklib/src/widgets/dispersion/DispersionFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr std::string_view kSeparator = " : ";
constexpr std::string_view kValueSeparator = ", ";

std::string SixDecimals(float inValue)
{
    // The longest float in this format has a sign, 39 digits, a point and 6 decimals, 47
    // characters in all, so the buffer cannot overflow. to_chars ignores the locale, so the
    // decimal mark stays a point.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text), inValue, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

// Leading blanks skipped, the longest leading number read, trailing characters ignored.
std::optional<float> ParseValue(std::string_view inText)
{
    size_t start = 0;
    while (start < inText.size() && std::isspace(static_cast<unsigned char>(inText[start])) != 0)
        ++start;
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (start < inText.size() && inText[start] == '+')
        ++start;
    float value = 0.0f;
    const auto result = std::from_chars(inText.data() + start, inText.data() + inText.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Accepts CR, LF and CRLF endings, counting CRLF as one. Blank lines are kept so that line numbers
// in errors match the text. The views point into inText, which must outlive them.
std::vector<std::string_view> Lines(std::string_view inText)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < inText.size(); ++i)
        if (inText[i] == '\r' || inText[i] == '\n')
        {
            lines.push_back(inText.substr(start, i - start));
            if (inText[i] == '\r' && i + 1 < inText.size() && inText[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    if (start < inText.size())
        lines.push_back(inText.substr(start));
    return lines;
}
} // namespace

std::string FormatDispersionLine(const std::string& inName, const std::vector<float>& inValues)
{
    std::string line = inName + std::string(kSeparator);
    for (size_t i = 0; i < inValues.size(); ++i)
    {
        if (i > 0)
            line += kValueSeparator;
        line += SixDecimals(inValues[i]);
    }
    return line;
}

DispersionImport ParseDispersionText(const std::string& inText, const std::vector<std::string>& inNames,
                                     size_t inMaxValues)
{
    DispersionImport result;
    int32_t lineNumber = 0;
    for (std::string_view line : Lines(inText))
    {
        ++lineNumber;
        const size_t separator = line.find(kSeparator);
        // Without a separator the whole line is the key; if it matches a name, the write has no
        // values. Unknown keys are skipped without checking their numbers.
        const std::string_view key = line.substr(0, separator);
        const auto found = std::find(inNames.begin(), inNames.end(), key);
        if (found == inNames.end())
            continue;
        const std::string_view valueText =
            separator == std::string_view::npos ? std::string_view() : line.substr(separator + kSeparator.size());
        DispersionWrite write{static_cast<size_t>(found - inNames.begin()), {}};
        size_t start = 0;
        // start may equal the size, so a trailing separator as in "1, " yields an empty last piece
        // and is reported as an error.
        while (!valueText.empty() && start <= valueText.size())
        {
            const size_t end = valueText.find(kValueSeparator, start);
            const std::string_view piece = valueText.substr(start, end == std::string_view::npos ? end : end - start);
            const std::optional<float> value = ParseValue(piece);
            if (!value)
            {
                result.mWrites.clear();
                result.mError = "Line " + std::to_string(lineNumber) + ": \"" + std::string(piece) +
                                "\" is not a number";
                return result;
            }
            // Values past the limit are dropped, but only after parsing, so a bad one still fails
            // the import.
            if (write.mValues.size() < inMaxValues)
                write.mValues.push_back(*value);
            if (end == std::string_view::npos)
                break;
            start = end + kValueSeparator.size();
        }
        result.mWrites.push_back(std::move(write));
    }
    return result;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
