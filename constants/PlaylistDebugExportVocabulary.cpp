#include "constants/PlaylistDebugExportVocabulary.h"

namespace Talvesk::PlaylistDebugExportVocabulary
{
constexpr std::string_view kDragPlaylistsInMenuName = "DRAG_PLAYLISTS_IN_MENU";
constexpr std::string_view kRebuildButtonName = "Rebuild_Button";
constexpr std::string_view kCsvFieldSeparator = ";";

std::string FormatCsvLine(const std::vector<std::string>& inFields)
{
    std::string line;
    for (std::size_t i = 0; i < inFields.size(); ++i)
    {
        if (i > 0)
            line += kCsvFieldSeparator;
        const std::string& field = inFields[i];
        if (field.find_first_of(";\"\r\n") == std::string::npos)
        {
            line += field;
            continue;
        }
        line += '"';
        for (char c : field)
        {
            if (c == '"')
                line += '"';
            line += c;
        }
        line += '"';
    }
    return line;
}
constexpr std::string_view kCommentsCsvFileSuffix = "_COMMENTS.csv";
constexpr std::string_view kArtistsCsvFileSuffix = "_ARTISTS.csv";
} // namespace Talvesk::PlaylistDebugExportVocabulary
