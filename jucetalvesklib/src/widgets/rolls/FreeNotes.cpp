/*
 * Converts free-roll notes to and from their saved block, and rounds pitches to a scale. Read
 * mends what it loads and counts the repairs, while Write stores the fields as they are. The raw
 * pitch has no place in a record, so Read sets it to the mended pitch. Quantise works from a raw
 * pitch and a mask that MaskOf looks up.
 */
#include "jucetalvesklib/src/widgets/rolls/FreeNotes.h"

#include <algorithm>
#include <cmath>

#include "basictools/files/BoundedReader.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace FreeNoteBlock
{
ReadReport Read(const uint8_t* inData, size_t inSize, FreeNote* outNotes, size_t inCapacity,
                uint32_t& outCount)
{
    ReadReport report;
    const Files::BoundedReader reader(inData, inSize);
    // A block too short for its header counts as empty.
    report.mStoredCount = reader.ReadU32(0).value_or(0);
    // A 40-byte block claiming 5 notes yields 3, as (40 - 4) / 12 records fit.
    const size_t count =
        Files::ClampCount(report.mStoredCount, inCapacity, reader.RecordsThatFit(kHeaderSize, kRecordSize));
    uint32_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const size_t at = kHeaderSize + kRecordSize * i;
        FreeNote note;
        note.mStart = reader.ReadFloat(at).value_or(0.0f);
        note.mLength = reader.ReadFloat(at + 4).value_or(0.0f);
        note.mPitch = reader.ReadU8(at + 8).value_or(0);
        note.mVelocity = reader.ReadU8(at + 9).value_or(0);
        note.mChannel = reader.ReadU8(at + 10).value_or(0);
        note.mFlags = reader.ReadU8(at + 11).value_or(0);
        // Tested before the clamping, because std::max(NaN, 0.0f) returns NaN.
        if (!std::isfinite(note.mStart) || !std::isfinite(note.mLength))
        {
            ++report.mDropped;
            continue;
        }
        const FreeNote stored = note;
        note.mStart = std::max(note.mStart, 0.0f);
        note.mLength = std::max(note.mLength, 0.0f);
        note.mPitch = std::min<uint8_t>(note.mPitch, 127);
        note.mVelocity = std::clamp<uint8_t>(note.mVelocity, 1, 127);
        if (!(note == stored))
            ++report.mClamped;
        // Set after the comparison, which covers this field too; earlier, any non-zero pitch would
        // count as clamped.
        note.mRawPitch = note.mPitch;
        outNotes[kept++] = note;
    }
    outCount = kept;
    return report;
}

bool Write(const FreeNote* inNotes, uint32_t inCount, uint8_t* ioData, size_t inSize)
{
    Files::BoundedWriter writer(ioData, inSize);
    // Checked before the first write, so a refused block stays unchanged.
    if (inSize < SizeFor(inCount))
        return false;
    writer.WriteU32(0, inCount);
    for (size_t i = 0; i < inCount; ++i)
    {
        const size_t at = kHeaderSize + kRecordSize * i;
        const FreeNote& note = inNotes[i];
        writer.WriteFloat(at, note.mStart);
        writer.WriteFloat(at + 4, note.mLength);
        writer.WriteU8(at + 8, note.mPitch);
        writer.WriteU8(at + 9, note.mVelocity);
        writer.WriteU8(at + 10, note.mChannel);
        writer.WriteU8(at + 11, note.mFlags);
    }
    return true;
}
} // namespace FreeNoteBlock

namespace FreeScale
{
uint16_t MaskOf(int32_t inScale)
{
    return kMasks[static_cast<size_t>(std::clamp(inScale, 0, kScaleCount - 1))];
}

bool Contains(uint16_t inMask, int32_t inPitch)
{
    // The sign test keeps the shift count from going negative.
    return inPitch >= 0 && ((inMask >> (inPitch % 12)) & 1u) != 0;
}

bool IsBlackKey(int32_t inPitch)
{
    // A negative pitch has a remainder of 0 or below and matches no case.
    switch (inPitch % 12)
    {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10: return true;
    default: return false;
    }
}

uint8_t Quantise(uint8_t inRawPitch, int32_t inScale, int32_t inMode)
{
    const uint16_t mask = MaskOf(inScale);
    const int32_t raw = std::min<int32_t>(inRawPitch, 127);
    int32_t down = raw;
    // Both searches are bounded, so they end within 0..127 whatever the mask.
    while (!Contains(mask, down) && down > 0)
        --down;
    int32_t up = raw;
    while (!Contains(mask, up) && up < 127)
        ++up;
    if (inMode == 0)
        return static_cast<uint8_t>(down);
    if (inMode == 3)
        return static_cast<uint8_t>(up);
    const int32_t below = raw - down;
    const int32_t above = up - raw;
    // In scale 1 (mask 2741), raw 61 lies between 60 and 62 at equal distance: mode 1 gives 60,
    // mode 2 gives 62.
    if (below == above)
        return static_cast<uint8_t>(inMode == 2 ? up : down);
    return static_cast<uint8_t>(below < above ? down : up);
}
} // namespace FreeScale
} // namespace Talvesk::JuceTalveskLib::Widgets
