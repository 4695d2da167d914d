/*
 * Checks a writer that joins text and decimal numbers in a caller's char array, cutting at a
 * capacity. Two counts are followed through the appends: length, the characters stored, and
 * needed, which keeps growing after the text is cut. The cases then narrow the room to one byte,
 * none and a null pointer.
 */
#include "processorsdk/tools/dsp/ParamNameBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Talvesk::dsp
{
namespace
{
TEST(ParamNameBufferTest, CutsAtCapacityStaysTerminatedAndCountsTheFullLength)
{
    char storage[16];
    std::memset(storage, 'x', sizeof(storage));
    // The third argument is where needed starts: 1 + 3 + 1 + 6 gives 11, while length stops at 7
    // to leave the eighth byte for the terminator.
    ParamNameBuffer buffer(storage, 8, 1);
    buffer.Append("VCF");
    buffer.Append("_");
    buffer.Append("Cutoff");
    EXPECT_STREQ(storage, "VCF_Cut");
    EXPECT_EQ(buffer.length, 7u);
    EXPECT_EQ(buffer.needed, 11u);
    EXPECT_TRUE(buffer.WasCut());
    EXPECT_EQ(storage[8], 'x'); // nothing past the capacity

    buffer.Append("More");
    EXPECT_STREQ(storage, "VCF_Cut");
    EXPECT_EQ(buffer.needed, 15u);
}

TEST(ParamNameBufferTest, EmptyAppendStillTerminates)
{
    char storage[4] = {'a', 'b', 'c', 'd'};
    ParamNameBuffer buffer(storage, 4, 1);
    // Construction alone already terminates the storage, before any append.
    EXPECT_EQ(storage[0], '\0');
    buffer.Append("", 0);
    EXPECT_EQ(storage[0], '\0');
    EXPECT_EQ(buffer.needed, 1u);
}

TEST(ParamNameBufferTest, BufferWithoutRoomReceivesNothing)
{
    char storage[2] = {'a', 'b'};
    ParamNameBuffer none(storage, 0, 1);
    none.Append("Name");
    EXPECT_EQ(storage[0], 'a');
    EXPECT_EQ(none.length, 0u);
    EXPECT_EQ(none.needed, 5u);

    ParamNameBuffer null(nullptr, 64, 1);
    null.Append("Name");
    null.AppendNumber(12);
    EXPECT_EQ(null.length, 0u);
    EXPECT_EQ(null.needed, 7u);

    // A capacity of one holds just the terminator.
    ParamNameBuffer one(storage, 1, 1);
    one.Append("Name");
    EXPECT_EQ(storage[0], '\0');
    EXPECT_EQ(one.length, 0u);
}

TEST(ParamNameBufferTest, LengthBeyondCapacityIsPulledBack)
{
    char storage[8] = {};
    ParamNameBuffer buffer(storage, 8, 1);
    buffer.length = 100; // a creator's mistake must not write past the storage
    buffer.Append("Q");
    EXPECT_EQ(buffer.length, 7u);
    EXPECT_EQ(storage[7], '\0');
}

TEST(ParamNameBufferTest, NumbersInDecimalWithoutLeadingZeros)
{
    // The values sit around changes in digit count, up to the largest uint32_t with ten digits.
    const uint32_t values[] = {0, 1, 9, 10, 64, 99, 100, 255, 256, 1000, 2938, 4294967295u};
    for (const uint32_t v : values)
    {
        char storage[32];
        // Starting from 0 makes needed the digit count alone.
        ParamNameBuffer buffer(storage, sizeof(storage), 0);
        buffer.AppendNumber(v);
        EXPECT_EQ(std::string(storage), std::to_string(v));
        EXPECT_EQ(buffer.needed, std::to_string(v).size());
    }
    char storage[16];
    ParamNameBuffer buffer(storage, sizeof(storage), 1);
    buffer.Append("PointX");
    buffer.AppendNumber(64);
    EXPECT_STREQ(storage, "PointX64");
}
} // namespace
} // namespace Talvesk::dsp
