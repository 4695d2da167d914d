#include "processorsdk/tools/dsp/PageStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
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
} // namespace
} // namespace Talvesk::dsp
