#pragma once
// Built-in scales of the scale selector, by name, and the names of the twelve semitones.
#include <array>
#include <cstdint>
#include <string_view>

#include "constants/FixedTable.h"

namespace Talvesk::ScaleTable
{
struct ScaleRecord
{
    // Bit i (0 = root, up to 11) set: semitone i belongs to the scale.
    int32_t mMask;
    // Weight of each semitone from the root upwards, 1 to 6; the root has 6.
    std::array<uint8_t, 12> mLevels;
};

// Lookup by exact name.
extern const Constants::FixedMap<std::string_view, ScaleRecord, 29> kScaleTable;
// The twelve semitones from the root upwards; they also name the widget's buttons.
extern const std::array<std::string_view, 12> kScaleNoteNames;
} // namespace Talvesk::ScaleTable
