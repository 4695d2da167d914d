#pragma once
// Small facts the tag and playlist sources share.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "jucetalvesklib/src/Json/JsonData.h"

namespace Talvesk::JuceTalveskLib
{
inline constexpr const char* kPlaylistsLogCategory = "playlists";
// Rows of one multi-row INSERT: SQLite binds at most 32766 values a statement.
inline constexpr size_t kRowsPerInsert = 500;

// The entries' positions 0, 1, 2, ... in list order.
inline void RenumberEntries(std::vector<JsonData::PlaylistPreset>& ioEntries)
{
    for (size_t i = 0; i < ioEntries.size(); ++i)
        ioEntries[i].idx = static_cast<int32_t>(i);
}
} // namespace Talvesk::JuceTalveskLib
