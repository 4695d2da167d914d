/*
 * Packs an assignment record into a fixed-size byte block and reads it back. Put and Get work by
 * shifts, so the layout is the same whatever the machine's byte order, and floats travel as their
 * bit patterns and come back exactly.
 */
#include "jucetalvesklib/src/Midi/MidiAssignmentRecord.h"

#include <bit>

namespace Talvesk::WrapperLib
{
namespace
{
void Put(uint8_t* outBytes, uint32_t inValue)
{
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        outBytes[i] = static_cast<uint8_t>(inValue >> (8 * i));
}

uint32_t Get(const uint8_t* inBytes)
{
    uint32_t value = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | inBytes[i];
    return value;
}
} // namespace

MidiAssignmentRecord MidiAssignmentRecord::Unassigned(int32_t inParamId, bool inFallback)
{
    // Controller and channel keep their default of -1, which marks the unassignment.
    MidiAssignmentRecord record;
    record.mParamId = inParamId;
    record.mFallback = inFallback;
    return record;
}

std::array<uint8_t, kMidiAssignmentRecordSize> MidiAssignmentRecord::Encode() const
{
    // The braces zero bytes 22 and 23, which nothing below sets.
    std::array<uint8_t, kMidiAssignmentRecordSize> bytes{};
    // A -1 is stored as 0xFFFFFFFF, and Decode's cast turns it back into -1.
    Put(&bytes[0], static_cast<uint32_t>(mParamId));
    Put(&bytes[4], static_cast<uint32_t>(mController));
    Put(&bytes[8], static_cast<uint32_t>(mChannel));
    Put(&bytes[12], std::bit_cast<uint32_t>(mMinimum));
    Put(&bytes[16], std::bit_cast<uint32_t>(mMaximum));
    bytes[20] = mModeFlag ? 1 : 0;
    bytes[21] = mFallback ? 1 : 0;
    return bytes;
}

std::optional<MidiAssignmentRecord> MidiAssignmentRecord::Decode(const uint8_t* inBytes,
                                                                 size_t inSize)
{
    if (inBytes == nullptr || inSize != kMidiAssignmentRecordSize)
        return std::nullopt;
    MidiAssignmentRecord record;
    record.mParamId = static_cast<int32_t>(Get(&inBytes[0]));
    record.mController = static_cast<int32_t>(Get(&inBytes[4]));
    record.mChannel = static_cast<int32_t>(Get(&inBytes[8]));
    record.mMinimum = std::bit_cast<float>(Get(&inBytes[12]));
    record.mMaximum = std::bit_cast<float>(Get(&inBytes[16]));
    record.mModeFlag = inBytes[20] != 0;
    record.mFallback = inBytes[21] != 0;
    return record;
}
} // namespace Talvesk::WrapperLib
