#pragma once
// The file-system browser's user folders on disk: a JSON object {"user-folders": [paths]}.
//
// The installed bundle is never written, so the list a browser keeps lives below the maker's
// data root under the description's relative name; a file of that name in the resources folder
// only gives the starting list. A file that is there but does not parse is the user's own and is
// never overwritten: the list then reads as empty and refuses to be saved until it is mended.
#include <boost/filesystem/path.hpp>

#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
class MCBUserFolderList
{
public:
    using Folders = std::list<boost::filesystem::path>;

    // inRelativeName is the description's name of the file ("\" or "/" between sub-folders). A
    // name that is absolute or steps out with ".." names no file.
    MCBUserFolderList(std::string inRelativeName, const std::filesystem::path& inResourcesFolder,
                      const std::filesystem::path& inDataRoot);

    // The written list when there is one, else the starting list; the entries as they stand.
    Folders Load();
    // Writes the whole list through a temporary file; false (logged) when there is no file to
    // write or the one there did not parse at the last Load.
    bool Save(const Folders& inFolders);

    bool IsReadOnly() const { return mReadOnly; }
    // Where the list is written; empty without a usable name.
    const std::filesystem::path& GetFile() const { return mFile; }

    // The strings of "user-folders" in order (other elements and members ignored); empty for a
    // value of another shape. None when the text is not JSON (an empty text is an empty list).
    static std::optional<std::vector<std::string>> ParseEntries(const std::string& inText);
    static std::string WriteEntries(const Folders& inFolders);

private:
    std::optional<std::vector<std::string>> ReadFile(const std::filesystem::path& inFile,
                                                     bool& outPresent) const;

    std::string mRelativeName;
    std::filesystem::path mFile;
    std::filesystem::path mStartFile;
    bool mReadOnly = false;
};
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
