#pragma once
// Raw data blocks (parameter data, preset chunks) come from files and peers we do not control:
// every read of one goes through BoundedReader, which checks each read against the block's size
// and reads little-endian whatever the machine's order. A read that does not fit answers
// nothing, never bytes past the end. Counts stored in a block are clamped with ClampCount
// before they size a loop. BoundedWriter writes the same layout into a block of fixed size.
//
//     BoundedReader reader(block.data(), block.size());
//     const uint32_t stored = reader.ReadU32(0).value_or(0);
//     const size_t count = ClampCount(stored, kCapacity, reader.RecordsThatFit(4, 12));
//     for (size_t i = 0; i < count; ++i)
//         x[i] = *reader.ReadFloat(4 + 12 * i);
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Talvesk::Files
{
// The smallest of a count read from a block, the capacity of its destination and the number of
// records actually present.
constexpr size_t ClampCount(uint64_t inStored, size_t inCapacity, size_t inPresent)
{
    uint64_t count = inStored;
    if (count > inCapacity)
        count = inCapacity;
    if (count > inPresent)
        count = inPresent;
    return static_cast<size_t>(count);
}

class BoundedReader
{
public:
    // The block is not owned and must outlive the reader; a null block reads as empty.
    BoundedReader(const void* inData, size_t inSize);

    size_t GetSize() const { return mSize; }
    // Whether inBytes bytes at inOffset lie inside the block (no overflow for huge values).
    bool Fits(size_t inOffset, size_t inBytes) const;
    // Whole records of inRecordSize bytes from inOffset to the end of the block.
    size_t RecordsThatFit(size_t inOffset, size_t inRecordSize) const;

    std::optional<uint8_t> ReadU8(size_t inOffset) const;
    std::optional<uint16_t> ReadU16(size_t inOffset) const;
    std::optional<uint32_t> ReadU32(size_t inOffset) const;
    std::optional<int32_t> ReadI32(size_t inOffset) const;
    std::optional<float> ReadFloat(size_t inOffset) const;

private:
    const uint8_t* mData;
    size_t mSize;
};

class BoundedWriter
{
public:
    // Writes into a block of inSize bytes that the caller owns; a write that does not fit writes
    // nothing and answers false.
    BoundedWriter(void* inData, size_t inSize);

    size_t GetSize() const { return mSize; }
    bool WriteU8(size_t inOffset, uint8_t inValue);
    bool WriteU16(size_t inOffset, uint16_t inValue);
    bool WriteU32(size_t inOffset, uint32_t inValue);
    bool WriteI32(size_t inOffset, int32_t inValue);
    bool WriteFloat(size_t inOffset, float inValue);

private:
    bool WriteLittleEndian(size_t inOffset, uint32_t inValue, size_t inBytes);

    uint8_t* mData;
    size_t mSize;
};
} // namespace Talvesk::Files
