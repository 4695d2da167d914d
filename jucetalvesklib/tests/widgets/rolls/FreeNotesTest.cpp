// The note block codec (layout, round trip, mending of untrusted blocks) and the scale
// quantisation of the free piano roll.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "jucetalvesklib/src/widgets/rolls/FreeNotes.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace FreeNotesTests
{
using Notes = FreeNoteList<1024>;
// Checks note blocks byte by byte and scale quantisation pitch by pitch. A block is a 4-byte count
// followed by 12-byte records, here with room for 1024: 4 + 12 * 1024 = 12292. The Put helpers
// build blocks independently of FreeNoteBlock, so an error shared by its reader and writer can't
// hide. The tests then compare written bytes, a round trip, mended input and cut counts. The scale
// test needs no block and calls FreeScale::Quantise directly.
constexpr size_t kBlock = 12292;

void PutU32(std::vector<uint8_t>& ioBlock, size_t inAt, uint32_t inValue)
{
    // Shifting puts the lowest byte first whatever the byte order of the machine: 3 becomes 03 00
    // 00 00.
    for (size_t i = 0; i < 4; ++i)
        ioBlock[inAt + i] = static_cast<uint8_t>(inValue >> (8 * i));
}

void PutFloat(std::vector<uint8_t>& ioBlock, size_t inAt, float inValue)
{
    // Copies the bit pattern rather than converting the number, so NaN and infinity can be stored
    // as well.
    uint32_t bits = 0;
    std::memcpy(&bits, &inValue, 4);
    PutU32(ioBlock, inAt, bits);
}

// One record at index i: start, length, pitch, velocity, channel, flags.
void PutNote(std::vector<uint8_t>& ioBlock, size_t inIndex, float inStart, float inLength, uint8_t inPitch,
             uint8_t inVelocity, uint8_t inChannel, uint8_t inFlags)
{
    // Record 1 starts at byte 16, and record 1023 at 12280, ending exactly at the block's 12292
    // bytes.
    const size_t at = 4 + 12 * inIndex;
    PutFloat(ioBlock, at, inStart);
    PutFloat(ioBlock, at + 4, inLength);
    ioBlock[at + 8] = inPitch;
    ioBlock[at + 9] = inVelocity;
    ioBlock[at + 10] = inChannel;
    ioBlock[at + 11] = inFlags;
}

TEST(FreeNoteBlockTest, WritesTheCountAndRecordsLittleEndianFieldByField)
{
    Notes notes;
    FreeNote note;
    note.mStart = 1.5f;   // 0x3FC00000
    // The writer stores a negative length as it is; clamping happens on reading.
    note.mLength = -2.0f; // 0xC0000000
    note.mPitch = 60;
    note.mVelocity = 100;
    note.mChannel = 16;
    note.mFlags = 5;
    note.mRawPitch = 61; // not stored
    notes.Append(note);
    notes.Append(note);
    // The filler differs from the bytes around the end of the records, so a write past them would
    // show.
    std::vector<uint8_t> block(kBlock, 0xEE);
    ASSERT_TRUE(FreeNoteBlock::Write(notes, block.data(), block.size()));
    // 28 bytes are the count and two records, 4 + 2 * 12.
    const std::vector<uint8_t> head(block.begin(), block.begin() + 28);
    const std::vector<uint8_t> expected = {2,    0,    0,    0,    0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00,
                                           0x00, 0xC0, 60,   100,  16,   5,    0x00, 0x00, 0xC0, 0x3F,
                                           0x00, 0x00, 0x00, 0xC0, 60,   100,  16,   5};
    EXPECT_EQ(head, expected);
    // Records behind the count keep what the block held.
    EXPECT_EQ(block[28], 0xEE);
    EXPECT_EQ(block[kBlock - 1], 0xEE);
    // Room for the count and one record, while the list holds two notes.
    std::vector<uint8_t> small(4 + 12, 0);
    EXPECT_FALSE(FreeNoteBlock::Write(notes, small.data(), small.size()));
}

TEST(FreeNoteBlockTest, ReadingAndWritingBackIsByteExact)
{
    std::vector<uint8_t> block(kBlock, 0);
    // A varying pattern fills the space behind the records, so a change there would be noticed
    // too.
    for (size_t i = 0; i < kBlock; ++i)
        block[i] = static_cast<uint8_t>(i * 7 + 3);
    PutU32(block, 0, 3);
    // The three records sit on the edges of the accepted ranges: pitch 0 and 127, velocity 1 and
    // 127, length 0. None of them may be counted as clamped.
    PutNote(block, 0, 0.0f, 1.0f, 0, 1, 0, 0);
    PutNote(block, 1, 3.25f, 0.1f, 127, 127, 16, 6);
    PutNote(block, 2, 31.9f, 0.0f, 64, 64, 1, 4);
    Notes notes;
    const FreeNoteBlock::ReadReport report = FreeNoteBlock::Read(block.data(), block.size(), notes);
    EXPECT_EQ(report.mDropped, 0u);
    EXPECT_EQ(report.mClamped, 0u);
    ASSERT_EQ(notes.Size(), 3u);
    // The raw pitch is not in the block, so reading sets it from the stored pitch.
    EXPECT_EQ(notes[1].mRawPitch, 127);
    // Writing starts from a copy of the block because Write leaves the bytes behind the records
    // alone. The first 40 bytes are what it has to reproduce.
    std::vector<uint8_t> copy = block;
    ASSERT_TRUE(FreeNoteBlock::Write(notes, copy.data(), copy.size()));
    EXPECT_EQ(copy, block);
}

TEST(FreeNoteBlockTest, UntrustedBlocksAreMendedOrCut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* mName;
        float mStart;
        float mLength;
        uint8_t mPitch;
        uint8_t mVelocity;
        bool mKept;
        float mWantStart;
        float mWantLength;
        uint8_t mWantPitch;
        uint8_t mWantVelocity;
    };
    // A start or length that is not finite drops the note; other values out of range are pulled to
    // the nearest limit. The wanted values of dropped rows are not read.
    const Case cases[] = {
        {"sound", 2.0f, 1.0f, 60, 90, true, 2.0f, 1.0f, 60, 90},
        {"NaN start", nan, 1.0f, 60, 90, false, 0, 0, 0, 0},
        {"infinite length", 1.0f, inf, 60, 90, false, 0, 0, 0, 0},
        {"negative start", -3.0f, 1.0f, 60, 90, true, 0.0f, 1.0f, 60, 90},
        {"negative length", 1.0f, -1.0f, 60, 90, true, 1.0f, 0.0f, 60, 90},
        {"pitch above 127", 1.0f, 1.0f, 200, 90, true, 1.0f, 1.0f, 127, 90},
        {"velocity 0", 1.0f, 1.0f, 60, 0, true, 1.0f, 1.0f, 60, 1},
        {"velocity above 127", 1.0f, 1.0f, 60, 255, true, 1.0f, 1.0f, 60, 127},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> block(kBlock, 0);
        PutU32(block, 0, 2);
        PutNote(block, 0, c.mStart, c.mLength, c.mPitch, c.mVelocity, 3, 0);
        // A sound second record shows that a bad first one neither stops the reading nor shifts
        // what follows.
        PutNote(block, 1, 5.0f, 1.0f, 70, 80, 0, 0);
        Notes notes;
        FreeNoteBlock::Read(block.data(), block.size(), notes);
        ASSERT_EQ(notes.Size(), c.mKept ? 2u : 1u) << c.mName;
        EXPECT_EQ(notes[notes.Size() - 1].mStart, 5.0f) << c.mName;
        // After a drop, index 0 holds the second record, so the wanted values would not apply to
        // it.
        if (!c.mKept)
            continue;
        EXPECT_EQ(notes[0].mStart, c.mWantStart) << c.mName;
        EXPECT_EQ(notes[0].mLength, c.mWantLength) << c.mName;
        EXPECT_EQ(notes[0].mPitch, c.mWantPitch) << c.mName;
        // The raw pitch follows the clamped pitch: a stored 200 gives 127 in both.
        EXPECT_EQ(notes[0].mRawPitch, c.mWantPitch) << c.mName;
        EXPECT_EQ(notes[0].mVelocity, c.mWantVelocity) << c.mName;
    }

    // Counts: above the capacity, above the records present, and no block at all.
    struct CountCase
    {
        uint32_t mStored;
        size_t mBytes;
        size_t mWant;
    };
    // The smallest of stored count, capacity and whole records present wins. In the third case 45
    // bytes hold (45 - 4) / 12 = 3 records, and the 5 bytes left over make none. Three bytes can't
    // even hold the count.
    for (const CountCase& c : {CountCase{1025, kBlock, 1024}, CountCase{0xFFFFFFFFu, kBlock, 1024},
                               CountCase{10, 4 + 12 * 3 + 5, 3}, CountCase{5, 3, 0}, CountCase{0, kBlock, 0}})
    {
        // At least 4 bytes are allocated so that PutU32 fits, although Read is told the smaller
        // size.
        std::vector<uint8_t> block(std::max<size_t>(c.mBytes, 4), 0);
        PutU32(block, 0, c.mStored);
        for (size_t i = 0; 4 + 12 * (i + 1) <= block.size(); ++i)
            PutNote(block, i, 1.0f, 1.0f, 60, 100, 0, 0);
        Notes notes;
        FreeNoteBlock::Read(block.data(), c.mBytes, notes);
        EXPECT_EQ(notes.Size(), c.mWant) << c.mStored << " in " << c.mBytes << " bytes";
    }
    Notes none;
    // A null block of size 0 is accepted and leaves the list empty.
    FreeNoteBlock::Read(nullptr, 0, none);
    EXPECT_EQ(none.Size(), 0u);
}

