#include "jucetalvesklib/src/graphics/GL/RendererPages.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace Talvesk::JuceTalveskLib
{
namespace
{
// One smaps block: the header and the fields that matter here.
std::string Block(const std::string& inHeader, int inRss, int inAnonymous, int inSwap = 0,
                  int inDirty = 0)
{
    std::ostringstream text;
    text << inHeader << "\n"
         << "Size:               4096 kB\n"
         << "Rss:                " << inRss << " kB\n"
         << "Shared_Clean:          0 kB\n"
         << "Private_Dirty:      " << inDirty << " kB\n"
         << "Anonymous:          " << inAnonymous << " kB\n"
         << "Swap:               " << inSwap << " kB\n"
         << "VmFlags: rd mr mw me\n";
    return text.str();
}

// The resident KiB of the mapping that starts at inAddress, read from this process's smaps.
long ResidentKiBAt(const void* inAddress)
{
    char start[32];
    std::snprintf(start, sizeof start, "%lx-", reinterpret_cast<unsigned long>(inAddress));
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inBlock = false;
    while (std::getline(smaps, line))
    {
        if (line.rfind(start, 0) == 0)
            inBlock = true;
        else if (inBlock && line.rfind("Rss:", 0) == 0)
            return std::strtol(line.c_str() + 4, nullptr, 10);
    }
    return -1;
}
} // namespace

TEST(RendererPagesTest, OnlyReadOnlyMappingsHoldingTheFilesOwnPagesAreDroppable)
{
    const std::string lib = "/usr/lib/libdriver.so";
    const std::string text =
        Block("7f0000000000-7f0000400000 r-xp 00000000 08:01 11 " + lib, 900, 0) +
        // The relocated tables: written once, then read-only.
        Block("7f0000400000-7f0000500000 r--p 00400000 08:01 11 " + lib, 300, 300, 0, 300) +
        Block("7f0000500000-7f0000600000 rw-p 00500000 08:01 11 " + lib, 40, 40, 0, 40) +
        // Nothing resident: nothing to drop.
        Block("7f0000600000-7f0000700000 r--p 00600000 08:01 11 " + lib, 0, 0) +
        // A page of its own went to swap.
        Block("7f0000700000-7f0000800000 r--p 00700000 08:01 11 " + lib, 8, 0, 4) +
        // Shared with other processes' writes: not the file's pages to take back.
        Block("7f0000800000-7f0000900000 r--s 00000000 08:01 12 /dev/shm/ring", 64, 0) +
        Block("7f0000900000-7f0000a00000 r-xp 00000000 08:01 13 /usr/lib/libother.so", 700, 0) +
        Block("7f0000a00000-7f0000b00000 rw-p 00000000 00:00 0 ", 500, 500) +
        Block("7f0000b00000-7f0000c00000 r--p 00000000 08:01 11 " + lib, 12, 0);
    std::istringstream smaps(text);
    const std::vector<DroppableRange> ranges = DroppableRanges(smaps, {lib, "/dev/shm/ring"});
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].mBegin, 0x7f0000000000u);
    EXPECT_EQ(ranges[0].mEnd, 0x7f0000400000u);
    EXPECT_EQ(ranges[0].mResidentBytes, 900u * 1024u);
    // The last block of the text counts as well.
    EXPECT_EQ(ranges[1].mBegin, 0x7f0000b00000u);
    EXPECT_EQ(ranges[1].mResidentBytes, 12u * 1024u);
}

TEST(RendererPagesTest, MappedFilesAreThePathsOfTheMapsText)
{
    std::istringstream maps("55d000000000-55d000001000 r--p 00000000 08:01 5 /usr/bin/host\n"
                            "55d000001000-55d000002000 r-xp 00001000 08:01 5 /usr/bin/host\n"
                            "55d000100000-55d000200000 rw-p 00000000 00:00 0  [heap]\n"
                            "7f0000a00000-7f0000b00000 rw-p 00000000 00:00 0 \n"
                            "7f0000b00000-7f0000c00000 r--p 00000000 08:01 7 /usr/lib/a b.so\n"
                            "7ffd00000000-7ffd00001000 r-xp 00000000 00:00 0  [vdso]\n");
    EXPECT_EQ(MappedFiles(maps), (std::set<std::string>{"/usr/bin/host", "/usr/lib/a b.so"}));
}

// A file mapped twice: read-only as it is, and with one page written before it was made
// read-only (as relocations are). Dropping gives back the first mapping's pages only, and
// every byte reads as before.
TEST(RendererPagesTest, DroppingKeepsEveryByteAndThePagesWrittenInPlace)
{
    const long page = sysconf(_SC_PAGESIZE);
    constexpr int kPages = 16;
    char path[] = "/tmp/kv-renderer-pages-XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    std::string content(static_cast<size_t>(page * kPages), '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    ASSERT_EQ(write(file, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    const size_t size = content.size();

    auto* plain = static_cast<char*>(mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0));
    auto* written =
        static_cast<char*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, file, 0));
    ASSERT_NE(plain, MAP_FAILED);
    ASSERT_NE(written, MAP_FAILED);
    close(file);
    long sum = 0;
    for (size_t i = 0; i < size; i += static_cast<size_t>(page))
        sum += plain[i] + written[i];
    written[3 * page + 5] = '#';
    ASSERT_EQ(mprotect(written, size, PROT_READ), 0);
    ASSERT_EQ(ResidentKiBAt(plain), page * kPages / 1024);
    ASSERT_GT(sum, 0);

    const size_t dropped = DropFilePages({path});
    EXPECT_GE(dropped, static_cast<size_t>(page * kPages));
    EXPECT_EQ(ResidentKiBAt(plain), 0);
    EXPECT_EQ(ResidentKiBAt(written), page * kPages / 1024);
    EXPECT_EQ(std::string(plain, size), content);
    EXPECT_EQ(written[3 * page + 5], '#');
    EXPECT_EQ(std::string(written, static_cast<size_t>(3 * page)),
              content.substr(0, static_cast<size_t>(3 * page)));

    munmap(plain, size);
    munmap(written, size);
    unlink(path);
}
} // namespace Talvesk::JuceTalveskLib
