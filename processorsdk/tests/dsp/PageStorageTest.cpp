#include "processorsdk/tools/dsp/PageStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
bool AllZero(const unsigned char* inBytes, std::size_t inCount)
{
    return std::all_of(inBytes, inBytes + inCount, [](unsigned char b) { return b == 0; });
}

// Storage of every size class (short blocks from shared chunks, long ones mapped alone) comes
// zeroed, page-aligned and apart from every other block alive; storage given back and taken
// again reads zero, whatever was written into it before.
TEST(PageStorage, BlocksAreZeroedAlignedAndApartAndReadZeroWhenReused)
{
    const std::size_t sizes[] = {4096, 5000, 12288, 65536, 200000, 262144, 1000000};
    for (int round = 0; round < 3; ++round)
    {
        std::vector<std::pair<unsigned char*, std::size_t>> blocks;
        for (const std::size_t size : sizes)
        {
            auto* block = static_cast<unsigned char*>(MapPages(size));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 4096, 0u) << size;
            EXPECT_TRUE(AllZero(block, size)) << size << " round " << round;
            blocks.emplace_back(block, size);
        }
        for (std::size_t k = 0; k < blocks.size(); ++k)
            std::memset(blocks[k].first, static_cast<int>(k + 1), blocks[k].second);
        // No block's writes reached another one.
        for (std::size_t k = 0; k < blocks.size(); ++k)
        {
            const auto [block, size] = blocks[k];
            EXPECT_TRUE(std::all_of(block, block + size,
                                    [&](unsigned char b) { return b == k + 1; }))
                << blocks[k].second;
        }
        for (const auto& [block, size] : blocks)
            UnmapPages(block, size);
    }
    UnmapPages(nullptr, 4096);
}

// Many short blocks: more than one shared chunk holds, each still apart from the others.
TEST(PageStorage, ManyShortBlocksStayApart)
{
    constexpr std::size_t kSize = 48 * 1024;
    constexpr int kCount = 400; // about 19 MB, past several chunks
    std::vector<unsigned char*> blocks;
    for (int k = 0; k < kCount; ++k)
    {
        blocks.push_back(static_cast<unsigned char*>(MapPages(kSize)));
        blocks.back()[0] = static_cast<unsigned char>(k);
        blocks.back()[kSize - 1] = static_cast<unsigned char>(k);
    }
    for (int k = 0; k < kCount; ++k)
    {
        ASSERT_EQ(blocks[k][0], static_cast<unsigned char>(k));
        ASSERT_EQ(blocks[k][kSize - 1], static_cast<unsigned char>(k));
    }
    for (unsigned char* block : blocks)
        UnmapPages(block, kSize);
}

// Blocks below a page, at each line boundary and the page's edge: zero, 64-byte aligned, apart
// from each other, and zero again when taken after a user wrote them.
TEST(PageStorage, ShortBlocksAreZeroedLineAlignedApartAndReadZeroWhenReused)
{
    const std::size_t sizes[] = {1, 4, 63, 64, 65, 512, 2048, 4095};
    for (int round = 0; round < 3; ++round)
    {
        std::vector<std::pair<unsigned char*, std::size_t>> blocks;
        for (int copy = 0; copy < 40; ++copy)
            for (const std::size_t size : sizes)
            {
                auto* block = static_cast<unsigned char*>(MapSmall(size));
                ASSERT_NE(block, nullptr);
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u) << size;
                EXPECT_TRUE(AllZero(block, size)) << size << " round " << round;
                blocks.emplace_back(block, size);
            }
        for (std::size_t k = 0; k < blocks.size(); ++k)
            std::memset(blocks[k].first, static_cast<int>(k % 255 + 1), blocks[k].second);
        for (std::size_t k = 0; k < blocks.size(); ++k)
        {
            const auto [block, size] = blocks[k];
            ASSERT_TRUE(std::all_of(block, block + size,
                                    [&](unsigned char b) { return b == k % 255 + 1; }))
                << size;
        }
        // Every other block given back unwritten: storage nothing wrote comes back zero too.
        for (std::size_t k = 0; k < blocks.size(); ++k)
            if (k % 2 == 0)
                std::memset(blocks[k].first, 0, blocks[k].second);
        for (const auto& [block, size] : blocks)
            UnmapSmall(block, size);
    }
    UnmapSmall(nullptr, 64);
}

