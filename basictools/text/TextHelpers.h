#pragma once
// Small stateless text helpers shared by many subsystems. Texts are 8-bit (UTF-8 from files).
#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Talvesk
{
// Order that people expect for names with numbers ("Preset 9" before "Preset 10"); letter case
// is ignored except to break a tie between equal numbers ("x02" before "x2").
bool NaturalLess(std::string_view inA, std::string_view inB);

// inKeepEmpty false: inDelimiters is a set of characters and empty tokens never occur.
// inKeepEmpty true: inDelimiters is one whole string; every token is kept, except that one
// delimiter at the very start does not give an empty first token.
std::vector<std::string> SplitString(std::string_view inText, std::string_view inDelimiters,
                                     bool inKeepEmpty);
// Same as SplitString, as views into inText; outTokens is cleared first.
void SplitStringView(std::string_view inText, std::string_view inDelimiters, bool inKeepEmpty,
                     std::vector<std::string_view>& outTokens);
// Maximal runs of characters not in inDelimiters, as views into inText.
std::vector<std::string_view> SplitToViews(std::string_view inText, std::string_view inDelimiters);

// Replaces every occurrence left to right, never searching an inserted replacement again.
// An empty pattern replaces nothing. Returns whether anything was replaced.
bool ReplaceAllInPlace(std::string& ioText, std::string_view inPattern,
                       std::string_view inReplacement);
std::string ReplaceAll(std::string_view inText, std::string_view inPattern,
                       std::string_view inReplacement);

// Replaces each name of inValues (in map order, skipping inExcluded) by its value written with
// default stream formatting, one name after the other on the growing result.
std::string ReplaceVariables(std::string_view inTemplate, const std::map<std::string, double>& inValues,
                             const std::vector<std::string>& inExcluded);

// The pattern with every "%" replaced by a random lower-case hexadecimal digit.
std::string GenerateIdFromPattern(std::string_view inPattern);

// Bytes written as pairs of hexadecimal digits; an odd length gives an empty result.
std::vector<uint8_t> HexToBytes(std::string_view inText);

// Whether the whole text is one float (no blanks before or after).
bool IsFloatString(const std::string& inText);

// "c:\x" or "c:/x" becomes "C:\x" / "C:/x"; other paths are left alone.
void UppercaseDriveLetter(std::string& ioPath);

// Appends the decimal form of inValue.
void AppendDecimal(std::string& ioText, int32_t inValue);

// One step seed * 33 + v per value: a char adds its unsigned byte, an int32 its signed value, a
// text each of its characters as signed bytes.
inline uint64_t HashStep33(uint64_t inSeed, char inValue)
{
    return inSeed * 33u + static_cast<unsigned char>(inValue);
}
inline uint64_t HashStep33(uint64_t inSeed, int32_t inValue)
{
    return inSeed * 33u + static_cast<uint64_t>(static_cast<int64_t>(inValue));
}
inline uint64_t HashStep33(uint64_t inSeed, std::string_view inValue)
{
    for (char c : inValue)
        inSeed = inSeed * 33u + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)));
    return inSeed;
}
template <typename... Values>
uint64_t HashCombine33(uint64_t inSeed, const Values&... inValues)
{
    ((inSeed = HashStep33(inSeed, inValues)), ...);
    return inSeed;
}

// The relative scratch folder name "tmp".
boost::filesystem::path GetTmpFolderName();
} // namespace Talvesk
