/*
 * Checks number access at byte offsets into a block of known size, in little-endian order. A read
 * that would touch a byte outside answers an empty optional, and such a write answers false and
 * changes nothing. RecordsThatFit, Fits and ClampCount do the matching arithmetic for whole
 * records and stored counts. The writer test reuses the reader's block as its expected result.
 */
#include "basictools/files/BoundedReader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace Talvesk::Files
{
namespace
{
// Used for offsets where adding a width wraps around: kHuge - 2 + 4 is 1, which a plain sum
// compared with the size 8 would accept.
constexpr size_t kHuge = std::numeric_limits<size_t>::max();

// 8 bytes: 0x04030201, then 1.0f (0x3F800000), both little-endian.
const std::array<uint8_t, 8> kBlock = {0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x80, 0x3F};

TEST(BoundedReaderTest, ReadsLittleEndianInsideTheBlockAndNothingPastItsEnd)
{
    const BoundedReader reader(kBlock.data(), kBlock.size());
    EXPECT_EQ(reader.ReadU8(0), std::optional<uint8_t>(0x01));
    EXPECT_EQ(reader.ReadU8(7), std::optional<uint8_t>(0x3F));
    EXPECT_EQ(reader.ReadU16(0), std::optional<uint16_t>(0x0201));
    // The last offset at which two bytes fit into eight. Bytes 0x80 and 0x3F give 0x3F80, low byte
    // first.
    EXPECT_EQ(reader.ReadU16(6), std::optional<uint16_t>(0x3F80));
    EXPECT_EQ(reader.ReadU32(0), std::optional<uint32_t>(0x04030201u));
    EXPECT_EQ(reader.ReadI32(0), std::optional<int32_t>(0x04030201));
    EXPECT_EQ(reader.ReadFloat(4), std::optional<float>(1.0f));

    struct Case
    {
        size_t offset;
        int width;
    };
    // The first byte past the end, a read straddling the end, offsets that overflow a sum.
    for (const Case& c : {Case{8, 1}, Case{7, 2}, Case{5, 4}, Case{8, 4}, Case{kHuge, 1},
                          Case{kHuge - 2, 4}})
    {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " width " << c.width);
        switch (c.width)
        {
        case 1:
            EXPECT_FALSE(reader.ReadU8(c.offset).has_value());
            break;
        case 2:
            EXPECT_FALSE(reader.ReadU16(c.offset).has_value());
            break;
        // Width 4 stands for three reads, each of which has to refuse the offset.
        default:
            EXPECT_FALSE(reader.ReadU32(c.offset).has_value());
            EXPECT_FALSE(reader.ReadI32(c.offset).has_value());
            EXPECT_FALSE(reader.ReadFloat(c.offset).has_value());
        }
    }
}

TEST(BoundedReaderTest, SignedAndEmptyBlocks)
{
    const std::array<uint8_t, 4> minusTwo = {0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(BoundedReader(minusTwo.data(), 4).ReadI32(0), std::optional<int32_t>(-2));

    // A null pointer makes the size 0 whatever size is passed, so each later bounds check refuses.
    const BoundedReader null(nullptr, 100);
    EXPECT_EQ(null.GetSize(), 0u);
    EXPECT_FALSE(null.ReadU8(0).has_value());
    EXPECT_EQ(null.RecordsThatFit(0, 12), 0u);
}

TEST(BoundedReaderTest, RecordsThatFitAndClampedCounts)
{
    // A function block: u32 count, then 72 records of three floats.
    const std::vector<uint8_t> function(868);
    const BoundedReader reader(function.data(), function.size());
    // (868 - 4) / 12 is exactly 72. One byte further on, 863 / 12 leaves a partial record, which
    // is not counted.
    EXPECT_EQ(reader.RecordsThatFit(4, 12), 72u);
    EXPECT_EQ(reader.RecordsThatFit(5, 12), 71u);
    EXPECT_EQ(reader.RecordsThatFit(868, 12), 0u);
    // Past the end, size minus offset would wrap to a huge number, so this case must give 0 as
    // well.
    EXPECT_EQ(reader.RecordsThatFit(869, 12), 0u);
    // A record size of zero answers 0 instead of dividing by it.
    EXPECT_EQ(reader.RecordsThatFit(0, 0), 0u);
    // Zero bytes fit at the end itself, but not at an offset beyond it.
    EXPECT_TRUE(reader.Fits(868, 0));
    EXPECT_FALSE(reader.Fits(869, 0));
    EXPECT_FALSE(reader.Fits(4, kHuge));

    // The expected value is the smallest of the other three: 10 stored, room for 72 and 2 present
    // gives 2.
    struct Case
    {
        uint64_t stored;
        size_t capacity;
        size_t present;
        size_t expected;
    };
    for (const Case& c : {Case{3, 72, 72, 3}, Case{72, 72, 72, 72}, Case{73, 72, 72, 72},
                          Case{0xFFFFFFFFu, 72, 72, 72}, Case{10, 72, 2, 2},
                          Case{0xFFFFFFFFFFFFFFFFull, 16, 100, 16}, Case{0, 72, 72, 0}})
    {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored);
        EXPECT_EQ(ClampCount(c.stored, c.capacity, c.present), c.expected);
    }
}

TEST(BoundedWriterTest, WritesLittleEndianAndRefusesWritesPastTheEnd)
{
    std::array<uint8_t, 8> block{};
    BoundedWriter writer(block.data(), block.size());
    EXPECT_TRUE(writer.WriteU32(0, 0x04030201u));
    EXPECT_TRUE(writer.WriteFloat(4, 1.0f));
    EXPECT_EQ(block, kBlock);

    EXPECT_TRUE(writer.WriteU16(0, 0xBBAA));
    EXPECT_TRUE(writer.WriteU8(2, 0xCC));
    EXPECT_TRUE(writer.WriteI32(4, -2));
    // Byte 3 still holds the 0x04 of the first write, so the narrower writes touched just their
    // own bytes.
    EXPECT_EQ(block, (std::array<uint8_t, 8>{0xAA, 0xBB, 0xCC, 0x04, 0xFE, 0xFF, 0xFF, 0xFF}));

    const std::array<uint8_t, 8> before = block;
    // Bytes 5 to 7 exist but byte 8 does not. The range has to be checked before the first byte is
    // stored, or half a number would remain.
    EXPECT_FALSE(writer.WriteU32(5, 0));
    EXPECT_FALSE(writer.WriteFloat(8, 0.0f));
    EXPECT_FALSE(writer.WriteU16(7, 0));
    EXPECT_FALSE(writer.WriteU8(8, 0));
    EXPECT_FALSE(writer.WriteI32(kHuge - 1, 0));
    EXPECT_EQ(block, before) << "a refused write leaves every byte as it was";

    // What the writer wrote, the reader reads back.
    const BoundedReader reader(block.data(), block.size());
    EXPECT_EQ(reader.ReadI32(4), std::optional<int32_t>(-2));
}
} // namespace
} // namespace Talvesk::Files
