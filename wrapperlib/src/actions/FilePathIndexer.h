#pragma once
// The root folders that sample paths are stored relative to: 16 fixed slots that keep their
// numbers while others are added, replaced or cleared; the result codes of resolving sample
// paths; and the two path normalisations used with them.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "basictools/strings/PathToUtf8String.h"

namespace Talvesk::WrapperLib
{
enum FilePathIndexerResult : int32_t
{
    kIndexerSuccess = 0,
    kIndexerInternalError = 1,
    kIndexerNotFound = 2,
    kIndexerPathNotFound = 3,
    kIndexerPathMissingOnDisk = 4,
    kIndexerInvalidFolder = 5,
    kIndexerFileMissingOnDisk = 6,
    kIndexerInvalidFileName = 7,
    kIndexerInvalidNodeDependency = 8,
    kIndexerEmptySample = 9,
    kIndexerPathTooLong = 10,
};

// The code's text; "" for any other code.
std::string FilePathIndexerResultToString(int32_t inCode);

// A path from UTF-8 text; "\" (paths written on Windows) counts as a separator.
std::filesystem::path Utf8StringToPath(const std::string& inText);
// "." dropped, ".." resolved against the components before it, trailing separators dropped;
// leading ".." of a relative path stay. A ".." never climbs above a root or drive, which stay.
std::filesystem::path NormalizePathLexically(const std::filesystem::path& inPath);
// The canonical form (symbolic links resolved) of the part that exists, followed by the
// lexically normalised rest; relative paths start from the current folder.
std::filesystem::path WeaklyCanonicalPath(const std::filesystem::path& inPath);

class FilePathIndexer
{
public:
    static constexpr int32_t kMaxSlots = 16;

    FilePathIndexer() = default;
    virtual ~FilePathIndexer() = default;

    // The folder's slot: the one already holding it, else the first free one. False (out slot
    // -1) for a text over 258 bytes or a full table.
    bool AddPath(const std::string& inFolder, int32_t& outSlot);
    // Stores (or, for "", clears) one slot. False for a text over 260 bytes or a bad slot.
    bool SetPath(int32_t inSlot, const std::string& inFolder);

    // "" for a free or out-of-range slot.
    const std::string& GetPath(int32_t inSlot) const;
    int32_t GetCount() const { return mCount; }
    int32_t GetMaximum() const { return kMaxSlots; }

private:
    int32_t mCount = 0;
    std::array<std::string, kMaxSlots> mSlots;
};
} // namespace Talvesk::WrapperLib
