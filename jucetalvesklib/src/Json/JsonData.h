#pragma once
// Records of the tag and playlist JSON files. The tag record is declared with the default tag
// table, which the constants library builds without this library; it is the same type here.
// The field names are the files' keys.
#include <cstdint>
#include <string>
#include <vector>

#include "constants/JsonDataTag.h"

namespace Talvesk::JsonData
{
// One entry of a song: the playlist's own copy of a preset, in the folder named by its uuid.
struct PlaylistPreset
{
    // The copy's file name.
    std::string name;
    // "%%%%-%%%%-%%%%-%%%%" of lower-case hexadecimal digits; also the entry's folder.
    std::string uuid;
    // The copy's path below the preset database's folder, beginning with "/".
    std::string path;
    int32_t idx = 0;
    bool operator==(const PlaylistPreset&) const = default;
};

struct Song
{
    // Unique in its playlist; also the song's folder.
    std::string name;
    int32_t idx = 0;
    std::vector<PlaylistPreset> presets;
    bool operator==(const Song&) const = default;
};

struct Playlist
{
    // Every playlist is written as version 2; version 1 files have no "idx".
    int32_t version = 2;
    std::string name;
    // The instrument's full name ("Kelvane V").
    std::string instrument;
    int32_t idx = 0;
    std::vector<Song> songs;
    bool operator==(const Playlist&) const = default;
};

// The side file of a sound-store pack ("<pack name>.json"), staged and installed alike.
struct PresetPack
{
    std::string version;
    // A staged preview holds only part of the pack's content.
    bool is_preview = false;
    bool operator==(const PresetPack&) const = default;
};
} // namespace Talvesk::JsonData
