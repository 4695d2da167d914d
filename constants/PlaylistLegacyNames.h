#pragma once
// Folders, files, extensions and XML names of the legacy playlist projects that the importer
// reads once when the preset database is populated, or on request.
#include <string_view>

namespace Talvesk::PlaylistLegacyNames
{
// Folders and files.
extern const std::string_view kPlaylistFolderName;
// Also the folder of an instrument's playlists below the preset database's folder.
inline constexpr std::string_view kPlaylistsFolderName = "Playlists";
extern const std::string_view kPluginConcertXmlFileName;
extern const std::string_view kProjectsBackupZipFileName;

// Legacy playlist file.
extern const std::string_view kPlaylistElementName;
extern const std::string_view kPresetElementName;
extern const std::string_view kPathAttributeName;
extern const std::string_view kNotesAttributeName;
extern const std::string_view kNameAttributeName;

// Projects folder.
extern const std::string_view kProjectsFolderName;
// Also the extension of exported playlists.
inline constexpr std::string_view kPlaylistFileExtension = ".tplst";
extern const std::string_view kLegacyConcertFileExtension;
extern const std::string_view kProjectInfoXmlFileName;
extern const std::string_view kDemoPlaylistName;
} // namespace Talvesk::PlaylistLegacyNames
