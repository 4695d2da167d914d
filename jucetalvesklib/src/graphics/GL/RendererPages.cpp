/*
 * Learns which files the process mapped while its first GL context was made, and later hands their
 * resident pages back to the kernel. The two notes must come in order: the first stores the set of
 * mapped files, the second keeps those that are new since. Release then looks for these files in
 * smaps and calls madvise on the ranges that qualify. One mutex guards the sets and flags for all
 * three steps.
 */
#include "jucetalvesklib/src/graphics/GL/RendererPages.h"

#include <sys/mman.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

namespace Talvesk::JuceTalveskLib
{
namespace
{
struct Mapping
{
    uintptr_t mBegin = 0;
    uintptr_t mEnd = 0;
    std::string mPerms;
    std::string mPath;
};

// A maps line, or the first line of an smaps block: "begin-end perms offset device inode path".
std::optional<Mapping> ParseMappingLine(const std::string& inLine)
{
    std::istringstream fields(inLine);
    std::string range;
    std::string offset;
    std::string device;
    std::string inode;
    Mapping mapping;
    // The path is not required here, since anonymous mappings have none.
    if (!(fields >> range >> mapping.mPerms >> offset >> device >> inode))
        return std::nullopt;
    // The VmFlags line of an smaps block can have five fields too; it is turned away here for want
    // of a dash.
    const size_t dash = range.find('-');
    if (dash == std::string::npos || mapping.mPerms.size() != 4 ||
        device.find(':') == std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    mapping.mBegin = std::strtoull(range.c_str(), &end, 16);
    if (end != range.c_str() + dash)
        return std::nullopt;
    mapping.mEnd = std::strtoull(range.c_str() + dash + 1, &end, 16);
    if (*end != '\0' || mapping.mEnd <= mapping.mBegin)
        return std::nullopt;
    // Takes the rest of the line, so a path with spaces stays whole; without a path mPath stays
    // empty.
    std::getline(fields >> std::ws, mapping.mPath);
    return mapping;
}

// "Rss:   123 kB" of inKey; nullopt for another line.
std::optional<size_t> FieldKiB(const std::string& inLine, const char* inKey)
{
    const std::string key(inKey);
    // The key includes its colon, so "Swap:" does not match a "SwapPss:" line.
    if (inLine.compare(0, key.size(), key) != 0)
        return std::nullopt;
    return static_cast<size_t>(std::strtoull(inLine.c_str() + key.size(), nullptr, 10));
}

struct State
{
    std::mutex mMutex;
    bool mNotedBefore = false;
    bool mNotedAfter = false;
    std::set<std::string> mBefore;
    std::set<std::string> mRenderer;
};

State& TheState()
{
    static State sState;
    return sState;
}

std::set<std::string> MappedFilesNow()
{
    std::ifstream maps("/proc/self/maps");
    return MappedFiles(maps);
}
} // namespace

std::set<std::string> MappedFiles(std::istream& inMaps)
{
    std::set<std::string> files;
    std::string line;
    while (std::getline(inMaps, line))
        if (const std::optional<Mapping> mapping = ParseMappingLine(line);
            mapping && !mapping->mPath.empty() && mapping->mPath[0] == '/')
            files.insert(mapping->mPath);
    return files;
}

std::vector<DroppableRange> DroppableRanges(std::istream& inSmaps,
                                            const std::set<std::string>& inFiles)
{
    std::vector<DroppableRange> ranges;
    Mapping current;
    bool inMapping = false;
    size_t residentKiB = 0;
    bool ownPages = false;
    // Judges the block just read, then resets for the next. In perms such as "r-xp", index 1 is
    // the write flag and index 3 is 'p' for a private mapping; ParseMappingLine lets through four
    // characters exactly, so both exist.
    const auto close = [&]
    {
        if (inMapping && current.mPerms[1] != 'w' && current.mPerms[3] == 'p' && !ownPages &&
            residentKiB > 0 && inFiles.count(current.mPath) != 0)
            ranges.push_back({current.mBegin, current.mEnd, residentKiB * 1024});
        inMapping = false;
        residentKiB = 0;
        ownPages = false;
    };
    std::string line;
    while (std::getline(inSmaps, line))
    {
        if (std::optional<Mapping> mapping = ParseMappingLine(line))
        {
            close();
            current = *mapping;
            inMapping = true;
            continue;
        }
        if (const auto rss = FieldKiB(line, "Rss:"))
            residentKiB = *rss;
        // A page written through the mapping (relocations) became the process's own copy; a
        // page the file's writer left dirty is still the file's, kept by the page cache.
        for (const char* key : {"Anonymous:", "Swap:"})
            if (const auto kib = FieldKiB(line, key); kib && *kib != 0)
                ownPages = true;
    }
    // No header follows the last block, so it is closed here.
    close();
    return ranges;
}

void RendererPages::NoteBeforeFirstContext()
{
    State& state = TheState();
    const std::lock_guard lock(state.mMutex);
    if (state.mNotedBefore)
        return;
    state.mNotedBefore = true;
    state.mBefore = MappedFilesNow();
}

void RendererPages::NoteFirstContextMade()
{
    State& state = TheState();
    const std::lock_guard lock(state.mMutex);
    // Without the first note mBefore would be empty and every mapped file would pass for the
    // renderer's.
    if (!state.mNotedBefore || state.mNotedAfter)
        return;
    state.mNotedAfter = true;
    for (const std::string& file : MappedFilesNow())
        if (state.mBefore.count(file) == 0)
            state.mRenderer.insert(file);
    state.mBefore.clear();
}

size_t DropFilePages(const std::set<std::string>& inFiles)
{
    if (inFiles.empty())
        return 0;
    std::ifstream smaps("/proc/self/smaps");
    size_t dropped = 0;
    // The whole smaps text is read into ranges before the first madvise call, so dropping pages
    // does not alter what is being parsed. Ranges the kernel refuses are left out of the sum.
    for (const DroppableRange& range : DroppableRanges(smaps, inFiles))
        if (madvise(reinterpret_cast<void*>(range.mBegin), range.mEnd - range.mBegin,
                    MADV_DONTNEED) == 0)
            dropped += range.mResidentBytes;
    return dropped;
}

size_t RendererPages::Release()
{
    State& state = TheState();
    const std::lock_guard lock(state.mMutex);
    // Until both notes are made the set is empty and this returns 0 without reading smaps.
    return DropFilePages(state.mRenderer);
}
} // namespace Talvesk::JuceTalveskLib
