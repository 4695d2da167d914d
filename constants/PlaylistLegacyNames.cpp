#include "constants/PlaylistLegacyNames.h"

namespace Talvesk::PlaylistLegacyNames
{
constexpr std::string_view kPlaylistFolderName = "Playlist";
constexpr std::string_view kPluginConcertXmlFileName = "plugin.concert.xml";
constexpr std::string_view kProjectsBackupZipFileName = "ProjectsBackup.zip";
constexpr std::string_view kPlaylistElementName = "playlist";
constexpr std::string_view kPresetElementName = "preset";
constexpr std::string_view kPathAttributeName = "path";
constexpr std::string_view kNotesAttributeName = "notes";
constexpr std::string_view kNameAttributeName = "name";
constexpr std::string_view kProjectsFolderName = "projects";
constexpr std::string_view kLegacyConcertFileExtension = ".svconcert";
constexpr std::string_view kProjectInfoXmlFileName = "project_info.xml";
constexpr std::string_view kDemoPlaylistName = "Demo Playlist";
} // namespace Talvesk::PlaylistLegacyNames
