#include "wrapperlib/src/TalveskProcessor/FeedbackStream.h"
#include "wrapperlib/src/TalveskProcessor/MessageArena.h"
#include "wrapperlib/src/TalveskProcessor/SpscRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
TEST(SpscRingTest, HoldsExactlyItsCapacityAndKeepsOrderAcrossTheWrap)
{
    SpscRing<uint32_t, 4> ring;
    for (uint32_t round = 0; round < 3; ++round)
    {
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_TRUE(ring.Push(round * 10 + i));
        EXPECT_FALSE(ring.Push(99)) << "a fifth entry must be refused";
        EXPECT_EQ(ring.Count(), 4u);
        for (uint32_t i = 0; i < 4; ++i)
        {
            uint32_t value = 0;
            ASSERT_TRUE(ring.Pop(value));
            EXPECT_EQ(value, round * 10 + i);
        }
        uint32_t value = 0;
        EXPECT_FALSE(ring.Pop(value));
    }
}

// Fills the ring to its capacity and empties it in order, twice (the second time across the wrap
// of a ring left half full); the number of entries that came back wrong or missing.
template <typename Ring> uint32_t FillAndDrainTwice(Ring& ioRing)
{
    uint32_t wrong = 0;
    for (uint32_t i = 0; i < Ring::kCapacity / 2; ++i)
        ioRing.Push(i);
    for (uint32_t i = 0; i < Ring::kCapacity / 2; ++i)
    {
        uint32_t value = ~0u;
        wrong += !ioRing.Pop(value) || value != i;
    }
    for (uint32_t round = 0; round < 2; ++round)
    {
        for (uint32_t i = 0; i < Ring::kCapacity; ++i)
            wrong += !ioRing.Push(round * 100000 + i);
        wrong += ioRing.Push(7);
        for (uint32_t i = 0; i < Ring::kCapacity; ++i)
        {
            uint32_t value = ~0u;
            wrong += !ioRing.Pop(value) || value != round * 100000 + i;
        }
        wrong += !ioRing.IsEmpty();
    }
    return wrong;
}

// Rings with their storage on either side of one page (a page and more is mapped apart, less
// comes from the heap) hold exactly their capacity, in order.
TEST(SpscRingTest, RingsBelowAndFromAPageHoldTheirWholeCapacity)
{
    SpscRing<uint32_t, 1022> belowAPage; // 4092 bytes of storage
    SpscRing<uint32_t, 1023> onePage;    // 4096
    SpscRing<uint32_t, 1024> pastAPage;  // 4100
    SpscRing<uint32_t, 16384> manyPages;
    EXPECT_EQ(FillAndDrainTwice(belowAPage), 0u);
    EXPECT_EQ(FillAndDrainTwice(onePage), 0u);
    EXPECT_EQ(FillAndDrainTwice(pastAPage), 0u);
    EXPECT_EQ(FillAndDrainTwice(manyPages), 0u);
}

TEST(SpscRingTest, DiscardDropsWhatWasPushedAndTheRingStaysUsable)
{
    SpscRing<uint32_t, 8> ring;
    for (uint32_t i = 0; i < 5; ++i)
        ring.Push(i);
    ring.Discard();
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.FreeCount(), 8u);
    ASSERT_TRUE(ring.Push(7));
    uint32_t value = 0;
    ASSERT_TRUE(ring.Pop(value));
    EXPECT_EQ(value, 7u);
}

TEST(SpscRingTest, OneProducerAndOneConsumerSeeEveryEntryOnceInOrder)
{
    static SpscRing<uint64_t, 64> ring;
    constexpr uint64_t kCount = 200000;
    std::thread producer(
        []
        {
            for (uint64_t i = 0; i < kCount;)
                if (ring.Push(i))
                    ++i;
        });
    uint64_t expected = 0;
    while (expected < kCount)
    {
        uint64_t value = 0;
        if (ring.Pop(value))
        {
            ASSERT_EQ(value, expected);
            ++expected;
        }
    }
    producer.join();
}

TEST(MessageArenaTest, BlocksUpToTheLimitFitAndLargerOnesDoNot)
{
    MessageArena arena;
    EXPECT_NE(arena.Allocate(8192), nullptr);
    EXPECT_EQ(arena.Allocate(8193), nullptr);
}

