#pragma once
// The notes of the free piano roll: unquantised starts and lengths in beats, one fixed-size list
// per role (committed, edit copy, clipboard, nudge snapshot), and the one codec of the data
// block that holds a list in the "Data" parameter. The block is a saved format: little-endian,
// field by field, whatever the machine. A block read from a preset or a host is not trusted:
// counts, times, pitches and velocities are brought back into range on the way in.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Talvesk::JuceTalveskLib::Widgets
{
enum FreeNoteFlag : uint8_t
{
    kFreeNoteSelected = 1,
    kFreeNoteVelocityHovered = 2,
    kFreeNoteHovered = 4,
};

struct FreeNote
{
    float mStart = 0.0f;
    float mLength = 0.0f;
    uint8_t mPitch = 0;
    uint8_t mVelocity = 0;
    uint8_t mChannel = 0;
    uint8_t mFlags = 0;
    uint8_t mRawPitch = 0;

    bool IsSelected() const { return (mFlags & kFreeNoteSelected) != 0; }
    void SetSelected(bool inOn) { SetFlag(kFreeNoteSelected, inOn); }
    void SetFlag(uint8_t inFlag, bool inOn)
    {
        mFlags = static_cast<uint8_t>(inOn ? (mFlags | inFlag) : (mFlags & ~inFlag));
    }
    float End() const { return mStart + mLength; }
    bool operator==(const FreeNote&) const = default;
};

// A count and N slots; slots at and behind the count may hold stale notes.
template <size_t N> struct FreeNoteList
{
    static constexpr size_t kCapacity = N;

    uint32_t mCount = 0;
    std::array<FreeNote, N> mNotes{};

    size_t Size() const { return mCount; }
    bool IsFull() const { return mCount >= N; }
    FreeNote& operator[](size_t inIndex) { return mNotes[inIndex]; }
    const FreeNote& operator[](size_t inIndex) const { return mNotes[inIndex]; }
    FreeNote* begin() { return mNotes.data(); }
    FreeNote* end() { return mNotes.data() + mCount; }
    const FreeNote* begin() const { return mNotes.data(); }
    const FreeNote* end() const { return mNotes.data() + mCount; }
    // False when the list is full.
    bool Append(const FreeNote& inNote)
    {
        if (IsFull())
            return false;
        mNotes[mCount++] = inNote;
        return true;
    }
    // The meaningful notes only.
    bool SameNotes(const FreeNoteList& inOther) const
    {
        if (mCount != inOther.mCount)
            return false;
        for (size_t i = 0; i < mCount; ++i)
            if (!(mNotes[i] == inOther.mNotes[i]))
                return false;
        return true;
    }
};

struct FreeRange
{
    float mStart = 0.0f;
    float mEnd = 0.0f;
    bool IsCursor() const { return mStart == mEnd; }
    bool operator==(const FreeRange&) const = default;
};

namespace FreeNoteBlock
{
constexpr size_t kHeaderSize = 4;
constexpr size_t kRecordSize = 12;
// Bytes of the block for a capacity: the count, then one record per slot.
constexpr size_t SizeFor(size_t inCapacity) { return kHeaderSize + kRecordSize * inCapacity; }

// What reading a block had to mend.
struct ReadReport
{
    uint64_t mStoredCount = 0;
    size_t mDropped = 0;
    size_t mClamped = 0;
};

// Reads the notes of a block of any size into outList (raw pitch = pitch): the count is cut to
// the capacity and to the records present; a note with a non-finite start or length is dropped;
// a negative start or length becomes 0, a pitch above 127 becomes 127, a velocity outside 1..127
// is clamped. Flags are kept as stored.
ReadReport Read(const uint8_t* inData, size_t inSize, FreeNote* outNotes, size_t inCapacity,
                uint32_t& outCount);
// Writes the count and the first inCount records into a block of inSize bytes, leaving the
// records behind them as they are. False when the block is too small for them.
bool Write(const FreeNote* inNotes, uint32_t inCount, uint8_t* ioData, size_t inSize);

template <size_t N>
ReadReport Read(const uint8_t* inData, size_t inSize, FreeNoteList<N>& outList)
{
    return Read(inData, inSize, outList.mNotes.data(), N, outList.mCount);
}
template <size_t N> bool Write(const FreeNoteList<N>& inList, uint8_t* ioData, size_t inSize)
{
    return Write(inList.mNotes.data(), inList.mCount, ioData, inSize);
}
} // namespace FreeNoteBlock

namespace FreeScale
{
constexpr int32_t kScaleCount = 18;
constexpr int32_t kModeCount = 4;
// Bit k of a mask is pitch class k (C = 0).
constexpr std::array<uint16_t, kScaleCount> kMasks = {
    4095, 2741, 1453, 2477, 2733, 2773, 1717, 1709, 1451,
    1387, 661,  1193, 1257, 129,  397,  2509, 2483, 1459,
};
// The mask of a scale index, the index clamped to the table.
uint16_t MaskOf(int32_t inScale);
bool Contains(uint16_t inMask, int32_t inPitch);
bool IsBlackKey(int32_t inPitch);
// The pitch a raw pitch (0..127) takes in a scale: mode 0 rounds down, 3 up, 1 and 2 to the
// nearer (a tie goes up in mode 2, down in mode 1).
uint8_t Quantise(uint8_t inRawPitch, int32_t inScale, int32_t inMode);
} // namespace FreeScale
} // namespace Talvesk::JuceTalveskLib::Widgets
