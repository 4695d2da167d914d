/*
 * Checks how channels of float samples are laid out in one storage object, on the heap or in
 * pages, and how a block is cleared. The layout tests hand a storage and an array of channel
 * pointers to AllocateBlockBuffers, then compare the size, the pointers and the contents with a
 * spacing rounded up to four floats. Storage is set up again over values written in between, so
 * zeros found afterwards must come from the set-up itself.
 */
#include "processorsdk/tools/dsp/BlockBuffers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace Talvesk::dsp
{
namespace
{
TEST(BlockBuffersTest, ChannelsAreRoundedUpToFourFloatsAndBackToBack)
{
    struct Case
    {
        uint32_t blockSize;
        uint32_t perChannel;
    };
    // Pairs of block size and expected spacing. Five channels of size 5 take 5 * 8 = 40 floats and
    // start at 0, 8, 16, 24 and 32.
    const Case cases[] = {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {44, 44}, {45, 48}};
    for (const Case& c : cases)
    {
        AlignedFloatVector storage;
        float* channels[5] = {};
        EXPECT_EQ(AllocateBlockBuffers<5>(c.blockSize, storage, channels), 5u);
        EXPECT_EQ(storage.size(), 5u * c.perChannel) << c.blockSize;
        for (uint32_t k = 0; k < 5; ++k)
        {
            EXPECT_EQ(channels[k], storage.data() + k * c.perChannel);
            // Four floats are 16 bytes, so the rounded spacing keeps the later channels aligned
            // once the first one is.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(channels[k]) % 16, 0u);
        }
    }
}

TEST(BlockBuffersTest, ReallocationZeroesShrinksAndFrees)
{
    AlignedFloatVector storage;
    float* channels[2] = {};
    AllocateBlockBuffers<2>(96, storage, channels);
    for (float& v : storage)
        v = 3.0f;
    AllocateBlockBuffers<2>(96, storage, channels);
    for (const float v : storage)
        ASSERT_EQ(v, 0.0f);

    for (float& v : storage)
        v = 3.0f;
    // 44 is already a multiple of 4, so two channels need 88 floats. The capacity check shows that
    // the earlier 192 floats were given back, not just hidden behind a smaller size.
    AllocateBlockBuffers<2>(44, storage, channels);
    EXPECT_EQ(storage.size(), 88u);
    EXPECT_EQ(storage.capacity(), 88u);
    for (const float v : storage)
        ASSERT_EQ(v, 0.0f);

    // A size of 0 must also reset the pointers, or they would still point into freed memory.
    AllocateBlockBuffers<2>(0, storage, channels);
    EXPECT_EQ(storage.size(), 0u);
    EXPECT_EQ(storage.capacity(), 0u);
    EXPECT_EQ(channels[0], nullptr);
    EXPECT_EQ(channels[1], nullptr);
}

// Page-stored block buffers keep the layout, read zero after every set-up whatever was written
// (short ones from the heap, long ones from page storage), copy their values and free at 0.
TEST(BlockBuffersTest, PageStoredBuffersKeepTheLayoutAndReadZeroAfterEverySetup)
{
    struct Case
    {
        uint32_t blockSize;
        uint32_t perChannel;
    };
    const Case cases[] = {{1, 4}, {5, 8}, {45, 48}, {256, 256}, {1023, 1024}, {1024, 1024}};
    // One storage serves all the cases, so a set-up also runs over values left by the case before,
    // at sizes from 20 to 5120 floats.
    PageBlockStorage storage;
    for (const Case& c : cases)
    {
        for (int setup = 0; setup < 2; ++setup)
        {
            float* channels[5] = {};
            EXPECT_EQ(AllocateBlockBuffers<5>(c.blockSize, storage, channels), 5u);
            ASSERT_EQ(storage.size(), 5u * c.perChannel) << c.blockSize;
            for (uint32_t k = 0; k < 5; ++k)
            {
                EXPECT_EQ(channels[k], storage.data() + k * c.perChannel);
                EXPECT_EQ(reinterpret_cast<uintptr_t>(channels[k]) % 16, 0u);
            }
            for (std::size_t i = 0; i < storage.size(); ++i)
                ASSERT_EQ(storage.data()[i], 0.0f) << c.blockSize << " set-up " << setup;
            // i + 1 is never 0 and differs at each index, so a value left behind or copied to the
            // wrong place shows up.
            for (std::size_t i = 0; i < storage.size(); ++i)
                storage.data()[i] = static_cast<float>(i + 1);
        }
        const PageBlockStorage copy = storage;
        ASSERT_EQ(copy.size(), storage.size());
        // Equal values alone would also hold for a copy that shares the memory.
        EXPECT_NE(copy.data(), storage.data());
        for (std::size_t i = 0; i < copy.size(); ++i)
            ASSERT_EQ(copy.data()[i], static_cast<float>(i + 1)) << c.blockSize;
    }
    float* channels[2] = {};
    AllocateBlockBuffers<2>(0, storage, channels);
    EXPECT_TRUE(storage.empty());
    EXPECT_EQ(channels[0], nullptr);
    EXPECT_EQ(channels[1], nullptr);
}

// Whatever the block holds (a lone -0, a denormal, a NaN at either end or inside), every value
// ends as +0; a block that already reads +0 is only read, so pages nothing wrote stay out of
// memory.
TEST(BlockBuffersTest, ClearBlockLeavesPositiveZerosAndWritesNoUntouchedPage)
{
    constexpr std::size_t kCount = 37;
    struct Case
    {
        std::size_t index;
        float value;
    };
    // Index 36 is the last of 37 values and lies beyond nine full groups of four, so a remainder
    // left out by group-wise work would be seen.
    const Case cases[] = {{kCount - 1, -0.0f},
                          {0, std::numeric_limits<float>::denorm_min()},
                          {17, std::nanf("")},
                          {kCount - 1, -std::numeric_limits<float>::infinity()},
                          {5, 1.0f}};
    for (const Case& c : cases)
    {
        std::vector<float> block(kCount, 0.0f);
        block[c.index] = c.value;
        ClearBlock(block.data(), block.size());
        // The bits are compared because -0.0f == 0.0f is true and would let a negative zero pass.
        for (std::size_t i = 0; i < kCount; ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(block[i]), 0u) << "index " << c.index << ", at " << i;
    }
    ClearBlock(nullptr, kCount); // no storage: nothing to do

    // Zero pages that may only be read: a write would end the test with a fault.
    const std::size_t bytes = 16 * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* pages = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    auto* values = static_cast<float*>(pages);
    ClearBlock(values, bytes / sizeof(float));
    ASSERT_EQ(::mprotect(pages, bytes, PROT_READ | PROT_WRITE), 0);
    // The only set bit now lies in the last float of the sixteenth page, so the scan has to reach
    // the very end.
    values[bytes / sizeof(float) - 1] = -0.0f;
    ClearBlock(values, bytes / sizeof(float));
    EXPECT_EQ(std::bit_cast<uint32_t>(values[bytes / sizeof(float) - 1]), 0u);
    ::munmap(pages, bytes);
}

TEST(BlockBuffersTest, RoundedBlockSize)
{
    EXPECT_EQ(RoundedBlockSize(0), 0u);
    EXPECT_EQ(RoundedBlockSize(1), 4u);
    EXPECT_EQ(RoundedBlockSize(4), 4u);
    EXPECT_EQ(RoundedBlockSize(5), 8u);
    EXPECT_EQ(RoundedBlockSize(192), 192u);
}
} // namespace
} // namespace Talvesk::dsp
