#include "constants/UserPresetJsonKeys.h"

namespace Talvesk::UserPresetJsonKeys
{
constexpr std::string_view kVersionKey = "version";
constexpr std::string_view kNameKey = "name";
constexpr std::string_view kDisplayNameKey = "display_name";
constexpr std::string_view kPathKey = "path";
constexpr std::string_view kIdxKey = "idx";
constexpr std::string_view kUuidKey = "uuid";
constexpr std::string_view kColorKey = "color";
constexpr std::string_view kShowInMenuKey = "show_in_menu";
constexpr std::string_view kDateAddedKey = "date_added";
constexpr std::string_view kInstrumentKey = "instrument";
constexpr std::string_view kPresetsKey = "presets";
constexpr std::string_view kSongsKey = "songs";
constexpr std::string_view kIsPreviewKey = "is_preview";
} // namespace Talvesk::UserPresetJsonKeys
