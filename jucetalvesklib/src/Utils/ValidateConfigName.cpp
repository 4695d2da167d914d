/*
 * Runs the checks in a fixed order (length, emptiness, character set, dot names); the first that
 * fails writes its message and ends the call.
 */
#include "jucetalvesklib/src/Utils/ValidateConfigName.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "constants/SharedNameConstants.h"

namespace Talvesk::JuceTalveskLib
{
bool ValidateConfigName(const std::string& inName, int inMaxLength, std::string& outMessage)
{
    // The length counts bytes, not letters. Both sides are compared as signed 64-bit values,
    // because against an unsigned size a negative maximum would turn into a huge limit; here it
    // refuses even an empty name.
    const int64_t length = static_cast<int64_t>(inName.size());
    if (length > static_cast<int64_t>(inMaxLength))
    {
        outMessage = "The name's length cannot exceed " + std::to_string(inMaxLength) +
                     " characters";
        return false;
    }
    if (inName.empty())
    {
        outMessage = "Please enter a name for this config";
        return false;
    }
    if (!SharedNameConstants::HasOnlyCharacters(inName, SharedNameConstants::kNameCharacters))
    {
        outMessage = "Please use alphanumeric characters or any of ' _-.&(){}[]'";
        return false;
    }
    // The name becomes a path element: these two would name the folder itself or its parent.
    if (inName == "." || inName == "..")
    {
        outMessage = "The name cannot be \".\" or \"..\"";
        return false;
    }
    return true;
}
} // namespace Talvesk::JuceTalveskLib
