#pragma once
// Characters a user may type into a name (preset, bank, playlist, song, tag, folder, MIDI
// configuration, tutorial), the further characters of free texts, and the bank image key of an
// imported preset bundle. Every byte of the sets is ASCII, so a multi-byte UTF-8 character never
// passes a check.
#include <cstddef>
#include <string>
#include <string_view>

namespace Talvesk::SharedNameConstants
{
// Letters, digits, then . _ - space ( ) { } [ ] & '.
extern const std::string_view kNameCharacters;

// Further characters of free texts (comments, type texts); only ever appended to kNameCharacters.
extern const std::string_view kTextPunctuation;

// Name of a bank's image in the pack images folder after a bundle import.
inline constexpr std::string_view kBankImageKey = "__Bank_Image";

// Position of the first byte of inName that is not in inCharacterSet; std::string::npos when
// every byte is (an empty name included).
std::size_t FindFirstInvalidCharacter(std::string_view inName, std::string_view inCharacterSet);
// No byte of inName is outside inCharacterSet.
bool HasOnlyCharacters(std::string_view inName, std::string_view inCharacterSet);
} // namespace Talvesk::SharedNameConstants
