#include "processorsdk/tools/dsp/PageStorage.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <sys/mman.h>

namespace Talvesk::dsp
{
namespace
{
constexpr std::size_t kPageBytes = 4096;
// Buffers from this size up get a mapping of their own; smaller ones share reserved chunks, so
// that an engine's many short lines cost no system call each (their pages are still touched
// only when written).
constexpr std::size_t kOwnMappingBytes = 256 * 1024;
constexpr std::size_t kChunkBytes = 8 * 1024 * 1024;

std::size_t RoundToPages(std::size_t inBytes)
{
    return (inBytes + kPageBytes - 1) & ~(kPageBytes - 1);
}

void* MapAnonymous(std::size_t inBytes, int inExtraFlags)
{
    void* pages = ::mmap(nullptr, inBytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | inExtraFlags, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    return pages;
}

// Shared chunks: blocks are cut from the end of the newest chunk or reused from given-back ones
// (best fit, the rest given back again). A given-back block's pages are released at once, so
// it is out of memory and reads zero when it is handed out again.
struct ChunkArena
{
    std::vector<void*> chunks;
    std::multimap<std::size_t, std::uintptr_t> freeBlocks; // size, start
    std::uintptr_t next = 0;
    std::size_t left = 0;
    std::size_t liveBlocks = 0;
    // Blocks below a page, in whole lines, cut from regions taken like page blocks (and kept
    // with the chunks); given-back ones by their line count, all zero.
    std::uintptr_t smallNext = 0;
    std::size_t smallLeft = 0;
    std::vector<std::vector<std::uintptr_t>> smallFree;
    std::vector<std::size_t> smallCut; // blocks of each line count ever cut
};

// The arena's lock. It guards a few dozen instructions (a system call only when a chunk is
// added) and an engine's set-up takes it about a thousand times, where a mutex's lock and unlock
// cost more than the work they guard. Taken on no audio thread; a waiter yields.
class ArenaLock
{
public:
    void lock() noexcept
    {
        while (mHeld.exchange(true, std::memory_order_acquire))
            while (mHeld.load(std::memory_order_relaxed))
                std::this_thread::yield();
    }
    void unlock() noexcept { mHeld.store(false, std::memory_order_release); }

private:
    std::atomic<bool> mHeld{false};
};

// Constant-initialised (no guard to race on); the arena is made under the lock on first use.
constinit ArenaLock gArenaLock;
constinit ChunkArena* gArena = nullptr;

// Frees the bookkeeping when the library is unloaded, and the chunks with it when no block is
// in use any more (a block still held only loses the chance to be reused).
struct ChunkArenaOwner
{
    constexpr ChunkArenaOwner() = default;
    ChunkArenaOwner(const ChunkArenaOwner&) = delete;
    ChunkArenaOwner& operator=(const ChunkArenaOwner&) = delete;
    ~ChunkArenaOwner()
    {
        const std::lock_guard<ArenaLock> lock(gArenaLock);
        if (gArena == nullptr)
            return;
        if (gArena->liveBlocks == 0)
            for (void* chunk : gArena->chunks)
                ::munmap(chunk, kChunkBytes);
        delete gArena;
        gArena = nullptr;
    }
};
constinit ChunkArenaOwner gChunkArenaOwner;

ChunkArena& Arena()
{
    if (gArena == nullptr)
        gArena = new ChunkArena;
    return *gArena;
}

// Under the arena's lock.
std::uintptr_t CutBlock(ChunkArena& ioArena, std::size_t inBytes)
{
    ChunkArena& arena = ioArena;
    std::uintptr_t block = 0;
    if (auto found = arena.freeBlocks.lower_bound(inBytes); found != arena.freeBlocks.end())
    {
        const std::size_t size = found->first;
        block = found->second;
        arena.freeBlocks.erase(found);
        if (size > inBytes)
            arena.freeBlocks.emplace(size - inBytes, block + inBytes);
    }
    else
    {
        if (arena.left < inBytes)
        {
            arena.chunks.reserve(arena.chunks.size() + 1);
            void* chunk = MapAnonymous(kChunkBytes, MAP_NORESERVE);
            arena.chunks.push_back(chunk);
            // What was left of the previous chunk stays usable.
            if (arena.left > 0)
                arena.freeBlocks.emplace(arena.left, arena.next);
            arena.next = reinterpret_cast<std::uintptr_t>(chunk);
            arena.left = kChunkBytes;
        }
        block = arena.next;
        arena.next += inBytes;
        arena.left -= inBytes;
    }
    return block;
}

void* TakeBlock(std::size_t inBytes)
{
    const std::lock_guard<ArenaLock> lock(gArenaLock);
    ChunkArena& arena = Arena();
    const std::uintptr_t block = CutBlock(arena, inBytes);
    ++arena.liveBlocks;
    return reinterpret_cast<void*>(block);
}

void GiveBackBlock(void* inBlock, std::size_t inBytes) noexcept
{
    ::madvise(inBlock, inBytes, MADV_DONTNEED);
    const std::lock_guard<ArenaLock> lock(gArenaLock);
    if (gArena == nullptr)
        return; // the library is going away: the chunk goes with the process
    --gArena->liveBlocks;
    try
    {
        gArena->freeBlocks.emplace(inBytes, reinterpret_cast<std::uintptr_t>(inBlock));
    }
    catch (...)
    {
        // Not reused, still out of memory.
    }
}
constexpr std::size_t kLineBytes = 64;
constexpr std::size_t kSmallRegionBytes = 64 * 1024;

std::size_t RoundToLines(std::size_t inBytes)
{
    return (inBytes + kLineBytes - 1) & ~(kLineBytes - 1);
}

// A page of zeros to compare with: the C library's compare takes a line in a few instructions,
// where a word loop takes five a word (an engine's set-up gives back hundreds of short blocks).
alignas(64) constinit const unsigned char kZeroPage[kPageBytes] = {};

// Whether inCount bytes from inBytes read zero. Reading pages never written maps the system's
// zero page: nothing becomes resident.
bool ReadsZero(const unsigned char* inBytes, std::size_t inCount)
{
    for (std::size_t done = 0; done < inCount; done += kPageBytes)
        if (std::memcmp(inBytes + done, kZeroPage, std::min(kPageBytes, inCount - done)) != 0)
            return false;
    return true;
}
} // namespace

void* MapSmall(std::size_t inBytes)
{
    const std::size_t bytes = RoundToLines(inBytes);
    const std::size_t lines = bytes / kLineBytes;
    const std::lock_guard<ArenaLock> lock(gArenaLock);
    ChunkArena& arena = Arena();
    if (arena.smallFree.size() <= lines)
    {
        arena.smallFree.resize(kPageBytes / kLineBytes + 1);
        arena.smallCut.resize(kPageBytes / kLineBytes + 1);
    }
    std::uintptr_t block = 0;
    if (std::vector<std::uintptr_t>& reused = arena.smallFree[lines]; !reused.empty())
    {
        block = reused.back();
        reused.pop_back();
    }
    else
    {
        if (arena.smallLeft < bytes)
        {
            // What is left of the last region goes unused: less than this block.
            arena.smallNext = CutBlock(arena, kSmallRegionBytes);
            arena.smallLeft = kSmallRegionBytes;
        }
        block = arena.smallNext;
        arena.smallNext += bytes;
        arena.smallLeft -= bytes;
        // Its free list has room for every block of its size when they come back: a give-back
        // never allocates.
        if (++arena.smallCut[lines] > reused.capacity())
            reused.reserve(std::max<std::size_t>(2 * reused.capacity(), 16));
    }
    ++arena.liveBlocks;
    return reinterpret_cast<void*>(block);
}

void UnmapSmall(void* inPointer, std::size_t inBytes) noexcept
{
    if (inPointer == nullptr)
        return;
    const std::size_t bytes = RoundToLines(inBytes);
    // Its page holds other blocks too, so it cannot be released: zeroed here, and only when
    // written, so that storage nothing wrote stays out of memory.
    auto* block = static_cast<unsigned char*>(inPointer);
    if (!ReadsZero(block, bytes))
        std::memset(block, 0, bytes);
    const std::lock_guard<ArenaLock> lock(gArenaLock);
    if (gArena == nullptr)
        return; // the library is going away: the chunk goes with the process
    --gArena->liveBlocks;
    std::vector<std::uintptr_t>& reused = gArena->smallFree[bytes / kLineBytes];
    if (reused.size() < reused.capacity())
        reused.push_back(reinterpret_cast<std::uintptr_t>(inPointer));
}

void* MapPages(std::size_t inBytes)
{
    const std::size_t bytes = RoundToPages(inBytes);
    return bytes >= kOwnMappingBytes ? MapAnonymous(bytes, 0) : TakeBlock(bytes);
}

void UnmapPages(void* inPointer, std::size_t inBytes) noexcept
{
    if (inPointer == nullptr)
        return;
    const std::size_t bytes = RoundToPages(inBytes);
    if (bytes >= kOwnMappingBytes)
        ::munmap(inPointer, bytes);
    else
        GiveBackBlock(inPointer, bytes);
}
} // namespace Talvesk::dsp
