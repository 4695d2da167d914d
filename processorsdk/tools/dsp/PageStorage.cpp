#include "processorsdk/tools/dsp/PageStorage.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <new>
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
};

// Constant-initialised (no guard to race on); the arena is made under the mutex on first use.
constinit std::mutex gArenaMutex;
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
        const std::lock_guard<std::mutex> lock(gArenaMutex);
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

void* TakeBlock(std::size_t inBytes)
{
    const std::lock_guard<std::mutex> lock(gArenaMutex);
    if (gArena == nullptr)
        gArena = new ChunkArena;
    ChunkArena& arena = *gArena;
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
    ++arena.liveBlocks;
    return reinterpret_cast<void*>(block);
}

void GiveBackBlock(void* inBlock, std::size_t inBytes) noexcept
{
    ::madvise(inBlock, inBytes, MADV_DONTNEED);
    const std::lock_guard<std::mutex> lock(gArenaMutex);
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
} // namespace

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
