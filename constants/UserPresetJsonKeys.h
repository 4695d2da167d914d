#pragma once
// Keys of the JSON files of tags, playlists and preset packs. A tag is {version, idx, name,
// display_name, color, show_in_menu, presets[{name, path, date_added}]}; a playlist is {version,
// name, instrument, idx, songs[{name, idx, presets[{name, uuid, path, idx}]}]}; a pack file is
// {version, is_preview}.
#include <string_view>

namespace Talvesk::UserPresetJsonKeys
{
extern const std::string_view kVersionKey;
extern const std::string_view kNameKey;
extern const std::string_view kDisplayNameKey;
extern const std::string_view kPathKey;
extern const std::string_view kIdxKey;
extern const std::string_view kUuidKey;
extern const std::string_view kColorKey;
extern const std::string_view kShowInMenuKey;
extern const std::string_view kDateAddedKey;
extern const std::string_view kInstrumentKey;
extern const std::string_view kPresetsKey;
extern const std::string_view kSongsKey;
extern const std::string_view kIsPreviewKey;
} // namespace Talvesk::UserPresetJsonKeys
