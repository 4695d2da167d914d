/*
 * Compares, splits, replaces and converts texts, keeping no state between calls; the one shared
 * object is a constant table of small decimal numbers. The splitting functions all end in
 * SplitStringView and the replacing ones in ReplaceAllInPlace, so a change to an edge case there
 * reaches every wrapper. Functions that give out views point into the caller's text, which must
 * outlive them.
 */
#include "basictools/text/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>

#include "basictools/log/CLog.h"

namespace Talvesk
{
namespace
{
char LowerOf(char inChar)
{
    // tolower is defined only for unsigned char values and EOF, so a byte above 0x7F must not
    // arrive as a negative char. The result follows the C locale.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(inChar)));
}

bool IsDigit(char inChar) { return inChar >= '0' && inChar <= '9'; }

// The digit run that starts at inStart, as a signed 64-bit number (the largest value when it
// does not fit).
int64_t ReadDigitRun(std::string_view inText, std::size_t inStart)
{
    int64_t value = 0;
    for (std::size_t i = inStart; i < inText.size() && IsDigit(inText[i]); ++i)
    {
        const int digit = inText[i] - '0';
        // Tested before multiplying, because signed overflow is undefined. The largest value ends
        // in 7: after 922337203685477580 a digit 7 still fits, while 8 lowers the limit to ...579
        // and ends the run.
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10)
        {
            TLOG("common", eLogError,
                 "Conversion from string to Long Long Int reached out of range.");
            return std::numeric_limits<int64_t>::max();
        }
        value = value * 10 + digit;
    }
    return value;
}

// Returns 0 to 15, or -1 for a character that is not a hexadecimal digit.
int HexDigitValue(char inChar)
{
    if (inChar >= '0' && inChar <= '9')
        return inChar - '0';
    if (inChar >= 'a' && inChar <= 'f')
        return inChar - 'a' + 10;
    if (inChar >= 'A' && inChar <= 'F')
        return inChar - 'A' + 10;
    return -1;
}

// Texts of 0 to 255, each with its terminator: "255" fills all four characters.
struct DecimalTable
{
    std::array<std::array<char, 4>, 256> mTexts{};
    constexpr DecimalTable()
    {
        for (int i = 0; i < 256; ++i)
        {
            int length = 0;
            if (i >= 100)
                mTexts[i][length++] = static_cast<char>('0' + i / 100);
            // Tests the whole number, not the digit, so the inner zero of 105 is kept.
            if (i >= 10)
                mTexts[i][length++] = static_cast<char>('0' + (i / 10) % 10);
            mTexts[i][length++] = static_cast<char>('0' + i % 10);
            mTexts[i][length] = '\0';
        }
    }
};
constexpr DecimalTable kDecimalTable;
} // namespace

bool NaturalLess(std::string_view inA, std::string_view inB)
{
    if (inA.empty() || inB.empty())
        return inA.size() < inB.size();
    const std::size_t common = std::min(inA.size(), inB.size());
    std::size_t i = 0;
    while (i < common && LowerOf(inA[i]) == LowerOf(inB[i]))
        ++i;
    // One text is a prefix of the other, apart from case, and the shorter one comes first. "ABC"
    // and "abc" are equivalent here: neither is less, so an ordered container using this order
    // holds only one of them.
    if (i == common)
        return inA.size() < inB.size();
    if (IsDigit(inA[i]) && IsDigit(inB[i]))
    {
        // Compare whole numbers: the digits just before the difference belong to both numbers
        // ("x19" against "x100" compares 19 with 100, not 9 with 00).
        std::size_t start = i;
        // Everything before i matches and digits have no case, so walking back in inA finds the
        // start of the number in inB too.
        while (start > 0 && IsDigit(inA[start - 1]))
            --start;
        const int64_t a = ReadDigitRun(inA, start);
        const int64_t b = ReadDigitRun(inB, start);
        if (a != b)
            return a < b;
        // Reached with equal values, as in "x02" and "x2", where '0' against '2' decides, and also
        // when both runs are too long and were cut to the same largest value.
        return inA[i] < inB[i];
    }
    return LowerOf(inA[i]) < LowerOf(inB[i]);
}

void SplitStringView(std::string_view inText, std::string_view inDelimiters, bool inKeepEmpty,
                     std::vector<std::string_view>& outTokens)
{
    outTokens.clear();
    if (!inKeepEmpty)
    {
        std::size_t pos = 0;
        while (pos < inText.size())
        {
            // Skips a whole run of delimiters, so "a,;b" split at ",;" gives "a" and "b", and a
            // text of delimiters alone gives nothing.
            const std::size_t start = inText.find_first_not_of(inDelimiters, pos);
            if (start == std::string_view::npos)
                break;
            const std::size_t end = inText.find_first_of(inDelimiters, start);
            outTokens.push_back(inText.substr(start, end == std::string_view::npos
                                                         ? std::string_view::npos
                                                         : end - start));
            pos = end == std::string_view::npos ? inText.size() : end;
        }
        return;
    }
    // An empty string is found at every position without moving pos, so the loop below would never
    // end.
    if (inDelimiters.empty())
    {
        outTokens.push_back(inText);
        return;
    }
    // With "," the text ",a,,b," starts at 1 and gives "a", "", "b" and "": only the leading
    // delimiter is swallowed. An empty text gives one empty token.
    std::size_t pos = inText.substr(0, inDelimiters.size()) == inDelimiters ? inDelimiters.size() : 0;
    for (;;)
    {
        const std::size_t found = inText.find(inDelimiters, pos);
        if (found == std::string_view::npos)
        {
            outTokens.push_back(inText.substr(pos));
            return;
        }
        outTokens.push_back(inText.substr(pos, found - pos));
        pos = found + inDelimiters.size();
    }
}

