#pragma once
// The record of one preset tag as a tag file keeps it; the field names are the file's keys.
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::JsonData
{
struct Tag
{
    int32_t version = 0;
    int32_t idx = 0;
    std::string name;
    std::string display_name;
    // Six upper-case hexadecimal digits RRGGBB.
    std::string color;
    bool show_in_menu = false;
    // References of the presets carrying the tag.
    std::vector<std::string> presets;
};
} // namespace Talvesk::JsonData
