/*
 * Reads a MIDI file in two stages, because a tempo change in one track also governs the messages
 * of the others. First ReadTrack goes through each track with a Reader confined to that chunk,
 * collecting messages and tempo changes at absolute ticks. Then both lists are sorted and walked
 * together to turn ticks into seconds. One order counter runs through all tracks, so events at the
 * same tick keep the order in which they were read.
 */
#include "tools/kelvane-render/src/MidiFile.h"

#include "tools/kelvane-render/src/RenderJob.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Talvesk::Render
{
namespace
{
// A cursor over part of a byte vector that it refers to but does not own, so the vector must
// outlive it. Reads and skips check the end first; mPos therefore never passes mEnd, and the
// unsigned difference mEnd - mPos cannot wrap.
class Reader
{
public:
    Reader(const std::vector<uint8_t>& inBytes, size_t inBegin, size_t inEnd)
        : mBytes(inBytes), mPos(inBegin), mEnd(inEnd)
    {
    }
    bool AtEnd() const { return mPos >= mEnd; }
    uint8_t U8()
    {
        if (mPos >= mEnd)
            throw RenderError("MIDI file: unexpected end of data");
        return mBytes[mPos++];
    }
    uint32_t Be(int inBytes)
    {
        uint32_t v = 0;
        for (int i = 0; i < inBytes; ++i)
            v = (v << 8) | U8();
        return v;
    }
    // Seven bits per byte, highest first, with the top bit set on all but the last: 0x81 0x48
    // gives (1 << 7) | 0x48 = 200. Four bytes fill at most 28 bits.
    uint32_t VarLen()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
        {
            const uint8_t b = U8();
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return v;
        }
        throw RenderError("MIDI file: variable-length number longer than 4 bytes");
    }
    void Skip(uint32_t inCount)
    {
        // Compared with what remains, not by adding to mPos, so a huge count cannot overflow the
        // sum.
        if (inCount > mEnd - mPos)
            throw RenderError("MIDI file: event runs past the end of its track");
        mPos += inCount;
    }
    size_t Pos() const { return mPos; }
    size_t Remaining() const { return mEnd - mPos; }

private:
    const std::vector<uint8_t>& mBytes;
    size_t mPos;
    size_t mEnd;
};

// A channel message before its time is known in seconds; tick counts from the start of its track.
struct TickMessage
{
    uint64_t tick = 0;
    uint32_t order = 0;
    uint8_t status = 0, data1 = 0, data2 = 0;
};

struct TempoChange
{
    uint64_t tick = 0;
    uint32_t order = 0;
    uint32_t microsPerQuarter = 0;
};

// Data bytes that follow a system common status byte (F1-F6); F4 and F5 are undefined and
// carry none.
uint32_t CommonMessageLength(uint8_t inStatus)
{
    switch (inStatus)
    {
    case 0xF1: // time code quarter frame
    case 0xF3: // song select
        return 1;
    case 0xF2: // song position pointer
        return 2;
    default:
        return 0;
    }
}

// Appends to the shared lists. Tick and running status start afresh for each track, while ioOrder
// carries on from the one before.
void ReadTrack(Reader& ioTrack, std::vector<TickMessage>& outMessages,
               std::vector<TempoChange>& outTempos, uint32_t& ioOrder)
{
    uint64_t tick = 0;
    uint8_t running = 0;
    while (!ioTrack.AtEnd())
    {
        tick += ioTrack.VarLen();
        uint8_t status = ioTrack.U8();
        // Must be tested before the real-time range below, which includes 0xFF and would leave the
        // type and length to be read as the next event.
        if (status == 0xFF)
        {
            const uint8_t type = ioTrack.U8();
            const uint32_t len = ioTrack.VarLen();
            // A tempo event of another length is skipped like other meta events. Type 0x2F ends
            // the track even if bytes remain in the chunk.
            if (type == 0x51 && len == 3)
            {
                const uint32_t micros = ioTrack.Be(3);
                if (micros == 0)
                    throw RenderError(
                        "MIDI file: tempo of 0 microseconds per quarter note at tick " +
                        std::to_string(tick));
                outTempos.push_back({tick, ioOrder++, micros});
            }
            else if (type == 0x2F)
                break;
            else
                ioTrack.Skip(len);
            continue;
        }
        if (status == 0xF0 || status == 0xF7)
        {
            ioTrack.Skip(ioTrack.VarLen());
            continue;
        }
        // Real-time bytes stand alone and leave running status as it was; system common
        // messages have their own lengths and end running status.
        if (status >= 0xF8)
            continue;
        if (status > 0xF0)
        {
            ioTrack.Skip(CommonMessageLength(status));
            running = 0;
            continue;
        }
        uint8_t data1 = 0;
        // A byte below 0x80 is already the first data byte, and the last channel status applies
        // again. After 0x90 0x3C 0x64, the bytes 0x10 0x40 0x64 mean a delta of 16 and another
        // 0x90 message with data 0x40 0x64.
        if (status < 0x80)
        {
            if (running == 0)
                throw RenderError("MIDI file: data byte without a status");
            data1 = status;
            status = running;
        }
        else
        {
            running = status;
            data1 = ioTrack.U8();
        }
        const uint8_t kind = status & 0xF0;
        uint8_t data2 = 0;
        // Program change and channel aftertouch have one data byte; reading a second would swallow
        // the next delta time.
        if (kind != 0xC0 && kind != 0xD0)
            data2 = ioTrack.U8();
        outMessages.push_back({tick, ioOrder++, status, static_cast<uint8_t>(data1 & 0x7F),
                               static_cast<uint8_t>(data2 & 0x7F)});
    }
}

// std::sort does not keep equal items in order, so the order field settles ties and makes the
// result repeatable.
template <typename T> void SortByTick(std::vector<T>& ioItems)
{
    std::sort(ioItems.begin(), ioItems.end(),
              [](const T& a, const T& b)
              { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
}
} // namespace

std::vector<TimedMessage> ParseMidiFile(const std::vector<uint8_t>& inBytes)
{
    Reader file(inBytes, 0, inBytes.size());
    if (file.Be(4) != 0x4D546864) // "MThd"
        throw RenderError("MIDI file: missing MThd header");
    const uint32_t headerLength = file.Be(4);
    if (headerLength < 6)
        throw RenderError("MIDI file: header length " + std::to_string(headerLength) +
                          " is too short (at least 6)");
    if (headerLength > file.Remaining())
        throw RenderError("MIDI file: header length " + std::to_string(headerLength) +
                          " runs past the end of the file");
    const uint32_t format = file.Be(2);
    const uint32_t trackCount = file.Be(2);
    const uint32_t division = file.Be(2);
    // A header may be longer than the six bytes read; skipping the rest puts the cursor on the
    // first chunk.
    file.Skip(headerLength - 6);
    if (format > 1)
        throw RenderError("MIDI file: format " + std::to_string(format) + " is not supported");
    // The top bit marks time-code division, and zero would be a divisor in secondsPerTick.
    if (division & 0x8000 || division == 0)
        throw RenderError("MIDI file: only tick-based time division is supported");

    std::vector<TickMessage> messages;
    std::vector<TempoChange> tempos;
    uint32_t order = 0;
    for (uint32_t t = 0; t < trackCount; ++t)
    {
        const uint32_t id = file.Be(4);
        const uint32_t length = file.Be(4);
        const size_t begin = file.Pos();
        if (length > file.Remaining())
            throw RenderError("MIDI file: track " + std::to_string(t) + " is truncated");
        file.Skip(length);
        if (id != 0x4D54726B) // "MTrk": unknown chunks are skipped
            continue;
        Reader track(inBytes, begin, begin + length);
        ReadTrack(track, messages, tempos, order);
    }
    SortByTick(messages);
    SortByTick(tempos);

    // One walk along both sorted lists: the seconds at each tempo change accumulate as the
    // messages pass it. 120 bpm holds until the first tempo event.
    std::vector<TimedMessage> out;
    out.reserve(messages.size());
    uint64_t segmentTick = 0;
    double segmentSeconds = 0.0;
    double secondsPerTick = 500000.0 / 1e6 / division;
    size_t nextTempo = 0;
    for (const auto& m : messages)
    {
        // A tempo change at a message's own tick is applied first. With division 480 and a change
        // to 250000 at tick 480, a message at tick 960 falls at 0.5 + 480 * 250000 / 1e6 / 480 =
        // 0.75 s.
        while (nextTempo < tempos.size() && tempos[nextTempo].tick <= m.tick)
        {
            const TempoChange& change = tempos[nextTempo++];
            segmentSeconds += static_cast<double>(change.tick - segmentTick) * secondsPerTick;
            segmentTick = change.tick;
            secondsPerTick = change.microsPerQuarter / 1e6 / division;
        }
        const double seconds =
            segmentSeconds + static_cast<double>(m.tick - segmentTick) * secondsPerTick;
        out.push_back({seconds, m.status, m.data1, m.data2});
    }
    return out;
}

std::vector<TimedMessage> ReadMidiFile(const std::filesystem::path& inPath)
{
    return ParseMidiFile(ReadInputFile(inPath, "MIDI file"));
}
} // namespace Talvesk::Render