TEST(MessageArenaTest, SixBlocksOf8000BytesBeforeAnyReleaseLeaveTheSixthWithoutRoom)
{
    MessageArena arena;
    const uint8_t* base = arena.GetBuffer();
    for (uint64_t offset : {0u, 8000u, 16000u, 24000u, 32000u})
    {
        uint8_t* block = arena.Allocate(8000);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block - base, static_cast<std::ptrdiff_t>(offset));
    }
    EXPECT_EQ(arena.Allocate(8000), nullptr);
}

TEST(MessageArenaTest, ReleasesInQueueOrderLetAllocationsWrapToTheStart)
{
    MessageArena arena;
    std::vector<uint8_t*> blocks;
    for (int i = 0; i < 5; ++i)
        blocks.push_back(arena.Allocate(8000)); // up to 40000
    arena.Release(blocks[0], 8000);
    arena.Release(blocks[1], 8000);
    // Allocation offset 40000 is past the wrap point: the next block starts at 0.
    uint8_t* wrapped = arena.Allocate(1000);
    ASSERT_EQ(wrapped, arena.GetBuffer());
    for (int i = 2; i < 5; ++i)
    {
        arena.CheckNextRelease(blocks[static_cast<size_t>(i)]);
        arena.Release(blocks[static_cast<size_t>(i)], 8000);
    }
    // The release offset passed 32768: the oldest block is expected at 0 now.
    arena.CheckNextRelease(wrapped);
    arena.Release(wrapped, 1000);
    EXPECT_EQ(arena.GetReleaseOffset(), 1000u);
}

TEST(MessageArenaTest, ReleasesOutOfOrderOrOfNothingAreLogicErrors)
{
    struct Case
    {
        const char* mName;
        int mReleaseIndex; // -1 releases a null block
        const char* mMessage;
    };
    const Case cases[] = {
        {"second block before the first", 1, "double free"},
        {"null block", -1, "invalid free"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        MessageArena arena;
        uint8_t* blocks[2] = {arena.Allocate(100), arena.Allocate(100)};
        try
        {
            arena.Release(c.mReleaseIndex < 0 ? nullptr : blocks[c.mReleaseIndex], 100);
            ADD_FAILURE() << "no error raised";
        }
        catch (const std::logic_error& inError)
        {
            EXPECT_STREQ(inError.what(), c.mMessage);
        }
    }
    MessageArena arena;
    arena.Allocate(100);
    uint8_t* second = arena.Allocate(100);
    EXPECT_THROW(arena.CheckNextRelease(second), std::logic_error);
}

TEST(FeedbackStreamTest, AppendKeepsOneSampleFreeAndDropsTheSurplus)
{
    FeedbackStream stream(8);
    std::vector<float> samples(20);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i);
    EXPECT_EQ(stream.Append(samples.data(), 20), 7u);
    float out[8] = {};
    EXPECT_EQ(stream.Read(out, 3), 3u);
    EXPECT_FLOAT_EQ(out[2], 2.0f);
    // Wraps at the capacity.
    EXPECT_EQ(stream.Append(samples.data() + 10, 5), 3u);
    EXPECT_EQ(stream.Read(out, 8), 7u);
    EXPECT_FLOAT_EQ(out[3], 6.0f);
    EXPECT_FLOAT_EQ(out[4], 10.0f);
    EXPECT_FLOAT_EQ(out[6], 12.0f);
}

TEST(FeedbackStreamTest, ASlotSizesItsStreamFor200MsAndKeepsItForTheSameRate)
{
    FeedbackStreamSlot slot;
    slot.SetSampleRate(0.0f);
    EXPECT_EQ(slot.mStream, nullptr) << "rate 0 on a fresh entry changes nothing";
    slot.SetSampleRate(44100.0f);
    ASSERT_NE(slot.mStream, nullptr);
    EXPECT_EQ(slot.mStream->GetCapacity(), 8821u);
    const float sample = 0.5f;
    slot.mStream->Append(&sample, 1);
    const FeedbackStream* kept = slot.mStream.get();
    slot.SetSampleRate(44100.0f);
    EXPECT_EQ(slot.mStream.get(), kept);
    EXPECT_EQ(slot.mStream->GetAvailable(), 1u);
    slot.SetSampleRate(48000.0f);
    EXPECT_EQ(slot.mStream->GetCapacity(), 9601u);
    EXPECT_EQ(slot.mStream->GetAvailable(), 0u);
    EXPECT_EQ(slot.mLock.load(), 0u);
}
} // namespace
} // namespace Talvesk::WrapperLib
