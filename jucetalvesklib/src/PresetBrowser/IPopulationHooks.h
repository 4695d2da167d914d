#pragma once
// What the population of the preset database hands to the playlists and tags code: the legacy
// playlist import, the clean-up of database playlists whose file is gone, the playlists found in
// the "Playlists" trees of the preset folders, and the tag files. Without hooks the population
// does the database part alone: presets of a "Playlists" tree are still stored (hidden), and the
// default tags get their rows.
#include <string>
#include <utility>
#include <vector>

#include "constants/DefaultTagTable.h"

namespace Talvesk::JuceTalveskLib
{
// One song folder of a legacy playlist tree: its slots' names and the first preset file of each.
struct ScannedSong
{
    std::string mName;
    std::vector<std::pair<std::string, std::string>> mSlotPresets;
};

// One playlist folder of a legacy playlist tree, its songs in directory order.
struct ScannedPlaylist
{
    std::string mName;
    std::vector<ScannedSong> mSongs;
};

class IPopulationHooks
{
public:
    virtual ~IPopulationHooks() = default;

    // The one-time import of the legacy host product's playlists; false when they could not be
    // parsed (the population goes on).
    virtual bool ImportLegacyPlaylists() = 0;
    // Deletes the database playlists whose JSON file no longer exists.
    virtual void RemovePlaylistsWithoutFile() = 0;
    // The playlists of one instrument folder's "Playlists" tree, once their presets are stored:
    // to be saved as playlist files and mirrored in the database.
    virtual void SavePlaylistTree(const std::string& inInstrumentName,
                                  const std::vector<ScannedPlaylist>& inPlaylists) = 0;
    // Loads (or creates) the tag's file, brings its Tags_V2 row and its preset links in line
    // with it and writes it back.
    virtual void ImportTagFile(const DefaultTagTable::DefaultTag& inTag) = 0;
};
} // namespace Talvesk::JuceTalveskLib
