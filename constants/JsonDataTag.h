#pragma once
// The record of one preset tag as a tag file keeps it; the field names are the file's keys.
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::JsonData
{
// One preset carrying a tag: its file name, its path below the preset database's folder
// (beginning with "/"), and when it was tagged (seconds since 1970-01-01 UTC).
struct TagPreset
{
    std::string name;
    std::string path;
    uint64_t date_added = 0;
    bool operator==(const TagPreset&) const = default;
};

struct Tag
{
    int32_t version = 0;
    int32_t idx = 0;
    std::string name;
    std::string display_name;
    // Six upper-case hexadecimal digits RRGGBB.
    std::string color;
    bool show_in_menu = false;
    // The presets carrying the tag, in the order they were tagged.
    std::vector<TagPreset> presets;
    bool operator==(const Tag&) const = default;
};
} // namespace Talvesk::JsonData
