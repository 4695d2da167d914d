// The name rule's order at its edges: a reserved device name wins over both end rules, a blank
// at one end over a dot at the other, and only the 22 whole device names are reserved.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib::NameRuleTests
{
TEST(NameRules, OrderOfTheRulesAndTheReservedSet)
{
    const std::pair<std::string, int32_t> names[] = {
        {"cOm1", 4},    {"lPt9", 4},  {"aux", 4},     {"PRN", 4},     {"COM10", 0},
        {"CONSOLE", 0}, {"LPT0", 0},  {"CON.txt", 0}, {" CON", 2},    {".Pad ", 2},
        {" Pad.", 2},   {"..", 3},    {"Pad\t", 0},   {"x", 0},
    };
    for (const auto& [name, code] : names)
        EXPECT_EQ(ValidateName(name), code) << "\"" << name << "\"";
}
} // namespace Talvesk::JuceTalveskLib::NameRuleTests
