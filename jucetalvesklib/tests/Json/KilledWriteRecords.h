#pragma once
// Two versions of a large tag and of a large playlist record, made alike by the test and by the
// second process it kills while that process writes them over and over.
#include <cstdio>
#include <string>

#include "jucetalvesklib/src/Json/JsonFile.h"

namespace Talvesk::JuceTalveskLib::Test
{
// Large enough that a write takes a while, so that kills land inside writes.
constexpr int kKilledWriteEntries = 4000;

inline JsonData::Tag KilledWriteTag(int inVersion)
{
    JsonData::Tag tag;
    tag.version = 1;
    tag.name = "Red";
    tag.display_name = inVersion == 0 ? "Red" : "Crimson";
    tag.color = "E41D1D";
    tag.show_in_menu = true;
    for (int i = 0; i < kKilledWriteEntries; ++i)
    {
        const std::string name = "Preset " + std::to_string(i) + (inVersion == 0 ? " a" : " b");
        tag.presets.push_back(
            {name, "/Kelvane V/User/My Bank/" + name, 1700000000u + static_cast<uint64_t>(i)});
    }
    return tag;
}

inline JsonData::Playlist KilledWritePlaylist(int inVersion)
{
    JsonData::Playlist playlist;
    playlist.name = "Gig";
    playlist.instrument = "Kelvane V";
    for (int s = 0; s < kKilledWriteEntries / 100; ++s)
    {
        JsonData::Song song;
        song.name = "Song " + std::to_string(s) + (inVersion == 0 ? "" : " (encore)");
        song.idx = s;
        for (int e = 0; e < 100; ++e)
        {
            char uuid[20];
            std::snprintf(uuid, sizeof(uuid), "%04x-%04x-0000-%04x", s, e, inVersion);
            JsonData::PlaylistPreset preset;
            preset.name = "Entry " + std::to_string(e);
            preset.uuid = uuid;
            preset.path = "/Kelvane V/Playlists/Gig/" + song.name + "/" + uuid + "/" + preset.name;
            preset.idx = e;
            song.presets.push_back(preset);
        }
        playlist.songs.push_back(song);
    }
    return playlist;
}
} // namespace Talvesk::JuceTalveskLib::Test
