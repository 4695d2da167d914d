#pragma once
// The display name of every MIDI note: the pitch class (sharps only) followed by the octave,
// middle C (60) being "C3", so that note 0 is "C-2" and note 127 "G8".
#include <array>
#include <cstdint>
#include <string_view>

namespace Talvesk::MidiNoteNames
{
// The twelve pitch classes from C upwards.
inline constexpr std::array<std::string_view, 12> kPitchClassNames = {
    "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B",
};

// Indexed by the note number.
extern const std::array<std::string_view, 128> kMidiNoteNames;

// The name of inNote; empty outside 0 to 127.
std::string_view GetMidiNoteName(int64_t inNote);
} // namespace Talvesk::MidiNoteNames
