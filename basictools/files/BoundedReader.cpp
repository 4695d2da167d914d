/*
 * Reads and writes little-endian numbers at byte offsets in a caller's buffer, checking each
 * access against its size. Reads return an empty optional and writes return false when the bytes
 * do not fit. Values are assembled byte by byte, so neither the machine's byte order nor the
 * alignment of the offset matters. The buffer is not copied and must outlive the reader or writer.
 */
#include "basictools/files/BoundedReader.h"

#include <bit>

namespace Talvesk::Files
{
namespace
{
// inCount may be at most 4, since a shift of 32 or more is undefined. Bytes 0x34, 0x12 give
// 0x1234.
uint32_t ComposeLittleEndian(const uint8_t* inBytes, size_t inCount)
{
    uint32_t value = 0;
    for (size_t i = 0; i < inCount; ++i)
        value |= static_cast<uint32_t>(inBytes[i]) << (8 * i);
    return value;
}
} // namespace

// Null data gets size 0, so every numeric read fails instead of touching the pointer.
BoundedReader::BoundedReader(const void* inData, size_t inSize)
    : mData(static_cast<const uint8_t*>(inData)), mSize(inData != nullptr ? inSize : 0)
{
}

bool BoundedReader::Fits(size_t inOffset, size_t inBytes) const
{
    // Subtracting after the first test cannot wrap, whereas inOffset + inBytes could. With size 10
    // and offset 8, two bytes fit and four do not.
    return inOffset <= mSize && inBytes <= mSize - inOffset;
}

size_t BoundedReader::RecordsThatFit(size_t inOffset, size_t inRecordSize) const
{
    // Also guards the division below against a zero record size.
    if (inRecordSize == 0 || inOffset > mSize)
        return 0;
    return (mSize - inOffset) / inRecordSize;
}

std::optional<uint8_t> BoundedReader::ReadU8(size_t inOffset) const
{
    if (!Fits(inOffset, 1))
        return std::nullopt;
    return mData[inOffset];
}

std::optional<uint16_t> BoundedReader::ReadU16(size_t inOffset) const
{
    if (!Fits(inOffset, 2))
        return std::nullopt;
    return static_cast<uint16_t>(ComposeLittleEndian(mData + inOffset, 2));
}

std::optional<uint32_t> BoundedReader::ReadU32(size_t inOffset) const
{
    if (!Fits(inOffset, 4))
        return std::nullopt;
    return ComposeLittleEndian(mData + inOffset, 4);
}

std::optional<int32_t> BoundedReader::ReadI32(size_t inOffset) const
{
    const std::optional<uint32_t> raw = ReadU32(inOffset);
    if (!raw)
        return std::nullopt;
    return std::bit_cast<int32_t>(*raw);
}

std::optional<float> BoundedReader::ReadFloat(size_t inOffset) const
{
    const std::optional<uint32_t> raw = ReadU32(inOffset);
    if (!raw)
        return std::nullopt;
    return std::bit_cast<float>(*raw);
}

BoundedWriter::BoundedWriter(void* inData, size_t inSize)
    : mData(static_cast<uint8_t*>(inData)), mSize(inData != nullptr ? inSize : 0)
{
}

bool BoundedWriter::WriteLittleEndian(size_t inOffset, uint32_t inValue, size_t inBytes)
{
    // Tested before the first byte is stored, so a refused write leaves the buffer unchanged.
    if (inOffset > mSize || inBytes > mSize - inOffset)
        return false;
    for (size_t i = 0; i < inBytes; ++i)
        mData[inOffset + i] = static_cast<uint8_t>(inValue >> (8 * i));
    return true;
}

bool BoundedWriter::WriteU8(size_t inOffset, uint8_t inValue)
{
    return WriteLittleEndian(inOffset, inValue, 1);
}

bool BoundedWriter::WriteU16(size_t inOffset, uint16_t inValue)
{
    return WriteLittleEndian(inOffset, inValue, 2);
}

bool BoundedWriter::WriteU32(size_t inOffset, uint32_t inValue)
{
    return WriteLittleEndian(inOffset, inValue, 4);
}

bool BoundedWriter::WriteI32(size_t inOffset, int32_t inValue)
{
    return WriteLittleEndian(inOffset, std::bit_cast<uint32_t>(inValue), 4);
}

bool BoundedWriter::WriteFloat(size_t inOffset, float inValue)
{
    return WriteLittleEndian(inOffset, std::bit_cast<uint32_t>(inValue), 4);
}
} // namespace Talvesk::Files
