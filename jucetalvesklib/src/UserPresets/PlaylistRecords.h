#pragma once
// The records of the playlist model as the preset database gives them: the instrument's
// playlists, the songs of one playlist with their preset entries, and the flat item list the
// views show (each song header followed by its entries).
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::UserPresets
{
struct PlaylistEntry
{
    std::string name;
    // Playlists_V2 idx; -1 in the "not found" entry.
    int32_t index = -1;
    bool operator==(const PlaylistEntry&) const = default;
};

struct PlaylistPresetInfo
{
    // Position in its song.
    int32_t index = -1;
    int32_t songIndex = -1;
    std::string songName;
    std::string name;
    std::string filePath;
    std::string uuid;
    std::string typeName;
    std::string subtypeName;
    // False for an entry of the playlist's file whose copy is missing for now: it keeps its place
    // and shows kUnavailableText where the type shows; it cannot be loaded.
    bool available = true;
    bool operator==(const PlaylistPresetInfo&) const = default;
};

// What an entry whose copy is missing shows in place of its type.
inline constexpr const char* kUnavailableText = "Unavailable";

struct PlaylistSong
{
    int32_t index = -1;
    // Playlist_Songs key_id.
    int32_t key = -1;
    std::string name;
    std::vector<PlaylistPresetInfo> presets;
    bool operator==(const PlaylistSong&) const = default;
};

struct PlaylistItem
{
    bool isSongHeader = false;
    // A header's song with its presets; the default song for a preset row.
    PlaylistSong song;
    // A preset row's entry; the default entry for a header.
    PlaylistPresetInfo preset;
    bool operator==(const PlaylistItem&) const = default;
};

struct PlaylistSongAndPresetNames
{
    std::string songName;
    std::string presetName;
};
} // namespace Talvesk::JuceTalveskLib::UserPresets
