/*
 * Converts 16-byte class ids to 32 hex digits and back, and derives an id from a plug-in name and
 * a 32-bit number. The first eight bytes count as one 32-bit and two 16-bit integers in machine
 * byte order, the rest as single bytes. Both directions must keep this split, or a round trip
 * changes the id.
 */
#include "wrapperlib/src/VST3/ClassIdText.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace Talvesk::WrapperLib
{
namespace
{
// Does not check the length: the caller must make sure that all digits lie inside inText. "1F"
// gives 1, then 1 * 16 + 15 = 31.
bool ParseHex(const std::string& inText, size_t inPos, size_t inDigits, std::uint32_t& outValue)
{
    outValue = 0;
    for (size_t i = inPos; i < inPos + inDigits; ++i)
    {
        const int c = static_cast<unsigned char>(inText[i]);
        if (!std::isxdigit(c))
            return false;
        const int digit = std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10;
        outValue = (outValue << 4) | static_cast<std::uint32_t>(digit);
    }
    return true;
}
} // namespace

std::string ClassIdToText(const Steinberg::TUID inId)
{
    std::uint32_t l1 = 0;
    std::uint16_t w1 = 0;
    std::uint16_t w2 = 0;
    // On a little-endian machine the bytes 78 56 34 12 load as 0x12345678 and print as "12345678".
    std::memcpy(&l1, inId, 4);
    std::memcpy(&w1, inId + 4, 2);
    std::memcpy(&w2, inId + 6, 2);
    char text[33] = {};
    int pos = std::snprintf(text, sizeof(text), "%08X%04X%04X", static_cast<unsigned>(l1),
                            static_cast<unsigned>(w1), static_cast<unsigned>(w2));
    for (int i = 8; i < 16; ++i)
        pos += std::snprintf(text + pos, sizeof(text) - static_cast<size_t>(pos), "%02X",
                             static_cast<unsigned>(static_cast<unsigned char>(inId[i])));
    return std::string(text, 32);
}

bool ClassIdFromText(const std::string& inText, Steinberg::TUID outId)
{
    // Any failure leaves outId all zero, never half filled: it is cleared first, and parsed bytes
    // gather in id until the last digit has passed.
    std::memset(outId, 0, sizeof(Steinberg::TUID));
    if (inText.size() != 32)
        return false;
    Steinberg::TUID id = {};
    std::uint32_t value = 0;
    if (!ParseHex(inText, 0, 8, value))
        return false;
    const std::uint32_t l1 = value;
    std::memcpy(id, &l1, 4);
    if (!ParseHex(inText, 8, 4, value))
        return false;
    const auto w1 = static_cast<std::uint16_t>(value);
    std::memcpy(id + 4, &w1, 2);
    if (!ParseHex(inText, 12, 4, value))
        return false;
    const auto w2 = static_cast<std::uint16_t>(value);
    std::memcpy(id + 6, &w2, 2);
    for (size_t i = 0; i < 8; ++i)
    {
        if (!ParseHex(inText, 16 + 2 * i, 2, value))
            return false;
        id[8 + i] = static_cast<Steinberg::int8>(value);
    }
    std::memcpy(outId, id, sizeof(Steinberg::TUID));
    return true;
}

std::string Vst2EditionIdDigits(const std::string& inPluginName, std::uint32_t inVst2Id)
{
    char text[33] = {};
    int pos =
        std::snprintf(text, sizeof(text), "%06X%08X", 0x565354u, static_cast<unsigned>(inVst2Id));
    // Nine name bytes complete the text: 6 + 8 + 18 = 32 digits. Longer names are cut, shorter
    // ones padded with 00, and case is ignored: "Ab" gives 6162 and seven 00 pairs.
    for (size_t i = 0; i < 9; ++i)
    {
        const unsigned char c = i < inPluginName.size()
                                    ? static_cast<unsigned char>(
                                          std::tolower(static_cast<unsigned char>(inPluginName[i])))
                                    : 0;
        pos += std::snprintf(text + pos, sizeof(text) - static_cast<size_t>(pos), "%02X",
                             static_cast<unsigned>(c));
    }
    return std::string(text, 32);
}

void Vst2EditionClassId(const std::string& inPluginName, std::uint32_t inVst2Id,
                        Steinberg::TUID outId)
{
    // The result can be ignored because the digits are always 32 valid hex characters.
    ClassIdFromText(Vst2EditionIdDigits(inPluginName, inVst2Id), outId);
}
} // namespace Talvesk::WrapperLib
