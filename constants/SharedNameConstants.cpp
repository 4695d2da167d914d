#include "constants/SharedNameConstants.h"

#include <array>

namespace Talvesk::SharedNameConstants
{
constexpr std::string_view kNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
constexpr std::string_view kTextPunctuation = "+,;:!?=<>#/\\\"";

std::size_t FindFirstInvalidCharacter(std::string_view inName, std::string_view inCharacterSet)
{
    std::array<bool, 256> allowed{};
    for (const char c : inCharacterSet)
        allowed[static_cast<unsigned char>(c)] = true;
    for (std::size_t i = 0; i < inName.size(); ++i)
        if (!allowed[static_cast<unsigned char>(inName[i])])
            return i;
    return std::string::npos;
}

bool HasOnlyCharacters(std::string_view inName, std::string_view inCharacterSet)
{
    return FindFirstInvalidCharacter(inName, inCharacterSet) == std::string::npos;
}
} // namespace Talvesk::SharedNameConstants
