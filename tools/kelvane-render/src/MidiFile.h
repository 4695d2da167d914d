#pragma once
// A small Standard MIDI File reader (formats 0 and 1): channel voice messages with their times
// in seconds, following the file's tempo map. Enough to render a phrase; SysEx, system common and
// real-time messages and meta events other than tempo are skipped.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Talvesk::Render
{
struct TimedMessage
{
    double seconds = 0.0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

// Throws RenderError on a malformed or truncated file, or a tempo of zero.
std::vector<TimedMessage> ParseMidiFile(const std::vector<uint8_t>& inBytes);
// Throws RenderError also when the file cannot be read (with the system's reason).
std::vector<TimedMessage> ReadMidiFile(const std::filesystem::path& inPath);
} // namespace Talvesk::Render
