/*
 * The three readers share one path: SkipToNumber steps over leading white space and a plus sign,
 * std::from_chars converts what follows, and Fail turns an error code into an exception. Reading
 * is bounded by the length of the view, so the text needs no terminating zero. Nothing is kept
 * between calls.
 */
#include "jucetalvesklib/src/DeclarativeUI/Signals/NumberReaders.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// White space as the C locale knows it.
bool IsSpace(char inChar)
{
    return inChar == ' ' || inChar == '\t' || inChar == '\n' || inChar == '\v' || inChar == '\f' ||
           inChar == '\r';
}

bool IsDigit(char inChar)
{
    return inChar >= '0' && inChar <= '9';
}

// Only result_out_of_range becomes std::out_of_range; other codes end as std::invalid_argument.
// Both derive from std::logic_error, which ReadAdapterArgument catches.
[[noreturn]] void Fail(const char* inName, std::errc inError)
{
    if (inError == std::errc::result_out_of_range)
        throw std::out_of_range(std::string(inName) + " argument out of range");
    throw std::invalid_argument(std::string("invalid ") + inName + " argument");
}

// Start of the text after leading white space and a "+" sign (from_chars takes only "-").
// A "+" followed by another sign leaves nothing that reads as a number.
const char* SkipToNumber(std::string_view inText, bool& outBadSign)
{
    const char* p = inText.data();
    const char* end = p + inText.size();
    while (p != end && IsSpace(*p))
        ++p;
    outBadSign = false;
    if (p != end && *p == '+')
    {
        // For " +5" the result points at '5'. For "+-5" it points at '-' and the flag is set;
        // without the flag from_chars would accept the rest as -5.
        ++p;
        outBadSign = p != end && (*p == '-' || *p == '+');
    }
    return p;
}

bool StartsWithHexPrefix(const char* inBegin, const char* inEnd)
{
    // The length test comes first, so a text such as "0" is not read past its end.
    return inEnd - inBegin >= 2 && inBegin[0] == '0' && (inBegin[1] == 'x' || inBegin[1] == 'X');
}

template <typename T> T ReadFloating(std::string_view inText, const char* inName)
{
    bool badSign = false;
    const char* p = SkipToNumber(inText, badSign);
    const char* end = inText.data() + inText.size();
    if (badSign)
        Fail(inName, std::errc::invalid_argument);
    bool negative = false;
    const char* digits = p;
    if (digits != end && *digits == '-')
    {
        negative = true;
        ++digits;
    }
    T value{};
    std::from_chars_result result{};
    if (StartsWithHexPrefix(digits, end))
    {
        // Hexadecimal floating point, as strtod reads it; "0x" with no hex digits reads as 0.
        result = std::from_chars(digits + 2, end, value, std::chars_format::hex);
        // The sign survives here: "-0x" gives negative zero.
        if (result.ec == std::errc::invalid_argument)
            return negative ? -T(0) : T(0);
        if (negative)
            value = -value;
    }
    else
    {
        // Starts at p, not digits, because from_chars handles the minus sign itself.
        result = std::from_chars(p, end, value, std::chars_format::general);
    }
    if (result.ec != std::errc())
        Fail(inName, result.ec);
    return value;
}
} // namespace

int ReadIntLikeStoi(std::string_view inText)
{
    bool badSign = false;
    const char* p = SkipToNumber(inText, badSign);
    const char* end = inText.data() + inText.size();
    // A minus sign must be followed directly by a digit, so "-" and "- 5" fail. Since only base 10
    // is read, " +42px" gives 42 and "0x1F" gives 0.
    const char* firstDigit = (p != end && *p == '-') ? p + 1 : p;
    if (badSign || firstDigit == end || !IsDigit(*firstDigit))
        Fail("stoi", std::errc::invalid_argument);
    int value = 0;
    const auto result = std::from_chars(p, end, value, 10);
    if (result.ec != std::errc())
        Fail("stoi", result.ec);
    return value;
}

float ReadFloatLikeStof(std::string_view inText)
{
    return ReadFloating<float>(inText, "stof");
}

double ReadDoubleLikeStod(std::string_view inText)
{
    return ReadFloating<double>(inText, "stod");
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
