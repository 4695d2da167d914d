#pragma once
// Reading a file the user (or anything else) may have replaced by a FIFO, a device, a folder or
// a link to one of those. The file is opened without blocking and checked on the open
// descriptor, so the check and the read are about the same file: opening a FIFO for reading
// would otherwise wait for a writer forever, and a link to /dev/zero would never end.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Talvesk::Platform
{
// Bound for the small files read at start-up (preferences, configurations, state files).
inline constexpr size_t kMaxSettingsFileBytes = size_t{16} << 20;
// Bound for a preset or a state chunk.
inline constexpr size_t kMaxPresetFileBytes = size_t{64} << 20;

enum class FileReadStatus
{
    eRead,
    eMissing,    // no such file, or a link whose target is missing
    eNotRegular, // a folder, FIFO, socket or device (also through a link)
    eTooLarge,   // larger than the bound given
    eUnreadable, // exists but may not be opened
    eReadError,  // opened, but reading failed or the file shrank while read
};

// The whole file into outBytes (empty unless the result is eRead). Follows links: a link to a
// regular file reads that file.
FileReadStatus ReadRegularFile(const std::string& inPath, size_t inMaxBytes, std::string& outBytes);

// At most inMaxBytes from the start of the file (a larger file is no error); otherwise as
// ReadRegularFile.
FileReadStatus ReadRegularFileStart(const std::string& inPath, size_t inMaxBytes,
                                    std::string& outBytes);

// A regular file opened as ReadRegularFile opens it, for files read piece by piece (headers,
// tables, comparisons of large files). Its size is the one it had when opened.
class RegularFileReader
{
public:
    explicit RegularFileReader(const std::string& inPath);
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    // eRead while the file is open, else why it is not.
    FileReadStatus Status() const { return mStatus; }
    uint64_t Size() const { return mSize; }
    // At most inMaxBytes from inOffset on: fewer at the end of the file, none past it.
    FileReadStatus Read(uint64_t inOffset, size_t inMaxBytes, std::string& outBytes) const;

private:
    int mDescriptor = -1;
    uint64_t mSize = 0;
    FileReadStatus mStatus;
};

// Whether inPath names (through links) a regular file that may be opened for reading; never
// blocks, whatever the path names.
bool IsReadableRegularFile(const std::string& inPath);

// Whether inPath names (through links) a regular file, from its status alone: the file is never
// opened. For marker files, whose presence is all that counts.
bool IsRegularFileByStatus(const std::string& inPath);
// Whether anything at all is at inPath (a dangling link included), without opening it.
bool ExistsByStatus(const std::string& inPath);

// A short text for log lines ("not a regular file", ...).
const char* FileReadStatusText(FileReadStatus inStatus);
} // namespace Talvesk::Platform
