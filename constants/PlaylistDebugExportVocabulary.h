#pragma once
// Single names of the playlists menu, the playlist controller, the tutorial zone picker, the
// debug window and the sound-design CSV exports.
#include <string>
#include <string_view>
#include <vector>

#include "constants/PlaylistLegacyNames.h"
#include "constants/TutorialVocabulary.h"

namespace Talvesk::PlaylistDebugExportVocabulary
{
// PlaylistsMenu
extern const std::string_view kDragPlaylistsInMenuName;
// IPlaylistController
inline constexpr const std::string_view& kPlaylistControllerFileExtension =
    PlaylistLegacyNames::kPlaylistFileExtension;
// TutoZoneSelection
// (int)
inline constexpr const std::string_view& kViewportScrolledSlotName =
    TutorialVocabulary::kViewportScrolledSlot;
// DebugController
extern const std::string_view kRebuildButtonName;
// SoundDesignManager
extern const std::string_view kCsvFieldSeparator;

// One line of a sound-design CSV export: the fields joined by kCsvFieldSeparator, each field
// quoted as CSV does when it holds the separator, a double quote or a line break (inner double
// quotes doubled), so that no comment, name or path can shift the columns. No line end.
std::string FormatCsvLine(const std::vector<std::string>& inFields);
// Endings of the comments and artists export file names.
extern const std::string_view kCommentsCsvFileSuffix;
extern const std::string_view kArtistsCsvFileSuffix;
} // namespace Talvesk::PlaylistDebugExportVocabulary
