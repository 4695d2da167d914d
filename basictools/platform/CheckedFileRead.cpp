/*
 * Reads go through OpenChecked, which turns a path into the descriptor of a regular file plus its
 * size, and ReadAt, which fills a buffer from that descriptor. ReadOpened joins the two for
 * one-shot reads and closes the file afterwards, while RegularFileReader keeps its descriptor from
 * constructor to destructor, so several ranges can be read from one open file.
 * IsRegularFileByStatus and ExistsByStatus ask about the path without opening it. Failures travel
 * as a FileReadStatus, with the output string left empty.
 */
#include "basictools/platform/CheckedFileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace Talvesk::Platform
{
namespace
{
// Closes the descriptor on every way out.
class ScopedDescriptor
{
public:
    explicit ScopedDescriptor(int inDescriptor) : mDescriptor(inDescriptor) {}
    ~ScopedDescriptor()
    {
        if (mDescriptor >= 0)
            ::close(mDescriptor);
    }
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
    int Get() const { return mDescriptor; }

private:
    int mDescriptor;
};

// O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer; O_NOCTTY
// keeps a terminal device from becoming ours.
FileReadStatus OpenChecked(const std::string& inPath, int& outDescriptor, off_t& outSize)
{
    outDescriptor = -1;
    if (inPath.empty())
        return FileReadStatus::eMissing;
    int descriptor = -1;
    do
        descriptor = ::open(inPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
    {
        // These errors mean that the path leads to nothing, ELOOP (too many links) included, so
        // callers can treat them like an absent file.
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP || errno == ENAMETOOLONG)
            return FileReadStatus::eMissing;
        if (errno == EACCES || errno == EPERM)
            return FileReadStatus::eUnreadable;
        // ENXIO (a socket), EISDIR and the like.
        return FileReadStatus::eNotRegular;
    }
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0)
    {
        ::close(descriptor);
        return FileReadStatus::eReadError;
    }
    // A folder opens without error under O_RDONLY, so it is caught here and not by the failed open
    // above.
    if (!S_ISREG(status.st_mode))
    {
        ::close(descriptor);
        return FileReadStatus::eNotRegular;
    }
    // Only with eRead does the caller receive the descriptor and the duty to close it; the
    // failures above have closed it and leave -1.
    outDescriptor = descriptor;
    outSize = status.st_size;
    return FileReadStatus::eRead;
}

// Reads exactly ioBytes.size() bytes from inOffset; a file that shrank meanwhile is a read
// error.
FileReadStatus ReadAt(int inDescriptor, uint64_t inOffset, std::string& ioBytes)
{
    size_t done = 0;
    while (done < ioBytes.size())
    {
        // pread may deliver less than asked: with 10 bytes wanted and 4 delivered, the next turn
        // asks for 6 bytes at inOffset + 4.
        const ssize_t got = ::pread(inDescriptor, ioBytes.data() + done, ioBytes.size() - done,
                                    static_cast<off_t>(inOffset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return FileReadStatus::eReadError;
        done += static_cast<size_t>(got);
    }
    return FileReadStatus::eRead;
}

// The size the file had when opened is what is read: a file that reports no size (as the
// kernel's own files do) reads as empty, and one that grows meanwhile is not followed.
FileReadStatus ReadOpened(const std::string& inPath, size_t inMaxBytes, bool inWholeFile,
                          std::string& outBytes)
{
    outBytes.clear();
    int descriptor = -1;
    off_t size = 0;
    const FileReadStatus opened = OpenChecked(inPath, descriptor, size);
    if (opened != FileReadStatus::eRead)
        return opened;
    const ScopedDescriptor guard(descriptor);
    if (size < 0)
        return FileReadStatus::eReadError;
    size_t wanted = static_cast<size_t>(size);
    // The bound is inclusive. With inMaxBytes 40, a file of 40 bytes is read whole; one of 100
    // bytes gives eTooLarge, or its first 40 bytes when inWholeFile is false.
    if (static_cast<unsigned long long>(size) > inMaxBytes)
    {
        if (inWholeFile)
            return FileReadStatus::eTooLarge;
        wanted = inMaxBytes;
    }

    // Filled apart from outBytes, so that a read failing halfway hands no partial content to the
    // caller.
    std::string bytes(wanted, '\0');
    const FileReadStatus read = ReadAt(descriptor, 0, bytes);
    if (read == FileReadStatus::eRead)
        outBytes = std::move(bytes);
    return read;
}
} // namespace

FileReadStatus ReadRegularFile(const std::string& inPath, size_t inMaxBytes, std::string& outBytes)
{
    return ReadOpened(inPath, inMaxBytes, true, outBytes);
}

FileReadStatus ReadRegularFileStart(const std::string& inPath, size_t inMaxBytes,
                                    std::string& outBytes)
{
    return ReadOpened(inPath, inMaxBytes, false, outBytes);
}

RegularFileReader::RegularFileReader(const std::string& inPath)
{
    off_t size = 0;
    mStatus = OpenChecked(inPath, mDescriptor, size);
    // Closing here and resetting to -1 keeps the destructor from closing the same descriptor
    // number a second time.
    if (mStatus == FileReadStatus::eRead && size < 0)
    {
        ::close(mDescriptor);
        mDescriptor = -1;
        mStatus = FileReadStatus::eReadError;
    }
    mSize = mStatus == FileReadStatus::eRead ? static_cast<uint64_t>(size) : 0;
}

RegularFileReader::~RegularFileReader()
{
    if (mDescriptor >= 0)
        ::close(mDescriptor);
}

FileReadStatus RegularFileReader::Read(uint64_t inOffset, size_t inMaxBytes,
                                       std::string& outBytes) const
{
    outBytes.clear();
    // An offset at or past the end is no error: the status stays eRead with no bytes. This test
    // also keeps mSize - inOffset below from wrapping around.
    if (mStatus != FileReadStatus::eRead || inOffset >= mSize)
        return mStatus;
    // With a size of 100, offset 90 and inMaxBytes 40, 10 bytes are requested.
    std::string bytes(static_cast<size_t>(std::min<uint64_t>(inMaxBytes, mSize - inOffset)), '\0');
    const FileReadStatus read = ReadAt(mDescriptor, inOffset, bytes);
    if (read == FileReadStatus::eRead)
        outBytes = std::move(bytes);
    return read;
}

bool IsRegularFileByStatus(const std::string& inPath)
{
    struct stat status = {};
    return !inPath.empty() && ::stat(inPath.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool ExistsByStatus(const std::string& inPath)
{
    struct stat status = {};
    // lstat looks at the link itself, so a link without a target still counts as existing.
    return !inPath.empty() && ::lstat(inPath.c_str(), &status) == 0;
}

bool IsReadableRegularFile(const std::string& inPath)
{
    int descriptor = -1;
    off_t size = 0;
    if (OpenChecked(inPath, descriptor, size) != FileReadStatus::eRead)
        return false;
    ::close(descriptor);
    return true;
}

const char* FileReadStatusText(FileReadStatus inStatus)
{
    switch (inStatus)
    {
    case FileReadStatus::eRead:
        return "read";
    case FileReadStatus::eMissing:
        return "no such file";
    case FileReadStatus::eNotRegular:
        return "not a regular file";
    case FileReadStatus::eTooLarge:
        return "file too large";
    case FileReadStatus::eUnreadable:
        return "permission denied";
    case FileReadStatus::eReadError:
        return "read error";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return "unknown";
}
} // namespace Talvesk::Platform
