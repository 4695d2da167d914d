#pragma once
// The 24-byte data value of the MIDI-assignment data parameter ("ParamIdMidiAssignmentChanged"),
// little-endian: parameter, controller, channel, minimum, maximum, two flag bytes, two bytes
// that are always zero so that equal records give equal blocks. The controller writes one per
// assignment change; the toolbar writes the whole table of the current configuration, closed by
// the end mark. The GUI's parameter controllers read the first three fields.
#include <array>
#include <cstdint>
#include <optional>

namespace Talvesk::WrapperLib
{
constexpr size_t kMidiAssignmentRecordSize = 24;

struct MidiAssignmentRecord
{
    int32_t mParamId = -1; // -1: the end mark of a table
    int32_t mController = -1; // -1: the parameter was unassigned
    int32_t mChannel = -1;
    float mMinimum = 0.0f;
    float mMaximum = 1.0f;
    // Byte 20: in a change record, whether the takeover mode is hook; in the toolbar's table,
    // whether the control is relative.
    bool mModeFlag = false;
    // Byte 21: in a change record, the side the change was made on (the controller layout);
    // 0 in the toolbar's table.
    bool mFallback = false;

    static MidiAssignmentRecord EndMark() { return {}; }
    // The record of an unassignment of inParamId.
    static MidiAssignmentRecord Unassigned(int32_t inParamId, bool inFallback = false);

    std::array<uint8_t, kMidiAssignmentRecordSize> Encode() const;
    // Nothing for a block of another size.
    static std::optional<MidiAssignmentRecord> Decode(const uint8_t* inBytes, size_t inSize);
    bool operator==(const MidiAssignmentRecord&) const = default;
};
} // namespace Talvesk::WrapperLib
