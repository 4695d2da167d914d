#include "tools/kelvane-render/src/MidiFile.h"

#include "tools/kelvane-render/src/RenderJob.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

namespace Talvesk::Render
{
namespace
{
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
        if (inCount > mEnd - mPos)
            throw RenderError("MIDI file: event runs past the end of its track");
        mPos += inCount;
    }
    size_t Pos() const { return mPos; }

private:
    const std::vector<uint8_t>& mBytes;
    size_t mPos;
    size_t mEnd;
};

struct TickMessage
{
    uint64_t tick = 0;
    uint32_t order = 0;
    uint8_t status = 0, data1 = 0, data2 = 0;
};
} // namespace

std::vector<TimedMessage> ParseMidiFile(const std::vector<uint8_t>& inBytes)
{
    Reader file(inBytes, 0, inBytes.size());
    if (file.Be(4) != 0x4D546864) // "MThd"
        throw RenderError("MIDI file: missing MThd header");
    const uint32_t headerLength = file.Be(4);
    if (headerLength < 6)
        throw RenderError("MIDI file: header too short");
    const uint32_t format = file.Be(2);
    const uint32_t trackCount = file.Be(2);
    const uint32_t division = file.Be(2);
    file.Skip(headerLength - 6);
    if (format > 1)
        throw RenderError("MIDI file: format " + std::to_string(format) + " is not supported");
    if (division & 0x8000 || division == 0)
        throw RenderError("MIDI file: only tick-based time division is supported");

    std::vector<TickMessage> messages;
    std::map<uint64_t, uint32_t> tempos; // tick -> microseconds per quarter
    uint32_t order = 0;
    for (uint32_t t = 0; t < trackCount; ++t)
    {
        const uint32_t id = file.Be(4);
        const uint32_t length = file.Be(4);
        const size_t begin = file.Pos();
        if (length > inBytes.size() - begin)
            throw RenderError("MIDI file: track " + std::to_string(t) + " is truncated");
        file.Skip(length);
        if (id != 0x4D54726B) // "MTrk": unknown chunks are skipped
            continue;
        Reader track(inBytes, begin, begin + length);
        uint64_t tick = 0;
        uint8_t running = 0;
        while (!track.AtEnd())
        {
            tick += track.VarLen();
            uint8_t status = track.U8();
            if (status == 0xFF)
            {
                const uint8_t type = track.U8();
                const uint32_t len = track.VarLen();
                if (type == 0x51 && len == 3)
                    tempos[tick] = track.Be(3);
                else if (type == 0x2F)
                    break;
                else
                    track.Skip(len);
                continue;
            }
            if (status == 0xF0 || status == 0xF7)
            {
                track.Skip(track.VarLen());
                continue;
            }
            uint8_t data1 = 0;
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
                data1 = track.U8();
            }
            const uint8_t kind = status & 0xF0;
            uint8_t data2 = 0;
            if (kind != 0xC0 && kind != 0xD0)
                data2 = track.U8();
            messages.push_back({tick, order++, status, static_cast<uint8_t>(data1 & 0x7F),
                                static_cast<uint8_t>(data2 & 0x7F)});
        }
    }

    std::stable_sort(messages.begin(), messages.end(), [](const auto& a, const auto& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    if (tempos.empty() || tempos.begin()->first != 0)
        tempos[0] = 500000; // 120 bpm until the first tempo event

    std::vector<TimedMessage> out;
    out.reserve(messages.size());
    for (const auto& m : messages)
    {
        double seconds = 0.0;
        auto it = tempos.begin();
        while (it != tempos.end())
        {
            auto next = std::next(it);
            const uint64_t segmentEnd = (next == tempos.end() || next->first > m.tick) ? m.tick
                                                                                      : next->first;
            seconds += static_cast<double>(segmentEnd - it->first) * it->second / 1e6 / division;
            if (next == tempos.end() || next->first > m.tick)
                break;
            it = next;
        }
        out.push_back({seconds, m.status, m.data1, m.data2});
    }
    return out;
}

std::vector<TimedMessage> ReadMidiFile(const std::filesystem::path& inPath)
{
    std::ifstream in(inPath, std::ios::binary);
    if (!in)
        throw RenderError("cannot read MIDI file " + inPath.string());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw RenderError("cannot read MIDI file " + inPath.string());
    return ParseMidiFile(bytes);
}
} // namespace Talvesk::Render
