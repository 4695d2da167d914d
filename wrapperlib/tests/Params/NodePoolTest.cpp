#include "wrapperlib/src/Params/NodePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
struct Block
{
    std::byte* mAt;
    size_t mBytes;
};

bool Overlap(const Block& inA, const Block& inB)
{
    return inA.mAt < inB.mAt + inB.mBytes && inB.mAt < inA.mAt + inA.mBytes;
}

// Live nodes of every size, past several chunks and beyond the largest size kept, never share a
// byte; each keeps what was written into it while the others are written, given back and handed
// out again.
TEST(NodePoolTest, LiveNodesNeverShareBytesAndKeepTheirContents)
{
    NodePool pool;
    const std::vector<size_t> sizes = {1, 8, 15, 16, 17, 40, 48, 88, 96, 127, 128, 129, 300};
    std::vector<Block> live;
    for (int round = 0; round < 400; ++round)
        for (size_t bytes : sizes)
        {
            auto* at = static_cast<std::byte*>(pool.Allocate(bytes));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(at) % alignof(std::max_align_t), 0u);
            std::memset(at, static_cast<int>(live.size() & 0xff), bytes);
            live.push_back({at, bytes});
        }
    // Every third one back, then as many again: the free places are reused.
    std::vector<Block> kept;
    for (size_t i = 0; i < live.size(); ++i)
        if (i % 3 == 0)
            pool.Deallocate(live[i].mAt, live[i].mBytes);
        else
            kept.push_back(live[i]);
    for (size_t i = 0; i < live.size(); i += 3)
    {
        auto* at = static_cast<std::byte*>(pool.Allocate(live[i].mBytes));
        std::memset(at, 0xee, live[i].mBytes);
        kept.push_back({at, live[i].mBytes});
    }
    std::vector<Block> sorted = kept;
    std::sort(sorted.begin(), sorted.end(),
              [](const Block& a, const Block& b) { return a.mAt < b.mAt; });
    for (size_t i = 1; i < sorted.size(); ++i)
        ASSERT_FALSE(Overlap(sorted[i - 1], sorted[i])) << i;
    for (size_t i = 0; i < live.size(); ++i)
    {
        if (i % 3 == 0)
            continue;
        for (size_t b = 0; b < live[i].mBytes; ++b)
        {
            ASSERT_EQ(live[i].mAt[b], static_cast<std::byte>(i & 0xff)) << i;
        }
    }
    for (const Block& block : kept)
        pool.Deallocate(block.mAt, block.mBytes);
    pool.Release();
    // Usable again after its release.
    void* again = pool.Allocate(40);
    EXPECT_NE(again, nullptr);
    pool.Deallocate(again, 40);
}

// Containers over one pool hold, find and erase as with the heap, merge (equal allocators), and
// a map of sets each on the pool tears down cleanly.
TEST(NodePoolTest, ContainersOverOnePoolBehaveAsOnTheHeap)
{
    NodePool pool;
    using Set = std::set<int, std::less<int>, NodePoolAllocator<int>>;
    using Map = std::map<int, Set, std::less<int>, NodePoolAllocator<std::pair<const int, Set>>>;
    Map map{Map::allocator_type(pool)};
    std::map<int, std::set<int>> expected;
    for (int i = 0; i < 5000; ++i)
    {
        const int key = (i * 7919) % 613;
        const int value = (i * 104729) % 97;
        map.try_emplace(key, Set::allocator_type(pool)).first->second.insert(value);
        expected[key].insert(value);
        if (i % 5 == 0)
        {
            const int gone = (i * 31) % 613;
            map.erase(gone);
            expected.erase(gone);
        }
    }
    Set other{Set::allocator_type(pool)};
    for (int v = 100; v < 140; ++v)
        other.insert(v);
    map.try_emplace(1000, Set::allocator_type(pool)).first->second.merge(other);
    for (int v = 100; v < 140; ++v)
        expected[1000].insert(v);
    EXPECT_TRUE(other.empty());
    ASSERT_EQ(map.size(), expected.size());
    auto it = map.begin();
    for (const auto& [key, values] : expected)
    {
        ASSERT_EQ(it->first, key);
        EXPECT_TRUE(std::equal(it->second.begin(), it->second.end(), values.begin(), values.end()))
            << key;
        ++it;
    }
    map.clear();
    pool.Release();
}
} // namespace
} // namespace Talvesk::WrapperLib
