#pragma once
// The controls chunk's data: parameter ids with their normalised values. Data layout, all
// little-endian: the entry count (32-bit), then per entry the id's length (32-bit), the id's bytes
// and the value (64-bit IEEE double). A chunk read from a saved project is outside input: every
// length is checked against the record before it is used.
#include "tandrel/src/aax/AAXTypes.h"

#include <string>
#include <utility>
#include <vector>

class AAX_CChunkDataParser
{
public:
    static constexpr int32_t kChunkVersion = 1;

    void Clear() { mEntries.clear(); }
    void AddDouble(const std::string& inId, double inValue)
    {
        mEntries.emplace_back(inId, inValue);
    }
    const std::vector<std::pair<std::string, double>>& Entries() const { return mEntries; }

    int32_t GetChunkVersion() const { return kChunkVersion; }
    // Bytes of the whole record (header and data) that the entries need.
    int32_t GetChunkDataSize() const;
    // Writes the data into ioChunk, whose fSize is the reserved record size; sets fSize to the
    // bytes used. AAX_ERROR_INCORRECT_CHUNK_SIZE when the reservation is too small.
    AAX_Result WriteChunk(AAX_SPlugInChunk* ioChunk) const;
    // Reads the entries of a saved record; false (entries cleared) when it is malformed.
    bool LoadChunk(const AAX_SPlugInChunk* inChunk);

private:
    std::vector<std::pair<std::string, double>> mEntries;
};
