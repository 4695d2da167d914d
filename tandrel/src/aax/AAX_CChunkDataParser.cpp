/*
 * Turns a list of id and value pairs into a chunk's data area and back. Saving sizes the entries
 * first, then writes them in list order; loading replaces the list and leaves it empty on failure.
 * The byte helpers shift explicitly, so the stored form does not depend on the machine's byte
 * order.
 */
#include "tandrel/src/aax/AAX_CChunkDataParser.h"

#include <cstring>
#include <limits>

namespace
{
void PutU32(char* outData, uint32_t inValue)
{
    for (int i = 0; i < 4; ++i)
        outData[i] = static_cast<char>((inValue >> (8 * i)) & 0xFF);
}

uint32_t GetU32(const char* inData)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(inData[i])) << (8 * i);
    return value;
}

void PutDouble(char* outData, double inValue)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &inValue, sizeof(bits));
    for (int i = 0; i < 8; ++i)
        outData[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

double GetDouble(const char* inData)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(static_cast<unsigned char>(inData[i])) << (8 * i);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
} // namespace

int32_t AAX_CChunkDataParser::GetChunkDataSize() const
{
    // Summed in 64 bits so that a total beyond int32_t is noticed and returned as -1, which
    // WriteChunk refuses. One entry with a 14-byte id takes 60 + 4 + 14 + 8 = 86 bytes.
    int64_t size = AAX_ChunkHeaderSize + 4;
    for (const auto& entry : mEntries)
        size += 4 + static_cast<int64_t>(entry.first.size()) + 8;
    return size > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(size);
}

AAX_Result AAX_CChunkDataParser::WriteChunk(AAX_SPlugInChunk* ioChunk) const
{
    const int32_t size = GetChunkDataSize();
    if (!ioChunk || size < 0 || ioChunk->fSize < size)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    char* data = ioChunk->fData;
    PutU32(data, static_cast<uint32_t>(mEntries.size()));
    data += 4;
    for (const auto& [id, value] : mEntries)
    {
        PutU32(data, static_cast<uint32_t>(id.size()));
        std::memcpy(data + 4, id.data(), id.size());
        PutDouble(data + 4 + id.size(), value);
        data += 4 + id.size() + 8;
    }
    ioChunk->fSize = size;
    return AAX_SUCCESS;
}

bool AAX_CChunkDataParser::LoadChunk(const AAX_SPlugInChunk* inChunk)
{
    mEntries.clear();
    if (!inChunk || inChunk->fSize < AAX_ChunkHeaderSize + 4)
        return false;
    const char* data = inChunk->fData;
    // The size test above keeps this at 4 or more, so the count can be read and available - at
    // cannot wrap.
    const uint64_t available = static_cast<uint64_t>(inChunk->fSize - AAX_ChunkHeaderSize);
    uint64_t at = 4;
    const uint32_t count = GetU32(data);
    // Each entry takes at least 12 bytes: a count beyond that is no chunk of ours.
    if (count > (available - at) / 12)
        return false;
    mEntries.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (available - at < 4)
            return mEntries.clear(), false;
        const uint32_t length = GetU32(data + at);
        at += 4;
        // The length is widened before 8 is added: in 32 bits 0xFFFFFFFF + 8 would wrap to 7 and
        // could pass the test.
        if (available - at < static_cast<uint64_t>(length) + 8)
            return mEntries.clear(), false;
        mEntries.emplace_back(std::string(data + at, length), GetDouble(data + at + length));
        at += static_cast<uint64_t>(length) + 8;
    }
    // Bytes after the last entry are ignored.
    return true;
}
