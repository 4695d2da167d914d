/*
 * Composes parameter names from prefixes, text and decimal numbers in a caller's fixed buffer. The
 * pieces written here go through Append, which cuts what does not fit but still counts it. Numbers
 * become digits first, those below 256 by lookup in a table built at compile time.
 */
#include "processorsdk/tools/dsp/ParamNameBuffer.h"

#include "processorsdk/tools/dsp/Module.h"

#include <array>
#include <cstring>

namespace Talvesk::dsp
{
namespace
{
// Numerals 0 to 255: parameter names end in small numbers (PointX1..PointX64, Dst1..Dst40).
struct SmallNumerals
{
    std::array<std::array<char, 4>, 256> text{};
    std::array<uint8_t, 256> size{};

    constexpr SmallNumerals()
    {
        for (uint32_t v = 0; v < 256; ++v)
        {
            char digits[3] = {};
            uint8_t n = 0;
            uint32_t rest = v;
            // Digits come out lowest first, so 207 yields 7, 0, 2 and is reversed below; the do
            // loop gives zero its one digit.
            do
            {
                digits[n++] = static_cast<char>('0' + rest % 10);
                rest /= 10;
            } while (rest != 0);
            for (uint8_t i = 0; i < n; ++i)
                text[v][i] = digits[n - 1 - i];
            size[v] = n;
        }
    }
};

constexpr SmallNumerals kSmallNumerals{};
} // namespace

ParamNameBuffer::ParamNameBuffer(char* inData, uint64_t inCapacity, uint64_t inNeededStart)
    : capacity(inData != nullptr ? inCapacity : 0), data(inData), length(0), needed(inNeededStart)
{
    if (capacity > 0)
        data[0] = '\0';
}

void ParamNameBuffer::Append(const char* inText, uint64_t inLength)
{
    // Counted before any return or cut: with capacity 8 and a start of 1, PointX64 is stored as
    // PointX6 while needed becomes 9, so WasCut answers true.
    needed += inLength;
    // A buffer without room for even the NUL receives nothing.
    if (data == nullptr || capacity == 0)
        return;
    // length is a public field; a value past the end would make the unsigned subtraction below
    // wrap to a huge room.
    if (length > capacity - 1)
        length = capacity - 1;
    uint64_t n = capacity - 1 - length;
    if (inLength < n)
        n = inLength;
    if (n > 0 && inText != nullptr)
    {
        std::memcpy(data + length, inText, n);
        length += n;
    }
    data[length] = '\0';
}

void ParamNameBuffer::AppendNumber(uint32_t inValue)
{
    if (inValue < 256)
    {
        Append(kSmallNumerals.text[inValue].data(), kSmallNumerals.size[inValue]);
        return;
    }
    char digits[10];
    uint32_t n = 0;
    do
    {
        digits[n++] = static_cast<char>('0' + inValue % 10);
        inValue /= 10;
    } while (inValue != 0);
    char text[10];
    for (uint32_t i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    Append(text, n);
}

void AppendPrefixedName(std::string_view inPrefix, std::string_view inName,
                        ParamNameBuffer& ioBuffer)
{
    if (!inPrefix.empty())
    {
        ioBuffer.Append(inPrefix);
        ioBuffer.Append("_", 1);
    }
    ioBuffer.Append(inName);
}

void AppendPrefixedChildParamName(std::string_view inPrefix, Module& inChild, uint32_t inIndex,
                                  ParamNameBuffer& ioBuffer)
{
    if (!inPrefix.empty())
    {
        ioBuffer.Append(inPrefix);
        ioBuffer.Append("_", 1);
    }
    // The child gets the same buffer, so what it appends follows the prefix under the same bound
    // and count.
    inChild.GetParameterName(inIndex, ioBuffer);
}
} // namespace Talvesk::dsp
