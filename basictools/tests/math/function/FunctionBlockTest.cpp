/*
 * Checks the stored form of a function: a 32-bit count, low byte first, then records of three
 * floats in 12 bytes each, 4 + 72 * 12 = 868 bytes when full. MakePoints turns records into
 * points, WriteFunctionBlock turns points into bytes, and ReadFunctionBlock turns bytes back into
 * records plus a problem text. StoredBlock builds blocks without the writer, so that count and
 * size can contradict each other.
 */
#include "basictools/math/function/FunctionBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace Talvesk::FunctionModel
{
namespace
{
FunctionPoints MakePoints(const std::vector<FunctionRecord>& inRecords)
{
    FunctionPoints points(40, 30, true);
    points.SetScreenProperty(416.0f, 216.0f, 8.0f);
    points.CreateFromList(inRecords.data(), inRecords.size());
    return points;
}

// A block of inSize bytes: count inCount, then records (i / 100, 0.5, 0.5) as far as they fit.
std::vector<uint8_t> StoredBlock(uint32_t inCount, size_t inSize)
{
    std::vector<uint8_t> block(inSize, 0);
    // The bound on inSize allows blocks too short for the count: with 3 bytes only its lower three
    // are stored.
    for (size_t b = 0; b < 4 && b < inSize; ++b)
        block[b] = static_cast<uint8_t>(inCount >> (8 * b));
    // Only whole records are written. With 39 bytes those at 4 and 16 fit, the one at 28 would
    // need 40, and the last 11 bytes stay 0.
    for (size_t offset = 4; offset + 12 <= inSize; offset += 12)
    {
        const float record[3] = {static_cast<float>((offset - 4) / 12) / 100.0f, 0.5f, 0.5f};
        std::memcpy(block.data() + offset, record, sizeof(record));
    }
    return block;
}

TEST(FunctionBlockTest, ThreePointsRoundTripByteExactWithAZeroTail)
{
    const FunctionPoints points =
        MakePoints({{0.0f, 0.5f, 0.5f}, {0.5f, 1.0f, 0.5f}, {1.0f, 0.25f, 0.5f}});
    const std::vector<uint8_t> block = WriteFunctionBlock(points, 868);
    ASSERT_EQ(block.size(), 868u);
    const std::vector<uint8_t> head = {
        0x03, 0x00, 0x00, 0x00,                                                 // count
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x3F, // 0, 0.5, 0.5
        0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x3F, // 0.5, 1, 0.5
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x00, 0x3F, // 1, 0.25, 0.5
    };
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 40), head);
    for (size_t i = 40; i < block.size(); ++i)
        ASSERT_EQ(block[i], 0) << "byte " << i;

    const FunctionBlockContent read = ReadFunctionBlock(block.data(), block.size());
    EXPECT_TRUE(read.mProblem.empty());
    const FunctionPoints again = MakePoints(read.mRecords);
    // Compared byte for byte, so a value changed even slightly on the way through records and
    // points would show.
    EXPECT_EQ(WriteFunctionBlock(again, 868), block);
}

TEST(FunctionBlockTest, WritesAreCutToTheParameterSizeAndToSeventyTwoPoints)
{
    const FunctionPoints points = MakePoints({{0.0f, 0.5f, 0.5f}, {1.0f, 0.5f, 0.5f}});
    // The result has the requested size up to 868 bytes and never more; a size of 0 gives an empty
    // block.
    EXPECT_EQ(WriteFunctionBlock(points, 100).size(), 100u);
    EXPECT_EQ(WriteFunctionBlock(points, 4000).size(), 868u);
    EXPECT_TRUE(WriteFunctionBlock(points, 0).empty());

    std::vector<FunctionRecord> many;
    for (int i = 0; i < 80; ++i)
        many.push_back({static_cast<float>(i) / 79.0f, 0.5f, 0.5f});
    const std::vector<uint8_t> block = WriteFunctionBlock(MakePoints(many), 868);
    ASSERT_EQ(block.size(), 868u);
    // The low byte is enough here because 72 is below 256.
    EXPECT_EQ(block[0], 72);
    EXPECT_EQ(ReadFunctionBlock(block.data(), block.size()).mRecords.size(), 72u);
}

TEST(FunctionBlockTest, BadBlocksAreClampedAndNeverReadPastTheirEnd)
{
    struct Case
    {
        const char* name;
        // The count the block claims, which may exceed what its size can hold.
        uint32_t count;
        size_t size;
        size_t expectedRecords;
        bool problem;
    };
    // The records read are the smallest of the claimed count, 72 and the whole records present:
    // 2000 bytes have room for 166, yet 72 are read. A size below 868 is no problem by itself, as
    // long as every counted record is there.
    for (const Case& c : {
             Case{"empty", 0, 0, 0, true},
             Case{"shorter than the count", 5, 3, 0, true},
             Case{"count 0", 0, 4, 0, false},
             Case{"whole", 3, 868, 3, false},
             Case{"count past the capacity", 73, 868, 72, true},
             Case{"huge count", 0xFFFFFFFFu, 868, 72, true},
             Case{"two of three records", 3, 4 + 12 * 2, 2, true},
             Case{"one byte short", 3, 4 + 12 * 3 - 1, 2, true},
             Case{"short block, small count", 2, 4 + 12 * 2, 2, false},
             Case{"longer than the layout", 80, 2000, 72, true},
         })
    {
        SCOPED_TRACE(c.name);
        // Exactly sized on the heap: a read past the end is a sanitizer error.
        const std::vector<uint8_t> block = StoredBlock(c.count, c.size);
        const FunctionBlockContent read = ReadFunctionBlock(block.data(), block.size());
        EXPECT_EQ(read.mRecords.size(), c.expectedRecords);
        EXPECT_EQ(!read.mProblem.empty(), c.problem) << read.mProblem;
        for (size_t i = 0; i < read.mRecords.size(); ++i)
        {
            // Each record's x encodes its position, so a skipped or shifted record is noticed.
            EXPECT_FLOAT_EQ(read.mRecords[i].mX, static_cast<float>(i) / 100.0f);
            EXPECT_FLOAT_EQ(read.mRecords[i].mCurvature, 0.5f);
        }
    }
    // A null pointer yields no records even though the size claims a full block.
    EXPECT_TRUE(ReadFunctionBlock(nullptr, 868).mRecords.empty());
}
} // namespace
} // namespace Talvesk::FunctionModel
