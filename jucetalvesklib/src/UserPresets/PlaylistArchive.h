#pragma once
// Zip archives of playlists (".tplst"), legacy projects and the projects backup, read and written
// with the zip library's codec (deflate, data descriptors).
//
// Extracting never writes outside the destination folder: the archive's entry names are checked
// before anything is written, and an archive holding a name with a ".." step, an absolute name,
// a drive letter, a link, an encrypted entry, or more than the bounds below is refused whole with
// a message that names the entry. Every file is written by this code into folders it created,
// so nothing an archive holds is ever followed.
//
// The zip library is bound at its first use, not at load: the plug-in does not load it, with its
// thousands of relocations, at start-up for an operation few sessions make.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <string>

namespace Talvesk::JuceTalveskLib::UserPresets
{
struct ArchiveLimits
{
    // The archive file's size, what it may expand to in all and per file, and how many entries
    // it may hold.
    uint64_t mMaxArchiveBytes = uint64_t{80} << 20;
    uint64_t mMaxTotalBytes = uint64_t{64} << 20;
    uint64_t mMaxEntryBytes = uint64_t{16} << 20;
    size_t mMaxEntries = 20000;
};

// One checked entry: its name with "/" separators (a folder's without the final "/").
using ArchiveEntryReader =
    std::function<void(const std::string& inName, bool inIsFolder, std::istream& ioData)>;

// Whether the zip library could be bound (false: every operation fails with a message).
bool IsArchiveCodecAvailable();

// Every entry of inArchive below inFolder (created when missing), keeping the folder structure.
// outTop: the byte-wise first entry name cut before its first separator (empty when it has
// none: an entry at the top level). False with outError; what was written before a failure stays in
// inFolder.
bool ExtractArchive(const std::string& inArchive, const std::string& inFolder, std::string& outTop,
                    std::string& outError, const ArchiveLimits& inLimits = {});

// Calls inRead for each entry, in byte order of the names, after the whole archive was checked.
bool ReadArchive(const std::string& inArchive, const ArchiveEntryReader& inRead,
                 std::string& outError, const ArchiveLimits& inLimits = {});

// Zips the folders and files below inFolder (links are left out) as inRoot/<relative path>,
// with a folder entry inRoot/ itself when inWithRootEntry, through a temporary file in the
// archive's folder renamed over inArchive.
bool WriteFolderArchive(const std::string& inFolder, const std::string& inArchive,
                        const std::string& inRoot, bool inWithRootEntry, std::string& outError);

// Whether inArchive holds, below inRoot, every folder and file of inFolder with the same bytes.
bool ArchiveMatchesFolder(const std::string& inArchive, const std::string& inFolder,
                          const std::string& inRoot, std::string& outError);
} // namespace Talvesk::JuceTalveskLib::UserPresets
