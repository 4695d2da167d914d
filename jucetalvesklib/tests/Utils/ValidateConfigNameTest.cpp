/*
 * Runs a table of names through ValidateConfigName and checks the verdict together with the
 * message, including which rule wins when a name breaks several.
 */
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/Utils/ValidateConfigName.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
TEST(ValidateConfigName, Table)
{
    const std::string kLength = "The name's length cannot exceed 128 characters";
    const std::string kEmpty = "Please enter a name for this config";
    const std::string kCharacters = "Please use alphanumeric characters or any of ' _-.&(){}[]'";
    const std::string kDots = "The name cannot be \".\" or \"..\"";
    struct Case
    {
        std::string mName;
        int mMax;
        std::string mMessage; // empty: accepted
    };
    // The limit is inclusive: 128 characters pass, 129 do not. An empty name is reported before
    // the length, and the length before the characters, as 129 slashes show. A limit of 0 or -1
    // refuses any name that is not empty and is printed as given. Only "." and ".." are refused
    // for their dots.
    const Case cases[] = {
        {std::string(128, 'a'), 128, ""},
        {std::string(129, 'a'), 128, kLength},
        {std::string(129, '/'), 128, kLength},
        {"", 0, kEmpty},
        {"", 128, kEmpty},
        {"x", 0, "The name's length cannot exceed 0 characters"},
        {"x", -1, "The name's length cannot exceed -1 characters"},
        {"Bass (Lead) [2] {x} & Co's_v1.0-final", 128, ""},
        {"  padded  ", 128, ""},
        {"a/b", 128, kCharacters},
        {"a:b", 128, kCharacters},
        {"a,b", 128, kCharacters},
        {"a\\b", 128, kCharacters},
        {"caf\xC3\xA9", 128, kCharacters},
        {"tab\there", 128, kCharacters},
        {".", 128, kDots},
        {"..", 128, kDots},
        {"...", 128, ""},
        {".hidden", 128, ""},
    };
    for (const Case& c : cases)
    {
        // The preset text proves that an accepted name leaves the message as it was.
        std::string message = "untouched";
        const bool accepted = ValidateConfigName(c.mName, c.mMax, message);
        EXPECT_EQ(accepted, c.mMessage.empty()) << c.mName;
        EXPECT_EQ(message, c.mMessage.empty() ? "untouched" : c.mMessage) << c.mName;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
