/*
 * Builds the byte strings of the hardware display: numbered pieces, each closed by a zero byte,
 * with a type byte in front in the message form. MakeHeaderMessage rests on MakeMessagePayload and
 * uses ByteField to turn its code into a one-byte field. CentreText and GetCategoryCode are
 * independent helpers, and nothing here keeps state between calls.
 */
#include "wrapperlib/src/Midi/Controllers/HardwareDisplay.h"

#include <array>
#include <utility>

namespace Talvesk::WrapperLib
{
namespace
{
constexpr size_t kShortLineBytes = 16;

struct CategoryCodes
{
    std::string_view mName;
    uint16_t mFirst;
    uint16_t mSecond;
};

constexpr std::array<CategoryCodes, 15> kCategoryCodes{{
    {"Bass", 3, 4},
    {"Keys", 24, 25},
    {"Lead", 26, 27},
    {"Pad", 33, 34},
    {"Piano", 40, 41},
    {"Electric Piano", 13, 14},
    {"Organ", 31, 32},
    {"Strings", 49, 50},
    {"Brass & Winds", 5, 6},
    {"Drums", 11, 12},
    {"Sequence", 45, 46},
    {"Vocal", 55, 56},
    {"Sound Effects", 47, 48},
    {"Custom", 53, 54},
    {"Template", 51, 0},
}};
} // namespace

std::string MakeLinePayload(const DisplayLines& inLines)
{
    std::string payload;
    for (const auto& entry : inLines)
    {
        payload.push_back(static_cast<char>(static_cast<uint8_t>(entry.first)));
        if (entry.first == 1 || entry.first == 2)
            payload.append(entry.second, 0, kShortLineBytes);
        else
            payload.append(entry.second);
        payload.push_back('\0');
    }
    return payload;
}

std::string MakeMessagePayload(uint8_t inType, const MessageFields& inFields)
{
    std::string payload(1, static_cast<char>(inType));
    for (const auto& entry : inFields)
    {
        payload.push_back(static_cast<char>(static_cast<uint8_t>(entry.first)));
        payload.append(entry.second);
        payload.push_back('\0');
    }
    return payload;
}

std::string MakeHeaderMessage(uint8_t inCode, const std::string& inText)
{
    // Code 5 with the text "Hi" gives the bytes 1, 1, 5, 0, 2, 'H', 'i', 0.
    return MakeMessagePayload(1, {{1, ByteField(inCode)}, {2, inText}});
}

std::string ByteField(uint8_t inValue)
{
    return std::string(1, static_cast<char>(inValue));
}

std::string CentreText(std::string_view inText, size_t inWidth)
{
    const std::string_view text = inText.substr(0, inWidth);
    // Cannot underflow, since the cut above keeps the text within inWidth. "Bass" in a width of 9
    // leaves 5 spare: 2 blanks, the text, then 1 blank, 7 characters in all.
    const size_t spare = inWidth - text.size();
    std::string centred(spare / 2, ' ');
    centred.append(text);
    if (spare % 2 != 0)
        centred.push_back(' ');
    return centred;
}

uint16_t GetCategoryCode(std::string_view inTypeName, bool inFirst)
{
    // Names must match exactly, case included. "Template" has 0 as its second code, the same value
    // an unknown name gets.
    for (const CategoryCodes& codes : kCategoryCodes)
        if (codes.mName == inTypeName)
            return inFirst ? codes.mFirst : codes.mSecond;
    return 0;
}
} // namespace Talvesk::WrapperLib