std::vector<std::string> SplitString(std::string_view inText, std::string_view inDelimiters,
                                     bool inKeepEmpty)
{
    std::vector<std::string_view> views;
    SplitStringView(inText, inDelimiters, inKeepEmpty, views);
    // Copies the pieces, so the result does not depend on the lifetime of inText.
    return std::vector<std::string>(views.begin(), views.end());
}

std::vector<std::string_view> SplitToViews(std::string_view inText, std::string_view inDelimiters)
{
    std::vector<std::string_view> views;
    SplitStringView(inText, inDelimiters, false, views);
    return views;
}

bool ReplaceAllInPlace(std::string& ioText, std::string_view inPattern,
                       std::string_view inReplacement)
{
    // An empty pattern matches everywhere, so the loop would keep inserting the replacement
    // without end.
    if (inPattern.empty())
        return false;
    bool replaced = false;
    std::size_t pos = 0;
    while ((pos = ioText.find(inPattern, pos)) != std::string::npos)
    {
        ioText.replace(pos, inPattern.size(), inReplacement);
        // Steps over the inserted text; otherwise replacing "a" by "aa" would find its own output
        // forever.
        pos += inReplacement.size();
        replaced = true;
    }
    return replaced;
}

std::string ReplaceAll(std::string_view inText, std::string_view inPattern,
                       std::string_view inReplacement)
{
    std::string result(inText);
    ReplaceAllInPlace(result, inPattern, inReplacement);
    return result;
}

std::string ReplaceVariables(std::string_view inTemplate, const std::map<std::string, double>& inValues,
                             const std::vector<std::string>& inExcluded)
{
    std::string result(inTemplate);
    for (const auto& [name, value] : inValues)
    {
        if (std::find(inExcluded.begin(), inExcluded.end(), name) != inExcluded.end())
            continue;
        // A new stream for each value keeps the texts from piling up. Default formatting has six
        // significant digits: 1234567 is written as 1.23457e+06.
        std::ostringstream text;
        text << value;
        ReplaceAllInPlace(result, name, text.str());
    }
    return result;
}

std::string GenerateIdFromPattern(std::string_view inPattern)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::mt19937 generator(device());
    std::string result(inPattern);
    // The low four bits give an index from 0 to 15, one for each digit; characters other than "%"
    // stay in place.
    for (char& c : result)
        if (c == '%')
            c = kDigits[generator() & 0xFu];
    return result;
}

std::vector<uint8_t> HexToBytes(std::string_view inText)
{
    std::vector<uint8_t> bytes;
    if (inText.size() % 2 != 0)
        return bytes;
    bytes.reserve(inText.size() / 2);
    for (std::size_t i = 0; i < inText.size(); i += 2)
    {
        // The leading hexadecimal digits of the pair; none gives 0.
        int value = 0;
        for (std::size_t k = i; k < i + 2; ++k)
        {
            // Stops at the first character that is no digit: "4g" gives 4, "g4" gives 0. Two
            // digits reach at most 255, so the cast to a byte loses nothing.
            const int digit = HexDigitValue(inText[k]);
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

bool IsFloatString(const std::string& inText)
{
    std::istringstream stream(inText);
    float value = 0.0f;
    // With noskipws a leading blank makes the read fail. The end must be reached while reading the
    // number, so "1.5" passes and "1.5 " does not; an empty text fails.
    stream >> std::noskipws >> value;
    return !stream.fail() && stream.eof();
}

void UppercaseDriveLetter(std::string& ioPath)
{
    // The length check comes first because it guards both index reads. "c:" without a slash is
    // left as it is.
    if (ioPath.size() >= 3 && ioPath[1] == ':' && (ioPath[2] == '\\' || ioPath[2] == '/'))
        ioPath[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(ioPath[0])));
}

void AppendDecimal(std::string& ioText, int32_t inValue)
{
    if (inValue >= 0 && inValue < 256)
    {
        ioText.append(kDecimalTable.mTexts[static_cast<std::size_t>(inValue)].data());
        return;
    }
    // Negated as unsigned, since the smallest int32 has no positive counterpart: -2147483648
    // becomes 2147483648.
    uint32_t magnitude = inValue < 0 ? 0u - static_cast<uint32_t>(inValue) : static_cast<uint32_t>(inValue);
    char digits[16];
    int count = 0;
    // Digits come out lowest first and are appended backwards: -305 stores 5, 0, 3 and is written
    // as "-305". Ten digits are the most a 32-bit value needs, so the buffer suffices.
    do
    {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (inValue < 0)
        ioText.push_back('-');
    while (count > 0)
        ioText.push_back(digits[--count]);
}

boost::filesystem::path GetTmpFolderName() { return boost::filesystem::path("tmp"); }
} // namespace Talvesk
