#pragma once
// The two data blocks of the note curve editor. The curve block (the preset's GUI data) holds
// 96 little-endian 4-byte values: the point count, 32 x, 32 y (0 top .. 1 bottom) and 31
// segment tensions. The note table block holds 128 floats, the curve's level at each MIDI note
// (1 at the top of the editor, 0 at the bottom), for the engine. Blocks come from presets:
// they are read through the bounded reader and repaired or refused, never trusted.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Talvesk::JuceTalveskLib::Widgets::NoteCurve
{
inline constexpr size_t kMaxPoints = 32;
inline constexpr size_t kMaxSegments = kMaxPoints - 1;
inline constexpr size_t kBlockBytes = 384;
inline constexpr size_t kNoteCount = 128;
inline constexpr size_t kTableBytes = kNoteCount * 4;
inline constexpr uint32_t kMinPoints = 2;

struct Curve
{
    uint32_t mCount = 0;
    std::array<float, kMaxPoints> mX{};
    std::array<float, kMaxPoints> mY{};
    std::array<float, kMaxSegments> mTension{};
};

enum class ReadStatus
{
    // The block is a curve as it stands.
    kValid,
    // The block was readable but had to be mended (count outside 2..32, values that are not
    // numbers, x or y outside 0..1): the mended curve should be written back.
    kRepaired,
    // Not a curve block (wrong size): nothing was read.
    kRefused,
};

struct ReadResult
{
    Curve mCurve;
    ReadStatus mStatus = ReadStatus::kRefused;
    // What was wrong, for the log; empty for a valid block.
    std::string mProblem;
};

// Reads a curve block of exactly kBlockBytes.
ReadResult ReadCurve(const uint8_t* inData, size_t inSize);
// The block of a curve; entries past the count are written as 0.
std::array<uint8_t, kBlockBytes> WriteCurve(const Curve& inCurve);
std::array<uint8_t, kTableBytes> WriteTable(const std::array<float, kNoteCount>& inTable);
} // namespace Talvesk::JuceTalveskLib::Widgets::NoteCurve
