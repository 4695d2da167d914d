/*
 * Pins the 24-byte block that a MIDI assignment is encoded to: records are encoded, compared with
 * blocks written out by hand, then decoded and compared field by field, so an error made alike in
 * both directions still shows. A block of another length, or none at all, must decode to nothing.
 */
#include "wrapperlib/src/VST3/MidiAssignmentRecord.h"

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
    assigned.mHookTakeover = true;

    struct Case
    {
        const char* mWhat;
        MidiAssignmentRecord mRecord;
        Bytes mBytes;
    };
    // Numbers are little-endian: 1000005 is 0x0F4245, hence 45 42 0F 00, and 0.25f is 0x3E800000,
    // hence 00 00 80 3E. Without an assignment, controller and channel are -1 (four bytes of FF
    // each) and the range is 0 to 1. Byte 20 holds the takeover flag.
    const Case cases[] = {
        {"unassignment",
         MidiAssignmentRecord::Unassigned(7, true),
         {0x07, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
          0,    0, 0, 0, 0,    0,    0x80, 0x3F, 0,    1,    0,    0}},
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
        EXPECT_EQ(decoded->mParamId, c.mRecord.mParamId);
        EXPECT_EQ(decoded->mController, c.mRecord.mController);
        EXPECT_EQ(decoded->mChannel, c.mRecord.mChannel);
        EXPECT_EQ(decoded->mMinimum, c.mRecord.mMinimum);
        EXPECT_EQ(decoded->mMaximum, c.mRecord.mMaximum);
        EXPECT_EQ(decoded->mHookTakeover, c.mRecord.mHookTakeover);
        EXPECT_EQ(decoded->mConfigurationChoice, c.mRecord.mConfigurationChoice);
    }
}

TEST(MidiAssignmentRecord, BlocksOfAnotherSizeAreRefused)
{
    // One array of 25 bytes serves both wrong lengths, so neither call claims more than its
    // storage. The null case passes the right length, so the pointer alone must cause the refusal.
    const std::array<uint8_t, 25> longer{};
    EXPECT_FALSE(MidiAssignmentRecord::Decode(longer.data(), 23).has_value());
    EXPECT_FALSE(MidiAssignmentRecord::Decode(longer.data(), 25).has_value());
    EXPECT_FALSE(MidiAssignmentRecord::Decode(nullptr, 24).has_value());
}
} // namespace Talvesk::WrapperLib
