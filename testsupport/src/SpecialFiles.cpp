/*
 * Turns a path into a chosen kind of file and later checks that it is still that kind, so that a
 * test can run code over awkward files and see whether it left them alone. MakeFileOfKind and
 * StillHolds share the size constant, the garbage bytes and the dangling target, so a change to
 * one of these reaches both. MakeLinkPastPathLimit stands apart and builds a link to a folder too
 * deep to be named by one path.
 */
#include "testsupport/src/SpecialFiles.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace Talvesk::Test
{
namespace fs = std::filesystem;

namespace
{
constexpr std::uintmax_t kHugeBytes = 300ull * 1000 * 1000;

// Reads to the end, which a FIFO or /dev/zero might never reach, so StillHolds checks the file
// type before calling it. A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& inPath)
{
    std::ifstream stream(inPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A sibling of the link: "/t/a.xml" points to "/t/missing-a.xml", which nothing here creates.
fs::path DanglingTarget(const fs::path& inPath)
{
    return inPath.parent_path() / ("missing-" + inPath.filename().string());
}
} // namespace

// Written out by hand, so a new kind has to be added here as well as to the switches below.
std::vector<FileKind> AllFileKinds()
{
    return {FileKind::eRegular,    FileKind::eEmpty,        FileKind::eGarbage,
            FileKind::eHuge,       FileKind::eDirectory,    FileKind::eFifo,
            FileKind::eLinkToZero, FileKind::eDanglingLink, FileKind::eUnreadable};
}

const char* FileKindName(FileKind inKind)
{
    switch (inKind)
    {
    case FileKind::eRegular:
        return "regular";
    case FileKind::eEmpty:
        return "empty";
    case FileKind::eGarbage:
        return "garbage";
    case FileKind::eHuge:
        return "300 MB";
    case FileKind::eDirectory:
        return "directory";
    case FileKind::eFifo:
        return "FIFO";
    case FileKind::eLinkToZero:
        return "link to /dev/zero";
    case FileKind::eDanglingLink:
        return "dangling link";
    case FileKind::eUnreadable:
        return "unreadable";
    }
    return "?";
}

std::string GarbageBytes()
{
    std::string bytes;
    // The same bytes on each call, starting 7, 138, 13, so StillHolds can compare against a fresh
    // copy. As 131 is odd, every run of 256 bytes holds each byte value once, zero included.
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 131 + 7) % 256);
    return bytes;
}

void MakeFileOfKind(const fs::path& inPath, FileKind inKind, const std::string& inContent)
{
    fs::create_directories(inPath.parent_path());
    switch (inKind)
    {
    case FileKind::eRegular:
        std::ofstream(inPath, std::ios::binary) << inContent;
        break;
    case FileKind::eEmpty:
        std::ofstream(inPath, std::ios::binary).flush();
        break;
    case FileKind::eGarbage:
        std::ofstream(inPath, std::ios::binary) << GarbageBytes();
        break;
    case FileKind::eHuge:
        std::ofstream(inPath, std::ios::binary).flush();
        // Growing the empty file writes no data: the added range reads as zeros, and a file system
        // with sparse files gives it no blocks.
        fs::resize_file(inPath, kHugeBytes);
        break;
    case FileKind::eDirectory:
        fs::create_directories(inPath);
        break;
    case FileKind::eFifo:
        if (::mkfifo(inPath.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo failed: " + inPath.string());
        break;
    case FileKind::eLinkToZero:
        fs::create_symlink("/dev/zero", inPath);
        break;
    case FileKind::eDanglingLink:
        fs::create_symlink(DanglingTarget(inPath), inPath);
        break;
    case FileKind::eUnreadable:
        std::ofstream(inPath, std::ios::binary) << inContent;
        // Taken away after writing, because an ordinary user could not open the file for writing
        // afterwards.
        fs::permissions(inPath, fs::perms::none);
        break;
    }
}

bool ReadsEveryFile()
{
    // Root is not held back by permission bits, so an eUnreadable file can still be read by it.
    return ::geteuid() == 0;
}

bool StillHolds(const fs::path& inPath, FileKind inKind, std::string& outWhat)
{
    std::error_code error;
    // Looks at the link itself: following it would show /dev/zero as a character device and a
    // dangling link as not found. A path that is gone matches none of the types below, so it
    // counts as changed.
    const fs::file_status own = fs::symlink_status(inPath, error);
    auto fail = [&outWhat](const std::string& inWhat)
    {
        outWhat = inWhat;
        return false;
    };
    switch (inKind)
    {
    case FileKind::eRegular:
        // Only the type is checked, as the content given to MakeFileOfKind is not known here.
        return own.type() == fs::file_type::regular ? true : fail("no longer a regular file");
    case FileKind::eEmpty:
        if (own.type() != fs::file_type::regular)
            return fail("no longer a regular file");
        // On an error file_size returns the largest value, which is neither 0 nor kHugeBytes, so
        // an error counts as a change.
        return fs::file_size(inPath, error) == 0 ? true : fail("no longer empty");
    case FileKind::eGarbage:
        if (own.type() != fs::file_type::regular)
            return fail("no longer a regular file");
        return ReadAll(inPath) == GarbageBytes() ? true : fail("content changed");
    case FileKind::eHuge:
        if (own.type() != fs::file_type::regular)
            return fail("no longer a regular file");
        return fs::file_size(inPath, error) == kHugeBytes ? true : fail("size changed");
    case FileKind::eDirectory:
        return own.type() == fs::file_type::directory ? true : fail("no longer a directory");
    case FileKind::eFifo:
        return own.type() == fs::file_type::fifo ? true : fail("no longer a FIFO");
    case FileKind::eLinkToZero:
        if (own.type() != fs::file_type::symlink)
            return fail("no longer a link");
        return fs::read_symlink(inPath, error) == "/dev/zero" ? true : fail("link target changed");
    case FileKind::eDanglingLink:
        if (own.type() != fs::file_type::symlink)
            return fail("no longer a link");
        return fs::read_symlink(inPath, error) == DanglingTarget(inPath)
                   ? true
                   : fail("link target changed");
    case FileKind::eUnreadable:
        if (own.type() != fs::file_type::regular)
            return fail("no longer a regular file");
        // A failed status gives perms::unknown, which stays non-zero under the mask and so counts
        // as a change.
        return (fs::status(inPath, error).permissions() & fs::perms::all) == fs::perms::none
                   ? true
                   : fail("mode changed");
    }
    return fail("unknown kind");
}
// Returns how many folders below inFolder the link's real target lies: the "-tree" folder and two
// halves of 11, so 23. inFolder should be absolute, because a relative link target is resolved
// from the link's own folder.
size_t MakeLinkPastPathLimit(const fs::path& inFolder, const std::string& inName)
{
    // Two halves of one deep folder, each short enough to make; the second is made through a
    // link to the first, so that no path given to the system is ever too long.
    constexpr size_t kHalf = 11;
    // With its number a name has 201 to 203 characters, below the usual limit of 255. Each half
    // adds about 2,200 characters, and both together about 4,450, past Linux's path limit of 4096.
    const std::string longName(200, 'd');
    fs::path first = inFolder / (inName + "-tree");
    for (size_t i = 0; i < kHalf; ++i)
        first /= longName + std::to_string(i);
    fs::create_directories(first);
    const fs::path half = inFolder / (inName + "-half");
    fs::create_directory_symlink(first, half);
    fs::path second = half;
    for (size_t i = 0; i < kHalf; ++i)
        second /= longName + "e" + std::to_string(i);
    fs::create_directories(second);
    // The stored target goes through the "-half" link and so stays short; only the fully resolved
    // path is too long.
    fs::create_directory_symlink(second, inFolder / inName);
    return 1 + 2 * kHalf;
}
} // namespace Talvesk::Test