// A short block given back with one byte written, at its first or its last, is zero when it is
// handed out again: the give-back's check for written bytes sees every byte.
TEST(PageStorage, ShortBlocksWrittenAtOneEndComeBackZero)
{
    struct Case
    {
        std::size_t size;
        std::size_t written;
    };
    const Case cases[] = {{1, 0},     {8, 7},       {63, 62},     {64, 63},    {65, 64},
                          {65, 0},    {512, 511},   {1000, 999},  {2048, 8},   {4032, 4031},
                          {4095, 0},  {4095, 4094}, {4095, 4088}, {4095, 2047}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " written at " << c.written);
        auto* block = static_cast<unsigned char*>(MapSmall(c.size));
        block[c.written] = 0x5a;
        UnmapSmall(block, c.size);
        auto* again = static_cast<unsigned char*>(MapSmall(c.size));
        EXPECT_TRUE(AllZero(again, c.size));
        EXPECT_TRUE(AllZero(block, c.size)); // the block written, whoever holds it now
        UnmapSmall(again, c.size);
    }
}

// Page storage for values: short and long buffers alike come zero and go back through their
// own release, each apart from the others.
TEST(PageStorage, ValueStorageOfEverySizeIsZeroAndApart)
{
    const std::size_t counts[] = {1, 15, 16, 17, 1023, 1024, 1025, 70000};
    std::vector<PageStoragePtr<float>> values;
    for (int round = 0; round < 2; ++round)
    {
        values.clear();
        for (const std::size_t count : counts)
        {
            values.push_back(NewPageStorage<float>(count));
            ASSERT_NE(values.back().get(), nullptr) << count;
            const float* v = values.back().get();
            EXPECT_TRUE(std::all_of(v, v + count, [](float x) { return x == 0.0f; })) << count;
        }
        for (std::size_t k = 0; k < values.size(); ++k)
            std::fill_n(values[k].get(), counts[k], static_cast<float>(k + 1));
        for (std::size_t k = 0; k < values.size(); ++k)
            EXPECT_TRUE(std::all_of(values[k].get(), values[k].get() + counts[k],
                                    [&](float x) { return x == static_cast<float>(k + 1); }))
                << counts[k];
    }
    EXPECT_EQ(NewPageStorage<float>(0).get(), nullptr);
}

// Engines set up on several threads at once take and give back short blocks together: no two
// blocks alive at once share a byte.
TEST(PageStorage, ShortBlocksFromSeveralThreadsStayApart)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::atomic<bool> overlap{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &overlap]
            {
                std::vector<unsigned char*> held;
                for (int r = 0; r < kRounds; ++r)
                {
                    const std::size_t size = 64 * (1 + (r + t) % 8);
                    auto* block = static_cast<unsigned char*>(MapSmall(size));
                    if (!AllZero(block, size))
                        overlap = true;
                    std::memset(block, t + 1, size);
                    held.push_back(block);
                    if (held.size() == 8)
                    {
                        for (std::size_t k = 0; k < held.size(); ++k)
                        {
                            const std::size_t heldSize = 64 * (1 + (r - 7 + k + t) % 8);
                            if (!std::all_of(held[k], held[k] + heldSize,
                                             [t](unsigned char b) { return b == t + 1; }))
                                overlap = true;
                            UnmapSmall(held[k], heldSize);
                        }
                        held.clear();
                    }
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(overlap.load());
}

// The same for blocks of pages, cut from the shared chunks and given back to their free list
// (and split again) by several threads at once, each block written whole while it is held.
TEST(PageStorage, PageBlocksFromSeveralThreadsStayApart)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 120;
    constexpr int kHeld = 6;
    std::atomic<bool> overlap{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &overlap]
            {
                std::vector<std::pair<unsigned char*, std::size_t>> held;
                for (int r = 0; r < kRounds; ++r)
                {
                    const std::size_t size = 4096 * (1 + (r * 3 + t) % 5);
                    auto* block = static_cast<unsigned char*>(MapPages(size));
                    if (!AllZero(block, size))
                        overlap = true;
                    std::memset(block, t + 1, size);
                    held.emplace_back(block, size);
                    if (held.size() == kHeld)
                    {
                        for (const auto& [pointer, heldSize] : held)
                        {
                            if (!std::all_of(pointer, pointer + heldSize,
                                             [t](unsigned char b) { return b == t + 1; }))
                                overlap = true;
                            UnmapPages(pointer, heldSize);
                        }
                        held.clear();
                    }
                }
                for (const auto& [pointer, heldSize] : held)
                    UnmapPages(pointer, heldSize);
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(overlap.load());
}
} // namespace
} // namespace Talvesk::dsp
