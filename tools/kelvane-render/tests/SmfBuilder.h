#pragma once
// Builds small Standard MIDI Files byte by byte for the tests.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Talvesk::Render::Test
{
inline void AppendVarLen(std::vector<uint8_t>& ioBytes, uint32_t inValue)
{
    uint8_t groups[5];
    int count = 0;
    do
    {
        groups[count++] = inValue & 0x7F;
        inValue >>= 7;
    } while (inValue != 0);
    while (count-- > 0)
        ioBytes.push_back(static_cast<uint8_t>(groups[count] | (count > 0 ? 0x80 : 0)));
}

inline void AppendBe32(std::vector<uint8_t>& ioBytes, uint32_t inValue)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        ioBytes.push_back(static_cast<uint8_t>(inValue >> shift));
}

struct SmfTrack
{
    std::vector<uint8_t> bytes;

    // One event: its delta time in ticks, then its bytes as they stand in the file.
    SmfTrack& Event(uint32_t inDelta, std::initializer_list<uint8_t> inBytes)
    {
        AppendVarLen(bytes, inDelta);
        bytes.insert(bytes.end(), inBytes);
        return *this;
    }
    SmfTrack& Tempo(uint32_t inDelta, uint32_t inMicrosPerQuarter)
    {
        return Event(inDelta, {0xFF, 0x51, 3, static_cast<uint8_t>(inMicrosPerQuarter >> 16),
                               static_cast<uint8_t>(inMicrosPerQuarter >> 8),
                               static_cast<uint8_t>(inMicrosPerQuarter)});
    }
    SmfTrack& End(uint32_t inDelta = 0) { return Event(inDelta, {0xFF, 0x2F, 0}); }
};

// Format 1 file (format 0 with one track) with the given division in ticks per quarter note.
inline std::vector<uint8_t> BuildSmf(uint16_t inDivision, const std::vector<SmfTrack>& inTracks,
                                     uint32_t inHeaderLength = 6)
{
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd'};
    AppendBe32(f, inHeaderLength);
    const auto format = static_cast<uint8_t>(inTracks.size() > 1 ? 1 : 0);
    f.insert(f.end(), {0, format, static_cast<uint8_t>(inTracks.size() >> 8),
                       static_cast<uint8_t>(inTracks.size()), static_cast<uint8_t>(inDivision >> 8),
                       static_cast<uint8_t>(inDivision)});
    for (uint32_t extra = 6; extra < inHeaderLength && extra < 64; ++extra)
        f.push_back(0);
    for (const auto& track : inTracks)
    {
        f.insert(f.end(), {'M', 'T', 'r', 'k'});
        AppendBe32(f, static_cast<uint32_t>(track.bytes.size()));
        f.insert(f.end(), track.bytes.begin(), track.bytes.end());
    }
    return f;
}
} // namespace Talvesk::Render::Test
