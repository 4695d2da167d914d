#pragma once
// The 24-byte data value of "ParamIdMidiAssignmentChanged": what the last MIDI assignment
// change did. Little-endian; the two bytes after the flags are always zero so that equal
// changes give equal blocks.
#include <array>
#include <cstdint>
#include <optional>

namespace Talvesk::WrapperLib
{
constexpr size_t kMidiAssignmentRecordSize = 24;

struct MidiAssignmentRecord
{
    int32_t mParamId = -1;
    int32_t mController = -1; // -1: the parameter was unassigned
    int32_t mChannel = -1;
    float mMinimum = 0.0f;
    float mMaximum = 1.0f;
    bool mHookTakeover = false;
    bool mConfigurationChoice = false;

    // The record of an unassignment of inParamId.
    static MidiAssignmentRecord Unassigned(int32_t inParamId, bool inConfigurationChoice);

    std::array<uint8_t, kMidiAssignmentRecordSize> Encode() const;
    // Nothing for a block of another size.
    static std::optional<MidiAssignmentRecord> Decode(const uint8_t* inBytes, size_t inSize);
};
} // namespace Talvesk::WrapperLib
