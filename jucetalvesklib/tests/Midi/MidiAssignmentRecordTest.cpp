/*
 * Checks the 24-byte form of a MIDI assignment record in both directions: Encode must give the
 * exact bytes, and Decode of those bytes must give back an equal record. Decode takes a pointer
 * and a size and returns an optional, which is empty when the block is refused. Multi-byte fields
 * are little-endian.
 */
#include "jucetalvesklib/src/Midi/MidiAssignmentRecord.h"

#include <gtest/gtest.h>

#include <array>

namespace Talvesk::WrapperLib
{
using Bytes = std::array<uint8_t, 24>;

TEST(MidiAssignmentRecord, LayoutOfTheTwentyFourBytes)
{
    MidiAssignmentRecord assigned;
    assigned.mParamId = 1000005;
    assigned.mController = 74;
    assigned.mChannel = 3;
    assigned.mMinimum = 0.25f;
    assigned.mMaximum = 0.75f;
    assigned.mModeFlag = true;

    struct Case
    {
        const char* mWhat;
        MidiAssignmentRecord mRecord;
        Bytes mBytes;
    };
    // Parameter, controller and channel take bytes 0 to 11, the minimum 12 to 15, the maximum 16
    // to 19, and two flags bytes 20 and 21. In the last row 1000005 is 0x0F4245, so the block
    // begins 45 42 0F 00.
    const Case cases[] = {
        {"unassignment",
         MidiAssignmentRecord::Unassigned(7, true),
         {0x07, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
          0,    0, 0, 0, 0,    0,    0x80, 0x3F, 0,    1,    0,    0}},
        // The toolbar's table: a relative control (byte 20), no side byte, and the end mark.
        {"table row", {6, 129, 15, 0.0f, 1.0f, true},
         {0x06, 0, 0, 0, 0x81, 0,    0,    0,    0x0F, 0, 0, 0,
          0,    0, 0, 0, 0,    0,    0x80, 0x3F, 1,    0, 0, 0}},
        {"end mark", MidiAssignmentRecord::EndMark(),
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
          0,    0,    0,    0,    0,    0,    0x80, 0x3F, 0,    0,    0,    0}},
        {"assignment", assigned, {0x45, 0x42, 0x0F, 0,    74, 0, 0,    0,    3, 0, 0, 0,
                                  0,    0,    0x80, 0x3E, 0,  0, 0x40, 0x3F, 1, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        const Bytes bytes = c.mRecord.Encode();
        EXPECT_EQ(bytes, c.mBytes);
        const auto decoded = MidiAssignmentRecord::Decode(bytes.data(), bytes.size());
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, c.mRecord);
    }
}

TEST(MidiAssignmentRecord, BlocksOfAnotherSizeAreRefused)
{
    // One byte longer than a record, so that a size of 25 still describes real memory.
    const std::array<uint8_t, 25> longer{};
    EXPECT_FALSE(MidiAssignmentRecord::Decode(longer.data(), 23).has_value());
    EXPECT_FALSE(MidiAssignmentRecord::Decode(longer.data(), 25).has_value());
    EXPECT_FALSE(MidiAssignmentRecord::Decode(nullptr, 24).has_value());
    // The two bytes after the flags are ignored when read.
    std::array<uint8_t, 24> padded = MidiAssignmentRecord::Unassigned(3).Encode();
    // Encode writes zeros here, so an equal record shows that these values play no part.
    padded[22] = 0xAB;
    padded[23] = 0xCD;
    EXPECT_EQ(*MidiAssignmentRecord::Decode(padded.data(), padded.size()),
              MidiAssignmentRecord::Unassigned(3));
}
} // namespace Talvesk::WrapperLib
