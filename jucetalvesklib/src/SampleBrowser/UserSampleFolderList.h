#pragma once
// The user sample-folder list "folder_explorer_path.xml" in the samples root folder: the folders
// the user registered as sample folders anywhere on disk, in registration order. Each operation
// reads the file, changes a fresh document and writes it back whole, through a temporary file
// renamed over the old one, so a failed write never loses the list.
#include <filesystem>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::SampleBrowser
{
inline constexpr const char* kUserFolderListFileName = "folder_explorer_path.xml";

class UserSampleFolderList
{
public:
    enum class Result
    {
        eChanged,
        // Already listed (adding) or not listed (removing): the file is not written.
        eUnchanged,
        // Unreadable, malformed or not written: logged, the file stays as it was.
        eFailed,
    };

    explicit UserSampleFolderList(const std::filesystem::path& inSamplesRoot);

    const std::filesystem::path& GetFile() const { return mFile; }
    // The registered folders in file order; none for a missing, unreadable or malformed file.
    std::vector<std::string> Read() const;
    // Appends the folder unless the same bytes are listed; creates the file when missing.
    Result Add(const std::string& inFolder);
    // Removes the first entry with the same bytes. eChanged only once the file is written.
    Result Remove(const std::string& inFolder);

    // The entries of a document's text: from the first "folderpath" child of "rootnode" on,
    // every element's "path" (elements without one skipped). Throws on malformed XML or without
    // a top-level "rootnode".
    static std::vector<std::string> ParseEntries(std::string inText);

private:
    std::filesystem::path mFile;
};
} // namespace Talvesk::JuceTalveskLib::SampleBrowser