TEST(FreeScaleTest, QuantisesRawPitchesInEveryScaleAndMode)
{
    // Per scale: a raw pitch outside it and the pitch of modes 0, 1, 2, 3, worked out from the
    // scale's pitch classes (most are ties, where modes 1 and 2 part).
    struct Case
    {
        int mScale;
        int mRaw;
        int mWant[4];
    };
    // Mode 0 goes down and mode 3 up; modes 1 and 2 take the nearest pitch, with ties going down
    // in 1 and up in 2. In scale 13, raw 54 lies 6 above 48 and 1 below 55, so just mode 0 gives
    // 48.
    const Case cases[] = {
        {0, 61, {61, 61, 61, 61}},  {1, 54, {53, 53, 55, 55}},  {2, 54, {53, 53, 55, 55}},
        {3, 54, {53, 53, 55, 55}},  {4, 54, {53, 53, 55, 55}},  {5, 56, {55, 55, 57, 57}},
        {6, 54, {53, 53, 55, 55}},  {7, 54, {53, 53, 55, 55}},  {8, 54, {53, 53, 55, 55}},
        {9, 55, {54, 54, 56, 56}},  {10, 56, {55, 55, 57, 57}}, {11, 54, {53, 53, 55, 55}},
        {12, 59, {58, 58, 60, 60}}, {13, 54, {48, 55, 55, 55}}, {14, 58, {56, 56, 60, 60}},
        {15, 61, {60, 60, 62, 62}}, {16, 54, {53, 53, 55, 55}}, {17, 54, {53, 53, 55, 55}},
        // Rounding up stops at 127; modes 1 and 2 differ only on ties.
        {13, 125, {120, 127, 127, 127}}, {10, 1, {0, 0, 2, 2}},
        // Scale 1 without 8: up from 8 reaches 9, down reaches 7.
        {1, 68, {67, 67, 69, 69}},
    };
    for (const Case& c : cases)
        for (int mode = 0; mode < 4; ++mode)
            EXPECT_EQ(FreeScale::Quantise(static_cast<uint8_t>(c.mRaw), c.mScale, mode), c.mWant[mode])
                << "scale " << c.mScale << " raw " << c.mRaw << " mode " << mode;
    // C is in every scale: it never moves.
    for (int scale = 0; scale < 18; ++scale)
        for (int mode = 0; mode < 4; ++mode)
            EXPECT_EQ(FreeScale::Quantise(60, scale, mode), 60) << scale << " " << mode;
    // Scale indices past the table read as the last scale (pitch classes 0 1 4 5 7 8 10).
    EXPECT_EQ(FreeScale::Quantise(62, 40, 0), FreeScale::Quantise(62, 17, 0));
    // Pins the value itself, since the comparison above would also hold if both sides were wrong.
    // 62 is pitch class 2, and the next class below it in the scale is 1, hence 61.
    EXPECT_EQ(FreeScale::Quantise(62, 17, 0), 61);
}
} // namespace FreeNotesTests
} // namespace Talvesk::JuceTalveskLib::Widgets
